#pragma once
// A stand-in for the game object as the tables see it: data names resolve
// under a test folder, the language is settable and history notifications
// are counted. Installed (host and path resolver) for its lifetime.
#include <cstdint>
#include <string>

#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Data/TableHost.h"

class TableHostDouble : public TableHost {
public:
    explicit TableHostDouble(std::string root)
    {
        Root() = std::move(root);
        SetTableHost(this);
        SetGamePathResolver(Resolve);
    }
    ~TableHostDouble()
    {
        SetGamePathResolver(nullptr);
        SetTableHost(nullptr);
    }

    int32_t GetLanguage() override { return language; }
    void OnHistoryChanged() override { ++historyChanges; }
    HistoryTable* GetHistoryTable() override { return history; }
    TextDatabase* GetTextDatabase() override { return texts; }
    // The one item given a range, when set.
    bool GetHistoryItemRange(const char* fileName, int32_t item, HistoryItemRange* range) override
    {
        if (rangedFile.empty() || fileName != rangedFile || item != rangedItem)
            return false;
        *range = this->range;
        return true;
    }

    int32_t language = 0;
    int historyChanges = 0;
    HistoryTable* history = nullptr;
    TextDatabase* texts = nullptr;
    std::string rangedFile;
    int32_t rangedItem = 0;
    HistoryItemRange range;

private:
    static std::string& Root()
    {
        static std::string root;
        return root;
    }
    // "$/" names and relative names go under the root; absolute ones stay.
    // One shared buffer, as the game's resolver has.
    static const char* Resolve(const char* name)
    {
        static std::string buffer;
        std::string text = name;
        if (text.rfind("$/", 0) == 0 || text.rfind("$\\", 0) == 0)
            text = text.substr(2);
        if (!text.empty() && text[0] != '/')
            text = Root() + "/" + text;
        buffer = text;
        return buffer.c_str();
    }
};
