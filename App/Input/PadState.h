#pragma once
// The game's input as one console pad (pad 0): a 26-bit button mask with its
// held, not-held, pressed and released views and the two look values,
// rebuilt once a frame from the DirectInput ActionState (device mode, in
// play) or from a few window keys (window-key mode, in the front end).
// Pads 1 to 3 of split-screen players exist only when a pad script drives
// them, and pad 1 also while a second controller is attached (in play):
// they have no window keys or rumble.
// Also the rumble requests, which this platform only logs.
#include <cstdint>

#include "Platform/Win32/Win32Types.h"

struct PadState {
    int32_t connected;   // 1 after the first UpdatePadState (or a script's line), 2 a second controller's, 0 none
    int16_t padId;       // 0; printed by the rumble log
    float lookHorizontal;
    float lookVertical;
    uint32_t held;
    uint32_t notHeld;    // held XOR kPadAllButtons
    uint32_t pressed;    // held now, not in the previous frame
    uint32_t released;   // held in the previous frame, not now
};

constexpr uint32_t kPadAllButtons = 0x3FFFFFF;
// Pad 0 and the scripted pads 1 to 3.
constexpr int kPadCount = 4;

// Pad bits of the game's actions (device mode) and of the window keys.
constexpr uint32_t kPadDuck = 0x2;
constexpr uint32_t kPadJump = 0x4;
constexpr uint32_t kPadUse = 0x8;
constexpr uint32_t kPadCycleWeaponsForward = 0x10;
constexpr uint32_t kPadCycleWeaponsBackward = 0x20;
constexpr uint32_t kPadPrimaryFire = 0x40;
constexpr uint32_t kPadSecondaryFire = 0x80;
constexpr uint32_t kPadWeaponZoom = 0x100;
constexpr uint32_t kPadSelectMelee = 0x200;
constexpr uint32_t kPadSelectBow = 0x400;
constexpr uint32_t kPadSelectBasic = 0x800;
constexpr uint32_t kPadSelectThrown = 0x1000;
constexpr uint32_t kPadSelectHeavy = 0x2000;
constexpr uint32_t kPadSelectSpecial = 0x4000;
constexpr uint32_t kPadPause = 0x80000;
constexpr uint32_t kPadMoveForward = 0x100000;
constexpr uint32_t kPadMoveBackward = 0x200000;
constexpr uint32_t kPadMoveLeft = 0x400000;
constexpr uint32_t kPadMoveRight = 0x800000;
constexpr uint32_t kPadFlyMode = 0x1000000;
constexpr uint32_t kPadDebugScreen = 0x2000000;
constexpr uint32_t kPadKeyEscape = 0x30;
constexpr uint32_t kPadKeyLeft = 0x1;
constexpr uint32_t kPadKeyRight = 0x2;
constexpr uint32_t kPadKeyUp = 0x4;
constexpr uint32_t kPadKeyDown = 0x8;
constexpr uint32_t kPadKeyScrollLock = 0x2000000;
constexpr uint32_t kPadKeyConfirm = 0x800040; // Enter or Space let go; the left mouse button

// Input modes.
constexpr int kPadWindowKeys = 0;
constexpr int kPadDevices = 1;

// Once a frame, before the game updates: polls DirectInput (in both modes)
// and rebuilds pad 0.
void UpdatePadState();
// 1 device mode (the device cursor hidden), 0 window-key mode (shown).
void SetPadInputMode(int mode);
int GetPadInputMode();
// First for every window message: gathers the window keys. 0 when taken, else E_FAIL.
HRESULT MapWindowKey(HWND window, UINT message, WPARAM key, LPARAM lParam);
// Adds bits to the window keys gathered for the next update (the mouse
// buttons of the front end).
void AddWindowKeyBits(uint32_t bits);
// Clears pad 0; window-key mode.
void ResetPadState();

// A pad's record: pad 0, or a scripted pad 1 to 3 (not connected until its
// script runs); any other pad reads as a pad that is not connected.
const PadState& GetPadState(int pad);
// Store a word of pad 0 (other pads do not exist).
void SetPadHeldBits(int pad, uint32_t value);
void SetPadNotHeldBits(int pad, uint32_t value);
void SetPadPressedBits(int pad, uint32_t value);
void SetPadReleasedBits(int pad, uint32_t value);
// Replaces a pad's whole record, pad 0 or a scripted pad 1 to 3 (a pad script does).
void SetPadRecord(int pad, const PadState& record);

// Rumble: there is no force feedback, the requests are logged. Start: pad 0,
// motor 0 or 1 and a strength from 0 to 1 only. Stop (pad 0) is a debugger
// line.
void StartRumble(int pad, int motor, float strength, float seconds);
void StopRumble(int pad);
void LogRumble(int16_t padId, float strength, float seconds);
