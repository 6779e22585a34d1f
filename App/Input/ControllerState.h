#pragma once
// The game object's controller record: which pads are present and three
// masks of pad bits whose meaning their callers decide (script events and
// the player's control set-up), and the rumble scale. Only pad 0 exists.
#include <cstdint>

// The lowest pad of a mask: (0, found) when bit 0 is set, else (1, not found).
struct PadSearch {
    int index;
    bool found;
};
PadSearch LowestSetBit(uint32_t mask);

class ControllerState {
public:
    // Every pad bit but the top one.
    static constexpr uint32_t kAllPads = 0x7FFFFFFF;

    ControllerState();

    // Pad-present mask := 1 when pad 0 is connected, else 0.
    void Reset();
    // The number of pads present.
    int CountBits() const;

    // Bit n (taken modulo 32) of a mask set or cleared; each returns the new mask.
    uint32_t SetMaskBit(int n, bool on);
    uint32_t SetMaskBBit(int n, bool on);
    // Clears for on, sets for off.
    uint32_t SetMaskBBitInverted(int n, bool on);
    uint32_t SetFlagBit(int n, bool on);
    uint32_t ClearFlagBitInverted(int n, bool on);
    void ResetMaskA() { maskA = kAllPads; }
    void ResetMaskB() { maskB = kAllPads; }
    void ResetMaskC() { maskC = kAllPads; }

    void RumbleNop() {}
    // Stops pad 0's rumble when it is connected.
    void StopRumble();
    // The first pad of the first mask.
    PadSearch FirstPad() const { return LowestSetBit(maskA); }

    uint32_t padPresentMask;
    uint32_t maskA;
    uint32_t maskB;
    uint32_t maskC;
    float rumbleScale = 1.0f;
};
