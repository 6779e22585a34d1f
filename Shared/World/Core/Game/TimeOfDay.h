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
    // The unit becomes 0; a value above one unit's size is then added with
    // carry, any other is stored as given.
    void SetSeconds(float s);
    void SetMinutes(int32_t m);
    void SetHours(int32_t h);
    void SetDays(int32_t d) { days = d; }

    // Seconds in a day, and the second of the day now (whole seconds).
    int64_t DayLength() const;
    int64_t SecondOfDay() const;
    // The part of the day, of the hour and of the minute elapsed.
    float DayFraction() const;
    float HourFraction() const;
    float MinuteFraction() const;

    int32_t hoursPerDay;
    int32_t minutesPerHour;
    int32_t secondsPerMinute;
    float rate;
    float seconds = 0.0f;
    int32_t minutes = 0;
    int32_t hours = 0;
    int32_t days = 0;  // never below 0
};
