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
        char key[kMaxKeyChars + 1];
    };

    KeyLookupCache() = default;
    ~KeyLookupCache();
    KeyLookupCache(const KeyLookupCache&) = delete;
    KeyLookupCache& operator=(const KeyLookupCache&) = delete;

    // The entry kept for exactly this text (made empty when new); null when
    // the key is too long, the cache is full or memory ran out. Entries stay
    // where they are for the cache's life. The next key is expected to be
    // the one that followed this one before.
    Entry* For(const char* key);

private:
    // Entries come in blocks, so that offered lookups never move.
    static constexpr size_t kBlockEntries = 8;
    Entry& At(size_t i) { return m_blocks[i / kBlockEntries][i % kBlockEntries]; }

    Entry* m_blocks[kMaxKeys / kBlockEntries] = {};
    size_t m_count = 0;
    size_t m_expected = 0;
};
