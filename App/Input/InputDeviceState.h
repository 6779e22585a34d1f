#pragma once
// What one device contributed at its last successful read: the two look
// values, a held flag for each button action 2 to 27 and the four joystick
// axes (actions 30 to 33, -1 to 1). Zeroed when the device is added.
#include <cstdint>

struct InputDeviceState {
    static constexpr int kFirstButtonAction = 2;
    static constexpr int kLastButtonAction = 27;
    static constexpr int kFirstAxisAction = 30;
    static constexpr int kAxisActions = 4;

    float lookVertical = 0.0f;
    float lookHorizontal = 0.0f;
    int32_t held[kLastButtonAction - kFirstButtonAction + 1] = {};
    float axes[kAxisActions] = {};

    int32_t& Held(int action) { return held[action - kFirstButtonAction]; }
    int32_t Held(int action) const { return held[action - kFirstButtonAction]; }
};
