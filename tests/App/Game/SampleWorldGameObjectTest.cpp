// The game object in the running game: the installer's language, the first
// front-end screen and its listener, which of the Meadow's actors culling
// stops, and the options saved and loaded back through the memory unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Saves/SaveBuffer.h"
#include "Game/Shell/World/GamePath.h"
#include "Game/Shell/World/GamePathNode.h"
#include "GameFixture.h"
#include "Platform/Win32/RegistryStore.h"
#include "Shared/World/Core/Actor/ActorTreeIterator.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/MultiplayerTables.h"
#include "tools/SaveSlotWriter.h"

namespace {

KavanGame& Game()
{
    return *KavanGame::Get();
}

class SampleWorldGerman : public SampleWorld {
protected:
    void Customise() override
    {
        h->Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Language", "German");
    }
};

// The clock read against the headless time-stamp counter, so that the save
// device's seconds pass with the frames' (it times its steps by the clock).
class SampleWorldTimed : public SampleWorld {
protected:
    void Customise() override { CalibrateTimeStampClock(); }
};

TEST_F(SampleWorldGerman, AGermanInstallerGivesGermanTextsAndFrontEndItems)
{
    Start();
    EXPECT_EQ(g_game->GetLanguage(), 4);
    EXPECT_STREQ(g_game->GetTextDatabase()->GetText(1u << 16 | 1u), "Starten");
    EXPECT_EQ(Game().FindHistoryFile("Options.hst")->GetValue(6), 2);
    EXPECT_EQ(Game().FindHistoryFile("FrontEnd.hst")->GetValue(9), 2);
}

// Levels of flag 2 (the front-end screens, the Meadow) get the engine's
// listener and, without a camera, its default camera; the others (the
// arena) the game's "Mic".
TEST_F(SampleWorld, FlagTwoLevelsHaveTheEnginesListenerTheOthersAMic)
{
    Start();
    Frame();
    Level* begin = g_game->GetTopLevel();
    ASSERT_NE(begin, nullptr);
    EXPECT_NE(std::string(begin->GetName()).find("screens\\begin\\begin.atr"), std::string::npos) << begin->GetName();
    EXPECT_EQ(begin->worldSettings.flags & 2u, 2u);
    ASSERT_EQ(begin->GetListenerCount(), 1);
    EXPECT_STREQ(begin->GetListener(0)->GetName(), "[Microphone]");
    EXPECT_EQ(begin->GetCameraCount(), 1) << "the default camera";
    Frame();
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    EXPECT_EQ(g_game->GetStackCount(), 1);
    EXPECT_NE(std::string(meadow->GetName()).find("meadow.atr"), std::string::npos);
    ASSERT_EQ(meadow->GetListenerCount(), 1);
    EXPECT_STREQ(meadow->GetListener(0)->GetName(), "[Microphone]");
    ASSERT_TRUE(EnterFromMeadow(Tools::MultiplayerTables::kArena, "Arena"));
    Level* arena = g_game->GetTopLevel();
    EXPECT_EQ(arena->worldSettings.flags & 2u, 0u);
    ASSERT_EQ(arena->GetListenerCount(), 1);
    EXPECT_STREQ(arena->GetListener(0)->GetName(), "Mic");
}

// Camera 0 is the player's eye, south of the Meadow's scene: of its actors
// only the far spinner (category 0x10) is stopped; the listener always
// updates, and the scene's own actors
// are all of categories the game always updates.
TEST_F(SampleWorldTimed, CullingStopsOnlyTheFarSpinnerOfTheMeadow)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    Camera* camera = meadow->GetCamera(0);
    ASSERT_NE(camera, nullptr);
    std::vector<std::string> stopped;
    for (Actor* actor = meadow->GetDirectory().GetHead(); actor; actor = ActorTreeIterator::Next(actor))
        if (!actor->ShouldUpdate())
            stopped.push_back(actor->GetName());
    // The post by the gate is far too and in a category of its own: it is
    // updated once its first hit marks it (SampleWorld.ThePlainActorsAreGameActors).
    EXPECT_EQ(stopped, (std::vector<std::string>{"spinner_far", "post"}));
    Actor* near = meadow->FindActorByName("spinner_near");
    Actor* far = meadow->FindActorByName("spinner_far");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_LT((near->position - camera->position).Length(), 60.0f);
    EXPECT_GT((far->position - camera->position).Length(), 60.0f);
    Frame(120);
    Vec3 nearAngles, farAngles;
    near->GetRotationEuler(nearAngles);
    far->GetRotationEuler(farAngles);
    EXPECT_NEAR(nearAngles.y, 0.7853982f, 0.05f) << "the near spinner turned half its quarter in two seconds";
    EXPECT_EQ(farAngles.y, 0.0f) << "the far one is not updated";
}

TEST_F(SampleWorld, TheMeadowsPatrolIsTheGamesPathWithTheGamesNodeKeys)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    auto* patrol = dynamic_cast<GamePath*>(meadow->GetPaths().FindById(40));
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->GetGameFields().pteranPath, 1);
    ASSERT_EQ(patrol->GetSpline().GetNodeCount(), 3);
    auto* first = dynamic_cast<GamePathNode*>(patrol->GetSpline().GetNode(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameFields().ptp180, 1);
    EXPECT_EQ(first->GetGameFields().shotsToFire, 3);
    EXPECT_STREQ(first->GetGameFields().lookAt.CStr(), "gate");
    EXPECT_EQ(patrol->GetPtp180At(1.0f), 1);
    EXPECT_EQ(patrol->GetPtSplnAt(3.0f), 1);
}

TEST_F(SampleWorldTimed, TheOptionsAreSavedAndLoadedBackThroughTheMemoryUnit)
{
    Start();
    Frame(2);
    HistoryFile* options = Game().FindHistoryFile("Options.hst");
    HistoryFile* controls = Game().FindHistoryFile("ControlSetup.hst");
    ASSERT_NE(options, nullptr);
    ASSERT_NE(controls, nullptr);
    ASSERT_EQ(options->GetValue(1), 1);
    const std::string slot = dir / "save/Single Player Options";
    std::vector<uint8_t> expected;
    for (int32_t i = 1; i <= options->Count(); ++i)
        expected.push_back(uint8_t(options->GetValue(i)));
    for (int32_t i = 1; i <= controls->Count(); ++i)
        expected.push_back(uint8_t(controls->GetValue(i)));
    expected.resize(100, 0);
    // The keeper's check, the save, the change and the load: some seconds.
    bool changed = false;
    for (int frame = 0; frame < 1200 && !(changed && options->GetValue(1) == 1); ++frame) {
        Frame();
        changed = changed || options->GetValue(1) == 0;
    }
    EXPECT_TRUE(changed) << "the archivist turned the crosshair option off after the save";
    EXPECT_EQ(options->GetValue(1), 1) << "and the load gave the saved value back";
    EXPECT_EQ(TestSupport::ReadWholeFile(slot), Tools::SaveSlotFile(expected, 100))
        << "the slot holds the Options bytes, then the ControlSetup bytes";
}

} // namespace
