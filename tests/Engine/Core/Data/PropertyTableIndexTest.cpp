/*
 * Checks the table index against a plain walk over the same rows, which serves as the reference
 * for every probe that is not null. The rows and probes are picked to upset a lookup that folds
 * case or groups keys by their first letter. A reader is then asked for its current key through
 * both the index and the table, and must get the same row.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"

namespace {

// The first row whose key equals, walked row by row.
const PropertyTableRow* LinearFind(const PropertyTableRow* table, const char* key)
{
    // Stops at the null key; the empty key "" is an ordinary row and can be found.
    for (const PropertyTableRow* row = table; row->key; ++row)
        if (CompareNoCase(key, row->key) == 0)
            return row;
    return nullptr;
}

// Duplicate keys in other cases, shared first letters, bytes next to the
// letters ('@' '[' '`' '{'), an empty key and a byte above 127.
const PropertyTableRow kRows[] = {
    {"Pos", 18, 0, nullptr},   {"pos", 18, 4, nullptr},  {"PathId", 1, 8, nullptr}, {"a_fl", 4, 12, nullptr},
    {"A_FL", 4, 16, nullptr},  {"@at", 1, 20, nullptr},  {"[b", 1, 24, nullptr},    {"`c", 1, 28, nullptr},
    {"{d", 1, 32, nullptr},    {"", 1, 36, nullptr},     {"\xC9t", 1, 40, nullptr}, {"Pos", 1, 44, nullptr},
    {nullptr, 0, 0, nullptr},
};

TEST(PropertyTableIndexTest, FindsTheRowALinearSearchFinds)
{
    const PropertyTableIndex index(kRows);
    const char* probes[] = {"Pos",  "POS", "pOs", "Po",  "Posx", "pathid", "PATHID", "a_fl", "A_Fl", "a_f",
                            "@at",  "`at", "[b",  "{b",  "`c",   "@c",     "{d",     "[d",   "",     "\xC9t",
                            "\xE9t", "x",  "Id",  "_",   "a",    "\x01"};
    // Pointers are compared, not contents, so a later duplicate counts as wrong.
    for (const char* probe : probes)
        EXPECT_EQ(index.Find(probe), LinearFind(kRows, probe)) << '"' << probe << '"';
    // Row 1 has this exact spelling, yet row 0 wins as the first match without regard to case.
    EXPECT_EQ(index.Find("pos"), &kRows[0]);
    EXPECT_EQ(index.Find(nullptr), nullptr);

    const PropertyTableRow none[] = {{nullptr, 0, 0, nullptr}};
    EXPECT_EQ(PropertyTableIndex(none).Find("Pos"), nullptr);
    EXPECT_EQ(PropertyTableIndex(nullptr).Find("Pos"), nullptr);
}

TEST(PropertyTableIndexTest, ReaderFindsTheSameRowThroughTheIndexAsThroughTheTable)
{
    const PropertyTableIndex index(kRows);
    TextPropertyReader reader;
    std::string text = "* PATHID = 1\n* a_fL = 2\n* Type = 3\n";
    ASSERT_TRUE(reader.OpenMemory(text.data(), int32_t(text.size())));
    while (reader.Next())
        EXPECT_EQ(reader.FindTableRow(index), reader.FindTableRow(kRows)) << reader.GetKey();
    // The loop has used up the data, so no entry is left to look up.
    EXPECT_EQ(reader.FindTableRow(index), nullptr);
    EXPECT_EQ(reader.FindTableRow(PropertyTableIndex(nullptr)), nullptr);
}

} // namespace
