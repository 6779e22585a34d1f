#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "RuntimeTestSupport.h"

namespace {

using RuntimeTest::World;

class Shapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.AddParticle("holder", 1000.0f);
        world.AddParticle("spark", 100.0f);
        world.AddEffect("spark_1Part_", { { "spark", nullptr } });
        e = world.AddEmitter("shape", "spark_1Part_", 1000.0f, 0);
        e->m_firstDelay = 1000.0f;
        world.AddEffect("shape", { { "holder", "shape" } });
    }
    // The emission points of n emissions.
    std::vector<Vec3> Points(int32_t shape, int32_t pointCount, uint32_t flags, int32_t n)
    {
        e->m_shape = shape;
        e->m_pointCount = pointCount;
        e->m_flags = flags;
        auto* root = static_cast<ParticleEmitter*>(world.Spawn("shape"));
        std::vector<Vec3> out;
        if (!root)
            return out;
        for (int32_t i = 0; i < n; ++i) {
            Matrix m;
            m.SetIdentity();
            root->PlaceByShape(m);
            ++root->m_emittedCount;
            out.push_back(Vec3{m.m[3][0], m.m[3][1], m.m[3][2]});
        }
        return out;
    }
    World world;
    EmitterDefinition* e = nullptr;
};

TEST_F(Shapes, LineAndRectWalks)
{
    e->m_shapeSize[0] = 10.0f;
    const std::vector<Vec3> line = Points(kShapeLine, 3, 0, 5);
    const float xs[] = { 0, 5, 10, 0, 5 };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(line[size_t(i)].x, xs[i]);

    e->m_shapeSize[0] = 2.0f;
    e->m_shapeSize[2] = 2.0f;
    const std::vector<Vec3> rect = Points(kShapeRect, 4, 0, 5);
    const float expected[][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 }, { -1, -1 } };
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(rect[size_t(i)].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(rect[size_t(i)].z, expected[i][1]) << i;
    }
}

// The lattice walks of more shapes, point by point, and their restart.
TEST_F(Shapes, LatticeWalksOfEdgesCirclesCylindersBoxesAndCones)
{
    const float a0 = -kHalfPi;
    struct Case {
        const char* name;
        int32_t shape;
        float sizes[4];
        int32_t pointCount;
        std::vector<Vec3> expected;
    };
    const Case cases[] = {
        { "rect edge", kShapeRectEdge, { 2, 0, 2, 0 }, 4,
            { { -1, 0, -1 }, { 1, 0, -1 }, { 1, 0, 1 }, { -1, 0, 1 }, { -1, 0, -1 } } },
        { "tri edge", kShapeTriEdge, { 3, 0, 4, 0 }, 3,
            { { 0, 0, 0 }, { 2.4f, 0, 0.8f }, { 0, 0, 4 }, { 0, 0, 0 } } },
        { "circle", kShapeCircle, { 1, kTwoPi, 0, 0 }, 4,
            { { 0, 0, -1 }, { 1, 0, 0 }, { 0, 0, 1 }, { -1, 0, 0 }, { 0, 0, -1 } } },
        { "cylinder edge", kShapeCylinderEdge, { 1, 2, 1, 0 }, 8,
            { { std::cos(a0), 0, std::sin(a0) }, { std::cos(a0 + 0.5f), 0, std::sin(a0 + 0.5f) },
                { std::cos(a0 + 1.0f), 0, std::sin(a0 + 1.0f) }, { std::cos(a0 + 1.5f), 0, std::sin(a0 + 1.5f) },
                { std::cos(a0), 1, std::sin(a0) }, { std::cos(a0 + 0.5f), 1, std::sin(a0 + 0.5f) },
                { std::cos(a0 + 1.0f), 1, std::sin(a0 + 1.0f) }, { std::cos(a0 + 1.5f), 1, std::sin(a0 + 1.5f) },
                { std::cos(a0), 0, std::sin(a0) } } },
        // A pole row of one point, a row of one point (the pole's sine
        // gives none), then rows of 4 at the last polar angle until the restart.
        { "sphere edge", kShapeSphereEdge, { 1, kTwoPi, 0, 0 }, 10,
            { { 0, -1, 0 }, { 0, 0, -1 }, { 0, 0, -1 }, { -1, 0, 0 }, { 0, 0, 1 }, { 1, 0, 0 }, { 0, 0, -1 },
                { -1, 0, 0 }, { 0, 0, 1 }, { 1, 0, 0 }, { 0, -1, 0 } } },
        // A cube: X first, then Z rows, then Y layers.
        { "box", kShapeBox, { 2, 2, 2, 0 }, 8,
            { { -1, -1, -1 }, { 1, -1, -1 }, { -1, -1, 1 }, { 1, -1, 1 }, { -1, 1, -1 }, { 1, 1, -1 },
                { -1, 1, 1 }, { 1, 1, 1 }, { -1, -1, -1 } } },
    };
    // A cone wall of 15 points: 4 levels of 3, the radius shrinking toward
    // the apex, then round again.
    Case cone { "cone edge", kShapeConeEdge, { 3, 2, 4, 0 }, 15, {} };
    for (int i = 0; i < 13; ++i) {
        const float y = float((i / 3) % 4) * 4.0f / 3.0f;
        const float r = (1.0f - y / 4.0f) * 3.0f;
        const float angle = a0 + float(i % 3) * 2.0f / 3.0f;
        cone.expected.push_back(Vec3 { r * std::cos(angle), y, r * std::sin(angle) });
    }
    // A sphere band of one row of 7 points per shell: each shell 0.511 in,
    // the third shell past the centre, then round again from the rim.
    Case sphere { "sphere", kShapeSphere, { 1, 3, 0, 0 }, 15, {} };
    const float cell = std::cbrt(3.0f * (2.0f / 3.0f) / 15.0f);
    for (int i = 0; i < 16; ++i) {
        const float r = 1.0f - cell * float((i % 15) / 7);
        const float b = float(i % 15 % 7) * kTwoPi / 7.0f;
        sphere.expected.push_back(Vec3 { r * std::sin(-1.5f) * std::sin(b), r * std::cos(-1.5f),
            r * std::sin(-1.5f) * std::cos(b) });
    }
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(cone);
    all.push_back(sphere);
    for (const Case& c : all) {
        for (int k = 0; k < 4; ++k)
            e->m_shapeSize[k] = c.sizes[k];
        const std::vector<Vec3> points = Points(c.shape, c.pointCount, 0, int32_t(c.expected.size()));
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-3f) << c.name << " " << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-3f) << c.name << " " << i;
            EXPECT_NEAR(points[i].z, c.expected[i].z, 1e-3f) << c.name << " " << i;
        }
    }
}

TEST_F(Shapes, CircleRadiiLeanToTheRim)
{
    e->m_shapeSize[0] = 10.0f;
    e->m_shapeSize[1] = kTwoPi;
    e->m_shapeSize[2] = 0.0f;
    float sum = 0.0f;
    for (const Vec3& p : Points(kShapeCircle, 0, 0, 400)) {
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_LE(r, 10.0f + 1e-3f);
        sum += r;
    }
    EXPECT_GT(sum / 400.0f, 6.0f);
}

// Every shape, at random and on its lattice, walking or picking, aligned or
// not, keeps its points inside its bounds.
TEST_F(Shapes, EveryShapeStaysInsideItsBounds)
{
    const float s0 = 4.0f, s1 = kTwoPi, s2 = 3.0f, s3 = 2.0f;
    e->m_shapeSize[0] = s0;
    e->m_shapeSize[1] = s1;
    e->m_shapeSize[2] = s2;
    e->m_shapeSize[3] = s3;
    const float eps = 1e-3f;
    for (int32_t shape = 0; shape < kShapeCount; ++shape) {
        for (int32_t n : { 0, 1, 7, 40 }) {
            for (uint32_t flags : { 0u, uint32_t(EDF_RANDOM_POINT), uint32_t(EDF_ALIGN_TO_SHAPE) }) {
                for (const Vec3& p : Points(shape, n, flags, 90)) {
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << shape;
                    const float horizontal = std::sqrt(p.x * p.x + p.z * p.z);
                    const float radius = std::sqrt(horizontal * horizontal + p.y * p.y);
                    switch (shape) {
                    case kShapeLine:
                        EXPECT_TRUE(p.x >= -eps && p.x <= s0 + eps && p.y == 0 && p.z == 0) << n;
                        break;
                    case kShapeRect:
                    case kShapeRectEdge:
                        EXPECT_TRUE(std::fabs(p.x) <= s0 / 2 + eps && std::fabs(p.z) <= s2 / 2 + eps) << shape << " " << n;
                        if (shape == kShapeRectEdge) {
                            EXPECT_TRUE(std::fabs(std::fabs(p.x) - s0 / 2) < eps || std::fabs(std::fabs(p.z) - s2 / 2) < eps);
                        }
                        break;
                    case kShapeTri:
                    case kShapeTriEdge:
                    case kShapeTriCenter: {
                        // Inside the triangle (0,0,0), (s0,0,0), (s1,0,s2), not only its box:
                        // p = a (s0,0,0) + b (s1,0,s2) with a, b >= 0 and a + b <= 1.
                        const float b = p.z / s2, a = (p.x - b * s1) / s0;
                        EXPECT_TRUE(a >= -eps && b >= -eps && a + b <= 1.0f + eps)
                            << shape << " " << n << ": " << p.x << " " << p.z;
                        break;
                    }
                    case kShapeCircle:
                        EXPECT_LE(horizontal, s0 + eps) << n;
                        EXPECT_NEAR(p.y, 0.0f, eps);
                        break;
                    case kShapeSphere:
                        EXPECT_LE(radius, s0 + eps) << n << " " << flags;
                        break;
                    case kShapeSphereEdge:
                        EXPECT_NEAR(radius, s0, 2e-3f) << n << " " << flags;
                        break;
                    case kShapeBox:
                    case kShapeBoxEdge:
                        EXPECT_TRUE(std::fabs(p.x) <= s0 / 2 + eps && std::fabs(p.y) <= s1 / 2 + eps
                            && std::fabs(p.z) <= s2 / 2 + eps)
                            << shape << " " << n << " " << flags << ": " << p.x << " " << p.y << " " << p.z;
                        // Faces of a box that is no cube: on one of them (a lattice
                        // larger than the faces ends at the origin).
                        if (shape == kShapeBoxEdge) {
                            const bool onFace = std::fabs(std::fabs(p.x) - s0 / 2) < eps
                                || std::fabs(std::fabs(p.y) - s1 / 2) < eps || std::fabs(std::fabs(p.z) - s2 / 2) < eps;
                            EXPECT_TRUE(onFace || (p.x == 0 && p.y == 0 && p.z == 0))
                                << n << " " << flags << ": " << p.x << " " << p.y << " " << p.z;
                        }
                        break;
                    case kShapeCylinder:
                    case kShapeCylinderEdge:
                        EXPECT_LE(horizontal, s0 + eps);
                        EXPECT_TRUE(p.y >= -eps && p.y <= s2 + eps) << shape << " " << n << " " << p.y;
                        if (shape == kShapeCylinderEdge && n == 0) {
                            EXPECT_NEAR(horizontal, s0, 2e-3f);
                        }
                        break;
                    case kShapeCone:
                    case kShapeConeEdge:
                        EXPECT_TRUE(p.y >= -eps && p.y <= s2 + eps);
                        EXPECT_LE(horizontal, (1.0f - p.y / s2) * s0 + 2e-3f) << shape << " " << n;
                        break;
                    case kShapeConic:
                    case kShapeConicEdge:
                        EXPECT_TRUE(p.y >= -eps && p.y <= s2 + eps);
                        EXPECT_LE(horizontal, s0 + eps);
                        break;
                    default:
                        EXPECT_TRUE(p.y >= -eps && p.y <= s2 + eps);
                        EXPECT_LE(horizontal, s0 + eps) << shape;
                        break;
                    }
                }
            }
        }
    }
}

// Random points of a circle's lattice: a multiple of the angle step from 0,
// not from the walk's start at -pi/2.
TEST_F(Shapes, CircleRandomPointsTakeTheLattice)
{
    e->m_shapeSize[0] = 1.0f;
    e->m_shapeSize[1] = kPi;
    e->m_shapeSize[2] = 0.0f;
    // c = 0.72: one ring of three points, pi/3 apart.
    const float angles[3] = { 0.0f, kPi / 3.0f, 2.0f * kPi / 3.0f };
    bool seen[3] = {};
    for (const Vec3& p : Points(kShapeCircle, 3, EDF_RANDOM_POINT, 60)) {
        int found = -1;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(p.x - std::cos(angles[k])) < 1e-3f && std::fabs(p.z - std::sin(angles[k])) < 1e-3f)
                found = k;
        }
        ASSERT_GE(found, 0) << p.x << " " << p.z;
        seen[found] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// Polygon and pyramid edges: one side of no arc lies on the X axis at the
// radius of its height; four sides round a full turn make a square (a
// diamond) whose every side is used.
TEST_F(Shapes, PolygonAndPyramidEdgesLieOnTheirSides)
{
    const float s0 = 5.0f, s2 = 3.0f;
    e->m_shapeSize[0] = s0;
    e->m_shapeSize[2] = s2;
    for (int32_t shape : { kShapeEnagonEdge, kShapePyramidEdge }) {
        const bool pyramid = shape == kShapePyramidEdge;
        e->m_shapeSize[1] = 0.0f;
        e->m_shapeSize[3] = 1.0f;
        for (const Vec3& p : Points(shape, 0, 0, 200)) {
            ASSERT_TRUE(p.y >= 0.0f && p.y < s2) << shape;
            // The engine's sine and cosine are within about 2e-4.
            EXPECT_NEAR(p.x, pyramid ? (1.0f - p.y / s2) * s0 : s0, 3e-3f) << shape << " at height " << p.y;
            EXPECT_EQ(p.z, 0.0f) << shape;
        }
        e->m_shapeSize[1] = kTwoPi;
        e->m_shapeSize[3] = 4.0f;
        bool quadrant[4] = {};
        for (const Vec3& p : Points(shape, 0, 0, 200)) {
            const float radius = pyramid ? (1.0f - p.y / s2) * s0 : s0;
            EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.z), radius, 3e-3f) << shape;
            quadrant[(p.x < 0.0f ? 1 : 0) + (p.z < 0.0f ? 2 : 0)] = true;
        }
        EXPECT_TRUE(quadrant[0] && quadrant[1] && quadrant[2] && quadrant[3]) << shape;
    }
}

// Sizes smaller than a lattice cell, and polygons of fewer than one side,
// count as one.
TEST_F(Shapes, DegenerateLatticesCountAsOne)
{
    e->m_shapeSize[0] = 0.01f;
    e->m_shapeSize[1] = 100.0f;
    e->m_shapeSize[2] = 100.0f;
    e->m_shapeSize[3] = 0.0f;
    for (int32_t shape : { kShapeRect, kShapeBox, kShapeCircle, kShapeSphere, kShapeEnagon, kShapePyramidEdge }) {
        for (const Vec3& p : Points(shape, 4, EDF_RANDOM_POINT, 20))
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << shape;
    }
    e->m_shapeSize[1] = 0.0f;
    for (int32_t shape : { kShapeSphereEdge, kShapeCone, kShapeCylinder })
        for (const Vec3& p : Points(shape, 4, 0, 20))
            EXPECT_FALSE(std::isnan(p.y)) << shape;
}

} // namespace
