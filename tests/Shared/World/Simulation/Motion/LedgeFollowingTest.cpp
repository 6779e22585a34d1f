// Ledge following: which edges are ledges (flatness, a top to stand on, a
// drop below the outside), moves along a held edge, and the surface
// attachment that keeps the hold.
#include <gtest/gtest.h>

#include <memory>

#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometryFace.h"
#include "Shared/World/Simulation/Motion/LedgeEdge.h"
#include "Shared/World/Simulation/Motion/SurfaceAttachment.h"

using MovementTest::TestLevel;

namespace {

// A block 20 wide and 10 deep whose top is at y = 5, its front wall at
// z = 0 facing -z; optionally a floor in front of it at y = 4.
Tools::StaticGeometryWriter Block(bool floorInFront)
{
    Tools::StaticGeometryWriter w;
    MovementTest::AddQuad(w, Vec3{-10, 5, 0}, Vec3{0, 0, 10}, Vec3{20, 0, 0});
    MovementTest::AddWallZ(w, 0.0f, true, 5.0f, 10.0f);
    if (floorInFront)
        MovementTest::AddQuad(w, Vec3{-10, 4, -10}, Vec3{0, 0, 9.5f}, Vec3{20, 0, 0});
    return w;
}

class LedgeFollowing : public ::testing::Test {
protected:
    // The hold on the block's front top edge, which runs from x = 10 to
    // x = -10 so that its outside (edge x up) faces -z.
    ContactRecord HoldAt(TestLevel& world, const Vec3& point)
    {
        ContactRecord hold;
        hold.m_hitFlag = 1;
        hold.m_face = &face;
        hold.m_edge = 0;
        hold.m_other = world.root;
        hold.m_hit.point = point;
        return hold;
    }
    LedgeParameters Parameters(TestLevel& world)
    {
        LedgeParameters p;
        p.level = &world.level;
        p.categoryMask = 2;
        p.scale = 1.0f;
        p.minimumFlatness = 0.5f;
        p.minimumUpFacing = 0.5f;
        return p;
    }

    Vec3 corners[3] = {{10, 5, 0}, {-10, 5, 0}, {-10, 5, 10}};
    StaticGeometryFace face{{&corners[0], &corners[1], &corners[2]}, {0, 1, 0}, 0};
};

TEST_F(LedgeFollowing, AnEdgeIsALedgeOnlyWithADropBelowItsOutside)
{
    TestLevel open(Block(false));
    Vec3 intoTheWall{0, 0, 1};
    EXPECT_EQ(IsLedgeEdge(Parameters(open), HoldAt(open, {0, 5, 0}), &intoTheWall), 1);
    EXPECT_EQ(IsLedgeEdge(Parameters(open), HoldAt(open, {0, 5, 0}), nullptr), 1);
    TestLevel floored(Block(true));
    EXPECT_EQ(IsLedgeEdge(Parameters(floored), HoldAt(floored, {0, 5, 0}), &intoTheWall), 0)
        << "a floor within 2 below the outside point";
    // The caller's values one by one: level, contact, masks, category, reference, s, flatness, up-facing.
    EXPECT_EQ(IsLedgeEdge(&open.level, HoldAt(open, {0, 5, 0}), 2u, 0u, 0, intoTheWall, 1.0f, 0.5f, 0.5f), 1);
    EXPECT_EQ(IsLedgeEdge(&floored.level, HoldAt(floored, {0, 5, 0}), 2u, 0u, 0, intoTheWall, 1.0f, 0.5f, 0.5f), 0);
    EXPECT_EQ(IsLedgeEdge(&open.level, HoldAt(open, {0, 5, 0}), 2u, 0u, 0, intoTheWall, 1.0f, 1.01f, 0.5f), 0)
        << "flatness past a level edge's";
    ContactRecord taken;
    EXPECT_EQ(TryLedgeEdge(taken, &open.level, HoldAt(open, {0, 5, 0}), 2u, 0u, 0, intoTheWall, 1.0f, 0.5f, 0.5f), 1);
    EXPECT_EQ(taken.m_hit.point.y, 5.0f);
}

TEST_F(LedgeFollowing, AnEdgeSteeperThanTheMinimumFlatnessIsNoLedge)
{
    TestLevel open(Block(false));
    corners[1] = Vec3{9, 15, 0};  // the edge climbs steeply
    EXPECT_EQ(IsLedgeEdge(Parameters(open), HoldAt(open, {9.5f, 10, 0}), nullptr), 0);
    LedgeParameters lenient = Parameters(open);
    lenient.minimumFlatness = 0.0f;
    lenient.level = nullptr;  // no rays can be cast: only flatness decides before them
    EXPECT_EQ(IsLedgeEdge(lenient, HoldAt(open, {9.5f, 10, 0}), nullptr), 0);
}

TEST_F(LedgeFollowing, MovingAlongTheEdgeKeepsItAndPlacesTheHoldInProportion)
{
    TestLevel open(Block(false));
    ContactRecord hold = HoldAt(open, {0, 5, 0});
    ContactRecord out;
    int32_t side = 0;
    EXPECT_EQ(SolveLedgeEdgeMove(out, side, Parameters(open), hold, 0.0f, nullptr), 1);
    EXPECT_EQ(out.m_hit.point.x, 0.0f) << "moving 0 changes nothing";
    ASSERT_EQ(SolveLedgeEdgeMove(out, side, Parameters(open), hold, 3.0f, nullptr), 1);
    EXPECT_EQ(out.m_edge, 0);
    EXPECT_EQ(out.m_face, &face);
    EXPECT_NEAR(out.m_hit.point.x, -3.0f, 1e-4f);
    EXPECT_NEAR(out.m_hit.point.z, 0.0f, 1e-4f);
    EXPECT_EQ(side, 0);
    ASSERT_EQ(SolveLedgeEdgeMove(out, side, Parameters(open), hold, -4.0f, nullptr), 1);
    EXPECT_NEAR(out.m_hit.point.x, 4.0f, 1e-4f) << "backward";
    // The caller's values one by one, the distance after the scale.
    ASSERT_EQ(SolveLedgeEdgeMove(out, side, &open.level, hold, 2u, 0u, 0, 1.0f, 2.0f, 0.5f, 0.5f, 1.0f, 1.0f, nullptr),
              1);
    EXPECT_NEAR(out.m_hit.point.x, -2.0f, 1e-4f);
}

// The probe starts a little up the wall, out of it, whichever way the held
// edge runs: a slab just below where it then runs must not stop it.
TEST_F(LedgeFollowing, TheProbeRunsAboveALowSlabWhateverTheSideFlag)
{
    Tools::StaticGeometryWriter w = Block(false);
    MovementTest::AddQuad(w, Vec3{-4, 3.985f, -2}, Vec3{0, 0, 1.9f}, Vec3{5, 0, 0});
    TestLevel world(w);
    struct Case {
        int32_t side;
        Vec3 from, to;  // the edge, so that forward runs toward -x
    };
    for (const Case& c : {Case{0, {10, 5, 0}, {-10, 5, 0}}, Case{1, {-10, 5, 0}, {10, 5, 0}}}) {
        corners[0] = c.from;
        corners[1] = c.to;
        ContactRecord out;
        int32_t side = c.side;
        ASSERT_EQ(SolveLedgeEdgeMove(out, side, Parameters(world), HoldAt(world, {0, 5, 0}), 6.0f, nullptr), 1)
            << "side " << c.side;
        EXPECT_NEAR(out.m_hit.point.x, -6.0f, 1e-4f) << "side " << c.side;
        EXPECT_EQ(side, c.side);
    }
}

TEST_F(LedgeFollowing, AHeldEdgeOfNoLengthOrAVerticalOneHoldsStill)
{
    TestLevel open(Block(false));
    for (Vec3 end : {Vec3{10, 5, 0}, Vec3{10, 9, 0}}) {
        corners[1] = end;
        ContactRecord out;
        int32_t side = 0;
        EXPECT_EQ(SolveLedgeEdgeMove(out, side, Parameters(open), HoldAt(open, {10, 5, 0}), 2.0f, nullptr), 1);
        EXPECT_EQ(out.m_hit.point.x, 10.0f);
        EXPECT_EQ(out.m_hit.point.y, 5.0f);
    }
}

TEST_F(LedgeFollowing, TheAttachmentProbesOnlyWhileActiveAndFollowsItsActor)
{
    TestLevel open(Block(false));
    SurfaceAttachment hand;
    hand.level = &open.level;
    hand.categoryMask = 2;
    hand.minimumFlatness = 0.5f;
    hand.minimumUpFacing = 0.5f;
    hand.SetContact(HoldAt(open, {0, 5, 0}));
    EXPECT_EQ(hand.GetHeldActor(), open.root);
    EXPECT_EQ(hand.Probe(2.0f, nullptr), 0) << "inactive";
    EXPECT_EQ(hand.hold.m_hit.point.x, 0.0f);
    hand.active = 1;
    EXPECT_EQ(hand.Probe(2.0f, nullptr), 1);
    EXPECT_NEAR(hand.hold.m_hit.point.x, -2.0f, 1e-4f);
    EXPECT_NEAR(hand.GetNormalizedEdgeDirection().x, -1.0f, 1e-5f);
    // The out forms: each fills and gives back the caller's storage.
    Vec3 direction{0, 0, 0};
    Vec3 edge{0, 0, 0};
    EXPECT_EQ(hand.GetNormalizedEdgeDirection(&direction), &direction);
    EXPECT_NEAR(direction.x, -1.0f, 1e-5f);
    EXPECT_EQ(&hand.GetEdgeDirection(edge), &edge);
    EXPECT_LT(edge.x, -1.0f) << "the whole edge, longer than its direction";
    EXPECT_NEAR(edge.y, 0.0f, 1e-5f);
    EXPECT_NEAR(edge.z, 0.0f, 1e-5f);
    EXPECT_EQ(hand.GetEdgeDirection(static_cast<Vec3*>(nullptr)), nullptr);

    SurfaceAttachment copy = hand;
    EXPECT_EQ(copy.GetHeldActor(), open.root) << "the copy has a reference of its own";
    open.root->SetPosition(Vec3{0, 1, 0});
    EXPECT_NEAR(copy.GetWorldPoint().y, 6.0f, 1e-4f) << "the hold rides its actor";
    Vec3 point{0, 0, 0};
    EXPECT_EQ(copy.GetWorldPoint(&point), &point);
    EXPECT_NEAR(point.y, 6.0f, 1e-4f) << "the out form rides its actor too";
    hand.heldActor.Clear();
    EXPECT_EQ(copy.GetHeldActor(), open.root);
    EXPECT_NEAR(hand.GetWorldPoint().y, 5.0f, 1e-4f) << "without its actor: the stored point";
    EXPECT_NEAR(hand.GetWorldPoint(point).y, 5.0f, 1e-4f);
    EXPECT_NEAR(point.y, 5.0f, 1e-4f);
}

// A free-standing rail: the held edge is no face of the level, whose only
// geometry is a narrow shelf under it that the top test meets. Past the
// rail's end no wall is met and nothing lies behind the corner, so the hold
// stops at the edge's end, on the same edge.
TEST_F(LedgeFollowing, PastTheEndOfAFreeStandingEdgeTheHoldStopsAtItsEnd)
{
    Tools::StaticGeometryWriter w;
    MovementTest::AddQuad(w, Vec3{-10, 4.1f, -0.1f}, Vec3{0, 0, 0.3f}, Vec3{20, 0, 0});
    TestLevel world(w);
    Vec3 intoTheWall{0, 0, 1};
    ASSERT_EQ(IsLedgeEdge(Parameters(world), HoldAt(world, {-10, 5, 0}), &intoTheWall), 1);
    for (float limit : {1.0f, 0.0f}) {
        LedgeParameters p = Parameters(world);
        p.forwardTurnLimit = p.backwardTurnLimit = limit;
        ContactRecord out;
        int32_t side = 0;
        ASSERT_EQ(SolveLedgeEdgeMove(out, side, p, HoldAt(world, {0, 5, 0}), 15.0f, nullptr), 1) << limit;
        EXPECT_EQ(out.m_face, &face) << limit;
        EXPECT_EQ(out.m_edge, 0) << limit;
        EXPECT_NEAR(out.m_hit.point.x, -10.0f, 1e-4f) << limit;
        EXPECT_NEAR(out.m_hit.point.z, 0.0f, 1e-4f) << limit;
        EXPECT_EQ(side, 0) << limit;
    }
}

TEST_F(LedgeFollowing, PastTheEndOfItsEdgeTheHoldTurnsRoundTheCornerWithinItsTurnLimits)
{
    TestLevel open(Block(false));
    ContactRecord hold = HoldAt(open, {0, 5, 0});
    for (float limit : {1.0f, 0.0f, -0.5f}) {
        LedgeParameters p = Parameters(open);
        p.forwardTurnLimit = p.backwardTurnLimit = limit;
        ContactRecord out;
        int32_t side = 0;
        int32_t moved = SolveLedgeEdgeMove(out, side, p, hold, 15.0f, nullptr);
        if (limit < 0.0f) {
            EXPECT_EQ(moved, 0) << "a quarter turn is more than the limit allows";
            continue;
        }
        ASSERT_EQ(moved, 1) << limit;
        EXPECT_NE(out.m_face, &face) << "onto the block's side edge";
        EXPECT_NEAR(out.m_hit.point.x, -10.0f, 1e-3f);
        EXPECT_GT(out.m_hit.point.z, 0.0f);
        Vec3 edge;
        ASSERT_TRUE(GetHeldEdge(out, nullptr, &edge));
        EXPECT_NEAR(edge.x, 0.0f, 1e-4f) << "the side edge runs along z";
    }
}

} // namespace
