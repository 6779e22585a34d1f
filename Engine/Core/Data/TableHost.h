#pragma once
// What the history table, the text database and the table ids need of the
// game object (names reach the tables through the game path resolver). The
// game object (Game) implements it and installs itself with SetTableHost for
// its lifetime. Until one is installed the language is None, changes notify
// nobody and no history table or text database is reachable.
#include <cstdint>

class HistoryTable;
class TextDatabase;

class TableHost {
public:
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
