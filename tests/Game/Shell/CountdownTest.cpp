// The countdown: counts only while running, expires once at elapsed >=
// duration, never with the no-duration value, and tells its listener last.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"

namespace {

// Copies the countdown's fields at the moment of the call, so a test can check the state the
// listener saw rather than the state left afterwards.
struct Recorder : CountdownListener {
    void OnCountdownExpired(Countdown& countdown) override
    {
        calls.push_back({countdown.tag, countdown.elapsed, countdown.running});
    }
    struct Call {
        int32_t tag;
        float elapsed;
        int32_t running;
    };
    std::vector<Call> calls;
};

TEST(Countdown, AFreshRecordCountsNothingAndNeverCalls)
{
    Recorder listener;
    Countdown countdown;
    countdown.listener = &listener;
    countdown.duration = 0.0f;
    for (int i = 0; i < 3; ++i)
        countdown.Advance(1.0f);
    // Start was never called. A duration of 0 would be reached at once by a running countdown, so
    // unchanged elapsed and ticks show that Advance does nothing while stopped.
    EXPECT_EQ(countdown.elapsed, 0.0f);
    EXPECT_EQ(countdown.ticks, 0u);
    EXPECT_TRUE(listener.calls.empty());
}

TEST(Countdown, ExpiresOnceAtItsDurationAndStopsItself)
{
    Recorder listener;
    Countdown countdown;
    countdown.listener = &listener;
    countdown.duration = 5.0f;
    countdown.Start();
    countdown.Advance(2.0f);
    countdown.Advance(2.0f);
    EXPECT_TRUE(listener.calls.empty());
    // 2 + 2 + 2 = 6 is the first sum to reach 5. The overshoot is kept: elapsed reads 6, not 5.
    countdown.Advance(2.0f);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].elapsed, 6.0f);
    EXPECT_EQ(listener.calls[0].running, 0) << "stopped before the listener hears it";
    // Expiry stopped the countdown, so this fourth step adds no time, no tick and no second call.
    countdown.Advance(2.0f);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(countdown.elapsed, 6.0f);
    EXPECT_EQ(countdown.ticks, 3u);
}

TEST(Countdown, ADurationOfZeroExpiresOnTheFirstAdvance)
{
    Recorder listener;
    Countdown countdown;
    countdown.listener = &listener;
    countdown.duration = 0.0f;
    countdown.Start();
    // Even a step of no length is enough, because 0 >= 0 already holds.
    countdown.Advance(0.0f);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST(Countdown, WithoutADurationItCountsForEver)
{
    Recorder listener;
    Countdown countdown;
    countdown.listener = &listener;
    // The duration is left at its default, which means no expiry. Sums of 1.0f are exact in a
    // float up to 1000, so the total can be compared for equality.
    countdown.Start();
    for (int i = 0; i < 1000; ++i)
        countdown.Advance(1.0f);
    EXPECT_EQ(countdown.elapsed, 1000.0f);
    EXPECT_TRUE(countdown.IsRunning());
    EXPECT_TRUE(listener.calls.empty());
}

TEST(Countdown, StartKeepsElapsedAndOnlyOneCountsAsRunning)
{
    Countdown countdown;
    countdown.duration = 10.0f;
    countdown.Start();
    countdown.Advance(3.0f);
    // Starting again while running must not reset the 3 seconds already counted.
    countdown.Start();
    EXPECT_EQ(countdown.elapsed, 3.0f);
    countdown.Stop();
    countdown.Advance(3.0f);
    EXPECT_EQ(countdown.elapsed, 3.0f);
    countdown.running = 2;  // written by an owner: not running
    // Start does not turn the 2 into a running state, so the next step adds nothing and elapsed
    // stays at 3.
    countdown.Start();
    countdown.Advance(1.0f);
    EXPECT_EQ(countdown.elapsed, 3.0f);
}

TEST(Countdown, WithoutAListenerItStillStops)
{
    Countdown countdown;
    countdown.duration = 1.0f;
    countdown.Start();
    countdown.Advance(1.5f);
    EXPECT_FALSE(countdown.IsRunning());
}

TEST(Countdown, OneListenerTellsItsCountdownsApartByTag)
{
    Recorder listener;
    Countdown first, second;
    // The first keeps the default tag 0 and expires in round one at 1.0; the second expires in
    // round two at 2.0. The recorded calls are therefore tag 0, then tag 1.
    first.listener = second.listener = &listener;
    first.duration = 1.0f;
    second.duration = 2.0f;
    second.tag = 1;
    first.Start();
    second.Start();
    for (int i = 0; i < 2; ++i) {
        first.Advance(1.0f);
        second.Advance(1.0f);
    }
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].tag, 0);
    EXPECT_EQ(listener.calls[1].tag, 1);
}

// The listener may re-arm the countdown from inside the call.
TEST(Countdown, AListenerMayRestartItFromItsCall)
{
    // Elapsed has to be cleared by hand, since Start keeps it and the next step would otherwise
    // expire at once. The restart holds only because the countdown stops itself before the call.
    // Four steps of 0.5 against a duration of 1 expire at the second and the fourth, which makes
    // two calls.
    struct Rearm : CountdownListener {
        void OnCountdownExpired(Countdown& countdown) override
        {
            ++calls;
            countdown.elapsed = 0.0f;
            countdown.Start();
        }
        int calls = 0;
    } listener;
    Countdown countdown;
    countdown.listener = &listener;
    countdown.duration = 1.0f;
    countdown.Start();
    for (int i = 0; i < 4; ++i)
        countdown.Advance(0.5f);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_TRUE(countdown.IsRunning());
}

} // namespace
