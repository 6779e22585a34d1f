#pragma once
// The weapon wheel's display of a weapon inventory: open or closed, and the
// input word its step commands set. Declared here with the fields the
// player's weapon commands write; the weapons' issue fills in the rest.
#include <cstdint>

struct WeaponWheelDisplay {
    // Input bits of the wheel's step commands.
    static constexpr int32_t kStepNext = 0x4;
    static constexpr int32_t kStepPrevious = 0x8;

    int32_t open = 0;
    int32_t inputWord = 0; // -1 counts as 0
};
