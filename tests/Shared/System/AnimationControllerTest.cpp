/*
 * Checks how an animation controller turns a time into a phase between 0 and 1, and how
 * controllers chain through a frame list. Make builds a configured controller, and the tests then
 * set fields or call setters before reading GetPhase. With 12 frames at rate 24 a cycle lasts 0.5
 * seconds, which explains most of the expected numbers. The later tests cover the list side:
 * passing an end time, sharing one list between copies, and choosing a frame by the list's mode.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Math/Random.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/AnimationFrameList.h"

namespace {

AnimationController Make(int32_t frames, float rate, uint32_t flags)
{
    AnimationController c;
    c.Configure(frames, rate, flags);
    return c;
}

// One row of the table: the settings, the time asked for and the phase expected. The cycle length
// is frames / rate.
struct PhaseCase {
    const char* what;
    int32_t frames;
    float rate;
    uint32_t flags;
    float time;
    float phase;
};

} // namespace

TEST(AnimationController, PhasesFollowTheModeFlags)
{
    using C = AnimationController;
    // Worked rows: at 0.75 a plain loop is 1.5 cycles in and keeps the fraction 0.5, while
    // ping-pong counts back from the end, 2 - 1.5 = 0.5. Shaping applies to the plain phase, so
    // 0.25 / 0.5 = 0.5 squares to 0.25. Rate 0 gives no usable cycle length and must yield 0.
    const PhaseCase cases[] = {
        {"loop, half way", 12, 24, C::Loop, 0.75f, 0.5f},
        {"loop, at the wrap", 12, 24, C::Loop, 0.5f, 0.0f},
        {"once, past the end", 12, 24, 0, 0.6f, 1.0f},
        {"once reversed, past the end", 12, 24, C::Reverse, 0.6f, 0.0f},
        {"ping-pong on the way back", 12, 24, C::Loop | C::PingPong, 0.75f, 0.5f},
        {"ping-pong on the way out", 12, 24, C::Loop | C::PingPong, 0.125f, 0.25f},
        {"rate 0 with loop", 12, 0, C::Loop, 0.3f, 0.0f},
        {"shaping without a curve", 12, 24, C::Loop | C::Shaping, 0.25f, 0.0f},
        {"squared", 12, 24, C::Loop | C::Shaping | C::Squared, 0.25f, 0.25f},
        {"square root", 12, 24, C::Loop | C::Shaping | C::SquareRoot, 0.125f, 0.5f},
        {"S-curve falls from 1", 12, 24, C::Loop | C::Shaping | C::SCurve, 0.0f, 1.0f},
        {"S-curve half way", 12, 24, C::Loop | C::Shaping | C::SCurve, 0.25f, 0.5f},
        {"reversed loop", 12, 24, C::Loop | C::Reverse, 0.125f, 0.75f},
        {"before the time base", 12, 24, C::Loop | C::Shaping | C::SquareRoot, -0.1f, 0.0f},
    };
    for (const PhaseCase& c : cases) {
        // A new controller for each row keeps one row's state out of the next.
        AnimationController controller = Make(c.frames, c.rate, c.flags);
        EXPECT_NEAR(controller.GetPhase(c.time), c.phase, 1e-5f) << c.what;
    }
}

TEST(AnimationController, FixedPhasesAndOverrides)
{
    AnimationController c = Make(12, 24, AnimationController::Loop);
    // The start time is turned into a phase once: 0.25 / 0.5 = 0.5.
    c.SetStartTime(0.25f);
    EXPECT_FLOAT_EQ(c.GetPhase(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(c.GetPhase(17.3f), 0.5f) << "a fixed phase whatever the time";

    AnimationController f = Make(8, 24, AnimationController::Loop);
    // Frame 2 of 8 gives 0.25, and the first call records 1.0 as the start value.
    f.SetFrame(2, 1.0f);
    EXPECT_FLOAT_EQ(f.GetPhase(0.0f), 0.25f);
    EXPECT_FLOAT_EQ(f.startValue, 1.0f);
    // The time base becomes the distance from the recorded start value: 3.0 - 1.0 = 2.0.
    f.SetFrame(4, 3.0f);
    EXPECT_FLOAT_EQ(f.timeBase, 2.0f) << "a second SetFrame moves the time base";

    AnimationController o = Make(12, 24, AnimationController::Loop);
    // 24 frames at rate 24 stretch the cycle from 0.5 to 1 second. At 1.25 the loop gives 0.25; if
    // the cleared flags were used, the phase would stop at 1.
    o.OverrideFrameCount(24);
    o.flags = 0; // the saved flags rule while the override is on
    o.UpdateLength();
    EXPECT_FLOAT_EQ(o.cycleLength, 1.0f);
    EXPECT_NEAR(o.GetPhase(1.25f), 0.25f, 1e-5f);
    // The offset is one frame at rate 24. GetPhaseAt takes it off the time, so adding it to the
    // argument gives the phase of 1.25 again.
    EXPECT_FLOAT_EQ(o.timeOffset, 1.0f / 24.0f);
    EXPECT_NEAR(o.GetPhaseAt(1.25f + 1.0f / 24.0f), 0.25f, 1e-5f);
}

TEST(AnimationController, ResetRestoresTheDefaults)
{
    AnimationController c = Make(12, 10, AnimationController::Loop | AnimationController::PingPong);
    c.SetStartTime(0.5f);
    c.endTime = 3.0f;
    EXPECT_EQ(c.Reset(), 0);
    EXPECT_EQ(c.flags, 0u);
    EXPECT_FLOAT_EQ(c.rate, 24.0f);
    EXPECT_FLOAT_EQ(c.endTime, -1.0f);
    EXPECT_FALSE(c.fixedPhaseActive);
    EXPECT_EQ(c.frameList, nullptr);
}

TEST(AnimationController, PassedEndTimesHandOverToTheNextController)
{
    AnimationController first = Make(12, 24, AnimationController::Loop);
    first.endTime = 1.0f;
    // The loop alone would give 0 here, as 1.5 is three whole cycles, so 1 shows that the passed
    // end time decided.
    EXPECT_FLOAT_EQ(first.GetPhase(1.5f), 1.0f) << "no frame list: the end";

    // Allocated with new because the list that accepts a frame deletes it.
    auto* second = new AnimationController;
    second->Configure(24, 24, AnimationController::Loop);
    first.AddFrame(second);
    // 1.25 - 1.0 leaves 0.25 seconds in the second controller's 1 second cycle.
    EXPECT_NEAR(first.GetPhase(1.25f), 0.25f, 1e-5f) << "the second runs from the end time";
    EXPECT_NEAR(first.GetPhase(0.25f), 0.5f, 1e-5f) << "before the end the first rules";
}

TEST(AnimationController, CopiesShareTheFrameListUntilTheLastGoes)
{
    auto* original = new AnimationController;
    original->Configure(12, 24, AnimationController::Loop);
    original->endTime = 0.5f;
    auto* next = new AnimationController;
    next->Configure(12, 24, AnimationController::Loop);
    original->AddFrame(next);
    AnimationFrameList* list = original->frameList;
    ASSERT_NE(list, nullptr);
    auto* copy = new AnimationController(*original);
    EXPECT_EQ(copy->frameList, list);
    EXPECT_EQ(list->references, 2);
    delete original;
    EXPECT_EQ(list->references, 1) << "the copy keeps the list";
    EXPECT_NEAR(copy->GetPhase(0.75f), 0.5f, 1e-5f);
    delete copy; // frees the list and its frame (checked by the sanitizer build)
}

TEST(AnimationController, RandomPhasesComeFromTheGenerator)
{
    AnimationController c = Make(12, 24, AnimationController::RandomPhase);
    SeedRandom(7);
    const float a = c.GetPhase(0.0f);
    SeedRandom(7);
    // Same seed but another time: the equal result shows that the phase depends on the draw and
    // not on the time.
    EXPECT_FLOAT_EQ(c.GetPhase(5.0f), a);
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, 1.0f);
}

TEST(AnimationController, FramesAddedWithAWeightAreSelectedByTheListsMode)
{
    AnimationController controller;
    EXPECT_EQ(controller.SelectFrame(), nullptr) << "no list yet";
    AnimationController* frames[3] = {new AnimationController, new AnimationController, new AnimationController};
    // A weight of zero or below does not keep a frame out: the count still rises to 3.
    const int32_t weights[3] = {100, 0, -5};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(controller.AddFrame(frames[i], weights[i]), i + 1);
    EXPECT_EQ(controller.AddFrame(nullptr, 100), 3) << "null only makes sure the list exists";
    EXPECT_EQ(controller.AddFrame(frames[0], 100), 3) << "a frame held already is refused";
    EXPECT_EQ(controller.SelectFrame(), frames[0]) << "the current frame";
    controller.frameList->mode = SelectSequential;
    // The sequence starts with the frame that was current and wraps after the last.
    const int expected[] = {0, 1, 2, 0};
    for (int index : expected)
        EXPECT_EQ(controller.SelectFrame(), frames[index]);
}
