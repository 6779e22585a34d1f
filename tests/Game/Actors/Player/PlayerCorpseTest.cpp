// The player's corpse: the implosion's path and shape, the tilt to the
// ground, the single player's corpse that stays, and its camera link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "PlayerTestSupport.h"
#include "Engine/Core/ResourceTestDoubles.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

using PlayerTest::PlayerWorld;

namespace {

// Gives each test its own world and a corpse that is already initialised and turned on. The tests
// then drive it by hand, through its modes, its time in mode or direct calls to Update, so nothing
// depends on stepping the world.
class PlayerCorpse : public ::testing::Test {
protected:
    void SetUp() override
    {
        corpse = new DeadPlayer("corpse", "DeadPlayer", nullptr);
        Level::AddAndInitialiseActor(world.level, corpse, nullptr);
        corpse->TurnOn();
    }

    PlayerWorld world;
    DeadPlayer* corpse = nullptr;
};

TEST_F(PlayerCorpse, TheImplosionStretchesTheBodyAndPullsItToThePoint)
{
    corpse->SetPosition(Vec3{10, 0, 0});
    corpse->m_implosionCentre = Vec3{0, 0, 0};
    corpse->SetMode0(DeadPlayer::kImplodingDeath);
    // -1.0471976 is minus a third of pi: entering the mode pitches the body back by 60 degrees at
    // once.
    EXPECT_NEAR(corpse->GetEulerAngles().x, -1.0471976f, 1e-5f);
    EXPECT_EQ(corpse->m_implosionCentre.y, 2.0f) << "raised by 2";
    struct Case {
        float t;
        float scaleY;
        float scaleX;
        float along; // of the way to the centre
    };
    // The way to the centre grows with the square of the time, (t / 4.5)^2, while the width
    // shrinks as 1 - t / 9. At 2 s that is 4 / 20.25 = 0.198 of the way, so x = 8.02 and y = 0.40,
    // with a width of 0.778. The height stays at 3 until the end, where it drops to 0.5 like the
    // width.
    const Case cases[] = {{2.0f, 3.0f, 1.0f - 2.0f / 9.0f, 4.0f / 20.25f}, {3.0f, 3.0f, 1.0f - 3.0f / 9.0f, 9.0f / 20.25f},
        {4.5f, 0.5f, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        // The time in mode is written directly and the update gets a zero step, so each row is
        // checked on its own and not as the sum of earlier frames.
        corpse->modeState->timeInMode = c.t;
        corpse->UpdateImplosion(0.0f);
        EXPECT_NEAR(corpse->scale.y, c.scaleY, 1e-4f) << c.t;
        EXPECT_NEAR(corpse->scale.x, c.scaleX, 1e-4f) << c.t;
        EXPECT_NEAR(corpse->position.x, 10.0f * (1.0f - c.along), 1e-4f) << c.t;
        EXPECT_NEAR(corpse->position.y, 2.0f * c.along, 1e-4f) << c.t;
    }
    EXPECT_TRUE(corpse->on) << "still on at 4.5 s";
    corpse->modeState->timeInMode = 4.6f;
    corpse->UpdateImplosion(0.0f);
    EXPECT_FALSE(corpse->on) << "turned off past 4.5 s";
}

TEST_F(PlayerCorpse, ItNeverTiltsMoreThanFifteenDegreesAndRightsItselfOffTheGround)
{
    // 0.5 radians is about 28.6 degrees, well past the limit on both axes and with opposite signs,
    // so the clamp has to work in both directions.
    corpse->SetRotationEuler(Vec3{0.5f, 0.0f, -0.5f});
    for (int i = 0; i < 5; ++i) {
        corpse->Update(1.0f / 60.0f);
        EXPECT_LE(std::fabs(corpse->GetEulerAngles().x), DeadPlayer::kMaxTilt + 1e-6f);
        EXPECT_LE(std::fabs(corpse->GetEulerAngles().z), DeadPlayer::kMaxTilt + 1e-6f);
    }
    // Without a ground contact the targets are 0: it stays where the clamp put it.
    EXPECT_NEAR(corpse->GetEulerAngles().x, DeadPlayer::kMaxTilt, 1e-5f);
}

TEST_F(PlayerCorpse, ASinglePlayersCorpseStaysAfterItsWait)
{
    auto* follow = new FollowCamera();
    Level::AddAndInitialiseActor(world.level, follow, nullptr);
    follow->Follow(corpse, 1);
    // The link has two ends: the camera knows whom it follows, and the corpse knows its camera.
    // Both are set here, since letting go is later started from the corpse's side.
    corpse->SetCameraLink(follow);
    EXPECT_EQ(corpse->GetCameraLink(), follow);
    corpse->SetMode0(DeadPlayer::kDie);
    corpse->OnAnimationEnd();
    EXPECT_EQ(corpse->m_countdown.duration, DeadPlayer::kAnimationWait);
    // 300 frames of 1/60 s are five seconds, time enough for a change of mode after the wait to
    // show.
    for (int i = 0; i < 300; ++i)
        corpse->Update(1.0f / 60.0f);
    EXPECT_EQ(corpse->modeState->modeId, DeadPlayer::kDie) << "no decomposing in single player";
    EXPECT_TRUE(corpse->on);
    EXPECT_EQ(follow->GetFollowed(), corpse);
    // Turned off, it lets its camera go; the camera keeps circling the last point.
    corpse->TurnOff();
    EXPECT_EQ(follow->GetFollowed(), nullptr);
    EXPECT_EQ(follow->GetHotPoint(), -1);
    EXPECT_FALSE(corpse->IsVisible());
}

TEST_F(PlayerCorpse, ASwarmBoreDeathPlaysItsFinishBeforeTheWait)
{
    // A stopped countdown with an odd elapsed time: had the first animation end started the wait,
    // 0.5 would have been reset to 0.
    corpse->m_countdown.duration = 0.0f;
    corpse->m_countdown.elapsed = 0.5f;
    corpse->SetMode0(DeadPlayer::kSwarmBoreDeath);
    corpse->OnAnimationEnd();
    EXPECT_EQ(corpse->modeState->modeId, DeadPlayer::kSwarmBoreFinish);
    EXPECT_EQ(corpse->m_countdown.duration, 0.0f) << "no wait yet";
    EXPECT_EQ(corpse->m_countdown.elapsed, 0.5f);
    // The second end comes in the finish mode. It keeps that mode and only now starts the four
    // seconds.
    corpse->OnAnimationEnd();
    EXPECT_EQ(corpse->modeState->modeId, DeadPlayer::kSwarmBoreFinish);
    EXPECT_TRUE(corpse->m_countdown.IsRunning());
    EXPECT_EQ(corpse->m_countdown.duration, 4.0f);
    EXPECT_EQ(corpse->m_countdown.elapsed, 0.0f);
}

TEST_F(PlayerCorpse, ItsStartMarksItsExtrasAndItsCameraLetsGoWhenItLeavesTheWorld)
{
    EXPECT_TRUE(corpse->extras && corpse->extras->word16 == 4);
    auto* follow = new FollowCamera();
    Level::AddAndInitialiseActor(world.level, follow, nullptr);
    follow->Follow(corpse, 1);
    corpse->SetCameraLink(follow);
    // Leaving the grid without a TurnOff first must release the camera as well, or it would go on
    // following an actor that is no longer in the world.
    corpse->RemoveFromGrid();
    EXPECT_EQ(follow->GetFollowed(), nullptr);
    EXPECT_EQ(follow->GetHotPoint(), -1);
}

TEST_F(PlayerCorpse, WithoutOption4NoPartIsRemoved)
{
    // No options file: option 4 is off; nothing is spawned or hidden.
    for (int32_t part : {0, 1, 2, 3, 4, 5, 6, -1})
        corpse->RemoveBodyPart(part);
    EXPECT_TRUE(corpse->attachedEffects.IsEmpty());
}

// Ramps rising along +x across z: 30 degrees from x = 0 and 60 degrees from
// x = 30, each 20 long.
Tools::StaticGeometryWriter Ramps()
{
    Tools::StaticGeometryWriter w;
    for (float degrees : {30.0f, 60.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        const float x = degrees < 45.0f ? 0.0f : 30.0f;
        // The corner lies at the foot of the ramp. The z edge crossed with the uphill edge gives a
        // normal that points up; swapping the two would turn it under the ramp. The 30 degree ramp
        // ends at x = 17.3, so the two don't overlap.
        MovementTest::AddQuad(w, Vec3{x, 0, -20}, Vec3{0, 0, 40}, Vec3{20 * std::cos(a), 20 * std::sin(a), 0});
    }
    return w;
}

TEST(PlayerCorpseOnSlopes, ItLeansIntoAThirtyDegreeSlopeUpToFifteenAndStaysLevelOnSixty)
{
    for (float degrees : {30.0f, 60.0f}) {
        PlayerWorld world(Ramps());
        auto* corpse = new DeadPlayer("corpse", "DeadPlayer", nullptr);
        corpse->category = 1;
        corpse->collideMask = 2;
        const float a = degrees * 3.14159265f / 180.0f;
        const float x = (degrees < 45.0f ? 0.0f : 30.0f) + 8.0f;
        // The ramp's height 8 along, plus the lift that keeps a sphere of radius 0.5 clear of the
        // slope, plus a gap of 0.02. For 30 degrees: 4.619 + 0.577 + 0.02 = 5.216.
        corpse->SetPosition(Vec3{x, 8.0f * std::tan(a) + 0.5f / std::cos(a) + 0.02f, 0});
        corpse->GetPhysicsBody()->SetMass(90.0f);
        Level::AddAndInitialiseActor(world.level, corpse, nullptr);
        corpse->SetBoundingRadius(0.5f, true);
        corpse->TurnOn();
        corpse->physics->gravity = 1.0f;
        std::vector<float> rolls;
        for (int i = 0; i < 30; ++i) {
            corpse->Update(1.0f / 60.0f);
            rolls.push_back(std::fabs(corpse->GetEulerAngles().z));
            EXPECT_LE(rolls.back(), DeadPlayer::kMaxTilt + 1e-6f) << degrees;
            EXPECT_EQ(corpse->GetEulerAngles().x, 0.0f) << degrees;
        }
        if (degrees < 45.0f) {
            // A tenth of the slope on the first frame on the ground, then
            // a tenth of what is left each frame, up to 15 degrees.
            const auto first = std::find_if(rolls.begin(), rolls.end(), [](float r) { return r > 0.0f; });
            ASSERT_NE(first, rolls.end());
            EXPECT_NEAR(*first, 0.1f * a, 1e-4f);
            // From 30 degrees the steps run 3, 5.7, 8.1, 10.3, 12.3, 14.1 and then the limit.
            // Several frames in between show that it eases in and doesn't snap.
            EXPECT_GT(std::count_if(rolls.begin(), rolls.end(),
                                    [](float r) { return r > 0.0f && r < DeadPlayer::kMaxTilt; }),
                      3);
            EXPECT_NEAR(rolls.back(), DeadPlayer::kMaxTilt, 1e-6f);
        } else {
            EXPECT_EQ(rolls.back(), 0.0f) << "too steep: level";
        }
    }
}

// A corpse whose mesh has the body-part morphs loses its left leg and foot
// with gore on; turned on again for its next use, it shows both again.
TEST_F(PlayerCorpse, AReusedCorpseShowsTheLegAndFootItLostAgain)
{
    // Removing parts depends on an option, so the game needs an options file here; without one
    // RemoveBodyPart does nothing.
    world.StartGame({{"Options.hst", {1, 1, 1, 1}}});
    WorldTest::BehaviourScope behaviour;
    WorldTest::MeshScope meshes;
    // A name's index is its morph id. Index 0 is a plain animation, so the body parts are 1 to 5
    // and the loops below start at 1.
    meshes.geometry.animationNames = {"idle", "ash", "ash_head", "ash_lleg", "ash_lfoot_lleg", "ash_rleg"};
    corpse->m_bodyPartPrefix = "ash";
    corpse->LoadMesh(world.dir.Write("ash.geo", TestDoubles::GeometryFile(true)).c_str(), true);
    ASSERT_NE(corpse->FindAnimation("ash_lleg"), -1);
    // Gives -1 when there are no weights or the morph isn't among them, which can't be mistaken
    // for shown (1) or hidden (0).
    auto weight = [&](int32_t morph) {
        const Vector<MorphWeight>* weights = corpse->renderState ? corpse->renderState->morphWeights : nullptr;
        for (size_t i = 0; weights && i < weights->Count(); ++i)
            if ((*weights)[i].morphId == morph)
                return (*weights)[i].weight;
        return -1.0f;
    };
    corpse->TurnOn();
    corpse->RemoveBodyPart(4);
    // Indexed by morph - 1: only the left leg (3) and the foot that hangs on it (4) go to 0.
    const float lost[] = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    for (int32_t morph = 1; morph <= 5; ++morph)
        EXPECT_EQ(weight(morph), lost[morph - 1]) << meshes.geometry.animationNames[size_t(morph)];
    corpse->TurnOff();
    corpse->TurnOn();
    for (int32_t morph = 1; morph <= 5; ++morph)
        EXPECT_EQ(weight(morph), 1.0f) << meshes.geometry.animationNames[size_t(morph)];
    // The corpse belongs to the fixture and outlives this body, while the mesh and behaviour
    // scopes end with it, so its visual is released first.
    corpse->ReleaseVisual();
}

} // namespace
