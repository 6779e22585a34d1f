/*
 * Rebuilds pad 0 once a frame, and pad 1 while a second controller is attached, from one of two
 * sources that the input mode selects: the mapped device actions, or the window-key bits gathered
 * from messages since the last update. UpdatePadState uses up those gathered bits, so MapWindowKey
 * and AddWindowKeyBits take effect at the next update. Pressed and released come from comparing
 * the new mask with the held word still in the record, so a second update in the same frame would
 * lose the edges. The setters write into the same records afterwards, and the held word they leave
 * is the next update's previous frame.
 */
#include "App/Input/PadState.h"

#include "App/Input/ActionMapper.h"
#include "App/Input/InputHost.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Win32/Win32.h"

namespace {

PadState g_pad{};
// Pads 1 to 3 exist only when a pad script drives them.
PadState g_scriptedPads[kPadCount - 1]{};
// GetPadState returns a reference, so a pad number out of range needs a lasting record to refer
// to.
const PadState kAbsentPad{};
int g_inputMode = kPadWindowKeys;
// Cleared by every update in either mode, so keys gathered during play do not turn up later in the
// front end.
uint32_t g_windowKeyBits = 0;

// An index into ActionState::words and the pad bits that a non-zero word there sets.
struct WordBit {
    int word;
    uint32_t bit;
};

// The six select entries count up from kActionSelectMelee, so those action indices must stay
// consecutive; their bits 0x200 to 0x4000 are kPadSelectMelee to kPadSelectSpecial in the same
// order.
const WordBit kDeviceBits[] = {
    {kActionDuck, kPadDuck},
    {kActionJump, kPadJump},
    {kActionUse, kPadUse},
    {kActionCycleWeaponsForward, kPadCycleWeaponsForward},
    {kActionCycleWeaponsBackward, kPadCycleWeaponsBackward},
    {kActionPrimaryFire, kPadPrimaryFire},
    {kActionSecondaryFire, kPadSecondaryFire},
    {kActionWeaponZoom, kPadWeaponZoom},
    {kActionSelectMelee, 0x200},
    {kActionSelectMelee + 1, 0x400},
    {kActionSelectMelee + 2, 0x800},
    {kActionSelectMelee + 3, 0x1000},
    {kActionSelectMelee + 4, 0x2000},
    {kActionSelectMelee + 5, 0x4000},
    {kActionPause, kPadPause},
    {kActionMoveForward, kPadMoveForward},
    {kActionMoveBackward, kPadMoveBackward},
    {kActionMoveLeft, kPadMoveLeft},
    {kActionMoveRight, kPadMoveRight},
    {kActionFlyMode, kPadFlyMode},
    {kActionDebugScreen, kPadDebugScreen},
};

// ORs the bits together: duck and jump give 0x2 | 0x4 = 0x6. In window-key mode the same 0x6 means
// right and up, so a mask can be read only together with its mode.
uint32_t DeviceMask(const ActionState& state)
{
    uint32_t mask = 0;
    for (const WordBit& wb : kDeviceBits)
        if (state.words[wb.word])
            mask |= wb.bit;
    return mask;
}

// A pad of a controller of its own (connected 2: the controller's, not a
// script's).
PadState Record(const ActionState& state, int16_t id, uint32_t previous)
{
    PadState pad{};
    pad.connected = 2;
    pad.padId = id;
    pad.lookHorizontal = state.LookHorizontal();
    pad.lookVertical = state.LookVertical();
    pad.held = DeviceMask(state);
    // With held 0x6 and previous 0x3, notHeld is 0x3FFFFF9, released is 0x1 and pressed is 0x4;
    // bit 0x2 was down in both frames and is in neither edge mask.
    pad.notHeld = pad.held ^ kPadAllButtons;
    pad.released = pad.notHeld & previous;
    pad.pressed = pad.held & ~previous;
    return pad;
}

} // namespace

void UpdatePadState()
{
    // Taken before held is overwritten below; both edge masks need the old value.
    const uint32_t previous = g_pad.held;
    g_pad.connected = 1;
    g_pad.padId = 0;
    const ActionState& state = GetActionState();
    uint32_t mask = 0;
    if (g_inputMode == kPadDevices) {
        g_pad.lookHorizontal = state.LookHorizontal();
        g_pad.lookVertical = state.LookVertical();
        mask = DeviceMask(state);
    } else {
        mask = g_windowKeyBits;
    }
    g_pad.notHeld = mask ^ kPadAllButtons;
    g_pad.released = g_pad.notHeld & previous;
    g_pad.held = mask;
    g_pad.pressed = mask & ~previous;
    // A window key counts as held for one update after its message; it is held again only if
    // another message sets its bit.
    g_windowKeyBits = 0;
    // A second controller is pad 1 in play (a pad script, applied after
    // this, takes the pad over).
    const ActionState* second = g_inputMode == kPadDevices ? GetSecondPlayerActionState() : nullptr;
    PadState& pad1 = g_scriptedPads[0];
    if (second) {
        // The old held word is read as an argument before the assignment replaces the record.
        pad1 = Record(*second, 1, pad1.held);
    } else if (pad1.connected == 2) {
        // Its controller's pad: let go when the controller or play is.
        pad1 = PadState{};
    }
}

// The mode is stored even when there is no engine or device yet; only the cursor change is skipped
// then.
void SetPadInputMode(int mode)
{
    g_inputMode = mode;
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    if (IDirect3DDevice9* device = engine ? engine->Device() : nullptr)
        device->ShowCursor(mode == kPadWindowKeys ? TRUE : FALSE);
}

int GetPadInputMode()
{
    return g_inputMode;
}

HRESULT MapWindowKey(HWND, UINT message, WPARAM key, LPARAM)
{
    if (message == WM_KEYDOWN) {
        switch (key) {
        case VK_ESCAPE:
            g_windowKeyBits |= kPadKeyEscape;
            return 0;
        case VK_LEFT:
            g_windowKeyBits |= kPadKeyLeft;
            return 0;
        case VK_UP:
            g_windowKeyBits |= kPadKeyUp;
            return 0;
        case VK_RIGHT:
            g_windowKeyBits |= kPadKeyRight;
            return 0;
        case VK_DOWN:
            g_windowKeyBits |= kPadKeyDown;
            return 0;
        case VK_SCROLL:
            g_windowKeyBits |= kPadKeyScrollLock;
            return 0;
        default:
            return E_FAIL;
        }
    }
    // The key-downs of Enter and Space never come: the accelerators take them.
    if (message == WM_KEYUP && (key == VK_RETURN || key == VK_SPACE)) {
        InputHost* host = GetInputHost();
        // Without a game the key is not taken and no confirm bit is set.
        if (!host || !host->GameExists())
            return E_FAIL;
        host->FocusTextEntryEnd();
        // Two bits at once, 0x800000 and 0x40, which in device mode are move right and primary
        // fire.
        g_windowKeyBits |= kPadKeyConfirm;
        return 0;
    }
    return E_FAIL;
}

void AddWindowKeyBits(uint32_t bits)
{
    g_windowKeyBits |= bits;
}

// Clears the scripted pads as well, and leaves the device cursor as it is, unlike SetPadInputMode.
// With held at 0, a button still down reads as pressed at the next update.
void ResetPadState()
{
    g_pad = PadState{};
    for (PadState& pad : g_scriptedPads)
        pad = PadState{};
    g_inputMode = kPadWindowKeys;
    g_windowKeyBits = 0;
}

const PadState& GetPadState(int pad)
{
    if (pad == 0)
        return g_pad;
    return pad > 0 && pad < kPadCount ? g_scriptedPads[pad - 1] : kAbsentPad;
}

// The other three words are not recomputed. Since the next update compares against held, clearing
// a bit here makes a button that is still down read as pressed again.
void SetPadHeldBits(int pad, uint32_t value)
{
    if (pad == 0)
        g_pad.held = value;
}

void SetPadNotHeldBits(int pad, uint32_t value)
{
    if (pad == 0)
        g_pad.notHeld = value;
}

void SetPadPressedBits(int pad, uint32_t value)
{
    if (pad == 0)
        g_pad.pressed = value;
}

void SetPadReleasedBits(int pad, uint32_t value)
{
    if (pad == 0)
        g_pad.released = value;
}

// The whole record is taken, connected included: on pad 1, a value of 2 lets UpdatePadState clear
// it once the second controller is gone, while 1 stays.
void SetPadRecord(int pad, const PadState& record)
{
    if (pad == 0)
        g_pad = record;
    else if (pad > 0 && pad < kPadCount)
        g_scriptedPads[pad - 1] = record;
}

void StartRumble(int pad, int motor, float strength, float seconds)
{
    // The range test is written as a negated "inside", so a NaN strength is refused too.
    if (pad != 0 || (motor != 0 && motor != 1) || !(strength >= 0.0f && strength <= 1.0f))
        return;
    LogRumble(g_pad.padId, strength, seconds);
}

void StopRumble(int pad)
{
    if (pad != 0)
        return;
    // A debugger line, not the log's: a dead player stops its rumble every
    // frame. The id is printed as a 32-bit number on every platform.
    char line[32];
    // The longest text, "-32768 rumble stop" with its newline and terminator, takes 20 of the 32
    // characters.
    FormatString(line, "%d rumble stop\n", int(g_pad.padId));
    OutputDebugStringA(line);
}

void LogRumble(int16_t padId, float strength, float seconds)
{
    LogPrintf("%d rumble: %f for %f seconds\n", int(padId), double(strength), double(seconds));
}
