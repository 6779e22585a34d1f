// AI markers: the cover status by kind, side and range, the cover point, the
// program-wide list, the weak occupant, and the keys.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "tools/PropertyNode.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::Probe;
using GameTest::World;

namespace {

// Radians in one degree. The case table gives its angles in degrees while std::sin, std::cos and
// the yaw work in radians, so a 40 degree case becomes about 0.698.
constexpr float kDegree = 0.017453292f;

// Leaves coverMinRange and coverMaxRange at the constructor's 8 and 9999, which the distances in
// the case table depend on. The yaw is in radians.
AIMarker* MakeMarker(World& world, const Vec3& at, float yaw, int32_t coverType, int32_t stepOut)
{
    auto* marker = new AIMarker("marker", "AIMarker", "");
    marker->markerType = AIMarker::kCover;
    marker->coverType = coverType;
    marker->stepOutDir = stepOut;
    marker->SetRotationEuler(Vec3{0.0f, yaw, 0.0f});
    world.Add(marker, at);
    // CoverStatus answers kUnusableCover for a marker that is off, even one of the always good
    // kind, so the marker has to be on for the other answers to show.
    marker->on = 1;
    return marker;
}

// A target at the distance and at the heading relative to the marker's
// facing (the marker faces its local -Z).
void PlaceTarget(Actor* target, AIMarker* marker, float distance, float relativeDegrees)
{
    // With yaw 0 a heading of 0 puts the target along -Z and a positive one turns it toward -X.
    // For a marker at (3, 1, -4), 20 units at 40 degrees gives x = 3 - 0.643 * 20 = -9.86 and z =
    // -4 - 0.766 * 20 = -19.32. The height is the marker's own, so the distance is purely
    // horizontal.
    const float heading = marker->orientation.PeekEulerAngles().y + relativeDegrees * kDegree;
    target->SetPosition(Vec3{marker->position.x - std::sin(heading) * distance, marker->position.y,
                             marker->position.z - std::cos(heading) * distance});
}

// One row of the table: the marker's kind and step-out side, where the target stands, and the
// expected answer as a number, where 0 is good, 1 unusable and 2 marginal.
struct CoverCase {
    int32_t coverType;
    int32_t stepOut;
    float distance;
    float degrees;
    int32_t status;
};

class CoverStatusCases : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverStatusCases, ByKindSideAndRange)
{
    const CoverCase& c = GetParam();
    // Head-on is checked unturned only: a turned marker reads a rounding off 0.
    for (float yaw : {0.0f, 2.0f}) {
        // Head-on lies on the edge between two answers: for side 0 an angle of 0 is good, while a
        // slightly negative one is marginal. With yaw 2 a tiny error in sine and cosine could tip
        // it over, so these rows run once and the others twice.
        if (c.degrees == 0.0f && yaw != 0.0f)
            continue;
        World world;
        AIMarker* marker = MakeMarker(world, Vec3{3.0f, 1.0f, -4.0f}, yaw, c.coverType, c.stepOut);
        Probe* target = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
        PlaceTarget(target, marker, c.distance, c.degrees);
        EXPECT_EQ(marker->CoverStatus(target), c.status)
            << "yaw " << yaw << " distance " << c.distance << " at " << c.degrees << " degrees";
    }
}

// The rows bracket each limit. Distances 8.0 and 9999.0 still count as in range, 7.0 and 9999.5 do
// not. For side 0 the angle limit lies between 40 and 50 degrees; side 3 still accepts -55, and
// side 7 refuses 65. A target too far away is marginal even at an angle that would be good nearer
// by, as the row with 9999.5 at -10 for side 1 shows.
INSTANTIATE_TEST_SUITE_P(
    AIMarkers, CoverStatusCases,
    ::testing::Values(
        // Squat cover stepping out to the right: good head-on within range,
        // marginal beyond it, unusable nearer than the minimum.
        CoverCase{0, 0, 8.001f, 0.0f, 0}, CoverCase{0, 0, 8.0f, 0.0f, 0}, CoverCase{0, 0, 9999.0f, 0.0f, 0},
        CoverCase{0, 0, 9999.5f, 0.0f, 2}, CoverCase{0, 0, 7.0f, 0.0f, 1},
        CoverCase{0, 0, 20.0f, 40.0f, 0}, CoverCase{0, 0, 20.0f, 50.0f, 1},
        // Slightly to the other side is marginal whatever the range; farther unusable.
        CoverCase{0, 0, 20.0f, -10.0f, 2}, CoverCase{0, 0, 20.0f, -30.0f, 1},
        // The mirror image.
        CoverCase{0, 1, 20.0f, 10.0f, 2}, CoverCase{0, 1, 20.0f, 30.0f, 1}, CoverCase{0, 1, 20.0f, -40.0f, 0},
        CoverCase{0, 1, 9999.5f, -10.0f, 2},
        // Both sides, and any other side value.
        CoverCase{0, 2, 20.0f, -40.0f, 0}, CoverCase{0, 2, 20.0f, 50.0f, 1}, CoverCase{0, 3, 20.0f, -55.0f, 0},
        CoverCase{0, 7, 20.0f, 65.0f, 1},
        // Cover that is always good, and kinds that never are.
        CoverCase{1, 0, 1.0f, 170.0f, 0}, CoverCase{1, 0, 20000.0f, -90.0f, 0}, CoverCase{2, 0, 20.0f, 0.0f, 1},
        CoverCase{-1, 0, 20.0f, 0.0f, 1}));

// The always good kind ignores range and angle, so between the two checks the switch is the one
// thing that can change the answer.
TEST(AIMarkers, ATurnedOffMarkerIsNeverCover)
{
    World world;
    AIMarker* marker = MakeMarker(world, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, AIMarker::kAlwaysGoodCover, 0);
    Probe* target = world.Add(new Probe, Vec3{0.0f, 0.0f, -20.0f});
    EXPECT_EQ(marker->CoverStatus(target), AIMarker::kGoodCover);
    marker->TurnOff();
    EXPECT_EQ(marker->CoverStatus(target), AIMarker::kUnusableCover);
}

TEST(AIMarkers, TheRangesComeFromData)
{
    World world;
    AIMarker* marker = MakeMarker(world, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, AIMarker::kSquatCover, 0);
    // Both distances below would answer otherwise with the defaults: 3 is nearer than 8 and would
    // be unusable, 11 is well within 9999 and would be good.
    marker->coverMinRange = 2.0f;
    marker->coverMaxRange = 10.0f;
    Probe* target = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
    PlaceTarget(target, marker, 3.0f, 0.0f);
    EXPECT_EQ(marker->CoverStatus(target), AIMarker::kGoodCover);
    PlaceTarget(target, marker, 11.0f, 0.0f);
    EXPECT_EQ(marker->CoverStatus(target), AIMarker::kMarginalCover);
    // The two points mirror each other across the facing line x = 0. They must fall on different
    // sides; which of them is the negative one is left open.
    EXPECT_TRUE(marker->IsOnNegativeSide(Vec3{-5.0f, 0.0f, -10.0f}) != marker->IsOnNegativeSide(Vec3{5.0f, 0.0f, -10.0f}));
}

TEST(AIMarkers, TheCoverPointIsBehindASquatMarkerAndAwayFromTheTargetOtherwise)
{
    World world;
    AIMarker* squat = MakeMarker(world, Vec3{1.0f, 0.0f, 2.0f}, 0.0f, AIMarker::kSquatCover, 0);
    Probe* soldier = world.Add(new Probe, Vec3{5.0f, 0.0f, 5.0f});
    world.GiveSphere(soldier, 0.5f, 0x10);
    Vec3 point = squat->GetCoverPoint(soldier);
    EXPECT_NEAR(point.x, 1.0f, 1e-3f);
    // The marker faces -Z, so behind it is +Z: its own z of 2 plus the 0.5 of the soldier's
    // sphere.
    EXPECT_NEAR(point.z, 2.5f, 1e-3f);

    AIMarker* standing = MakeMarker(world, Vec3{0.0f, 3.0f, 0.0f}, 1.0f, AIMarker::kAlwaysGoodCover, 0);
    standing->coverRadius = 2.0f;
    // Without a target the soldier stands at the marker.
    point = standing->GetCoverPoint(soldier);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 3.0f);
    EXPECT_EQ(point.z, 0.0f);
    Probe* target = world.Add(new Probe, Vec3{10.0f, 7.0f, 0.0f});
    soldier->SetTarget(target);
    point = standing->GetCoverPoint(soldier);
    // Away from the target is -X here, and coverRadius 2 gives x = -2. The target's height of 7
    // must not count: a direction that included it would shorten x to about -1.86 and lower y. The
    // marker's yaw of 1 has no effect either.
    EXPECT_NEAR(point.x, -2.0f, 1e-5f);
    EXPECT_NEAR(point.y, 3.0f, 1e-5f);
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
}

// A soldier hides from its own target, not from whichever candidate its
// target selection checked last (the game actor's scratch reference).
TEST(AIMarkers, ASoldierTakesCoverFromItsOwnTarget)
{
    World world;
    AIMarker* marker = MakeMarker(world, Vec3{2.0f, 1.0f, 3.0f}, 0.0f, AIMarker::kAlwaysGoodCover, 0);
    marker->coverRadius = 2.0f;
    auto* soldier = world.Add(new EnemyAI("soldier", "EnemyAI", ""), Vec3{0.0f, 0.0f, 10.0f});
    Probe* target = world.Add(new Probe, Vec3{5.0f, 9.0f, 7.0f});
    Probe* candidate = world.Add(new Probe, Vec3{-20.0f, 0.0f, 3.0f});
    soldier->SetTarget(target);
    // The cast reaches the game actor's SetTarget, whose reference is separate from the soldier's
    // own target set on the line before.
    static_cast<GameActor*>(soldier)->SetTarget(candidate);  // as target selection leaves it
    const Vec3 point = marker->GetCoverPoint(soldier);
    // From target to marker is (-3, -4) in x and z, length 5. Scaled to coverRadius 2 that is
    // (-1.2, -1.6), so (2, 3) becomes (0.8, 1.4). Hiding from the candidate would give (4, 3)
    // instead.
    EXPECT_NEAR(point.x, 0.8f, 1e-5f);
    EXPECT_NEAR(point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(point.z, 1.4f, 1e-5f);
}

// The list spans the whole program, so the exact comparisons here also need the markers of earlier
// tests to have left it with their worlds.
TEST(AIMarkers, MarkersStandInOneListNewestFirstAndForgetTheirOccupant)
{
    World world;
    AIMarker* first = MakeMarker(world, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 0, 0);
    AIMarker* second = MakeMarker(world, Vec3{1.0f, 0.0f, 0.0f}, 0.0f, 0, 0);
    EXPECT_EQ(AIMarker::GetFirst(), second);
    EXPECT_EQ(second->GetNext(), first);
    EXPECT_EQ(AIMarker::GetAll(), (std::vector<AIMarker*>{first, second})) << "the array runs oldest first";

    Probe* soldier = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
    first->SetOccupant(soldier);
    EXPECT_EQ(first->GetOccupant(), soldier);
    soldier->Destroy();
    // A frame of zero length carries out the pending destruction without letting time pass; the
    // occupant is looked at after it.
    world.Frame(0.0f);
    EXPECT_EQ(first->GetOccupant(), nullptr);

    second->Destroy();
    world.Frame(0.0f);
    EXPECT_EQ(AIMarker::GetFirst(), first);
    EXPECT_EQ(first->GetNext(), nullptr);
    EXPECT_EQ(AIMarker::GetAll(), std::vector<AIMarker*>{first});
}

TEST(AIMarkers, AMarkerIsNeverTicked)
{
    World world;
    AIMarker* marker = MakeMarker(world, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 0, 0);
    EXPECT_NE(marker->stateFlags & Actor::kStateNotTicked, 0u);
}

class MarkerKeys : public ::testing::TestWithParam<WorldTest::Form> {};

TEST_P(MarkerKeys, AreReadWithTheirDefaults)
{
    AIMarker marker("m", "AIMarker", "");
    EXPECT_EQ(marker.coverMinRange, 8.0f);
    EXPECT_EQ(marker.coverMaxRange, 9999.0f);
    using Tools::PropertyNode;
    // The two ranges differ from the defaults checked above, so a key that was accepted but not
    // stored would show up below.
    const std::vector<PropertyNode> keys = {
        PropertyNode::Int("MARKER_TYPE", 6),      PropertyNode::Int("STEPOUT_DIR", 3),
        PropertyNode::Int("COVER_TYPE", 1),       PropertyNode::Float("COVER_RADIUS", 1.5f),
        PropertyNode::Float("COVER_MINRANGE", 2.0f), PropertyNode::Float("COVER_MAXRANGE", 30.0f)};
    for (const PropertyNode& key : keys) {
        WorldTest::EntryReader entry(GetParam(), key);
        EXPECT_TRUE(marker.ReadProperty(entry.Reader())) << key.Key();
    }
    EXPECT_EQ(marker.markerType, 6);
    EXPECT_EQ(marker.stepOutDir, 3);
    EXPECT_EQ(marker.coverType, 1);
    EXPECT_EQ(marker.coverRadius, 1.5f);
    EXPECT_EQ(marker.coverMinRange, 2.0f);
    EXPECT_EQ(marker.coverMaxRange, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(AIMarkers, MarkerKeys, ::testing::Values(WorldTest::Form::Text, WorldTest::Form::Binary));

} // namespace
