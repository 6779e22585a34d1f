#pragma once
// A value eased from one number to another over a time with a cosine ease
// in and out: the camera's blend rate, roll and field of view and the
// attractors' strength ramps. A plain record, copied by value.

struct TimedEase {
    float current = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f; // seconds; never negative
    float elapsed = 0.0f; // never above duration

    // A negative duration is refused (false, nothing changes); 0 sets the
    // end value at once.
    bool Start(float startValue, float endValue, float seconds);
    // Advances by dt and returns the current value; once the time is up the
    // end value is returned and current is left as it is.
    float Update(float dt);
    bool HasTimeLeft() const { return elapsed < duration; }
};
