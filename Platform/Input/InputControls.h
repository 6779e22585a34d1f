#pragma once
// The controls of the three kinds of input device, how the game's action
// semantics find their default control, and the controls' names in the
// player's bindings file.
//
// A control is named by its object id: the object type (relative axis,
// absolute axis, button) and an instance number. Keyboard keys are buttons
// numbered by their scan code; mouse axes are X 0, Y 1, wheel 2 (relative
// counts) and its buttons 0 to 7; joystick axes are X 0, Y 1, S 2, T 3 and
// more up to 7 (absolute), its buttons 0 to 31.
#include <string>

#include "Platform/Input/DInput8Types.h"

namespace Platform {

enum class InputDeviceKind { Keyboard, Mouse, Joystick };

constexpr int kMouseAxes = 3;
constexpr int kMouseButtons = 8;
constexpr int kJoystickAxes = 8;
constexpr int kJoystickButtons = 32;

constexpr DWORD ButtonControl(int n) { return DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(DWORD(n)); }
constexpr DWORD KeyControl(BYTE scanCode) { return ButtonControl(scanCode); }
constexpr DWORD RelativeAxisControl(int n) { return DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(DWORD(n)); }
constexpr DWORD AbsoluteAxisControl(int n) { return DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(DWORD(n)); }
constexpr bool IsAxisControl(DWORD control) { return (control & (DIDFT_RELAXIS | DIDFT_ABSAXIS)) != 0; }

// Whether a semantic names an axis (else a button or key).
bool IsAxisSemantic(DWORD semantic);

// The control a semantic maps to by default on a kind of device; false when
// the semantic belongs to another kind of device or names no control.
bool DefaultControlOf(DWORD semantic, InputDeviceKind kind, DWORD* control);

// A game controller of the standard layout (buttons in the order A, B, X,
// Y, Back, Guide, Start, the sticks, the shoulders, the d-pad) has no
// semantics of its own: its buttons take the rows of the keys and mouse
// buttons they stand for, A Space, B Left Ctrl, X Q, Y E, Start Enter, the
// left shoulder mouse button 1, the right shoulder mouse button 0, so that
// it does what those do. False for any other semantic.
bool StandardPadControlOf(DWORD semantic, DWORD* control);

// Key names ("W", "Space", "Left Ctrl", "Numpad 8", "F1" ...); null for a
// scan code without a key.
const char* KeyName(BYTE scanCode);

// "Keyboard", "Mouse", "Joystick" (case-insensitive when parsed).
const char* DeviceKindName(InputDeviceKind kind);
bool ParseDeviceKind(const std::string& name, InputDeviceKind* kind);

// A control's name on its kind of device, and back (case-insensitive;
// blanks inside a name count as one).
std::string ControlName(InputDeviceKind kind, DWORD control);
bool ParseControl(InputDeviceKind kind, const std::string& name, DWORD* control);

} // namespace Platform
