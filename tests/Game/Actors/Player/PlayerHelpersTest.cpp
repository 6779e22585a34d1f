// The player's helpers: the stick curves, the ground probe on floors and
// ramps, the collision handler's landings and floor contacts, crouching,
// the head under water, the ledge helpers, the navigation scan, the hit
// directions and the swim steering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Actors/Player/StickCurves.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

using PlayerTest::PlayerWorld;

namespace {

constexpr float kPi = 3.14159265f;

// The floor at 0 over x < 0, and two ramps rising along +x: 44 degrees
// from x = 10 and 46 degrees from x = 30 (each 6 long), across z.
Tools::StaticGeometryWriter FloorAndRamps()
{
    Tools::StaticGeometryWriter w;
    MovementTest::AddQuad(w, Vec3 {-50, 0, -20}, Vec3 {0, 0, 40}, Vec3 {45, 0, 0});
    for (float degrees : {44.0f, 46.0f}) {
        const float x = degrees < 45.0f ? 10.0f : 30.0f;
        const float a = degrees * kPi / 180.0f;
        MovementTest::AddQuad(
            w, Vec3 {x, 0, -20}, Vec3 {0, 0, 40}, Vec3 {6 * std::cos(a), 6 * std::sin(a), 0});
    }
    return w;
}

// The height of a ramp at x.
float RampHeight(float degrees, float start, float x)
{
    return (x - start) * std::tan(degrees * kPi / 180.0f);
}

TEST(PlayerHelpers, StickCurves)
{
    const struct {
        float in, out;
    } deadZone[] = {{0.3f, 0.0f}, {-0.2f, 0.0f}, {0.5f, 0.2857143f}, {-0.65f, -0.5f}, {1.0f, 1.0f}};
    for (const auto& d : deadZone)
        EXPECT_NEAR(ApplyStickDeadZone(d.in), d.out, 1e-6f) << d.in;
    const struct {
        float x, y, outX, outY;
    } shapes[] = {{0.3f, 0.3f, 0.075f, 0.075f}, {-0.95f, 0.0f, -0.9025f, 0.0f}, {0.6f, 0.0f, 0.18f, 0.0f},
        {0.0f, -1.0f, 0.0f, -1.0f}};
    for (const auto& s : shapes) {
        float x = s.x, y = s.y;
        ShapeStickInput(x, y);
        EXPECT_NEAR(x, s.outX, 1e-6f) << s.x << "," << s.y;
        EXPECT_NEAR(y, s.outY, 1e-6f) << s.x << "," << s.y;
    }
}

TEST(PlayerHelpers, HitIndicatorsByTheSourcesLocalPoint)
{
    const struct {
        Vec3 local;
        uint32_t lit;
    } cases[] = {
        {{0.5f, 0, -0.5f}, Player::kHitFrontRight},
        {{0.5f, 0, 0.5f}, Player::kHitBackRight},
        {{1, 0, 0}, Player::kHitFrontRight | Player::kHitBackRight},
        {{-0.5f, 3, -0.5f}, Player::kHitFrontLeft},
        {{-0.5f, 0, 0.5f}, Player::kHitBackLeft},
        {{-1, 0, 0.1f}, Player::kHitFrontLeft | Player::kHitBackLeft},
        {{0, 0, -2}, Player::kHitFrontLeft | Player::kHitFrontRight},
        {{0.1f, 0, 2}, Player::kHitBackLeft | Player::kHitBackRight},
        // At the player's own position (or straight above): from everywhere.
        {{0, 0, 0}, Player::kHitAll},
        {{0, 5, 0}, Player::kHitAll},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Player::HitIndicatorsFor(c.local), c.lit)
            << c.local.x << "," << c.local.y << "," << c.local.z;
}

// A HUD that notes which hit indicators are lit.
class NotingHud : public Hud {
public:
    using Hud::Hud;
    void ShowHitLeft(int32_t) override { lit += "L"; }
    void ShowHitRight(int32_t) override { lit += "R"; }
    void ShowHitTop(int32_t) override { lit += "T"; }
    void ShowHitBottom(int32_t) override { lit += "B"; }
    std::string lit;
};

TEST(PlayerHelpers, AHitWithoutASourceLightsAllFourIndicators)
{
    Player player("player", "Player", nullptr);
    NotingHud hud(&player, nullptr);
    player.m_hud = &hud;
    player.ShowDamageDirection(DamageInfo(10.0f, 1));
    EXPECT_EQ(hud.lit, "TRLB");
    // A source in front and to the right lights that one only.
    Actor source("source", nullptr, nullptr);
    source.SetPosition(Vec3 {0.5f, 0, -0.5f});
    DamageInfo fromSource(10.0f, 1);
    fromSource.source = &source;
    hud.lit.clear();
    player.ShowDamageDirection(fromSource);
    EXPECT_EQ(hud.lit, "R");
    player.m_hud = nullptr;
}

TEST(PlayerHelpers, SlopesAndTheirDownhill)
{
    Player player("player", "Player", nullptr);
    for (float degrees : {0.0f, 30.0f, 44.0f, 46.0f, 60.0f, 180.0f}) {
        const float a = degrees * kPi / 180.0f;
        EXPECT_EQ(player.IsWalkableSlope(Vec3 {-std::sin(a), std::cos(a), 0.0f}), degrees < 45.0f) << degrees;
    }
    Vec3 downhill {0, 0, 0};
    const float a = 46.0f * kPi / 180.0f;
    ASSERT_TRUE(Player::DownhillDirection(Vec3 {-std::sin(a), std::cos(a), 0.0f}, downhill));
    EXPECT_NEAR(downhill.x, -std::cos(a), 1e-5f);
    EXPECT_NEAR(downhill.y, -std::sin(a), 1e-5f);
    // A normal without a horizontal part keeps the direction.
    Vec3 kept {0.5f, -0.5f, 0.0f};
    EXPECT_FALSE(Player::DownhillDirection(Vec3 {0, -1, 0}, kept));
    EXPECT_EQ(kept.x, 0.5f);
    EXPECT_EQ(kept.y, -0.5f);
}

class PlayerHelpersWorld : public ::testing::Test {
protected:
    PlayerWorld world {FloorAndRamps()};
};

TEST_F(PlayerHelpersWorld, TheGroundProbeReadsFloorsAndRamps)
{
    Player* player = world.AddPlayer({-5, 0.1f, 0});
    player->SetGravity(0.0f);
    const struct {
        Vec3 at;
        bool onGround;
        bool steep;
        int32_t stateAfter;
    } places[] = {
        {{-5, 0.1f, 0}, true, false, Player::kIdle},
        {{13, RampHeight(44, 10, 13) + 0.1f, 0}, true, false, Player::kIdle},
        {{33, RampHeight(46, 30, 33) + 0.1f, 0}, false, true, Player::kFall},
        {{-5, 5.0f, 0}, false, false, Player::kIdle},
    };
    for (const auto& p : places) {
        player->SetMode0(Player::kIdle);
        player->SetPosition(p.at);
        player->SetVelocity(Vec3 {0, 0, 0});
        world.Step();
        EXPECT_EQ((player->GetMovementFlags() & Player::kOnGround) != 0, p.onGround) << p.at.x;
        EXPECT_EQ((player->GetMovementFlags() & Player::kSteepSlope) != 0, p.steep) << p.at.x;
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), p.stateAfter) << p.at.x;
    }
    // On the steep ramp: the slope time and its downhill direction.
    player->SetMode0(Player::kIdle);
    player->SetPosition(Vec3 {33, RampHeight(46, 30, 33) + 0.1f, 0});
    world.Step();
    EXPECT_LT(player->m_slopeDirection.x, 0.0f);
    EXPECT_LT(player->m_slopeDirection.y, 0.0f);
    EXPECT_GT(player->m_timeOnSlope, 0.0f);
    // A jump on it is not turned into a fall (by the probe: the jump itself
    // falls once it sinks, so it starts at rest here).
    player->SetVelocity(Vec3 {0, 0, 0});
    player->m_jumpDuration = 1.0f;
    player->SetMode0(Player::kJump);
    world.Step();
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kJump);
    // Walkable ground turns the ground movement on with its steps.
    player->SetMode0(Player::kIdle);
    player->SetPosition(Vec3 {-5, 0.1f, 0});
    world.Step();
    ASSERT_NE(player->extras, nullptr);
    ASSERT_NE(player->extras->groundMovement, nullptr);
    EXPECT_EQ(player->extras->groundMovement->mode, 1);
    EXPECT_EQ(player->extras->groundMovement->stepUp, 0.5f);
    EXPECT_EQ(player->extras->groundMovement->stepDown, 0.4f);
    EXPECT_EQ(player->GetLastGroundContact().m_other, world.root);
}

// Running up onto steep ground falls; the run's rule that a walker does not
// rise is no longer applied to the fall that replaced it in the same probe.
TEST_F(PlayerHelpersWorld, ARunTurnedIntoAFallByTheProbeKeepsItsRise)
{
    Player* player = world.AddPlayer({-5, 0.1f, 0});
    world.Step();
    player->SetPosition(Vec3 {33, RampHeight(46, 30, 33) + 0.1f, 0});
    player->SetMode0(Player::kRun);
    player->SetGravity(0.0f);
    player->SetVelocity(Vec3 {0, 5, 0});
    world.Step();
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kFall);
    EXPECT_GT(player->GetVelocity().y, 1.0f);
    // On walkable ground a run does not rise.
    player->SetPosition(Vec3 {-5, 0.1f, 0});
    world.Step();
    player->SetMode0(Player::kRun);
    player->SetGravity(0.0f);
    player->SetVelocity(Vec3 {0, 5, 0});
    world.Step();
    EXPECT_LE(player->GetVelocity().y, 0.0f);
}

// The slope test's answer is kept while the ground's normal holds: a run
// that stands, slides and is moved between the floor and the ramps must go
// exactly as one that judges the slope afresh every frame.
TEST(PlayerHelpersSlopes, AKeptSlopeAnswerGivesTheFreshlyJudgedRun)
{
    struct Frame {
        Vec3 position;
        Vec3 velocity;
        Vec3 slopeDirection;
        float timeOnSlope;
        uint32_t flags;
        int32_t state;
    };
    const Vec3 places[] = {{-5, 0.1f, 0}, {13, RampHeight(44, 10, 13) + 0.1f, 0}, {-4, 0.1f, 0},
        {33, RampHeight(46, 30, 33) + 0.1f, 0}, {34, RampHeight(46, 30, 34) + 0.1f, 0}, {14, RampHeight(44, 10, 14) + 0.1f, 0}};
    auto run = [&](bool afresh) {
        std::vector<Frame> frames;
        PlayerWorld world {FloorAndRamps()};
        Player* player = world.AddPlayer({-5, 0.1f, 0});
        for (const Vec3& at : places) {
            player->SetMode0(Player::kIdle);
            player->SetPosition(at);
            player->SetVelocity(Vec3 {0, 0, 0});
            for (int i = 0; i < 25; ++i) {
                if (afresh)
                    player->m_judgedGroundKnown = 0;
                world.Step();
                Frame f;
                std::memset(&f, 0, sizeof f);
                f.position = player->position;
                f.velocity = player->GetVelocity();
                f.slopeDirection = player->m_slopeDirection;
                f.timeOnSlope = player->m_timeOnSlope;
                f.flags = player->GetMovementFlags();
                f.state = player->GetCurrentStateIdOrZero();
                frames.push_back(f);
            }
        }
        return frames;
    };
    const std::vector<Frame> kept = run(false);
    const std::vector<Frame> fresh = run(true);
    ASSERT_EQ(kept.size(), fresh.size());
    int steep = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(std::memcmp(&kept[i], &fresh[i], sizeof(Frame)), 0) << "frame " << i;
        steep += (kept[i].flags & Player::kSteepSlope) != 0;
    }
    // Both kinds of ground were stood on, the steep one more than a frame.
    EXPECT_GT(steep, 1);
    EXPECT_LT(steep, int(kept.size()) - 25);
}

// A multiplayer player that does not ride probes the floor below it too.
class GroundedMultiplayerPlayer : public Player {
public:
    using Player::Player;
    bool IsMultiplayer() override { return true; }
};

TEST_F(PlayerHelpersWorld, AMultiplayerPlayersProbePointsDown)
{
    auto* player = world.AddPlayer<GroundedMultiplayerPlayer>({-5, 0.1f, 0});
    player->SetGravity(0.0f);
    player->SetVelocity(Vec3{0, 0, 0});
    world.Step();
    EXPECT_TRUE(player->GetMovementFlags() & Player::kOnGround);
}

TEST(PlayerHelpersWater, SurfacingDropsTheFlashAndTheSinglePlayerAlsoTheWarp)
{
    const struct {
        bool multiplayer;
        int32_t warpAfter;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        PlayerWorld world;
        const bool ownRegistry = !GetManagerRegistry();
        if (ownRegistry)
            CreateManagerRegistry();
        auto* warp = new FullscreenEffect("WaterWarpFullscreenEffect");
        GetManagerRegistry()->AddEffect(warp);
        Player* player = c.multiplayer ? world.AddPlayer<GroundedMultiplayerPlayer>({0, 0.1f, 0})
                                       : world.AddPlayer({0, 0.1f, 0});
        auto* flash = static_cast<ScreenFlash*>(
            world.level->CreateScreenFlash(0, 0, 1, 0.5f, 100.0f, 0.0f, 0.5f, 0.0f, Vec3 {0, 0, 0}, nullptr));
        ASSERT_NE(flash, nullptr);
        player->m_screenFlash.Set(flash);
        warp->SetState(1);
        player->ClearUnderwaterView();
        EXPECT_EQ(player->m_screenFlash.Get(), nullptr) << c.multiplayer;
        // Its hold of 100 s is over at once: two short updates fade it.
        flash->Update(0.01f);
        flash->Update(0.01f);
        EXPECT_EQ(flash->GetState(), ScreenFlash::kFadingOut) << c.multiplayer;
        EXPECT_EQ(warp->GetState(), c.warpAfter) << c.multiplayer;
        delete warp;
        if (ownRegistry)
            DestroyManagerRegistry();
    }
}

TEST(PlayerHelpers, FillWordsSetsEveryWordOfItsRange)
{
    uint32_t words[5] = {1, 2, 3, 4, 5};
    FillWords(words + 1, words + 4, 0);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(words[4], 5u);
}

class PlayerHelpersCollisions : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 1, 0});
        player->SetVelocity(Vec3 {0, -5, 0});
    }
    // A contact of body sphere n (1 to 4) with the floor.
    ContactRecord Contact(int sphere, float normalY, float pointY, Vec3 motion)
    {
        ContactRecord c;
        c.m_self = player;
        c.m_other = world.root;
        c.m_ownPrimitive = player->m_bodySpheres[sphere - 1].index;
        c.m_hit.normal = Vec3 {std::sqrt(1.0f - normalY * normalY), normalY, 0.0f};
        c.m_hit.point = Vec3 {0.0f, pointY, 0.0f};
        c.m_motion = motion;
        return c;
    }
    int32_t Collide(ContactRecord c)
    {
        SweepState state;
        state.keepGoing = 0;
        return player->OnCollision(world.root, &c, &state);
    }

    PlayerWorld world;
    Player* player = nullptr;
};

TEST_F(PlayerHelpersCollisions, ALandingNeedsAllFourConditions)
{
    const Vec3 down {0, -1, 0}, ahead {1, -0.3f, 0};
    const struct {
        int sphere;
        float normalY;
        float pointY;
        Vec3 motion;
        bool held;
        bool landing;
        int floorContacts;
    } cases[] = {
        {1, 1.0f, 1.0f, down, false, true, 0}, {1, 0.79f, 1.0f, down, false, false, 0}, // too steep
        {1, 1.0f, 1.3f, down, false, false, 0}, // not below the sphere's centre
        {1, 1.0f, 1.0f, ahead, false, false, 1}, // a slow step: only the floor contact
        {1, 1.0f, 1.0f, down, true, false, 1}, // held
        {2, 1.0f, 1.0f, down, false, false, 0}, // the middle sphere
    };
    for (const auto& c : cases) {
        player->m_floorContacts = 0;
        player->SetVelocity(Vec3 {0, -5, 0});
        if (c.held)
            player->Hold(-1.0f);
        EXPECT_EQ(Collide(Contact(c.sphere, c.normalY, c.pointY, c.motion)), 1)
            << c.sphere << " " << c.normalY;
        EXPECT_EQ(player->GetVelocity().y == 0.0f, c.landing)
            << c.sphere << " " << c.normalY << " " << c.pointY;
        EXPECT_EQ(player->m_floorContacts, c.floorContacts)
            << c.sphere << " " << c.normalY << " " << c.pointY;
        EXPECT_EQ(player->m_touchedAnything, 1);
        if (c.held)
            player->Release();
    }
}

TEST_F(PlayerHelpersCollisions, TheMoreUprightFloorOfAFrameIsKept)
{
    player->m_floorContacts = 0;
    const Vec3 step {1, 0, 0};
    Collide(Contact(1, 0.85f, 1.0f, step));
    Collide(Contact(1, 0.95f, 1.0f, step));
    Collide(Contact(1, 0.9f, 1.0f, step));
    EXPECT_EQ(player->m_floorContacts, 3);
    EXPECT_NEAR(player->GetLastGroundContact().GetNormal().y, 0.95f, 1e-6f);
}

TEST_F(PlayerHelpersCollisions, TheRestOfTheMotionSlidesWithABounceOf01)
{
    ContactRecord c = Contact(2, 0.0f, 1.8f, Vec3 {2, 0, 0});
    c.m_hit.normal = Vec3 {-1, 0, 0};
    c.m_hit.t = 0.5f;
    SweepState state;
    player->OnCollision(world.root, &c, &state);
    ASSERT_EQ(state.replacementSet, 1);
    EXPECT_NEAR(state.replacementMotion.x, -0.1f, 1e-6f); // reflected, then a tenth of it kept
    // A contact of no body sphere changes no motion; a passed-over actor nothing at all.
    SweepState other;
    c.m_ownPrimitive = -1;
    player->OnCollision(world.root, &c, &other);
    EXPECT_EQ(other.replacementSet, 0);
    Actor ghost("ghost", nullptr, nullptr);
    ghost.category = 0x400;
    player->m_landed = 7;
    player->OnCollision(&ghost, &c, &other);
    EXPECT_EQ(player->m_landed, 7);
}

TEST_F(PlayerHelpersCollisions, CrouchingMovesTheSpheresAndTheEye)
{
    CollisionShapeList* shapes = player->collisionShapes;
    ASSERT_NE(shapes, nullptr);
    ASSERT_EQ(shapes->Count(), 4);
    EXPECT_FALSE(shapes->Get(3)->m_enabled);
    EXPECT_FALSE(shapes->Get(3)->m_solid);
    player->SetCrouched(1);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kCrouched);
    EXPECT_EQ(player->m_targetEyeHeight, 0.9f);
    EXPECT_EQ(shapes->Get(1)->m_part.position.y, 0.5f);
    EXPECT_EQ(shapes->Get(2)->m_part.position.y, 0.4f);
    player->m_pendingStandUp = 1;
    player->SetCrouched(0);
    EXPECT_EQ(player->m_targetEyeHeight, 1.6f);
    EXPECT_EQ(shapes->Get(2)->m_part.position.y, 1.4f);
    EXPECT_EQ(player->m_pendingStandUp, 0);
    // A rider stands up to the raptor's eye height.
    player->m_movementFlags |= Player::kRiding;
    player->SetCrouched(0);
    EXPECT_EQ(player->m_targetEyeHeight, 2.5f);
}

// Water that counts the player's head going under.
class CountingWater : public Actor {
public:
    CountingWater()
        : Actor("water", nullptr, nullptr)
    {
    }
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        if (id == Player::kCauseGoesUnderwater && other)
            ++dives;
        Actor::FireCause(id, other, argument);
    }
    int dives = 0;
};

TEST_F(PlayerHelpersCollisions, TheHeadGoesUnderOncePerDive)
{
    auto* water = new CountingWater();
    water->category = Actor::kCategoryVolume;
    water->GetFluidState()->density = 1.0f;
    Level::AddAndInitialiseActor(world.level, water, nullptr);
    water->collisionShapes = new CollisionShapeList();
    water->collisionShapes->AddBox(Vec3 {4, 4, 4});
    water->UpdateBoundingRadius();
    water->TurnOn();
    water->SetPosition(Vec3 {0, 40, 0});
    EXPECT_EQ(player->UpdateHeadUnderwater(), 0);
    water->SetPosition(player->GetCamera()->position);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(player->UpdateHeadUnderwater(), 1);
    EXPECT_EQ(water->dives, 1);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kHeadUnderwater);
    water->SetPosition(Vec3 {0, 40, 0});
    EXPECT_EQ(player->UpdateHeadUnderwater(), 0);
    EXPECT_FALSE(player->GetMovementFlags() & Player::kHeadUnderwater);
    water->SetPosition(player->GetCamera()->position);
    player->UpdateHeadUnderwater();
    EXPECT_EQ(water->dives, 2);
}

TEST_F(PlayerHelpersCollisions, LedgeHelpersWithoutAHeldLedgeChangeNothing)
{
    const Vec3 at = player->position;
    Vec3 out {7, 7, 7};
    EXPECT_EQ(player->AdvanceLedgeShimmy(), 0);
    EXPECT_EQ(player->GetLedgeHangPoint(out), 0);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(player->MoveToLedgeHangPoint(), 0);
    EXPECT_EQ(player->ProbeLedgeEdge(0.5f), 0);
    EXPECT_EQ(player->position.x, at.x);
    EXPECT_EQ(player->position.y, at.y);
    EXPECT_EQ(player->m_ledgeCurrentEnd, 1);
}

TEST_F(PlayerHelpersCollisions, TheLedgeHangPointAndTheShimmySwitch)
{
    player->SetPosition(Vec3 {0, 1, 0});
    for (SurfaceAttachment& end : player->m_ledgeEnds)
        end.active = 1;
    player->m_ledgeEnds[0].hold.m_hit.point = Vec3 {-1, 3, -1};
    player->m_ledgeEnds[1].hold.m_hit.point = Vec3 {1, 3, -1};
    Vec3 hang;
    ASSERT_EQ(player->GetLedgeHangPoint(hang), 1);
    // The middle, then (0, -0.3, 2) in the player's frame (facing -z: unturned).
    EXPECT_NEAR(hang.x, 0.0f, 1e-5f);
    EXPECT_NEAR(hang.y, 2.7f, 1e-5f);
    EXPECT_NEAR(hang.z, 1.0f, 1e-5f);
    // End 1, shimmying left: switches once end 1 is 2.75 away.
    player->m_shimmyDirection = 1;
    EXPECT_EQ(player->AdvanceLedgeShimmy(), 0);
    player->m_ledgeEnds[0].hold.m_hit.point = Vec3 {-3, 1, 0};
    EXPECT_EQ(player->AdvanceLedgeShimmy(), 1);
    EXPECT_EQ(player->m_ledgeCurrentEnd, 2);
    // End 2, shimmying left: switches once the ends are within 0.5.
    EXPECT_EQ(player->AdvanceLedgeShimmy(), 0);
    player->m_ledgeEnds[1].hold.m_hit.point = Vec3 {-2.7f, 1, 0};
    EXPECT_EQ(player->AdvanceLedgeShimmy(), 1);
    EXPECT_EQ(player->m_ledgeCurrentEnd, 1);
    for (SurfaceAttachment& end : player->m_ledgeEnds)
        end.active = 0;
}

TEST_F(PlayerHelpersCollisions, ALeapToShoreNeedsTheWaterEdgeAhead)
{
    // The player faces -z; its back is +z.
    ContactRecord c = Contact(2, 0.0f, 1.0f, Vec3 {0, 0, -1});
    c.m_hit.normal = Vec3 {0, 0, 1}; // a wall in front, facing the player
    c.m_hit.point = Vec3 {0, 1, -1};
    EXPECT_EQ(player->TryLeapToShore(&c), 1);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kLeapToShore);
    EXPECT_NEAR(player->m_leapVector.z, -1.5f, 1e-5f);
    // Facing away from the edge (and an argument past -1 by rounding): none.
    player->SetMode0(Player::kWaterSurfaceIdle);
    c.m_hit.normal = Vec3 {0, 0, -1.0000002f};
    EXPECT_EQ(player->TryLeapToShore(&c), 0);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kWaterSurfaceIdle);
}

TEST_F(PlayerHelpersCollisions, SwimSteeringBlendsTowardTheRequest)
{
    player->SetGravity(0.0f);
    player->SetVelocity(Vec3 {0, 0, 0});
    player->m_velocityRequest = Vec3 {0, 0, 10}; // forward, along -z
    player->m_viewPitch = 0.0f;
    player->SteerSwimVelocity(10.0f, 2.0f, 0.1f);
    EXPECT_NEAR(player->GetVelocity().z, -3.0f, 1e-5f);
    EXPECT_NEAR(player->m_viewPitch, 5.0f, 1e-5f);
    EXPECT_NEAR(player->m_viewYawOffset, 2.0f, 1e-5f);
    player->SetVelocity(Vec3 {0, 0, -9.9995f});
    player->SteerSwimVelocity(0.0f, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(player->GetVelocity().z, -10.0f); // within 0.001: the request
}

TEST_F(PlayerHelpersCollisions, TheNavigationScanRunsEveryTwoSecondsOver25NodesAFrame)
{
    auto* nav = new NavData();
    for (int i = 0; i < 100; ++i) {
        auto* node = new NavNode();
        node->position = Vec3 {float(i) - 50.0f, i == 60 ? 9.0f : 1.0f, 3.0f};
        nav->AddNode(node);
    }
    world.level->navData = nav;
    player->SetPosition(Vec3 {10.2f, 1, 0});
    world.game->frameTime = 1.0f;
    const int32_t cursors[] = {-1, -1, 25, 50, 75, -1, -1};
    for (int32_t frame = 0; frame < 7; ++frame) {
        // Between scans the game actor's tracking keeps the node it has.
        if (frame == 5)
            player->m_navNode = 5;
        player->UpdateNavNode();
        EXPECT_EQ(player->m_navScanCursor, cursors[frame]);
    }
    EXPECT_EQ(player->m_navScanBest, 61); // node 60 is nearer but 8 higher
    EXPECT_EQ(player->m_navNode, 61);
    EXPECT_EQ(player->m_previousNavNode, 5);
    world.level->navData = nullptr;
    delete nav;
}

TEST_F(PlayerHelpersCollisions, TheMiddleSphereClimbsIntoAPlayersTurretOnly)
{
    ASSERT_NE(player->GetHud(), nullptr);
    const struct {
        int32_t turretType;
        int32_t state;
        int sphere;
        int32_t response;
        int32_t stateAfter;
    } cases[] = {
        {TurretObject::kPlayerTurret, Player::kIdle, 2, 0, Player::kUsingTurret},
        {0, Player::kIdle, 2, 1, Player::kIdle}, // linked, not entered
        {TurretObject::kPlayerTurret, Player::kIdle, 3, 1, Player::kIdle}, // the head sphere
    };
    for (const auto& c : cases) {
        TurretObject turret("turret", "TurretObject", nullptr);
        turret.turretType = c.turretType;
        player->m_turret.Clear();
        player->SetMode0(c.state);
        player->GetHud()->SetDisplayFlags(0x7);
        ContactRecord contact = Contact(c.sphere, 0.0f, 1.0f, Vec3 {1, 0, 0});
        contact.m_other = &turret;
        SweepState state;
        state.keepGoing = 0;
        EXPECT_EQ(player->OnCollision(&turret, &contact, &state), c.response) << c.turretType << " " << c.state;
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), c.stateAfter);
        EXPECT_EQ(player->m_turret.Get(), c.sphere == 2 ? &turret : nullptr);
        // Only a turret in use is the one in use.
        EXPECT_EQ(player->GetTurretInUse(), c.stateAfter == Player::kUsingTurret ? &turret : nullptr);
        // The HUD keeps its health and ammunition bits.
        EXPECT_EQ(player->GetHud()->GetDisplayFlags(), c.response == 0 ? 0xbu : 0xfu);
        player->m_turret.Clear();
    }
}

} // namespace
