/*
 * Builds small text tables and an index in a temporary folder, then checks how the database
 * numbers, loads and looks up their texts. ReadIndex sets up the tables in the order of the index,
 * LoadAll fills them from the copy for the host's language or else from the plain path, and
 * GetText takes an id with the table number in the upper 16 bits and the text number in the lower
 * 16. The language has to be set on the host before loading, since it decides which file is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Data/TextTable.h"
#include "Support/TempDir.h"
#include "../TableHostDouble.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/PropertyTextWriter.h"

namespace {

using Tools::KeyValueTableWriter;
using Tools::NameListWriter;

class TextDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.texts = &texts;
        // dir.Write creates an empty file and returns its path, which the writer then fills.
        KeyValueTableWriter().Pair(1, "Start").Pair(2, "Options").WriteFile(dir.Write("Data/Text/Menu.txm", ""));
        // Lacks text 2 and adds text 3, so a test can tell replacing a table from merging two.
        KeyValueTableWriter()
            .Pair(1, "D&eacute;marrer")
            .Pair(3, "Seulement en fran&ccedil;ais")
            .WriteFile(dir.Write("Data/Text/French/Menu.txm", ""));
        KeyValueTableWriter()
            .Pair(5, "Press\\nStart")
            .Pair(6, "&Foo; stays")
            .Pair(0, "never")
            .WriteFile(dir.Write("Data/Text/Hud.txm", ""));
        // A language copy with no texts at all counts as missing.
        KeyValueTableWriter().Comment("empty").WriteFile(dir.Write("Data/Text/German/Hud.txm", ""));
        // Five names for four tables: MENU.txm repeats the first in other case, while Gone.txm and
        // NoFolder.txm have no file and still take numbers 3 and 4.
        NameListWriter()
            .Note("text tables")
            .Add("Data\\Text\\Menu.txm")
            .AddLine({"Data\\Text\\Hud.txm", "data\\text\\MENU.txm", "Data\\Text\\Gone.txm", "NoFolder.txm"})
            .WriteFile(dir.Write("Data/Text/TextIndex.txt", ""));
    }

    // Index first, then the texts: LoadAll works on the tables that ReadIndex has made.
    void Load(int32_t language)
    {
        host.language = language;
        texts.ReadIndex("$/Data/Text/TextIndex.txt");
        texts.LoadAll();
    }

    // The order matters: members are built from top to bottom, and host takes its path from dir.
    TestSupport::TempDir dir;
    TableHostDouble host{dir.Path()};
    TextDatabase texts;
};

TEST_F(TextDatabaseTest, TablesAreNumberedByTheIndex)
{
    Load(0);
    ASSERT_EQ(texts.GetTableCount(), 4);  // MENU.txm is Menu.txm again
    EXPECT_EQ(texts.GetTable(1)->GetName().Compare("Data\\Text\\Menu.txm"), 0);
    EXPECT_EQ(texts.GetTable(2)->GetId(), 2u);
    EXPECT_EQ(texts.FindTable("DATA\\TEXT\\HUD.TXM"), texts.GetTable(2));
    // The whole path from the index is needed; a bare file name does not match.
    EXPECT_EQ(texts.FindTable("Hud.txm"), nullptr);
    EXPECT_EQ(texts.GetOrAddTable("data\\text\\hud.txm"), texts.GetTable(2));

    // 0x20005 is table 2, text 5. The file holds a backslash and an n, which loading turns into a
    // line break.
    EXPECT_STREQ(texts.GetText(0x20005), "Press\nStart");
    EXPECT_STREQ(texts.GetText(0x20006), "&Foo; stays");
    EXPECT_STREQ(texts.GetText(0x10001), "Start");
    EXPECT_STREQ(texts.GetText(0x10002), "Options");
    EXPECT_STREQ(texts.GetText(0x20000), "");  // text 0
    EXPECT_STREQ(texts.GetText(0x20007), "");  // beyond the table
    EXPECT_STREQ(texts.GetText(0x30001), "");  // a table missing on disk stays empty
    EXPECT_STREQ(texts.GetText(0x50001), "");  // no such table
    // The upper half is 0 here and below, and tables count from 1, so no table is meant.
    EXPECT_STREQ(texts.GetText(0xFFFF), "");
    EXPECT_STREQ(texts.GetText(5), "");
}

TEST_F(TextDatabaseTest, LanguageFolderFirstThenThePlainPath)
{
    Load(3);  // French
    // The entity &eacute; becomes the single byte 0x82, and &ccedil; below becomes 0x87.
    EXPECT_STREQ(texts.GetText(0x10001), "D\x82marrer");
    EXPECT_STREQ(texts.GetText(0x10003), "Seulement en fran\x87" "ais");
    EXPECT_STREQ(texts.GetText(0x10002), "");  // the copy replaces the table whole
    EXPECT_STREQ(texts.GetText(0x20005), "Press\nStart");  // no French copy

    // Switching the language empties and reloads every table.
    host.language = 4;  // German: its Hud copy holds nothing
    // Needed before LoadAll, which skips tables that are already loaded and would leave the French
    // texts in place.
    texts.UnloadAll();
    EXPECT_STREQ(texts.GetText(0x10001), "");
    texts.LoadAll();
    // There is no German Menu.txm, so the plain file is used.
    EXPECT_STREQ(texts.GetText(0x10001), "Start");
    EXPECT_STREQ(texts.GetText(0x10002), "Options");
    EXPECT_STREQ(texts.GetText(0x20005), "Press\nStart");
}

TEST_F(TextDatabaseTest, LanguageCopyPathGoesBeforeTheLastSeparator)
{
    host.language = 3;
    // With forward slashes too the folder goes in before the last separator: "$/Mixed/Menu.txm" is
    // looked for as "$/Mixed/French/Menu.txm".
    dir.Write("Mixed/French/Menu.txm", KeyValueTableWriter().Pair(1, "slash").Str());
    TextTable slash(1, "$/Mixed/Menu.txm");
    EXPECT_TRUE(slash.LoadForLanguage());
    EXPECT_STREQ(slash.Texts().Get(1), "slash");

    // A name without a separator offers no place for the language folder, so the load fails.
    TextTable noFolder(2, "Menu.txm");
    EXPECT_FALSE(noFolder.LoadForLanguage());
    host.language = 0;
    // Language 0 has no folder. The plain file exists, but LoadForLanguage does not fall back to
    // it and leaves the table empty.
    TextTable none(3, "Data\\Text\\Menu.txm");
    EXPECT_FALSE(none.LoadForLanguage());
    EXPECT_EQ(none.Texts().Count(), 0u);
}

TEST_F(TextDatabaseTest, LoadAllLeavesLoadedTablesAlone)
{
    Load(0);
    dir.Write("Data/Text/Menu.txm", KeyValueTableWriter().Pair(1, "Changed").Str());
    // The file has changed by now, but the table is still loaded, so the old text stays until
    // UnloadAll.
    texts.LoadAll();
    EXPECT_STREQ(texts.GetText(0x10001), "Start");
    texts.UnloadAll();
    texts.LoadAll();
    EXPECT_STREQ(texts.GetText(0x10001), "Changed");
}

TEST_F(TextDatabaseTest, TableRefReadsTextEntries)
{
    Load(0);
    Tools::PropertyTextWriter text;
    text.Text("TxT", "data\\text\\hud.txm");
    text.Int("TxI", 5);
    text.Text("TxT", "Hud.txm");
    std::string data = text.Str();
    TextPropertyReader reader;
    reader.OpenMemory(data.data(), int32_t(data.size()));

    TableRef ref;
    ASSERT_TRUE(reader.Next());
    // The two entries fill one reference between them: TxT finds table 2, TxI adds text 5, and
    // together they give 0x20005.
    EXPECT_EQ(ref.ReadTextProperty(reader, "TxT", "TxI"), 1);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(ref.ReadTextProperty(reader, "TxT", "TxI"), 1);
    EXPECT_EQ(ref.id, 0x20005u);
    EXPECT_STREQ(texts.GetText(ref.id), "Press\nStart");
    ASSERT_TRUE(reader.Next());
    ref.ReadTextProperty(reader, "TxT", "TxI");  // only exact names count
    // An unknown name resets the table to 0 but keeps the text number, so the id falls from
    // 0x20005 to 5.
    EXPECT_EQ(ref.table, 0);
    EXPECT_EQ(ref.id, 5u);
}

// An index and two tables written by hand. Keys number the texts (the order
// of the file does not), the first Value of a number wins, and decoding
// turns escapes and entities into the fonts' codes. A comma inside a name of
// the index is dropped, not a separator.
TEST(TextDatabaseLayout, TheLayoutFieldByField)
{
    TestSupport::TempDir dir;
    TableHostDouble host{dir.Path()};
    TextDatabase texts;
    host.texts = &texts;
    host.language = 4;
    dir.Write("Data/Text/TextIndex.txt", "; the tables\r\nData\\Text\\Hud.txm, Data\\Text\\Na,mes.txm\r\n");
    // Key 1 gets its Value although a Comment stands between them, and its second Value is
    // ignored. The commented-out line must not claim number 2 before the real entry at the end.
    dir.Write("Data/Text/Hud.txm", "* Key = 3 * Value = \"Third\"\r\n"
                                   "* Key = 1\r\n"
                                   "* Comment = \"the first\"\r\n"
                                   "* Value = \"First\\\\\"\r\n"
                                   "* Value = \"First again\"\r\n"
                                   "; * Key = 2 * Value = \"commented out\"\r\n"
                                   "* Key = 0 * Value = \"no number\"\r\n"
                                   "* Key = 2 * Value = \"Line\\nTab\\T&szlig;&ntilde;&amp;\\\"\r\n");
    dir.Write("Data/Text/German/Names.txm", "* Key = 1 * Value = \"Gr&uuml;&szlig;e\"\r\n");
    // Must lose to the German copy; "Hello" as text 0x20001 would mean that the plain path was
    // tried first.
    dir.Write("Data/Text/Names.txm", "* Key = 1 * Value = \"Hello\"\r\n");
    texts.ReadIndex("$/Data/Text/TextIndex.txt");
    texts.LoadAll();
    ASSERT_EQ(texts.GetTableCount(), 2);
    const struct {
        uint32_t id;
        const char* text;
    } cases[] = {
        {0x10001, "First\\"},  // "\\" gives one backslash
        {0x10002, "Line\nTab\t\xAF\xA4&amp;"},  // a closing backslash is dropped
        {0x10003, "Third"},
        {0x10000, ""},
        {0x20001, "Gr\x81\xAF" "e"},  // the language's copy first
    };
    for (const auto& c : cases)
        EXPECT_STREQ(texts.GetText(c.id), c.text) << std::hex << c.id;
}

} // namespace
