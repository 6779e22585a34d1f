#pragma once
// A stand-in for the game object as the tables see it: data names resolve
// under a test folder, the language is settable and history notifications
// are counted. Installed for the lifetime of the object.
#include <cstdint>
#include <string>

#include "Engine/Core/String.h"
#include "Engine/Core/TableHost.h"

class TableHostDouble : public TableHost {
public:
    explicit TableHostDouble(std::string root) : m_root(std::move(root)) { SetTableHost(this); }
    ~TableHostDouble() { SetTableHost(nullptr); }

    // "$/" names and relative names go under the root; absolute ones stay.
    void ResolvePathString(String& out, const char* name) override
    {
        std::string text = name;
        if (text.rfind("$/", 0) == 0 || text.rfind("$\\", 0) == 0)
            text = text.substr(2);
        if (!text.empty() && text[0] != '/')
            text = m_root + "/" + text;
        out = text.c_str();
    }
    int32_t GetLanguage() override { return language; }
    void OnHistoryChanged() override { ++historyChanges; }
    HistoryTable* GetHistoryTable() override { return history; }
    TextDatabase* GetTextDatabase() override { return texts; }

    int32_t language = 0;
    int historyChanges = 0;
    HistoryTable* history = nullptr;
    TextDatabase* texts = nullptr;

private:
    std::string m_root;
};
