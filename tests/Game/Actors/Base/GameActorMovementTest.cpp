// Distances, headings, turning without overshoot, the velocity blended
// along local axes, the avoid point, the view cone, the line of sight, the
// ground and wading probes and the debug marks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Game/Actors/Base/GameActor.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "MovementTestSupport.h"
#include "Support/CapturingDevice.h"
#include "../GameActorTestSupport.h"

using GameTest::World;

namespace {

// Answers "Jump" and "ProneCrawl" requests.
class Walker : public GameActor {
public:
    Walker() : GameActor("walker", "Walker", "") {}
    const ModeTableRow* GetModeTable() override
    {
        // The row with id 0 and a null name ends the table. Ids are what SetMode0 takes and
        // GetCurrentStateId gives back, while a request goes by name, so the jump test sees "Jump"
        // as state 2. The table is static because the caller keeps only a pointer to it.
        static const ModeTableRow kModes[] = {{1, "Stand", nullptr, nullptr, nullptr, 0, 0, nullptr},
                                              {2, "Jump", nullptr, nullptr, nullptr, 0, 0, nullptr},
                                              {3, "ProneCrawl", nullptr, nullptr, nullptr, 0, 0, nullptr},
                                              {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
        return kModes;
    }
};

// A yaw of 0 skips the rotation call, so such an actor keeps the orientation it was constructed
// with and faces -z.
GameActor* Place(World& world, const Vec3& at, float yaw = 0.0f)
{
    auto* actor = world.Add(new GameActor("actor", "Thing", ""), at);
    if (yaw != 0.0f)
        actor->SetRotationEuler(Vec3{0.0f, yaw, 0.0f});
    return actor;
}

// An actor without a physics body reads as standing still, so an expectation of movement fails on
// its number instead of on a null pointer.
Vec3 Velocity(Actor* actor)
{
    return actor->physics ? actor->physics->velocity : Vec3{0, 0, 0};
}

} // namespace

TEST(GameActorMovement, DistancesLessTheScaledRadii)
{
    World world;
    GameActor* a = Place(world, {0, 0, 0});
    GameActor* b = Place(world, {0, 0, 3});
    // Each radius is 0.5, so the sum is 1: squared that is 9 - 1 = 8, and as a plain distance 3 -
    // 1 = 2. A sum of 1 is its own square, so only the scaled case below can tell the two formulas
    // apart.
    EXPECT_FLOAT_EQ(a->DistanceSquaredMinusRadii(b), 8.0f) << "the radii unsquared";
    EXPECT_FLOAT_EQ(a->DistanceTo(b), 2.0f);
    b->SetPosition(Vec3{0, 4, 3});
    // Doubling the scale doubles b's radius to 1.0 and the sum to 1.5. The height of 4 drops out
    // in the XZ versions, leaving 3 - 1.5 = 1.5 and 9 - 1.5 = 7.5; a squared sum would give 6.75.
    b->SetScale(2, 2, 2);
    EXPECT_FLOAT_EQ(a->DistanceXZTo(b), 1.5f);
    EXPECT_FLOAT_EQ(a->DistanceSquaredXZMinusRadii(b), 7.5f);
    EXPECT_FLOAT_EQ(b->GetScaledRadius(), 1.0f);
    // This actor lives on the stack and never joins the world; only its position matters. The
    // result is 2 less a's own 0.5.
    Actor plain("plain", "", "");
    plain.SetPosition(Vec3{0, 0, 2});
    EXPECT_FLOAT_EQ(a->DistanceTo(&plain), 1.5f) << "an engine actor has no radius";
}

TEST(GameActorMovement, HeadingsForAnActorThatFacesMinusZ)
{
    World world;
    GameActor* a = Place(world, {0, 0, 0});
    EXPECT_NEAR(WrapAngle2Pi(a->HeadingToPoint(Vec3{0, 0, -5})), 0.0f, 1e-5f) << "straight ahead";
    // Positive yaw turns from -z toward -x. These two results are compared without wrapping, so
    // they also pin the sign: a right turn comes back as a negative angle, not as three quarters
    // of a circle.
    EXPECT_NEAR(a->YawToPoint(-5.0f, 0.0f), kHalfPi, 1e-5f) << "to the left";
    EXPECT_NEAR(a->YawToPoint(5.0f, 0.0f), -kHalfPi, 1e-5f) << "to the right";
    EXPECT_NEAR(QuaternionHeading(Quaternion{0, 0, 0, 1}), 0.0f, 1e-6f);
    // Sine and cosine of 45 degrees, half of the quarter turn, as a quaternion stores them in y
    // and w.
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(QuaternionHeading(Quaternion{0, s, 0, s}), kHalfPi, 1e-4f) << "a quarter turn about y";
}

TEST(GameActorMovement, TurningStopsAtTheTargetAndWrapsTheYaw)
{
    struct Case {
        float yaw;
        float delta;
        float dt;
        float after;
    };
    // With a rate of 10 and 0.1 seconds the largest step is 1 radian. In the first row 6.2 + 0.2 =
    // 6.4 passes 2 pi and comes back as 6.4 - 6.283185 = 0.116815.
    const Case cases[] = {
        {6.2f, 0.2f, 0.1f, 0.116815f},  // over 2 pi, wrapped
        {1.0f, 0.3f, 0.1f, 1.3f},       // less than a step: exactly the delta
        {1.0f, 3.0f, 0.1f, 2.0f},       // a whole step of 1 (rate 10)
        {1.0f, -3.0f, 0.1f, 0.0f},      // a step the other way
        {1.0f, 0.0f, 0.1f, 1.0f},
        {1.0f, 0.5f, 0.0f, 1.0f},       // no time, no turn
    };
    for (const Case& c : cases) {
        // A new world and actor for each row, so every case starts from its own yaw and a pitch of
        // 0.
        World world;
        GameActor* a = Place(world, {0, 0, 0}, c.yaw);
        a->m_yawTurnRate = 10.0f;
        a->m_pitchTurnRate = 10.0f;
        a->TurnYawBy(c.delta, c.dt);
        EXPECT_NEAR(a->GetEulerAngles().y, c.after, 1e-5f) << c.yaw << " " << c.delta << " " << c.dt;
        // Pitch starts at 0 and takes the same step as the yaw did, so the expected value is the
        // yaw's change, wrapped: -6.083185 becomes 0.2 in the first row, and the step of -1
        // becomes 5.283185.
        a->TurnPitchBy(c.delta, c.dt);
        EXPECT_NEAR(a->GetEulerAngles().x, WrapAngle2Pi(c.after - c.yaw), 1e-5f) << "pitch";
    }
}

TEST(GameActorMovement, MovingTowardAPointBlendsNinetyPercentACall)
{
    World world;
    // The target lies straight ahead of the unturned actor, so no turning mixes into the speeds
    // checked below.
    GameActor* a = Place(world, {0, 0, 0});
    a->m_moveSpeed = 10.0f;
    a->m_yawTurnRate = 1.0f;
    // The engine's cosine of 0 is 0.9999: the axes turned into the world are
    // that much short of unit length.
    a->MoveTowardPoint(Vec3{0, 0, -20}, 0.1f);
    EXPECT_NEAR(Velocity(a).z, -9.0f, 3e-3f);
    // The second call starts from the velocity the first one left: the gap to 10 shrinks from 10
    // to 1, then to 0.1. The call takes the point as three coordinates, but blends in the same
    // way.
    a->MoveToward(0, 0, -20, 0.1f);
    EXPECT_NEAR(Velocity(a).z, -9.9f, 3e-3f);
    a->physics->velocity = Vec3{4, 0, -9.9f};
    a->MoveToward(0, 0, -20, 0.1f);
    EXPECT_NEAR(Velocity(a).x, 0.4f, 3e-3f) << "the sideways part goes 90% of the way to 0";
}

TEST(GameActorMovement, AComponentWithinAThousandthSnapsToItsTarget)
{
    World world;
    GameActor* a = Place(world, {0, 0, 0});  // unturned: its axes are the world's
    // The speed along -z is 4.9995, only 0.0005 short of the 5 asked for. A plain blend of one
    // half would give 4.99975, so the exact comparison holds only through the snap. The x part
    // lies across the axis and must stay 1.
    a->SetVelocity(Vec3{1, 0, -4.9995f});
    a->BlendVelocityAlongAxis(Vec3{0, 0, -1}, 0.5f, 5.0f);
    EXPECT_EQ(Velocity(a).z, -5.0f);
    EXPECT_EQ(Velocity(a).x, 1.0f);
    // From 5 toward 3 the gap is 2, well outside the snap range, so half of it remains and the
    // speed becomes 4.
    a->BlendVelocityAlongAxis(Vec3{0, 0, -1}, 0.5f, 3.0f);
    EXPECT_FLOAT_EQ(Velocity(a).z, -4.0f) << "half the way";
}

TEST(GameActorMovement, TheFirstAvoidPointHoldsForHalfASecond)
{
    World world;
    GameActor* a = Place(world, {0, 0, 0});
    a->SetAvoidPoint(Vec3{1, 0, 0});
    // Refused, because the timer started by the first point is still running; the targets read
    // below therefore stay at x 1.
    a->SetAvoidPoint(Vec3{2, 0, 0});
    a->SetMoveTarget(Vec3{9, 0, 9});
    EXPECT_EQ(a->m_moveTarget.x, 1.0f) << "the avoid point while the timer runs";
    a->Update(0.3f);
    a->SetMoveTarget(Vec3{9, 0, 9});
    EXPECT_EQ(a->m_moveTarget.x, 1.0f);
    // The two updates add up to 0.6 seconds, past the half second, so the next move target goes
    // through as given.
    a->Update(0.3f);
    a->SetMoveTarget(Vec3{9, 0, 9});
    EXPECT_EQ(a->m_moveTarget.x, 9.0f);
    a->SetAvoidPoint(Vec3{2, 0, 0});
    EXPECT_EQ(a->m_avoidPoint.x, 2.0f) << "a new one after it ran out";
}

TEST(GameActorMovement, TheViewConeByRangeBearingAndPitch)
{
    World world;
    GameActor* a = Place(world, {0, 0, 0});
    // Pitch is taken from the eye at height 1: a target at height 6 and 5 ahead is 5 above the
    // eye, hence 45 degrees. Range is taken from the actor's position, since from the eye the
    // first case would be about 10.05 away and fail.
    a->m_visionEyeHeight = 1.0f;
    struct Case {
        Vec3 at;
        float range;
        float horizontal;
        float vertical;
        bool inside;
    };
    // The angles are full openings in radians and are halved for the test. Half of 6.28 is 3.14,
    // just under pi, so a target directly behind fails; half of 6.2832 is 3.1416 and lets it in.
    // Likewise 45 degrees is 0.785, outside 0.5 but inside 0.8.
    const Case cases[] = {
        {{0, 0, -10}, 10.0f, 1.0f, 1.0f, true},         // exactly at the range
        {{0, 0, -10.01f}, 10.0f, 1.0f, 1.0f, false},
        {{0, 0, 5}, 10.0f, 6.28f, 1.0f, false},         // behind: fails below 2 pi
        {{0, 0, 5}, 10.0f, 6.2832f, 1.0f, true},
        {{3, 0, -5}, 10.0f, 1.0f, 1.0f, false},         // 31 degrees off, half angle 28.6
        {{0, 6, -5}, 10.0f, 1.0f, 1.0f, false},         // 45 degrees up
        {{0, 6, -5}, 10.0f, 1.0f, 1.6f, true},
    };
    for (const Case& c : cases) {
        auto* target = world.Add(new Actor("target", "", ""), c.at);
        EXPECT_EQ(a->IsInViewCone(target, c.range, c.horizontal, c.vertical), c.inside)
            << c.at.x << " " << c.at.y << " " << c.at.z;
    }
}

TEST(GameActorMovement, TheTargetIsVisibleWhenTheLineOfSightHitsItFirst)
{
    Tools::StaticGeometryWriter geometry;
    MovementTest::AddWallX(geometry, 5.0f, true, 10.0f, 20.0f);
    World world(&geometry);
    GameActor* a = Place(world, {0, 0, 0});
    // Set beforehand, so the check proves that a missing target clears the flag. The return value
    // is 1 whether or not the target is seen; the answer is in m_targetVisible.
    a->m_targetVisible = 1;
    EXPECT_EQ(a->CheckTargetVisible(), 1);
    EXPECT_EQ(a->m_targetVisible, 0) << "no target";
    auto* seen = world.Add(new Actor("seen", "", ""), Vec3{0, 0, -4});
    // The sphere gives the line of sight something to hit; the bare actor below stands on the same
    // spot without one.
    world.GiveSphere(seen, 0.5f, 1);
    a->SetTarget(seen);
    a->CheckTargetVisible();
    EXPECT_EQ(a->m_targetVisible, 1);
    auto* hidden = world.Add(new Actor("hidden", "", ""), Vec3{8, 0, 0});
    world.GiveSphere(hidden, 0.5f, 1);
    a->SetTarget(hidden);
    EXPECT_EQ(a->CheckTargetVisible(), 1);
    EXPECT_EQ(a->m_targetVisible, 0) << "behind the wall";
    auto* bare = world.Add(new Actor("bare", "", ""), Vec3{0, 0, -4});
    a->SetTarget(bare);
    a->CheckTargetVisible();
    EXPECT_EQ(a->m_targetVisible, 0) << "no collision shapes, not visible";
}

TEST(GameActorMovement, OnTheGroundByRecordedContactsOrByAProbeDown)
{
    Tools::StaticGeometryWriter geometry;
    MovementTest::AddFloor(geometry, 0.0f, 20.0f);
    World world(&geometry);
    GameActor* a = Place(world, {0, 0.3f, 0});
    a->UpdateOnGround();
    EXPECT_TRUE(a->IsOnGround()) << "the floor within 0.5 below";
    a->SetPosition(Vec3{0, 0.7f, 0});
    a->UpdateOnGround();
    EXPECT_FALSE(a->IsOnGround());

    // From here the recorded contact count decides instead of the probe: the first frame below
    // counts as on the ground at height 2, far beyond the probe's reach.
    a->EnableContactRecording(true);
    ASSERT_TRUE(a->IsRecordingContactsSafe());
    GroundContact* ground = a->extras->groundContact;
    struct Frame {
        int32_t count;
        float y;
        bool onGround;
        float highest;
    };
    a->m_onGround = 1;
    // Counts of 0 and 4 are on the ground, 5 and more are off it. Leaving the ground restarts the
    // highest point at the current height, later frames can only raise it, and landing leaves it
    // alone. So it goes 2, 3, stays 3 at height 1 and through the landing, then restarts at 0.5.
    const Frame frames[] = {{4, 2.0f, true, 0.0f}, {5, 2.0f, false, 2.0f}, {6, 3.0f, false, 3.0f},
                            {7, 1.0f, false, 3.0f}, {0, 1.0f, true, 3.0f}, {5, 0.5f, false, 0.5f}};
    a->m_highestPointOffGround = 0.0f;
    for (const Frame& f : frames) {
        ground->count = f.count;
        a->SetPosition(Vec3{0, f.y, 0});
        a->UpdateOnGround();
        EXPECT_EQ(a->IsOnGround(), f.onGround) << f.count;
        EXPECT_EQ(a->m_highestPointOffGround, f.highest) << f.count;
    }
}

TEST(GameActorMovement, WadingWhenTheFeetAreInWaterAndTheProbeAboveIsNot)
{
    Tools::StaticGeometryWriter geometry;
    MovementTest::AddFloor(geometry, -20.0f, 20.0f);
    World world(&geometry);
    auto* water = new Actor("water", "", "");
    water->category = Actor::kCategoryVolume;
    world.Add(water, Vec3{0, -1, 0});
    water->collisionShapes = new CollisionShapeList();
    water->collisionShapes->AddBox(Vec3{10, 2, 10});
    water->UpdateBoundingRadius();
    water->TurnOn();
    GameActor* a = Place(world, {0, -0.5f, 0});
    // Both flags start set, so the IsInWater check below shows that they are cleared; on a fresh
    // actor it would prove little.
    a->m_underwater = a->m_onWaterSurface = 1;
    EXPECT_EQ(a->UpdateWading(), 1);
    EXPECT_TRUE(a->IsWading());
    EXPECT_FALSE(a->IsInWater());
    a->SetPosition(Vec3{0, -1.8f, 0});
    EXPECT_EQ(a->UpdateWading(), 0) << "the probe is under water too";
    EXPECT_FALSE(a->IsWading());
    a->SetPosition(Vec3{0, 5, 0});
    EXPECT_EQ(a->UpdateWading(), 0) << "dry";
}

TEST(GameActorMovement, AJumpIsAskedForOnlyOnTheGround)
{
    World world;
    auto* w = world.Add(new Walker, Vec3{0, 0, 0});
    w->SetMode0(1);
    // Written by hand, as this world has no floor and the test never calls UpdateOnGround.
    w->m_onGround = 0;
    EXPECT_EQ(w->Jump(), 0);
    EXPECT_EQ(w->GetCurrentStateId(), 1);
    w->m_onGround = 1;
    // The mode changes within the call: the state already reads 2 without a frame in between.
    EXPECT_EQ(w->Jump(), 1);
    EXPECT_EQ(w->GetCurrentStateId(), 2);
}

TEST(GameActorMovement, TheDebugMarkerFacesTheFirstCameraOrPlusZ)
{
    Platform::UseHeadless();
    auto* device = new TestSupport::CapturingDevice;
    Win32DX8_Draw draw(nullptr);
    draw.RefreshDevice(device);
    World world;
    GameActor* a = Place(world, {0, 0, 0});
    // Reads the last captured draw as two triangles of six vertices, with x, y and z as floats at
    // bytes 0, 4 and 8 of each vertex. It needs at least one draw, hence the assertion on the
    // count before its first use.
    auto corners = [&]() {
        std::vector<Vec3> points;
        const TestSupport::CapturedDraw& d = device->draws.back();
        for (size_t v = 0; v < 6; ++v)
            points.push_back(Vec3{d.At<float>(v, 0), d.At<float>(v, 4), d.At<float>(v, 8)});
        return points;
    };
    a->DrawDebugMarker(Vec3{1, 2, 3}, 0xFF0000FFu, 0.5f, &draw);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].primitives, 2u);
    EXPECT_EQ(draw.Mode(), GameActor::kMarkerDrawMode);
    for (const Vec3& p : corners())
        EXPECT_FLOAT_EQ(p.z, 3.0f) << "without a camera, in the plane facing +z";

    auto* camera = new Camera("camera", "", "");
    // The camera joins both the level's actors and its camera list.
    world.level.AddActor(camera, nullptr);
    world.level.AddCamera(camera);
    // Ten units along +x from the marker at the same height and depth, so a marker turned to it
    // lies wholly in the plane x = 1.
    camera->SetPosition(Vec3{11, 2, 3});
    a->DrawDebugMarker(Vec3{1, 2, 3}, 0xFF0000FFu, 0.5f, &draw);
    for (const Vec3& p : corners())
        EXPECT_FLOAT_EQ(p.x, 1.0f) << "facing the camera along +x";

    a->DrawDebugCircle(Vec3{0, 1, 0}, 2.0f, 0xFFFFFFFFu, &draw);
    EXPECT_EQ(device->draws.back().primitives, 8u);
    // The circle's mode word reads its points as screen pixels: the first,
    // at +z of the centre, arrives as (0, 1).
    EXPECT_EQ(device->draws.back().fvf, 0x144u);
    EXPECT_FLOAT_EQ(device->draws.back().At<float>(0, 4), 1.0f);
    EXPECT_EQ(draw.Mode(), GameActor::kRestoredDrawMode);
    // The draw object outlives the release below, so it has to let go of the device before the
    // test drops its own reference.
    draw.ReleaseDevice();
    device->Release();
}
