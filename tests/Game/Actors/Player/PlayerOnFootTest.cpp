// The player on foot: walking speeds from the move values, the view turn,
// jumps and their length, crouching under a ceiling, fall damage, slopes,
// the head bob's footsteps, the on-foot state changes and CheatFly's
// spring-look flag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "App/Input/PadState.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "../../AI/Enemy/EnemyAITestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// Turns the ramp angles, given in degrees, into radians.
constexpr float kPi = 3.14159265f;
// One frame at 60 per second, so 30 steps are half a second and 600 are ten.
constexpr float kDt = 1.0f / 60.0f;

// A player that keeps the damage it takes.
class DamageRecordingPlayer : public Player {
public:
    using Player::Player;
    // The hit is stored before Player handles it, so the record holds what the caller passed,
    // whatever the handling does to health or state.
    void TakeDamage(const DamageInfo& damage, bool notify) override
    {
        taken.push_back(damage);
        Player::TakeDamage(damage, notify);
    }
    std::vector<DamageInfo> taken;
};

// Each speed differs from the others so that a mixed-up axis or stance shows in the result. With
// 10 and 20 as the fall limits, a landing at 15 lies exactly halfway.
void WalkingSpeeds(PlayerProperties& p)
{
    p.maxRunSpeed = 6.0f;
    p.maxStrafeSpeed = 5.0f;
    p.maxCrouchRunSpeed = 2.5f;
    p.maxCrouchStrafeSpeed = 2.0f;
    p.turnSpeed = 180.0f;
    p.fallDamageMinSpeed = 10.0f;
    p.fallDamageMaxSpeed = 20.0f;
    p.raptorJumpVelocity = 14.0f;
}

class PlayerOnFoot : public ::testing::Test {
protected:
    // Derived fixtures hand in their own geometry. The control setup goes in before the player is
    // added, and one step runs so that every test starts from a world that has already been
    // updated.
    explicit PlayerOnFoot(const Tools::StaticGeometryWriter& geometry = PlayerTest::Floor()) : world(geometry)
    {
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        player = world.AddPlayer<DamageRecordingPlayer>({0, 0.2f, 0}, WalkingSpeeds);
        world.Step();
    }
    // Frames until the state changes (at most n); the frames run.
    int StepsUntilStateLeaves(int32_t state, int n)
    {
        // Returns 0 if the player is not in the state to begin with, and n if it never leaves it.
        // A caller that must tell a timeout from a change has to check the state afterwards.
        int i = 0;
        while (i < n && player->GetCurrentStateIdOrZero() == state) {
            world.Step(kDt);
            ++i;
        }
        return i;
    }

    PlayerWorld world;
    // Set by the constructor from AddPlayer; the fixture does not delete it.
    DamageRecordingPlayer* player = nullptr;
};

TEST_F(PlayerOnFoot, MoveValuesGiveNoneHalfOrFullSpeed)
{
    // The values sit on both sides of the steps: 0.3 gives nothing, 0.5 and 0.57 half, 0.58
    // already full. At 0.57 the request is 3.0 forward and 2.5 to the side.
    const struct {
        float value;
        float speedShare;
    } cases[] = {{0.3f, 0.0f}, {0.5f, 0.5f}, {0.57f, 0.5f}, {0.58f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        // Each case starts again from Idle with no input, so the state and values of the case
        // before cannot carry over.
        player->SetMode0(Player::kIdle);
        player->ClearMoveInput();
        player->m_moveInput[Player::kMoveForward] = c.value;
        player->m_moveInput[Player::kMoveRight] = c.value;
        player->UpdateGroundMovement(kDt);
        // The request counts forward as positive z, while the resulting world velocity at yaw 0 is
        // negative z.
        EXPECT_FLOAT_EQ(player->m_velocityRequest.z, 6.0f * c.speedShare) << c.value;
        EXPECT_FLOAT_EQ(player->m_velocityRequest.x, 5.0f * c.speedShare) << c.value;
        float x = 0.0f, y = 0.0f;
        player->GetLookInput(&x, &y);
        EXPECT_FLOAT_EQ(x, c.speedShare) << c.value;
        // The same stepped shares come back as a stick position, where forward is negative y.
        EXPECT_FLOAT_EQ(y, -c.speedShare) << c.value;
    }
    // Crouched: the crouching speeds; wading: half the walking ones.
    player->ClearMoveInput();
    player->SetCrouched(1);
    player->m_moveInput[Player::kMoveForward] = 1.0f;
    player->UpdateGroundMovement(kDt);
    EXPECT_FLOAT_EQ(player->m_velocityRequest.z, 2.5f);
    player->SetCrouched(0);
    player->m_movementFlags |= Player::kWading;
    // Forward is still held at 1.0 from the crouched check, so wading alone halves the speed: 6.0
    // * 0.5 = 3.0.
    player->UpdateGroundMovement(kDt);
    EXPECT_FLOAT_EQ(player->m_velocityRequest.z, 3.0f);
}

TEST_F(PlayerOnFoot, ThePadWalksThePlayerAndStopsIt)
{
    // The pad state stays held over the following steps until Pad is called again.
    world.Pad(kPadMoveForward);
    for (int i = 0; i < 30; ++i)
        world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRun);
    // Forward is -z at yaw 0; the velocity has blended up to the run speed.
    EXPECT_NEAR(player->GetVelocity().z, -6.0f, 0.01f);
    // Half a second at the full 6.0 would cover 3 units; the bound of 2 leaves room for the
    // speeding up.
    EXPECT_LT(player->position.z, -2.0f);
    EXPECT_GT(player->m_stepDistance, 20.0f);
    world.Pad(0);
    for (int i = 0; i < 30; ++i)
        world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_NEAR(player->GetVelocity().z, 0.0f, 0.01f);
    // The eye height stays at its target on foot.
    EXPECT_NEAR(player->GetEyeHeight(), 1.6f, 1e-4f);
}

TEST_F(PlayerOnFoot, TheLookStickTurnsAndPitchesTheView)
{
    // Only the direction of each turn is checked, as -1, 0 or 1, so the table does not depend on
    // turn rates or easing.
    const struct {
        float lookX, lookY;
        int32_t spring, invert;
        float yawSign, pitchSign;
    } cases[] = {
        {0.25f, 0.25f, 0, 0, 0, 0}, // inside the dead zone
        {1.0f, 0.0f, 0, 0, -1, 0}, // right turns clockwise from above
        {-1.0f, 1.0f, 0, 0, 1, -1}, // up pitches down unless inverted
        {0.0f, 1.0f, 0, 1, 0, 1},
        {0.0f, 1.0f, 1, 0, 0, -1}, // spring look: toward -70
        {0.0f, 1.0f, 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        player->m_settings.springLook = c.spring;
        player->m_settings.invertLook = c.invert;
        // Pitch, last look values and heading are put back for each case, otherwise the turn of
        // the case before would count towards this one.
        player->m_viewPitch = 0.0f;
        player->m_lastViewLook[0] = player->m_lastViewLook[1] = 0.0f;
        player->SetRotationEuler(Vec3 {0, 1.0f, 0});
        // The signed table value is split over two inputs that are never negative: -1.0 becomes
        // left 1.0 and right 0.0.
        player->m_lookInput[Player::kLookRight] = c.lookX > 0 ? c.lookX : 0.0f;
        player->m_lookInput[Player::kLookLeft] = c.lookX < 0 ? -c.lookX : 0.0f;
        player->m_lookInput[Player::kLookUp] = c.lookY;
        player->m_lookInput[Player::kLookDown] = 0.0f;
        for (int i = 0; i < 20; ++i)
            player->UpdateView(kDt);
        const float yaw = player->GetEulerAngles().y - 1.0f;
        // Changes up to 1e-4 either way count as no turn, which absorbs rounding from the
        // conversion to angles and back.
        EXPECT_EQ(yaw > 1e-4f ? 1 : (yaw < -1e-4f ? -1 : 0), c.yawSign) << c.lookX << " " << c.lookY;
        const float pitch = player->m_viewPitch;
        EXPECT_EQ(pitch > 1e-4f ? 1 : (pitch < -1e-4f ? -1 : 0), c.pitchSign) << c.lookX << " " << c.lookY;
    }
    // The pitch stops at 70 either way.
    player->m_settings.springLook = 0;
    player->m_settings.invertLook = 0;
    player->m_lookInput[Player::kLookUp] = 1.0f;
    // Ten seconds of holding up, starting from the upward-signed pitch the last case left. The
    // exact comparison after it works because the pitch is held at the limit and not merely close
    // to it.
    for (int i = 0; i < 600; ++i)
        player->UpdateView(kDt);
    EXPECT_EQ(player->m_viewPitch, -70.0f);
}

// The view camera's rotation and the front marker's view forward are kept
// while the angles hold, the camera's world matrix and inverse while its
// place holds, the front direction's easing and heading while it rests: a
// scripted pad run must place and turn the player, its view camera and the
// marker exactly as a run that makes them afresh every frame.
TEST(PlayerOnFootView, KeptRotationsGiveTheFreshlyTurnedAnswers)
{
    // Frames are compared byte by byte, so a new member must bring no padding and no pointers:
    // stray bytes or addresses would differ between two runs that agree. The comparison is also
    // stricter than float equality, since 0.0 and -0.0 differ in their bytes.
    struct Frame {
        Vec3 position;
        Vec3 marker;
        Vec3 markerAngles;
        Vec3 frontDirection;
        Matrix camera;
        Matrix cameraInverse;
    };
    // Turning, walking and resting take turns, so kept values are both reused while nothing
    // changes and replaced once something does. The parts add up to 123 frames.
    const struct {
        uint32_t held;
        float lookX, lookY;
        int frames;
    } script[] = {
        {0, 0.0f, 0.0f, 20},
        {0, 1.0f, 0.0f, 10},
        {0, 0.0f, 0.0f, 15},
        {kPadMoveForward, 0.0f, 0.0f, 20},
        {kPadMoveForward, -1.0f, 1.0f, 10},
        {0, 0.0f, 0.0f, 20},
        {0, 0.0f, -1.0f, 8},
        {0, 0.0f, 0.0f, 20},
    };
    // Each call builds its own world, so the two runs share nothing but the script.
    auto run = [&](bool afresh) {
        std::vector<Frame> frames;
        PlayerWorld world;
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        Player* player = world.AddPlayer({0, 0.2f, 0}, WalkingSpeeds);
        Camera* camera = player->GetCamera();
        Actor* marker = player->m_frontDirectionMarker.Get();
        if (!camera || !marker) {
            // The ASSERT macros return without a value and cannot be used in a lambda that returns
            // frames, so the failure is added by hand and an empty list goes back.
            ADD_FAILURE() << "no view camera or front marker";
            return frames;
        }
        for (const auto& part : script) {
            world.Pad(part.held, part.lookX, part.lookY);
            for (int i = 0; i < part.frames; ++i) {
                // Clearing the four flags before the step makes this frame work out its rotation,
                // matrices, marker heading and easing anew.
                if (afresh) {
                    camera->m_eulerRotationKnown = 0;
                    camera->m_worldKnown = 0;
                    player->m_markerAheadKnown = 0;
                    player->m_frontEasedKnown = 0;
                }
                world.Step(kDt);
                frames.push_back({player->position, marker->position, marker->GetEulerAngles(),
                    player->m_frontDirection, camera->worldMatrix, camera->inverseWorldMatrix});
            }
        }
        return frames;
    };
    const std::vector<Frame> kept = run(false);
    const std::vector<Frame> fresh = run(true);
    // Equal lengths make the shared index below valid.
    ASSERT_EQ(kept.size(), fresh.size());
    // Two runs that both gave up early would be equal in length and would otherwise pass with
    // nothing compared.
    ASSERT_FALSE(kept.empty());
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(std::memcmp(&kept[i], &fresh[i], sizeof(Frame)), 0) << "frame " << i;
    // The run turned the view and walked.
    EXPECT_NE(std::memcmp(&kept.front().camera, &kept.back().camera, sizeof(Matrix)), 0);
    // A player that stood still throughout would pass the comparison too, so the script has to
    // have moved it.
    EXPECT_NE(kept.front().position.z, kept.back().position.z);
}

TEST_F(PlayerOnFoot, AJumpRisesForItsDurationThenFalls)
{
    // Enough health to live through the landing from the gravity-free rise.
    player->SetHealth(10000.0f, false, false);
    const float start = player->position.y;
    player->OnJumpPressed(0.0f, 1.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kJump);
    EXPECT_FLOAT_EQ(player->GetVelocity().y, 11.8f);
    EXPECT_FLOAT_EQ(player->m_jumpDuration, 0.6f);
    // Without gravity the jump never sinks: it ends when its time is up.
    player->SetGravity(0.0f);
    // The limit of 120 frames is two seconds, well over the jump's length, so a jump that never
    // ends fails the checks below instead of hanging.
    const int frames = StepsUntilStateLeaves(Player::kJump, 120);
    // 0.6 seconds are 36 frames. The tolerance of one and a half frames accepts 35 to 37, as the
    // state can only change on a frame.
    EXPECT_NEAR(frames * kDt, 0.6f, 1.5f * kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kFall);
    // Rising at 11.8 for 0.6 seconds gives about 7 units, so 5 is a cautious lower bound.
    EXPECT_GT(player->position.y, start + 5.0f);
    // With it, the player comes down and stands.
    player->SetGravity(Player::kWalkingGravity);
    // Waits for ground contact and Idle together, for at most five seconds.
    for (int i = 0; i < 300 && !(player->IsOnGround() && player->GetCurrentStateIdOrZero() == Player::kIdle); ++i)
        world.Step(kDt);
    // Another half second shows that the player stays standing and has settled at its starting
    // height.
    for (int i = 0; i < 30; ++i)
        world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_NEAR(player->position.y, start, 0.05f);
    // In the air it is not allowed again.
    player->SetPosition(Vec3 {0, 4, 0});
    world.Step(kDt);
    EXPECT_FALSE(player->CanJump());
}

TEST_F(PlayerOnFoot, ARaptorJumpUsesTheRaptorSpeed)
{
    // The riding flag is what makes Jump choose the raptor's state and speed in place of the ones
    // on foot.
    player->m_movementFlags |= Player::kRiding;
    player->SetMode0(Player::kRaptorRideIdle);
    ASSERT_TRUE(player->CanJump());
    EXPECT_EQ(player->Jump(), 1);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideJump);
    EXPECT_FLOAT_EQ(player->GetVelocity().y, 14.0f);
    // The length grows in proportion to the take-off speed: 14 / 11.8 * 0.6 is about 0.71 seconds.
    EXPECT_FLOAT_EQ(player->m_jumpDuration, 14.0f / 11.8f * 0.6f);
}

TEST_F(PlayerOnFoot, JumpsAreRefusedWhereTheStateForbidsThem)
{
    const struct {
        int32_t state;
        bool allowed;
    } cases[] = {{Player::kIdle, true}, {Player::kRun, true}, {Player::kJump, false}, {Player::kFall, false},
        {Player::kIdleNoControl, false}, {Player::kUsingRC, false}, {Player::kCinema, false}};
    for (const auto& c : cases) {
        player->SetMode0(c.state);
        // Set after the state change, so that missing ground contact cannot be the reason for a
        // refusal and only the state decides.
        player->m_movementFlags |= Player::kOnGround;
        EXPECT_EQ(player->CanJump(), c.allowed) << c.state;
    }
    // Steep ground forbids it too.
    player->SetMode0(Player::kIdle);
    // Idle is allowed in the table above, so the slope flag is the reason under test here.
    player->m_movementFlags |= Player::kSteepSlope;
    EXPECT_FALSE(player->CanJump());
}

class PlayerOnFootUnderACeiling : public PlayerOnFoot {
protected:
    // Static because it runs while the base class is still being constructed, before there is an
    // object to call it on.
    static Tools::StaticGeometryWriter FloorAndCeiling()
    {
        Tools::StaticGeometryWriter w = PlayerTest::Floor();
        // A ceiling 1.6 above the floor over x < -2, facing down.
        MovementTest::AddQuad(w, Vec3 {-20, 1.6f, -10}, Vec3 {18, 0, 0}, Vec3 {0, 0, 20});
        return w;
    }
    PlayerOnFootUnderACeiling() : PlayerOnFoot(FloorAndCeiling()) { }
};

TEST_F(PlayerOnFootUnderACeiling, ACrouchedJumpAndStandingUpWaitForHeadroom)
{
    // The player crouches in the open first and is then placed under the ceiling, which spans x
    // from -20 to -2.
    player->OnCrouchPressed(0.0f, 1.0f);
    player->SetPosition(Vec3 {-5, 0.2f, 0});
    world.Step(kDt);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kCrouched);
    EXPECT_FALSE(player->HasHeadroom());
    // A refused jump must change nothing: the player neither stands up nor leaves Idle.
    EXPECT_EQ(player->Jump(), 0);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kCrouched);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    player->OnCrouchReleased(0.0f);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kCrouched);
    // The release is not lost when there is no room; it is remembered and acted on once there is
    // headroom.
    EXPECT_EQ(player->m_pendingStandUp, 1);
    // With the row's value passed too it does the same.
    player->m_pendingStandUp = 0;
    // The flag was cleared just before, so finding it set again proves that this overload sets it
    // as well.
    player->OnCrouchReleased(0.0f, 1.0f);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kCrouched);
    EXPECT_EQ(player->m_pendingStandUp, 1);
    // Out in the open it stands up by itself, and a crouched jump stands first.
    player->SetPosition(Vec3 {5, 0.2f, 0});
    // No further input is given: the remembered release alone makes the player stand during this
    // step.
    world.Step(kDt);
    EXPECT_FALSE(player->GetMovementFlags() & Player::kCrouched);
    player->OnCrouchPressed(0.0f, 1.0f);
    EXPECT_EQ(player->Jump(), 1);
    EXPECT_FALSE(player->GetMovementFlags() & Player::kCrouched);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kJump);
}

TEST_F(PlayerOnFoot, FallDamageScalesBetweenTheTwoSpeeds)
{
    // Damage is the share of the way from the least to the most speed, times 100: at 15 it is (15
    // - 10) / 10 * 100 = 50. It is not capped, so 25 gives 150. The last two rows have no span to
    // divide by.
    const struct {
        float least, most, vy;
        bool inWater;
        float damage; // 0: none taken
    } cases[] = {
        {10, 20, -15, false, 50},
        {10, 20, -9, false, 0},
        {10, 20, -10, false, 0},
        {10, 20, -25, false, 150},
        {10, 20, -15, true, 0},
        // Equal speeds: past the least speed a full fall, at it nothing.
        {10, 10, -10.5f, false, 100},
        {10, 10, -10, false, 0},
    };
    for (const auto& c : cases) {
        player->taken.clear();
        // Refilled for each case, so even the hit of 150 leaves the player alive for the next one.
        player->SetHealth(1000.0f, false, false);
        player->Properties().fallDamageMinSpeed = c.least;
        player->Properties().fallDamageMaxSpeed = c.most;
        player->SetMode0(c.inWater ? Player::kWaterSurfaceIdle : Player::kIdle);
        ContactRecord landing;
        landing.m_velocity = Vec3 {0, c.vy, 0};
        player->ApplyFallDamage(&landing);
        // No damage means that TakeDamage is not called at all, not that it is called with an
        // amount of 0.
        if (c.damage == 0.0f) {
            EXPECT_TRUE(player->taken.empty()) << c.vy << " " << c.most;
            continue;
        }
        // Stops the test if nothing was recorded, since reading the first entry of an empty list
        // is undefined.
        ASSERT_EQ(player->taken.size(), 1u) << c.vy << " " << c.most;
        EXPECT_FLOAT_EQ(player->taken[0].amount, c.damage) << c.vy << " " << c.most;
        EXPECT_EQ(player->taken[0].kind, 8);
    }
}

TEST_F(PlayerOnFoot, ALandingFromAHeightHurtsThroughTheCollision)
{
    // Enough health to live through the fall and stand up after it.
    player->SetHealth(10000.0f, false, false);
    player->SetPosition(Vec3 {0, 30, 0});
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kFall);
    // If the fall outlasted these ten seconds, the Idle check that follows would report it.
    StepsUntilStateLeaves(Player::kFall, 600);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    // Exactly one hit: frames of ground contact after the landing must not hurt again.
    ASSERT_EQ(player->taken.size(), 1u);
    EXPECT_EQ(player->taken[0].kind, 8);
    EXPECT_GT(player->taken[0].amount, 0.0f);
    EXPECT_EQ(player->m_fallScream, 0);
}

class PlayerOnFootOnSlopes : public PlayerOnFoot {
protected:
    // Ramps rising along +x across z: 40 degrees from x = 10, 50 from x = 30.
    static Tools::StaticGeometryWriter Ramps()
    {
        Tools::StaticGeometryWriter w;
        // The order of the two edges decides which side a quad faces. Here z comes before x, which
        // makes it face up; the ceiling above uses x before z and faces down.
        MovementTest::AddQuad(w, Vec3 {-50, 0, -20}, Vec3 {0, 0, 40}, Vec3 {45, 0, 0});
        for (float degrees : {40.0f, 50.0f}) {
            const float x = degrees < 45.0f ? 10.0f : 30.0f;
            const float a = degrees * kPi / 180.0f;
            // Each ramp is 6 long along its slope, so it covers about 4.6 in x at 40 degrees and
            // 3.9 at 50. The test's spot 3 past the foot lies on both.
            MovementTest::AddQuad(
                w, Vec3 {x, 0, -20}, Vec3 {0, 0, 40}, Vec3 {6 * std::cos(a), 6 * std::sin(a), 0});
        }
        return w;
    }
    PlayerOnFootOnSlopes() : PlayerOnFoot(Ramps()) { }
};

TEST_F(PlayerOnFootOnSlopes, SteepGroundSlidesThePlayerDown)
{
    for (float degrees : {40.0f, 50.0f}) {
        const float start = degrees < 45.0f ? 10.0f : 30.0f;
        const float x = start + 3.0f;
        // The slope's height 3 past its foot, plus the height straight above it at which a sphere
        // of radius 0.45 touches it, less 0.25. On flat ground this gives 0.45 - 0.25 = 0.2, the
        // height the player starts at; at 40 degrees it gives about 2.85.
        const float y = 3.0f * std::tan(degrees * kPi / 180.0f) + 0.45f / std::cos(degrees * kPi / 180.0f) - 0.25f;
        player->SetMode0(Player::kIdle);
        player->SetPosition(Vec3 {x, y + 0.05f, 0});
        player->SetVelocity(Vec3 {0, 0, 0});
        for (int i = 0; i < 30; ++i)
            world.Step(kDt);
        // The limit lies between the two ramps: at 40 degrees the player stays put, at 50 it
        // slides back towards the foot, to smaller x.
        if (degrees < 45.0f)
            EXPECT_NEAR(player->position.x, x, 0.05f) << degrees;
        else
            EXPECT_LT(player->position.x, x - 0.2f) << degrees;
    }
}

TEST_F(PlayerOnFoot, FootstepsOnlyInRunStandingUp)
{
    SurfaceType stone("stone");
    const struct {
        int32_t state;
        bool crouched;
        bool step;
    } cases[] = {{Player::kRun, false, true}, {Player::kRun, true, false}, {Player::kIdle, false, false},
        {Player::kJump, false, false}};
    for (const auto& c : cases) {
        player->SetMode0(c.state);
        player->SetCrouched(c.crouched ? 1 : 0);
        player->m_lastGroundContact.m_surfaceType = &stone;
        // Starting from zero, the timer reads exactly 0.15 only if this call made a footstep and
        // set it.
        player->m_footstepTimer = 0.0f;
        // Moved 0.2 ahead this frame, at the state's start (no bob yet).
        player->previousPosition = player->position + Vec3 {0, 0, 0.2f};
        player->UpdateHeadBob(kDt);
        EXPECT_EQ(player->m_footstepTimer == 0.15f, c.step) << c.state << " " << c.crouched;
    }
    player->SetCrouched(0);
    // The surface lives on this function's stack while the player outlives it, so the pointer must
    // be cleared before returning.
    player->m_lastGroundContact.m_surfaceType = nullptr;
}

TEST_F(PlayerOnFoot, AFallThatEndsOnTheGroundLandsWithItsSound)
{
    // On the ground the fall lands with the landing sound (its noise of 30
    // for the AI), also when the ground movement has already ended it
    // because the height did not change.
    auto* listener = new AITest::NoiseListener;
    Level::AddAndInitialiseActor(world.level, listener, nullptr);
    SurfaceType stone("stone");
    const struct {
        bool riding;
        // How far the player came down in this frame; 0 stands for the unchanged height.
        float dropped;
        int32_t landed;
    } cases[] = {{false, 0.0f, Player::kIdle}, {false, 0.1f, Player::kIdle}, {true, 0.0f, Player::kRaptorRideIdle},
        {true, 0.1f, Player::kRaptorRideIdle}};
    for (const auto& c : cases) {
        // Must come before the state change, because asking for Fall while riding leads to the
        // raptor's fall, as checked below.
        if (c.riding)
            player->m_movementFlags |= Player::kRiding;
        player->SetMode0(Player::kFall);
        ASSERT_EQ(player->GetCurrentStateIdOrZero(), c.riding ? Player::kRaptorRideFall : Player::kFall);
        player->SetVelocity(Vec3 {0, 0, 0});
        // Ground contact is set by hand after entering the fall, so the next update sees a fall
        // that has just met the floor.
        player->m_movementFlags |= Player::kOnGround;
        player->m_lastGroundContact.m_surfaceType = &stone;
        player->previousPosition = player->position + Vec3 {0, c.dropped, 0};
        listener->heard.clear();
        // Calls the state's own update rather than a world step, so that collision and movement
        // cannot replace the contact and positions prepared above.
        player->modeState->row->update(player, kDt);
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), c.landed) << c.riding << " " << c.dropped;
        // One noise and no more: a second landing in the same update would add another 30.
        EXPECT_EQ(listener->heard, std::vector<int32_t> {30}) << c.riding << " " << c.dropped;
        // The flag stays set after the landing, so it is removed here to let the next case begin
        // on foot.
        player->m_movementFlags &= ~Player::kRiding;
        player->SetMode0(Player::kIdle);
    }
    player->m_lastGroundContact.m_surfaceType = nullptr;
}

TEST_F(PlayerOnFoot, ABobReferenceSpeedOfZeroBobsOnlyWhileMoving)
{
    player->SetMode0(Player::kRun);
    // Both speeds at zero leave no reference to measure the bob against; the offset must still
    // come out finite.
    player->Properties().maxRunSpeed = 0.0f;
    player->Properties().maxStrafeSpeed = 0.0f;
    for (float moved : {0.0f, 0.05f}) {
        // Cleared first, so that a sideways offset other than 0 can only come from this call.
        player->m_weaponOffset = Vec3 {0, 0, 0};
        player->previousPosition = player->position + Vec3 {0, 0, moved};
        player->UpdateHeadBob(kDt);
        EXPECT_TRUE(std::isfinite(player->m_weaponOffset.x)) << moved;
        EXPECT_TRUE(std::isfinite(player->m_weaponOffset.y)) << moved;
        EXPECT_EQ(player->m_weaponOffset.x != 0.0f, moved > 0.0f) << moved;
    }
}

TEST_F(PlayerOnFoot, TheOnFootStatesChangeAsTheyShould)
{
    // Off the floor: a fall, then Idle on landing.
    player->SetPosition(Vec3 {0, 2, 0});
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kFall);
    StepsUntilStateLeaves(Player::kFall, 200);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    // Shoved on the ground: back to Idle at once.
    player->Shove();
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kShoved);
    // A single frame is enough, as the player has ground under it.
    world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    // JumpBack moves backward; after 1.5 s in the air it falls.
    player->SetPosition(Vec3 {0, 20, 0});
    player->SetGravity(0.0f);
    player->SetMode0(Player::kJumpBack);
    // Entering a state can set the gravity itself, so it is switched off again after the change to
    // keep the player in the air.
    player->SetGravity(0.0f);
    world.Step(kDt);
    EXPECT_GT(player->GetVelocity().z, 4.0f);
    // 200 frames are over three seconds, twice the time JumpBack needs before it gives way to the
    // fall.
    StepsUntilStateLeaves(Player::kJumpBack, 200);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kFall);
    // The fourth sphere stays off throughout.
    const CollisionPrimitive* head = player->collisionShapes->Get(player->m_bodySpheres[3].index);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_enabled, 0);
    EXPECT_EQ(head->m_solid, 0);
}

TEST_F(PlayerOnFoot, CheatFlyRestoresEachPlayersSpringLook)
{
    // The two players start with opposite settings, so a saved value shared between them would
    // show up as a wrong one.
    Player* second = world.AddPlayer({3, 0.2f, 0}, WalkingSpeeds);
    player->m_settings.springLook = 1;
    second->m_settings.springLook = 0;
    player->SetMode0(Player::kCheatFly);
    EXPECT_EQ(player->m_settings.springLook, 0);
    EXPECT_EQ(player->GetGravity(), 0.0f);
    const CollisionPrimitive* feet = player->collisionShapes->Get(player->m_bodySpheres[0].index);
    // The sphere stays enabled but no longer solid while flying.
    EXPECT_EQ(feet->m_enabled, 1);
    EXPECT_EQ(feet->m_solid, 0);
    // The second player enters before the first leaves. With one shared slot its 0 would overwrite
    // the saved 1, and the first player would get 0 back.
    second->SetMode0(Player::kCheatFly);
    player->SetMode0(Player::kIdle);
    second->SetMode0(Player::kIdle);
    EXPECT_EQ(player->m_settings.springLook, 1);
    EXPECT_EQ(second->m_settings.springLook, 0);
    EXPECT_EQ(player->GetGravity(), Player::kWalkingGravity);
}

} // namespace
