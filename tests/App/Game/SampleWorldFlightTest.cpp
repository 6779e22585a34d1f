// The pteranodon in the running game: the Sky level, requested from the
// Meadow, flown by the sample's pad script: the bird keeps its lowest
// speed, stays in the corridor while it steers, and the jump cycles the
// flight view; its gun's rounds and its missile fly ahead of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "GameFixture.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleSky.h"

namespace {

TEST_F(SampleWorld, ThePteranodonFlies)
{
    CalibrateTimeStampClock();
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(dir.Path() + "/Data/PadScripts/SkyFlight.txt", &error)) << error;
    InstallPadScript(&script);
    Start();
    ASSERT_TRUE(EnterFromMeadow(Tools::kSkyLevel, "Sky"));
    Player* player = Player::FindFirstInLevel(g_game->GetTopLevel());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerType(), Player::kFlying);
    EXPECT_EQ(player->m_flightPaths.size(), 2u);
    EXPECT_EQ(player->m_flightCameraMode, 8) << "the saved view";
    auto frame = [&] { return script.RunningSection() < 0 ? -1 : int32_t(app->FrameCounter() - 1 - script.SectionStart()); };
    // The drag keeps the bird at twenty times its speed a second; from the
    // second second on it never flies slower than the lowest speed gives.
    const float slowest = Tools::kSkyLowestSpeed * 20.0f * 0.9f;
    float widest = 0.0f;
    float highest = 0.0f;
    std::vector<int32_t> views;
    while (frame() < 120) {
        Frame();
        ASSERT_FALSE(HasFatalFailure());
        const int32_t f = frame();
        if (f >= 60) {
            EXPECT_GE(player->GetVelocity().Length(), slowest) << "frame " << f;
        }
        widest = std::fmax(widest, std::fabs(player->position.x));
        highest = std::fmax(highest, std::fabs(player->position.y - Tools::kSkyStartY));
        if (f == 95 || f == 105 || f == 115)
            views.push_back(player->m_flightCameraMode);
        if (f == 60) {
            // The reticles show their pictures on the flight ahead.
            for (CScreenSprite* reticle : player->m_reticles) {
                ASSERT_NE(reticle, nullptr);
                EXPECT_GE(reticle->GetFrame(0).texture, 0) << "its picture loaded";
                EXPECT_EQ(reticle->visible, 1);
                EXPECT_GT(reticle->x, 0.0f);
                EXPECT_LT(reticle->x, 1.0f);
                EXPECT_GT(reticle->y, 0.0f);
                EXPECT_LT(reticle->y, 1.0f);
            }
        }
    }
    EXPECT_GT(widest, 1.0f) << "the stick steers";
    EXPECT_LT(widest, Tools::kSkyCorridorWidth + 1.0f);
    EXPECT_LT(highest, Tools::kSkyCorridorHeight + 1.0f);
    EXPECT_EQ(views, (std::vector<int32_t>{6, 7, 8}));
    EXPECT_FALSE(player->IsDead());
    InstallPadScript(nullptr);
}

// Fire held for a second, then the missile: the gun's effects and the
// missile's type are in the sample, so rounds fly ahead of the bird (north,
// -z) and the missile leaves ahead of it with its glow.
TEST_F(SampleWorld, ThePteranodonsGunAndMissileFlyAhead)
{
    CalibrateTimeStampClock();
    Tools::PadScriptWriter w;
    w.Frame(1, {"kPadKeyConfirm"}).After("Sky").Span(0, 29, {}).Span(30, 89, {"kPadPrimaryFire"});
    w.Span(90, 99, {}).Span(100, 129, {"kPadSecondaryFire"}).Span(130, 200, {});
    PadScript script;
    ASSERT_TRUE(script.Parse(w.Str(), nullptr));
    InstallPadScript(&script);
    Start();
    ASSERT_TRUE(EnterFromMeadow(Tools::kSkyLevel, "Sky"));
    Level* sky = g_game->GetTopLevel();
    Player* player = Player::FindFirstInLevel(sky);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->m_lockOnDisplay, nullptr);
    const int32_t missiles = player->m_lockOnDisplay->m_missileCount;
    ASSERT_GT(missiles, 0);
    auto frame = [&] { return script.RunningSection() < 0 ? -1 : int32_t(app->FrameCounter() - 1 - script.SectionStart()); };
    int32_t roundsAhead = 0;
    float missileAhead = 0.0f;
    bool glowing = false;
    while (frame() < 160) {
        Frame();
        ASSERT_FALSE(HasFatalFailure());
        const int32_t f = frame();
        ParticleManager* manager = sky->particles ? sky->particles->GetManager() : nullptr;
        if (f >= 40 && f < 90) {
            int32_t ahead = 0;
            for (Particle* p = manager ? manager->GetFirstRoot() : nullptr; p; p = p->m_nextSibling)
                ahead += p->IsAlive() && p->GetPosition().z < player->position.z - 3.0f;
            roundsAhead = std::max(roundsAhead, ahead);
        }
        if (Actor* missile = sky->FindActorByName("PteranadonRocket")) {
            missileAhead = std::fmax(missileAhead, player->position.z - missile->position.z);
            for (Particle* p = manager ? manager->GetFirstRoot() : nullptr; p; p = p->m_nextSibling)
                glowing |= p->IsAlive() && (p->GetPosition() - missile->position).Length() < 0.5f;
        }
    }
    EXPECT_GT(roundsAhead, 0) << "the gun's rounds fly ahead";
    EXPECT_EQ(player->m_lockOnDisplay->m_missileCount, missiles - 1);
    EXPECT_GT(missileAhead, 10.0f) << "the missile outruns the bird";
    EXPECT_TRUE(glowing) << "the missile carries its glow";
    InstallPadScript(nullptr);
}

} // namespace
