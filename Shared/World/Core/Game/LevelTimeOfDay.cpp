// Setting a level's clock to a part of the day: the clock walks there one
// minute at a time so that scripts waiting for a time on the way see it.
#include "Shared/World/Core/Game/Level.h"

#include "Shared/World/Core/Game/TimeOfDay.h"

namespace {

// Into [0, 1] by whole days; 1 stays 1.
float WrapDayFraction(float f)
{
    if (f > 1.0f)
        f -= __builtin_ceilf(f - 1.0f);
    else if (f < 0.0f)
        f += __builtin_ceilf(-f);
    return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

} // namespace

void Level::SetTimeOfDayFraction(float fraction)
{
    if (!timeOfDay || !(fraction - fraction == 0.0f))
        return;
    TimeOfDay& clock = *timeOfDay;
    float f = WrapDayFraction(fraction);
    int64_t dayLength = clock.DayLength();
    if (dayLength <= 0 || clock.secondsPerMinute <= 0)
        return;
    float target = f * float(dayLength);
    int64_t wholeTarget = int64_t(target);
    float targetFraction = target - float(wholeTarget);
    int64_t current = clock.SecondOfDay();

    if (wholeTarget != current) {
        bool forward = wholeTarget > current;
        int64_t distance = forward ? wholeTarget - current : current - wholeTarget;
        if (distance > dayLength / 2) {
            forward = !forward;
            distance = dayLength - distance;
        }
        int64_t minutes = distance / clock.secondsPerMinute;
        int64_t rest = distance % clock.secondsPerMinute;
        for (int64_t i = 0; i < minutes; ++i) {
            TimeOfDay before = clock;
            clock.AddMinutes(forward ? 1 : -1);
            FireTimeOfDayCauses(before);
        }
        if (rest != 0) {
            TimeOfDay before = clock;
            if (clock.AddSeconds(forward ? float(rest) : -float(rest)) >= 2)
                FireTimeOfDayCauses(before);
        }
    }
    clock.SetSeconds(float(int64_t(clock.seconds)) + targetFraction);
}
