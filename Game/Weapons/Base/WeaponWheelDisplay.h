#pragma once
// The weapon wheel's display of a weapon inventory: an actor of the level
// that stays closed (it neither updates nor draws), with the input word the
// player's step commands set while it is open.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

struct WeaponWheelDisplay : public Actor {
    static const ClassInfo s_classInfo;
    // Input bits of the wheel's step commands.
    static constexpr int32_t kStepNext = 0x4;
    static constexpr int32_t kStepPrevious = 0x8;

    WeaponWheelDisplay();
    ~WeaponWheelDisplay() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Draw() override;

    int32_t open = 0;
    int32_t inputWord = 0; // -1 counts as 0
};
