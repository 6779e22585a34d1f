#pragma once
// One text table of the text database: its number, its path as listed, and
// its texts by text number.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringPool.h"

class TextTable {
public:
    TextTable(uint32_t id, const char* name);
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    // Reads the copy in the current language's folder beside the table's
    // path (Data\Text\Menu.txm in French: Data\Text\French\Menu.txm). False
    // when there is no language, no folder in the path or no text in the copy.
    bool LoadForLanguage();

    uint32_t GetId() const { return m_id; }
    const String& GetName() const { return m_name; }
    StringPool& Texts() { return m_texts; }
    const StringPool& Texts() const { return m_texts; }

private:
    uint32_t m_id;
    String m_name;
    StringPool m_texts;
};
