/*
 * Checks the game object from reading its description file to updating and drawing its stack of
 * levels. Most cases write their data into a temporary folder, point a TestGame at it, and compare
 * the resulting names, counts and log entries with exact expected values. Level changes run in two
 * stages: a request or a mark (park, unload) is recorded first, and the next Update or Tick acts
 * on it before walking the stack from the top. The log of the render services is shared by
 * everything in a test, so it is cleared just before the step under examination. Objects the game
 * or its levels point to, such as logs, are declared before the game so that they outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "App/RenderManager.h"
#include "App/Save/SaveDevice.h"
#include "App/Save/SaveJob.h"
#include "App/Sound/SoundApi.h"
#include "App/Sound/SoundSystem.h"
#include "App/Video/VideoPlayer.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Text/StringPool.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/TempDir.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/GameDescriptionWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

using namespace WorldTest;

namespace {

// The pool counts from 1, not 0, and a null list gives an empty vector, so tests can compare the
// result without first asking whether a list exists.
std::vector<std::string> LevelNames(Game& game)
{
    std::vector<std::string> names;
    StringPool* list = game.GetLevelList();
    for (uint32_t i = 1; list && i <= list->Count(); ++i)
        names.push_back(list->Get(i));
    return names;
}

// Folds ASCII letters only and leaves separators alone. That matches the data path, which keeps
// its '/' characters, while resolved level names need Folded.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The resolved form of a folder path: lower case, '\' separators.
std::string Folded(std::string text)
{
    text = Lower(text);
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// TearDown runs after the test body's locals are gone, so a TestGame has already been destroyed
// when the sound manager is shut down. The services and the folder are members and live until
// after that.
class GameFixture : public ::testing::Test {
protected:
    void TearDown() override { SoundManager::Shutdown(); }

    ServicesScope services;
    TestSupport::TempDir dir;
};

// The sound bank and the first sound archive under `root`: sound 0 is a
// static sample of a short tone. Returns the bank's path.
std::string WriteSoundData(TestSupport::TempDir& root)
{
    Tools::SoundBankWriter bank;
    bank.Add(0);
    // The wave is built before the sample description because the description needs its size in
    // bytes.
    std::vector<uint8_t> wave =
        Tools::WaveFileWriter(1, 22050, 16).Samples16(Tools::WaveFileWriter::Tone(440, 22050, 22050, 8000)).Build();
    Tools::SampleFileWriter sample(0);
    // The wave number has to agree with the archive member's name: 100 is stored as "0000100.wav",
    // just as sample 0 is stored as "0000000.mdf".
    sample.WaveNumber(100).DataSize(uint32_t(wave.size()));
    Tools::TreeFileBuilder archive;
    archive.Add("d:\\0000000.mdf", sample.Build());
    archive.Add("d:\\0000100.wav", wave);
    root.Write("data/sound/sound0.tre", archive.Build());
    return root.Write("data/sound/sound.ad6", bank.Build());
}

// A video player whose open handle stays until it is stopped; counts the
// questions the game's frame asks it.
class CountingVideoPlayer : public VideoPlayer {
public:
    void* Open() override { return this; }
    bool Stop() override { return true; }
    void* IsOpen() override
    {
        ++asked;
        return m_openHandle;
    }
    int asked = 0;
};

// Levels are pushed without loading: plain named levels.
Level* Pushed(Game& game, const char* name, int32_t drawBelow, int32_t passUpdate)
{
    return game.PushLevel(new Level(name), drawBelow, passUpdate);
}

// Writes its entry before the base class runs, so the log shows the order in which updates start.
// Rendering writes an entry and draws nothing. The log is borrowed and must outlive the level,
// which the game deletes.
class UpdateCountingLevel : public Level {
public:
    explicit UpdateCountingLevel(const char* name, std::vector<std::string>* log) : Level(name), m_log(log) {}
    void Update(float dt) override
    {
        m_log->push_back(std::string("update ") + GetName());
        // The base update still has to run, so that the level behaves like a plain one apart from
        // the log entry.
        Level::Update(dt);
    }
    void Render() override { m_log->push_back(std::string("render ") + GetName()); }

private:
    std::vector<std::string>* m_log;
};

} // namespace

// Each case gives the entries of a description, whether it is accepted, and the level names that
// must result. A refused description leaves no levels, even when a valid level entry stood before
// the bad one.
TEST_F(GameFixture, GameDescriptionVariants)
{
    struct Case {
        const char* name;
        std::function<void(Tools::GameDescriptionWriter&)> write;
        bool parses;
        std::vector<std::string> levels;
    };
    std::string root = Folded(dir.Path());
    const Case cases[] = {
        {"valid",
         [](Tools::GameDescriptionWriter& w) {
             // With the data path "Data" both spellings below end under root\data:
             // "$/Levels/One.atr" becomes root\data\levels\one.atr, and the name without "$/" is
             // resolved the same way.
             w.DataPath("Data");
             w.Level("$/Levels/One.atr");
             w.Level("levels\\two.atr");
         },
         true, {root + "\\data\\levels\\one.atr", root + "\\data\\levels\\two.atr"}},
        {"unknown key", [](Tools::GameDescriptionWriter& w) {
             // The good entry comes first on purpose: it must not survive the failure caused by
             // the key after it.
             w.Level("one.atr");
             w.Key("Fullscreen", "yes");
         },
         false, {}},
        {"level inside a block",
         [](Tools::GameDescriptionWriter& w) {
             w.BeginBlock("Group", "x");
             w.Level("one.atr");
             w.EndBlock();
         },
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools::GameDescriptionWriter writer;
        c.write(writer);
        dir.Write("Game.txt", writer.Str());
        LogLines log;
        TestGame game;
        game.SetInstallFolder(dir.Path().c_str());
        game.LoadGame();
        EXPECT_EQ(LevelNames(game), c.levels);
        // A refused description produces this line twice, an accepted one not at all.
        EXPECT_EQ(log.Count("Failed to load game.txt."), c.parses ? 0 : 2);
    }
}

TEST_F(GameFixture, GoToContinuesInTheFolderNamed)
{
    Tools::GameDescriptionWriter first;
    first.GoTo(dir.Path() + "/other");
    // Stands after the GoTo, so it must not appear in the list: reading moves to the other folder
    // and does not come back.
    first.Level("never.atr");
    dir.Write("Game.txt", first.Str());
    Tools::GameDescriptionWriter second;
    second.Level("$/from/other.atr");
    dir.Write("other/Game.txt", second.Str());
    {
        // The inner scope destroys this game before Game.txt is rewritten and a second game is
        // made.
        TestGame game;
        game.SetInstallFolder(dir.Path().c_str());
        game.LoadGame();
        // The GoTo also moves the data path, which is why "$/from/other.atr" resolves under
        // "other". The path keeps its '/' separators while the level name has '\' throughout.
        EXPECT_EQ(game.GetDataPath(), Lower(dir.Path() + "/other"));
        EXPECT_EQ(LevelNames(game), (std::vector<std::string>{Folded(dir.Path() + "/other") + "\\from\\other.atr"}));
    }
    // Without a description file there the reading ends, successfully.
    first = Tools::GameDescriptionWriter();
    first.GoTo(dir.Path() + "/empty");
    first.Level("never.atr");
    dir.Write("Game.txt", first.Str());
    LogLines log;
    TestGame game;
    game.SetInstallFolder(dir.Path().c_str());
    game.LoadGame();
    // The data path moves to the named folder even though no description is found there.
    EXPECT_EQ(game.GetDataPath(), Lower(dir.Path() + "/empty"));
    EXPECT_TRUE(LevelNames(game).empty());
    EXPECT_EQ(log.Count("Failed to load game.txt."), 0);
}

TEST_F(GameFixture, GoToBackToAFileAlreadyReadEndsTheChain)
{
    // Two folders naming each other, and a folder naming itself.
    Tools::GameDescriptionWriter first;
    first.Level("$/first.atr");
    first.GoTo(dir.Path() + "/other");
    dir.Write("Game.txt", first.Str());
    Tools::GameDescriptionWriter second;
    second.Level("$/second.atr");
    // Closes the circle: starting at the root, the chain goes to "other" and back to the root,
    // whose file was already read.
    second.GoTo(dir.Path());
    dir.Write("other/Game.txt", second.Str());
    Tools::GameDescriptionWriter self;
    self.GoTo(dir.Path() + "/self");
    dir.Write("self/Game.txt", self.Str());
    // The empty start takes the circle of two folders, "/self" the folder naming itself. Either
    // way the chain must stop with one message and must not count as a failed load.
    for (const char* start : {"", "/self"}) {
        SCOPED_TRACE(start);
        LogLines log;
        TestGame game;
        game.SetInstallFolder((dir.Path() + start).c_str());
        game.LoadGame();
        EXPECT_EQ(log.Count("which was already read; the chain ends there."), 1);
        EXPECT_EQ(log.Count("Failed to load game.txt."), 0);
    }
}

TEST_F(GameFixture, DataPathRules)
{
    TestGame game;
    game.SetDataPath("C:\\Game");
    EXPECT_EQ(std::string(game.GetDataPath()), "c:\\game");
    // A single dot stands for the current folder and is stored as an empty path.
    game.SetDataPath(".");
    EXPECT_EQ(std::string(game.GetDataPath()), "");
    game.SetDataPath("/Home/Player/Kavan4");
    game.SetDataPath(std::string(300, 'x').c_str());  // too long: ignored
    EXPECT_EQ(std::string(game.GetDataPath()), "/home/player/kavan4");

    // "DataPath" is relative to the folder of the description file unless it
    // has a drive letter (or a leading '/'); a leading backslash keeps it relative.
    struct Case {
        const char* value;
        std::string path;
    };
    // A relative value is joined to the folder with a backslash and its own leading backslash is
    // not dropped, so "\Data" ends up with two in a row while "Data" gets one.
    const Case cases[] = {
        {"/Absolute/Root", "/absolute/root"},
        {"D:\\Kavan", "d:\\kavan"},
        {"Data", Lower(dir.Path() + "\\data")},
        {"\\Data", Lower(dir.Path() + "\\\\data")},
    };
    // One game loads all cases in turn, so a result must not build on the path left by the case
    // before: "Data" follows "D:\Kavan" and still lands under the install folder.
    game.SetInstallFolder(dir.Path().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Tools::GameDescriptionWriter writer;
        writer.DataPath(c.value);
        dir.Write("Game.txt", writer.Str());
        game.LoadGame();
        EXPECT_EQ(std::string(game.GetDataPath()), c.path);
    }
}

TEST_F(GameFixture, DestructionDeletesTheStackAsAnUpdateDoes)
{
    {
        TestGame game;
        Pushed(game, "a", 0, 0);
        Pushed(game, "b", 0, 0);
        // Drops what the pushes logged, so that the purges counted below come from the destructor
        // at the end of this scope.
        services.render.log.clear();
    }
    // One purge for each of the two levels, the same entry that deleting a level in an update
    // leaves.
    EXPECT_EQ(std::count(services.render.log.begin(), services.render.log.end(), "Purge 2"), 2);
}

TEST(GamePaths, ResolvePath)
{
    ServicesScope services;
    TestGame game;
    struct Case {
        const char* root;
        const char* name;
        const char* resolved;
    };
    // Names are lower-cased and get '\' separators. A name that already begins with the root,
    // ignoring case and separator style, is not prefixed again; otherwise drive and leading
    // separators go and the root is put in front, so "d:\other\z.txt" becomes
    // "c:\game\other\z.txt". A final dot of the root is dropped. With an empty root nothing is put
    // in front, and a leading '/' stays as '\'.
    const Case cases[] = {
        {"c:\\game", "$/Data/X.txt", "c:\\game\\data\\x.txt"},
        {"c:\\game", "C:\\Game\\Data\\Y.txt", "c:\\game\\data\\y.txt"},
        {"c:\\game", "d:\\other\\z.txt", "c:\\game\\other\\z.txt"},
        // The root's characters decide, not the folder boundary after them.
        {"c:\\game", "c:\\gamez\\q.txt", "c:\\gamez\\q.txt"},
        {"c:\\game", "\\top.txt", "c:\\game\\top.txt"},
        {"c:\\game", "$\\\\/deep.txt", "c:\\game\\deep.txt"},
        {"c:\\game\\.", "c:\\game\\in.txt", "c:\\game\\in.txt"},
        {"c:\\game.", "a.txt", "c:\\game\\a.txt"},
        {"", "c:\\x\\y.txt", "x\\y.txt"},
        {"", "$/rel.txt", "rel.txt"},
        {"", "/abs/Path.txt", "\\abs\\path.txt"},
        {"/home/player/kavan4", "$/Data/X.txt", "\\home\\player\\kavan4\\data\\x.txt"},
        {"/home/player/kavan4", "\\home\\player\\kavan4\\data\\x.txt", "\\home\\player\\kavan4\\data\\x.txt"},
        {"/home/player/kavan4", "/HOME/Player/kavan4/data/x.txt", "\\home\\player\\kavan4\\data\\x.txt"},
        {"/home/player/kavan4", "/elsewhere/y.txt", "\\home\\player\\kavan4\\elsewhere\\y.txt"},
    };
    char out[Game::kPathCapacity];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " | " + c.name);
        // Assigned directly, without SetDataPath, so that the root reaches ResolvePath exactly as
        // the table spells it.
        game.dataPath = c.root;
        ASSERT_TRUE(game.ResolvePath(c.name, out));
        EXPECT_STREQ(out, c.resolved);
        // A resolved name resolves to itself.
        std::string once(out);
        if (c.root[0]) {
            // The input is a separate copy because the call writes its result into the output
            // buffer.
            ASSERT_TRUE(game.ResolvePath(once.c_str(), out));
            EXPECT_EQ(std::string(out), once);
        }
    }
    LogLines log;
    game.dataPath = "c:\\game";
    // As many characters as the buffer holds leave no room for the terminator, whatever the root.
    // The call must fail and also empty the buffer, so that the previous result cannot be mistaken
    // for this one.
    EXPECT_FALSE(game.ResolvePath(std::string(Game::kPathCapacity, 'n').c_str(), out));
    EXPECT_STREQ(out, "");
    EXPECT_EQ(log.Count("Path too long"), 1);
    // The static form takes no game but still resolves against the data path set on the one above.
    EXPECT_STREQ(Game::ResolvePathStatic("$/a/B.txt"), "c:\\game\\a\\b.txt");

    // A request name starting with "$/" is resolved in full, lower case included. The plain name
    // further down only has its separators turned: it keeps the capital in "Two" and gets no root.
    String request("$/Levels/One.atr");
    game.ResolveRequestName(request);
    EXPECT_STREQ(request.CStr(), "c:\\game\\levels\\one.atr");
    String plain("levels/Two.atr");
    game.ResolveRequestName(plain);
    EXPECT_STREQ(plain.CStr(), "levels\\Two.atr");

    char text[] = "c:$\\\\levels/x";
    // Edits the buffer in place and returns the number of characters removed: two for "c:", one
    // for "$" and two backslashes make 5. The '/' inside the rest is left alone.
    EXPECT_EQ(Game::StripPathPrefix(text), 5);
    EXPECT_STREQ(text, "levels/x");
    String trimmed("$/data/y.txt");
    // Strips the same kind of prefix and, unlike the call above, also turns the remaining
    // separators.
    Game::TrimPathName(trimmed);
    EXPECT_STREQ(trimmed.CStr(), "data\\y.txt");
}

TEST_F(GameFixture, ArchivesMountedNewestFirst)
{
    const char* members[][2] = {{"supertree0.tre", "super0"}, {"supertree1.tre", "super1"},
                                {"supertree3.tre", "super3"}, {"patch0.tre", "patch0"}};
    for (auto& m : members) {
        // Each archive carries "level.txt" with its own text, which shows whose copy wins, and a
        // member with a name of its own, which shows whether the archive was mounted at all.
        Tools::TreeFileBuilder archive;
        archive.Add("level.txt", std::string(m[1]));
        archive.Add(std::string("only-") + m[1] + ".txt", std::string("x"));
        archive.WriteFile(dir / m[0]);
    }
    TestGame game;
    game.SetDataPath(dir.Path().c_str());
    game.MountTreeFiles();
    // The three are supertree0, supertree1 and patch0. The search for supertrees ends at the first
    // missing number, so 3 is not reached without 2.
    EXPECT_EQ(game.GetFileSystem()->MountedCount(), 3u);  // supertree3 follows a gap
    FileHandleRef file = g_fileHooks.Open("level.txt", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[16] = {};
    // Reads at most 15 bytes into a zeroed buffer of 16, so the text stays terminated.
    g_fileHooks.Read(file, buffer, 15);
    g_fileHooks.Close(file);
    // All three mounted archives hold this member; the patch archive has to win over the
    // supertrees.
    EXPECT_STREQ(buffer, "patch0");
    EXPECT_TRUE(g_fileHooks.Exists("only-super1.txt"));
    EXPECT_FALSE(g_fileHooks.Exists("only-super3.txt"));
}

// A line names a file that is not on disk (a member of an archive, a missing
// file) as the data spells it: the parts on disk as they are there, the rest
// as the name the game resolved was written.
TEST_F(GameFixture, LinesSpellANameOffTheDiskAsTheDataDoes)
{
    // Puts the folder "data" on disk in lower case. That spelling must replace "DATA" and "Data"
    // in the messages, while the parts after it are not on disk and follow the name as given.
    dir.Write("data/readme.txt", std::string("on disk"));
    TestGame game;
    game.SetDataPath(dir.Path().c_str());
    struct Case {
        const char* name;
        const char* shown;  // under the folder
    };
    // The order matters: the last two names differ only in case, and the later one must be shown
    // in the spelling recorded by the earlier one.
    const Case cases[] = {
        {"$/DATA/Levels/Meadow/Meadow.atr", "/data/Levels/Meadow/Meadow.atr"},
        {"$/data/levels/grotto/grotto.atr", "/data/levels/grotto/grotto.atr"},
        {"Data\\Textures\\OSG_bg_RocketRet.tga", "/data/Textures/OSG_bg_RocketRet.tga"},
        {"$/data/Textures/osg_bg_rocketret.TGA", "/data/Textures/OSG_bg_RocketRet.tga"},  // the first spelling stays
    };
    char out[Game::kPathCapacity];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(game.ResolvePath(c.name, out));
        // The buffer holds the lower-cased name, so the original capitals can only come from what
        // the ResolvePath call above remembered. Resolving therefore has to come first.
        EXPECT_EQ(std::string(PathForMessage(out).CStr()), dir.Path() + c.shown);
    }
}

TEST_F(GameFixture, InitNeedsLevels)
{
    // This backend collects the text of the fatal box and throws HeadlessExit, so a failing start
    // can be examined without ending the test program.
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    // Without levels the fatal box says which description and what is wrong with it.
    struct Case {
        const char* name;
        std::string text;  // of Game.txt; empty: no file
        const char* reason;
    };
    // Named by its path on disk, as a user finds it.
    const std::string path = dir.Path() + "/Game.txt";
    // Each entry pairs a description with the words that must explain its failure. The two
    // overlong paths are matched by their first few characters, and the data path appears there in
    // lower case.
    const Case cases[] = {
        {"missing", "", "is missing."},
        {"garbage", std::string("\x01\x02{{ ]] garbage \xff\xfe\n", 18), "holds no entries"},
        {"unknown key", "* Fullscreen = \"yes\"\n", "the key \"FULLSCREEN\" is not one it takes."},
        {"no level", "* DataPath = \".\"\n", "names no level"},
        // Not "names no level": what is wrong is named.
        {"data path too long", "* DataPath = \"/" + std::string(300, 'd') + "\"\n* Level = \"$/l.atr\"\n",
         "the data path of its \"DataPath\", '/ddd"},
        {"level too long", "* DataPath = \".\"\n* Level = \"$/" + std::string(600, 'l') + "\"\n",
         "names a level whose path is too long: '$/llll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case; otherwise an entry with empty text would find an
        // old description.
        std::remove((dir / "Game.txt").c_str());
        if (!c.text.empty())
            dir.Write("Game.txt", c.text);
        // Cleared for each case so that the box found below belongs to this start and not to an
        // earlier one.
        headless.ClearStdout();
        TestGame game;
        game.SetInstallFolder(dir.Path().c_str());
        EXPECT_THROW(game.Init(), Platform::HeadlessExit);
        const std::string box = "There are no levels.\nGame description '" + path + "' ";
        const size_t at = headless.Stdout().find(box);
        ASSERT_NE(at, std::string::npos) << headless.Stdout();
        // Searches from where the box begins, so the same words printed earlier cannot satisfy the
        // check.
        EXPECT_NE(headless.Stdout().find(c.reason, at), std::string::npos) << headless.Stdout();
    }
    // From here on the start has to succeed, so the description, the sound data and the save
    // device are all in place before Init.
    Tools::GameDescriptionWriter writer;
    writer.DataPath(dir.Path());
    writer.Level("$/levels/first.atr");
    dir.Write("Game.txt", writer.Str());
    WriteSoundData(dir);
    ASSERT_TRUE(CreateSaveDevice("Falkwood"));
    {
        TestGame game;
        game.SetInstallFolder(dir.Path().c_str());
        game.Init();
        std::string root = Folded(dir.Path());
        EXPECT_EQ(LevelNames(game), (std::vector<std::string>{root + "\\levels\\first.atr"}));
        // The sound system started on the bank, its samples found in the mounted sound archive.
        EXPECT_TRUE(game.GetSoundSystem()->IsEnabled());
        ASSERT_NE(SoundManager::Instance(), nullptr);
        EXPECT_EQ(SoundManager::Instance()->BankCount(), 1);
        EXPECT_EQ(SoundApiQuerySample(0), 0);
        EXPECT_TRUE(SaveDevice::Get()->IsOpen());
        EXPECT_EQ(services.render.log[0], "LoadDefaultTexture");
    }
    EXPECT_EQ(SoundManager::Instance(), nullptr);  // shut down with the game
    // The test created the save device itself and it outlives the game, so the test also has to
    // destroy it.
    DestroySaveDevice();
}

TEST_F(GameFixture, FrameStepFromTheClock)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    // A thousand million ticks make one second, so advancing the clock by 50000000 is a step of
    // 0.05 s.
    headless.SetTimeStampFrequency(1000000000u);
    CountingVideoPlayer video;
    g_videoPlayer = &video;
    video.Play("intro", 1.0f);
    TestGame game;
    // Matches the frequency above. It is set by hand because this test ticks the game without
    // calling Init.
    game.secondsPerTick = 1e-9;
    headless.AdvanceClock(5000000);
    game.Tick();
    EXPECT_EQ(game.GetFrameTime(), 0.0f);  // the first frame
    headless.AdvanceClock(50000000);
    game.Tick();
    EXPECT_NEAR(game.GetFrameTime(), 0.05f, 1e-6);
    // Three seconds pass, far more than a frame may report; the step is cut to 0.1 s.
    headless.AdvanceClock(3000000000);
    game.Tick();
    EXPECT_EQ(game.GetFrameTime(), 0.1f);  // clamped
    // A push restarts the step, so the time that passed around it is not handed to the new level
    // as one step.
    Pushed(game, "pushed", 0, 0);
    headless.AdvanceClock(50000000);
    game.Tick();
    EXPECT_EQ(game.GetFrameTime(), 0.0f);  // after a push
    // Four ticks so far, one question each.
    EXPECT_EQ(video.asked, 4);
    // The player is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    g_videoPlayer = nullptr;
    // A negative step becomes 0, so time never runs backwards for the levels.
    EXPECT_EQ(game.FilterFrameTime(-1.0f), 0.0f);

    EXPECT_EQ(game.GetStackCount(), 0);  // the empty pushed level went again

    // Deleting a level marked for unload also restarts the step at 0.
    for (const char* name : {"below", "top"})
        Pushed(game, name, 0, 1)->AddActor(new Actor(name, "", ""), nullptr);
    // The tick after the pushes reports 0 again, so a second one is needed before the normal step
    // of 0.05 s shows.
    headless.AdvanceClock(50000000);
    game.Tick();
    headless.AdvanceClock(50000000);
    game.Tick();
    EXPECT_NEAR(game.GetFrameTime(), 0.05f, 1e-6);
    // Sets a mark and nothing more; the next tick deletes the level, and the zero step shows in
    // the tick after that.
    game.GetTopLevel()->unload = 1;
    headless.AdvanceClock(50000000);
    game.Tick();
    EXPECT_EQ(game.GetStackCount(), 1);
    headless.AdvanceClock(50000000);
    game.Tick();
    EXPECT_EQ(game.GetFrameTime(), 0.0f);
    // Marks the remaining level; the tick that follows removes it, which leaves an empty stack for
    // the pad checks.
    game.UnloadAllLevels();
    game.Tick();

    // A pad that appears during the frame's update is reported after it.
    ResetPadState();
    UpdatePadState();
    Level* level = Pushed(game, "kept", 0, 0);
    level->AddActor(new Actor("keep", "", ""), nullptr);
    // Bit 0 of these flags decides the pad input mode checked at the end. The level also has an
    // actor, so it is not removed as empty before the flag is looked at.
    level->worldSettings.flags = 1;
    game.log.clear();
    EXPECT_EQ(game.GetControllers()->padPresentMask, 0u);
    game.Tick();
    EXPECT_EQ(game.log, (std::vector<std::string>{"Controllers 0 1"}));
    EXPECT_EQ(GetPadInputMode(), kPadDevices);  // bit 0 of the top level's flags
    // The pad state is global, so it is put back for the tests that follow.
    ResetPadState();
}

TEST_F(GameFixture, TheFirstListedLevelIsRequestedWhenNothingElseIs)
{
    Tools::GameDescriptionWriter writer;
    writer.Level("$/levels/start.atr");
    writer.Level("$/levels/second.atr");
    dir.Write("Game.txt", writer.Str());
    TestGame game;
    game.SetInstallFolder(dir.Path().c_str());
    game.SetDataPath(dir.Path().c_str());
    game.LoadGame();
    // With an empty stack and nothing requested, this tick only records the request for the first
    // listed level; nothing is loaded yet.
    game.Tick();
    EXPECT_EQ(std::string(game.GetPendingRequest().name.CStr()), Folded(dir.Path()) + "\\levels\\start.atr");
    game.Tick();  // the request is served: a level is loaded and pushed
    EXPECT_EQ(game.GetStackCount(), 1);
    EXPECT_FALSE(game.GetPendingRequest().IsPending());
    // Loading is bracketed by its two hooks, and the activation is reported after both.
    EXPECT_EQ(game.log, (std::vector<std::string>{"BeginLoad", "EndLoad",
                                                  "Activated " + Folded(dir.Path()) + "\\levels\\start.atr 1"}));
}

TEST_F(GameFixture, RequestsAndTheQueue)
{
    TestGame game;
    game.RequestLevel("first.atr", 0, 0, "tag1");
    // There is one pending request, so this one replaces the first completely, tag included.
    game.RequestLevel("levels/second.atr", 1, 1, "tag2");
    EXPECT_STREQ(game.GetPendingRequest().name.CStr(), "levels\\second.atr");
    EXPECT_EQ(game.GetPendingRequest().drawBelow, 1);
    EXPECT_STREQ(game.GetPendingRequest().tag.CStr(), "tag2");
    // The queue gives back its newest entry first: b.atr, then a.atr. Empty and null names are not
    // stored, so the third take already returns 0.
    game.QueueLevelRequest("a.atr", 0, 0);
    game.QueueLevelRequest("", 0, 0);
    game.QueueLevelRequest(nullptr, 0, 0);
    game.QueueLevelRequest("b.atr", 1, 0);
    EXPECT_STREQ(game.GetLastQueuedLevelName(), "b.atr");
    EXPECT_EQ(game.TakeQueuedRequest(), 1);
    EXPECT_STREQ(game.GetPendingRequest().name.CStr(), "b.atr");
    EXPECT_EQ(game.TakeQueuedRequest(), 1);
    EXPECT_STREQ(game.GetPendingRequest().name.CStr(), "a.atr");
    EXPECT_EQ(game.TakeQueuedRequest(), 0);
    EXPECT_EQ(game.GetLastQueuedLevelName(), nullptr);

    // A whole request carries fields that the RequestLevel calls above do not pass, here the
    // visibility and the place under the top.
    LevelRequest whole;
    whole.name = "whole.atr";
    whole.visible = 0;
    whole.placeUnderTop = 1;
    game.SetPendingRequest(whole);
    EXPECT_EQ(game.GetPendingRequest().visible, 0);
    EXPECT_EQ(game.GetPendingRequest().placeUnderTop, 1);
}

TEST_F(GameFixture, UpdateWalksTheStackFromTheTop)
{
    std::vector<std::string> log;
    TestGame game;
    // Each level gets an actor, because an update removes empty, idle levels from the stack.
    auto push = [&](const char* name, int32_t pass) {
        Level* level = game.PushLevel(new UpdateCountingLevel(name, &log), 0, pass);
        level->AddActor(new Actor("keep", "", ""), nullptr);  // not empty: not removed
        return level;
    };
    push("bottom", 0);
    Level* middle = push("middle", 1);
    push("top", 1);
    // The memory unit's job advances in the update: without a save device a
    // mount check ends at its first poll.
    int jobsDone = 0;
    ASSERT_EQ(game.GetMemoryUnit()->StartMount(SaveRequest{}, [](SaveRequest*, void* done) { ++*static_cast<int*>(done); },
                                               &jobsDone),
              1);
    game.Update(0.1f);
    EXPECT_EQ(jobsDone, 1);
    EXPECT_FALSE(game.GetMemoryUnit()->Busy());
    EXPECT_EQ(log, (std::vector<std::string>{"update top", "update middle", "update bottom"}));
    log.clear();
    // A clear flag does not stop the level itself: middle still updates, but the walk ends there
    // and bottom is not reached.
    middle->passUpdate = 0;
    game.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update top", "update middle"}));
    log.clear();
    // Now middle is skipped as well. Its pass-update flag is still clear, so the walk continues to
    // end at it.
    middle->update = 0;
    game.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update top"}));

    // Parking moves the level to the parked list at the next update.
    log.clear();
    // The name is matched without regard to case. Once middle has left the stack its clear flag no
    // longer blocks anything, so bottom updates again.
    EXPECT_TRUE(game.ParkLevel("MIDDLE"));
    game.Update(0.1f);
    EXPECT_EQ(game.GetStackCount(), 2);
    EXPECT_EQ(game.GetParkedCount(), 1);
    EXPECT_EQ(game.FindLevelByName("middle"), middle);
    EXPECT_EQ(game.FindLevelByName("MIDDLE"), nullptr);  // exact
    EXPECT_EQ(game.FindLevelByNameReverse("MIDDLE"), middle);
    EXPECT_EQ(log, (std::vector<std::string>{"update top", "update bottom"}));

    // Unloading deletes with the texture purge and the sound flush: a
    // fade of 2 s (40 sound updates) ends within it.
    std::string bankPath = WriteSoundData(dir);
    // Mounted before the sound system starts, since the samples named by the bank come from this
    // archive.
    ASSERT_TRUE(game.GetFileSystem()->Mount((dir / "data/sound/sound0.tre").c_str(), 0));
    ASSERT_EQ(game.GetSoundSystem()->Start(bankPath.c_str()), 0);
    SoundVoice* voice = game.GetSoundSystem()->CreateVoice(0);
    ASSERT_NE(voice, nullptr);
    ASSERT_GE(game.GetSoundSystem()->PlayVoice(voice, -200), 0);
    ASSERT_EQ(SoundApiSetVoiceParam(voice, kParamVolume, 0.0f, 2.0f), 0);
    // Marks the level only; the stack shrinks in the update below.
    game.UnloadTopLevel();
    services.render.log.clear();
    game.Update(0.1f);
    EXPECT_EQ(game.GetStackCount(), 1);
    EXPECT_EQ(services.render.log, (std::vector<std::string>{"Purge 2"}));
    // Starts at 1 so that the 0 checked below must come from the call and not from the initial
    // value.
    float volume = 1.0f;
    ASSERT_EQ(SoundApiGetVoiceParam(voice, kParamVolume, &volume), 0);
    EXPECT_EQ(volume, 0.0f);
    game.GetSoundSystem()->ReleaseVoice(voice);
    // The first call finds the parked level and deletes it; the second finds nothing and returns
    // 0.
    EXPECT_EQ(game.DeleteParkedLevel("middle"), 1);
    EXPECT_EQ(game.DeleteParkedLevel("middle"), 0);

    // An empty, idle level is removed.
    game.PushLevel(nullptr, 0, 0);
    EXPECT_EQ(game.GetStackCount(), 2);
    game.Update(0.1f);
    EXPECT_EQ(game.GetStackCount(), 1);
}

TEST_F(GameFixture, AParkedMarkedLevelIsSkippedButItsPassUpdateDecides)
{
    std::vector<std::string> log;
    TestGame game;
    for (const char* name : {"a", "b", "c"}) {
        Level* level = game.PushLevel(new UpdateCountingLevel(name, &log), 0, 1);
        level->AddActor(new Actor("keep", "", ""), nullptr);
    }
    game.GetStackLevel(1)->park = 1;  // marked now: moves at the next update
    game.GetStackLevel(1)->passUpdate = 0;
    // The maintenance moves it before the walk: both others update.
    game.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update c", "update a"}));

    // Marked during the walk (by the level above): skipped, and its clear
    // pass-update flag still ends the walk.
    struct ParkingLevel : UpdateCountingLevel {
        using UpdateCountingLevel::UpdateCountingLevel;
        // Sets the mark in the middle of the walk, when this frame's move to the parked list is
        // already over. The level below is therefore still on the stack when the walk gets to it.
        void Update(float dt) override
        {
            UpdateCountingLevel::Update(dt);
            below->park = 1;
        }
        Level* below = nullptr;
    };
    auto* top = new ParkingLevel("top", &log);
    // Index 0 is the bottom. With b parked the stack is a, c, so index 1 is now c. The marked c is
    // skipped and a is never reached, which leaves "update top" as the only entry.
    Level* middle = game.GetStackLevel(1);
    game.PushLevel(top, 0, 1)->AddActor(new Actor("keep", "", ""), nullptr);
    // Must be set before the update, because the level uses the pointer without testing it.
    top->below = middle;
    middle->passUpdate = 0;
    log.clear();
    game.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update top"}));
}

TEST_F(GameFixture, TheFrameThatServesARequestUpdatesOnlyTheNewLevelOnce)
{
    std::vector<std::string> log;
    struct CountingGame : TestGame {
        // The level for a served request is made here, so overriding this lets the new level write
        // to the same log as the old one.
        Level* CreateLevel(const char* name) override { return new UpdateCountingLevel(name, levelLog); }
        std::vector<std::string>* levelLog = nullptr;
    } game;
    game.levelLog = &log;
    game.PushLevel(new UpdateCountingLevel("old", &log), 0, 1)->AddActor(new Actor("keep", "", ""), nullptr);
    game.RequestLevel("new.atr", 0, 1, nullptr);
    game.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update new.atr"}));
}

TEST_F(GameFixture, RenderStartsAtTheTopmostLevelThatHidesThoseBelow)
{
    std::vector<std::string> log;
    TestGame game;
    for (const char* name : {"a", "b", "c", "d"})
        game.PushLevel(new UpdateCountingLevel(name, &log), 0, 0);
    // Levels c and d let those below show through, b does not. Searching down from the top,
    // drawing therefore starts at b and a is left out.
    game.GetStackLevel(2)->drawBelow = 1;
    game.GetStackLevel(3)->drawBelow = 1;
    game.GetStackLevel(2)->visible = 0;
    services.render.log.clear();
    game.Render();
    EXPECT_EQ(log, (std::vector<std::string>{"render b", "render d"}));
    // The invisible c still has its "Level" and "ClearDepth" entries but neither a render call nor
    // text. Depth is cleared for the levels drawn over another one, c and d, and not for b, where
    // drawing starts.
    EXPECT_EQ(services.render.log, (std::vector<std::string>{"Level b", "Text b", "Level c", "ClearDepth", "Level d",
                                                             "ClearDepth", "Text d", "FogEnd"}));
    EXPECT_EQ(game.GetCurrentLevel(), nullptr);
}

TEST_F(GameFixture, PreloadedLevelsAreReused)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/pre.atr";
    dir.Write("levels/pre.atr", Tools::ActorTypeText({level}));
    TestGame game;
    game.SetDataPath(dir.Path().c_str());
    // The first call returns null although it does create and park the level; the level itself
    // comes back from the second call.
    EXPECT_EQ(game.PreloadLevel("$/levels/pre.atr"), nullptr);
    ASSERT_EQ(game.GetParkedCount(), 1);
    Level* parked = game.GetParkedLevel(0);
    EXPECT_EQ(game.PreloadLevel("$/levels/pre.atr"), parked);  // found again, under its resolved name
    game.RequestLevel("$/levels/pre.atr", 0, 0, nullptr);
    game.Update(0.1f);
    EXPECT_EQ(game.GetParkedCount(), 0);
    EXPECT_EQ(game.GetTopLevel(), parked);
    EXPECT_EQ(parked->GetLoadState(), Level::kLoaded);  // finished by its update
    EXPECT_NE(parked->rootActor, nullptr);
    // No loading hooks for a reused level; activated all the same.
    ASSERT_EQ(game.log.size(), 1u);
    EXPECT_EQ(game.log[0].rfind("Activated", 0), 0u);

    // Placed under the top.
    for (const char* name : {"other", "under"}) {
        level.name = std::string("$/levels/") + name + ".atr";
        dir.Write(std::string("levels/") + name + ".atr", Tools::ActorTypeText({level}));
    }
    game.RequestLevel("$/levels/other.atr", 0, 0, nullptr);
    game.Update(0.1f);
    LevelRequest under;
    under.name = "$/levels/under.atr";
    // The new level goes directly below the current top, so the stack becomes pre, under, other
    // from the bottom up, and other.atr stays on top.
    under.placeUnderTop = 1;
    game.SetPendingRequest(under);
    game.Update(0.1f);
    std::string root = Folded(dir.Path());
    ASSERT_EQ(game.GetStackCount(), 3);
    EXPECT_EQ(std::string(game.GetTopLevel()->GetName()), root + "\\levels\\other.atr");
    EXPECT_EQ(std::string(game.GetStackLevel(1)->GetName()), root + "\\levels\\under.atr");

    // The name requested again is that of the level loaded last, under.atr, even though other.atr
    // is on top. It is the top level that gets marked for unload.
    game.RestartLevel();
    EXPECT_EQ(std::string(game.GetPendingRequest().name.CStr()), root + "\\levels\\under.atr");
    EXPECT_TRUE(game.GetTopLevel()->unload);
}

TEST_F(GameFixture, ParkAndDeleteByFlags)
{
    TestGame game;
    Level* a = Pushed(game, "a", 0, 0);
    Level* b = Pushed(game, "b", 0, 0);
    a->worldSettings.flags = 4;
    b->worldSettings.flags = 8;
    b->worldSettings.flags2 = 1;
    EXPECT_EQ(game.FindLevelByFlags(4), a);
    EXPECT_EQ(game.FindLevelByFlags(16), nullptr);
    // Both values have to fit: b carries 8 in its flags and 1 in its second flags, while a has
    // neither. These calls only set marks; no update runs here, so both levels stay on the stack.
    EXPECT_TRUE(game.ParkLevelsByFlags(8, 1));
    EXPECT_FALSE(a->park);
    EXPECT_TRUE(b->park);
    EXPECT_TRUE(game.MarkLevelsForUnload(4, 0));
    EXPECT_TRUE(a->unload);
    EXPECT_TRUE(game.ParkLevel(nullptr));  // the topmost not marked for unload
}

TEST_F(GameFixture, RenderFlagsAndHistory)
{
    TestGame game;
    EXPECT_EQ(game.renderFlags, 0x05035000u);
    // The flags hold separate fields of four bits. In 0x05035000 the fields at bits 12, 16 and 24
    // are 5, 3 and 5, and setting one leaves the others as they were.
    game.SetRenderFlags(0x3u << 12);
    EXPECT_EQ((game.renderFlags >> 12) & 0xF, 0x3u);
    // A field takes the value 0x5 or 0x3 if the argument contains all its bits. 0x7 contains both
    // and 0x5 is tried first; 0x1 contains neither, so the field at bit 24 keeps its 5.
    game.SetRenderFlags((0x7u << 16) | (0x1u << 24));
    EXPECT_EQ((game.renderFlags >> 16) & 0xF, 0x5u);  // 0x5 wins over 0x3
    EXPECT_EQ((game.renderFlags >> 24) & 0xF, 0x5u);  // neither: unchanged
    // Reading without a history gives 0 and does not fail.
    EXPECT_EQ(game.GetHistoryValue(0x10001), 0);
    game.SetHistoryValue(0x10001, 3, false);  // no history: nothing
    EXPECT_STREQ(game.GetBuildDate(), "Oct  9 2003 17:44:55");
    EXPECT_EQ(game.GetShadowTextureIndex(), -1);
    EXPECT_EQ(game.FilterEffectFlags(0x1234), 0x1234u);
}
