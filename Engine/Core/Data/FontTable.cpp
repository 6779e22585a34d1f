/*
 * Loads fonts by name through a factory and gives each a number from 1 up, with 0 meaning no font.
 * ReadIndex passes each name in an index file to Load, which returns the existing number for a
 * known name. The table owns its fonts and deletes them.
 */
#include "Engine/Core/Data/FontTable.h"

#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/TableFont.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Core/Data/TextPropertyReader.h"

FontTable::FontTable(FontFactory& factory) : m_factory(factory)
{
    // Slot 0 holds null so that a font's number is its index; loops over the fonts start at 1.
    m_fonts.PushBack(nullptr);
}

FontTable::~FontTable()
{
    for (size_t i = m_fonts.Count(); i-- > 1;)
        delete m_fonts[i];
    m_fonts.Erase(0, m_fonts.Count());
}

int32_t FontTable::Find(const char* name) const
{
    if (!name)
        return 0;
    for (size_t i = 0; i < m_names.Count(); ++i)
        if (CompareNoCase(m_names[i].CStr(), name) == 0)
            return int32_t(i + 1);
    return 0;
}

int32_t FontTable::Load(const char* name)
{
    if (!name || !*name)
        return 0;
    String normalised(name);
    // One slash form makes "a/b" and "a\b" the same font.
    for (int32_t i = 0; i < normalised.Length(); ++i)
        if (normalised.CStr()[i] == '/')
            normalised.Data()[i] = '\\';
    int32_t number = Find(normalised.CStr());
    if (number)
        return number;
    TableFont* font = m_factory.MakeFont(normalised.CStr());
    if (!font)
        return 0;
    // Both lists must grow together, or numbers and names drift apart.
    m_fonts.PushBack(font);
    m_names.PushBackCopy(normalised);
    return GetCount();
}

void FontTable::ReadIndex(const char* indexFile)
{
    // Copied at once: the resolver hands back its shared buffer.
    String path(ResolveGamePath(indexFile));
    TextPropertyReader index(path.CStr());
    String name;
    while (index.ReadString(name))
        Load(name.CStr());
}

void FontTable::RestoreDeviceObjects()
{
    for (size_t i = 1; i < m_fonts.Count(); ++i)
        m_fonts[i]->RestoreDeviceView();
}

void FontTable::InvalidateDeviceObjects()
{
    // Fonts keep nothing that a lost device takes away.
}

TableFont* FontTable::GetFont(int32_t number) const
{
    if (number < 1 || number > GetCount())
        return nullptr;
    return m_fonts[size_t(number)];
}
