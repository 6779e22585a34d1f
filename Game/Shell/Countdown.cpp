/*
 * Adds up handed-in time and reports expiry once, because running is cleared before the listener
 * is called.
 */
#include "Game/Shell/Countdown.h"

#include "Game/Shell/CountdownListener.h"

void Countdown::Start()
{
    // Elapsed is not reset here: an expired countdown started again expires on the next Advance
    // unless its owner resets elapsed or raises duration.
    if (running == 0)
        running = 1;
}

void Countdown::Stop()
{
    running = 0;
}

void Countdown::Advance(float dt)
{
    const bool wasRunning = running == 1;
    if (wasRunning) {
        elapsed += dt;
        ++ticks;
    }
    if (duration == kNoDuration || elapsed < duration || !wasRunning)
        return;
    running = 0;
    // Last: the listener may do anything with this record's owner.
    if (listener)
        listener->OnCountdownExpired(*this);
}
