// The game's level: its particle pools, its listener "Mic", the engine's
// default camera and listener for levels of flag 2, and the rumble stopped
// when it goes.
#include <gtest/gtest.h>

#include <memory>

#include "App/Input/PadState.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/World/GameWorld.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/Particle/World/WorldParticleServices.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/WorldTestSupport.h"

namespace {

// Fixture that makes the game on the headless backend with a scope of world services around it;
// the tests make their levels through the game and compare some of them with the engine's plain
// Level.
class GameWorldTest : public ::testing::Test {
protected:
    GameWorldTest() : backend(Platform::UseHeadless()), game(static_cast<KavanGame*>(CreateGame(nullptr))) {}
    ~GameWorldTest() override { delete game; }

    Platform::HeadlessBackend& backend;
    // Stands between backend and game on purpose: the scope is open before CreateGame runs, and
    // closes only after the destructor's body has deleted the game.
    WorldTest::ServicesScope services;
    KavanGame* game;
};

TEST_F(GameWorldTest, EveryGameLevelStartsItsParticlesWithAThousandAndAThousand)
{
    WorldParticleServices particles;
    particles.SetBudgets(4000, 4000);  // what the service would give other levels
    // The services keep a bare pointer to this local object. The inner block ends both levels
    // while it is still set, and it is cleared before the object goes out of scope.
    GetWorldServices().particles = &particles;
    {
        std::unique_ptr<Level> level(game->CreateLevel("one"));
        ASSERT_NE(dynamic_cast<GameWorld*>(level.get()), nullptr);
        // One size below 1000 and one above it: since both end as 1000, the game's level replaces
        // the values instead of raising or capping them.
        level->particlePoolSize = 10;
        level->swooshPoolSize = 5000;
        level->InitEffects();
        ASSERT_NE(level->particles, nullptr);
        EXPECT_EQ(level->particles->GetPoolSize(), 1000);
        EXPECT_EQ(level->particles->GetSwooshSampleBudget(), 1000);
        Level plain("plain");
        plain.InitEffects();
        EXPECT_EQ(plain.particles->GetPoolSize(), 4000) << "the engine's level takes the service's";
    }
    GetWorldServices().particles = nullptr;
}

TEST_F(GameWorldTest, ALevelWithActorsAndWithoutFlagTwoGetsAMicAsItsOnlyListener)
{
    std::unique_ptr<Level> level(game->CreateLevel("one"));
    Actor* thing = new Actor("thing", "Actor", nullptr);
    Level::AddAndInitialiseActor(level.get(), thing, nullptr);
    Actor* other = new Actor("ear", "Actor", nullptr);
    Level::AddAndInitialiseActor(level.get(), other, nullptr);
    // A listener is registered before OnLoaded, yet the count afterwards is 1 and the one left is
    // "Mic": the earlier listener is replaced, not joined.
    level->AddListener(other);
    level->OnLoaded();
    ASSERT_EQ(level->GetListenerCount(), 1);
    Actor* mic = level->GetListener(0);
    EXPECT_STREQ(mic->GetName(), "Mic");
    EXPECT_NE(dynamic_cast<Microphone*>(mic), nullptr);
    EXPECT_EQ(level->FindActorByName("Mic"), mic);
    EXPECT_EQ(level->GetCameraCount(), 0) << "no default camera without flag 2";
}

TEST_F(GameWorldTest, AnEmptyLevelGetsNoMic)
{
    std::unique_ptr<Level> level(game->CreateLevel("empty"));
    // No actor was added, which is the only difference from the set-up that gets a "Mic".
    level->OnLoaded();
    EXPECT_EQ(level->GetListenerCount(), 0);
}

TEST_F(GameWorldTest, ALevelOfFlagTwoGetsTheEnginesCameraAndMicrophone)
{
    std::unique_ptr<Level> level(game->CreateLevel("screen"));
    // Set before OnLoaded, which chooses the listener and camera by it; the OR keeps the other
    // flags of the level.
    level->worldSettings.flags |= 2;
    Level::AddAndInitialiseActor(level.get(), new Actor("thing", "Actor", nullptr), nullptr);
    level->OnLoaded();
    ASSERT_EQ(level->GetListenerCount(), 1);
    EXPECT_STREQ(level->GetListener(0)->GetName(), "[Microphone]");
    EXPECT_EQ(level->GetCameraCount(), 1);
}

TEST_F(GameWorldTest, AGameLevelStopsThePadsRumbleWhenItGoes)
{
    UpdatePadState();
    // Both captures must be in place before the levels die, since the line is written during
    // destruction. The plain level ends at its closing brace, so the first count already covers
    // it.
    WorldTest::LogLines log;
    WorldTest::DebugLines debugger;
    { Level plain("plain"); }
    EXPECT_EQ(debugger.Count("rumble stop"), 0) << "the engine's level leaves it";
    delete game->CreateLevel("one");
    EXPECT_EQ(debugger.Count("rumble stop"), 1);
    EXPECT_EQ(log.Count("rumble stop"), 0) << "a debugger line, not the log's";
}

} // namespace
