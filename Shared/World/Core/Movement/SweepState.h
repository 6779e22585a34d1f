#pragma once
// The state handed to every collision notification of one sweep: whether
// the move goes on, the caller's response mode (0 an ordinary move), the
// iterations left, and a motion a response may put in place of the slide.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct SweepState {
    int32_t keepGoing = 1;
    int32_t responseMode = 0;
    int32_t iterationsLeft = 4;
    Vec3 replacementMotion{0.0f, 0.0f, 0.0f};
    int32_t replacementSet = 0;

    SweepState() = default;
    explicit SweepState(int32_t mode) : responseMode(mode) {}
};
