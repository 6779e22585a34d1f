#pragma once
// What the history table, the text database and the table ids need of the
// game object (names reach the tables through the game path resolver). The
// game object (Game) implements it and installs itself with SetTableHost for
// its lifetime. Until one is installed the language is None, changes notify
// nobody and no history table or text database is reachable.
#include <cstdint>

class HistoryTable;
class TextDatabase;

// The values the game gives an item of a history file, and what they mean
// (for the line that names a default beyond them).
struct HistoryItemRange {
    int32_t low = 0;
    int32_t high = 0;
    const char* what = "";
};

class TableHost {
public:
    // The current text language (a LanguageInfo id).
    virtual int32_t GetLanguage() = 0;
    // Called after a history value changed.
    virtual void OnHistoryChanged() = 0;
    virtual HistoryTable* GetHistoryTable() = 0;
    virtual TextDatabase* GetTextDatabase() = 0;
    // The values item `item` of the history file named `fileName` (as
    // "Options.hst", any case) takes, where the game holds it to some; false
    // where any 32-bit value goes.
    virtual bool GetHistoryItemRange(const char* fileName, int32_t item, HistoryItemRange* range)
    {
        (void)fileName;
        (void)item;
        (void)range;
        return false;
    }

protected:
    ~TableHost() = default;
};

void SetTableHost(TableHost* host);
TableHost* GetTableHost();
