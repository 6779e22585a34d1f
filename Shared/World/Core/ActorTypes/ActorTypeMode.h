#pragma once
// One "MODE" of an actor type: its name, its animations and its "PROP" block.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/String.h"

class PfCoBlock;

// One "ANIM" of a mode.
struct ModeAnimation {
    float weight = 1.0f;          // "FREQ"
    int32_t animationIndex = 0;   // into the type's animation files
    int32_t playMode = 0;         // "PLAY"
    float speedScale = 1.0f;      // "SCAL"
};

// The files of one "ANIM".
struct AnimationFiles {
    String animationFile;  // "ANIM_FILE"
    String morphFile;      // "MORPH_FILE"
};

struct ActorTypeMode {
    int32_t id = 0;  // bound to the mode table row of the same name
    String name;
    Vector<ModeAnimation> animations;
    PfCoBlock* properties = nullptr;  // owned; made on the first "PROP"

    ActorTypeMode() = default;
    ActorTypeMode(const ActorTypeMode&) = delete;
    ActorTypeMode& operator=(const ActorTypeMode&) = delete;
    ~ActorTypeMode();
};
