#pragma once
// Key lookups kept by the key's text for entries that come again and again
// with the same keys in the same order (the placed actors of an instance
// file, the defaults of a type): each key's dispatch is looked up once, not
// once per entry. A lookup depends on the key's text alone.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"

class KeyLookupCache {
public:
    // Keys kept at most; further ones are looked up as they come.
    static constexpr size_t kMaxKeys = 64;
    // Longer keys are not kept.
    static constexpr int32_t kMaxKeyChars = 31;

    struct Entry {
        PropertyReader::KeyLookup lookup;
        // The user's own class of the key, -1 until the user sets it.
        int32_t kind;
        // The entry asked for after this one last time, null until known.
        Entry* next;
        char key[kMaxKeyChars + 1];
    };

    KeyLookupCache() = default;
    ~KeyLookupCache();
    KeyLookupCache(const KeyLookupCache&) = delete;
    KeyLookupCache& operator=(const KeyLookupCache&) = delete;

    // The entry kept for exactly this text (made empty when new); null when
    // the key is too long, the cache is full or memory ran out. Entries stay
    // where they are for the cache's life. The key asked for first is the
    // one that followed the previous key the last time.
    Entry* For(const char* key)
    {
        if (Entry* expected = m_expected; expected && SameText(expected->key, key)) {
            m_previous = expected;
            m_expected = expected->next;
            return expected;
        }
        return Find(key);
    }

private:
    // The keys are a few characters long: a loop beats a call.
    static bool SameText(const char* a, const char* b)
    {
        for (; *a == *b; ++a, ++b)
            if (!*a)
                return true;
        return false;
    }
    // For when the key is not the one expected.
    Entry* Find(const char* key);
    Entry* Add(const char* key);

    // Entries come in blocks, so that offered lookups never move.
    static constexpr size_t kBlockEntries = 8;
    Entry& At(size_t i) { return m_blocks[i / kBlockEntries][i % kBlockEntries]; }

    Entry* m_blocks[kMaxKeys / kBlockEntries] = {};
    size_t m_count = 0;
    Entry* m_expected = nullptr;  // the entry expected next
    Entry* m_previous = nullptr;  // the entry returned last
};
