#pragma once
// An actor's current mode: made on first use.
#include <cstdint>

#include "Shared/World/Core/ActorTypes/ModeTable.h"

class PfCoBlock;

struct ActorModeState {
    int32_t modeId = 0;
    int32_t previousModeId = 0;
    const ModeTableRow* row = nullptr;
    PfCoBlock* settings = nullptr;  // the type's block for this mode, not owned
    float timeInMode = 0.0f;
    const ModeStepFunction* steps = nullptr;
    const ModeStepFunction* currentStep = nullptr;
    int32_t updateEnabled = 1;
    int32_t handlersEnabled = 1;
    int32_t locked = 0;

    // Everything but the two enabled switches.
    void Clear();
};
