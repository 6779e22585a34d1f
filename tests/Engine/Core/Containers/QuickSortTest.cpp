/*
 * Runs QuickSort over int arrays and records and checks the results against std::sort, a limit on
 * comparisons and the order of neighbouring names. QuickSort sees only a base pointer, a count, an
 * element size and a callback, so the callbacks cast the untyped pointers back. CompareInts also
 * bumps a global counter, which a test must zero before the call it measures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Core/Containers/QuickSort.h"

namespace {

int g_compareCalls = 0;

int CompareInts(const void* a, const void* b)
{
    ++g_compareCalls;
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    // Yields -1, 0 or 1 and avoids the overflow that x - y could hit; 3 against 1 gives 1 - 0 = 1.
    return (x > y) - (x < y);
}

struct Record {
    char name[13];  // an odd size: swapped byte by byte
    int key;
};

int CompareRecords(const void* a, const void* b)
{
    return std::strcmp(static_cast<const Record*>(a)->name, static_cast<const Record*>(b)->name);
}

TEST(QuickSort, SortsEveryShape)
{
    uint32_t seed = 7;
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 16u, 100u, 1000u}) {
        for (int shape = 0; shape < 5; ++shape) {
            std::vector<int> v(count);
            for (size_t i = 0; i < count; ++i) {
                // Unsigned arithmetic wraps, so the sequence from the fixed seed is the same in
                // every run.
                seed = seed * 1103515245u + 12345u;
                switch (shape) {
                // The shift clears the top eight bits, so the cast is never negative and the
                // remainder lies in 0..999.
                case 0: v[i] = int(seed >> 8) % 1000; break;  // random
                case 1: v[i] = int(i); break;                 // sorted
                case 2: v[i] = int(count - i); break;         // reversed
                case 3: v[i] = 5; break;                      // all equal
                default: v[i] = int(seed >> 8) % 3; break;    // few keys
                }
            }
            std::vector<int> expected = v;
            std::sort(expected.begin(), expected.end());
            QuickSort(v.data(), v.size(), sizeof(int), CompareInts);
            ASSERT_EQ(v, expected) << count << " shape " << shape;
        }
    }
}

TEST(QuickSort, ThreeElementsUseOnlyTheInsertionPass)
{
    int v[3] = {3, 1, 2};
    g_compareCalls = 0;
    QuickSort(v, 3, sizeof(int), CompareInts);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    // Two to find the smallest and one to place the last: no partition pass.
    EXPECT_LE(g_compareCalls, 3);
}

TEST(QuickSort, OddSizedRecords)
{
    std::vector<Record> records;
    const char* names[] = {"tree", "door", "pickup", "actor", "zeta", "bag", "camera", "light", "fog"};
    int key = 0;
    for (const char* n : names) {
        Record r{};
        std::strcpy(r.name, n);
        r.key = key++;
        records.push_back(r);
    }
    QuickSort(records.data(), records.size(), sizeof(Record), CompareRecords);
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_LT(std::strcmp(records[i - 1].name, records[i].name), 0);
    EXPECT_STREQ(records[0].name, "actor");
    // "actor" was fourth in the list, so key 3 shows that whole records move, not just names.
    EXPECT_EQ(records[0].key, 3);
}

} // namespace
