/*
 * Exercises the rotation helpers and the actor's transform code: angles, quaternions and matrices
 * are converted back and forth, and points and directions are carried between local and world
 * space. The helper tests run on bare values, while the actor tests get a services scope and a
 * game from a shared fixture. Later cases cover what hangs on an actor's transform or links: child
 * lists, level membership, weak references and the spatial grid. Comparisons allow for the
 * engine's approximate trigonometry, except where a zero tolerance or a byte comparison demands
 * the exact result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Core/Math/WorldMath.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;

namespace {

// The default tolerance leaves room for the engine's trigonometry; passing 0.0f demands equal
// components. The checks are non-fatal, so a mismatch in x still lets y and z be reported.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 2e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// GoogleTest builds a new fixture for each test. Members are constructed in declaration order, so
// the services exist before the game and outlive it. Actors and levels local to a test body are
// destroyed before either of them.
class TransformFixture : public ::testing::Test {
protected:
    ServicesScope services;
    TestGame game;
};

} // namespace

TEST(OrientationMath, EulerAndQuaternionAgree)
{
    // The cases run from no turn through single axes of both signs to mixed turns. The last has a
    // middle angle of 3.0, beyond a quarter turn, where the angles read back may be a different
    // triple for the same rotation.
    const Vec3 cases[] = {
        {0, 0, 0}, {0.3f, 0, 0}, {0, 1.1f, 0}, {0, 0, -0.7f}, {0.4f, -1.2f, 2.0f}, {-1.0f, 3.0f, 0.2f},
    };
    for (const Vec3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        Quaternion q;
        QuatFromEuler(q, angles);
        Matrix fromQuaternion;
        q.ToMatrix(fromQuaternion);
        Matrix fromAngles;
        fromAngles.SetRotationXYZ(angles);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(fromQuaternion.m[r][c], fromAngles.m[r][c], 2e-3);  // the engine's own trigonometry
        // The angles read back are turned into a quaternion again instead of being compared
        // directly, because several Euler triples can describe one rotation.
        Vec3 back;
        QuaternionToEuler(back, q);
        Quaternion again;
        QuatFromEuler(again, back);
        // For unit quaternions the dot product is 1 or -1 when both describe the same rotation,
        // since q and -q turn alike. Hence the absolute value.
        float dot = q.x * again.x + q.y * again.y + q.z * again.z + q.w * again.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 2e-3);
    }
    Vec3 angles;
    QuaternionToEuler(angles, Quaternion{0, 0, 0, 1});
    ExpectNear(angles, Vec3{0, 0, 0});
    QuaternionToEuler(angles, Quaternion::FromAxisAngle(Vec3{1, 0, 0}, kHalfPi));
    ExpectNear(angles, Vec3{1.5707963f, 0, 0});

    Quaternion a{0, 0, 0, 1};
    Quaternion b = Quaternion::FromAxisAngle(Vec3{0, 1, 0}, 1.0f);
    // The same rotation as b with the opposite sign. Its dot product with a is about -0.88, so the
    // slerp has to flip one end to take the short arc. Halfway then gives y = sin(0.25), about
    // 0.247; without the flip it would go the long way round and give about -0.97.
    Quaternion negated{-b.x, -b.y, -b.z, -b.w};
    Quaternion mid;
    Quaternion midNegated;
    QuatSlerp(mid, a, b, 0.5f);
    QuatSlerp(midNegated, a, negated, 0.5f);
    EXPECT_NEAR(mid.y, midNegated.y, 1e-6);
    EXPECT_NEAR(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z + mid.w * mid.w, 1.0f, 1e-5);
}

// The value-returning forms the script and camera code call.
TEST(OrientationMath, ValueFormsOfTheHelpers)
{
    const float angles[] = {0.0f, 0.5f, -kHalfPi, 3.0f};
    for (float a : angles) {
        SCOPED_TRACE(a);
        // A turn by a about an axis has sin(a/2) on that axis and cos(a/2) in w. For a = 0.5 that
        // is about 0.247 and 0.969.
        const float s = std::sin(a * 0.5f);
        const float c = std::cos(a * 0.5f);
        struct Axis {
            Quaternion made;
            Quaternion expected;
        } axes[] = {
            {QuatFromAngleX(a), {s, 0, 0, c}},
            {QuatFromAngleY(a), {0, s, 0, c}},
            {QuatFromAngleZ(a), {0, 0, s, c}},
        };
        for (const Axis& axis : axes) {
            EXPECT_NEAR(axis.made.x, axis.expected.x, 2e-3);  // the engine's own trigonometry
            EXPECT_NEAR(axis.made.y, axis.expected.y, 2e-3);
            EXPECT_NEAR(axis.made.z, axis.expected.z, 2e-3);
            EXPECT_NEAR(axis.made.w, axis.expected.w, 2e-3);
        }
        // Both quaternions start from the same Y turn, not from identity, so a form that overwrote
        // its argument would differ from one that adds to the turn already there. The byte
        // comparison also tells 0 from -0.
        Quaternion turned = QuatFromAngleY(0.25f);
        QuatFromAngleZ(turned, a);
        Quaternion expected = QuatFromAngleY(0.25f);
        QuatRotateZ(expected, a);
        EXPECT_EQ(std::memcmp(&turned, &expected, sizeof turned), 0);
    }
    ExpectNear(QuaternionToEuler(Quaternion::FromAxisAngle(Vec3{1, 0, 0}, kHalfPi)), Vec3{1.5707963f, 0, 0});
    ExpectNear(QuaternionToEuler(Quaternion{0, 0, 0, 1}), Vec3{0, 0, 0});

    struct Colour {
        uint32_t packed;
        Vec3 expected;
    } colours[] = {
        {0x00000000u, {0, 0, 0}},
        {0xFF0080FFu, {1, 128.0f / 255.0f, 0}},  // red lowest; the top byte is not a channel
        {0x00FFFFFFu, {1, 1, 1}},
    };
    // With zero tolerance, the middle byte 0x80 must become the very float that 128.0f / 255.0f
    // gives, about 0.502.
    for (const Colour& colour : colours)
        ExpectNear(ColourFromRGB(colour.packed), colour.expected, 0.0f);

    // The dot product with the unit axis is 2, so taking away 2 times (0, 1, 0) leaves (1, 0, 3).
    Vec3 a{1, 2, 3};
    RemoveComponentAlong(a, Vec3{0, 1, 0});
    ExpectNear(a, Vec3{1, 0, 3}, 0.0f);
}

// The value-returning call shapes beside the output-argument forms: a point, a
// direction and a frame point by value, the Euler triple, the orientation
// handed back, the hot point matrix by value and the push naming a skipped
// actor.
TEST_F(TransformFixture, ValueFormsOfTheActorsConversions)
{
    Actor actor("frame", "", "");
    actor.SetPosition(Vec3{1, 2, 3});
    actor.SetRotationEuler(0.0f, kHalfPi, 0.0f);
    actor.SetScale(2.0f, 2.0f, 2.0f);
    Vec3 angles;
    actor.GetRotationEuler(angles);
    // Zero tolerance: the angles must come back as they were set, not recomputed from a quaternion
    // or matrix.
    ExpectNear(angles, Vec3{0, kHalfPi, 0}, 0.0f);
    // Yaw a quarter turn: local +z runs along world +x, doubled by the scale.
    ExpectNear(actor.LocalToWorldPoint(Vec3{0, 0, 1}), Vec3{3, 2, 3});
    // A direction takes scale and rotation but no position: (0, 0, 1) doubles to (0, 0, 2) and
    // turns to (2, 0, 0). Adding the position (1, 2, 3) gives the point checked above.
    ExpectNear(actor.LocalToWorldDirection(Vec3{0, 0, 1}), Vec3{2, 0, 0});
    ExpectNear(actor.WorldToLocalPoint(Vec3{3, 2, 3}), Vec3{0, 0, 1});

    // Filled with nines so that an x, y or z left unwritten would show. The call must return the
    // caller's own object, which the address comparison proves.
    Quaternion out{9, 9, 9, 9};
    Quaternion& given = actor.ComputeOrientation(out);
    EXPECT_EQ(&given, &out);
    ExpectNear(Vec3{out.x, out.y, out.z}, Vec3{0, std::sin(kHalfPi * 0.5f), 0});

    // A type without hot points gives the identity.
    Matrix hot = actor.GetHotPointMatrix(0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(hot.m[r][c], r == c ? 1.0f : 0.0f);

    // The cast gives the null pointer the type Actor*, choosing the form that takes an actor to
    // skip. The vector arrives in the velocity whole.
    actor.ApplyForce(0, static_cast<Actor*>(nullptr), Vec3{0, 5, 0});
    ExpectNear(actor.GetVelocity(), Vec3{0, 5, 0}, 0.0f);
}

// quaternionValid tells whether the stored quaternion can be used. Setting a quaternion raises it,
// setting angles drops it, and asking for the quaternion rebuilds it from the angles and raises it
// again.
TEST_F(TransformFixture, RotationHeldInOneFormAtATime)
{
    Actor actor;
    actor.SetRotationQuat(Quaternion::FromAxisAngle(Vec3{0, 1, 0}, 0.5f));
    EXPECT_EQ(actor.orientation.quaternionValid, 1u);
    Vec3 angles;
    actor.GetRotationEuler(angles);  // read without changing the record
    EXPECT_NEAR(angles.y, 0.5f, 1e-5);
    EXPECT_EQ(actor.orientation.quaternionValid, 1u);
    actor.SetRotationEuler(Vec3{0.1f, 0, 0});  // the quaternion is discarded
    EXPECT_EQ(actor.orientation.quaternionValid, 0u);
    Quaternion q;
    actor.GetRotationQuat(q);  // rebuilt from the angles
    EXPECT_EQ(actor.orientation.quaternionValid, 1u);
    EXPECT_NEAR(q.x, std::sin(0.05f), 1e-3);
    // Cleared by hand so that the bit checked below can only come from GetEulerAngles.
    actor.transformDirty = 0;
    // The accessor hands out a reference and cannot see the write that follows, so it has to mark
    // the rotation dirty and drop the quaternion at the call itself.
    actor.GetEulerAngles().z = 0.2f;  // for change: dirty again
    EXPECT_NE(actor.transformDirty & Actor::kDirtyRotation, 0);
    EXPECT_EQ(actor.orientation.quaternionValid, 0u);
}

TEST_F(TransformFixture, LocalToWorldToLocalRoundTrip)
{
    Actor parent("parent", "", "");
    // Uneven scale on the parent above a rotated child shears the child's axes. Undoing that takes
    // a real inverse, as transposing the rotation would not be enough.
    parent.SetPosition(Vec3{10, -2, 4});
    parent.SetRotationEuler(Vec3{0.3f, 1.2f, -0.4f});
    parent.SetScale(2.0f, 0.5f, 1.5f);
    Actor* child = new Actor("child", "", "");
    parent.AttachChild(child);
    child->SetPosition(Vec3{1, 2, 3});
    child->SetRotationQuat(Quaternion::FromAxisAngle(Vec3{0, 0, 1}, 0.8f));
    child->relativeRotation = Vec3{0.2f, 0, 0};
    child->SetScale(1.0f, 3.0f, 0.5f);

    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {-3, 2.5f, 7}};
    // Each conversion is checked against its own inverse, which shows that the pairs agree but not
    // where the world values lie. The origin check after the loop ties them to the parent.
    for (const Vec3& p : points) {
        Vec3 world;
        Vec3 back;
        child->LocalToWorldPoint(world, p);
        child->WorldToLocalPoint(back, world);
        ExpectNear(back, p, 1e-3f);
        Vec3 direction;
        child->LocalToWorldDirection(direction, p);
        child->WorldToLocalDirection(back, direction);
        ExpectNear(back, p, 1e-3f);
        Vec3 unscaled;
        child->LocalToWorldDirectionUnscaled(unscaled, p);
        child->WorldToLocalDirectionUnscaled(back, unscaled);
        ExpectNear(back, p, 1e-3f);
    }
    // The child's origin is where the parent puts its position.
    Vec3 origin;
    // The child's own rotation and scale leave the local origin where it is, so its world place
    // depends on the child's position and the parent alone.
    child->LocalToWorldPoint(origin, Vec3{0, 0, 0});
    Vec3 expected;
    parent.LocalToWorldPoint(expected, Vec3{1, 2, 3});
    ExpectNear(origin, expected, 1e-3f);
}

// The conversions under the names the other layers use: a point's frame
// coordinates undo position, rotation and scale, the scaled forms put the
// scale back, and a normal leaves the scale out.
TEST_F(TransformFixture, FrameConversionsOfTheOtherLayers)
{
    Actor actor("frame", "", "");
    actor.SetPosition(Vec3{1, 2, 3});
    actor.SetRotationEuler(Vec3{0, kHalfPi, 0});
    actor.SetScale(2.0f, 2.0f, 2.0f);
    const Vec3 local{1, 0.5f, -2};
    Vec3 world;
    // Traced through: (1, 0.5, -2) doubles to (2, 1, -4), the yaw turns it to (-4, 1, -2), and the
    // position moves it to (-3, 3, 1). The scaled form stops short of undoing the doubling.
    actor.LocalToWorld(world, local);
    ExpectNear(actor.WorldToLocal(world), local);
    ExpectNear(actor.WorldToLocalScaled(world), Vec3{2, 1, -4});
    Vec3 direction;
    actor.LocalToWorldDirection(direction, Vec3{0, 0, 1});
    EXPECT_NEAR(direction.Length(), 2.0f, 2e-3f);  // the engine's own trigonometry
    ExpectNear(actor.WorldDirectionToLocal(direction), Vec3{0, 0, 1});
    Vec3 normal;
    actor.LocalToWorldNormal(normal, Vec3{0, 0, 1});
    ExpectNear(normal, direction * 0.5f);
    // The assignment yields normal itself, so it is reset to local +z and then converted in place
    // within one expression.
    actor.LocalToWorldNormalInPlace(normal = Vec3{0, 0, 1});
    ExpectNear(normal, direction * 0.5f);

    Actor moved("moved", "", "");  // a pure translation
    moved.SetPosition(Vec3{4, 5, 6});
    // Without scale or rotation this is a subtraction, (5, 5, 5) - (4, 5, 6) = (1, 0, -1), and the
    // scaled form agrees. A direction passes through unchanged.
    ExpectNear(moved.WorldToLocal(Vec3{5, 5, 5}), Vec3{1, 0, -1});
    ExpectNear(moved.WorldToLocalScaled(Vec3{5, 5, 5}), Vec3{1, 0, -1});
    ExpectNear(moved.WorldDirectionToLocal(Vec3{1, 2, 3}), Vec3{1, 2, 3});
}

// An unparented actor neither scaled nor rotated takes a shorter way to its
// matrices; they must be bit for bit what the general inverse gives.
TEST_F(TransformFixture, UnrotatedActorsMatricesAreTheGeneralInversesBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values are picked where shortcuts and full arithmetic tend to part: signed zeros,
    // infinities, NaN, subnormals such as 1e-40f, and 3e38f close to the largest float.
    const Vec3 positions[] = {
        {0, 0, 0}, {-0.0f, 0, 0}, {-0.0f, -0.0f, -0.0f}, {0, -0.0f, 0}, {-0.0f, 5, -3},
        {12.5f, 0.5f, -199.75f}, {1e-40f, -1e-38f, 3e38f}, {-0.0f, -2, 7}, {inf, 0, -0.0f},
        {-0.0f, inf, 1}, {nan, 1, 2}, {1, 2, nan}, {-inf, -0.0f, 0},
    };
    for (const Vec3& p : positions) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        Matrix world;
        world.SetIdentity();
        world.m[3][0] = p.x;
        world.m[3][1] = p.y;
        world.m[3][2] = p.z;
        // The reference inverse comes from the general routine. A failed inversion ends the test,
        // as nothing would be left to compare with.
        Matrix inverse = world;
        ASSERT_TRUE(inverse.InvertAffine());

        Actor actor("plain", "", "");
        actor.SetPosition(p);
        actor.UpdateWorldTransform();
        // Bytes are compared because == treats 0 and -0 as equal and NaN as unequal to itself.
        EXPECT_EQ(0, std::memcmp(&actor.worldMatrix, &world, sizeof world));
        EXPECT_EQ(0, std::memcmp(&actor.inverseWorldMatrix, &inverse, sizeof inverse));
    }
}

TEST_F(TransformFixture, PositionOnlyActorsAddTheirPositionEvenUnderARotatedParent)
{
    Actor parent("parent", "", "");
    parent.SetRotationEuler(Vec3{0, 1.0f, 0});
    Actor* child = new Actor("child", "", "");
    parent.AttachChild(child);
    child->SetPosition(Vec3{5, 0, 0});
    Vec3 world;
    // The result is the plain sum 5 + 1 = 6 in x. Had the parent's yaw of 1 radian been applied, x
    // would be about 4.08.
    child->LocalToWorldPoint(world, Vec3{1, 1, 1});
    EXPECT_EQ(child->transformKind, 8);
    ExpectNear(world, Vec3{6, 1, 1});
    Vec3 local;
    child->WorldToLocalPoint(local, world);
    ExpectNear(local, Vec3{1, 1, 1});

    // Writing the world matrix directly makes every conversion use it.
    child->transformKind = 0x0F;
    // The dirty bits must be clear, or the conversion could rebuild the matrix from the position
    // and lose the values written below. The position is still (5, 0, 0), so an x of 101 and not 6
    // proves that the matrix was used.
    child->transformDirty = 0;
    child->worldMatrix.SetIdentity();
    child->worldMatrix.m[3][0] = 100.0f;
    child->LocalToWorldPoint(world, Vec3{1, 1, 1});
    ExpectNear(world, Vec3{101, 1, 1});
}

TEST_F(TransformFixture, ScaleFloorAndGroundOffset)
{
    Actor actor;
    // Zero and negative components are raised to 0.01, while 5 passes through.
    actor.SetScale(0.0f, 5.0f, -1.0f);
    ExpectNear(actor.scale, Vec3{0.01f, 5.0f, 0.01f});
    // NaN must land on the floor too. A clamp that merely asks whether the value is below the
    // floor would let it through, as comparisons with NaN are false.
    actor.SetScale(NAN, 1.0f, 1.0f);
    EXPECT_EQ(actor.scale.x, 0.01f);
    actor.ResetScale();
    ExpectNear(actor.scale, Vec3{1, 1, 1});

    Matrix scratch;
    // With no ground offset the actor's own matrix is returned and scratch is not the result. With
    // an offset the result is scratch, so that reference lives no longer than the caller's matrix.
    const Matrix& plain = actor.GetWorldMatrixEx(scratch);
    EXPECT_EQ(&plain, &actor.worldMatrix);
    actor.groundOffset = 2.0f;
    actor.SetRotationEuler(Vec3{0, 0, kHalfPi});
    actor.SetPosition(Vec3{1, 1, 1});
    const Matrix& raised = actor.GetWorldMatrixEx(scratch);
    EXPECT_EQ(&raised, &scratch);
    // Local Y turned a quarter about Z points along -X.
    EXPECT_NEAR(raised.m[3][0], 1.0f - 2.0f, 2e-3);
    EXPECT_NEAR(raised.m[3][1], 1.0f, 2e-3);
    Vec3 top;
    // The top lies two units straight up the world's Y from the position; the roll does not tilt
    // it, unlike the raised matrix above.
    actor.GetTopCenter(top);
    ExpectNear(top, Vec3{1, 3, 1});
}

TEST_F(TransformFixture, AnglesAndDistances)
{
    Actor actor;
    actor.SetPosition(Vec3{0, 0, 0});
    EXPECT_NEAR(actor.HorizontalAngleTo(Vec3{0, 0, -5}), 0.0f, 1e-6);  // from the point towards the actor
    // Actor minus point is (5, 0, 0), and the angle from +z towards +x is a quarter turn.
    EXPECT_NEAR(actor.HorizontalAngleTo(Vec3{-5, 0, 0}), kHalfPi, 1e-5);
    // The pitch is positive for a point above the actor: a rise of 4 over a horizontal distance of
    // 3, about 0.927 radians.
    EXPECT_NEAR(actor.PitchAngleTo(Vec3{3, 4, 0}), std::atan2(4.0f, 3.0f), 1e-5);
    actor.SetRotationEuler(Vec3{0, kHalfPi, 0});
    // The horizontal angle for this point is a quarter turn, the same as the actor's yaw, so the
    // difference is zero.
    EXPECT_NEAR(actor.RelativeYawTo(-5, 0), 0.0f, 1e-5);
    Actor other;
    other.SetPosition(Vec3{3, 4, 0});
    EXPECT_FLOAT_EQ(actor.DistanceSquared(&other), 25.0f);
    EXPECT_FLOAT_EQ(actor.Distance(&other), 5.0f);
    Vec3 forward = actor.GetForwardAxis();
    ExpectNear(forward, Vec3{1, 0, 0});
    ExpectNear(actor.GetBackDirection(), Vec3{-1, 0, 0});
    // The world's +z seen from the turned actor, its scale taken out.
    ExpectNear(actor.WorldForwardInLocal(), Vec3{-1, 0, 0});
    // Uneven scale must not leak into the result: a plain inverse would shrink x to -0.5.
    actor.SetScale(2, 0.5f, 4);
    ExpectNear(actor.WorldForwardInLocal(), Vec3{-1, 0, 0});
}

TEST_F(TransformFixture, HierarchyAndChildren)
{
    Actor root("root", "", "");
    Actor* a = new Actor("a", "", "");
    Actor* b = new Actor("b", "", "");
    root.AttachChild(a);
    root.AttachChild(b);
    Actor* grandchild = new Actor("g", "", "");
    a->AttachChild(grandchild);
    // Only direct children count; the grandchild belongs to a.
    EXPECT_EQ(root.childCount, 2u);
    EXPECT_EQ(grandchild->GetRootParent(), &root);
    root.DetachChild(a);
    EXPECT_EQ(root.firstChild, b);
    EXPECT_EQ(a->parent, nullptr);
    // A member gets its zoneOwner set while its parent stays null, so this link is separate from
    // the child hierarchy.
    root.AttachAsMember(a);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(a->zoneOwner, &root);

    // A parent that is not alive ticks none of its children.
    int before = 0;
    // The request is a displacement, not a speed: a tick of 0.1 moves the child by the full 1. It
    // also survives the tick skipped while the parent is not alive.
    b->motionRequest = Vec3{1, 0, 0};
    root.alive = 0;
    root.TickChildren(0.1f);
    EXPECT_EQ(b->position.x, float(before));
    root.alive = 1;
    root.TickChildren(0.1f);
    EXPECT_EQ(b->position.x, 1.0f);
}

TEST_F(TransformFixture, RemovedChildrenLeaveTheLevelAndTheChildList)
{
    Level level("children");
    Actor* parent = new Actor("parent", "", "");
    level.AddActor(parent, nullptr);
    Actor* child = new Actor("child", "", "");
    // Adding a child to a parent that is in a level also enters the child into that level, where
    // it can be found by name. RemoveChild undoes both links, and the test then deletes the child
    // itself.
    parent->AddChild(child);
    EXPECT_EQ(child->level, &level);
    EXPECT_EQ(level.FindActorByName("child"), child);
    parent->RemoveChild(child);
    EXPECT_EQ(child->level, nullptr);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(parent->firstChild, nullptr);
    EXPECT_EQ(parent->childCount, 0u);
    EXPECT_EQ(level.FindActorByName("child"), nullptr);
    delete child;
    level.Update(0.1f);  // nothing left pointing at it

    // The same pair of calls has to work when the parent belongs to no level.
    Actor loose("loose", "", "");
    Actor* other = new Actor("other", "", "");
    loose.AddChild(other);
    EXPECT_EQ(loose.firstChild, other);
    loose.RemoveChild(other);
    EXPECT_EQ(loose.firstChild, nullptr);
    delete other;
}

TEST_F(TransformFixture, RideTargetAndListsAreWeakLinks)
{
    Actor rider("rider", "", "");
    Actor* platform = new Actor("platform", "", "");
    rider.SetRideTarget(platform);
    // Fatal on failure, since the next line dereferences relations.
    ASSERT_NE(rider.relations, nullptr);
    EXPECT_EQ(rider.relations->GetRideTarget(), platform);
    Actor* list = new Actor("list", "", "");
    rider.JoinList(list);
    EXPECT_EQ(rider.GetFinger(), list);
    rider.JoinList(nullptr);
    EXPECT_EQ(rider.GetFinger(), nullptr);
    rider.JoinList(list);
    // Deleting the target must clear the rider's link, so that no pointer to freed memory remains.
    // The platform is checked the same way below.
    delete list;
    EXPECT_EQ(rider.GetFinger(), nullptr);
    delete platform;
    EXPECT_EQ(rider.relations->GetRideTarget(), nullptr);

    Actor spawner("spawner", "", "");
    // Locals are destroyed in reverse order, so spawned goes first, while spawner still holds its
    // link to it.
    Actor spawned("spawned", "", "");
    spawner.SetSpawnedActor(&spawned);
    EXPECT_EQ(spawner.relations->GetSpawned(), &spawned);
}

TEST_F(TransformFixture, BoundingRadiusCollisionAndTheGrid)
{
    Level level("grid");
    level.actorGrid->Build(Vec3{-100, -100, -100}, Vec3{100, 100, 100});
    Actor* actor = new Actor("a", "", "");
    level.AddActor(actor, nullptr);
    actor->SetScale(2.0f, 1.0f, 1.0f);
    // The radius is given unscaled: 1.5 times the scale of 2 is stored as 3.
    actor->SetBoundingRadius(1.5f, true);
    EXPECT_FLOAT_EQ(actor->boundingRadius, 3.0f);
    EXPECT_FALSE(actor->stateFlags & Actor::kStateCollides);  // no masks
    EXPECT_NE(actor->spatialHandle, 0u);
    EXPECT_TRUE(actor->HasOnlyCentredSpheres());

    actor->collideMask = 1;
    // Writing the mask field changes no state by itself; this call works out the collides flag
    // again, now with a mask present.
    actor->SetBoundingRadius(1.0f, true);
    EXPECT_TRUE(actor->stateFlags & Actor::kStateCollides);
    EXPECT_TRUE(actor->IsCollidable());
    actor->SetCollidable(false);
    EXPECT_FALSE(actor->IsCollidable());

    Actor* quiet = new Actor("quiet", "", "");
    level.AddActor(quiet, nullptr);
    // A mask is set so that its absence cannot be why the flag stays off; the behaviour flag has
    // to override it.
    quiet->touchMask = 8;
    quiet->behaviourFlags |= Actor::kBehaviourStayNonCollidable;
    quiet->SetBoundingRadius(1.0f, true);
    EXPECT_FALSE(quiet->stateFlags & Actor::kStateCollides);

    actor->RemoveFromGrid();
    EXPECT_EQ(actor->spatialHandle, 0u);
    // A handle of 0 means the actor is not in the grid. Moving an actor that is still in the level
    // enters it again, so RemoveFromGrid does not keep it out for good.
    actor->SetPosition(Vec3{1, 0, 0});
    EXPECT_NE(actor->spatialHandle, 0u);
    // Leaving the level also gives up the grid entry, so this comes before the delete.
    level.RemoveActor(actor);
    EXPECT_EQ(actor->spatialHandle, 0u);
    delete actor;
}
