/*
 * Writes small tables into a temporary directory with KeyValueTableWriter, reads them back and
 * checks counts, order and decoding. ReadKeyValueTable and ReadKeyValueLists report one pair per
 * value, repeated keys included, while ReadTextTable fills a pool addressed by number, so
 * duplicates and numbers outside its range drop out. The fixture selects the headless platform
 * before each test, and its captured output shows which keys were refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/StringPool.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "../TableHostDouble.h"
#include "tools/KeyValueTableWriter.h"

namespace {

using Tools::KeyValueTableWriter;

std::vector<std::string> Texts(const StringArray& array)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < array.Count(); ++i)
        out.push_back(array[i].CStr());
    return out;
}

class KeyValueTableTest : public ::testing::Test {
protected:
    void SetUp() override { headless = &Platform::UseHeadless(); }

    Platform::HeadlessBackend* headless = nullptr;
    // Must stay above host, whose initializer uses dir.Path(): members are built in declaration
    // order.
    TestSupport::TempDir dir;
    TableHostDouble host{dir.Path()};
};

TEST_F(KeyValueTableTest, PairsSkipCommentsAndOtherEntries)
{
    KeyValueTableWriter table;
    // The first value has no key yet and gives no pair, while key 7 has two values and gives two,
    // so the pairs are 3, 12, 7 and 7.
    table.Value("before any key")
        .Pair(3, "three")
        .Comment("ignored")
        .Entry("Note", "skipped")
        .Note("a comment line")
        .Pair(12, "Caf&eacute;\\n")
        .Key(7)
        .Value("seven")
        .Value("seven again");
    dir.Write("Data/Table.txm", table.Str());

    StringArray values;
    int32_t highest = -1;
    EXPECT_EQ(ReadKeyValueTable("$/Data/Table.txm", &highest, &values), 4);
    EXPECT_EQ(highest, 12);
    // The entity becomes the single byte 0x82, which is é in code page 437, and the backslash and
    // n become one newline.
    EXPECT_EQ(Texts(values), (std::vector<std::string>{"three", "Caf\x82\n", "seven", "seven again"}));
    EXPECT_EQ(ReadKeyValueTable("$/Data/Table.txm", nullptr, nullptr), 4);

    StringArray keys;
    StringArray raw;
    EXPECT_EQ(ReadKeyValueLists("$/Data/Table.txm", keys, raw, false), 4);
    EXPECT_EQ(Texts(keys), (std::vector<std::string>{"3", "12", "7", "7"}));
    EXPECT_EQ(raw[1].Compare("Caf&eacute;\\n"), 0);
    StringArray decodedKeys;
    StringArray decoded;
    ReadKeyValueLists("$/Data/Table.txm", decodedKeys, decoded, true);
    EXPECT_EQ(decoded[1].Compare("Caf\x82\n"), 0);
}

TEST_F(KeyValueTableTest, MissingOrEmptyFileHasNoPairs)
{
    dir.Write("Empty.txm", KeyValueTableWriter().Comment("nothing here").Str());
    // Starting from -1 shows that the reader itself writes 0 when there are no pairs.
    int32_t highest = -1;
    EXPECT_EQ(ReadKeyValueTable("$/Missing.txm", &highest, nullptr), 0);
    EXPECT_EQ(highest, 0);
    EXPECT_EQ(ReadKeyValueTable("$/Empty.txm", &highest, nullptr), 0);
    StringPool pool;
    EXPECT_EQ(ReadTextTable("$/Missing.txm", pool, true), 0);
    EXPECT_EQ(pool.Count(), 0u);
}

TEST_F(KeyValueTableTest, TextTableKeepsTheFirstValueOfANumber)
{
    KeyValueTableWriter table;
    table.Key(2).Value("first").Value("second");
    table.Pair(0, "zero").Pair(-4, "negative");
    table.Pair(5, "five \\t &Uuml;");
    table.Pair(2, "later duplicate");
    dir.Write("Menu.txm", table.Str());

    StringPool pool;
    // The result counts texts kept, here those of 2 and 5. The pool's count is its highest number
    // instead, so the unused number 1 lies inside it and reads as empty.
    EXPECT_EQ(ReadTextTable("Menu.txm", pool, true), 2);
    EXPECT_EQ(pool.Count(), 5u);
    EXPECT_STREQ(pool.Get(2), "first");
    EXPECT_STREQ(pool.Get(5), "five \t \x9A");
    EXPECT_STREQ(pool.Get(1), "");
    EXPECT_STREQ(pool.Get(0), "");

    StringPool raw;
    ReadTextTable("Menu.txm", raw, false);
    EXPECT_STREQ(raw.Get(5), "five \\t &Uuml;");
}

TEST_F(KeyValueTableTest, TextKeyAboveTheTextIdRangeIsLoggedAndSkipped)
{
    KeyValueTableWriter table;
    table.Pair(65535, "last addressable").Pair(65536, "too far").Pair(2000000, "far too far").Pair(1, "one");
    dir.Write("Big.txm", table.Str());

    StringPool pool;
    EXPECT_EQ(ReadTextTable("Big.txm", pool, true), 2);
    // Two texts give a count of 65535 because the highest number sets it. Number 1 comes after the
    // refused keys and is still read.
    EXPECT_EQ(pool.Count(), 65535u);
    EXPECT_STREQ(pool.Get(65535), "last addressable");
    EXPECT_STREQ(pool.Get(1), "one");
    EXPECT_NE(headless->Stdout().find("Key 65536 is above 65535"), std::string::npos) << headless->Stdout();
    EXPECT_NE(headless->Stdout().find("Key 2000000 is above 65535"), std::string::npos);
}

} // namespace
