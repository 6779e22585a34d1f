#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Runtime/ParticleOrientation.h"

namespace {

using RuntimeTest::LogCapture;
using RuntimeTest::World;

// A plain particle under a holding root.
class Properties : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder = world.AddParticle("holder", 1000.0f);
        spark = world.AddParticle("spark", 3.0f);
        world.AddEffect("pair", { { "holder", nullptr }, { "spark", nullptr } });
    }
    Particle* Make()
    {
        Particle* root = world.Spawn("pair");
        return root ? static_cast<ParticleEmitter*>(root)->GetFirstChild() : nullptr;
    }
    World world;
    ParticleDefinition* holder = nullptr;
    ParticleDefinition* spark = nullptr;
};

TEST_F(Properties, ColourCycles)
{
    spark->m_colourCount = 2;
    spark->m_colours[0] = 0x000000FFu; // first channel 255
    spark->m_colours[1] = 0x00000000u;
    spark->m_colourPeriod = 2.0f;
    spark->m_flags |= PDF_COLOUR_OVER_LIFE;
    struct Case {
        int32_t animation;
        float age;
        int32_t channel;
    };
    // LOOP twice a second; PINGPONG up in the first half second, down in the next.
    const Case cases[] = {
        { 1, 0.0f, 255 }, { 1, 0.25f, 127 }, { 1, 0.5f, 255 }, { 1, 0.75f, 127 },
        { 3, 0.25f, 127 }, { 3, 0.4999f, 0 }, { 3, 0.75f, 127 }, { 3, 0.9999f, 255 },
    };
    for (const Case& c : cases) {
        spark->m_colourAnimation = c.animation;
        Particle* p = Make();
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->ColourChannel(c.age, 255, 0, 0), c.channel, 1) << c.animation << " " << c.age;
    }
}

TEST_F(Properties, ColourThreeKeysAndUnlimitedLife)
{
    spark->m_colourCount = 3;
    spark->m_colourMiddle = 0.25f;
    spark->m_flags |= PDF_COLOUR_OVER_LIFE;
    spark->m_lifetime = 1.0f;
    spark->m_lifetimeVariance = 0.0f;
    Particle* p = Make();
    // The first quarter blends key 1 into key 2, the rest key 2 into key 3.
    EXPECT_EQ(p->ColourChannel(0.125f, 0, 100, 200), 50);
    EXPECT_EQ(p->ColourChannel(0.25f, 0, 100, 200), 100);
    EXPECT_EQ(p->ColourChannel(0.625f, 0, 100, 200), 150);
    // Without a limited life and without a cycle: the first key.
    spark->m_flags &= ~PDF_LIMITED_LIFE;
    EXPECT_EQ(p->ColourChannel(0.625f, 10, 100, 200), 10);
}

// Without a limited life and without a cycle the colour stands still: the
// first key, or for FOUR the colour start picked between keys 1 and 2.
TEST_F(Properties, UnlimitedLifeWithoutACycleShowsTheFirstColour)
{
    spark->m_flags &= ~PDF_LIMITED_LIFE;
    spark->m_colourAnimation = 0;
    spark->m_colours[0] = 0x00302010u;
    spark->m_colours[1] = 0x00605040u;
    spark->m_colours[2] = 0x00908070u;
    spark->m_colours[3] = 0x00C0B0A0u;
    for (int32_t count : { 2, 3, 4 }) {
        spark->m_colourCount = count;
        Particle* p = Make();
        ASSERT_NE(p, nullptr);
        world.Frame(0.5f);
        world.Frame(0.5f);
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t first = int32_t((spark->m_colours[0] >> (8 * c)) & 0xFF);
            if (count == 4) {
                EXPECT_EQ(p->m_colour[c], p->m_colourStart[c]) << c;
                EXPECT_GE(int32_t(p->m_colourStart[c]), first) << c;
                EXPECT_LE(int32_t(p->m_colourStart[c]), first + 0x30) << c;
            } else {
                EXPECT_EQ(int32_t(p->m_colour[c]), first) << count << " " << c;
            }
        }
    }
}

// A cycle starts at a random point of its period unless it runs over the life.
TEST_F(Properties, ColourCyclesStartAtARandomPointUnlessOverLife)
{
    spark->m_colourCount = 2;
    spark->m_colourAnimation = 1; // LOOP
    spark->m_colourPeriod = 2.0f;
    for (bool overLife : { false, true }) {
        if (overLife)
            spark->m_flags |= PDF_COLOUR_OVER_LIFE;
        float lowest = 1.0f, highest = -1.0f;
        for (int i = 0; i < 20; ++i) {
            Particle* p = Make();
            ASSERT_NE(p, nullptr);
            world.Frame(0.01f);
            lowest = std::min(lowest, p->m_colourPhase);
            highest = std::max(highest, p->m_colourPhase);
        }
        EXPECT_GE(lowest, 0.0f) << overLife;
        EXPECT_LT(highest, 0.5f) << overLife << " within one period of 1 / 2 s";
        if (overLife)
            EXPECT_EQ(highest, 0.0f);
        else
            EXPECT_GT(highest - lowest, 0.1f);
    }
}

TEST_F(Properties, AlphaFades)
{
    spark->m_fadeInTime = 0.5f;
    spark->m_fadeOutTime = 1.0f;
    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->GetLifeTime(), 3.0f);
    const struct {
        float t;
        int32_t alpha;
    } cases[] = { { 0.25f, 127 }, { 0.5f, 255 }, { 1.5f, 255 }, { 2.5f, 127 }, { 3.0f, 0 } };
    for (auto c : cases) {
        p->m_age = c.t;
        p->m_t = -1.0f;
        p->UpdateAlpha();
        EXPECT_NEAR(p->m_colour[3], c.alpha, 1) << c.t;
    }
}

TEST_F(Properties, BrokenFadeFormulasGiveNoAlpha)
{
    spark->SetFormula(kFormulaFade, "99999999*99999999*99999999*99999999*99999999-99999999*99999999*99999999*99999999*99999999");
    Particle* p = Make();
    p->UpdateAlpha();
    EXPECT_EQ(p->m_colour[3], 0);
}

TEST_F(Properties, TextureFrames)
{
    spark->m_frameCount = 8;
    spark->m_frameRate = 4.0f;
    spark->m_frameAnimation = kFrameOnce;
    spark->m_flags |= PDF_NO_FRAME_PHASE;
    Particle* once = Make();
    once->m_age = 1.9f;
    once->UpdateTextureFrame();
    EXPECT_EQ(once->m_lastRawFrame, 7);
    EXPECT_TRUE(once->IsAlive());
    once->m_age = 2.0f;
    once->UpdateTextureFrame();
    EXPECT_FALSE(once->IsAlive());

    spark->m_frameAnimation = kFrameToEnd;
    Particle* toEnd = Make();
    toEnd->m_age = 9.0f;
    toEnd->UpdateTextureFrame();
    EXPECT_EQ(toEnd->m_lastRawFrame, 7);
    EXPECT_TRUE(toEnd->IsAlive());

    // A grid of 4 x 4 frames per texture: frames 16-31 use the next slot.
    spark->m_frameCount = 40;
    spark->m_gridSide = 4;
    spark->m_frameRate = 1.0f;
    spark->m_frameAnimation = kFrameLoop;
    Particle* grid = Make();
    const struct {
        float age;
        int32_t texture;
    } cases[] = { { 0.0f, 0 }, { 15.5f, 0 }, { 16.0f, 1 }, { 31.0f, 1 }, { 39.0f, 2 }, { 40.0f, 0 } };
    for (auto c : cases) {
        grid->m_age = c.age;
        grid->UpdateTextureFrame();
        EXPECT_EQ(grid->m_textureFrame, c.texture) << c.age;
    }

    // RAND draws a new frame only when the raw frame changes.
    spark->m_frameAnimation = kFrameRandom;
    spark->m_frameCount = 8;
    spark->m_gridSide = 1;
    Particle* random = Make();
    random->m_age = 0.1f;
    random->UpdateTextureFrame();
    const int32_t first = random->m_lastRawFrame;
    random->m_age = 0.9f;
    random->UpdateTextureFrame();
    EXPECT_EQ(random->m_lastRawFrame, first);
}

TEST_F(Properties, QuadCornersByAnchor)
{
    spark->m_anchor = 7; // BOTTOMMID
    spark->m_startScale = Vec3{2.0f, 4.0f, 1.0f};
    Particle* p = Make();
    ParticleRenderItem item;
    p->BuildQuad(&item, p->m_transform);
    const float expected[4][2] = { { -1, 0 }, { 1, 0 }, { 1, 4 }, { -1, 4 } };
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(item.m_corners[k][0], expected[k][0]);
        EXPECT_FLOAT_EQ(item.m_corners[k][1], expected[k][1]);
    }
    // An anchor outside the table gives an empty quad.
    spark->m_anchor = 12;
    p->BuildQuad(&item, p->m_transform);
    EXPECT_EQ(item.m_corners[2][0], 0.0f);
}

TEST_F(Properties, RotatedCornersAndTheCameraPosition)
{
    const float r = 0.6f;
    const float s = std::sin(r), c = std::cos(r);
    const struct {
        float x, y, sin, cos, outX, outY;
    } cases[] = {
        { 1, 0, 1, 0, 0, 1 },
        { 0, 1, 1, 0, -1, 0 },
        { 2, 3, 0, -1, -2, -3 },
        { -1.5f, 0.5f, s, c, -1.5f * c - 0.5f * s, -1.5f * s + 0.5f * c },
    };
    for (const auto& k : cases) {
        float out[2];
        RotatePoint2D(out, k.x, k.y, k.sin, k.cos);
        EXPECT_EQ(out[0], k.outX) << k.x << "," << k.y;
        EXPECT_EQ(out[1], k.outY) << k.x << "," << k.y;
    }
    // A rolled quad's corners are its anchor's corners turned, bit for bit.
    ParticleRenderItem item;
    ParticleRenderList::QuadCorners(&item, 4, 1.0f, 2.0f, r, true);
    const float corners[4][2] = { { -1, -2 }, { 1, -2 }, { 1, 2 }, { -1, 2 } };
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(item.m_corners[k][0], corners[k][0] * c - corners[k][1] * s);
        EXPECT_EQ(item.m_corners[k][1], corners[k][0] * s + corners[k][1] * c);
    }

    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    p->GetManager()->m_view.SetIdentity();
    p->GetManager()->m_view.m[3][0] = 4.0f;
    p->GetManager()->m_view.m[3][1] = -5.0f;
    p->GetManager()->m_view.m[3][2] = 6.0f;
    Vec3 eye;
    p->GetCameraPosition(eye);
    EXPECT_EQ(eye.x, 4.0f);
    EXPECT_EQ(eye.y, -5.0f);
    EXPECT_EQ(eye.z, 6.0f);
}

TEST_F(Properties, FormulasReadTheParticle)
{
    spark->SetFormula(1, "t*2");
    spark->SetFormula(2, "ei");
    spark->m_flags |= PDF_NOT_DRAWN;
    spark->BindFormulas();
    world.AddEffect("three", { { "holder", nullptr }, { "spark", nullptr }, { "spark", nullptr }, { "spark", nullptr } });
    Particle* root = world.Spawn("three");
    ASSERT_NE(root, nullptr);
    world.Frame(0.5f, false);
    int32_t seen = 0;
    for (Particle* p = static_cast<ParticleEmitter*>(root)->GetFirstChild(); p; p = p->m_nextSibling) {
        EXPECT_NEAR(p->m_transform.m[3][0], 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p->m_transform.m[3][1], float(p->GetIndex()));
        ++seen;
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(Properties, NegativeFrameNumbersAreLoggedOnce)
{
    spark->m_firstFrame = -5;
    spark->m_frameCount = 1;
    Particle* p = Make();
    LogCapture log;
    p->UpdateTextureFrame();
    p->UpdateTextureFrame();
    EXPECT_EQ(log.Count("CORRUPTED PARTICLE ANIMATION"), 1);
    EXPECT_EQ(p->m_textureFrame, 0);
}

TEST_F(Properties, HugeFrameNumbersSaturate)
{
    spark->m_frameCount = 10;
    spark->m_frameRate = 3.0e38f;
    spark->m_firstFrame = 2147483000;
    spark->m_frameAnimation = kFrameToEnd;
    Particle* p = Make();
    p->m_age = 1.0e9f;
    p->UpdateTextureFrame();
    EXPECT_EQ(p->m_lastRawFrame, 2147483009);
    spark->m_frameRate = std::nanf("");
    Particle* q = Make();
    q->m_age = 1.0f;
    q->UpdateTextureFrame();
    EXPECT_EQ(q->m_lastRawFrame, 2147483000);
}

// n: the definition's count, else the parent emitter's total count, its
// emitted count, its live children; the index ratio is i / (n - 1).
TEST_F(Properties, CountAndIndexRatio)
{
    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    Particle* root = p->m_parent;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetCount(), 0) << "no count and no parent";
    EXPECT_EQ(p->GetCount(), 1) << "the parent's one live child";
    struct Case {
        int32_t count, index;
        float ratio;
    } cases[] = {
        {5, 2, 0.5f},
        {5, 4, 1.0f},
        {2, 1, 1.0f},
        {0, 3, 0.0f}, // n 1: ratio 0
    };
    for (const Case& c : cases) {
        spark->m_count = c.count;
        EXPECT_EQ(p->GetCount(), c.count > 0 ? c.count : 1) << c.count;
        p->SetIndex(c.index);
        EXPECT_EQ(p->m_index, c.index);
        EXPECT_FLOAT_EQ(p->m_indexRatio, c.ratio) << c.count << " " << c.index;
    }
    spark->m_count = 0;
}

// Every alignment's render matrix, from a camera at a known place.
TEST_F(Properties, RenderMatrixByAlignment)
{
    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    Matrix& view = p->GetManager()->m_view;
    Matrix given;
    given.SetRotationXYZ(Vec3{0.3f, 0.5f, 0.7f});
    given.m[3][0] = 1.0f, given.m[3][1] = 2.0f, given.m[3][2] = 3.0f;
    // The half turn goes through the engine's approximate sine.
    const auto expectRows = [](const Matrix& out, const float rows[4][3], const char* what) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out.m[r][c], rows[r][c], 5e-4f) << what << " row " << r << " col " << c;
    };
    Matrix out;

    // The transform itself, bit for bit.
    for (int32_t alignment : {int32_t(kAlignParent), int32_t(kAlignCollide)}) {
        spark->m_alignment = alignment;
        p->GetRenderMatrix(&out, given);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(out.m[r][c], given.m[r][c]) << alignment;
    }

    // POSITION: no rotation at all.
    spark->m_alignment = kAlignPosition;
    p->GetRenderMatrix(&out, given);
    const float position[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}};
    expectRows(out, position, "POSITION");

    // SCREEN: the camera turned half a circle about its own y axis, at the
    // particle; a mesh's rows are scaled by its size first.
    view.SetRotationXYZ(Vec3{0.2f, -0.4f, 0.1f});
    view.m[3][0] = 9.0f, view.m[3][1] = 8.0f, view.m[3][2] = 7.0f;
    spark->m_alignment = kAlignScreen;
    p->m_size = Vec3{2.0f, 3.0f, 4.0f};
    for (bool mesh : {false, true}) {
        if (mesh)
            spark->m_flags |= PDF_MESH;
        p->GetRenderMatrix(&out, given);
        const float sx = mesh ? 2.0f : 1.0f, sy = mesh ? 3.0f : 1.0f, sz = mesh ? 4.0f : 1.0f;
        const float screen[4][3] = {
            {-view.m[0][0] * sx, -view.m[0][1] * sx, -view.m[0][2] * sx},
            {view.m[1][0] * sy, view.m[1][1] * sy, view.m[1][2] * sy},
            {-view.m[2][0] * sz, -view.m[2][1] * sz, -view.m[2][2] * sz},
            {1, 2, 3},
        };
        expectRows(out, screen, mesh ? "SCREEN mesh" : "SCREEN");
    }
    spark->m_flags &= ~PDF_MESH;

    // SCREENEXACT: forward to the camera (3, 4, 0) away, up kept upright.
    view.SetIdentity();
    view.m[3][0] = 4.0f, view.m[3][1] = 6.0f, view.m[3][2] = 3.0f;
    spark->m_alignment = kAlignScreenExact;
    p->GetRenderMatrix(&out, given);
    const float exact[4][3] = {{0, 0, -1}, {-0.8f, 0.6f, 0}, {0.6f, 0.8f, 0}, {1, 2, 3}};
    expectRows(out, exact, "SCREENEXACT");

    // GLOBAL_Y: a turn about world y towards the camera's horizontal place.
    spark->m_alignment = kAlignGlobalY;
    const float h = 0.70710678f;
    const struct {
        float dx, dz, cos, sin;
    } turns[] = {
        {1, 1, h, h},      // 45 degrees
        {-1, 1, h, -h},    // 135 + 180 degrees
        {-1, -1, -h, -h},  // 45 + 180 degrees
        {0, -2, -1, 0},    // straight behind: 180 degrees
        {0, 0, 1, 0},      // right above: no turn
        {5, 0, 0, 1},      // 90 degrees
    };
    for (const auto& k : turns) {
        view.m[3][0] = 1.0f + k.dx, view.m[3][1] = 50.0f, view.m[3][2] = 3.0f + k.dz;
        p->GetRenderMatrix(&out, given);
        const float rows[4][3] = {{k.cos, 0, -k.sin}, {0, 1, 0}, {k.sin, 0, k.cos}, {1, 2, 3}};
        expectRows(out, rows, "GLOBAL_Y");
    }

    // GLOBAL_UP and GLOBAL_DOWN: a quarter turn about x, the transform's
    // yaw alone, and the roll.
    p->m_roll = 0.25f;
    for (int32_t alignment : {int32_t(kAlignGlobalUp), int32_t(kAlignGlobalDown)}) {
        spark->m_alignment = alignment;
        p->GetRenderMatrix(&out, given);
        Matrix expected;
        expected.SetRotationXYZ(Vec3{alignment == kAlignGlobalUp ? -1.5707964f : 1.5707964f, 0.5f, 0.25f});
        const float rows[4][3] = {
            {expected.m[0][0], expected.m[0][1], expected.m[0][2]},
            {expected.m[1][0], expected.m[1][1], expected.m[1][2]},
            {expected.m[2][0], expected.m[2][1], expected.m[2][2]},
            {1, 2, 3},
        };
        expectRows(out, rows, alignment == kAlignGlobalUp ? "GLOBAL_UP" : "GLOBAL_DOWN");
    }
    p->m_roll = 0.0f;
    spark->m_alignment = kAlignParent;
}

// The orientation record's matrix, not the transform, for DIR and PARENTSALIGN.
TEST_F(Properties, RenderMatrixOfDirectedParticles)
{
    for (int32_t alignment : {int32_t(kAlignDir), int32_t(kAlignParentsAlign)}) {
        spark->m_alignment = alignment;
        Particle* p = Make();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->m_orientation, nullptr) << alignment;
        Matrix& record = p->m_orientation->m_matrix;
        record.SetRotationXYZ(Vec3{0.1f, 0.2f, 0.3f});
        record.m[3][0] = -4.0f, record.m[3][1] = 5.0f, record.m[3][2] = 6.0f;
        Matrix given;
        given.SetIdentity();
        given.m[3][0] = 1.0f;
        Matrix out;
        p->GetRenderMatrix(&out, given);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(out.m[r][c], record.m[r][c]) << alignment;
    }
    spark->m_alignment = kAlignParent;
}

// The quad's scale between the near and far distances of the camera.
TEST_F(Properties, QuadScaleByCameraDistance)
{
    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    spark->m_anchor = 4; // CENTER
    p->m_size = Vec3{2.0f, 4.0f, 1.5f};
    const struct {
        float nearScale, farScale, nearDistance, farDistance, distance, scale;
    } cases[] = {
        {1, 3, 2, 10, 6, 2},        // half way: 1 + 2 x 4 / 8
        {1, 3, 2, 10, 1, 1},        // nearer than near
        {1, 3, 2, 10, 2, 1},        // at near
        {1, 3, 2, 10, 10, 3},       // at far
        {1, 3, 2, 10, 40, 3},       // beyond far counts as far
        {2, 0.5f, 0, 4, 3, 0.875f}, // shrinking with distance
        {1, 1, 2, 10, 6, 1},        // both scales 1: no change
        {2, 3, 5, 5, 6, 1},         // no band: no change
        {2, 3, 6, 5, 6, 1},         // far before near: no change
    };
    for (const auto& k : cases) {
        spark->m_nearScale = k.nearScale;
        spark->m_farScale = k.farScale;
        spark->m_nearDistance = k.nearDistance;
        spark->m_farDistance = k.farDistance;
        Matrix& view = p->GetManager()->m_view;
        view.SetIdentity();
        view.m[3][0] = 1.0f, view.m[3][1] = 2.0f, view.m[3][2] = 3.0f + k.distance;
        Matrix at;
        at.SetIdentity();
        at.m[3][0] = 1.0f, at.m[3][1] = 2.0f, at.m[3][2] = 3.0f;
        ParticleRenderItem item;
        p->BuildQuad(&item, at);
        // Half extents: scale x size z x size / 2.
        EXPECT_NEAR(item.m_corners[2][0], k.scale * 1.5f * 1.0f, 1e-5f) << k.distance << " " << k.nearScale;
        EXPECT_NEAR(item.m_corners[2][1], k.scale * 1.5f * 2.0f, 1e-5f) << k.distance << " " << k.nearScale;
        EXPECT_NEAR(item.m_corners[0][0], -k.scale * 1.5f * 1.0f, 1e-5f) << k.distance << " " << k.nearScale;
    }
    spark->m_nearScale = spark->m_farScale = 1.0f;
    spark->m_nearDistance = spark->m_farDistance = 0.0f;
}

// Size per axis: a formula plus the offset (unclamped), else start to end
// over the life time plus the offset (not below 0), else unchanged.
TEST_F(Properties, SizeByFormulaOrLifeTime)
{
    spark->m_startScale = Vec3{1.0f, 2.0f, 3.0f};
    spark->m_startScaleVariance = Vec3{0.5f, 0.0f, 0.5f};
    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_sizeOffset, nullptr);
    const Vec3 offset = *p->m_sizeOffset;
    EXPECT_EQ(offset.y, 0.0f) << "no spread on y";
    EXPECT_FLOAT_EQ(p->m_size.x, 1.0f + offset.x);
    EXPECT_FLOAT_EQ(p->m_size.z, 3.0f + offset.z);
    ASSERT_EQ(p->GetLifeTime(), 3.0f);

    const struct {
        const char* formula; // for x; null: none
        float endX, endY, endZ, t;
        float x, y, z;       // before the offsets; y keeps 7 when its end is -1
    } cases[] = {
        {nullptr, 4, 8, 0, 1.5f, 2.5f, 5.0f, 1.5f},
        {nullptr, 4, -1, 0, 3.0f, 4.0f, 7.0f, 0.0f},
        {nullptr, 4, -1, -6, 3.0f, 4.0f, 7.0f, -6.0f}, // below 0 becomes 0
        {"t*2-10", -1, -1, -1, 1.0f, -8.0f, 7.0f, 0.0f},
    };
    for (const auto& k : cases) {
        spark->SetFormula(7, k.formula ? k.formula : "");
        spark->BindFormulas();
        spark->m_endScale = Vec3{k.endX, k.endY, k.endZ};
        p->m_size = Vec3{7.0f, 7.0f, 9.0f - offset.z};
        p->m_age = k.t;
        p->m_t = -1.0f;
        p->UpdateSize();
        EXPECT_NEAR(p->m_size.x, k.x + offset.x, 1e-5f) << k.t << " " << (k.formula ? k.formula : "");
        EXPECT_NEAR(p->m_size.y, k.y, 1e-5f) << k.t;
        const float z = k.endZ == -1.0f ? 9.0f - offset.z : k.z + offset.z;
        EXPECT_NEAR(p->m_size.z, z < 0.0f ? 0.0f : z, 1e-5f) << k.t;
    }
}

} // namespace
