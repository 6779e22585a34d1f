/*
 * Keeps a clock with configurable unit sizes and carries changes from seconds up to days. Each Add
 * method normalises its own unit and hands the carry or borrow to the next. The result names the
 * highest unit reached: 0 nothing, 1 seconds, 2 minutes, 3 hours, 4 days. With 60, 60 and 24,
 * adding 15 seconds to 23:59:50 gives 00:00:05 on the next day and returns 4.
 */
#include "Shared/World/Core/Game/TimeOfDay.h"

TimeOfDay::TimeOfDay(int32_t secondsPerMinute, int32_t minutesPerHour, int32_t hoursPerDay, float rate)
    : hoursPerDay(hoursPerDay), minutesPerHour(minutesPerHour), secondsPerMinute(secondsPerMinute), rate(rate)
{
}

namespace {

// How many whole units of `size` a negative sum must borrow to reach 0 or
// above (the rounded-up quotient, at least 1).
int32_t BorrowCount(int32_t deficit, int32_t size)
{
    // A deficit of 61 with size 60 gives 120 / 60 = 2.
    int32_t count = (deficit + size - 1) / size;
    return count < 1 ? 1 : count;
}

} // namespace

int32_t TimeOfDay::AddSeconds(float s)
{
    // NaN is the one value not equal to itself; it is ignored like 0.
    if (s == 0.0f || !(s == s))
        return 0;
    float perMinute = float(secondsPerMinute > 0 ? secondsPerMinute : 1);
    float t = seconds + s;
    if (s > 0.0f) {
        // Bounded so that a huge step cannot overflow the minute count.
        float whole = t / perMinute;
        if (whole >= 2.0e9f)
            whole = 2.0e9f;
        int32_t c = int32_t(whole);
        if (c > 0) {
            seconds = t - float(c) * perMinute;
            // Rounding in the subtraction can leave a tiny negative value.
            if (seconds < 0.0f)
                seconds = 0.0f;
            return AddMinutes(c);
        }
        seconds = t;
        return 1;
    }
    if (t >= 0.0f) {
        seconds = t;
        return 1;
    }
    float deficit = -t;
    if (deficit >= 2.0e9f)
        deficit = 2.0e9f;
    int32_t b = int32_t(deficit);
    if (b < 1)
        b = 1;
    int32_t d = BorrowCount(b, int32_t(perMinute));
    t += float(d) * perMinute;
    // The deficit was truncated to whole seconds, so one more minute may be needed: t = -60.5
    // borrows 1 and reaches -0.5, then a second borrow gives 59.5.
    if (t < 0.0f) {
        ++d;
        t += perMinute;
    }
    int32_t result = AddMinutes(-d);
    seconds = t;
    return result;
}

int32_t TimeOfDay::AddMinutes(int32_t m)
{
    if (m == 0)
        return 0;
    int32_t size = minutesPerHour > 0 ? minutesPerHour : 1;
    // Summed in 64 bits so that large steps cannot overflow.
    int64_t sum = int64_t(minutes) + m;
    if (sum >= 0) {
        int64_t carry = sum / size;
        if (carry > 0) {
            minutes = int32_t(sum % size);
            return AddHours(int32_t(carry > 2000000000 ? 2000000000 : carry));
        }
        minutes = int32_t(sum);
        return 2;
    }
    // Rounds up: 10 minutes less 75 is -65, which borrows 2 hours and leaves 55.
    int64_t borrow = (-sum + size - 1) / size;
    minutes = int32_t(sum + borrow * size);
    return AddHours(-int32_t(borrow > 2000000000 ? 2000000000 : borrow));
}

int32_t TimeOfDay::AddHours(int32_t h)
{
    if (h == 0)
        return 0;
    int32_t size = hoursPerDay > 0 ? hoursPerDay : 1;
    int64_t sum = int64_t(hours) + h;
    if (sum >= 0) {
        int64_t carry = sum / size;
        if (carry > 0) {
            hours = int32_t(sum % size);
            return AddDays(int32_t(carry > 2000000000 ? 2000000000 : carry));
        }
        hours = int32_t(sum);
        return 3;
    }
    int64_t borrow = (-sum + size - 1) / size;
    hours = int32_t(sum + borrow * size);
    return AddDays(-int32_t(borrow > 2000000000 ? 2000000000 : borrow));
}

int32_t TimeOfDay::AddDays(int32_t d)
{
    if (d == 0)
        return 0;
    int64_t sum = int64_t(days) + d;
    // Days stay between 0 and 2000000000; the result is 4 even when the limit leaves them
    // unchanged.
    if (sum < 0)
        sum = 0;
    if (sum > 2000000000)
        sum = 2000000000;
    days = int32_t(sum);
    return 4;
}

void TimeOfDay::SetSeconds(float s)
{
    // Cleared first so that the old value does not add to the new one. SetSeconds(75) leaves 15
    // and adds a minute.
    seconds = 0.0f;
    if (s > float(secondsPerMinute))
        AddSeconds(s);
    else
        seconds = s;
}

void TimeOfDay::SetMinutes(int32_t m)
{
    minutes = 0;
    if (m > minutesPerHour)
        AddMinutes(m);
    else
        minutes = m;
}

void TimeOfDay::SetHours(int32_t h)
{
    hours = 0;
    if (h > hoursPerDay)
        AddHours(h);
    else
        hours = h;
}

int64_t TimeOfDay::DayLength() const
{
    return int64_t(secondsPerMinute) * minutesPerHour * hoursPerDay;
}

int64_t TimeOfDay::SecondOfDay() const
{
    // Days are not included and the fraction of a second is cut off: 1:02:03.5 gives 3723.
    return int64_t(secondsPerMinute) * (int64_t(minutesPerHour) * hours + minutes) + int64_t(seconds);
}

float TimeOfDay::DayFraction() const
{
    int64_t length = DayLength();
    if (length <= 0)
        return 0.0f;
    // Keeps the fraction of a second, unlike SecondOfDay; 6:00 of 24 hours gives 0.25.
    double elapsed = double(secondsPerMinute) * (double(minutesPerHour) * hours + minutes) + seconds;
    return float(elapsed / double(length));
}

float TimeOfDay::HourFraction() const
{
    double hour = double(minutesPerHour) * secondsPerMinute;
    if (hour <= 0.0)
        return 0.0f;
    return float((double(minutes) * secondsPerMinute + seconds) / hour);
}

float TimeOfDay::MinuteFraction() const
{
    if (secondsPerMinute <= 0)
        return 0.0f;
    return seconds / float(secondsPerMinute);
}
