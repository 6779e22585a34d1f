// The player on ledges, walls and ceilings: grabbing the ledge ahead,
// hanging and shimmying to each end, the climb's start and its refusals,
// the sideways pulses and the pitch bias, the push-off at the wall's top, a
// climb started from the floor, and hanging under a ceiling.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Input/PadState.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/MovementTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kBlockHeight = 2.5f;

void Speeds(PlayerProperties& p)
{
    p.maxRunSpeed = 6.0f;
    p.maxStrafeSpeed = 5.0f;
    p.turnSpeed = 180.0f;
    p.climbSpeed = 3.0f;
    p.climbHorizViewAngle = 45.0f;
    p.fallDamageMinSpeed = 100.0f;
    p.fallDamageMaxSpeed = 200.0f;
}

// The floor, a block 2.5 high over x in [-2, 2], z in [-6, -4] between two
// walls, ceilings 2.5, 3.15 and 3.4 high over x in [10, 20], [30, 40] and
// [40, 48], and a pillar 5 high over
// x in [-20, -16], z in [-22, -20] with its south, east and west faces.
Tools::StaticGeometryWriter BlockWorld()
{
    Tools::StaticGeometryWriter w = PlayerTest::Floor();
    const float h = kBlockHeight;
    MovementTest::AddQuad(w, Vec3 {-2, h, -6}, Vec3 {0, 0, 2}, Vec3 {4, 0, 0}); // top
    MovementTest::AddQuad(w, Vec3 {-2, 0, -4}, Vec3 {4, 0, 0}, Vec3 {0, h, 0}); // south
    MovementTest::AddQuad(w, Vec3 {-2, 0, -6}, Vec3 {0, h, 0}, Vec3 {4, 0, 0}); // north
    // Walls 5 high close the lip at both ends, reaching out past the hang.
    MovementTest::AddQuad(w, Vec3 {2, 0, -6}, Vec3 {0, 0, 5}, Vec3 {0, 5, 0}); // east, facing west
    MovementTest::AddQuad(w, Vec3 {-2, 0, -6}, Vec3 {0, 5, 0}, Vec3 {0, 0, 5}); // west, facing east
    MovementTest::AddQuad(w, Vec3 {10, h, -10}, Vec3 {10, 0, 0}, Vec3 {0, 0, 20}); // ceiling, facing down
    // Two more ceilings, 3.15 and 3.4 high, over x in [30, 40] and [40, 48].
    MovementTest::AddQuad(w, Vec3 {30, 3.15f, -10}, Vec3 {10, 0, 0}, Vec3 {0, 0, 20});
    MovementTest::AddQuad(w, Vec3 {40, 3.4f, -10}, Vec3 {8, 0, 0}, Vec3 {0, 0, 20});
    MovementTest::AddQuad(w, Vec3 {-20, 0, -20}, Vec3 {4, 0, 0}, Vec3 {0, 5, 0}); // pillar south
    MovementTest::AddQuad(w, Vec3 {-16, 0, -22}, Vec3 {0, 5, 0}, Vec3 {0, 0, 2}); // pillar east
    MovementTest::AddQuad(w, Vec3 {-20, 0, -22}, Vec3 {0, 0, 2}, Vec3 {0, 5, 0}); // pillar west
    return w;
}

// A player that counts its ways out of the water.
class WaterLeavingPlayer : public Player {
public:
    using Player::Player;
    void LeaveWater() override
    {
        ++left;
        Player::LeaveWater();
    }
    int left = 0;
};

class PlayerLedges : public ::testing::Test {
protected:
    PlayerLedges() : world(BlockWorld())
    {
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        // Every surface of this world is climbable.
        world.root->a_fl |= 0x1;
        // Facing north (-z) toward the block's south face, 0.7 from it.
        player = world.AddPlayer({0, 0.2f, -3.3f}, Speeds);
        world.Step(kDt);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }
    int32_t State() const { return player->GetCurrentStateIdOrZero(); }

    PlayerWorld world;
    Player* player = nullptr;
};

TEST_F(PlayerLedges, TheLedgeAheadIsGrabbedAndHung)
{
    ASSERT_EQ(player->GrabLedge(), 1);
    const Vec3 a = player->m_ledgeEnds[0].GetWorldPoint(), b = player->m_ledgeEnds[1].GetWorldPoint();
    EXPECT_NEAR(a.y, kBlockHeight, 1e-3f);
    EXPECT_NEAR(b.y, kBlockHeight, 1e-3f);
    EXPECT_NEAR(a.z, -4.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(a.x - b.x), 1.0f, 1e-3f);
    EXPECT_EQ(player->m_ledgeCurrentEnd, 1);
    // By name: the first update hangs it 2 out from the lip and 0.3 below, facing it.
    player->SetMode0(Player::kLedgeHang);
    world.Step(kDt);
    EXPECT_EQ(State(), Player::kLedgeHang);
    EXPECT_NEAR(player->position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(player->position.y, kBlockHeight - 0.3f, 1e-3f);
    EXPECT_NEAR(player->position.z, -2.0f, 1e-3f);
    Vec3 facing;
    player->LocalToWorldDirectionUnscaled(facing, Vec3 {0, 0, -1});
    EXPECT_NEAR(facing.z, -1.0f, 1e-3f);
    EXPECT_EQ(player->GetGravity(), 0.0f);
    // It hangs there.
    Steps(30);
    EXPECT_EQ(State(), Player::kLedgeHang);
    EXPECT_NEAR(player->position.y, kBlockHeight - 0.3f, 1e-3f);
    // Back held: up to the point 1 ahead and 1.6 up, standing again.
    const Vec3 hang = player->position;
    world.Pad(kPadMoveBackward);
    world.Step(kDt);
    EXPECT_EQ(State(), Player::kIdle);
    EXPECT_NEAR(player->position.y, hang.y + 1.6f, 0.05f);
    EXPECT_NEAR(player->position.z, hang.z - 1.0f, 0.05f);
    EXPECT_EQ(player->GetGravity(), Player::kWalkingGravity);
}

TEST_F(PlayerLedges, WithNoLedgeAheadTheHangEndsAtOnce)
{
    player->SetPosition(Vec3 {0, 0.2f, 10});
    world.Step(kDt);
    EXPECT_EQ(player->GrabLedge(), 0);
    player->SetMode0(Player::kLedgeHang);
    world.Step(kDt);
    EXPECT_EQ(State(), Player::kIdle);
}

TEST_F(PlayerLedges, APlayerOfASolidCategoryHangsToo)
{
    // Its own body spheres lie in the mask of the probe that moves it to
    // the hang point: the probe passes through them.
    player->category |= 1;
    player->SetMode0(Player::kLedgeHang);
    world.Step(kDt);
    EXPECT_EQ(State(), Player::kLedgeHang);
    EXPECT_NEAR(player->position.y, kBlockHeight - 0.3f, 1e-3f);
    EXPECT_NEAR(player->position.z, -2.0f, 1e-3f);
}

TEST_F(PlayerLedges, AShimmyRunsToEachEndAndBackToTheHang)
{
    player->SetMode0(Player::kLedgeHang);
    Steps(20);
    ASSERT_EQ(State(), Player::kLedgeHang);
    const struct {
        uint32_t button;
        float sign;
    } ways[] = {{kPadMoveRight, 1.0f}, {kPadMoveLeft, -1.0f}};
    for (const auto& way : ways) {
        world.Pad(way.button);
        bool shimmied = false;
        float furthest = 0.0f;
        for (int i = 0; i < 300; ++i) {
            world.Step(kDt);
            shimmied = shimmied || State() == Player::kLedgeShimmy;
            furthest = std::fmax(furthest, player->position.x * way.sign);
            ASSERT_TRUE(State() == Player::kLedgeShimmy || State() == Player::kLedgeHang) << i;
        }
        EXPECT_TRUE(shimmied) << way.sign;
        // Along the lip to the wall at its end, at its height; let go, it hangs.
        EXPECT_GT(furthest, 0.3f) << way.sign;
        EXPECT_LT(furthest, 2.0f) << way.sign;
        EXPECT_NEAR(player->position.y, kBlockHeight - 0.3f, 1e-2f) << way.sign;
        EXPECT_NEAR(player->position.z, -2.0f, 1e-2f) << way.sign;
        world.Pad(0);
        Steps(60);
        EXPECT_EQ(State(), Player::kLedgeHang) << way.sign;
        EXPECT_EQ(player->m_shimmyDirection, 0);
    }
}

TEST_F(PlayerLedges, AClimbStartsOnlyOnAWallAheadFacedSquarelyEnough)
{
    const float kDegrees = 0.017453292f;
    const struct {
        float normalAngle; // of the wall normal from straight back at the player, degrees
        float normalY;
        float pointZ; // of the contact, relative to the player (ahead is -z)
        float cooldown;
        bool starts;
    } cases[] = {
        {0, 0, -0.5f, 0, true},
        {30, 0, -0.5f, 0, true},
        {-30, 0, -0.5f, 0, true},
        {40, 0, -0.5f, 0, false}, // turned too far away
        {0, 0.45f, -0.5f, 0, false}, // too steep toward the floor
        {0, 0, 0.5f, 0, false}, // behind
        {0, 0, -0.5f, 0.5f, false}, // cooling down
    };
    for (const auto& c : cases) {
        player->SetMode0(Player::kIdle);
        player->SetRotationEuler(Vec3 {0, 0, 0});
        player->UpdateWorldTransformIfDirty();
        player->m_climbStartCooldown = c.cooldown;
        ContactRecord contact;
        contact.m_other = world.root;
        const float a = c.normalAngle * kDegrees;
        const float flat = std::sqrt(1.0f - c.normalY * c.normalY);
        contact.m_hit.normal = Vec3 {std::sin(a) * flat, c.normalY, std::cos(a) * flat};
        contact.m_hit.point = player->position + Vec3 {0, 0.8f, c.pointZ};
        EXPECT_EQ(player->TryStartClimb(&contact), c.starts ? 1 : 0) << c.normalAngle << " " << c.normalY;
        EXPECT_EQ(State(), c.starts ? Player::kClimb : Player::kIdle) << c.normalAngle;
        if (c.starts) {
            // Turned to face the wall squarely.
            Vec3 back;
            player->LocalToWorldDirectionUnscaled(back, Vec3 {0, 0, 1});
            EXPECT_NEAR(back.x, contact.m_hit.normal.x, 1e-3f) << c.normalAngle;
            EXPECT_NEAR(back.z, contact.m_hit.normal.z, 1e-3f) << c.normalAngle;
        }
    }
}

TEST_F(PlayerLedges, AClimbEnteredFromTheWaterLeavesItFirstAndHoldsWithoutGravity)
{
    auto* swimmer = world.AddPlayer<WaterLeavingPlayer>({0, 0.2f, 5}, Speeds);
    const struct {
        int32_t from;
        int leaves;
    } cases[] = {{Player::kWaterSurfaceIdle, 1}, {Player::kUnderwaterIdle, 1}, {Player::kIdle, 0}};
    for (const auto& c : cases) {
        swimmer->SetMode0(c.from);
        swimmer->left = 0;
        swimmer->SetMode0(Player::kClimb);
        EXPECT_EQ(swimmer->left, c.leaves) << c.from;
        EXPECT_EQ(swimmer->GetGravity(), 0.0f) << c.from;
    }
}

TEST_F(PlayerLedges, AWallFacedSquarelyStartsAClimbThroughRounding)
{
    // A normal a rounding step longer than the backward direction: its
    // cosine passes 1, and an unclamped arc cosine would turn the player by
    // an angle that is not a number.
    player->SetRotationEuler(Vec3 {0, 0.3f, 0});
    player->UpdateWorldTransformIfDirty();
    Vec3 back;
    player->LocalToWorldDirectionUnscaled(back, Vec3 {0, 0, 1});
    const float length = back.Length();
    ContactRecord contact;
    contact.m_other = world.root;
    contact.m_hit.normal = back * (1.00001f / (length * length));
    contact.m_hit.point = player->position - back * 0.5f + Vec3 {0, 0.8f, 0};
    ASSERT_GT(Dot(contact.m_hit.normal, back), 1.0f);
    EXPECT_EQ(player->TryStartClimb(&contact), 1);
    EXPECT_EQ(State(), Player::kClimb);
    EXPECT_NEAR(player->GetEulerAngles().y, 0.3f, 1e-3f);
}

TEST_F(PlayerLedges, SidewaysClimbingMovesInPulsesAndTheTopDropsThePitchBias)
{
    player->SetMode0(Player::kClimb);
    player->m_climbDirection = 3;
    player->m_moveInput[Player::kMoveLeft] = 1.0f;
    for (const auto& [phase, speed] : {std::pair {0.05f, 0.0f}, {0.2f, -5.0f}, {0.39f, -5.0f}, {0.5f, 0.0f}}) {
        player->m_climbPhaseHorizontal = phase;
        player->UpdateClimbControl(kDt);
        EXPECT_EQ(player->m_velocityRequest.x, speed) << phase;
    }
    // With no climb button the pitch heads for 75 on the wall, 0 at its top.
    player->m_climbDirection = 0;
    for (bool top : {false, true}) {
        player->m_viewPitch = 0.0f;
        if (top)
            player->m_movementFlags |= Player::kWallTop;
        else
            player->m_movementFlags &= ~Player::kWallTop;
        for (int i = 0; i < 300; ++i)
            player->UpdateClimbControl(kDt);
        EXPECT_NEAR(player->m_viewPitch, top ? 0.0f : 75.0f, 0.5f) << top;
    }
}

TEST_F(PlayerLedges, AClimbUpTheWallPushesOffAtTheTop)
{
    // On the wall, clear of the floor: the middle sphere against it.
    player->SetPosition(Vec3 {0, 0.8f, -3.5f});
    player->SetMode0(Player::kClimb);
    EXPECT_EQ(player->GetGravity(), 0.0f);
    world.Pad(kPadMoveForward);
    bool topped = false;
    float highest = 0.0f;
    for (int i = 0; i < 600 && State() == Player::kClimb; ++i) {
        world.Step(kDt);
        topped = topped || (player->GetMovementFlags() & Player::kWallTop);
        highest = std::fmax(highest, player->position.y);
    }
    EXPECT_EQ(State(), Player::kJump);
    EXPECT_TRUE(topped);
    EXPECT_GT(highest, kBlockHeight - 0.5f);
    EXPECT_EQ(player->m_climbStartCooldown, 1.0f);
    // Gravity back, the feet sphere in place, the top bit cleared.
    EXPECT_EQ(player->GetGravity(), Player::kWalkingGravity);
    EXPECT_FALSE(player->GetMovementFlags() & Player::kWallTop);
}

TEST_F(PlayerLedges, AClimbStartedFromTheFloorHoldsTheWall)
{
    // Standing, 0.7 from the face: forward walks into it and starts the
    // climb in the middle of a step of the ground movement.
    world.Pad(kPadMoveForward);
    int frames = 0;
    while (State() != Player::kClimb && frames++ < 60)
        world.Step(kDt);
    ASSERT_EQ(State(), Player::kClimb);
    // Held against the wall (not stepped off it), it climbs.
    const float start = player->position.y;
    for (int i = 0; i < 40; ++i) {
        world.Step(kDt);
        ASSERT_EQ(State(), Player::kClimb) << i;
        EXPECT_NEAR(player->position.z, -4.0f + player->m_bodySpheres[1].radius, 0.1f) << i;
    }
    EXPECT_GT(player->position.y, start + 0.4f);
}

TEST_F(PlayerLedges, ClimbingPastAnOuterCornerTakesTheSideFace)
{
    // On the pillar's south face, just past its end: the wall ahead is gone,
    // and the side step from the probe's point 1 ahead finds the side face.
    // The player is put against it, moved 0.1 along it (back for right,
    // forward for left).
    const struct {
        float x;
        int32_t direction;
        float normalX;
        float placedX;
    } cases[] = {{-15.4f, 4, 1.0f, -15.5f}, {-20.6f, 3, -1.0f, -20.5f}};
    for (const auto& c : cases) {
        player->SetPosition(Vec3 {c.x, 1.0f, -19.5f});
        player->SetRotationEuler(Vec3 {0, 0, 0});
        player->m_climbWallNormal = Vec3 {0, 0, 1};
        player->m_climbDirection = c.direction;
        player->m_climbStartCooldown = 0.0f;
        EXPECT_EQ(player->CheckClimbWall(), 1) << c.direction;
        EXPECT_EQ(player->m_climbWallNormal.x, c.normalX) << c.direction;
        // The contact point keeps the sweep's small gap off the face.
        EXPECT_NEAR(player->position.x, c.placedX, 0.02f) << c.direction;
        EXPECT_NEAR(player->position.z, -20.6f, 1e-3f) << c.direction;
        EXPECT_NEAR(player->position.y, 1.0f, 1e-5f) << c.direction;
    }
}

TEST_F(PlayerLedges, TheLedgeViewReshapesTheStoredPairAndLooksDownByTwenty)
{
    // dt 0.1: the yaw offset (from 10) and the pitch (from 0) move half the
    // way; the pitch target is pair.y x 80 + 20, negated unless inverted.
    const struct {
        float pairX, pairY;
        int32_t invert;
        float shapedX, shapedY;
        float yawOffset, pitch;
    } cases[] = {
        {0.6f, 0.0f, 0, 0.18f, 0.0f, -2.2f, -10.0f}, // 0.3 below 0.9: 10 - (10 + 0.18 x 80) / 2
        {0.0f, 1.0f, 1, 0.0f, 1.0f, 5.0f, 50.0f}, // squared from 0.9; no look aside decays
        {0.0f, -0.4f, 0, 0.0f, -0.1f, 5.0f, -6.0f}, // 0.25 below 0.5
    };
    for (const auto& c : cases) {
        player->m_processedInput[0] = c.pairX;
        player->m_processedInput[1] = c.pairY;
        player->m_settings.invertLook = c.invert;
        player->m_viewYawOffset = 10.0f;
        player->m_viewPitch = 0.0f;
        player->UpdateLedgeView(0.1f);
        EXPECT_NEAR(player->m_processedInput[0], c.shapedX, 1e-5f) << c.pairX << " " << c.pairY;
        EXPECT_NEAR(player->m_processedInput[1], c.shapedY, 1e-5f) << c.pairX << " " << c.pairY;
        EXPECT_NEAR(player->m_viewYawOffset, c.yawOffset, 1e-4f) << c.pairX << " " << c.pairY;
        EXPECT_NEAR(player->m_viewPitch, c.pitch, 1e-4f) << c.pairX << " " << c.pairY;
    }
    player->m_settings.invertLook = 0;
}

TEST_F(PlayerLedges, HangingUnderACeilingEndsOnJumpOrWhenItEnds)
{
    player->SetPosition(Vec3 {15, 1.0f, 0});
    player->SetMode0(Player::kHangClimb);
    EXPECT_EQ(player->GetGravity(), -Player::kWalkingGravity);
    Steps(30);
    EXPECT_EQ(State(), Player::kHangClimb);
    EXPECT_TRUE(player->IsUnderCeiling());
    world.Pad(kPadJump);
    world.Step(kDt);
    EXPECT_EQ(State(), Player::kFall);
    EXPECT_EQ(player->GetGravity(), Player::kWalkingGravity);
    // Out from under it: back to Idle, with the cooldown.
    world.Pad(0);
    player->SetPosition(Vec3 {0, 0.2f, 10});
    player->SetMode0(Player::kHangClimb);
    world.Step(kDt);
    EXPECT_EQ(State(), Player::kIdle);
    EXPECT_GT(player->m_climbStartCooldown, 0.9f);
}

TEST_F(PlayerLedges, ACeilingCountsOnlyWithinThreeUnitsAbove)
{
    // The probe's sphere (radius 0.1) moves 3 up from the player's point.
    const struct {
        float x;
        bool under;
    } cases[] = {{15, true}, {35, true}, {44, false}, {0, false}};
    for (const auto& c : cases) {
        player->SetPosition(Vec3 {c.x, 0.2f, 5});
        EXPECT_EQ(player->IsUnderCeiling(), c.under) << c.x;
    }
}

} // namespace
