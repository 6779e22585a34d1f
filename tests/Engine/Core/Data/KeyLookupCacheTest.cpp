#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Data/KeyLookupCache.h"

namespace {

// Keys come back to the entry made for their exact text, whatever order
// they come in; kept entries never move while more are made.
TEST(KeyLookupCache, KeepsOneEntryPerTextInAnyOrder)
{
    KeyLookupCache cache;
    const std::vector<std::string> keys = {"Name", "Pos", "Rot", "Scale", "Id", "a_fl", "Collides", "Touches",
                                           "TurnOn", "Health", "au_d", "Counters", "pos"};
    std::vector<KeyLookupCache::Entry*> made;
    for (const std::string& key : keys) {
        KeyLookupCache::Entry* entry = cache.For(key.c_str());
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_STREQ(entry->key, key.c_str());
        EXPECT_EQ(entry->kind, -1);
        EXPECT_EQ(entry->lookup.owner, nullptr);
        entry->kind = int32_t(made.size());
        made.push_back(entry);
    }
    // In order, in reverse, and with sequences that break the order seen.
    const std::vector<size_t> orders[] = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {0, 1, 12, 0, 1, 2, 0, 12, 12, 3, 5, 4, 6},
    };
    for (const auto& order : orders) {
        for (size_t i : order) {
            std::string copy = keys[i];  // the text, not the pointer, is the key
            EXPECT_EQ(cache.For(copy.c_str()), made[i]) << keys[i];
            EXPECT_EQ(made[i]->kind, int32_t(i));
        }
    }
}

TEST(KeyLookupCache, RefusesLongKeysAndKeysBeyondItsSize)
{
    KeyLookupCache cache;
    std::string longest(KeyLookupCache::kMaxKeyChars, 'k');
    EXPECT_NE(cache.For(longest.c_str()), nullptr);
    EXPECT_EQ(cache.For((longest + "k").c_str()), nullptr);
    for (size_t i = 1; i < KeyLookupCache::kMaxKeys; ++i)
        EXPECT_NE(cache.For(("key" + std::to_string(i)).c_str()), nullptr) << i;
    EXPECT_EQ(cache.For("one more"), nullptr);
    // A refused key leaves the kept ones as they were.
    EXPECT_STREQ(cache.For("key1")->key, "key1");
    EXPECT_STREQ(cache.For(longest.c_str())->key, longest.c_str());
}

// Keys given with their length (the binary reader's, whose zero byte ends
// them and whose text may end sooner) get the entries their text gets: keys
// of every length, differing in one byte anywhere, prefixes of each other,
// with zero bytes inside, in runs that follow and break the order seen.
TEST(KeyLookupCache, AKeyWithItsLengthFindsTheEntryItsTextFinds)
{
    std::vector<std::string> keys = {"", "P", "Po", "Pos", "Posx", "pos", "Rot", "a_fl", "Name", "Scale", "Counters"};
    for (size_t n = 1; n <= size_t(KeyLookupCache::kMaxKeyChars) + 1; ++n) {
        std::string key(n, 'k');
        keys.push_back(key);
        for (size_t at : {size_t(0), n / 2, n - 1}) {
            key[at] = 'j';
            keys.push_back(key);
            key[at] = 'k';
        }
    }
    keys.push_back(std::string("Po\0s", 4));
    keys.push_back(std::string("Pos\0x", 5));
    keys.push_back(std::string("\0Pos", 4));
    std::mt19937 random(7);
    KeyLookupCache byText;
    KeyLookupCache byLength;
    for (int round = 0; round < 20000; ++round) {
        // Mostly the same run again, so that the expected entry is met.
        size_t i = round % 37 < 30 ? size_t(round % 37) % keys.size() : random() % keys.size();
        const std::string& key = keys[i];
        // Exactly the key's bytes and its zero byte: a read past them is caught.
        std::unique_ptr<char[]> bytes(new char[key.size() + 1]);
        std::memcpy(bytes.get(), key.data(), key.size());
        bytes[key.size()] = 0;
        KeyLookupCache::Entry* want = byText.For(bytes.get());
        KeyLookupCache::Entry* got = byLength.For(bytes.get(), key.size());
        ASSERT_EQ(got == nullptr, want == nullptr) << i;
        if (want) {
            ASSERT_STREQ(got->key, want->key) << i;
        }
    }
}

} // namespace
