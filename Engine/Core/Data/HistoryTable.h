#pragma once
// The game's history values: one HistoryFile per file of the history list,
// numbered from 1 in list order, each value addressed by a TableRef id.
#include <cstdint>
#include <vector>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Text/StringArray.h"

class HistoryFile;

class HistoryTable {
public:
    // Reads the list (file names separated by blanks, commas or line ends,
    // ';' comments) and every listed Key/Value file; files without pairs are
    // skipped and take no number. A list or file that is missing, empty or
    // damaged gets one log line naming it and what is wrong; a damaged file
    // is skipped as a missing one is, and a damaged list reads no file.
    explicit HistoryTable(const char* listFile);
    ~HistoryTable();
    HistoryTable(const HistoryTable&) = delete;
    HistoryTable& operator=(const HistoryTable&) = delete;

    // The first file whose path contains the text, or null.
    HistoryFile* FindEntry(const char* text) const;
    // That file's number << 16 | item, or 0.
    uint32_t MakeValueId(const char* text, int32_t item) const;
    // 0 for an id that names no value.
    int32_t GetValue(uint32_t id) const;
    // Item 0 gives the file's own name; "" for a bad id or file.
    const char* GetItemName(uint32_t id) const;
    // One item: stores it (clamped), remembers the id and tells the game;
    // item 0 sets the whole file quietly: the defaults, or the value in every
    // item that is neither saved nor persistent. 0 for a bad id, else 1.
    int32_t SetValue(uint32_t id, int32_t value, bool useDefaults);
    // As SetValue with the old value plus delta; item 0 adds to every item.
    int32_t AddToValue(uint32_t id, int32_t delta);
    // Every file back to its defaults.
    void ResetAll();

    int32_t GetFileCount() const { return int32_t(m_files.Count()); }
    // Files 1 to GetFileCount(), else null.
    HistoryFile* GetFile(int32_t number) const;
    uint32_t GetLastChanged() const { return m_lastChanged; }
    // Whether a line already said why the file (named as "Options.hst") is
    // not in the table: the list or that file was refused.
    bool WasReported(const char* fileName) const;

private:
    // The new file, or null when no file number is left.
    HistoryFile* AddFile(const char* path, const StringArray& names);
    void TakeDefaults(HistoryFile& file, const std::vector<KeyValueTableCheck::Place>& places);
    // The file of an id, or null.
    HistoryFile* FileOf(uint32_t id) const;

    PtrVector<HistoryFile> m_files;
    uint32_t m_lastChanged = 0;
    // The listed names of the files refused with a line.
    StringArray m_refused;
    bool m_listRefused = false;
};
