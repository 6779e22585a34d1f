/*
 * Returns an actor's mode record to no mode, dropping its lock too.
 */
#include "Shared/World/Core/Actor/ActorModeState.h"

void ActorModeState::Clear()
{
    modeId = 0;
    previousModeId = 0;
    row = nullptr;
    settings = nullptr;
    timeInMode = 0.0f;
    steps = nullptr;
    currentStep = nullptr;
    locked = 0;
}
