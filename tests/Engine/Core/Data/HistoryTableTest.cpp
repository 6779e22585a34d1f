/*
 * Checks HistoryTable end to end, from a list of history files on disk, through the items and
 * defaults parsed out of each file, to values read, set, added to and reset by id. An id carries
 * the file's number, from 1, in its upper 16 bits and the item's, also from 1, in the lower 16.
 * The fixture writes a four-entry list before each test. The table loads in its constructor, so a
 * test changes files on disk first and builds the table afterwards. A host object counts change
 * notices, and lines about damaged input are read back from the headless backend's stdout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "../TableHostDouble.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/PropertyTextWriter.h"

namespace {

using Tools::KeyValueTableWriter;
using Tools::NameListWriter;

// The files written here fix the ids used below: Options.hst becomes file 1 and Cheats.hst file 2,
// so 0x10002 is "Volume <7>" and 0x20002 is "Ammo <-2>". Reordering or adding an item breaks the
// numbers the tests expect.
class HistoryTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // dir.Write hands back the path on disk, and WriteFile then puts the content there. The
        // three items cover one marked as saved, one plain and one persistent.
        KeyValueTableWriter::History("Options", {"Lives <3> (save", "Volume <7>", "Seen Intro (Persistent) <1>"})
            .WriteFile(dir.Write("Data/History/Options.hst", ""));
        // Four inputs for the default parser: no brackets, a negative number, an empty pair
        // followed by an unclosed bracket, and a number too large for 32 bits.
        KeyValueTableWriter::History("Cheats", {"God Mode", "Ammo <-2>", "Odd <> <5", "Huge <99999999999>"})
            .WriteFile(dir.Write("Data/History/Cheats.hst", ""));
        KeyValueTableWriter().Comment("no pairs").WriteFile(dir.Write("Data/History/Empty.hst", ""));
        // The missing and the empty file stand between the two good ones, so a table that numbered
        // them too would give Cheats.hst 4 instead of 2.
        NameListWriter()
            .Note("the game's history files")
            .Add("Data\\History\\Options.hst")
            .AddLine({"Data\\History\\Missing.hst", "Data\\History\\Empty.hst"})
            .Add("Data\\History\\Cheats.hst")
            .WriteFile(dir.Write("Data/History/history.txt", ""));
    }

    std::string ListPath() const { return dir.Path() + "/Data/History/history.txt"; }

    // Has to stay above host, whose initializer calls dir.Path(): members are built in the order
    // they are declared.
    TestSupport::TempDir dir;
    TableHostDouble host{dir.Path()};
};

TEST_F(HistoryTableTest, FilesItemsNamesAndDefaults)
{
    HistoryTable history(ListPath().c_str());
    ASSERT_EQ(history.GetFileCount(), 2);  // the missing and the empty file take no number

    // File numbers start at 1, which leaves 0 free to mean "no file" in an id.
    HistoryFile* options = history.GetFile(1);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetNumber(), 1);
    EXPECT_EQ(options->Count(), 3);  // four pairs, three items
    // Index 0 is the file's title, taken from its first pair. Items follow from 1, so index 4 is
    // one past the last and gives an empty name rather than a null pointer.
    EXPECT_STREQ(options->GetItemName(0), "Options");
    EXPECT_STREQ(options->GetItemName(1), "Lives <3> (save");
    EXPECT_STREQ(options->GetItemName(4), "");
    // Only "(save" counts here, and it needs no closing bracket. The persistent item has an
    // attribute of its own and is not part of the save count.
    EXPECT_EQ(options->GetSaveCount(), 1);
    EXPECT_EQ(options->GetAttributes(1), HistoryFile::kSave);
    EXPECT_EQ(options->GetAttributes(2), 0);
    EXPECT_EQ(options->GetAttributes(3), HistoryFile::kPersistent);
    // Item names are matched without regard to case, unlike the file paths that FindEntry
    // searches.
    EXPECT_EQ(options->FindItem("VOLUME <7>"), 2);
    EXPECT_EQ(options->FindItem("Options"), 0);  // the file's own name is no item

    // 0x10001 splits into file 1 and item 1. Before anything is set, each value equals the default
    // in the item's brackets.
    EXPECT_EQ(history.GetValue(0x10001), 3);
    EXPECT_EQ(history.GetValue(0x10002), 7);
    EXPECT_EQ(history.GetValue(0x10003), 1);
    HistoryFile* cheats = history.GetFile(2);
    ASSERT_NE(cheats, nullptr);
    EXPECT_EQ(cheats->GetPath().Compare("Data\\History\\Cheats.hst"), 0);
    EXPECT_EQ(history.GetValue(0x20001), 0);
    EXPECT_EQ(history.GetValue(0x20002), -2);
    EXPECT_EQ(history.GetValue(0x20003), 0);  // "<>" holds nothing, "<5" is not closed
    // 99999999999 is beyond 2147483647, so it is held at INT_MAX instead of wrapping to some
    // smaller number.
    EXPECT_EQ(history.GetValue(0x20004), INT_MAX);
    EXPECT_EQ(cheats->GetDefault(2), -2);

    // A low half of 0 names the file itself and gives its title. An item past the end, a file
    // number past the end and file 0 (0xFFFF has no upper half) all give an empty string.
    EXPECT_STREQ(history.GetItemName(0x20000), "Cheats");
    EXPECT_STREQ(history.GetItemName(0x20001), "God Mode");
    EXPECT_STREQ(history.GetItemName(0x20009), "");
    EXPECT_STREQ(history.GetItemName(0x30001), "");
    EXPECT_STREQ(history.GetItemName(0xFFFF), "");
}

TEST_F(HistoryTableTest, InvalidIdsReadZeroAndChangeNothing)
{
    HistoryTable history(ListPath().c_str());
    // The ids cover file 0 (0, 1 and 0xFFFF), a whole file (0x10000), an item one past the last
    // (0x10004) and file numbers that are not in the table.
    for (uint32_t id : {0u, 1u, 0xFFFFu, 0x10000u, 0x10004u, 0x30001u, 0xFFFF0001u}) {
        EXPECT_EQ(history.GetValue(id), 0) << std::hex << id;
        // 0x10000 has no value of its own to read, but a set or an add on it reaches the file's
        // items and returns 1, so it is kept out of the write checks.
        if (id != 0x10000u) {
            EXPECT_EQ(history.SetValue(id, 9, false), 0) << std::hex << id;
            EXPECT_EQ(history.AddToValue(id, 9), 0) << std::hex << id;
        }
    }
    // Rejected writes must leave no trace: no notice to the host, no last changed id, and a
    // neighbouring value still at its default.
    EXPECT_EQ(host.historyChanges, 0);
    EXPECT_EQ(history.GetLastChanged(), 0u);
    EXPECT_EQ(history.GetValue(0x10002), 7);
}

TEST_F(HistoryTableTest, WholeFileSetsSpareSavedAndPersistentItems)
{
    HistoryTable history(ListPath().c_str());
    // Item 0 addresses the whole file. Of the three items only the unmarked one, Volume, goes to
    // 0, and the host hears nothing of it.
    EXPECT_EQ(history.SetValue(0x10000, 0, false), 1);
    EXPECT_EQ(history.GetValue(0x10001), 3);  // Lives <3> (save keeps its value
    EXPECT_EQ(history.GetValue(0x10002), 0);
    EXPECT_EQ(history.GetValue(0x10003), 1);  // persistent
    EXPECT_EQ(host.historyChanges, 0);

    // Addressed singly, the marked items can be set. Both go to 0 here so that the add below
    // starts from 0 in all three and must give 5 in each.
    history.SetValue(0x10001, 0, false);
    history.SetValue(0x10003, 0, false);
    // Unlike the whole-file set, a whole-file add does not pass over the saved and persistent
    // items.
    EXPECT_EQ(history.AddToValue(0x10000, 5), 1);  // adds to every item
    EXPECT_EQ(history.GetValue(0x10001), 5);
    EXPECT_EQ(history.GetValue(0x10002), 5);
    EXPECT_EQ(history.GetValue(0x10003), 5);

    // A reset returns even the marked items to the defaults read from the file, here 3, 7 and 1,
    // and tells the host nothing.
    history.ResetAll();
    EXPECT_EQ(history.GetValue(0x10001), 3);
    EXPECT_EQ(history.GetValue(0x10002), 7);
    EXPECT_EQ(history.GetValue(0x10003), 1);
    EXPECT_EQ(history.GetValue(0x20002), -2);
    EXPECT_EQ(host.historyChanges, 2);  // only the two single-item sets
}

TEST_F(HistoryTableTest, OneItemNotifiesOnceAndIsClamped)
{
    HistoryTable history(ListPath().c_str());
    EXPECT_EQ(history.SetValue(0x20001, 4, false), 1);
    EXPECT_EQ(host.historyChanges, 1);
    // The last changed id is the full one, file and item, so a listener can tell which value
    // moved.
    EXPECT_EQ(history.GetLastChanged(), 0x20001u);
    EXPECT_EQ(history.GetValue(0x20001), 4);

    // An add takes negative amounts: 7 - 10 gives -3, and it counts as one more change for the
    // host.
    EXPECT_EQ(history.AddToValue(0x10002, -10), 1);
    EXPECT_EQ(history.GetValue(0x10002), -3);
    EXPECT_EQ(host.historyChanges, 2);
    EXPECT_EQ(history.GetLastChanged(), 0x10002u);

    // GetItem gives access to the stored item, so the limit set here applies to later writes
    // through the table: 25 is held to 10, and 10 + 1 stays 10.
    history.GetFile(1)->GetItem(2).maximum = 10;
    history.SetValue(0x10002, 25, false);
    EXPECT_EQ(history.GetValue(0x10002), 10);
    history.AddToValue(0x10002, 1);
    EXPECT_EQ(history.GetValue(0x10002), 10);

    // Sums stay inside 32 bits.
    history.AddToValue(0x20004, 1);
    EXPECT_EQ(history.GetValue(0x20004), INT_MAX);
    // The lower end behaves like the upper one: INT_MIN - 1 stays INT_MIN instead of wrapping
    // round to a large positive value.
    history.SetValue(0x20002, INT_MIN, false);
    history.AddToValue(0x20002, -1);
    EXPECT_EQ(history.GetValue(0x20002), INT_MIN);

    // Without a game nobody is told, but the value is stored.
    SetTableHost(nullptr);
    EXPECT_EQ(history.SetValue(0x20001, 6, false), 1);
    EXPECT_EQ(history.GetValue(0x20001), 6);
    // Puts the fixture's host back, so that the null host covers just the two checks above.
    SetTableHost(&host);
}

TEST_F(HistoryTableTest, FindEntryAndValueIds)
{
    HistoryTable history(ListPath().c_str());
    EXPECT_EQ(history.FindEntry("Cheats.hst"), history.GetFile(2));
    // The search text may be any part of the path as the list writes it, backslashes included; it
    // need not be a whole file name.
    EXPECT_EQ(history.FindEntry("History\\Options"), history.GetFile(1));
    EXPECT_EQ(history.FindEntry("cheats.hst"), nullptr);  // a plain substring test
    EXPECT_EQ(history.FindEntry("Nothing"), nullptr);
    // File 2 and item 3 combine to 0x20003. An unknown file gives 0, an id that reads as 0 and
    // that writes ignore.
    EXPECT_EQ(history.MakeValueId("Cheats.hst", 3), 0x20003u);
    EXPECT_EQ(history.MakeValueId("Nothing", 3), 0u);
}

TEST_F(HistoryTableTest, MissingListGivesAnEmptyTable)
{
    // The constructor has no result to test, so a failed load shows as a table with no files, on
    // which reads and ResetAll still have to work.
    HistoryTable history((dir.Path() + "/none.txt").c_str());
    EXPECT_EQ(history.GetFileCount(), 0);
    EXPECT_EQ(history.GetValue(0x10001), 0);
    history.ResetAll();
}

// A user's history files get damaged: each form of damage gets one line that
// names the file and what is wrong, and the file is left out as a missing
// one is (the answers for a missing file stand); the files beside it
// keep their numbers' order and their values.
TEST_F(HistoryTableTest, EachDamagedFileGetsOneLineAndIsLeftOut)
{
    const std::string intact = KeyValueTableWriter::History("Options", {"Lives <3> (save", "Volume <7>"}).Str();
    // Cutting the text here keeps the last Key and drops its Value, the starting point for three
    // of the cases.
    const size_t lastValue = intact.rfind("* Value");
    struct Case {
        const char* form;
        std::string bytes;  // "-" for no file
        const char* says;
    };
    const Case cases[] = {
        {"missing", "-", "is missing or could not be read."},
        {"empty", "", "is empty."},
        {"no pairs", "; nothing but a note\n", "holds no Key/Value pairs."},
        {"random bytes", std::string("\x8f\x01K\xfe\x00\x13 = \"", 10), "is damaged: byte 0x01 at line 1 is not text"},
        {"a zero byte late on", intact + std::string(1, '\0'), "is damaged: byte 0x00 at line 7 is not text"},
        {"cut inside a Value", intact.substr(0, intact.size() - 5),
         "is damaged: the quoted text of line 6 runs to the end of the file"},
        {"cut after a Key", intact.substr(0, lastValue), "is damaged: Key 2 at line 5, the last, has no Value"},
        // The end cuts the last entry off: it is not read.
        {"cut after a Value's '='", intact.substr(0, lastValue) + "* Value = ",
         "is damaged: Key 2 at line 5, the last, has no Value"},
        {"cut inside a key", intact.substr(0, lastValue) + "* Val",
         "is damaged: Key 2 at line 5, the last, has no Value"},
        {"a Key without its Value", KeyValueTableWriter().Pair(0, "Options").Key(1).Pair(2, "Volume").Str(),
         "is damaged: Key 1 at line 3 has no Value"},
    };
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const std::string path = dir.Path() + "/Data/History/Options.hst";
        // Removes what the fixture or the case before wrote; otherwise the "missing" case would
        // find a file.
        std::remove(path.c_str());
        if (c.bytes != "-")
            dir.Write("Data/History/Options.hst", c.bytes);
        // The table prints while it is being built, so the buffer is emptied just before the
        // constructor runs.
        h.ClearStdout();
        HistoryTable history(ListPath().c_str());
        EXPECT_EQ(history.FindEntry("Options.hst"), nullptr);
        // With Options.hst left out, Cheats.hst moves up to number 1, which is why 0x10002 now
        // reads Ammo's -2.
        ASSERT_EQ(history.GetFileCount(), 1);
        EXPECT_EQ(history.GetValue(0x10002), -2) << "Cheats.hst takes number 1 and keeps its values";
        // The name is matched without regard to case here, though FindEntry above is
        // case-sensitive.
        EXPECT_TRUE(history.WasReported("OPTIONS.HST"));
        EXPECT_FALSE(history.WasReported("Cheats.hst"));
        const std::string out = h.Stdout();
        // Named by its path on disk, which opens (a missing file's name is
        // its folder on disk and the name as resolved).
        const bool missing = c.bytes == "-";
        const std::string named =
            missing ? std::string(PathForMessage(ResolveGamePath("Data\\History\\Options.hst")).CStr()) : path;
        EXPECT_EQ(std::ifstream(named).good(), !missing) << named;
        // rfind with a start position of 0 can only match at the very beginning, so this asks
        // whether the name starts with the folder.
        EXPECT_EQ(named.rfind(dir.Path() + "/Data/History/", 0), 0u) << named;
        const std::string line = "History file '" + named + "' " + c.says;
        EXPECT_NE(out.find(line), std::string::npos) << out;
        // One line for it (the missing and the empty file of the list have theirs).
        size_t lines = 0;
        // Counts how often the name turns up. The ++at steps past the hit just found; without it
        // the same one would be found for ever.
        for (size_t at = 0; (at = out.find("Options.hst", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, 1u) << out;
    }
    // After all the damage, the same path with intact bytes has to load again without a line,
    // which shows that no state carries over from one table to the next.
    dir.Write("Data/History/Options.hst", intact);
    h.ClearStdout();
    HistoryTable history(ListPath().c_str());
    EXPECT_EQ(history.GetFileCount(), 2);
    EXPECT_EQ(h.Stdout().find("Options.hst"), std::string::npos) << "an intact file gets no line";
}

// Each item's default and Key, as written -> what the table takes, and the
// one line that names it, with the file as it is on disk, the Key as written
// and the line: a Key that is no item number, a default that is no whole
// number (0 is taken, where C's atoi took its leading digits), beyond 32
// bits (held at the nearer end), or beyond the values the game gives the
// item (held to them); a Value longer than a line the reader takes. A file
// of its title only has no items and says so.
TEST_F(HistoryTableTest, ValuesTakenInAnotherFormAreNamedWithTheirLine)
{
    struct Case {
        const char* form;
        std::string bytes;   // the Key/Value pair after the title's (lines 1 and 2)
        int32_t taken;       // its item's default and value
        const char* says;    // after "<path>, line ", or "" for none
        bool ranged = false; // item 1 takes -3 to 4 ("a test's range")
    };
    auto pair = [](const std::string& key, const std::string& value) {
        return "* Key = " + key + "\n* Value = \"" + value + "\"\n";
    };
    const std::string longValue(1 << 20, 'v');
    // When a default breaks both limits, only the item's range is named: 99999999999 with the
    // range -3 to 4 gives 4 and one line, not two. Keys outside 0 to 65535 do not fit the 16 bits
    // an id has for an item, yet the item keeps its place and its default.
    const Case cases[] = {
        {"a default", pair("1", "Lives <3>"), 3, ""},
        {"a default with blanks and a sign", pair("1", "Lives < +3 >"), 3, ""},
        {"a negative default", pair("1", "Lives <-7> (save"), -7, ""},
        {"no default", pair("1", "Lives"), 0, ""},
        {"an unclosed default", pair("1", "Lives <5"), 0, ""},
        {"a quoted Key", pair("\"7\"", "Lives <3>"), 3, ""},
        {"digits run on into text", pair("1", "Language <12abc>"), 0,
         "4: the default <12abc> of Key = 1 is not a whole number; 0 is taken."},
        {"a hexadecimal default", pair("1", "Language <0x10>"), 0,
         "4: the default <0x10> of Key = 1 is not a whole number; 0 is taken."},
        {"a decimal default", pair("1", "Language <1.5>"), 0,
         "4: the default <1.5> of Key = 1 is not a whole number; 0 is taken."},
        {"a word default", pair("1", "Language <abc>"), 0,
         "4: the default <abc> of Key = 1 is not a whole number; 0 is taken."},
        {"an empty default", pair("1", "Odd <> <5"), 0, "4: the default <> of Key = 1 holds no number; 0 is taken."},
        {"default beyond 32 bits", pair("1", "Lives <99999999999999999999>"), 2147483647,
         "4: the default <99999999999999999999> of Key = 1 is beyond 32 bits; 2147483647 is taken."},
        {"default beyond 32 bits below", pair("1", "Lives <-99999999999>"), INT_MIN,
         "4: the default <-99999999999> of Key = 1 is beyond 32 bits; -2147483648 is taken."},
        {"default within the item's range", pair("1", "Language <4>"), 4, "", true},
        {"default above the item's range", pair("1", "Language <99>"), 4,
         "4: the default <99> of Key = 1 is outside -3 to 4 (a test's range); 4 is taken.", true},
        {"default below the item's range", pair("1", "Volume <-2147483648>"), -3,
         "4: the default <-2147483648> of Key = 1 is outside -3 to 4 (a test's range); -3 is taken.", true},
        {"default beyond 32 bits and the item's range", pair("1", "Volume <99999999999>"), 4,
         "4: the default <99999999999> of Key = 1 is outside -3 to 4 (a test's range); 4 is taken.", true},
        {"no default, ranged", pair("1", "Volume"), 0, "", true},
        {"a word as the Key", pair("abc", "Music volume <8>"), 8,
         "3: Key = abc is no item number (0 to 65535); its Value is kept in its place."},
        {"key beyond the items", pair("2147483647", "Lives <3>"), 3,
         "3: Key = 2147483647 is no item number (0 to 65535); its Value is kept in its place."},
        {"negative key", pair("-5", "Lives <3>"), 3,
         "3: Key = -5 is no item number (0 to 65535); its Value is kept in its place."},
        {"key beyond 32 bits", pair("2147483648", "L"), 0,
         "3: Key = 2147483648 is no item number (0 to 65535); its Value is kept in its place."},
        {"a value of a megabyte", pair("1", longValue), 0,
         "4: the Value of Key = 1 is longer than 767 characters; its first 767 are kept."},
    };
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    // The file as it is on disk: the table reads it by its resolved name.
    const std::string path = dir.Path() + "/Data/History/Options.hst";
    const std::string title = KeyValueTableWriter().Pair(0, "Options").Str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        dir.Write("Data/History/Options.hst", title + c.bytes);
        // The host gives its range to one item of one file. An unranged case names no file, so
        // just the 32-bit limits hold.
        host.rangedFile = c.ranged ? "Options.hst" : "";
        host.rangedItem = 1;
        host.range = HistoryItemRange{-3, 4, "a test's range"};
        h.ClearStdout();
        HistoryTable history(ListPath().c_str());
        HistoryFile* file = history.GetFile(1);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Count(), 1);
        // The item is number 1 whatever its Key says, even for "7", abc or -5: position in the
        // file decides.
        EXPECT_EQ(file->GetDefault(1), c.taken);
        EXPECT_EQ(file->GetValue(1), c.taken);
        // 100 is no case's default, so the set precedes the reset to make the last check depend on
        // the stored default.
        history.SetValue(0x10001, 100, false);
        history.ResetAll();
        EXPECT_EQ(file->GetValue(1), c.taken) << "the default a reset gives back";
        std::string lines;
        const std::string out = h.Stdout();
        // Splits the output into lines and keeps those about Options.hst, as the list's missing
        // and empty files print lines of their own.
        for (size_t at = 0, end; at < out.size(); at = end + 1) {
            end = out.find('\n', at);
            const std::string line = out.substr(at, end - at + 1);
            if (line.find("Options.hst") != std::string::npos)
                lines += line;
        }
        // Compares for equality instead of searching, so a second line about the same file fails
        // as well.
        EXPECT_EQ(lines, *c.says ? path + ", line " + c.says + "\n" : "");
    }
    host.rangedFile.clear();

    // The game's options as a user's copy left them: each odd value named
    // once, in file order.
    dir.Write("Data/History/Options.hst", "* Key = 0\n* Value = \"Options\"\n"
                                          "* Key = 1\n* Value = \"Crosshair <1>\"\n"
                                          "* Key = 6\n* Value = \"Language <12abc>\"\n"
                                          "* Key = abc\n* Value = \"Music volume <-2147483648>\"\n"
                                          "* Key = 8\n* Value = \"Effects volume <8>\"\n");
    host.rangedFile = "Options.hst";
    // The range goes by position, not Key: item 3 is the music volume, whose Key is the word abc.
    // Its default of -2147483648 is raised to 0, while the effects volume keeps 8 without being
    // checked against the range.
    host.rangedItem = 3;
    host.range = HistoryItemRange{0, 10, "a volume"};
    h.ClearStdout();
    {
        HistoryTable history(ListPath().c_str());
        HistoryFile* file = history.GetFile(1);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetDefault(1), 1);
        EXPECT_EQ(file->GetDefault(2), 0);
        EXPECT_EQ(file->GetDefault(3), 0);
        EXPECT_EQ(file->GetDefault(4), 8);
        const std::string out = h.Stdout();
        // The three lines are searched for as one string, which fixes their order and allows
        // nothing between them.
        EXPECT_NE(out.find(path + ", line 6: the default <12abc> of Key = 6 is not a whole number; 0 is taken.\n" +
                           path + ", line 7: Key = abc is no item number (0 to 65535); its Value is kept in its place.\n" +
                           path + ", line 8: the default <-2147483648> of Key = abc is outside 0 to 10 (a volume); 0 "
                                  "is taken.\n"),
                  std::string::npos)
            << out;
    }
    host.rangedFile.clear();

    dir.Write("Data/History/Options.hst", title);
    h.ClearStdout();
    HistoryTable titleOnly(ListPath().c_str());
    EXPECT_NE(h.Stdout().find("History file '" + path + "' holds its title only: it has no items."), std::string::npos)
        << h.Stdout();
}

// The list itself: missing, empty or not text, it reads no file, with one
// line naming it; every file then counts as said for.
TEST_F(HistoryTableTest, ADamagedListReadsNoFileWithOneLine)
{
    struct Case {
        const char* form;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"missing", "-", "is missing or could not be read; no history file is read."},
        {"empty", "", "is empty; no history file is read."},
        {"random bytes", std::string("Data\\History\\Options.hst\n\x02\xff\x10", 28),
         "is damaged: byte 0x02 at line 2 is not text; no history file is read."},
    };
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::remove(ListPath().c_str());
        if (c.bytes != "-")
            dir.Write("Data/History/history.txt", c.bytes);
        h.ClearStdout();
        HistoryTable history(ListPath().c_str());
        EXPECT_EQ(history.GetFileCount(), 0);
        // Options.hst is intact on disk and has no line of its own, but counts as reported because
        // the line about the list covers it.
        EXPECT_TRUE(history.WasReported("Options.hst"));
        // The whole output is compared, so a further line, even for the list's missing file, would
        // fail.
        EXPECT_EQ(h.Stdout(), "History list '" + ListPath() + "' " + c.says + "\n");
    }
}

TEST_F(HistoryTableTest, TableRefReadsHistoryEntries)
{
    HistoryTable history(ListPath().c_str());
    // ReadHistoryProperty is given no table, so the host has to supply the one in which file names
    // are looked up.
    host.history = &history;

    Tools::PropertyTextWriter text;
    text.Text("HFile", "Cheats.hst");
    text.Int("HItem", 3);
    text.Text("HItem", "2");
    text.Text("HFile", "");
    text.Text("HFile", "Unknown.hst");
    text.Word("HItem", "word");
    text.Int("Other", 5);
    // A named string declared before the reader, so the buffer behind the pointer lasts as long as
    // the reader does.
    std::string data = text.Str();
    TextPropertyReader reader;
    reader.OpenMemory(data.data(), int32_t(data.size()));

    TableRef ref;
    // Set splits the id into its halves: 0x50006 is table 5 and item 6. Neither has to exist.
    ref.Set(0x50006);
    EXPECT_EQ(ref.table, 5);
    EXPECT_EQ(ref.item, 6);
    ref.Clear();
    EXPECT_EQ(ref.id, 0u);

    // The ids after each property in turn. A file name sets the upper half and an item the lower,
    // given as a number or as text. The unknown file clears only the upper half, leaving 2, and
    // the word then clears the item too.
    const uint32_t expected[] = {0x20000, 0x20003, 0x20002, 0x20002, 2, 0};
    for (uint32_t id : expected) {
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(ref.ReadHistoryProperty(reader, "HFile", "HItem"), 1) << reader.GetKey();
        EXPECT_EQ(ref.id, id) << reader.GetKey();
    }
    EXPECT_EQ(history.GetValue(ref.id), 0);
    ASSERT_TRUE(reader.Next());
    // A key that is neither of the two names returns 0 and leaves the reference as it was, so a
    // caller can try the property elsewhere.
    EXPECT_EQ(ref.ReadHistoryProperty(reader, "HFile", "HItem"), 0);
    EXPECT_EQ(ref.id, 0u);
}

// A list and a history file written by hand: ';' and '#' comments, Keys
// that are numbers, quoted numbers or words (the numbers do not matter to a
// history file), Comment and other entries, and a name with a blank, a comma
// and a line comment in the list.
TEST_F(HistoryTableTest, TheLayoutFieldByField)
{
    // Several entries may share a line, and the line ends are CR LF. The commented-out Key = 9
    // must not become an item, nor may the Comment and Other entries break up the pairs around
    // them.
    dir.Write("Data/History/Hand Made.hst", "; hand made\r\n"
                                            "* Key = 0 * Value = \"Hand\"\r\n"
                                            "# * Key = 9 * Value = \"commented out\"\r\n"
                                            "* Comment = \"about the file\"\r\n"
                                            "* Key = \"5\"\r\n"
                                            "* Value = \"Coins <12> (SAVE\"\r\n"
                                            "* Other = \"skipped\"\r\n"
                                            "* Key = word * Value = \"Flag (persistent) <x7>\"\r\n"
                                            "* Key = 2 * Value = \"Tab\\tEsc&Auml;pe <-4>\"\r\n");
    // In the list, unlike in a history file, '#' starts no comment: the last line is read as file
    // names, none of which can be found, so the count stays at 1.
    dir.Write("Data/History/hand.txt", "; the list\n"
                                       "\"Data\\History\\Hand Made.hst\", ; a name with a blank\n"
                                       "# not a comment: a missing file\n");
    HistoryTable history((dir.Path() + "/Data/History/hand.txt").c_str());
    ASSERT_EQ(history.GetFileCount(), 1);
    HistoryFile* file = history.GetFile(1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPath().Compare("Data\\History\\Hand Made.hst"), 0);
    struct Item {
        const char* name;
        int32_t attributes;
        int32_t value;
    };
    // Attributes are found in either case, "(SAVE" as well as "(persistent)". <x7> is no number
    // and gives 0. In the last name the escape \t has become a tab and &Auml; the single byte
    // 0x8E.
    const Item items[] = {
        {"Coins <12> (SAVE", HistoryFile::kSave, 12},
        {"Flag (persistent) <x7>", HistoryFile::kPersistent, 0},
        {"Tab\tEsc\x8Epe <-4>", 0, -4},
    };
    ASSERT_EQ(file->Count(), 3);
    EXPECT_STREQ(file->GetItemName(0), "Hand");
    for (int32_t i = 1; i <= 3; ++i) {
        // Items count from 1, after the title at 0, while the array counts from 0.
        const Item& item = items[i - 1];
        SCOPED_TRACE(item.name);
        EXPECT_STREQ(file->GetItemName(i), item.name);
        EXPECT_EQ(file->GetAttributes(i), item.attributes);
        EXPECT_EQ(file->GetDefault(i), item.value);
        EXPECT_EQ(history.GetValue(0x10000u | uint32_t(i)), item.value);
    }
    EXPECT_EQ(file->GetSaveCount(), 1);
}

} // namespace
