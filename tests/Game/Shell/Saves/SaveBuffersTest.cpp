// The save buffers: what a job of the memory-unit event is given (area,
// slot, title, the packed bytes), what a loaded buffer restores, what a
// space check records, and the saves and loads that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "App/Save/SaveJob.h"
#include "App/Save/SaveRequest.h"
#include "Game/Shell/Saves/SaveBuffer.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/SaveBufferWriter.h"
#include "../KavanGameFixture.h"

namespace {

class SaveBuffers : public KavanGameData {
protected:
    KavanGame& Started(const std::vector<std::string>& omit = {})
    {
        WriteData(omit);
        return Start();
    }

    static SaveRequest Job(const char* command, int32_t kind)
    {
        SaveRequest request;
        request.area = 9;
        request.slot = 9;
        request.command = command;
        request.kind = kind;
        // A finished load found a save in the area (the slot query's count).
        if (kind == SAVEJOB_LOAD)
            request.usedSlots = 1;
        return request;
    }

    // The bytes a load left in the buffer.
    static void Loaded(const std::vector<uint8_t>& bytes)
    {
        std::memcpy(SaveBuffer::Data(), bytes.data(), SaveBuffer::kSize);
    }

    static std::vector<uint8_t> Bytes(int32_t from, int32_t count)
    {
        return std::vector<uint8_t>(SaveBuffer::Data() + from, SaveBuffer::Data() + from + count);
    }

    // A player at 64 health linked to the game, and a queued level to return to.
    void ReadyToSave(KavanGame& game, const char* level = "levels\\river.atr")
    {
        player = std::make_unique<Actor>("kavan", "Player", nullptr);
        player->SetMaxHealth(100.0f);
        player->SetHealth(64.0f, false, false);
        game.SetCurrentPlayer(player.get());
        game.QueueLevelRequest(level, 0, 0);
    }

    // A level file: a type file of its own name, in the folder (by default
    // where the name lies under the data folder).
    void Level(const std::string& name, std::string file = "")
    {
        Tools::ActorTypeDescription level;
        level.name = name;
        if (file.empty())
            file = name.rfind("$/", 0) == 0 ? name.substr(2) : name;
        std::replace(file.begin(), file.end(), '\\', '/');
        dir.Write(file, Tools::ActorTypeText({level}));
    }

    std::unique_ptr<Actor> player;
};

TEST_F(SaveBuffers, EachCommandNamesItsAreaAndSlot)
{
    KavanGame& game = Started();
    History(game, "MemoryUnit.hst").SetValue(10, 3);
    struct Case {
        const char* command;
        int32_t area, slot;
    };
    const Case cases[] = {{"game0", 0, 0},   {"game3", 0, 3},       {"game7", 0, 0},     {"game", 0, 0},
                          {"continue", 0, 3}, {"options", 1, 0},    {"multiplayer", 2, 0}, {"", 9, 9},
                          {"Game2", 9, 9} /* the command's case counts */};
    for (const Case& c : cases) {
        SaveRequest request = Job(c.command, SAVEJOB_LOAD);
        game.PrepareMemoryUnitJob(&request);
        EXPECT_EQ(request.area, c.area) << c.command;
        EXPECT_EQ(request.slot, c.slot) << c.command;
        EXPECT_EQ(request.data, SaveBuffer::Data()) << c.command;
        EXPECT_STREQ(request.label.CStr(), "Kavan") << c.command;
        EXPECT_EQ(request.labelWord, 5) << c.command;
    }
}

TEST_F(SaveBuffers, ANewGameSaveHoldsTheFirstLevelThenTheSaveFileItems)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    save.SetValue(1, 7);
    save.SetValue(86, 300);  // only the low byte is kept
    SaveRequest request = Job("game2new", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.area, 0);
    EXPECT_EQ(request.slot, 2);
    ASSERT_EQ(request.data, SaveBuffer::Data());
    const std::string path = "$/data/Levels/Pod-01-Through-The-Jungle\\Pod01_01_TTJungle\\Pod01_01_TTJungle.atr";
    const uint8_t* b = SaveBuffer::Data();
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1)), path);
    const int32_t items = 2 + int32_t(path.size());
    EXPECT_EQ(b[items + 0], 7);
    EXPECT_EQ(b[items + 1], 100);
    EXPECT_EQ(b[items + 84], 100) << "item 85, the player's health";
    EXPECT_EQ(b[items + 85], 300 & 0xFF);
    EXPECT_EQ(b[items + 86], 3) << "item 87, the flight missiles";
    EXPECT_EQ(b[items + 87], 8) << "item 88, the flight view";
    EXPECT_EQ(Bytes(items + 88, SaveBuffer::kSize - items - 88), std::vector<uint8_t>(size_t(SaveBuffer::kSize - items - 88), 0));
}

TEST_F(SaveBuffers, AGameSaveHoldsTheQueuedLevelAndThePlayersHealth)
{
    KavanGame& game = Started();
    ReadyToSave(game);
    const int32_t entered = History(game, "SaveFile.hst").GetValue(85);
    SaveRequest request = Job("continue", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    ASSERT_EQ(request.data, SaveBuffer::Data());
    const uint8_t* b = SaveBuffer::Data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1)), "levels\\river.atr");
    EXPECT_EQ(b[2 + 16 + 84], 64) << "the player's state is saved first";
    EXPECT_EQ(History(game, "SaveFile.hst").GetValue(85), entered) << "the level goes on with its items as they were";
}

// With nothing to write the job gets no data, so the device fails it rather
// than write a cleared buffer over the slot.
TEST_F(SaveBuffers, ASaveWithNothingToWriteOrTooMuchGetsNoData)
{
    KavanGame& game = Started();
    WorldTest::LogLines log;
    SaveRequest request = Job("game1", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, nullptr) << "no player and no queued level";
    ReadyToSave(game);
    request = Job("game1", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, SaveBuffer::Data());
    game.ClearLevelQueue();
    request = Job("game1", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, nullptr) << "a player but no queued level";
    game.QueueLevelRequest(std::string(161, 'x').c_str(), 0, 0);  // 2 + 161 + 88 = 251 bytes
    request = Job("game1", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, nullptr) << "more than the 250 bytes of a game slot";
    EXPECT_EQ(log.Count("Game save not written"), 1);
    game.QueueLevelRequest(std::string(160, 'x').c_str(), 0, 0);
    request = Job("game1", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, SaveBuffer::Data()) << "250 bytes fit";
    request = Job("something", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, nullptr) << "a command that packs nothing";
}

// A game save of 2 + 160 + 88 bytes fills the slot's 250 to the last byte
// and comes back whole; a path one longer is refused by the save and by
// the load, each with its line, and the load then changes nothing.
TEST_F(SaveBuffers, AGameSaveThatFillsTheSlotIsKeptAndOneBytePastIsRefused)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    ASSERT_EQ(save.Count(), 88);
    ReadyToSave(game);
    for (const auto& [length, fits] : {std::pair<size_t, bool> {160, true}, std::pair<size_t, bool> {161, false}}) {
        const std::string path(length, 'x');
        Level(path);  // the level it names is there
        game.ClearLevelQueue();
        game.QueueLevelRequest(path.c_str(), 0, 0);
        for (int32_t i = 1; i <= save.Count(); ++i) {
            save.GetItem(i).maximum = 255;
            save.SetValue(i, 100 + i);
        }
        WorldTest::LogLines log;
        SaveRequest request = Job("game1", SAVEJOB_SAVE);
        game.PrepareMemoryUnitJob(&request);
        // The items as packed: the player's health among them (the game in
        // play keeps its own).
        std::vector<int32_t> saved;
        for (int32_t i = 1; i <= save.Count(); ++i)
            saved.push_back(fits ? SaveBuffer::Data()[2 + length + size_t(i - 1)] : save.GetValue(i));
        if (fits) {
            ASSERT_EQ(request.data, SaveBuffer::Data()) << length;
            EXPECT_EQ(SaveBuffer::Data()[249], 188) << "the last item in the slot's last byte";
        } else {
            EXPECT_EQ(request.data, nullptr) << length;
            EXPECT_EQ(log.Count("Game save not written: the level name and 88 values need more than 250 bytes."), 1);
            Loaded(Tools::SaveBufferWriter::GameSave(path, saved));
        }
        for (int32_t i = 1; i <= save.Count(); ++i)
            save.SetValue(i, 0);
        game.SetPendingLevelName("levels\\kept.atr");
        request = Job("game1", SAVEJOB_LOAD);
        game.OnMemoryUnitJobDone1(&request);
        EXPECT_STREQ(game.GetPendingLevelName(), fits ? path.c_str() : "levels\\kept.atr") << length;
        for (int32_t i = 1; i <= save.Count(); ++i)
            ASSERT_EQ(save.GetValue(i), fits ? saved[size_t(i - 1)] : 0) << length << ", item " << i;
        EXPECT_EQ(log.Count("Game save of Slot 10 not restored: its values do not fit after the level name."), fits ? 0 : 1);
    }
}

TEST_F(SaveBuffers, TheOptionsAreTheOptionItemsThenTheControlItems)
{
    WriteData();
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back("Option " + std::to_string(i) + " <" + std::to_string(i) + ">");
    dir.Write("Data/History/Options.hst", Tools::KeyValueTableWriter::History("Options", twenty).Str());
    KavanGame& game = Start();
    HistoryFile& controls = History(game, "ControlSetup.hst");
    controls.SetValue(1, 42);
    SaveRequest request = Job("options", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    ASSERT_EQ(request.data, SaveBuffer::Data());
    EXPECT_EQ(SaveBuffer::Data()[0], 1);
    EXPECT_EQ(SaveBuffer::Data()[5], 0) << "item 6, written by the start";
    EXPECT_EQ(SaveBuffer::Data()[19], 20);
    EXPECT_EQ(SaveBuffer::Data()[20], 42) << "the first control item follows the 20 options";
    EXPECT_EQ(SaveBuffer::Data()[20 + controls.Count()], 0);

    request = Job("multiplayer", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    ASSERT_EQ(request.data, SaveBuffer::Data());
    EXPECT_EQ(SaveBuffer::Data()[11], 0) << "the last advanced option";
    EXPECT_EQ(SaveBuffer::Data()[12], 0) << "the first arsenal item";
    EXPECT_EQ(SaveBuffer::Data()[12 + 2], 1) << "the third (the sniper pistol)";
    EXPECT_EQ(SaveBuffer::Data()[12 + 27], 0);
    EXPECT_EQ(SaveBuffer::Data()[12 + 28], 0);
}

TEST_F(SaveBuffers, AMissingHistoryFileFailsItsJobWithALogLine)
{
    KavanGame& game = Started({"ControlSetup.hst", "SaveFile.hst"});
    WorldTest::LogLines log;
    SaveRequest request = Job("options", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, nullptr);
    EXPECT_EQ(log.Count("Options save not written: the history has no \"ControlSetup.hst\""), 1);
    request = Job("game0new", SAVEJOB_SAVE);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(request.data, nullptr);
    request = Job("options", SAVEJOB_LOAD);
    game.OnMemoryUnitJobDone1(&request);
    EXPECT_EQ(log.Count("Options save not restored"), 1);
}

TEST_F(SaveBuffers, ALoadedGameSaveRestoresTheItemsClampedAndThePendingLevel)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    save.GetItem(3).maximum = 10;
    std::vector<int32_t> items(86, 5);
    items[2] = 200;
    items[84] = 77;
    Level("levels\\cave.atr");  // the level it names is there
    Loaded(Tools::SaveBufferWriter::GameSave("levels\\cave.atr", items));
    SaveRequest request = Job("game1", SAVEJOB_LOAD);
    game.OnMemoryUnitJobDone1(&request);
    EXPECT_STREQ(game.GetPendingLevelName(), "levels\\cave.atr");
    EXPECT_EQ(save.GetValue(1), 5);
    EXPECT_EQ(save.GetValue(3), 10) << "200 above the maximum 10";
    EXPECT_EQ(save.GetValue(85), 77);
}

// Buffers put together from the layout byte by byte: what the game restores
// from them, and that the writer lays out the same bytes.
TEST_F(SaveBuffers, BuffersLaidOutByHandAreRestoredAndTheWriterMakesTheSameBytes)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    const std::string level = "lv\\a.atr";
    const size_t items = 2 + level.size();
    std::vector<uint8_t> bytes(SaveBuffer::kSize, 0);
    bytes[0] = 1;
    std::memcpy(bytes.data() + 1, level.data(), level.size());
    bytes[items + 0] = 7;   // item 1
    bytes[items + 84] = 66; // item 85
    std::vector<int32_t> values(size_t(save.Count()), 0);
    values[0] = 7;
    values[84] = 66;
    EXPECT_EQ(Tools::SaveBufferWriter::GameSave(level, values), bytes);
    save.SetValue(2, 3);
    Level(level);
    Loaded(bytes);
    SaveRequest request = Job("game3", SAVEJOB_LOAD);
    game.OnMemoryUnitJobDone1(&request);
    EXPECT_STREQ(game.GetPendingLevelName(), level.c_str());
    EXPECT_EQ(save.GetValue(1), 7);
    EXPECT_EQ(save.GetValue(2), 0);
    EXPECT_EQ(save.GetValue(85), 66);

    HistoryFile& advanced = History(game, "MultiAdvancedOptions.hst");
    HistoryFile& arsenal = History(game, "MultiArsenal.hst");
    const size_t n = size_t(advanced.Count());
    advanced.GetItem(int32_t(n)).maximum = 255;
    arsenal.GetItem(1).maximum = 255;
    arsenal.GetItem(2).maximum = 255;
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes[n - 1] = 9;  // the last advanced option
    bytes[n] = 4;      // arsenal item 1
    bytes[n + 1] = 5;  // arsenal item 2
    std::vector<int32_t> first(n, 0), second(size_t(arsenal.Count()), 0);
    first[n - 1] = 9;
    second[0] = 4;
    second[1] = 5;
    EXPECT_EQ(Tools::SaveBufferWriter::MultiplayerOptions(first, second), bytes);
    Loaded(bytes);
    request = Job("multiplayer", SAVEJOB_LOAD);
    game.OnMemoryUnitJobDone1(&request);
    EXPECT_EQ(advanced.GetValue(int32_t(n)), 9);
    EXPECT_EQ(arsenal.GetValue(1), 4);
    EXPECT_EQ(arsenal.GetValue(2), 5);
    EXPECT_EQ(arsenal.GetValue(3), 0);
}

TEST_F(SaveBuffers, LoadingContinueRestoresNothing)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    Loaded(Tools::SaveBufferWriter::GameSave("levels\\cave.atr", std::vector<int32_t>(86, 99)));
    SaveRequest request = Job("continue", SAVEJOB_LOAD);
    game.OnMemoryUnitJobDone1(&request);
    EXPECT_EQ(save.GetValue(1), 0);
    EXPECT_STREQ(game.GetPendingLevelName(), "");
}

TEST_F(SaveBuffers, ALoadedOptionsSaveRestoresBothFilesClamped)
{
    KavanGame& game = Started();
    HistoryFile& options = History(game, "Options.hst");
    HistoryFile& controls = History(game, "ControlSetup.hst");
    options.GetItem(2).maximum = 1;
    Loaded(Tools::SaveBufferWriter::Options({0, 9, 1, 1, 1, 1, 8, 8}, {4}));
    SaveRequest request = Job("options", SAVEJOB_LOAD);
    game.OnMemoryUnitJobDone1(&request);
    EXPECT_EQ(options.GetValue(1), 0);
    EXPECT_EQ(options.GetValue(2), 1);
    EXPECT_EQ(controls.GetValue(1), 4);
}

// Each refusal used to read past the loaded bytes or to take a half-read
// save: now the history and the pending level stay as they were.
TEST_F(SaveBuffers, ALoadedGameSaveThatIsNotOneIsRefusedWithALogLine)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    game.SetPendingLevelName("levels\\kept.atr");
    struct Case {
        const char* what;
        void (*make)();
        const char* reason;
    };
    const Case cases[] = {
        {"first byte 2", [] { SaveBuffer::Data()[0] = 2; }, "its first byte is not 1"},
        {"no terminator in the slot's 250 bytes",
         [] { std::memset(SaveBuffer::Data() + 1, 'x', 249); }, "its level name has no end"},
        {"a terminator only past the slot",
         [] { std::memset(SaveBuffer::Data() + 1, 'x', 251); SaveBuffer::Data()[252] = 0; }, "its level name has no end"},
        {"items past the slot",
         [] { std::memset(SaveBuffer::Data() + 1, 'x', 170); SaveBuffer::Data()[171] = 0; }, "do not fit"},
    };
    for (const Case& c : cases) {
        SaveBuffer::Clear();
        SaveBuffer::Data()[0] = 1;
        std::memset(SaveBuffer::Data() + 1, 0, SaveBuffer::kSize - 1);
        std::memset(SaveBuffer::Data() + 200, 9, 56);
        c.make();
        WorldTest::LogLines log;
        SaveRequest request = Job("game0", SAVEJOB_LOAD);
        game.OnMemoryUnitJobDone1(&request);
        EXPECT_EQ(log.Count(std::string("Game save of Slot 10 not restored: ")), 1) << c.what;
        EXPECT_EQ(log.Count(c.reason), 1) << c.what;
        EXPECT_STREQ(game.GetPendingLevelName(), "levels\\kept.atr") << c.what;
        for (int32_t i = 1; i <= save.Count(); ++i)
            ASSERT_EQ(save.GetValue(i), save.GetDefault(i)) << c.what << ", item " << i;
    }
}

// A game save the game cannot take (not one, or naming a level that is not
// there, lies outside the data root or is no level) fails its load, so the
// screen that asked says so, and marks its slot damaged; the history and
// the pending level stay. The line names the slot as the load screen does.
TEST_F(SaveBuffers, ARefusedGameSaveFailsItsLoadAndMarksItsSlotDamaged)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    HistoryFile& unit = History(game, "MemoryUnit.hst");
    game.SetPendingLevelName("levels\\kept.atr");
    // Files that are there, a level outside the data folder that would load among them.
    Level("$/Levels/Good.atr", "Data/Levels/Good.atr");
    Level("$/../Outside.atr", "Outside.atr");
    dir.Write("Data/Levels/Grove.ati", "* Actor = \"$/Data/Actors/Tree.atr\"\n{\n  * Pos = { 1.0 0.0 2.0 }\n}\n");
    dir.Write("Data/Sound/sound.ad6", std::string("\x01\x02\xff\x00junk\x7f", 9));
    game.SetDataPath((dir.Path() + "/Data").c_str());
    const std::string data = dir.Path() + "/Data";
    auto save9 = [](const std::string& level) {
        return Tools::SaveBufferWriter::GameSave(level, std::vector<int32_t>(86, 9));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string line;
    };
    const Case cases[] = {
        {"a missing level", save9("levels\\gone.atr"),
         "Game save of Slot 2 not restored: the level it names, 'levels\\gone.atr', is missing"},
        {"not a game save", std::vector<uint8_t>(SaveBuffer::kSize, 2),
         "Game save of Slot 2 not restored: it is not a game save"},
        {"a level above the data root", save9("$/../Outside.atr"),
         "Game save of Slot 2 not restored: the level it names, '$/../Outside.atr', lies outside the data root '" +
             data + "'"},
        {"a level above it by the way of a folder in it", save9("$/Levels/../../Outside.atr"),
         "the level it names, '$/Levels/../../Outside.atr', lies outside the data root '" + data + "'"},
        {"an absolute name outside the root", save9(dir.Path() + "/Elsewhere.atr"),
         "the level it names, '" + dir.Path() + "/Elsewhere.atr', lies outside the data root '" + data + "'"},
        {"an instance file", save9("$/Levels/Grove.ati"),
         "Game save of Slot 2 not restored: the file it names as its level, '" + data +
             "/Levels/Grove.ati', is no level: its first actor, '$/Data/Actors/Tree.atr', is not of its own type"},
        {"a sound bank", save9("$/Sound/sound.ad6"),
         "the file it names as its level, '" + data + "/Sound/sound.ad6', is no level: it holds no actor type"},
    };
    for (const Case& c : cases) {
        unit.SetValue(3, 1);
        SaveRequest request = Job("game1", SAVEJOB_LOAD);
        game.PrepareMemoryUnitJob(&request);
        Loaded(c.bytes);
        WorldTest::LogLines log;
        game.OnMemoryUnitJobDone1(&request);
        EXPECT_EQ(log.Count(c.line), 1) << c.what;
        EXPECT_EQ(log.Count("not restored"), 1) << c.what << ": one line";
        EXPECT_EQ(request.status, SAVE_DAMAGED) << c.what;
        EXPECT_EQ(unit.GetValue(3), 2) << c.what << ": slot 1 (item 3) damaged";
        EXPECT_STREQ(game.GetPendingLevelName(), "levels\\kept.atr") << c.what;
        for (int32_t i = 1; i <= save.Count(); ++i)
            ASSERT_EQ(save.GetValue(i), save.GetDefault(i)) << c.what << ", item " << i;
    }
    // A level under the root, named in any of the ways that stay there, is taken.
    for (const char* level : {"$/Levels/Good.atr", "$/Levels/./../Levels/Good.atr"}) {
        SaveRequest request = Job("game1", SAVEJOB_LOAD);
        game.PrepareMemoryUnitJob(&request);
        Loaded(save9(level));
        WorldTest::LogLines log;
        game.OnMemoryUnitJobDone1(&request);
        EXPECT_EQ(log.Count("not restored"), 0) << level;
        EXPECT_STREQ(game.GetPendingLevelName(), level);
        game.SetPendingLevelName("levels\\kept.atr");
    }
}

// A game save names its level as the data does ("$/...") when the level lies
// under the data root, and keeps any other name as it is: a folder beside
// the root whose name begins alike is not under it.
TEST_F(SaveBuffers, ASaveNamesItsLevelUnderTheDataRootAsTheDataDoes)
{
    KavanGame& game = Started();
    ReadyToSave(game);
    struct Case {
        const char* root;
        const char* level;  // as queued
        const char* saved;
    };
    const Case cases[] = {
        {"/games/kavan\\.", "$/Data/Levels/Meadow/Meadow.atr", "$/data/levels/meadow/meadow.atr"},
        {"/games/kavan", "/games/kavan/Data/Levels/A.atr", "$/Data/Levels/A.atr"},
        {"/games/kavan/", "/GAMES/Kavan\\Data\\A.atr", "$/Data/A.atr"},
        {"/games/kavan", "/games/kaven/Data/A.atr", "\\games\\kaven\\Data\\A.atr"},
        {"/games/kavan", "/games/kavan2/A.atr", "\\games\\kavan2\\A.atr"},
        {"/games/kavan", "/games/kavan", "\\games\\kavan"},
    };
    for (const Case& c : cases) {
        game.SetDataPath(c.root);
        game.ClearLevelQueue();
        game.QueueLevelRequest(c.level, 0, 0);
        SaveRequest request = Job("game0", SAVEJOB_SAVE);
        game.PrepareMemoryUnitJob(&request);
        ASSERT_EQ(request.data, SaveBuffer::Data()) << c.level;
        EXPECT_STREQ(reinterpret_cast<const char*>(SaveBuffer::Data() + 1), c.saved) << c.root << " " << c.level;
    }
}

// A load of a slot with no save succeeds without reading: what an earlier
// job left in the buffer (here a whole game save, and options) is not
// taken for the slot's save, and an area with no save restores nothing.
TEST_F(SaveBuffers, ALoadThatReadNothingRestoresNothing)
{
    KavanGame& game = Started();
    HistoryFile& save = History(game, "SaveFile.hst");
    HistoryFile& options = History(game, "Options.hst");
    struct Case {
        const char* command;
        int32_t usedSlots;  // in the area, from the job's slot query
        bool logged;        // the load says why nothing was restored
    };
    const Case cases[] = {{"game2", 1, true}, {"game2", 0, true}, {"options", 0, true}, {"continue", 1, false}};
    auto values = [](const HistoryFile& file) {
        std::vector<int32_t> all;
        for (int32_t i = 1; i <= file.Count(); ++i)
            all.push_back(file.GetValue(i));
        return all;
    };
    save.SetValue(1, 3);
    const std::vector<int32_t> saved = values(save), set = values(options);
    for (const Case& c : cases) {
        game.SetPendingLevelName("");
        std::vector<int32_t> stale(size_t(save.Count()), 7);
        Loaded(Tools::SaveBufferWriter::GameSave("levels\\stale.atr", stale));
        SaveRequest request = Job(c.command, SAVEJOB_LOAD);
        game.PrepareMemoryUnitJob(&request);
        EXPECT_EQ(Bytes(0, SaveBuffer::kSize), std::vector<uint8_t>(SaveBuffer::kSize, 0)) << c.command;
        request.usedSlots = c.usedSlots;
        WorldTest::LogLines log;
        game.OnMemoryUnitJobDone1(&request);
        EXPECT_STREQ(game.GetPendingLevelName(), "") << c.command << ", " << c.usedSlots;
        EXPECT_EQ(values(save), saved) << c.command << ", " << c.usedSlots;
        EXPECT_EQ(values(options), set) << c.command << ", " << c.usedSlots;
        EXPECT_EQ(log.Count("not restored") + log.Count("found no save"), c.logged ? 1 : 0) << c.command;
    }
}

// While another job runs a load is refused: the buffer that job may still
// copy from is left alone.
TEST_F(SaveBuffers, ALoadPreparedWhileAJobRunsLeavesTheBuffer)
{
    KavanGame& game = Started();
    ASSERT_NE(game.GetMemoryUnit(), nullptr);
    SaveRequest mount = Job("options", SAVEJOB_MOUNT_CHECK);
    ASSERT_EQ(game.GetMemoryUnit()->StartMount(mount, nullptr, nullptr), 1);
    ASSERT_TRUE(game.GetMemoryUnit()->Busy());
    const std::vector<uint8_t> packed = Tools::SaveBufferWriter::GameSave("levels\\kept.atr", {1, 2, 3});
    Loaded(packed);
    SaveRequest request = Job("game1", SAVEJOB_LOAD);
    game.PrepareMemoryUnitJob(&request);
    EXPECT_EQ(Bytes(0, SaveBuffer::kSize), packed);
}

TEST_F(SaveBuffers, ASpaceCheckRecordsTheSlotsTheSavesAndTheSpace)
{
    KavanGame& game = Started();
    HistoryFile& unit = History(game, "MemoryUnit.hst");
    SaveRequest request = Job("game", SAVEJOB_SPACE_CHECK);
    request.usedSlots = 2;
    request.slotCount = 4;
    request.slots[0].used = 1;
    request.slots[2].used = 1;
    request.slots[3].used = 2;  // found, its file damaged
    request.shortfall = 7;
    unit.SetValue(3, 1);
    game.OnMemoryUnitJobDone3(&request);
    EXPECT_EQ(unit.GetValue(2), 1);
    EXPECT_EQ(unit.GetValue(3), 0);
    EXPECT_EQ(unit.GetValue(4), 1);
    EXPECT_EQ(unit.GetValue(5), 2) << "shown as damaged";
    EXPECT_EQ(unit.GetValue(11), 2);
    EXPECT_EQ(unit.GetValue(13), 7);

    SaveRequest none = Job("game", SAVEJOB_SPACE_CHECK);
    none.slotCount = 4;
    none.shortfall = 3;
    game.OnMemoryUnitJobDone3(&none);
    EXPECT_EQ(unit.GetValue(2), 1) << "no saves found: the slot items stay";
    EXPECT_EQ(unit.GetValue(11), 2);
    EXPECT_EQ(unit.GetValue(13), 3) << "the space is recorded in every case";

    SaveRequest options = Job("options", SAVEJOB_SPACE_CHECK);
    options.usedSlots = 1;
    options.slotCount = 1;
    options.shortfall = 0;
    game.OnMemoryUnitJobDone3(&options);
    EXPECT_EQ(unit.GetValue(11), 2);
    EXPECT_EQ(unit.GetValue(13), 0);
}

} // namespace
