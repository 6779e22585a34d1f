#include "Engine/Core/Data/KeyLookupCache.h"

#include <cstring>
#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"

KeyLookupCache::~KeyLookupCache()
{
    for (Entry* block : m_blocks)
        MemFree(block);
}

KeyLookupCache::Entry* KeyLookupCache::Find(const char* key)
{
    Entry* found = nullptr;
    size_t index = 0;
    for (; index < m_count; ++index) {
        if (SameText(At(index).key, key)) {
            found = &At(index);
            break;
        }
    }
    if (!found)
        found = Add(key);
    if (!found) {
        m_previous = m_expected = -1;
        return nullptr;
    }
    if (m_previous >= 0)
        At(size_t(m_previous)).next = int32_t(index);
    m_previous = int32_t(index);
    m_expected = found->next;
    return found;
}

KeyLookupCache::Entry* KeyLookupCache::Add(const char* key)
{
    size_t length = std::strlen(key);
    if (m_count == kMaxKeys || length > size_t(kMaxKeyChars))
        return nullptr;
    Entry*& block = m_blocks[m_count / kBlockEntries];
    if (!block) {
        block = static_cast<Entry*>(MemAlloc(sizeof(Entry) * kBlockEntries));
        if (!block)
            return nullptr;
    }
    Entry* entry = new (&block[m_count % kBlockEntries]) Entry{PropertyReader::KeyLookup{}, -1, -1, {}};
    std::memcpy(entry->key, key, length + 1);
    ++m_count;
    return entry;
}
