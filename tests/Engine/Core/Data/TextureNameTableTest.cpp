/*
 * Checks how a table of named texture records links records that share a name, and how it hands
 * its textures back. Add returns the new record's index, and next leads from a record to the
 * following one of the same name, with -1 at the end. For releasing, a recorder takes the place of
 * the real texture owner and keeps the handles it is given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Data/TextureNameTable.h"
#include "Engine/Core/Resources/TextureReleaser.h"

namespace {

class RecordingReleaser : public TextureReleaser {
public:
    void ReleaseTexture(int32_t texture) override { released.push_back(texture); }
    std::vector<int32_t> released;
};

TEST(TextureNameTable, ChainsRecordsOfOneName)
{
    TextureNameTable table;
    table.Reserve(8);
    EXPECT_EQ(table.Add("a", 10), 0);
    EXPECT_EQ(table.Add("b", 11), 1);
    EXPECT_EQ(table.Add("a", 12), 2);
    EXPECT_EQ(table.Add("a", 13), 3);
    EXPECT_EQ(table.Add("", 14), 4);
    EXPECT_EQ(table.Add(nullptr, 15), 5);

    ASSERT_EQ(table.Count(), 6u);
    // "a" sits at 0, 2 and 3, so its chain runs 0, 2, 3, -1 and steps over "b" at 1.
    EXPECT_EQ(table[0].next, 2);
    EXPECT_EQ(table[2].next, 3);
    EXPECT_EQ(table[3].next, -1);
    EXPECT_EQ(table[1].next, -1);
    EXPECT_EQ(table[4].next, 5);  // both stored as "noname"
    EXPECT_EQ(table.GetName(4).Compare("noname"), 0);
    EXPECT_EQ(table.GetName(5).Compare("noname"), 0);
    EXPECT_EQ(table[2].value, 1.0f);
    EXPECT_EQ(table[2].texture, 12);
    EXPECT_EQ(table[2].word, 0);
    // Names are exact: another case starts its own chain.
    EXPECT_EQ(table.Add("A", 16), 6);
    EXPECT_EQ(table[3].next, -1);
}

TEST(TextureNameTable, ReleaseAllDropsEveryTextureThenClears)
{
    TextureNameTable table;
    table.Add("rock", 3);
    table.Add("rock", 3);
    table.Add("moss", 7);
    RecordingReleaser materials;
    table.ReleaseAll(&materials);
    // Texture 3 was added twice and comes back twice: one release per record, in the order of
    // adding.
    EXPECT_EQ(materials.released, (std::vector<int32_t>{3, 3, 7}));
    EXPECT_EQ(table.Count(), 0u);

    // Without a material manager the table is only cleared.
    table.Add("rock", 3);
    table.ReleaseAll(nullptr);
    EXPECT_EQ(table.Count(), 0u);
    // Index 0 and a next of -1 show that the old "rock" chain went with the records.
    EXPECT_EQ(table.Add("rock", 4), 0);
    EXPECT_EQ(table[0].next, -1);
}

} // namespace
