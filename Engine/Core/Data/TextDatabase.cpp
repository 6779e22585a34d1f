/*
 * Owns the numbered text tables and turns a text id into its characters. An index file creates
 * empty named tables, and a table's place in m_tables becomes its number, the upper half of the
 * ids that GetText splits. LoadAll fills the tables that are still empty; UnloadAll empties them
 * but keeps the objects, so numbers and table pointers outlast a reload.
 */
#include "Engine/Core/Data/TextDatabase.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Data/TextTable.h"

TextDatabase::TextDatabase()
{
    m_tables.Reserve(10);
    // Number 0 is taken by a null entry, so real tables start at 1 and the loops here do too.
    m_tables.PushBack(nullptr);
}

TextDatabase::~TextDatabase()
{
    for (size_t i = m_tables.Count(); i-- > 1;) {
        // Tables are built by placement new in MemAlloc blocks, so the destructor and MemFree are
        // called separately.
        m_tables[i]->~TextTable();
        MemFree(m_tables[i]);
    }
    m_tables.Erase(0, m_tables.Count());
}

void TextDatabase::ReadIndex(const char* indexFile)
{
    // Copied at once: the resolver hands back its shared buffer.
    String path(ResolveGamePath(indexFile));
    TextPropertyReader index(path.CStr());
    String name;
    while (index.ReadString(name))
        GetOrAddTable(name.CStr());
}

TextTable* TextDatabase::GetOrAddTable(const char* name)
{
    TextTable* table = FindTable(name);
    return table ? table : AddTable(name);
}

TextTable* TextDatabase::FindTable(const char* name) const
{
    if (!name)
        return nullptr;
    for (size_t i = 1; i < m_tables.Count(); ++i)
        if (CompareNoCase(m_tables[i]->GetName().CStr(), name) == 0)
            return m_tables[i];
    return nullptr;
}

TextTable* TextDatabase::AddTable(const char* name)
{
    // An id holds the table number in 16 bits. Count includes the null entry: at 65535 the new
    // table still gets number 65535, at 65536 none is left.
    if (m_tables.Count() > 0xFFFF) {
        LogPrintf("Text table %s skipped: no table number is left.\n", name ? name : "");
        return nullptr;
    }
    void* block = MemAlloc(sizeof(TextTable));
    if (!block)
        Fatal("Out of memory: text table");
    TextTable* table = new (block) TextTable(uint32_t(m_tables.Count()), name ? name : "");
    m_tables.PushBack(table);
    return table;
}

void TextDatabase::LoadAll()
{
    for (size_t i = 1; i < m_tables.Count(); ++i) {
        TextTable* table = m_tables[i];
        // Tables that hold texts are passed over, so a second call loads just those added since; a
        // language change needs UnloadAll first.
        if (table->Texts().Count() > 0)
            continue;
        if (!table->LoadForLanguage())
            ReadTextTable(table->GetName().CStr(), table->Texts(), true);
        table->Texts().Compact(100, 30);
    }
}

void TextDatabase::UnloadAll()
{
    for (size_t i = 1; i < m_tables.Count(); ++i) {
        m_tables[i]->Texts().Clear();
        m_tables[i]->Texts().Compact(100, 30);
    }
}

TextTable* TextDatabase::GetTable(int32_t number) const
{
    if (number < 1 || number > GetTableCount())
        return nullptr;
    return m_tables[size_t(number)];
}

const char* TextDatabase::GetText(uint32_t id) const
{
    if (!TableRef::IsValidId(id))
        return "";
    TextTable* table = GetTable(TableRef::TableOf(id));
    return table ? table->Texts().Get(TableRef::ItemOf(id)) : "";
}
