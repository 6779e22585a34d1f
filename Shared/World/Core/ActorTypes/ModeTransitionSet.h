#pragma once
// One "TRAN" of an actor type: the blends from one mode to others.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/String.h"

// One "To".
struct ModeTransition {
    int32_t toModeId = 0;
    int32_t blend = 0;
    float time = 0.0f;
    int32_t finish = 0;
    int32_t fourth = 0;
    String animationFile;  // "ANIM" of its "Step"
    String targetName;
};

struct ModeTransitionSet {
    int32_t fromModeId = 0;
    Vector<ModeTransition> targets;  // sized by the "TRAN" index
    String fromName;
    int32_t used = 0;  // "To" entries filled so far
};
