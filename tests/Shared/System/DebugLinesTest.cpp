/*
 * Drives DebugLines through a real Win32DX8_Draw whose device records each draw instead of showing
 * it, then reads the vertices back. Points go into a batch, a full batch or a Flush turns them
 * into a line draw, and the tests check how many segments came out, where they lie and which draw
 * mode was used. Outline helpers such as DrawCylinder and DrawArc are checked the same way,
 * through the fixture's Segments(). The recorded draws build up over a test, so a test that looks
 * at several shapes clears device->draws between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/DebugLines.h"
#include "Support/CapturingDevice.h"

namespace {

using TestSupport::CapturedDraw;
using TestSupport::CapturingDevice;

class DebugLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        device = new CapturingDevice;
        // The draw object must have the device before a test adds lines, since recorded draws are
        // the only result these tests can read.
        draw.RefreshDevice(device);
    }
    void TearDown() override
    {
        // The draw object lets go of the device first, and only then does the fixture give up the
        // reference it got from new.
        draw.ReleaseDevice();
        device->Release();
    }
    // The segments of every draw, in order.
    std::vector<std::pair<Vec3, Vec3>> Segments() const
    {
        std::vector<std::pair<Vec3, Vec3>> out;
        // A line list uses two vertices for a segment, so primitive i owns vertices 2i and 2i + 1.
        for (const CapturedDraw& d : device->draws)
            for (UINT i = 0; i < d.primitives; ++i)
                out.push_back({Point(d, 2 * i), Point(d, 2 * i + 1)});
        return out;
    }
    static Vec3 Point(const CapturedDraw& d, size_t vertex)
    {
        // The second argument is a byte offset within the vertex: x, y and z are floats at 0, 4
        // and 8.
        return Vec3{d.At<float>(vertex, 0), d.At<float>(vertex, 4), d.At<float>(vertex, 8)};
    }

    CapturingDevice* device = nullptr;
    Win32DX8_Draw draw{nullptr};
};

} // namespace

TEST_F(DebugLinesTest, PointsAreDrawnInBatchesOfFifty)
{
    {
        // The inner scope destroys the batch before the draws are counted, so a draw made by its
        // destructor would show up as a fourth one.
        DebugLines lines(&draw);
        for (int i = 0; i < 120; ++i)
            lines.AddPoint(Vec3{float(i), 0, 0}, 0xFF0000FFu);
        // 120 points fill two batches of 50, which go out by themselves, and leave 20 held.
        EXPECT_EQ(lines.Count(), 20);
        lines.Flush();
        EXPECT_EQ(lines.Count(), 0);
        lines.Flush(); // nothing held: nothing drawn
    }
    ASSERT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(device->draws[0].primitives, 25u);
    EXPECT_EQ(device->draws[1].primitives, 25u);
    EXPECT_EQ(device->draws[2].primitives, 10u);
    // The second batch starts with point 50, whose x is its index, so no point was lost or
    // repeated at the boundary.
    EXPECT_EQ(device->draws[1].At<float>(0, 0), 50.0f);
    EXPECT_EQ(device->draws[2].fvf, 0x152u) << "world space by default";
    // The colour sits at byte 24 with its red and blue bytes swapped: 0xFF0000FF goes in and
    // 0xFFFF0000 comes out.
    EXPECT_EQ(device->draws[2].At<uint32_t>(0, 24), 0xFFFF0000u);
    EXPECT_EQ(draw.Mode(), Win32DX8_Draw::kWorldLineMode);
}

TEST_F(DebugLinesTest, ScreenSpaceBatchesUseTheScreenLineMode)
{
    DebugLines lines(&draw);
    lines.SetWorldSpace(0);
    lines.AddPoint(Vec3{1, 2, 0}, 0xFFFFFFFFu);
    lines.AddPoint(Vec3{3, 4, 0}, 0xFFFFFFFFu);
    lines.Flush();
    EXPECT_EQ(draw.Mode(), Win32DX8_Draw::kScreenLineMode);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].fvf, 0x144u);
}

TEST_F(DebugLinesTest, OutlineSegmentCounts)
{
    struct Case {
        const char* what;
        void (*outline)(DebugLines&);
        size_t segments;
    } cases[] = {
        {"sphere: three circles of 12", [](DebugLines& l) { l.DrawWireSphere(Vec3{0, 0, 0}, 2.0f, 0xFFFFFFFFu, 12); }, 36},
        {"ellipsoid of 8", [](DebugLines& l) { l.DrawEllipsoid(Vec3{0, 0, 0}, Vec3{1, 2, 3}, 0xFFFFFFFFu, 8); }, 24},
        {"cylinder of 12: two rings and the edges", [](DebugLines& l) { l.DrawCylinder(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0xFFFFFFFFu, 12); }, 36},
        {"pyramid", [](DebugLines& l) { l.DrawPyramid(Vec3{0, 1, 0}, Vec3{-1, 0, -1}, Vec3{1, 0, -1}, Vec3{1, 0, 1}, Vec3{-1, 0, 1}, 0xFFFFFFFFu); }, 8},
        {"no segments", [](DebugLines& l) { l.DrawWireSphere(Vec3{0, 0, 0}, 2.0f, 0xFFFFFFFFu, 0); }, 0},
    };
    for (const Case& c : cases) {
        device->draws.clear();
        DebugLines lines(&draw);
        // The counts follow from the shapes: 3 x 12 for the sphere, 3 x 8 for the ellipsoid, 12 +
        // 12 ring segments plus 12 edges for the cylinder, and 4 base plus 4 side edges for the
        // pyramid.
        c.outline(lines);
        EXPECT_EQ(Segments().size(), c.segments) << c.what;
        EXPECT_EQ(lines.Count(), 0) << c.what << ": outlines use a batch of their own";
    }
}

TEST_F(DebugLinesTest, CylinderAndEllipsoidShapes)
{
    DebugLines lines(&draw);
    lines.DrawCylinder(Vec3{5, 100, 7}, Vec3{2, 4, 6}, 0xFFFFFFFFu, 4);
    auto segments = Segments();
    ASSERT_EQ(segments.size(), 12u);
    // Four sides give quarter turns: the ring starts at x = 5 + 2 / 2 = 6 and its first segment
    // ends at z = 7 + 6 / 2 = 10. Segments come in threes: lower ring, upper ring, vertical edge.
    EXPECT_NEAR(segments[0].first.x, 6.0f, 1e-3f) << "radius size.x / 2 about the centre's x";
    EXPECT_FLOAT_EQ(segments[0].first.y, -2.0f) << "rings at -size.y / 2 and +size.y / 2";
    EXPECT_FLOAT_EQ(segments[1].first.y, 2.0f);
    EXPECT_NEAR(segments[0].second.z, 10.0f, 1e-3f) << "radius size.z / 2 about the centre's z";
    EXPECT_FLOAT_EQ(segments[2].second.y, 2.0f) << "a vertical edge";

    device->draws.clear();
    lines.DrawEllipsoid(Vec3{0, 0, 0}, Vec3{1, 2, 3}, 0xFFFFFFFFu, 4);
    segments = Segments();
    EXPECT_NEAR(segments[0].second.y, 2.0f, 1e-3f) << "x-y ellipse";
    // With four segments to an ellipse, index 4 opens the second one, and its first quarter turn
    // ends on the z axis at 3.
    EXPECT_NEAR(segments[4].second.z, 3.0f, 1e-3f) << "y-z ellipse";
}

TEST_F(DebugLinesTest, Arcs)
{
    DebugLines lines(&draw);
    Vec3 end;
    // The engine's sine and cosine are close to 1e-4. A quarter turn about y from (1, 0, 0): 1 + trunc(0.95 x 1.5708 / 0.2618) = 6 segments.
    Vec3 returned = lines.DrawArc(&end, Vec3{0, 0, 0}, 1.0f, Vec3{0, 1, 0}, Vec3{1, 0, 0}, 1.5707963f, 0,
                                  0xFFFFFFFFu, 0.0f);
    EXPECT_EQ(Segments().size(), 6u);
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
    EXPECT_NEAR(end.z, -1.0f, 1e-3f) << "y x u turns x toward -z";
    EXPECT_EQ(returned.z, end.z);

    device->draws.clear();
    lines.DrawArc(&end, Vec3{0, 0, 0}, 2.0f, Vec3{0, 0, 1}, Vec3{2, 0, 0}, 0.0f, 1, 0xFFFFFFFFu, 0.1f);
    auto segments = Segments();
    ASSERT_EQ(segments.size(), 3u) << "one zero-length segment and the two radii";
    EXPECT_FLOAT_EQ(segments[0].first.x, segments[0].second.x);
    EXPECT_EQ(segments[1].first.x, 0.0f);
    EXPECT_EQ(segments[1].second.x, 2.0f) << "the first radius ends at the start itself";

    device->draws.clear();
    // The values of 9 make it visible that the call writes the end point even when it draws
    // nothing.
    end = Vec3{9, 9, 9};
    lines.DrawArc(&end, Vec3{0, 0, 0}, 0.0f, Vec3{0, 0, 1}, Vec3{2, 0, 0}, 1.0f, 1, 0xFFFFFFFFu, 0.1f);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(end.x, 0.0f) << "no radius: nothing drawn and the end is the origin";
}
