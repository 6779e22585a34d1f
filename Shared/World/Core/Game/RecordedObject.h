#pragma once
// A "Path" or "NavData" object of an instance file kept as data: its own
// entry and every entry of its block, in order. The level keeps them until
// the path and navigation classes are linked in.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"

class PropertyReader;

struct RecordedEntry {
    int32_t depth;  // relative to the object's own entry (0)
    int32_t index;
    String key;
    String value;
};

class RecordedObject {
public:
    RecordedObject() = default;
    ~RecordedObject();
    RecordedObject(const RecordedObject&) = delete;
    RecordedObject& operator=(const RecordedObject&) = delete;

    // With the reader on the object's entry: records it and its block and
    // leaves the reader on the entry after the block. Null when it cannot
    // be made (the block is still passed over).
    static RecordedObject* Read(PropertyReader& reader);

    const String& GetKey() const { return m_entries.Count() ? m_entries[0]->key : m_empty; }
    const String& GetValue() const { return m_entries.Count() ? m_entries[0]->value : m_empty; }
    size_t Count() const { return m_entries.Count(); }
    const RecordedEntry& Get(size_t index) const { return *m_entries[index]; }
    // The first entry (after the object's own) of that key, ignoring case.
    const RecordedEntry* Find(const char* key) const;

private:
    PtrVector<RecordedEntry> m_entries;
    String m_empty;
};
