// The player in water: wading and going under, the surface and the depths
// following the head, swimming where it looks, the stroke sound's cycle,
// drowning, and the leap onto a bank, clear and blocked.
#include <gtest/gtest.h>

#include <vector>

#include "App/Input/PadState.h"
#include "Game/Shell/KavanGame.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "tests/App/Sound/SoundScope.h"

using PlayerTest::PlayerWorld;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The deep water floats above the floor: nothing under a swimmer.
constexpr float kDeepBottom = 10.0f;
constexpr float kDeepTop = 20.0f;
constexpr float kBankTop = 3.2f;
constexpr float kPoolTop = 3.0f;
constexpr float kCliffTop = 8.0f;
constexpr float kPoolEdgeX = 20.0f;

// A player that keeps the damage it takes.
class DamageRecordingPlayer : public Player {
public:
    using Player::Player;
    void TakeDamage(const DamageInfo& damage, bool notify) override
    {
        taken.push_back(damage);
        Player::TakeDamage(damage, notify);
    }
    std::vector<DamageInfo> taken;
};

void Values(PlayerProperties& p)
{
    p.maxRunSpeed = 6.0f;
    p.maxStrafeSpeed = 5.0f;
    p.turnSpeed = 180.0f;
    p.swimSpeed = 4.0f;
    p.drownInitialTime = 10.0f;
    p.drownInterval = 2.0f;
    p.drownDamage = 5.0f;
    p.fallDamageMinSpeed = 100.0f;
    p.fallDamageMaxSpeed = 200.0f;
}

// The floor, and north of z = -4 (faces toward +z) a bank 3.2 high over
// x in [-10, 10] and a cliff 8 high over x in [10, 20].
Tools::StaticGeometryWriter PoolWorld()
{
    Tools::StaticGeometryWriter w = PlayerTest::Floor();
    const struct {
        float x0, x1, top;
    } walls[] = {{-10, 10, kBankTop}, {10, 20, kCliffTop}};
    for (const auto& b : walls) {
        MovementTest::AddQuad(w, Vec3 {b.x0, b.top, -20}, Vec3 {0, 0, 16}, Vec3 {b.x1 - b.x0, 0, 0}); // top
        MovementTest::AddQuad(w, Vec3 {b.x0, 0, -4}, Vec3 {b.x1 - b.x0, 0, 0}, Vec3 {0, b.top, 0}); // face
    }
    return w;
}

class PlayerSwimming : public ::testing::Test {
protected:
    PlayerSwimming() : world(PoolWorld())
    {
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        // The pool before the bank and the cliff, 3 deep; a wading strip
        // along its east edge, 1 deep; deep water far off in the air.
        AddWater(Vec3 {5, kPoolTop / 2, 3}, Vec3 {30, kPoolTop, 14});
        AddWater(Vec3 {kPoolEdgeX + 5, 0.5f, 0}, Vec3 {10, 1, 10});
        AddWater(Vec3 {-30, (kDeepBottom + kDeepTop) / 2, 0}, Vec3 {20, kDeepTop - kDeepBottom, 40});
    }
    void AddWater(const Vec3& centre, const Vec3& size)
    {
        auto* volume = new Actor("water", "Volume", "");
        volume->category = Actor::kCategoryVolume;
        volume->SetPosition(centre);
        volume->GetFluidState()->density = 1.0f;
        Level::AddAndInitialiseActor(world.level, volume, nullptr);
        volume->collisionShapes = new CollisionShapeList();
        volume->collisionShapes->AddBox(size);
        volume->UpdateBoundingRadius();
        volume->TurnOn();
    }
    void Start(const Vec3& at)
    {
        player = world.AddPlayer<DamageRecordingPlayer>(at, Values);
        // A density of its own makes it follow the volumes it is in.
        player->GetFluidState()->density = 1.0f;
        player->stateFlags |= Actor::kStateTrackVolumes;
        // The view camera catches up with the eye over the first frames.
        for (int i = 0; i < 10; ++i)
            world.Step(kDt);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }
    int32_t State() const { return player->GetCurrentStateIdOrZero(); }
    bool HeadUnder() const { return (player->m_movementFlags & Player::kHeadUnderwater) != 0; }

    PlayerWorld world;
    DamageRecordingPlayer* player = nullptr;
};

TEST_F(PlayerSwimming, DroppedInDeepWaterItHoversUnderAndRisesToTheSurface)
{
    Start(Vec3 {-30, 14, 0});
    ASSERT_EQ(State(), Player::kUnderwaterIdle);
    EXPECT_TRUE(player->IsInWater());
    EXPECT_TRUE(HeadUnder());
    EXPECT_EQ(player->GetGravity(), 0.0f);
    // Without a stroke it stays where it is.
    const float y = player->position.y;
    Steps(60);
    EXPECT_EQ(State(), Player::kUnderwaterIdle);
    EXPECT_NEAR(player->position.y, y, 0.05f);
    // Up held: it rises until the head is out, then stays on the surface,
    // never rising out of the water.
    world.Pad(kPadJump);
    int frames = 0;
    while (State() == Player::kUnderwaterIdle && frames++ < 600)
        world.Step(kDt);
    ASSERT_EQ(State(), Player::kWaterSurfaceIdle);
    EXPECT_FALSE(HeadUnder());
    for (int i = 0; i < 60; ++i) {
        world.Step(kDt);
        ASSERT_EQ(State(), Player::kWaterSurfaceIdle) << i;
        EXPECT_LE(player->GetVelocity().y, 0.0f) << i;
    }
    EXPECT_EQ(player->GetGravity(), 0.0f);
    // Crouch pushes it down until the head goes under.
    world.Pad(kPadDuck);
    frames = 0;
    while (State() == Player::kWaterSurfaceIdle && frames++ < 120)
        world.Step(kDt);
    EXPECT_EQ(State(), Player::kUnderwaterIdle);
    EXPECT_TRUE(HeadUnder());
}

TEST_F(PlayerSwimming, AWaderGoesUnderWhereTheWaterReachesOverItsHead)
{
    // Dry ground: no wading.
    Start(Vec3 {25, 0.2f, 20});
    EXPECT_EQ(player->m_movementFlags & Player::kWading, 0u);
    EXPECT_EQ(player->ProbeWaterDepth(), 0);
    // Knee-deep: wading, on foot.
    player->SetPosition(Vec3 {25, 0.2f, 0});
    Steps(2);
    EXPECT_EQ(State(), Player::kIdle);
    EXPECT_NE(player->m_movementFlags & Player::kWading, 0u);
    EXPECT_EQ(player->ProbeWaterDepth(), 1);
    // West into the pool, 3 deep: under water from its edge on.
    world.Pad(kPadMoveLeft);
    int frames = 0;
    while (State() == Player::kIdle || State() == Player::kRun) {
        ASSERT_LT(frames++, 300);
        world.Step(kDt);
    }
    EXPECT_EQ(State(), Player::kUnderwaterIdle);
    EXPECT_EQ(player->m_movementFlags & Player::kWading, 0u);
    EXPECT_NEAR(player->position.x, kPoolEdgeX, 0.3f);
}

TEST_F(PlayerSwimming, ForwardSwimsWhereTheViewLooks)
{
    Start(Vec3 {-30, 14, 0});
    for (float pitch : {-30.0f, 30.0f}) {
        SCOPED_TRACE(pitch);
        ASSERT_EQ(State(), Player::kUnderwaterIdle);
        player->m_viewPitch = pitch;
        Vec3 look {0, 0, -1};
        player->GetViewRotation(look, true, false, false);
        const Vec3 from = player->position;
        world.Pad(kPadMoveForward);
        Steps(60);
        world.Pad(0);
        const Vec3 moved = player->position - from;
        EXPECT_LT(moved.z, -0.5f);
        EXPECT_GT(moved.y * look.y, 0.0f) << moved.y << " " << look.y;
        player->SetPosition(Vec3 {-30, 14, 0});
        player->SetVelocity(Vec3 {0, 0, 0});
        player->m_velocityRequest = Vec3 {0, 0, 0};
        Steps(1);
    }
}

TEST_F(PlayerSwimming, HeldForwardPlaysOneStrokeASecondAndReachesTheSwimSpeed)
{
    Start(Vec3 {-30, 14, 0});
    world.Pad(kPadMoveForward);
    int strokes = 0;
    for (int i = 0; i < 3 * 60 + 30; ++i) {
        const float before = player->m_swimStrokeSoundTimer;
        world.Step(kDt);
        if (player->m_swimStrokeSoundTimer > before)
            ++strokes;
    }
    EXPECT_EQ(strokes, 4);
    Vec3 forward;
    player->LocalToWorldDirectionUnscaled(forward, Vec3 {0, 0, -1});
    EXPECT_NEAR(Dot(player->GetVelocity(), forward), 4.0f, 0.05f);
}

TEST_F(PlayerSwimming, KeptUnderItDrownsAfterTheFirstTimeThenEveryInterval)
{
    Start(Vec3 {-30, 14, 0});
    ASSERT_EQ(State(), Player::kUnderwaterIdle);
    // Its time under water runs from the dive on.
    const float before = player->m_timeUnderwater;
    std::vector<float> times;
    float t = 0.0f;
    size_t seen = 0;
    while (t < 15.0f) {
        world.Step(kDt);
        t += kDt;
        if (player->taken.size() > seen) {
            seen = player->taken.size();
            times.push_back(t);
        }
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(before + times[0], 10.0f + kDt, 2 * kDt);
    EXPECT_NEAR(times[1] - times[0], 2.0f, 2 * kDt);
    EXPECT_NEAR(times[2] - times[1], 2.0f, 2 * kDt);
    for (const DamageInfo& d : player->taken) {
        EXPECT_EQ(d.kind, 4);
        EXPECT_FLOAT_EQ(d.amount, 5.0f);
    }
    // Surfacing ends the drowning and its clock.
    world.Pad(kPadJump);
    int frames = 0;
    while (State() != Player::kWaterSurfaceIdle && frames++ < 600)
        world.Step(kDt);
    ASSERT_EQ(State(), Player::kWaterSurfaceIdle);
    EXPECT_EQ(player->m_drowning, 0);
    EXPECT_EQ(player->m_timeUnderwater, 0.0f);
}

// Coming up, the surfacing sound tells whether it was drowning; the exit
// sound follows either way.
TEST_F(PlayerSwimming, SurfacingSoundsBadAfterDrowningAndGoodBefore)
{
    SoundTest::SoundScope scope;
    const SoundRef bad = scope.Add(), good = scope.Add(), exit = scope.Add(), drown = scope.Add();
    scope.Start(world.game);
    Start(Vec3 {-30, 14, 0});
    ASSERT_EQ(State(), Player::kUnderwaterIdle);
    player->m_sounds[kWaterSurfaceBadSnd] = bad;
    player->m_sounds[kWaterSurfaceGoodSnd] = good;
    player->m_sounds[kExitWaterSnd] = exit;
    player->m_sounds[kDrownSnd] = drown;
    for (const bool drowning : {false, true}) {
        if (player->sounds)
            player->sounds->Clear();
        world.Pad(kPadDuck);
        int frames = 0;
        while (State() != Player::kUnderwaterIdle && frames++ < 600)
            world.Step(kDt);
        world.Pad(0);
        if (drowning)
            while (!player->m_drowning && frames++ < 1200)
                world.Step(kDt);
        ASSERT_EQ(player->m_drowning != 0, drowning);
        world.Pad(kPadJump);
        while (State() != Player::kWaterSurfaceIdle && frames++ < 1800)
            world.Step(kDt);
        ASSERT_EQ(State(), Player::kWaterSurfaceIdle) << drowning;
        const std::vector<int32_t> heard = SoundTest::SoundScope::Heard(player);
        const std::vector<int32_t> expected = drowning ? std::vector<int32_t> {drown.soundId, bad.soundId, exit.soundId}
                                                       : std::vector<int32_t> {good.soundId, exit.soundId};
        EXPECT_EQ(heard, expected) << (drowning ? "after drowning" : "without drowning");
    }
}

TEST_F(PlayerSwimming, TheLeapClearsALowBankOrOnlyRisesAndFallsAtACliff)
{
    const struct {
        float x; // before the bank or before the cliff
        bool clears;
    } cases[] = {{0.0f, true}, {15.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // On the surface, 0.7 from the face.
        const Vec3 at {c.x, kPoolTop - 1.45f, -3.3f};
        if (!player) {
            Start(at);
        } else {
            player->SetPosition(at);
            player->SetVelocity(Vec3 {0, 0, 0});
            Steps(10);
        }
        ASSERT_EQ(State(), Player::kWaterSurfaceIdle);
        player->m_leapVector = Vec3 {0, 0, -1.0f};
        player->SetMode0(Player::kLeapToShore);
        EXPECT_EQ(player->GetGravity(), Player::kWalkingGravity);
        EXPECT_NEAR(player->GetVelocity().y, 12.0f, 1e-3f);
        const float startZ = player->position.z;
        int frames = 0;
        while (State() == Player::kLeapToShore && frames++ < 120)
            world.Step(kDt);
        EXPECT_EQ(player->m_leapClear, c.clears ? 1 : 0);
        if (!c.clears) {
            // Straight up and down again.
            EXPECT_EQ(State(), Player::kFall);
            EXPECT_NEAR(player->position.z, startZ, 0.05f);
            continue;
        }
        // Over the edge and onto the bank, standing.
        frames = 0;
        while (State() != Player::kIdle && frames++ < 120)
            world.Step(kDt);
        Steps(30);
        EXPECT_EQ(State(), Player::kIdle);
        EXPECT_LT(player->position.z, -4.5f);
        EXPECT_NEAR(player->position.y, kBankTop + 0.2f, 0.1f);
    }
}

// A multiplayer player, for the resets only the single player makes.
class MultiplayerSwimmer : public Player {
public:
    using Player::Player;
    bool IsMultiplayer() override { return true; }
};

class PlayerSwimmingResets : public PlayerSwimming, public ::testing::WithParamInterface<bool> {
};

TEST_P(PlayerSwimmingResets, OnlyTheSinglePlayerResetsSpheresCrouchAndDrowningInTheWater)
{
    const bool multiplayer = GetParam();
    Player* swimmer = multiplayer ? world.AddPlayer<MultiplayerSwimmer>({-30, 14, 0}, Values)
                                  : world.AddPlayer({-30, 14, 0}, Values);
    swimmer->GetFluidState()->density = 1.0f;
    swimmer->stateFlags |= Actor::kStateTrackVolumes;
    for (int i = 0; i < 10; ++i)
        world.Step(kDt);
    // The head goes by the view camera, which only the single player's own
    // update moves here: it is put at the eye, under water.
    ASSERT_NE(swimmer->m_camera, nullptr);
    swimmer->m_camera->SetPosition(swimmer->position + Vec3 {0, 1.6f, 0});
    swimmer->SetMode0(Player::kUnderwaterIdle);
    ASSERT_EQ(swimmer->GetCurrentStateIdOrZero(), Player::kUnderwaterIdle);
    // Leaving: the single player stops drowning.
    swimmer->m_drowning = 1;
    swimmer->SetMode0(Player::kIdle);
    EXPECT_EQ(swimmer->m_drowning, multiplayer ? 1 : 0);
    // Entering: the single player stands up and turns its spheres on.
    swimmer->SetCrouched(1);
    CollisionPrimitive* sphere = swimmer->collisionShapes->Get(swimmer->m_bodySpheres[1].index);
    ASSERT_NE(sphere, nullptr);
    sphere->m_enabled = 0;
    swimmer->SetMode0(Player::kUnderwaterIdle);
    ASSERT_EQ(swimmer->GetCurrentStateIdOrZero(), Player::kUnderwaterIdle);
    EXPECT_EQ((swimmer->GetMovementFlags() & Player::kCrouched) != 0, multiplayer);
    EXPECT_EQ(sphere->m_enabled, multiplayer ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(SingleOrMultiplayer, PlayerSwimmingResets, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Multiplayer" : "Single"; });

} // namespace
