/*
 * Fills a table from its translated copy: the language's folder goes into the listed path before
 * the file name, and the load succeeds only if the pool then holds texts.
 */
#include "Engine/Core/Data/TextTable.h"

#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Data/LanguageInfo.h"
#include "Engine/Core/Data/TableHost.h"

TextTable::TextTable(uint32_t id, const char* name) : m_id(id), m_name(name) {}

bool TextTable::LoadForLanguage()
{
    TableHost* host = GetTableHost();
    const LanguageInfo& language = GetLanguageInfo(host ? host->GetLanguage() : 0);
    if (!language.folder)
        return false;
    int32_t separator = m_name.FindLastOf("\\/");
    if (separator < 0)
        return false;
    String path(m_name);
    // With the old separator kept behind the folder, Data\Text\Menu.txm becomes
    // Data\Text\French\Menu.txm.
    path.Insert(uint32_t(separator), "\\");
    path.Insert(uint32_t(separator) + 1, language.folder);
    ReadTextTable(path.CStr(), m_texts, true);
    m_texts.Compact(100, 30);
    return m_texts.Count() > 0;
}
