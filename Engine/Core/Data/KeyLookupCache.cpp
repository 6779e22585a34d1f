#include "Engine/Core/Data/KeyLookupCache.h"

#include <cstring>
#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"

namespace {

// The keys are a few characters long: a loop beats a call.
bool SameText(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (!*a)
            return true;
    return false;
}

} // namespace

KeyLookupCache::~KeyLookupCache()
{
    for (Entry* block : m_blocks)
        MemFree(block);
}

KeyLookupCache::Entry* KeyLookupCache::For(const char* key)
{
    if (m_expected < m_count && SameText(At(m_expected).key, key))
        return &At(m_expected++);
    for (size_t i = 0; i < m_count; ++i) {
        if (SameText(At(i).key, key)) {
            m_expected = i + 1;
            return &At(i);
        }
    }
    size_t length = std::strlen(key);
    if (m_count == kMaxKeys || length > size_t(kMaxKeyChars))
        return nullptr;
    Entry*& block = m_blocks[m_count / kBlockEntries];
    if (!block) {
        block = static_cast<Entry*>(MemAlloc(sizeof(Entry) * kBlockEntries));
        if (!block)
            return nullptr;
    }
    Entry* entry = new (&block[m_count % kBlockEntries]) Entry{PropertyReader::KeyLookup{}, -1, {}};
    std::memcpy(entry->key, key, length + 1);
    m_expected = ++m_count;
    return entry;
}
