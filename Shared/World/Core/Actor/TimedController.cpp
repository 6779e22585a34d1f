/*
 * Keeps the start value, the running and finished flags and the elapsed time that a timed
 * controller's owner and list work with.
 */
#include "Shared/World/Core/Actor/TimedController.h"

TimedController::TimedController(Actor* controlled, int32_t initial) : actor(controlled)
{
    value.asInt = initial;
}

TimedController::TimedController(Actor* controlled, float initial) : actor(controlled)
{
    value.asFloat = initial;
}

TimedController::~TimedController() = default;

uint32_t TimedController::Start()
{
    // Finishing is final: a finished controller stays stopped, and the non-zero result tells the
    // caller so.
    if (!finished)
        running = 1;
    return finished;
}

void TimedController::Pause()
{
    running = 0;
}

void TimedController::Finish()
{
    running = 0;
    finished = 1;
}

void TimedController::Update(float dt)
{
    elapsed += dt;
}

int32_t TimedController::Query(uintptr_t)
{
    return 0;
}
