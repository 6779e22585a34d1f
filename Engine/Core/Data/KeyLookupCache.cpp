#include "Engine/Core/Data/KeyLookupCache.h"

#include <cstring>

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

KeyLookupCache::Entry* KeyLookupCache::For(const char* key)
{
    size_t count = m_entries.Count();
    if (m_expected < count && SameText(m_entries[m_expected].key, key))
        return &m_entries[m_expected++];
    for (size_t i = 0; i < count; ++i) {
        if (SameText(m_entries[i].key, key)) {
            m_expected = i + 1;
            return &m_entries[i];
        }
    }
    size_t length = std::strlen(key);
    if (count == kMaxKeys || length > size_t(kMaxKeyChars))
        return nullptr;
    Entry entry{};
    entry.kind = -1;
    std::memcpy(entry.key, key, length + 1);
    m_entries.PushBack(entry);
    m_expected = count + 1;
    return &m_entries[count];
}
