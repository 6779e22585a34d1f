#pragma once
// Wall-clock time stamps of the sound stack: seconds since 1970 and the
// milliseconds within that second. The manager reads the clock once per
// update; scheduled starts compare against that reading.
#include <cstdint>

struct SoundTime {
    uint32_t seconds;
    uint16_t milliseconds;
};

// The reading of the current update.
extern SoundTime g_soundNow;

SoundTime SoundTimeNow();
// Reads the clock into g_soundNow.
void SoundTimeUpdate();
// `now` plus x seconds (milliseconds carried as the game does: exactly 1000 stays).
SoundTime SoundTimeAdd(SoundTime now, float seconds);
// a - b.
SoundTime SoundTimeDifference(SoundTime a, SoundTime b);
// Whether `now` is at or after `t`.
bool SoundTimeReached(SoundTime now, SoundTime t);
// Whether the difference `d` is more than x seconds.
bool SoundTimeExceeds(SoundTime d, float seconds);
