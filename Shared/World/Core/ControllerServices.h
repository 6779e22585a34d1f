#pragma once
// What the game object asks of the application's controller state, until
// its class is linked in.
#include <cstdint>

class ControllerState;

class ControllerServices {
public:
    virtual ~ControllerServices() = default;
    // The pad-present value the game compares from frame to frame.
    virtual uint32_t GetPadPresent() = 0;
    virtual void Reset() = 0;
    // Bit 0 of the top level's flag word: input from the devices.
    virtual void SetPadInputMode(int32_t mode) = 0;
    // The game's controller state (masks and rumble scale); null when none.
    virtual ControllerState* GetControllerState() { return nullptr; }
};
