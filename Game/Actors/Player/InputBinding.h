#pragma once
// One of the player's input bindings (not Platform::InputBinding, which binds
// a device's control to an action): the pad buttons and axes that make an
// action row active and give it its value.
#include <cstdint>

struct InputBinding {
    // Axes of the pad: 0 the horizontal look, 1 the vertical look.
    static constexpr int32_t kNoAxis = 2;

    uint32_t heldMask = 0; // every button held for the row to be active
    uint32_t excludedMask = 0; // every button released for the row to be active
    int32_t triggerAxis = kNoAxis; // 0 or 1: active only while that axis is not 0
    uint32_t valueMask = 0; // each held button adds 1.0 to the row's value
    int32_t valueAxis = kNoAxis; // 0 or 1: that axis added to the row's value

    bool operator==(const InputBinding&) const = default;
};
