// The game's history files as a user's copy damages them: every file the
// game reads, missing, empty, overwritten with random bytes, cut short or
// left out of the list, gets one log line naming it when the game starts,
// and the game then runs as without that file (each rule's answer for a
// missing file) while the other files keep theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KavanGameFixture.h"
#include "Shared/World/Core/WorldTestSupport.h"

namespace {

using KavanGameHistoryDamage = KavanGameData;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// What the game answers without the file, where it has a fixed answer.
void ExpectTheDefaults(KavanGame& game, const std::string& fileName)
{
    if (fileName == "Options.hst") {
        EXPECT_EQ(game.GetOptionsHistory(), nullptr);
        EXPECT_TRUE(game.IsOption1On());
        EXPECT_TRUE(game.IsOption2On());
        EXPECT_TRUE(game.IsOption3On());
        EXPECT_FALSE(game.IsOption4On());
    } else if (fileName == "FrontEnd.hst") {
        EXPECT_EQ(game.GetFrontEndHistory(), nullptr);
    } else if (fileName == "SaveFile.hst") {
        EXPECT_EQ(game.GetSavedPlayerHealth(), 100.0f);
        EXPECT_FALSE(game.PackGameSave(true)) << "nothing to pack the save from";
    } else if (fileName == "ControlSetup.hst") {
        EXPECT_FALSE(game.PackOptions());
    } else if (fileName == "MultiAdvancedOptions.hst" || fileName == "MultiArsenal.hst") {
        EXPECT_FALSE(game.PackMultiplayerOptions());
    }
}

TEST_F(KavanGameHistoryDamage, EachDamagedOrMissingFileGetsOneLineAndTheGameRunsWithoutIt)
{
    struct Form {
        const char* name;
        // The file's new bytes from the intact ones; null removes the file.
        std::function<std::string(const std::string&)> bytes;
        const char* says;
    };
    const std::vector<Form> forms = {
        {"missing", nullptr, "is missing or could not be read."},
        {"empty", [](const std::string&) { return std::string(); }, "is empty."},
        {"random bytes",
         [](const std::string&) {
             std::string bytes;
             uint32_t x = 12345;
             for (int i = 0; i < 700; ++i) {
                 x = x * 1103515245u + 12345u;
                 bytes += char(x >> 24);
             }
             return bytes;
         },
         "is damaged: byte 0x"},
        {"cut inside its last Value",
         [](const std::string& intact) { return intact.substr(0, intact.rfind('"') - 1); },
         "runs to the end of the file; it is not used."},
        {"cut after its last Key",
         [](const std::string& intact) { return intact.substr(0, intact.rfind("* Value")); },
         ", the last, has no Value; it is not used."},
        {"left out of the list", [](const std::string& intact) { return intact; },
         "; the game runs without its values."},
    };
    for (const Tools::GameHistoryFile& file : Tools::GameHistoryWriter::Files()) {
        for (const Form& form : forms) {
            SCOPED_TRACE(file.fileName + ", " + form.name);
            std::vector<std::string> omit;
            if (std::string(form.name) == "left out of the list")
                omit.push_back(file.fileName);
            WriteData(omit);
            const std::string path = dir.Path() + "/Data/History/" + file.fileName;
            if (!form.bytes)
                std::remove(path.c_str());
            else
                dir.Write("Data/History/" + file.fileName, form.bytes(Tools::GameHistoryWriter::Table(file).Str()));

            WorldTest::LogLines log;
            KavanGame& game = Start();
            std::vector<std::string> naming;
            for (const std::string& line : log.Lines())
                if (Lower(line).find(Lower(file.fileName)) != std::string::npos)
                    naming.push_back(line);
            ASSERT_EQ(naming.size(), 1u) << "one line for the file";
            EXPECT_NE(naming[0].find(form.says), std::string::npos) << naming[0];
            EXPECT_EQ(game.FindHistoryFile(file.fileName.c_str()), nullptr);
            for (const Tools::GameHistoryFile& other : Tools::GameHistoryWriter::Files()) {
                if (other.fileName != file.fileName) {
                    EXPECT_NE(game.FindHistoryFile(other.fileName.c_str()), nullptr) << other.fileName;
                }
            }
            ExpectTheDefaults(game, file.fileName);
            delete g_game;
        }
    }
}

// The list itself damaged: one line for it, none for the files it would
// have named.
TEST_F(KavanGameHistoryDamage, ADamagedListGetsOneLineForAll)
{
    WriteData();
    dir.Write("Data/History/history.txt", std::string("\x7f\x45\x4c\x46\x02\x01\x01", 7));
    WorldTest::LogLines log;
    KavanGame& game = Start();
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += Lower(line).find("hist") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(log.Count("history.txt' is damaged: byte 0x7F at line 1 is not text; no history file is read."), 1);
    ExpectTheDefaults(game, "Options.hst");
    ExpectTheDefaults(game, "SaveFile.hst");
}

// The options' defaults as a user may write them -> what the game takes,
// and the lines naming them, each once, in file order, with the file as it
// is on disk, the Key as written and the line: a default that is no whole
// number is 0; the language is one of the front end's five; the volume is
// in tenths; every item of a file a save packs holds what one byte does.
TEST_F(KavanGameHistoryDamage, OddDefaultsAreHeldToWhatTheGameTakesWithOneLineEach)
{
    struct Case {
        const char* form;
        std::string options;           // the file's text
        std::vector<int32_t> defaults; // items 1 to 8
        std::vector<std::string> says; // after "<path>, line "
    };
    // The user's file of the report, as written.
    const std::string odd = "* Key = 0\n* Value = \"Options\"\n"
                            "* Key = 1\n* Value = \"Crosshair <1>\"\n"
                            "* Key = 2\n* Value = \"Hud <1>\"\n"
                            "* Key = 3\n* Value = \"Subtitles <1>\"\n"
                            "* Key = 4\n* Value = \"Gore <0>\"\n"
                            "* Key = 5\n* Value = \"Vibration <1>\"\n"
                            "* Key = 6\n* Value = \"Language <12abc>\"\n"
                            "* Key = abc\n* Value = \"Music volume <-2147483648>\"\n"
                            "* Key = 8\n* Value = \"Effects volume <8>\"\n";
    auto options = [](const std::vector<std::string>& items) {
        return Tools::KeyValueTableWriter::History("Options", items).Str();
    };
    const char* inSave = "(a save keeps each value of this file in one byte)";
    const char* language = "(the front end's language: 0 English, 1 French, 2 German, 3 Spanish, 4 any other)";
    const char* volume = "(the volume in tenths, 0 silent to 10 full)";
    const std::vector<Case> cases = {
        {"the sample's", Tools::GameHistoryWriter::Table(Tools::GameHistoryWriter::File("Options.hst")).Str(),
         {1, 1, 1, 0, 1, 0, 8, 8}, {}},
        {"the report's", odd, {1, 1, 1, 0, 1, 0, 0, 8},
         {"14: the default <12abc> of Key = 6 is not a whole number; 0 is taken.",
          "15: Key = abc is no item number (0 to 65535); its Value is kept in its place.",
          std::string("16: the default <-2147483648> of Key = abc is outside 0 to 255 ") + inSave + "; 0 is taken."}},
        {"beyond each range",
         options({"Crosshair <0x10>", "Hud <1.5>", "Subtitles <abc>", "Gore <>", "Vibration <300>", "Language <99>",
                  "Music volume <1000>", "Effects volume <11>"}),
         {0, 0, 0, 0, 255, 4, 255, 10},
         {"4: the default <0x10> of Key = 1 is not a whole number; 0 is taken.",
          "6: the default <1.5> of Key = 2 is not a whole number; 0 is taken.",
          "8: the default <abc> of Key = 3 is not a whole number; 0 is taken.",
          "10: the default <> of Key = 4 holds no number; 0 is taken.",
          std::string("12: the default <300> of Key = 5 is outside 0 to 255 ") + inSave + "; 255 is taken.",
          std::string("14: the default <99> of Key = 6 is outside 0 to 4 ") + language + "; 4 is taken.",
          std::string("16: the default <1000> of Key = 7 is outside 0 to 255 ") + inSave + "; 255 is taken.",
          std::string("18: the default <11> of Key = 8 is outside 0 to 10 ") + volume + "; 10 is taken."}},
        {"below each range",
         options({"Crosshair <1>", "Hud <1>", "Subtitles <1>", "Gore <0>", "Vibration <-1>", "Language <-3>",
                  "Music volume <4>", "Effects volume <-2147483648>"}),
         {1, 1, 1, 0, 0, 0, 4, 0},
         {std::string("12: the default <-1> of Key = 5 is outside 0 to 255 ") + inSave + "; 0 is taken.",
          std::string("14: the default <-3> of Key = 6 is outside 0 to 4 ") + language + "; 0 is taken.",
          std::string("18: the default <-2147483648> of Key = 8 is outside 0 to 10 ") + volume + "; 0 is taken."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        WriteData();
        const std::string path = dir.Path() + "/Data/History/Options.hst";
        dir.Write("Data/History/Options.hst", c.options);
        WorldTest::LogLines log;
        KavanGame& game = Start();
        std::vector<std::string> naming;
        for (const std::string& line : log.Lines())
            if (line.find("Options.hst") != std::string::npos)
                naming.push_back(line);
        std::vector<std::string> says;
        for (const std::string& tail : c.says)
            says.push_back(path + ", line " + tail + "\n");
        EXPECT_EQ(naming, says);
        HistoryFile& file = History(game, "Options.hst");
        ASSERT_EQ(file.Count(), 8);
        for (int32_t item = 1; item <= 8; ++item)
            EXPECT_EQ(file.GetDefault(item), c.defaults[size_t(item - 1)]) << "item " << item;
        // The language is the installer's (none: English), whatever the default.
        EXPECT_EQ(file.GetValue(KavanGame::kOptionLanguageItem), 0);
        delete g_game;
    }
}

// An intact set says nothing about its history.
TEST_F(KavanGameHistoryDamage, TheIntactFilesGetNoLine)
{
    WriteData();
    WorldTest::LogLines log;
    Start();
    for (const std::string& line : log.Lines())
        EXPECT_EQ(Lower(line).find(".hst"), std::string::npos) << line;
}

} // namespace
