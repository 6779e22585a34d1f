/*
 * Exercises an array of owned strings and a pool that keeps texts in one character buffer, reached
 * through one-based indices. Allocation hooks are installed before the containers are built and
 * outlive them. The pool test on growth depends on its order of calls, since later capacities
 * follow from the lengths stored before.
 */
#include <gtest/gtest.h>

#include "../AllocCounter.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/StringPool.h"

namespace {

TEST(StringArray, OwnsCopiesAndFindsByName)
{
    CountedHooks hooks;
    {
        StringArray names;
        names.PushBackCopy(String("door"));
        names.PushBackCopy(String("lamp"));
        names.PushBackCopy(String("door"));
        EXPECT_EQ(names.FindByName("door"), 0);
        EXPECT_EQ(names.FindByName("door", 1), 2);
        EXPECT_EQ(names.FindByName("Door"), -1);
        EXPECT_EQ(names.FindByName("gate"), -1);

        // Changing `names` afterwards must not show in the copy, which proves that the strings
        // themselves were copied.
        StringArray copy(names);
        names[0] = "gate";
        EXPECT_EQ(copy.Count(), 3u);
        EXPECT_EQ(copy[0].Compare("door"), 0);
        copy = names;
        EXPECT_EQ(copy[0].Compare("gate"), 0);
        copy.DeleteAll();
        EXPECT_EQ(copy.Count(), 0u);
    }
    // Checked after the inner scope, when both arrays are destroyed, so a text still live here
    // would be a leak.
    EXPECT_TRUE(AllocCounter::live.empty());
}

TEST(StringPool, TextsByOneBasedIndex)
{
    CountedHooks hooks;
    StringPool pool;
    EXPECT_EQ(pool.Set("first", 0), 1u);
    EXPECT_EQ(pool.Buffer().CStr()[0], 0);  // the leading empty text
    // AppendText returns an offset, not an index: one leading zero plus "first" and its terminator
    // fill 0 to 6. It takes no index either, so the next Set still returns 2.
    EXPECT_EQ(pool.AppendText("x") , 7u);
    EXPECT_EQ(pool.Set("second", 0), 2u);
    EXPECT_STREQ(pool.Get(1), "first");
    EXPECT_STREQ(pool.Get(2), "second");
    EXPECT_STREQ(pool.Get(0x10001), "first");  // only the low 16 bits count
    EXPECT_STREQ(pool.Get(0), "");
    EXPECT_STREQ(pool.Get(3), "");
    EXPECT_STREQ(pool.Get(0x10000), "");

    // Index 0 means append, while 5 names a slot beyond the current two, so slots 3 and 4 are
    // opened as well.
    EXPECT_EQ(pool.Set("fifth", 5), 5u);
    EXPECT_EQ(pool.Count(), 5u);
    EXPECT_STREQ(pool.Get(4), "");  // slots opened on the way hold ""
    EXPECT_STREQ(pool.Get(5), "fifth");
    EXPECT_EQ(pool.Set("FIRST", 1), 1u);
    EXPECT_STREQ(pool.Get(1), "FIRST");
    EXPECT_EQ(pool.Set(nullptr, 0), 6u);
    EXPECT_STREQ(pool.Get(6), "");
}

TEST(StringPool, GrowsByHalfItsLengthOrAHundredAndCompacts)
{
    CountedHooks hooks;
    StringPool pool;
    pool.Set("a", 0);
    // Empty buffer: 0 + max(2, 0, 100) + 1 = 101 characters, capacity 111.
    EXPECT_EQ(pool.Buffer().Capacity(), 111);
    std::string text(300, 't');
    pool.Set(text.c_str(), 0);
    // Room 108, need 301: 111 + max(193, 1, 100) + 1 = 305, capacity 315.
    EXPECT_EQ(pool.Buffer().Capacity(), 315);
    // 3 characters were in use ("" and "a" with terminators), and 300 plus a terminator were
    // added.
    EXPECT_EQ(pool.Buffer().Length(), 304);
    EXPECT_STREQ(pool.Get(2), text.c_str());

    pool.Compact(100, 30);
    EXPECT_EQ(pool.Buffer().Capacity(), 315);  // 11 unused: kept
    EXPECT_EQ(pool.OffsetCapacity(), 32u);     // 30 unused slots: kept
    // Now 11 unused characters exceed 5 and 30 unused slots exceed 29, so both buffers shrink.
    pool.Compact(5, 29);
    EXPECT_EQ(pool.Buffer().Capacity(), 314);  // exactly length + 10
    EXPECT_EQ(pool.OffsetCapacity(), 2u);
    EXPECT_STREQ(pool.Get(2), text.c_str());
    EXPECT_STREQ(pool.Get(1), "a");

    // A text of the pool itself, stored while the buffer has to grow.
    EXPECT_EQ(pool.Set(pool.Get(2), 0), 3u);
    EXPECT_STREQ(pool.Get(3), text.c_str());
    EXPECT_EQ(pool.Set(pool.Get(1), 2), 2u);
    EXPECT_STREQ(pool.Get(2), "a");

    pool.Clear();
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_STREQ(pool.Get(1), "");
    EXPECT_EQ(pool.Set("b", 0), 1u);
    EXPECT_STREQ(pool.Get(1), "b");
}

} // namespace
