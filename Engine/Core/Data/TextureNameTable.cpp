/*
 * Keeps names and records in two parallel arrays under one index, and links the records of a
 * repeated name through their next fields.
 */
#include "Engine/Core/Data/TextureNameTable.h"

#include "Engine/Core/Resources/TextureReleaser.h"

void TextureNameTable::Reserve(size_t n)
{
    // The name array grows as names come; the records take the room now.
    m_records.Reserve(n);
}

int32_t TextureNameTable::Add(const char* name, int32_t texture)
{
    if (!name || !*name)
        name = "noname";
    int32_t index = int32_t(m_records.Count());
    // Searched before the new name is pushed, or it could find itself, with no record there yet.
    int32_t first = m_names.FindByName(name);
    if (first >= 0) {
        int32_t end = first;
        while (m_records[size_t(end)].next >= 0)
            end = m_records[size_t(end)].next;
        // Appended at the chain's end: "wood" at 0, 2 and 5 links 0 to 2 to 5.
        m_records[size_t(end)].next = index;
    }
    m_names.PushBackCopy(String(name));
    m_records.PushBack(Record{1.0f, texture, 0, -1});
    return index;
}

void TextureNameTable::Clear()
{
    m_names.DeleteAll();
    m_records.Erase(0, m_records.Count());
}

void TextureNameTable::ReleaseAll(TextureReleaser* materials)
{
    if (materials)
        for (const Record& record : m_records)
            materials->ReleaseTexture(record.texture);
    Clear();
}
