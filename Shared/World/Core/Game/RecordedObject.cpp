/*
 * Records an object of a property file as a flat list of owned entries, for later lookup. Nesting
 * survives only as each entry's relative depth.
 */
#include "Shared/World/Core/Game/RecordedObject.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

RecordedObject::~RecordedObject()
{
    for (size_t i = m_entries.Count(); i-- > 0;)
        WorldDelete(m_entries[i]);
}

RecordedObject* RecordedObject::Read(PropertyReader& reader)
{
    RecordedObject* object = WorldNew<RecordedObject>();
    int32_t depth = reader.GetDepth();
    // The object's own entry is recorded first, whatever follows. With the object at depth 2,
    // entries at 3, 4 and 3 get 1, 2 and 1, and the next at 2 ends the block.
    do {
        if (object) {
            RecordedEntry* entry = WorldNew<RecordedEntry>();
            if (entry) {
                entry->depth = reader.GetDepth() - depth;
                entry->index = reader.GetIndex();
                entry->key = reader.GetKey();
                entry->value = reader.GetValueText();
                object->m_entries.PushBack(entry);
            }
        }
        if (!reader.Next())
            break;
    } while (reader.GetDepth() > depth);
    return object;
}

const RecordedEntry* RecordedObject::Find(const char* key) const
{
    // Starts at 1 to pass over the object's own entry.
    for (size_t i = 1; i < m_entries.Count(); ++i)
        if (CompareNoCase(m_entries[i]->key.CStr(), key) == 0)
            return m_entries[i];
    return nullptr;
}
