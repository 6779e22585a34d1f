/*
 * Handles keys the inline prediction missed: searches the kept entries in order, adds the key if
 * absent, then links it behind the previous entry so that a repeated sequence is predicted.
 */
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
    for (size_t i = 0; i < m_count && !found; ++i)
        if (SameText(At(i).key, key))
            found = &At(i);
    if (!found)
        found = Add(key);
    if (!found) {
        // A key that is not kept breaks the chain: the key after it is searched for and linked to
        // nothing.
        m_previous = m_expected = nullptr;
        return nullptr;
    }
    if (m_previous)
        m_previous->next = found;
    m_previous = found;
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
    // With m_count at 9 this is block 1, slot 1; the key's unused tail stays zero.
    Entry* entry = new (&block[m_count % kBlockEntries]) Entry{PropertyReader::KeyLookup{}, -1, nullptr, uint32_t(length), {}};
    std::memcpy(entry->key, key, length + 1);
    ++m_count;
    return entry;
}
