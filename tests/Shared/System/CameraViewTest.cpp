/*
 * Checks a camera view: its settings, cached matrices and frustum, projection to the screen,
 * turning, and visibility tests. Setters only mark caches in the dirty bits, and getters rebuild
 * what they need, so several tests read first and change afterwards. Space arguments are 0 for
 * world and 1 for camera. Most tests start from MakeView, whose 90 degree field of view makes the
 * visible half-width equal to the depth and the half-height three quarters of it.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/System/CameraView.h"

namespace {

// A 640 x 480 view at the origin looking down +z (no engine: the viewport is set).
CameraView MakeView(float fov = kHalfPi)
{
    // Half of 90 degrees has tangent 1, so the horizontal scale is 1 and the vertical one is 640 /
    // 480 = 4/3.
    CameraView view;
    view.SetViewport(0, 0, 640, 480);
    view.SetFieldOfView(fov);
    return view;
}

} // namespace

TEST(CameraView, StartsAsTheSystemDescribesWithoutAnEngine)
{
    CameraView view;
    int32_t l, t, r, b;
    view.GetViewport(&l, &t, &r, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 0);
    float n, f, fov;
    view.GetClipPlanes(&n, &f);
    view.GetFieldOfView(&fov);
    EXPECT_EQ(n, 10.0f);
    EXPECT_EQ(f, 10000.0f);
    EXPECT_FLOAT_EQ(fov, kHalfPi);
    // A new view has its dirty bits set, so the first read of a cache builds it.
    EXPECT_EQ(view.DirtyBits(), 0xFFu);
    float vertical;
    view.GetVerticalFieldOfView(&vertical); // no width: no division by zero
    EXPECT_FLOAT_EQ(vertical, kHalfPi);
}

TEST(CameraView, FieldOfViewHasAOneDegreeFloor)
{
    // One degree is about 0.01745 radians, so zero, a negative angle and 0.001 are all raised to
    // the floor.
    for (float given : {0.0f, -1.0f, 0.001f}) {
        CameraView view;
        view.SetFieldOfView(given);
        float fov;
        view.GetFieldOfView(&fov);
        EXPECT_EQ(fov, CameraView::kMinFieldOfView) << given;
    }
}

TEST(CameraView, SettersMarkTheCachesTheyChange)
{
    // The masks overlap: 0x30 is in each row, the viewport, aspect and field of view add 0x03, and
    // moving or turning adds 0x0C. A rotation about a bad axis marks the same bits as a good one.
    struct Case {
        const char* what;
        void (*apply)(CameraView&);
        uint32_t marked;
    } cases[] = {
        {"viewport", [](CameraView& v) { v.SetViewport(0, 0, 10, 10); }, 0x33},
        {"aspect", [](CameraView& v) { v.SetAspect(2.0f); }, 0x33},
        {"field of view", [](CameraView& v) { v.SetFieldOfView(1.0f); }, 0x33},
        {"clip planes", [](CameraView& v) { v.SetClipPlanes(1.0f, 2.0f); }, 0x30},
        {"position", [](CameraView& v) { v.SetPosition(0, Vec3{1, 2, 3}); }, 0x3C},
        {"rotate", [](CameraView& v) { v.Rotate(0, 1, 0.5f); }, 0x3C},
        {"bad axis", [](CameraView& v) { v.Rotate(0, 7, 0.5f); }, 0x3C},
        {"face", [](CameraView& v) { v.FaceTowards(0, Vec3{1, 0, 0}); }, 0x3C},
    };
    for (const Case& c : cases) {
        CameraView view = MakeView();
        Matrix m;
        Vec3 normals[6], e[4];
        float d[6], a, b, cc, dd;
        // Reading through these getters rebuilds the caches and clears their bits. Without it the
        // bits would already be set, and the check could not tell what a setter marks.
        view.GetWorldToCamera(&m);
        view.GetCameraToWorld(&m);
        view.GetScreenMapping(&a, &b, &cc, &dd);
        view.GetFrustumPlanes(0, normals, d);
        view.GetFrustumEdges(0, &e[0], &e[1], &e[2], &e[3]);
        ASSERT_EQ(view.DirtyBits() & 0x3F, 0u) << c.what; // 0x40 and 0x80 name no cache
        c.apply(view);
        EXPECT_EQ(view.DirtyBits() & 0x3F, c.marked) << c.what;
    }
}

TEST(CameraView, ClipPlanesMoveTheNearAndFarPlanesAtOnce)
{
    CameraView view = MakeView();
    Vec3 normals[6];
    float d[6];
    view.GetFrustumPlanes(0, normals, d);
    // Entry 4 holds the near distance negated, entry 5 the far distance.
    EXPECT_FLOAT_EQ(d[4], -10.0f);
    // The planes were read just before, so a setter that failed to mark them would leave the old
    // distances in the next read.
    view.SetClipPlanes(1.0f, 50.0f);
    view.GetFrustumPlanes(0, normals, d);
    EXPECT_FLOAT_EQ(d[4], -1.0f);
    EXPECT_FLOAT_EQ(d[5], 50.0f);
    // The edges run from the given corner, so the box at 60 spans depths 60 to 62, beyond the new
    // far plane at 50 but well inside the old one at 10000. The box at 40 ends at 42.
    const Vec3 edges[3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    EXPECT_FALSE(view.IsOrientedBoxVisible(Vec3{-1, -1, 60}, edges));
    EXPECT_TRUE(view.IsOrientedBoxVisible(Vec3{-1, -1, 40}, edges));
    EXPECT_FALSE(view.IsOrientedBoxVisible(Vec3{-1, -1, 60}, edges[0], edges[1], edges[2]));
    EXPECT_TRUE(view.IsOrientedBoxVisible(Vec3{-1, -1, 40}, edges[0], edges[1], edges[2]));
}

TEST(CameraView, ScreenMappingAndProjectionNearZero)
{
    CameraView view = MakeView(); // sx = 1, sy = 4/3
    float cx, sx, cy, sy;
    view.GetScreenMapping(&cx, &sx, &cy, &sy);
    EXPECT_FLOAT_EQ(cx, 320.0f);
    EXPECT_FLOAT_EQ(cy, 240.0f);
    // The scale is negative because +x in camera space appears on the left, and +y is up while
    // screen y grows downwards.
    EXPECT_NEAR(sx, -320.0f, 0.01f);
    EXPECT_NEAR(sy, -320.0f, 0.01f); // 240 x 4/3
    struct Case {
        Vec3 point;
        Vec3 screen;
    } cases[] = {
        {{0, 0, 100}, {320, 240, 100}},
        {{10, 0, 10}, {0, 240, 10}},            // +x is left
        {{0, 0.1f, 0.005f}, {320, -2960, 0.01f}}, // depth raised to 0.01
        {{3, 0, -3}, {0, 240, 3}},              // behind: as if 3 in front
        {{0, 0, 0.0f}, {320, 240, 0.01f}},
    };
    for (const Case& c : cases) {
        Vec3 out;
        view.ProjectToScreen(0, c.point, &out);
        EXPECT_NEAR(out.x, c.screen.x, 0.05f) << c.point.z;
        EXPECT_NEAR(out.y, c.screen.y, 0.05f) << c.point.z;
        EXPECT_FLOAT_EQ(out.z, c.screen.z) << c.point.z;
    }
}

TEST(CameraView, ScreenToDirectionInvertsTheProjection)
{
    CameraView view = MakeView(1.2f);
    view.SetPosition(0, Vec3{5, 6, 7});
    view.Rotate(0, 1, 0.7f);
    view.Rotate(1, 0, -0.3f);
    Vec3 point{40, 10, 200}, screen, direction;
    Vec3 world;
    // The first space is that of the result and the second that of the input, so this takes a
    // camera space point to world space.
    view.TransformPoint(0, &world, 1, point);
    view.ProjectToScreen(0, world, &screen);
    view.ScreenToDirection(0, screen.x, screen.y, &direction);
    // Projection loses the distance, so only the unit direction from the camera position to the
    // point can be compared.
    Vec3 expected = world - Vec3{5, 6, 7};
    expected.Normalize();
    EXPECT_NEAR(direction.x, expected.x, 1e-4f);
    EXPECT_NEAR(direction.y, expected.y, 1e-4f);
    EXPECT_NEAR(direction.z, expected.z, 1e-4f);
}

TEST(CameraView, WorldAndCameraMatricesAreInverses)
{
    CameraView view = MakeView();
    view.SetPosition(0, Vec3{1, 2, 3});
    view.Rotate(0, 0, 0.4f);
    // One turn about a world axis and one about a camera axis, so that the inverse is tested on a
    // mixed orientation.
    view.Rotate(1, 2, 1.1f);
    Matrix toCamera, toWorld;
    view.GetWorldToCamera(&toCamera);
    view.GetCameraToWorld(&toWorld);
    Vec3 p{4, -5, 6}, c, back;
    toCamera.TransformPoint(c, p);
    toWorld.TransformPoint(back, c);
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    Vec3 origin;
    // The camera's own world position must land on the origin of camera space.
    view.TransformPoint(1, &origin, 0, Vec3{1, 2, 3});
    EXPECT_NEAR(origin.LengthSquared(), 0.0f, 1e-8f);
}

TEST(CameraView, ALockedViewKeepsItsPlaceButStillTurns)
{
    CameraView view = MakeView();
    view.SetPosition(0, Vec3{0, 0, 0});
    Matrix m;
    // Clears dirty bits first; on a new view they are set already, and a mark made by the refused
    // move would go unseen.
    view.GetWorldToCamera(&m);
    view.GetCameraToWorld(&m);
    uint32_t dirty = view.DirtyBits();
    view.SetLocked(true);
    view.SetPosition(0, Vec3{9, 9, 9});
    Vec3 position;
    view.GetPosition(&position);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(view.DirtyBits(), dirty);
    view.FaceTowards(0, Vec3{10, 0, 0});
    float pitch, yaw;
    view.GetForwardAngles(&pitch, &yaw);
    // Yaw is measured from +z towards +x, so a target on the +x axis gives a quarter turn.
    EXPECT_NEAR(yaw, kHalfPi, 1e-4f);
    EXPECT_NEAR(pitch, 0.0f, 1e-4f);
    view.FaceTowards(0, Vec3{0, 10, 10}); // up 45 degrees: pitch is negative looking up
    view.GetForwardAngles(&pitch, &yaw);
    EXPECT_NEAR(pitch, -kPi / 4, 1e-4f);
}

TEST(CameraView, AnInvalidAxisLeavesTheAxesAlone)
{
    CameraView view = MakeView();
    view.Rotate(1, 3, 1.0f);
    // Here the space is invalid and the axis good, the opposite of the call before; both must be
    // ignored.
    view.Rotate(2, 0, 1.0f);
    Matrix m;
    view.GetOrientation(&m);
    Matrix identity;
    identity.SetIdentity();
    // Exact comparison is right, since a refused turn must not touch the numbers, not even by
    // rounding.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], identity.m[r][c]);
}

TEST(CameraView, AnInvalidAxisStillCountsTowardRenormalising)
{
    // An up vector of length 2 leaves axes of length 2 when not renormalised.
    for (int turns : {CameraView::kRenormalizeInterval - 1, CameraView::kRenormalizeInterval}) {
        CameraView view = MakeView();
        view.LookAt(Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 2, 0}, 0);
        // Axis 5 does not exist, so the turns change no axis and only the counter can cause a
        // renormalisation.
        for (int i = 0; i < turns; ++i)
            view.Rotate(i % 2, 5, 1.0f);
        Matrix m;
        view.GetOrientation(&m);
        // Row 0 is the x axis. Up (0, 2, 0) crossed with forward (0, 0, 1) is (2, 0, 0), hence the
        // length 2 before the interval is reached.
        Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]};
        EXPECT_NEAR(x.Length(), turns == CameraView::kRenormalizeInterval ? 1.0f : 2.0f, 1e-5f) << turns;
    }
}

TEST(CameraView, RotationsStayOrthonormalOverManyTurns)
{
    CameraView view = MakeView();
    // The two remainders step through all six pairs of space and axis. Rounding errors would add
    // up over 2000 turns without the regular renormalising.
    for (int i = 0; i < 2000; ++i)
        view.Rotate(i % 2, i % 3, 0.013f);
    Matrix m;
    view.GetOrientation(&m);
    for (int r = 0; r < 3; ++r) {
        Vec3 row{m.m[r][0], m.m[r][1], m.m[r][2]};
        EXPECT_NEAR(row.Length(), 1.0f, 1e-4f) << r;
    }
}

TEST(CameraView, PointAndSphereVisibilityAtThePlanes)
{
    CameraView view = MakeView(); // near 10, far 10000, sx 1
    // Clipped means not wholly inside, so it is also true for a sphere that is entirely outside.
    // At depth 100 the view reaches x = 100: a centre at 105 is 5 x sin(45) = 3.5 from the side
    // plane, less than the radius, while 108 is 5.7 away.
    struct Case {
        Vec3 centre;
        float radius;
        bool visible;
        bool clipped;
    } spheres[] = {
        {{0, 0, 5}, 5.0f, true, true},       // touches near from behind
        {{0, 0, 4.9f}, 5.0f, false, true},   // wholly before near
        {{0, 0, 100}, 5.0f, true, false},    // inside
        {{0, 0, 10005}, 5.0f, true, true},   // touches far
        {{0, 0, 10006}, 5.0f, false, true},  // beyond far
        {{105, 0, 100}, 5.0f, true, true},   // crosses the side plane
        {{108, 0, 100}, 5.0f, false, true},  // 5 / sin(45) = 7.07 beyond it
    };
    for (const Case& c : spheres) {
        EXPECT_EQ(view.IsSphereVisible(0, c.centre, c.radius), c.visible) << c.centre.x << " " << c.centre.z;
        EXPECT_EQ(view.IsSphereClipped(0, c.centre, c.radius), c.clipped) << c.centre.x << " " << c.centre.z;
    }
    // A point exactly on the near or far plane counts as visible.
    EXPECT_TRUE(view.IsPointVisible(0, Vec3{0, 0, 10}));
    EXPECT_TRUE(view.IsPointVisible(0, Vec3{0, 0, 10000}));
    EXPECT_FALSE(view.IsPointVisible(0, Vec3{0, 0, 9.99f}));
    EXPECT_FALSE(view.IsPointVisible(0, Vec3{0, 0, 10000.5f}));
    EXPECT_FALSE(view.IsPointVisible(0, Vec3{101, 0, 100}));
    // The same kind of test with the point given in camera space.
    EXPECT_TRUE(view.IsPointVisible(1, Vec3{0, 0, 50}));
}

TEST(CameraView, BoxVisibility)
{
    CameraView view = MakeView();
    view.SetPosition(0, Vec3{0, 10, 0});
    // Testing corners alone is not enough: the enclosing box, the floor and the bar have no corner
    // in view, yet they are visible. The last box starts 60 to the side and 50 above the camera,
    // but at depth 21 the view reaches only 21 and 15.75.
    struct Case {
        const char* what;
        Vec3 min, max;
        bool visible;
    } cases[] = {
        {"around the middle of the depth range", {-1, 9, 4999}, {1, 11, 5011}, true},
        {"enclosing the whole frustum", {-1e5f, -1e5f, -1e5f}, {1e5f, 1e5f, 1e5f}, true},
        {"small, in front", {-1, 9, 50}, {1, 11, 52}, true},
        {"behind", {-5, 5, -50}, {5, 15, -40}, false},
        {"beyond far", {-5, 5, 10100}, {5, 15, 10200}, false},
        {"left outside", {500, 5, 50}, {510, 15, 60}, false},
        // A floor under the camera: every corner outside, a face crosses the view.
        {"large floor below", {-5000, -1, -5000}, {5000, 0, 5000}, true},
        {"a bar across the view, its ends outside both sides", {-500, 9.9f, 100}, {500, 10.1f, 101}, true},
        // Corners outside different planes, but the box misses the frustum.
        {"past the corner", {60, 60, 20}, {200, 200, 21}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.IsBoxVisible(c.min, c.max), c.visible) << c.what;
}

TEST(CameraView, ClipPolygonUsesItsOwnStorageAndRefusesLargePolygons)
{
    CameraView view = MakeView();
    Vec3 normals[6];
    float d[6];
    view.GetFrustumPlanes(0, normals, d);
    // The quad runs from in front of the camera to behind it, so the near plane at 10 has to cut
    // it.
    const Vec3 quad[4] = {{-1000, -1, 100}, {1000, -1, 100}, {1000, -1, -100}, {-1000, -1, -100}};
    // Cutting a convex polygon by a plane adds at most one corner, so four corners and six planes
    // give at most ten.
    Vec3 out[CameraView::kMaxClipOutput];
    int32_t count = 0;
    ASSERT_TRUE(CameraView::ClipPolygon(quad, 4, normals, d, out, &count));
    EXPECT_GE(count, 3);
    for (int i = 0; i < count; ++i)
        EXPECT_GE(out[i].z, 10.0f - 1e-3f);
    const Vec3 five[5] = {quad[0], quad[1], quad[2], quad[3], quad[0]};
    // Four corners are accepted and five refused. The count must be set to 0 here, as it still
    // holds the result of the call before.
    EXPECT_FALSE(CameraView::ClipPolygon(five, 5, normals, d, out, &count));
    EXPECT_EQ(count, 0);
    const Vec3 behind[3] = {{0, 0, -5}, {1, 0, -5}, {0, 1, -5}};
    // The output arguments can be left out when only the yes or no matters; nothing of this
    // triangle lies beyond the near plane.
    EXPECT_FALSE(CameraView::ClipPolygon(behind, 3, normals, d));
}
