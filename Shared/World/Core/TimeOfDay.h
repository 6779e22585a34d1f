#pragma once
// A level's day clock {seconds, minutes, hours, days}, advanced by the
// level's step. The add operations carry into, and borrow from, the larger
// units and return the largest unit that changed: 0 nothing, 1 seconds,
// 2 minutes, 3 hours, 4 days.
#include <cstdint>

class TimeOfDay {
public:
    TimeOfDay(int32_t secondsPerMinute = 60, int32_t minutesPerHour = 60, int32_t hoursPerDay = 24,
              float rate = 1.0f);

    int32_t Advance(float step) { return AddSeconds(step * rate); }
    int32_t AddSeconds(float s);
    int32_t AddMinutes(int32_t m);
    int32_t AddHours(int32_t h);
    int32_t AddDays(int32_t d);

    int32_t hoursPerDay;
    int32_t minutesPerHour;
    int32_t secondsPerMinute;
    float rate;
    float seconds = 0.0f;
    int32_t minutes = 0;
    int32_t hours = 0;
    int32_t days = 0;  // never below 0
};
