#pragma once
// Key lookups kept by the key's text for entries that come again and again
// with the same keys in the same order (the placed actors of an instance
// file, the defaults of a type): each key's dispatch is looked up once, not
// once per entry. A lookup depends on the key's text alone.
#include <cstddef>
#include <cstdint>
#include <cstring>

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
        uint32_t length;
        char key[kMaxKeyChars + 1];  // zeros after the key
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

    // The same for a key whose byte at `length` is zero (its text may end
    // sooner): the expected entry is compared a word at a time.
    Entry* For(const char* key, size_t length)
    {
        if (Entry* expected = m_expected; expected && expected->length == length && SameBytes(expected->key, key, length)) {
            m_previous = expected;
            m_expected = expected->next;
            return expected;
        }
        return Find(key);
    }

private:
    // Whether the `n` bytes of an entry's key and of `b` are the same: both
    // hold n + 1 bytes, and the entry's key 32.
    static bool SameBytes(const char* a, const char* b, size_t n)
    {
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8)
                if (Load64(a + i) != Load64(b + i))
                    return false;
            return Load64(a + n - 8) == Load64(b + n - 8);
        }
        if (n >= 3)
            return Load32(a) == Load32(b) && Load32(a + n - 3) == Load32(b + n - 3);
        return (n < 1 || a[0] == b[0]) && (n < 2 || a[1] == b[1]);
    }
    static uint64_t Load64(const char* p)
    {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static uint32_t Load32(const char* p)
    {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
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
