/*
 * Keeps the sound stack's clock reading and does arithmetic on seconds and milliseconds held
 * apart; only SoundTimeUpdate changes g_soundNow, and the other functions work on the values
 * passed in.
 */
#include "App/Sound/SoundTime.h"
#include "App/Sound/SoundMath.h"

#include "Platform/Sound/WallClock.h"

SoundTime g_soundNow = {0, 0};

SoundTime SoundTimeNow()
{
    SoundTime t{0, 0};
    Platform::WallClock(&t.seconds, &t.milliseconds);
    return t;
}

void SoundTimeUpdate()
{
    g_soundNow = SoundTimeNow();
}

SoundTime SoundTimeAdd(SoundTime now, float seconds)
{
    int32_t whole = TruncateToInt(seconds);
    // The part below one second is added apart from the whole: 10 s 900 ms plus 1.25 gives 1150
    // ms, so one carry and 12 s 150 ms.
    int32_t ms = TruncateToInt(seconds * 1000.0f) % 1000 + now.milliseconds;
    int32_t carries = 0;
    while (ms > 1000) {
        ms -= 1000;
        ++carries;
    }
    // A negative offset (a spread wider than twice the interval) borrows.
    while (ms < 0) {
        ms += 1000;
        --carries;
    }
    return SoundTime{uint32_t(int64_t(now.seconds) + whole + carries), uint16_t(ms)};
}

SoundTime SoundTimeDifference(SoundTime a, SoundTime b)
{
    int32_t ms = int32_t(a.milliseconds) - int32_t(b.milliseconds);
    uint32_t borrows = 0;
    // 5 s 100 ms minus 3 s 400 ms gives -300 ms, so one borrow and 1 s 700 ms.
    while (ms < 0) {
        ms += 1000;
        ++borrows;
    }
    return SoundTime{a.seconds - b.seconds - borrows, uint16_t(ms)};
}

bool SoundTimeReached(SoundTime now, SoundTime t)
{
    return now.seconds > t.seconds || (now.seconds == t.seconds && now.milliseconds >= t.milliseconds);
}

bool SoundTimeExceeds(SoundTime d, float seconds)
{
    uint32_t whole = uint32_t(TruncateToInt(seconds));
    int32_t ms = TruncateToInt(seconds * 1000.0f) % 1000;
    return d.seconds >= whole && (d.seconds > whole || int32_t(d.milliseconds) > ms);
}
