#pragma once
// What the Key/Value table readers, the history table, the text database and
// the table ids need of the game object. The game object (Game) implements it
// and installs itself with SetTableHost for its lifetime. Until one is
// installed, names are read as given, the language is None, changes notify
// nobody and no history table or text database is reachable.
#include <cstdint>

class HistoryTable;
class String;
class TextDatabase;

class TableHost {
public:
    // The name with a data name ("$/...") resolved against the data root.
    virtual void ResolvePathString(String& out, const char* name) = 0;
    // The current text language (a LanguageInfo id).
    virtual int32_t GetLanguage() = 0;
    // Called after a history value changed.
    virtual void OnHistoryChanged() = 0;
    virtual HistoryTable* GetHistoryTable() = 0;
    virtual TextDatabase* GetTextDatabase() = 0;

protected:
    ~TableHost() = default;
};

void SetTableHost(TableHost* host);
TableHost* GetTableHost();

// Through the host when there is one; else the name as given.
void ResolveTablePath(String& out, const char* name);
