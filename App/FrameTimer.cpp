/*
 * Keeps one stopwatch for the whole program, driven by command codes through a single function.
 * The first call picks the clock: the performance counter where there is one, otherwise
 * millisecond ticks, and each clock has its own set of fields. Elapsed and application time are
 * differences from stored marks, so they count from the clock's zero until a reset sets the marks.
 * While the timer is stopped, both readings use the stop time instead of the clock.
 */
#include "App/AppFramework_DX9.h"
#include "Platform/Win32/Win32.h"

namespace {

struct TimerState {
    bool initialised = false;
    bool usePerformanceCounter = false;
    int64_t ticksPerSecond = 0;
    // Zero means that no stop time is set, so the clock itself is read.
    int64_t stopTime = 0;
    int64_t lastElapsedTime = 0;
    int64_t baseTime = 0;
    double lastElapsedSeconds = 0.0;
    double baseSeconds = 0.0;
    double stopSeconds = 0.0;
    bool stopped = false;
};

TimerState g_timer;

} // namespace

double FrameTimer(int command)
{
    TimerState& t = g_timer;
    if (!t.initialised) {
        t.initialised = true;
        LARGE_INTEGER frequency{};
        if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0) {
            t.usePerformanceCounter = true;
            t.ticksPerSecond = frequency.QuadPart;
        }
    }

    if (t.usePerformanceCounter) {
        LARGE_INTEGER now{};
        // A stopped timer reads the time it stopped at (advance moves it on).
        if (t.stopTime != 0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME)
            now.QuadPart = t.stopTime;
        else
            QueryPerformanceCounter(&now);
        const double perSecond = double(t.ticksPerSecond);
        switch (command) {
        // The integer difference is taken before the conversion, so large counter values lose no
        // precision. Reading moves the mark, so two callers would split the interval between them.
        case TIMER_GETELAPSEDTIME: {
            double elapsed = double(now.QuadPart - t.lastElapsedTime) / perSecond;
            t.lastElapsedTime = now.QuadPart;
            return elapsed;
        }
        case TIMER_GETAPPTIME:
            return double(now.QuadPart - t.baseTime) / perSecond;
        case TIMER_RESET:
            t.baseTime = now.QuadPart;
            t.lastElapsedTime = now.QuadPart;
            t.stopTime = 0;
            t.stopped = false;
            return 0.0;
        case TIMER_START:
            // Moving the base by the length of the pause hides it: base 100, stop 400 and start
            // 1000 give base 700, so the application time resumes at 300.
            if (t.stopped)
                t.baseTime += now.QuadPart - t.stopTime;
            t.stopTime = 0;
            t.lastElapsedTime = now.QuadPart;
            t.stopped = false;
            return 0.0;
        case TIMER_STOP:
            // A second stop keeps the first stop time.
            if (!t.stopped) {
                t.stopTime = now.QuadPart;
                t.lastElapsedTime = now.QuadPart;
                t.stopped = true;
            }
            return 0.0;
        case TIMER_ADVANCE:
            // A tenth of a second, so the next elapsed reading on a stopped timer is about 0.1.
            t.stopTime += t.ticksPerSecond / 10;
            return 0.0;
        case TIMER_GETABSOLUTETIME:
            return double(now.QuadPart) / perSecond;
        default:
            return -1.0;
        }
    }

    // Without a performance counter: millisecond ticks.
    double now = t.stopSeconds != 0.0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME
                     ? t.stopSeconds
                     : timeGetTime() * 0.001;
    switch (command) {
    case TIMER_GETELAPSEDTIME: {
        double elapsed = now - t.lastElapsedSeconds;
        t.lastElapsedSeconds = now;
        return elapsed;
    }
    case TIMER_GETAPPTIME:
        return now - t.baseSeconds;
    case TIMER_RESET:
        t.baseSeconds = now;
        t.lastElapsedSeconds = now;
        t.stopSeconds = 0.0;
        t.stopped = false;
        return 0.0;
    case TIMER_START:
        if (t.stopped)
            t.baseSeconds += now - t.stopSeconds;
        t.stopSeconds = 0.0;
        t.lastElapsedSeconds = now;
        t.stopped = false;
        return 0.0;
    case TIMER_STOP:
        if (!t.stopped) {
            t.stopSeconds = now;
            t.lastElapsedSeconds = now;
            t.stopped = true;
        }
        return 0.0;
    case TIMER_ADVANCE:
        t.stopSeconds += 0.1;
        return 0.0;
    case TIMER_GETABSOLUTETIME:
        return now;
    default:
        return -1.0;
    }
}
