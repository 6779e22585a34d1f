// Swoosh trails: sampling at the definition's rate (straight and on splines),
// the shared sample budget, ageing and expiry, the whole-trail fade, texture
// frames by PLAY_TYPE, hot points, manual trails and the weak references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/World/Core/Services/SwooshRef.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

// Drives swoosh trails through their manager and checks the samples, ages, colours, frames and
// cross-sections that come out. A test first defines a trail by name in the library, then creates
// it on the addresses of the fixture's position, rotation and scale, moves the source by assigning
// to those members, and calls Update with a rising absolute time. The first Update samples the
// starting place, so a move has to come after it. Trails point into the library's definitions, so
// tests that loop over cases clear the manager before the library.
class SwooshTrail : public ::testing::Test {
protected:
    // An untextured tube by default: only the frames test needs textures.
    SwooshDefinition& Define(const char* name)
    {
        // The library owns the definition, so the reference handed back is good until
        // library.Clear(). Tests set further fields through it before creating the trail.
        SwooshDefinition* d = library.AddDefinition();
        d->name = String(name);
        d->textureType = 2;
        return *d;
    }
    Swoosh* Create(const char* name, float time = 0.0f, Actor* actor = nullptr)
    {
        // The trail gets addresses and not values: assigning to position or rotation between
        // updates is how a test moves the source.
        return manager.CreateSwoosh(name, &position, &rotation, &scale, time, actor);
    }

    // Declared before the manager so that it is destroyed after it: trails keep pointers to
    // definitions in here.
    SwooshLibrary library;
    // The first argument is the sample budget. 200 is roomy enough for the tests on this manager;
    // those about the budget make a small manager of their own.
    SwooshManager manager{200, &library, nullptr};
    Vec3 position{0.0f, 0.0f, 0.0f};
    float rotation = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

TEST_F(SwooshTrail, AnUnknownNameMakesNoTrail)
{
    Define("known");
    // A failed name lookup gives null and leaves nothing behind in the manager, so callers must
    // check the result.
    EXPECT_EQ(Create("unknown"), nullptr);
    EXPECT_EQ(manager.CountTrails(), 0);
    EXPECT_NE(Create("known"), nullptr);
}

TEST_F(SwooshTrail, StepsAreRoundedAndInterpolatedStraight)
{
    // Ten seconds outlasts the test, so no segment expires and the sample count can only grow.
    Define("line").timeEndSegment = 10.0f;
    Swoosh* trail = Create("line");
    manager.Update(0.0f);
    ASSERT_EQ(trail->SampleCount(), 1);
    position = Vec3{10.0f, 0.0f, 0.0f};
    // Under half a step at 20 a second: nothing.
    manager.Update(0.024f);
    // 0.024 s * 20 = 0.48 steps, and 0.48 + 0.5 rounds down to 0. The sampling clock stays at 0:
    // the birth times below are spread over the full 0.26 s, not over the 0.236 s since this
    // update.
    EXPECT_EQ(trail->SampleCount(), 1);
    // 0.26 s: 5.2 + 0.5 rounds down to 5 steps.
    manager.Update(0.26f);
    // The sample of the first update plus five steps.
    ASSERT_EQ(trail->SampleCount(), 6);
    // The five steps split the way from x = 0 to x = 10 evenly, so sample i lies at 2 * i and the
    // last one on the source itself.
    for (int32_t i = 1; i < 6; ++i)
        EXPECT_NEAR(trail->GetSample(i).position.x, 2.0f * float(i), 1e-4f) << i;
    // Each segment is born when its successor arrived: 0.052 s apart.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(trail->GetSample(i).time, 0.052f * float(i + 1), 1e-4f) << i;
    // Five segments of length 2 add up to the distance the source moved.
    EXPECT_NEAR(trail->m_totalLength, 10.0f, 1e-4f);
}

TEST_F(SwooshTrail, StepsAreBoundedByTheBudget)
{
    // Fractions are cut towards zero, negative values give 0 and large finite ones stop at the
    // limit. Infinity and NaN give 0 and not the limit, so a broken time adds no samples.
    struct Case {
        double value;
        int32_t steps;
    } cases[] = {
        { 5.7, 5 },
        { 0.4, 0 },
        { -3.0, 0 },
        { 1.0e12, 200 },
        { std::numeric_limits<double>::infinity(), 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Swoosh::SaturatedSteps(c.value, 200), c.steps) << c.value;

    // A trail sampled after a long pause takes at most the budget.
    SwooshManager small{10, &library, nullptr};
    // The segment life is longer than the pause of 1.0e7 s, so it is the budget that bounds the
    // count below and not expiry.
    Define("line").timeEndSegment = 1.0e9f;
    Swoosh* trail = small.CreateSwoosh("line", &position, &rotation, &scale, 0.0f, nullptr);
    small.Update(0.0f);
    position = Vec3{1.0f, 0.0f, 0.0f};
    small.Update(1.0e7f);
    // One sample from the first update and at most the budget of 10 from the second, although the
    // pause is worth millions of steps.
    EXPECT_LE(trail->SampleCount(), 11);
    // A long pause still yields at least one new sample; it is shortened, not skipped.
    EXPECT_GE(trail->SampleCount(), 2);
}

TEST_F(SwooshTrail, SplinesWarmUpForTwoUpdates)
{
    SwooshDefinition& d = Define("curve");
    // A curve needs readings of the source on both sides of the stretch it covers, so a spline
    // trail has to collect some before it can add samples.
    d.useSplines = 1;
    d.timeEndSegment = 10.0f;
    Swoosh* trail = Create("curve");
    manager.Update(0.0f);
    EXPECT_EQ(trail->SampleCount(), 1);
    position = Vec3{1.0f, 0.0f, 0.0f};
    manager.Update(0.05f);
    // 0.05 s is one whole step, enough for a straight trail to add a sample; the spline trail only
    // records the reading.
    EXPECT_EQ(trail->SampleCount(), 1);
    position = Vec3{2.0f, 0.0f, 0.0f};
    // Two steps since the first sample: one on the curve, then the point
    // read one update ago (the trail runs one step behind its source).
    manager.Update(0.10f);
    // Three samples: the first one, the curve point halfway from 0 to 1, and 1 itself. The source
    // is already at 2, which is not in the trail yet.
    ASSERT_EQ(trail->SampleCount(), 3);
    EXPECT_NEAR(trail->GetSample(1).position.x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(trail->GetSample(2).position.x, 1.0f);
}

TEST(SwooshHermite, TheCurveMeetsItsEndsAndLeansOnItsTangents)
{
    // The end points differ only in x, m0 points along y and m1 along z, so each component of a
    // result shows the share of one input.
    const Vec3 p0{0, 0, 0}, p1{4, 0, 0}, m0{0, 8, 0}, m1{0, 0, 8};
    const Vec3 start = Swoosh::HermitePoint(p0, p1, m0, m1, 0.0f);
    const Vec3 end = Swoosh::HermitePoint(p0, p1, m0, m1, 1.0f);
    const Vec3 middle = Swoosh::HermitePoint(p0, p1, m0, m1, 0.5f);
    // At 0 and 1 the curve has to hit its end points exactly, or neighbouring stretches would not
    // join; hence the exact comparison.
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(end.x, 4.0f);
    // (p0 + p1) / 2 + (m0 - m1) / 8.
    EXPECT_FLOAT_EQ(middle.x, 2.0f);
    // 8 / 8 = 1 from the start tangent; the end tangent enters with a minus sign, so z is -8 / 8 =
    // -1.
    EXPECT_FLOAT_EQ(middle.y, 1.0f);
    EXPECT_FLOAT_EQ(middle.z, -1.0f);
}

TEST_F(SwooshTrail, SegmentsAgeSizeFadeAndExpire)
{
    SwooshDefinition& d = Define("age");
    // Size runs from 1 to 3 over a life of one second, and alpha falls to 0 over the last half
    // second of that life.
    d.sizeStart = 1.0f;
    d.sizeEnd = 3.0f;
    d.timeEndSegment = 1.0f;
    d.timeFadeSegment = 0.5f;
    Swoosh* trail = Create("age");
    manager.Update(0.0f);
    position = Vec3{1.0f, 0.0f, 0.0f};
    // The second sample completes segment 0 and starts its age, so ages below count from 0.05 and
    // not from 0.
    manager.Update(0.05f);
    ASSERT_EQ(trail->SampleCount(), 2);
    // The particle dies: no more samples, the segment lives on.
    manager.Detach(trail);
    manager.Update(0.65f);
    ASSERT_EQ(trail->SampleCount(), 2);
    const SwooshSample& s = trail->GetSample(0);
    // Age is 0.65 - 0.05 = 0.6 of a life of 1. Size is 1 + (3 - 1) * 0.6 = 2.2, and alpha is the
    // remaining 0.4 over the fade of 0.5, which is 0.8.
    EXPECT_NEAR(s.age, 0.6f, 1e-4f);
    EXPECT_NEAR(s.size, 2.2f, 1e-4f);
    EXPECT_NEAR(s.alpha, 0.8f, 1e-4f);
    // The newest sample is never aged.
    EXPECT_EQ(trail->GetSample(1).age, 0.0f);

    SwooshRef held(trail);
    // The segment is now 1.15 s old and expires. The trail is marked dead but is still held by the
    // manager, so references still find it for one more update.
    manager.Update(1.2f);
    EXPECT_TRUE(trail->m_dead);
    EXPECT_EQ(held.Get(), trail);
    // This update removes the dead trail. From here on trail is just an address, which may be
    // compared or passed to IsLive but not read.
    manager.Update(1.25f);
    EXPECT_EQ(manager.CountTrails(), 0);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_FALSE(Swoosh::IsLive(trail));
}

TEST_F(SwooshTrail, ASegmentLifeNotAboveZeroExpiresAtOnce)
{
    // A life of 0 cannot serve as a divisor for the age fraction, and a negative one would turn it
    // round, so both must be caught before the size is worked out.
    for (float life : { 0.0f, -1.0f }) {
        Define("none").timeEndSegment = life;
        Swoosh* trail = Create("none");
        manager.Update(0.0f);
        position = Vec3{1.0f, 0.0f, 0.0f};
        manager.Update(0.05f);
        // The step at 0.05 completes segment 0, which expires in the same update. The newest
        // sample remains, and a detached or dead trail is not needed to get there.
        EXPECT_TRUE(trail->m_dead) << life;
        EXPECT_EQ(trail->SampleCount(), 1) << life;
        EXPECT_TRUE(std::isfinite(trail->GetSample(0).size)) << life;
        // Trails go before the definitions they point to, and the library is emptied so that the
        // next pass does not add a second definition with the same name.
        manager.Clear();
        library.Clear();
        position = Vec3{0.0f, 0.0f, 0.0f};
    }
}

TEST_F(SwooshTrail, TheWholeTrailFadesAndEnds)
{
    SwooshDefinition& d = Define("fade");
    d.fadeAll = 1;
    // Alpha is given from 0 to 255: 255 makes the factor 1. The fade covers the last second of the
    // two seconds the trail lives.
    d.startAlphaAll = 255.0f;
    d.timeEndAll = 2.0f;
    d.timeFadeAll = 1.0f;
    d.timeEndSegment = 10.0f;
    Swoosh* trail = Create("fade");
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(trail->m_alphaFactor, 1.0f);
    manager.Update(1.5f);
    // At 1.5 s half a second is left of a fade of one second, so the factor is 0.5.
    EXPECT_NEAR(trail->m_alphaFactor, 0.5f, 1e-4f);
    manager.Update(2.1f);
    // Past the end of the whole trail it dies, although its segments could live for ten seconds.
    EXPECT_TRUE(trail->m_dead);
}

TEST_F(SwooshTrail, RotationTurnsTheCrossSectionOnlyAboveAThreshold)
{
    SwooshDefinition& d = Define("turn");
    d.useRotate = 1;
    d.timeEndSegment = 10.0f;
    // first takes the offsets at angle 0 and second those at -0.5; the pass at 0.5 is checked
    // against the turned basis and fills neither.
    Vec3 first[3], second[3];
    for (float angle : { 0.0f, -0.5f, 0.5f }) {
        manager.Clear();
        rotation = angle;
        position = Vec3{0.0f, 0.0f, 0.0f};
        Swoosh* trail = Create("turn");
        manager.Update(0.0f);
        // A move along z gives side (-1, 0, 0) and up (0, 1, 0), so the section lies in the xy
        // plane and comparing x and y is enough.
        position = Vec3{0.0f, 0.0f, 1.0f};
        manager.Update(0.05f);
        ASSERT_EQ(trail->GetSample(0).offsetCount, 3);
        Vec3* out = angle == 0.0f ? first : second;
        if (angle == 0.5f) {
            const float c = std::cos(0.5f), s = std::sin(0.5f);
            // Point 0 of the circle is (1, 0): turned to (c, s).
            const Vec3 expected = trail->m_side * c + trail->m_up * s;
            // For 0.5 radians the first point lies near (-0.878, 0.479), where the unturned one
            // would be at (-1, 0).
            EXPECT_NEAR(trail->GetSample(0).offsets[0].x, expected.x, 1e-4f);
            EXPECT_NEAR(trail->GetSample(0).offsets[0].y, expected.y, 1e-4f);
        } else {
            for (int k = 0; k < 3; ++k)
                out[k] = trail->GetSample(0).offsets[k];
        }
    }
    // A negative angle is not above the threshold, so the section has to match the unturned one
    // point for point.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(first[k].x, second[k].x) << k;
        EXPECT_FLOAT_EQ(first[k].y, second[k].y) << k;
        EXPECT_FLOAT_EQ(first[k].z, second[k].z) << k;
    }
}

TEST_F(SwooshTrail, FramesByPlayType)
{
    // c = 4 frames at one a second; the frame shown at whole seconds 1 to 9.
    struct Case {
        int32_t playType;
        // Type 0 wraps round, type 2 holds the last frame, type 4 runs back and forth with a
        // period of 2 * (4 - 1) = 6, and the unlisted type 9 stays at 0.
        int32_t frames[9];
    } cases[] = {
        { 0, { 1, 2, 3, 0, 1, 2, 3, 0, 1 } },
        { 2, { 1, 2, 3, 3, 3, 3, 3, 3, 3 } },
        { 4, { 1, 2, 3, 2, 1, 0, 1, 2, 3 } },
        { 9, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SwooshDefinition& d = Define("frames");
        d.textureType = 0;
        d.textureCount = 4;
        // At one frame a second the whole frame number equals the whole seconds that have passed.
        d.textureFps = 1.0f;
        d.playType = c.playType;
        d.timeEndSegment = 100.0f;
        Swoosh* trail = Create("frames");
        manager.Update(0.0f);
        EXPECT_EQ(trail->m_frame, 0);
        for (int32_t s = 1; s <= 9; ++s) {
            // The extra half second keeps the time away from a frame boundary, where rounding
            // could choose either neighbour.
            manager.Update(float(s) + 0.5f);
            EXPECT_EQ(trail->m_frame, c.frames[s - 1]) << c.playType << " at " << s;
        }
        // Frame numbers saturate: far in the future nothing overflows.
        manager.Update(1.0e30f);
        // Which frame is shown this far out does not matter, only that it stays a valid index
        // among the four.
        EXPECT_GE(trail->m_frame, 0);
        EXPECT_LT(trail->m_frame, 4);
        manager.Clear();
        library.Clear();
    }
}

TEST_F(SwooshTrail, RandomStartsAndSingleFrames)
{
    // A fixed seed makes the draws repeatable, so a failure can be reproduced.
    SeedRandom(7);
    for (int32_t playType : { 1, 3, 5, 6, 7 }) {
        SwooshDefinition& d = Define("random");
        d.textureType = 0;
        d.textureCount = 5;
        d.textureFps = 1.0f;
        d.playType = playType;
        d.timeEndSegment = 100.0f;
        Swoosh* trail = Create("random");
        manager.Update(0.0f);
        const int32_t start = trail->m_startFrame;
        ASSERT_GE(start, 0);
        ASSERT_LT(start, 5);
        // 2.5 s at one frame a second is whole frame number 2, the 2 in the sums below.
        manager.Update(2.5f);
        if (playType == 1) {
            // The random start shifts the loop: start 4 shows (2 + 4) % 5 = 1.
            EXPECT_EQ(trail->m_frame, (2 + start) % 5);
        } else if (playType == 3) {
            // The shifted run stops at the last frame: start 3 would give 5 and is held at 4.
            EXPECT_EQ(trail->m_frame, std::min(2 + start, 4));
        } else if (playType == 7) {
            EXPECT_EQ(trail->m_frame, start);
        }
        if (playType == 6) {
            // Within the same whole frame number the frame stays.
            const int32_t frame = trail->m_frame;
            // 2.7 s is still frame number 2. Type 6 must not choose again within it, or the
            // picture would change on each update.
            manager.Update(2.7f);
            EXPECT_EQ(trail->m_frame, frame);
        }
        manager.Clear();
        library.Clear();
    }
    // PLAY_TYPE 4 with one frame shows frame 0 for ever.
    SwooshDefinition& one = Define("one");
    // Running back and forth over n frames takes 2 * (n - 1) steps, which is 0 for a single frame
    // and cannot be divided by, so one frame needs its own case.
    one.textureType = 0;
    one.textureCount = 1;
    one.playType = 4;
    one.timeEndSegment = 100.0f;
    Swoosh* trail = Create("one");
    for (float t : { 0.0f, 0.3f, 7.0f, 99.0f }) {
        manager.Update(t);
        EXPECT_EQ(trail->m_frame, 0) << t;
    }
}

TEST_F(SwooshTrail, ATexturedTrailWithoutUsableFramesDies)
{
    // No frames at all and more than a trail accepts: a textured trail has nothing usable to show
    // in either case.
    for (int32_t count : { 0, 65 }) {
        SwooshDefinition& d = Define("bare");
        d.textureType = 1;
        d.textureCount = count;
        Swoosh* trail = Create("bare");
        manager.Update(0.0f);
        EXPECT_TRUE(trail->m_dead) << count;
        // The first update marks the trail dead and the next removes it, so the manager is already
        // empty when the library is cleared.
        manager.Update(0.1f);
        EXPECT_EQ(manager.CountTrails(), 0) << count;
        library.Clear();
    }
}

TEST_F(SwooshTrail, ManualTrailsTakeOnlyTheirOwnersSamplesUnderTheBudget)
{
    Define("bolt").timeEndSegment = 10.0f;
    SwooshManager small{3, &library, nullptr};
    Swoosh* trail = small.CreateSwoosh("bolt", &position, &rotation, &scale, 0.0f, nullptr);
    // Set before the first update, which would otherwise take a sample from the source's position.
    trail->m_manual = 1;
    small.Update(0.0f);
    EXPECT_EQ(trail->SampleCount(), 0);
    // Six samples against a budget of 3, added with no update in between.
    for (int32_t i = 0; i < 6; ++i)
        trail->AddSample(0.01f * float(i + 1), Vec3{float(i), 0.0f, 0.0f}, 0.0f, scale);
    // The budget counted at the last update (0 samples) lets all in.
    EXPECT_EQ(trail->SampleCount(), 6);
    // This update counts the six samples afresh, and it is this count that the next AddSample is
    // held against.
    small.Update(0.1f);
    // Now the count is above the budget: the next sample is dropped.
    trail->AddSample(0.2f, Vec3{9.0f, 0.0f, 0.0f}, 0.0f, scale);
    EXPECT_EQ(trail->SampleCount(), 6);
    // A dropped sample still moves the clock of the last sample forward.
    EXPECT_FLOAT_EQ(trail->m_lastSampleTime, 0.2f);
    // A detached trail takes none.
    small.Detach(trail);
    small.Update(0.3f);
    trail->AddSample(0.4f, Vec3{9.0f, 0.0f, 0.0f}, 0.0f, scale);
    EXPECT_EQ(trail->SampleCount(), 6);
}

TEST_F(SwooshTrail, AHotPointSwipeSpansToTheHotPointAndEndsWithItsActor)
{
    SwooshDefinition& d = Define("swipe");
    d.shape = 1;
    d.verts = 2;
    // Facing the camera would win over the swipe, so it is switched off to get swipe mode 1.
    d.alignScreen = 0;
    d.swipeType = 1;
    d.hotPointName = String("tip");
    d.timeEndSegment = 10.0f;
    Actor* actor = new Actor();
    Swoosh* trail = Create("swipe", 0.0f, actor);
    ASSERT_TRUE(trail->m_hasHotPoint);
    EXPECT_EQ(trail->m_swipeMode, 1);
    position = Vec3{1.0f, 2.0f, 3.0f};
    manager.Update(0.0f);
    position = Vec3{2.0f, 2.0f, 3.0f};
    manager.Update(0.05f);
    ASSERT_EQ(trail->SampleCount(), 2);
    // Each sample of the source is paired with one of the hot point, which gives the far edge of
    // the swipe.
    ASSERT_EQ(trail->HotSampleCount(), 2);
    // A hot point the type lacks sits at the origin.
    const SwooshSample& s = trail->GetSample(0);
    ASSERT_EQ(s.offsetCount, 2);
    // Offsets are relative to the sample: the hot point at the origin minus the sample at (1, 2,
    // 3).
    EXPECT_FLOAT_EQ(s.offsets[1].x, -1.0f);
    EXPECT_FLOAT_EQ(s.offsets[1].y, -2.0f);
    EXPECT_FLOAT_EQ(s.offsets[1].z, -3.0f);
    EXPECT_EQ(s.size, 1.0f);

    delete actor;
    // The trail holds its actor weakly, so deleting the actor makes the reference read null and
    // leaves no stale pointer.
    EXPECT_EQ(trail->GetHotPointActor(), nullptr);
    position = Vec3{3.0f, 2.0f, 3.0f};
    manager.Update(0.1f);
    // The source has moved and a step is due, but a swipe without its actor has no far edge, so no
    // sample is added.
    EXPECT_EQ(trail->SampleCount(), 2);
}

TEST_F(SwooshTrail, ANewTrailCopiesItsDefinitionAndChoosesItsRibbon)
{
    struct Case {
        int32_t shape, verts, alignScreen, swipeType;
        // Both outcomes need shape 1 with two points. Of those, alignScreen gives the camera
        // ribbon; otherwise swipe type 1 gives mode 1, other non-zero types mode 2, and 0 no
        // swipe.
        int32_t faceCamera, swipeMode;
    } cases[] = {
        {1, 2, 1, 0, 1, 0},
        {1, 2, 1, 1, 1, 0}, // facing the camera wins over the swipe
        {1, 2, 0, 1, 0, 1},
        {1, 2, 0, 3, 0, 2},
        {1, 2, 0, -1, 0, 2},
        {1, 2, 0, 0, 0, 0},
        {1, 4, 1, 1, 0, 0},
        {0, 2, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SwooshDefinition& d = Define("ribbon");
        d.shape = c.shape;
        d.verts = c.verts;
        d.alignScreen = c.alignScreen;
        d.swipeType = c.swipeType;
        d.sampleFps = 12.5f;
        d.useSplines = 1;
        d.startAlphaAll = 51.0f;
        d.fadeAll = 1;
        d.timeFadeAll = 2.5f;
        d.timeEndAll = 4.5f;
        // A start time other than 0 shows that the three clocks below begin at the creation time,
        // so the first update does not count the time before it.
        Swoosh* trail = Create("ribbon", 3.0f);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->m_faceCamera, c.faceCamera) << c.shape << c.verts << c.alignScreen << c.swipeType;
        EXPECT_EQ(trail->m_swipeMode, c.swipeMode) << c.shape << c.verts << c.alignScreen << c.swipeType;
        EXPECT_EQ(trail->m_definition, &d);
        EXPECT_STREQ(trail->m_name.CStr(), "ribbon");
        EXPECT_EQ(trail->m_startTime, 3.0f);
        EXPECT_EQ(trail->m_lastSampleTime, 3.0f);
        EXPECT_EQ(trail->m_lastUpdateTime, 3.0f);
        EXPECT_EQ(trail->m_sampleRate, 12.5f);
        EXPECT_EQ(trail->m_splines, 1);
        EXPECT_EQ(trail->m_warmUp, 0);
        EXPECT_EQ(trail->m_startAlphaAll, 51.0f);
        EXPECT_EQ(trail->m_fadeAll, 1);
        EXPECT_EQ(trail->m_timeFadeAll, 2.5f);
        EXPECT_EQ(trail->m_timeEndAll, 4.5f);
        // 51 / 255 = 0.2, already in place before the first update.
        EXPECT_FLOAT_EQ(trail->m_alphaFactor, 0.2f);
        EXPECT_EQ(trail->m_totalLength, 0.0f);
        EXPECT_EQ(trail->m_expiredLength, 1.0f);
        EXPECT_EQ(trail->m_cachedTexture, -1);
        EXPECT_EQ(trail->m_started, 0);
        EXPECT_EQ(trail->m_dead, 0);
        EXPECT_EQ(trail->m_manual, 0);
        EXPECT_EQ(trail->m_visible, 1);
        EXPECT_EQ(trail->m_hasHotPoint, 0) << "no hot point name";
        EXPECT_EQ(trail->SampleCount(), 0);
        manager.Clear();
        library.Clear();
    }
}

TEST_F(SwooshTrail, CrossSectionTables)
{
    const float pi = 3.14159265f;
    for (int32_t n = 3; n <= 7; ++n) {
        const SwooshManager::CrossSection* circle = SwooshManager::GetCrossSection(0, n, 0);
        ASSERT_NE(circle, nullptr) << n;
        ASSERT_EQ(circle->count, n);
        for (int32_t k = 0; k < n; ++k) {
            // Points run round the unit circle from (1, 0): four of them are (1, 0), (0, 1), (-1,
            // 0) and (0, -1).
            EXPECT_NEAR(circle->x[k], std::cos(float(k) * 2.0f * pi / float(n)), 1e-6f) << n << " " << k;
            EXPECT_NEAR(circle->y[k], std::sin(float(k) * 2.0f * pi / float(n)), 1e-6f) << n << " " << k;
        }
    }
    // For two points the same formula gives (1, 0) and (-1, 0), a flat ribbon centred on the path.
    for (int32_t n : {2, 4, 6, 8}) {
        const SwooshManager::CrossSection* even = SwooshManager::GetCrossSection(1, n, 0);
        ASSERT_NE(even, nullptr) << n;
        ASSERT_EQ(even->count, n);
        for (int32_t k = 0; k < n; ++k) {
            EXPECT_NEAR(even->x[k], std::cos(float(k) * 2.0f * pi / float(n)), 1e-6f) << n << " " << k;
            EXPECT_NEAR(even->y[k], std::sin(float(k) * 2.0f * pi / float(n)), 1e-6f) << n << " " << k;
        }
    }
    // A swipe keeps the ribbon's width of 2 but starts on the path itself and reaches to one side;
    // the mode picks the side.
    struct Swipe {
        int32_t mode;
        float x1;
    } swipes[] = {{1, 2.0f}, {2, -2.0f}};
    for (const Swipe& w : swipes) {
        const SwooshManager::CrossSection* pair = SwooshManager::GetCrossSection(1, 2, w.mode);
        ASSERT_NE(pair, nullptr);
        ASSERT_EQ(pair->count, 2);
        EXPECT_EQ(pair->x[0], 0.0f);
        EXPECT_EQ(pair->y[0], 0.0f);
        EXPECT_EQ(pair->x[1], w.x1);
        EXPECT_EQ(pair->y[1], 0.0f);
    }
}

// The first segment's side is across the axis of its direction's smallest
// component; later ones average with the stored basis; a segment of no
// length keeps the last direction.
TEST_F(SwooshTrail, SegmentsStoreTheirBasisLengthAndOffsets)
{
    struct Case {
        Vec3 to;
        // Side is the unit cross product of direction and chosen axis, up that of side and
        // direction. On a tie the later axis is taken: (0, 0, 2) has x and y both 0 and uses y.
        Vec3 side, up;
    } cases[] = {
        {Vec3{0.0f, 0.0f, 2.0f}, Vec3{-1.0f, 0.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}},      // y axis
        {Vec3{5.0f, 0.0f, 0.0f}, Vec3{0.0f, -1.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}},      // z axis
        {Vec3{0.0f, 3.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}},       // z axis
        {Vec3{3.0f, 4.0f, 12.0f}, Vec3{0.0f, 0.94868f, -0.31623f}, Vec3{0.97301f, -0.07298f, -0.21893f}}, // x axis
    };
    for (const Case& c : cases) {
        SwooshDefinition& d = Define("basis");
        d.timeEndSegment = 10.0f;
        d.sizeStart = 0.5f;
        d.useScale = 1;
        position = Vec3{0.0f, 0.0f, 0.0f};
        scale = Vec3{2.0f, 3.0f, 0.5f};
        // Starting at 1 shows that sample times are stored relative to the start: 1.05 becomes
        // 0.05.
        Swoosh* trail = Create("basis", 1.0f);
        manager.Update(1.0f);
        position = c.to;
        manager.Update(1.05f);
        ASSERT_EQ(trail->SampleCount(), 2);
        // p begins the segment and carries its length, time and offsets; q ends it and carries the
        // basis the next segment averages with.
        const SwooshSample& p = trail->GetSample(0);
        const SwooshSample& q = trail->GetSample(1);
        const float length = c.to.Length();
        EXPECT_FLOAT_EQ(p.length, length);
        EXPECT_FLOAT_EQ(trail->m_totalLength, length);
        EXPECT_NEAR(p.time, 0.05f, 1e-6f) << "seconds after the start";
        EXPECT_EQ(p.size, 0.5f);
        EXPECT_EQ(p.alpha, 1.0f);
        const Vec3 forward = c.to * (1.0f / length);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR((&q.side.x)[axis], (&c.side.x)[axis], 1e-4f) << c.to.x << " side " << axis;
            EXPECT_NEAR((&q.up.x)[axis], (&c.up.x)[axis], 1e-4f) << c.to.x << " up " << axis;
            EXPECT_NEAR((&q.forward.x)[axis], (&forward.x)[axis], 1e-4f) << c.to.x << " forward " << axis;
        }
        // The tube of 3 points, scaled by (x * 2 * 0.5, y * 3 * 0.5).
        ASSERT_EQ(p.offsetCount, 3);
        for (int k = 0; k < 3; ++k) {
            const float a = float(k) * 2.0f * 3.14159265f / 3.0f;
            // The factors are 2 * 2 * 0.5 / 2 = 1 across and 3 * 0.5 = 1.5 upwards. Point 1 at 120
            // degrees is side * -0.5 + up * 1.299, in the first case (0.5, 1.299, 0).
            const Vec3 expected = c.side * (std::cos(a) * 1.0f) + c.up * (std::sin(a) * 1.5f);
            EXPECT_NEAR(p.offsets[k].x, expected.x, 1e-4f) << k;
            EXPECT_NEAR(p.offsets[k].y, expected.y, 1e-4f) << k;
            EXPECT_NEAR(p.offsets[k].z, expected.z, 1e-4f) << k;
        }
        // No movement: no length, the direction stays.
        manager.Update(1.1f);
        // A source at rest still gets its sample when a step is due. Its segment has length 0,
        // which cannot be normalised, so the direction is carried over.
        ASSERT_EQ(trail->SampleCount(), 3);
        EXPECT_EQ(trail->GetSample(1).length, 0.0f);
        EXPECT_FLOAT_EQ(trail->m_totalLength, length);
        EXPECT_NEAR(trail->GetSample(2).forward.x, forward.x, 1e-5f);
        EXPECT_NEAR(trail->GetSample(2).forward.y, forward.y, 1e-5f);
        EXPECT_NEAR(trail->GetSample(2).forward.z, forward.z, 1e-5f);
        manager.Clear();
        library.Clear();
    }
}

TEST_F(SwooshTrail, DetachingATrailOfAnotherManagerChangesNothing)
{
    Define("line");
    // Both managers use the same library and definition, so only the manager that made a trail
    // tells the two trails apart.
    SwooshManager other{200, &library, nullptr};
    Swoosh* foreign = other.CreateSwoosh("line", &position, &rotation, &scale, 0.0f, nullptr);
    Swoosh* own = Create("line");
    manager.Detach(foreign);
    EXPECT_FALSE(foreign->IsDetached());
    manager.Detach(own);
    EXPECT_TRUE(own->IsDetached());
    EXPECT_EQ(manager.CountTrails(), 1) << "a detached trail stays until its segments expire";
}

} // namespace
