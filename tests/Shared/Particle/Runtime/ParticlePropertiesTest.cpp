#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"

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

} // namespace
