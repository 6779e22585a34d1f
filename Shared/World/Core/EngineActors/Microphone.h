#pragma once
// The actor that places the sound listener: every update it hands its
// position, its physics velocity and its orientation to the sound API. A
// level loaded without a listener gets one named "[Microphone]"; the level
// updates it after its other actors (update order 127), always, whatever
// the game's update culling says.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class Microphone : public Actor {
public:
    static constexpr int8_t kUpdateOrder = 127;

    Microphone(const char* name, const char* typeKey, const char* meshFile);
    ~Microphone() override;

    void Update(float dt) override;

    // Non-zero: the owner places the listener itself.
    uint32_t disabled = 0;
};
