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
