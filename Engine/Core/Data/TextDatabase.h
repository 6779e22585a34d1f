#pragma once
// Every displayed text: numbered text tables, listed in a text index and read
// in the current language, each text addressed by a TableRef id (table
// number << 16 | text number).
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

class TextTable;

class TextDatabase {
public:
    TextDatabase();
    ~TextDatabase();
    TextDatabase(const TextDatabase&) = delete;
    TextDatabase& operator=(const TextDatabase&) = delete;

    // Each name of the index (a name list) becomes a table.
    void ReadIndex(const char* indexFile);
    TextTable* GetOrAddTable(const char* name);
    // The first table whose name equals `name` ignoring case, or null.
    TextTable* FindTable(const char* name) const;
    // A new empty table numbered by its position.
    TextTable* AddTable(const char* name);

    // Reads every empty table: its language copy first, else its own path.
    void LoadAll();
    // Empties every table (a language change reloads them).
    void UnloadAll();

    // "" for an id that names no text.
    const char* GetText(uint32_t id) const;

    // Tables 1 to GetTableCount(); null otherwise.
    TextTable* GetTable(int32_t number) const;
    int32_t GetTableCount() const { return int32_t(m_tables.Count()) - 1; }

private:
    PtrVector<TextTable> m_tables;  // entry 0 is null
};
