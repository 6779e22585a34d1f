#pragma once
// The game layer's timer record: it counts only the time its owner hands it
// through Advance (so it pauses with its owner), stops itself once elapsed
// reaches duration and tells its listener once. Owners set duration,
// listener and tag directly and read elapsed and duration directly (the
// match timer shows duration - elapsed).
#include <cstdint>

class CountdownListener;

struct Countdown {
    // A duration of this value never expires.
    static constexpr float kNoDuration = -666.0f;

    void Start();  // a running countdown keeps its elapsed time
    void Stop();
    void Advance(float dt);
    bool IsRunning() const { return running == 1; }

    float elapsed = 0.0f;
    CountdownListener* listener = nullptr;  // not owned
    int32_t running = 0;                    // only 1 counts as running
    float duration = kNoDuration;
    uint32_t ticks = 0;  // Advance calls made while running
    int32_t tag = 0;
};
