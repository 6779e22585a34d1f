#include <gtest/gtest.h>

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

} // namespace
