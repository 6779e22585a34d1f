// Actor links: creation and the held child's refusal, the attach and drag
// solvers, the chains' preconditions and their degenerate cases, and the
// anchor's update dropping links whose child is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Links/ActorLink.h"
#include "Shared/World/Simulation/RealPathsSimulation.h"
#include "tools/ActorTypeWriter.h"

using SimulationTest::RealPathsHost;

namespace {

class Piece : public Actor {
public:
    explicit Piece(const Vec3& at) : Actor("piece", "", "") { SetPosition(at); }
};

void ExpectNear(const Vec3& a, const Vec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class ActorLinks : public ::testing::Test {
protected:
    // An arm: its joint at its origin and its tip 4 ahead, on no bone.
    ActorType* ArmType()
    {
        Tools::ActorTypeDescription t;
        t.name = "types\\arm.atr";
        t.hotPoints = {{"Joint", -1, {0, 0, 0}}, {"Tip", -1, {0, 0, 4}}};
        std::string text = Tools::ActorTypeText({t});
        return host.game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    }
    ActorLink* HeldLink(Actor* anchor) const
    {
        return anchor->actorLinks && anchor->actorLinks->links.Count() ? anchor->actorLinks->links[0] : nullptr;
    }

    RealPathsHost host;
    ChannelModifier curves;
};

TEST_F(ActorLinks, AHeldChildRefusesASecondAnchorButNotAChannelLink)
{
    Piece a({0, 0, 0}), b({5, 0, 0}), child({1, 0, 0});
    CreateActorLink(&a, &child, -1, -1, ActorLink::kAttach, curves);
    EXPECT_EQ(child.GetLinkListOwner(), &a);
    EXPECT_EQ(a.GetActorLinkCount(), 1);
    EXPECT_EQ(a.GetLinkedActor(0), &child);
    CreateActorLink(&b, &child, -1, -1, ActorLink::kDrag, curves);
    EXPECT_EQ(b.GetActorLinkCount(), 0) << "held by another anchor";
    EXPECT_EQ(child.GetLinkListOwner(), &a);
    CreateActorLink(&b, &child, -1, -1, ActorLink::kChannel, curves);
    EXPECT_EQ(b.CountChannelLinks(), 1) << "a channel link is made all the same";
}

TEST_F(ActorLinks, AttachCarriesTheChildWithTheAnchorsPlaceAndTurn)
{
    Piece anchor({0, 0, 0}), child({2, 0, 0});
    CreateActorLink(&anchor, &child, -1, -1, ActorLink::kAttach, curves);
    ActorLink* link = HeldLink(&anchor);
    ASSERT_NE(link, nullptr);
    ExpectNear(link->attachOffset, {0, 0, 0}, "both hot points -1: the child's own origin");
    anchor.SetPosition(Vec3{5, 1, 0});
    anchor.SetRotationEuler(Vec3{0, 0.7f, 0});
    anchor.UpdateActorLinks(0.1f);
    Vec3 expected;
    anchor.LocalToWorldPoint(expected, Vec3{2, 0, 0});
    ExpectNear(child.position, expected, "the offset in the anchor's frame");
    Quaternion a, c;
    anchor.ComputeOrientation(a);
    child.ComputeOrientation(c);
    QuatNormalize(a);
    QuatNormalize(c);
    EXPECT_NEAR(std::fabs(a.x * c.x + a.y * c.y + a.z * c.z + a.w * c.w), 1.0f, 1e-4f) << "turned with it";
    ExpectNear(link->anchorPosition, {5, 1, 0}, "stored after the update");
}

// The child keeps the turn it had relative to the anchor at creation,
// about other axes than the anchor's own turns too.
TEST_F(ActorLinks, AttachKeepsTheChildsTurnRelativeToTheAnchor)
{
    Piece anchor({0, 0, 0}), child({0, 0, 2});
    anchor.SetRotationEuler(Vec3{0, 0.7f, 0});
    child.SetRotationEuler(Vec3{0.4f, 0, 0.2f});
    auto relative = [](Actor& a, Actor& c) {
        Quaternion qa, qc, r;
        a.ComputeOrientation(qa);
        c.ComputeOrientation(qc);
        QuatMultiply(r, Quaternion{-qa.x, -qa.y, -qa.z, qa.w}, qc);
        QuatNormalize(r);
        return r;
    };
    Quaternion before = relative(anchor, child);
    CreateActorLink(&anchor, &child, -1, -1, ActorLink::kAttach, curves);
    anchor.SetRotationEuler(Vec3{0.3f, -1.1f, 0});
    anchor.UpdateActorLinks(0.1f);
    Quaternion after = relative(anchor, child);
    float dot = before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
}

TEST_F(ActorLinks, AttachToAHotPointPutsTheChildOnIt)
{
    ActorType* arm = ArmType();
    ASSERT_NE(arm, nullptr);
    Piece anchor({0, 0, 0}), child({0, 3, 0});
    anchor.SetType(arm);
    int32_t tip = arm->FindHotPoint("Tip");
    CreateActorLink(&anchor, &child, tip, -1, ActorLink::kAttach, curves);
    anchor.SetPosition(Vec3{1, 0, 0});
    anchor.UpdateActorLinks(0.1f);
    ExpectNear(child.position, {1, 0, 4}, "on the anchor's tip");
}

TEST_F(ActorLinks, DragMovesTheChildToItsOffset)
{
    Piece anchor({0, 0, 0}), child({0, 0, 3});
    CreateActorLink(&anchor, &child, -1, -1, ActorLink::kDrag, curves);
    anchor.SetPosition(Vec3{4, 0, 0});
    anchor.UpdateActorLinks(0.1f);
    ExpectNear(child.position, {4, 0, 3}, "dragged");
}

// A carried child pushes what it meets the way a landing or a push does,
// not as a free mover: its sweeps run in response mode 1.
TEST(ActorLinkSweeps, AttachAndDragSweepInResponseModeOne)
{
    class Carried : public MovementTest::Recorder {
    public:
        int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override
        {
            modes.push_back(state ? state->responseMode : -1);
            return Recorder::OnCollision(other, contact, state);
        }
        std::vector<int32_t> modes;
    };
    for (int32_t type : {ActorLink::kAttach, ActorLink::kDrag}) {
        Tools::StaticGeometryWriter walls;
        MovementTest::AddWallX(walls, 2.0f, true, 10.0f, 20.0f);
        SimulationTest::RealPathsSimulation links;
        MovementTest::TestLevel world(walls);
        GetWorldServices().simulation = &links;
        // Category 4 is outside the wall's collide mask, so only the mode
        // picks the two-body response.
        auto* child = new Carried();
        child->category = 4;
        child->collideMask = 2;
        child->SetPosition(Vec3{0, 1, 0});
        Level::AddAndInitialiseActor(&world.level, child, nullptr);
        child->SetBoundingRadius(0.5f, true);
        auto* anchor = new Piece({0, 1, 0});
        Level::AddAndInitialiseActor(&world.level, anchor, nullptr);
        ChannelModifier curves;
        CreateActorLink(anchor, child, -1, -1, type, curves);
        anchor->SetPosition(Vec3{4, 1, 0});
        anchor->UpdateActorLinks(0.1f);
        ASSERT_FALSE(child->modes.empty()) << "type " << type << " met the wall";
        EXPECT_EQ(child->modes[0], 1) << "type " << type;
        EXPECT_LT(child->position.x, 2.0f) << "type " << type << " stopped by the wall";
    }
}

TEST_F(ActorLinks, ChainsNeedAJointLinkAndAReachableEnd)
{
    ActorType* arm = ArmType();
    int32_t joint = arm->FindHotPoint("Joint");
    int32_t tip = arm->FindHotPoint("Tip");
    struct Case {
        const char* what;
        int32_t jointType;
        int32_t chainType;
        Vec3 end;
    };
    const Case cases[] = {
        {"held by a drag link, not a chain joint", ActorLink::kDrag, ActorLink::kChain, {0, 0, 4}},
        {"an end farther than the chain reaches", ActorLink::kChainJoint, ActorLink::kVerticalChain, {0, 0, 9}},
        {"an end point on the end's own origin", ActorLink::kChainJoint, ActorLink::kChain, {0, 0, 4}},
    };
    for (const Case& c : cases) {
        Piece root({0, 0, 0}), middle({0, 0, 0}), end(c.end);
        middle.SetType(arm);
        CreateActorLink(&root, &middle, -1, joint, c.jointType, curves);
        CreateActorLink(&middle, &end, tip, -1, c.chainType, curves);
        root.SetPosition(Vec3{0, 0, -0.5f});
        Vec3 before = end.position;
        Vec3 angles;
        middle.UpdateActorLinks(0.1f);
        end.GetRotationEuler(angles);
        EXPECT_TRUE(Finite(end.position)) << c.what;
        EXPECT_TRUE(Finite(angles)) << c.what;
        if (c.chainType == ActorLink::kVerticalChain || c.jointType != ActorLink::kChainJoint)
            ExpectNear(end.position, before, c.what);
    }
}

// A chain of three: the root holds the middle arm by its joint (type 4),
// the arm holds the end by its tip. The chain length is the arm's, 4.
class Chains : public ActorLinks {
protected:
    void Build(int32_t type, const Vec3& endAt)
    {
        ActorType* arm = ArmType();
        ASSERT_NE(arm, nullptr);
        root = std::make_unique<Piece>(Vec3{0, 0, 0});
        middle = std::make_unique<Piece>(Vec3{0, 0, 0});
        end = std::make_unique<Piece>(endAt);
        middle->SetType(arm);
        CreateActorLink(root.get(), middle.get(), -1, arm->FindHotPoint("Joint"), ActorLink::kChainJoint, curves);
        CreateActorLink(middle.get(), end.get(), arm->FindHotPoint("Tip"), -1, type, curves);
        link = HeldLink(middle.get());
    }
    Vec3 EndPoint() const { return link->GetChildPoint(); }

    std::unique_ptr<Piece> root, middle, end;
    ActorLink* link = nullptr;
};

// The end turns about its own origin until its point lies at the chain
// length from the root's point (horizontally); the arm's joint then meets
// the root's point. An end point on the end's own origin cannot turn, but
// the arm still follows.
TEST_F(Chains, TheEndTurnsToTheChainLengthAndTheJointMeetsTheRoot)
{
    struct Case {
        const char* what;
        Vec3 end;
        Vec3 rootTo;
        bool reaches;
    };
    const Case cases[] = {
        {"law of cosines", {1, 0, 4}, {0, 0, 1}, true},
        {"from the other side", {-1, 0, 4}, {0.5f, 0, 0.5f}, true},
        {"an end point on the end's own origin", {0, 0, 4}, {0, 0, -0.5f}, false},
    };
    for (const Case& c : cases) {
        Build(ActorLink::kChain, c.end);
        root->SetPosition(c.rootTo);
        middle->UpdateActorLinks(0.1f);
        EXPECT_FLOAT_EQ(link->chainLength, 4.0f) << c.what;
        ExpectNear(end->position, c.end, c.what); // turned, not moved
        if (c.reaches) {
            Vec3 between = EndPoint() - c.rootTo;
            EXPECT_NEAR(std::sqrt(between.x * between.x + between.z * between.z), 4.0f, 0.01f) << c.what; // ATan2 is approximate
        }
        ExpectNear(middle->position, c.rootTo, c.what); // the joint sits at the arm's origin
    }
}

// The vertical chain moves the end along its up axis to the nearer of the
// two heights at the chain length from the root's point, the lower on a tie.
TEST_F(Chains, TheVerticalChainMovesTheEndToTheNearerHeight)
{
    struct Case {
        float rootY;
        float endY;
    };
    // 2.4 away horizontally: the heights lie 3.2 above and below the root.
    const Case cases[] = {{0.0f, -3.2f}, {1.0f, -2.2f}, {-1.0f, 2.2f}};
    for (const Case& c : cases) {
        Build(ActorLink::kVerticalChain, {0, 0, 4});
        root->SetPosition(Vec3{0, c.rootY, 1.6f});
        middle->UpdateActorLinks(0.1f);
        EXPECT_FLOAT_EQ(link->chainLength, 4.0f) << c.rootY;
        ExpectNear(end->position, {0, c.endY, 4}, "the end's new height");
        EXPECT_NEAR((EndPoint() - root->position).Length(), 4.0f, 1e-3f) << c.rootY;
        ExpectNear(middle->position, root->position, "the joint meets the root");
    }
}

// When the end's own place already lies at the chain length from the
// root's (within 1 %), the end turns its point toward the root's point moved
// by the chain length along the root-to-end line, not onto the circle of the
// law of cosines. The root's point lies 2 to the side of the root and the
// end's point 1 ahead of the end, so the two answers differ.
TEST_F(ActorLinks, AChainAtItsLengthTurnsTheEndAlongTheRootToEndLine)
{
    ActorType* arm = ArmType();
    const struct {
        const char* what;
        float rootZ;  // the end stands at z = 3
        bool near;
    } cases[] = {
        {"at the chain length", -1.0f, true},
        {"within 1 %", -0.97f, true},
        {"farther: the law of cosines", -1.2f, false},
    };
    for (const auto& c : cases) {
        Piece root({0, 0, 0}), middle({2, 0, 0}), end({2, 0, 3});
        middle.SetType(arm);
        CreateActorLink(&root, &middle, -1, arm->FindHotPoint("Joint"), ActorLink::kChainJoint, curves);
        CreateActorLink(&middle, &end, arm->FindHotPoint("Tip"), -1, ActorLink::kChain, curves);
        ActorLink* link = HeldLink(&middle);
        ASSERT_NE(link, nullptr);
        root.SetPosition(Vec3{2, 0, c.rootZ});
        const Vec3 rootPoint{4, 0, c.rootZ};
        middle.UpdateActorLinks(0.1f);
        ExpectNear(end.position, {2, 0, 3}, c.what);  // turned, not moved
        const Vec3 endPoint = link->GetChildPoint();
        if (c.near) {
            // Toward rootPoint + 4 along +z, seen from the end: straight along +x.
            EXPECT_NEAR(endPoint.x, 3.0f, 0.02f) << c.what;
            EXPECT_NEAR(endPoint.z, 3.0f + (c.rootZ + 1.0f) * 0.5f, 0.02f) << c.what;
        } else {
            const Vec3 between = endPoint - rootPoint;
            EXPECT_NEAR(std::sqrt(between.x * between.x + between.z * between.z), 4.0f, 0.01f) << c.what;
        }
    }
}

TEST_F(ActorLinks, TheAnchorDropsALinkWhoseChildIsGone)
{
    Piece anchor({0, 0, 0});
    Piece* child = new Piece({1, 0, 0});
    CreateActorLink(&anchor, child, -1, -1, ActorLink::kAttach, curves);
    ActorLink* link = HeldLink(&anchor);
    ASSERT_NE(link, nullptr);
    delete child;
    EXPECT_EQ(link->GetChild(), nullptr);
    anchor.UpdateActorLinks(0.1f);
    EXPECT_EQ(anchor.GetActorLinkCount(), 0);
}

} // namespace
