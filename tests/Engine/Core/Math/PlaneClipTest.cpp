#include <gtest/gtest.h>

#include "Engine/Core/Math/PlaneClip.h"

namespace {

TEST(PlaneClip, SegmentCrossings)
{
    Vec3 out{9, 9, 9};
    // Plane y = 1 (side value y - 1).
    EXPECT_TRUE(ClipSegmentToPlane(out, {0, 0, 0}, {0, 4, 0}, 0, 1, 0, -1));
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_FALSE(ClipSegmentToPlane(out, {0, 2, 0}, {0, 4, 0}, 0, 1, 0, -1));
    // An end exactly on the plane counts as in front.
    EXPECT_FALSE(ClipSegmentToPlane(out, {0, 1, 0}, {0, 3, 0}, 0, 1, 0, -1));
    EXPECT_TRUE(ClipSegmentToPlane(out, {0, 1, 0}, {0, -3, 0}, 0, 1, 0, -1));
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    // Nearly parallel side values: the midpoint.
    EXPECT_TRUE(ClipSegmentToPlane(out, {0, 1.0002f, 0}, {2, 0.9999f, 0}, 0, 1, 0, -1));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
}

TEST(PlaneClip, PolygonKeepsFrontSide)
{
    // Unit square in the xz plane, clipped by x >= 0.5.
    const Vec3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    Vec3 out[8];
    int count = -1;
    EXPECT_TRUE(ClipPolygonToPlane(out, &count, square, 4, 1, 0, 0, -0.5f));
    ASSERT_EQ(count, 4);
    // Walking from the last vertex: edge (0,0,1)->(0,0,0) is behind; then
    // (0,0,0)->(1,0,0) crosses at x = 0.5; the start (1,0,0) is kept, ...
    const Vec3 expected[4] = {{0.5f, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0.5f, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(out[i].z, expected[i].z) << i;
    }

    EXPECT_FALSE(ClipPolygonToPlane(out, &count, square, 4, 1, 0, 0, 5));
    EXPECT_EQ(count, 4);  // wholly in front: the vertices, last one first
    EXPECT_FLOAT_EQ(out[0].z, 1.0f);
    EXPECT_FALSE(ClipPolygonToPlane(out, &count, square, 4, 1, 0, 0, -5));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ClipPolygonToPlane(out, &count, square, 0, 1, 0, 0, 0));
    EXPECT_EQ(count, 0);
}

} // namespace
