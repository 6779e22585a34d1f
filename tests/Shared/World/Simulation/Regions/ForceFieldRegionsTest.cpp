// Force-field regions: their keys and shapes, gravity, buoyancy and drag,
// the six fields in each mode on a body of known mass, damage and impulse,
// sub-regions, and the fields acting through the physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "Shared/World/Simulation/Regions/BoxRegion.h"
#include "Shared/World/Simulation/Regions/CylinderRegion.h"
#include "Shared/World/Simulation/Regions/RegionPortalServices.h"
#include "Shared/World/Simulation/Regions/SphereRegion.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"
#include "tools/PathDataWriter.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Core/Actor/ActorRelations.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// An actor with a body of known mass that records its impulses.
class Body : public SimulationTest::TestActor {
public:
    // Category 1 matches the "r_at" value of 1 that a region has when its data gives none, so the
    // fields act on this body by default. GetPhysicsBody() is called before physics is used
    // directly. A gravity of 1 lets regions change the gravity; with 0 they leave it alone.
    explicit Body(float mass)
    {
        category = 1;
        GetPhysicsBody()->SetMass(mass);
        physics->gravity = 1.0f;
    }
    // Records the kind and the last value, then hands the impulse on, so the actor still reacts as
    // usual and its result is returned.
    int32_t OnImpulse(int32_t kind, float value) override
    {
        impulses.push_back(kind);
        impulseValue = value;
        return Actor::OnImpulse(kind, value);
    }
    std::vector<int32_t> impulses;
    float impulseValue = 0.0f;
};

// Compares each component on its own with an absolute tolerance; the text tells which case of a
// loop failed.
void ExpectNear(const Vec3& got, const Vec3& want, const std::string& what, float eps = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

class ForceFieldRegions : public ::testing::Test {
protected:
    // A box region of size 10 at the origin, read from the keys and
    // initialised in the level.
    BoxRegion* MakeBox(const std::vector<PropertyNode>& keys, const Vec3& at = {0, 0, 0})
    {
        auto* region = new BoxRegion("field", "", "");
        for (const PropertyNode& key : keys) {
            EntryReader entry(Form::Text, key);
            EXPECT_TRUE(region->ReadProperty(entry.Reader())) << key.Key();
        }
        // Position and scale are set before initialising because the shape is built from the scale
        // then: a scale of 10 gives a box reaching 5 to each side. A region that is not turned on
        // contains no point, hence the TurnOn at the end.
        region->SetPosition(at);
        region->SetScale(10, 10, 10);
        Level::AddAndInitialiseActor(&level, region, nullptr);
        region->TurnOn();
        return region;
    }
    Body* MakeBody(float mass, const Vec3& at)
    {
        auto* body = new Body(mass);
        body->SetPosition(at);
        Level::AddAndInitialiseActor(&level, body, nullptr);
        return body;
    }

    SimulationTest::TestHost host;
    Level level{"regions"};
    Vec3 g{0.0f, -9.8f, 0.0f};
};

TEST_F(ForceFieldRegions, AreInvisibleVolumesWithTheirShapesFromTheScale)
{
    BoxRegion* box = MakeBox({});
    EXPECT_EQ(box->GetData().r_at, 1);  // 0 in data is read as 1
    EXPECT_FALSE(box->IsVisible());
    EXPECT_FALSE(box->IsCollidable());
    EXPECT_TRUE(box->category & Actor::kCategoryVolume);
    // The scale has moved into the shape and is back at 1. The box keeps half sizes of 5, so 4.9
    // is inside and 5.1 outside.
    EXPECT_EQ(box->scale.x, 1.0f);
    EXPECT_TRUE(box->ContainsPoint({4.9f, -4.9f, 4.9f}));
    EXPECT_FALSE(box->ContainsPoint({5.1f, 0, 0}));
    // The scale is 1 by now, so building the shape again from it would shrink the box to half
    // sizes of 0.5 and leave 4.9 outside.
    box->Initialise();  // again: the shape stays
    EXPECT_TRUE(box->ContainsPoint({4.9f, -4.9f, 4.9f}));
    box->TurnOff();
    EXPECT_FALSE(box->ContainsPoint({0, 0, 0}));

    auto* sphere = new SphereRegion("ball", "", "");
    // An uneven scale gives an ellipsoid with half the scale as radii: (2, 4, 2) becomes (1, 2,
    // 1), and the bounding radius is the largest of them, 2.
    sphere->SetScale(2, 4, 2);
    Level::AddAndInitialiseActor(&level, sphere, nullptr);
    sphere->TurnOn();
    ASSERT_NE(sphere->collisionShapes, nullptr);
    EXPECT_EQ(sphere->scale.x, 1.0f);
    EXPECT_EQ(sphere->scale.y, 1.0f);
    EXPECT_NEAR(sphere->boundingRadius, 2.0f, 1e-6f);
    ASSERT_EQ(sphere->collisionShapes->Count(), 1);
    auto* ellipsoid = static_cast<CollisionSphere*>(sphere->collisionShapes->Get(0));
    ExpectNear(ellipsoid->m_radii, {1, 2, 1}, "ellipsoid");
    EXPECT_TRUE(sphere->ContainsPoint({0, 1.9f, 0}));
    EXPECT_FALSE(sphere->ContainsPoint({1.1f, 0, 0}));

    auto* round = new SphereRegion("round", "", "");
    round->SetScale(3, 3, 3);
    Level::AddAndInitialiseActor(&level, round, nullptr);
    EXPECT_NEAR(round->boundingRadius, 1.5f, 1e-6f);

    auto* cylinder = new CylinderRegion("can", "", "");
    // Radius 1 and half height 3. The second point below lies within 1 on x and on z, but its
    // distance from the axis is sqrt(0.64 + 0.64) = 1.13, so a box would hold it and the cylinder
    // does not.
    cylinder->SetScale(2, 6, 2);
    Level::AddAndInitialiseActor(&level, cylinder, nullptr);
    cylinder->TurnOn();
    EXPECT_TRUE(cylinder->ContainsPoint({0, 2.9f, 0.9f}));
    EXPECT_FALSE(cylinder->ContainsPoint({0.8f, 0, 0.8f}));
}

TEST_F(ForceFieldRegions, ScaleGravityAndAddToIt)
{
    BoxRegion* region = MakeBox({PropertyNode::Float("GravityFactorY", 0.5f), PropertyNode::Float("AddGravityX", 1)});
    Body* body = MakeBody(2.0f, {1, 0, 0});
    // ApplyFields changes the gravity it is given in place. The factor scales y from -9.8 to -4.9,
    // while the added gravity counts in units of 9.8, so 1 on x becomes 9.8.
    Vec3 gravity = g;
    EXPECT_EQ(region->ApplyFields(body, 0.1f, gravity, 1.0f), 1);
    ExpectNear(gravity, {9.8f, -4.9f, 0}, "scaled");

    // Without a gravity factor of its own the actor's gravity stays.
    body->physics->gravity = 0.0f;
    gravity = g;
    region->ApplyFields(body, 0.1f, gravity, 1.0f);
    ExpectNear(gravity, g, "no gravity");

    // Categories outside "r_at" are left alone.
    body->physics->gravity = 1.0f;
    body->category = 2;
    // The result is 1 here too, so it does not tell whether the actor was affected; only the
    // unchanged gravity shows that.
    EXPECT_EQ(region->ApplyFields(body, 0.1f, gravity, 1.0f), 1);
    ExpectNear(gravity, g, "other category");
}

TEST_F(ForceFieldRegions, BuoyancyLiftsInADenserFluidAndSinksInALighterOne)
{
    // With mass 2, actor density 1 and weight 0.5, a region density of 2 gives 2 x 1 x 9.8 x 0.5 =
    // 9.8 upward, and a density of 0.5 gives 2 x 0.5 x 9.8 x 0.5 = 4.9 downward.
    struct Case {
        float regionDensity;
        float expectY;  // force: -m (rr - ra) / ra x g x w
    } cases[] = {{2.0f, 2 * 1 * 9.8f * 0.5f}, {0.5f, -2 * 0.5f * 9.8f * 0.5f}};
    for (const Case& c : cases) {
        BoxRegion* region = MakeBox({PropertyNode::Float("Density", c.regionDensity)});
        ASSERT_EQ(region->GetFluidDensity(), c.regionDensity);
        Body* body = MakeBody(2.0f, {1, 0, 0});
        body->GetFluidState()->density = 1.0f;
        Vec3 gravity = g;
        region->ApplyFields(body, 0.1f, gravity, 0.5f);
        ExpectNear(body->physics->force, {0, c.expectY, 0}, "buoyancy " + std::to_string(c.regionDensity));
        // The gravity drops to zero as a whole although the weight is only 0.5; the weight scales
        // just the buoyancy force.
        ExpectNear(gravity, {0, 0, 0}, "ordinary gravity cancelled");
    }
}

TEST_F(ForceFieldRegions, DragSlowsButNeverReverses)
{
    BoxRegion* region = MakeBox({PropertyNode::Float("Drag", 1.0f)});
    Body* body = MakeBody(1.0f, {1, 0, 0});
    body->GetFluidState()->volume = 1.0f;  // the actor's own drag ("DragE")
    Vec3 gravity = g;
    body->physics->velocity = {1, 0, 0};
    // A step of a full second counts as 1/60, so the speed falls by 10/60 to about 0.83 rather
    // than to a stop.
    region->ApplyFields(body, 1.0f, gravity, 1.0f);  // the step is at most 1/60
    ExpectNear(body->physics->velocity, {1 - 10.0f / 60.0f, 0, 0}, "slowed");
    // The loss grows faster than the speed. In proportion to the first case it would be 1.67 and
    // leave 8.33, but here it exceeds the whole speed and is cut off at zero.
    body->physics->velocity = {10, 0, 0};
    region->ApplyFields(body, 1.0f / 60.0f, gravity, 1.0f);
    ExpectNear(body->physics->velocity, {0, 0, 0}, "stopped, not reversed");
    // Below 0.01 nothing changes.
    body->physics->velocity = {0.005f, 0, 0};
    region->ApplyFields(body, 1.0f / 60.0f, gravity, 1.0f);
    EXPECT_EQ(body->physics->velocity.x, 0.005f);
}

// Runs six field set-ups through modes 1 to 5 and looks at the three places where a field can
// land: the force, the requested motion and the velocity. For the linear field of 2 on x, mode 1
// gives a force of 200, mode 2 a force of 100, mode 3 a motion of 2 x 0.1 = 0.2 and mode 4 a
// velocity of 2, whatever the step. Mode 5 must leave all three at zero.
TEST_F(ForceFieldRegions, EachFieldInEachMode)
{
    // The body sits at (1, 0, 0) of the region's frame; each field's F:
    struct Field {
        // Positive point, axial and planar fields pull inward, so at x = 1 their F points to -x. A
        // ramp adds its value times the distance in the direction of the field: -3 with ramp 1
        // pushes outward by 3 + 1 x 1 = 4, and the planar 2 with ramp 1 pulls by 3. The circular
        // field runs along axis x offset, and y x x is -z.
        const char* effect;
        std::vector<PropertyNode> keys;
        Vec3 f;
    } fields[] = {
        {"LinearEffect", {PropertyNode::Float("LinearFieldX", 2)}, {2, 0, 0}},
        {"PointEffect", {PropertyNode::Float("PointField", 3)}, {-3, 0, 0}},
        {"PointEffect", {PropertyNode::Float("PointField", -3), PropertyNode::Float("PointRamp", 1)}, {4, 0, 0}},
        {"AxialEffect", {PropertyNode::Float("AxialFieldY", 2)}, {-2, 0, 0}},
        {"PlanarEffect", {PropertyNode::Float("PlanarFieldX", 2), PropertyNode::Float("PlanarRampX", 1)}, {-3, 0, 0}},
        {"CircularEffect", {PropertyNode::Float("CircularFieldY", 2)}, {0, 0, -2}},
    };
    const float dt = 0.1f;
    for (const Field& field : fields) {
        for (int mode = 1; mode <= 5; ++mode) {
            // Works on a copy, so the mode and drag keys of one pass do not pile up in the next.
            std::vector<PropertyNode> keys = field.keys;
            keys.push_back(PropertyNode::Int(field.effect, mode));
            keys.push_back(PropertyNode::Float("Drag", 2.0f));
            // The region stands at x = 5 and the body at x = 6, which gives the offset of 1 and
            // shows that the fields are measured from the region and not from the world's origin.
            BoxRegion* region = MakeBox(keys, {5, 0, 0});
            Body* body = MakeBody(2.0f, {6, 0, 0});
            body->GetFluidState()->volume = 0.25f;
            // A body at rest has nothing for the region's drag to slow, so what is measured below
            // comes from the field alone.
            body->physics->velocity = {0, 0, 0};
            Vec3 gravity = g;
            region->ApplyFields(body, dt, gravity, 1.0f);
            const std::string what = std::string(field.effect) + " mode " + std::to_string(mode);
            const Vec3 zero{0, 0, 0};
            ExpectNear(body->physics->force, mode == 1 ? field.f * 100 : mode == 2 ? field.f * 50 : zero, what + " force");
            ExpectNear(body->motionRequest, mode == 3 ? field.f * dt : zero, what + " motion");
            ExpectNear(body->physics->velocity, mode == 4 ? field.f : zero, what + " velocity");
            // Destroy only marks the actors; the delete list has to be processed to take them out
            // of the level before the next pair is placed at the same spot.
            region->Destroy();
            body->Destroy();
            level.ProcessDeleteList();
        }
    }
}

// At the centre the direction toward it has no length, and dividing by that length would turn the
// force into NaN.
TEST_F(ForceFieldRegions, ThePointFieldGivesNothingAtTheCentre)
{
    BoxRegion* region = MakeBox({PropertyNode::Int("PointEffect", 1), PropertyNode::Float("PointField", 3)});
    Body* body = MakeBody(2.0f, {0, 0, 0});
    Vec3 gravity = g;
    region->ApplyFields(body, 0.1f, gravity, 1.0f);
    ExpectNear(body->physics->force, {0, 0, 0}, "centre");
    EXPECT_FALSE(std::isnan(body->physics->force.x));
}

TEST_F(ForceFieldRegions, ImmovableAndMasslessActorsGetOnlyDamageAndImpulse)
{
    // A mass of 1e30 stands for an immovable body and 0 for a massless one. The region's keys
    // would cancel the gravity and set a velocity of 5, and neither may happen.
    for (float mass : {1e30f, 0.0f}) {
        BoxRegion* region = MakeBox({PropertyNode::Float("GravityFactorY", 0.0f), PropertyNode::Int("LinearEffect", 4),
                                     PropertyNode::Float("LinearFieldX", 5), PropertyNode::Int("r_nk", 3),
                                     PropertyNode::Float("r_np", 0.5f), PropertyNode::Int("ad_ty", 1),
                                     PropertyNode::Float("ad_td", 7.0f)});
        ASSERT_NE(region->extras, nullptr);
        ASSERT_NE(region->extras->damage, nullptr);
        Body* body = MakeBody(mass, {1, 0, 0});
        // Set once more after initialising, so the mass under test is in place when the fields are
        // applied.
        body->physics->SetMass(mass);
        Vec3 gravity = g;
        EXPECT_EQ(region->ApplyFields(body, 0.1f, gravity, 1.0f), 1);
        const std::string what = "mass " + std::to_string(mass);
        ExpectNear(gravity, g, what);
        ExpectNear(body->physics->velocity, {0, 0, 0}, what);
        // One call deals the full 7 despite the step of 0.1, and exactly one impulse arrives, with
        // the kind and value taken from "r_nk" and "r_np".
        EXPECT_EQ(body->damageTaken, 7.0f) << what;
        EXPECT_EQ(body->impulses, std::vector<int32_t>{3}) << what;
        EXPECT_EQ(body->impulseValue, 0.5f) << what;
    }
}

TEST_F(ForceFieldRegions, EffectsOnTheRegionItselfWithRtt)
{
    BoxRegion* region = MakeBox({PropertyNode::Int("r_tt", 1), PropertyNode::Int("LinearEffect", 4),
                                 PropertyNode::Float("LinearFieldY", 3)});
    // The region is the target here, so it needs a physics body with an ordinary mass; a massless
    // one would get no field.
    region->GetPhysicsBody()->SetMass(1.0f);
    Body* body = MakeBody(2.0f, {1, 0, 0});
    Vec3 gravity = g;
    region->ApplyFields(body, 0.1f, gravity, 1.0f);
    // With "r_tt" set, the velocity of 3 goes to the region, and the body that was passed in stays
    // at rest.
    ExpectNear(region->physics->velocity, {0, 3, 0}, "region");
    ExpectNear(body->physics->velocity, {0, 0, 0}, "actor");
}

TEST_F(ForceFieldRegions, ThePathFieldPullsAlongAndTowardThePath)
{
    Tools::PathDescription d;
    d.name = "stream";
    d.type = "Open";
    Tools::PathNodeDescription a, b;
    a.position = {0, 0, 0};
    b.position = {10, 0, 0};
    b.time = 1.0f;
    d.nodes = {a, b};
    EntryReader entry(Form::Text, Tools::PathObject(d));
    std::unique_ptr<Path> path(ReadPath(entry.Reader()));
    ASSERT_NE(path, nullptr);

    BoxRegion* region = MakeBox({PropertyNode::Int("PathEffect", 4), PropertyNode::Float("PathField", 2),
                                 PropertyNode::Float("PathInField", 1)});
    region->FollowPath(path.get());
    EXPECT_EQ(region->GetFieldPath(), path.get());
    // The body is level with the middle of the path and 3 to its side, so the pull along the path
    // and the pull toward it fall on different axes and can be told apart.
    Body* body = MakeBody(2.0f, {5, 0, 3});
    Vec3 gravity = g;
    region->ApplyFields(body, 0.1f, gravity, 1.0f);
    // Along +x by 2, and 1 toward the path (-z).
    ExpectNear(body->physics->velocity, {2, 0, -1}, "along and in", 1e-3f);

    // Ends that coincide, or no nodes at all: no field.
    Tools::PathDescription loop = d;
    // Both nodes in one place leave the path without a direction, and a path without nodes has not
    // even a point to pull toward. Both are still read as valid paths.
    loop.nodes[1].position = {0, 0, 0};
    EntryReader loopEntry(Form::Text, Tools::PathObject(loop));
    std::unique_ptr<Path> closed(ReadPath(loopEntry.Reader()));
    Tools::PathDescription none = d;
    none.nodes.clear();
    EntryReader noneEntry(Form::Text, Tools::PathObject(none));
    std::unique_ptr<Path> empty(ReadPath(noneEntry.Reader()));
    for (Path* p : {closed.get(), empty.get()}) {
        ASSERT_NE(p, nullptr);
        region->FollowPath(p);
        // Starting from 7 on each axis shows that the velocity is not touched at all; from zero, a
        // field that wrote zero would go unnoticed.
        body->physics->velocity = {7, 7, 7};
        region->ApplyFields(body, 0.1f, gravity, 1.0f);
        ExpectNear(body->physics->velocity, {7, 7, 7}, "no field");
    }
}

// Builds the chain owner, sub, subSub from boxes 20 apart. RegisterActor returns 1 when it takes a
// region in and 0 when it refuses: a plain actor, the region itself, or a region further up its
// own chain.
TEST_F(ForceFieldRegions, SubRegionsWidenTheirOwnerAndNeverCloseACircle)
{
    BoxRegion* owner = MakeBox({}, {0, 0, 0});
    BoxRegion* sub = MakeBox({}, {20, 0, 0});
    BoxRegion* subSub = MakeBox({}, {40, 0, 0});
    Body* plain = MakeBody(1.0f, {0, 0, 0});
    EXPECT_EQ(owner->RegisterActor(plain, 1), 0);  // not a region
    EXPECT_EQ(owner->RegisterActor(owner, 1), 0);
    // "MergeRegion" through the program's service: only a region registers.
    RegionPortalServices::RegisterRegionActor(plain, sub, true);
    EXPECT_EQ(sub->GetOwnerRegion(), nullptr);
    RegionPortalServices::RegisterRegionActor(owner, sub, true);
    EXPECT_EQ(sub->GetOwnerRegion(), owner);
    EXPECT_EQ(sub->RegisterActor(subSub, 0), 1);
    // The owner is already two steps above subSub. Accepting it would make the chain endless for
    // calls that walk it, such as GetTopRegion.
    EXPECT_EQ(subSub->RegisterActor(owner, 1), 0);  // would close a circle
    EXPECT_EQ(sub->RegisterActor(owner, 0), 0);
    EXPECT_EQ(sub->GetOwnerRegion(), owner);
    EXPECT_EQ(subSub->GetTopRegion(), owner);
    // The point at 41 is only inside subSub, which reaches from 35 to 45, so the question passes
    // down two levels. At 30 there is a gap, since sub ends at 25: the chain covers its boxes and
    // not the space between them.
    EXPECT_TRUE(owner->ContainsPoint({41, 0, 0}));
    EXPECT_FALSE(owner->ContainsPoint({30, 0, 0}));

    // A destroyed sub-region drops out; a destroyed owner leaves its
    // sub-regions without one.
    subSub->Destroy();
    level.ProcessDeleteList();
    EXPECT_FALSE(owner->ContainsPoint({41, 0, 0}));
    owner->Destroy();
    level.ProcessDeleteList();
    EXPECT_EQ(sub->GetOwnerRegion(), nullptr);
    // A region without an owner is its own top, so the result is not null.
    EXPECT_EQ(sub->GetTopRegion(), sub);
}

TEST_F(ForceFieldRegions, FluidHelpers)
{
    // The dry body never asks for a fluid state. The helpers must cope with that: its drag is 0,
    // and the search passes over it and gives null if no other actor is in the list.
    Body* dry = MakeBody(1.0f, {0, 0, 0});
    Body* wet = MakeBody(1.0f, {0, 0, 0});
    wet->GetFluidState()->density = 1.0f;
    wet->fluid->volume = 0.3f;
    EXPECT_EQ(Region::GetFluidDrag(dry), 0.0f);
    EXPECT_EQ(Region::GetFluidDrag(wet), 0.3f);
    PtrVector<Actor> list;
    list.PushBack(dry);
    EXPECT_EQ(Region::FindFluidActor(list), nullptr);
    list.PushBack(wet);
    EXPECT_EQ(Region::FindFluidActor(list), wet);
}

// Checks the whole way through the physics step: the gravity factor belongs to the owner, which
// stands far from both balls, while the part that holds a ball has no factor of its own. The ball
// is slowed only if the part passes it on to its owner.
TEST(ForceFieldRegionsInALevel, HalveTheGravityOfTheActorsInsideThroughTheirOwner)
{
    Tools::StaticGeometryWriter floor;
    MovementTest::AddFloor(floor, 0.0f, 50.0f);
    MovementTest::TestLevel world(floor);
    auto* owner = new BoxRegion("owner", "", "");
    EntryReader half(Form::Text, PropertyNode::Float("GravityFactorY", 0.5f));
    ASSERT_TRUE(owner->ReadProperty(half.Reader()));
    // The owner covers x from -22 to -18, and the part x from -5 to 5 and y from 0 to 20. So the
    // ball at x = 0 is in the part alone and the ball at x = 10 is in neither.
    owner->SetPosition({-20, 5, 0});
    owner->SetScale(4, 4, 4);
    Level::AddAndInitialiseActor(&world.level, owner, nullptr);
    owner->TurnOn();
    auto* part = new BoxRegion("part", "", "");
    part->SetPosition({0, 10, 0});
    part->SetScale(10, 20, 10);
    Level::AddAndInitialiseActor(&world.level, part, nullptr);
    part->TurnOn();
    ASSERT_EQ(owner->RegisterActor(part, 1), 1);

    MovementTest::Recorder* inside = world.AddBall({0, 10, 0}, 0.5f, 1.0f);
    MovementTest::Recorder* outside = world.AddBall({10, 10, 0}, 0.5f, 1.0f);
    for (MovementTest::Recorder* ball : {inside, outside}) {
        ball->physics->gravity = 1.0f;
        // The flag is set before the first update, which fills the list of volumes. The velocities
        // are compared over the second update, when the list is already known.
        ball->stateFlags |= Actor::kStateTrackVolumes;
        ball->Update(0.1f);  // finds its volumes
    }
    ASSERT_NE(inside->relations, nullptr);
    ASSERT_EQ(inside->relations->volumes.Count(), 1u);
    EXPECT_EQ(inside->relations->volumes.begin()->Get(), owner);  // the owner stands for its part
    float insideBefore = inside->physics->velocity.y;
    float outsideBefore = outside->physics->velocity.y;
    inside->Update(0.1f);
    outside->Update(0.1f);
    // One step of 0.1 adds -9.8 x 0.1 = -0.98 in free fall and half of that, -0.49, with the
    // owner's factor of 0.5. Both balls start 10 up and fall well under 1 in two steps, so the
    // floor plays no part.
    EXPECT_NEAR(outside->physics->velocity.y - outsideBefore, -0.98f, 1e-4f);
    EXPECT_NEAR(inside->physics->velocity.y - insideBefore, -0.49f, 1e-4f);
}

} // namespace
