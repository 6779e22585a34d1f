/*
 * Translates between three ways to say which control is meant: the game's action semantic, the
 * object id of type and instance, and the name a player writes. Semantics are taken apart with
 * masks, the upper three bytes giving the family and the low byte the key or offset, except for
 * joystick axes, which are compared whole. Names are folded on both sides before they are
 * compared. A lookup that fails returns false and leaves its out parameter as it was. The only
 * shared state is constant tables.
 */
#include "Platform/Input/InputControls.h"

#include <cctype>
#include <cstdlib>

namespace Platform {

namespace {

struct KeyEntry {
    BYTE scanCode;
    const char* name;
};

// Searched from the front both by scan code (KeyName) and by name (ParseControl), so codes and
// names must both stay unique. A scan code without a row here is no key at all: DefaultControlOf
// refuses it too.
const KeyEntry kKeys[] = {
    {0x01, "Escape"},       {0x02, "1"},           {0x03, "2"},            {0x04, "3"},
    {0x05, "4"},            {0x06, "5"},           {0x07, "6"},            {0x08, "7"},
    {0x09, "8"},            {0x0A, "9"},           {0x0B, "0"},            {0x0C, "Minus"},
    {0x0D, "Equals"},       {0x0E, "Backspace"},   {0x0F, "Tab"},          {0x10, "Q"},
    {0x11, "W"},            {0x12, "E"},           {0x13, "R"},            {0x14, "T"},
    {0x15, "Y"},            {0x16, "U"},           {0x17, "I"},            {0x18, "O"},
    {0x19, "P"},            {0x1A, "Left Bracket"}, {0x1B, "Right Bracket"}, {0x1C, "Enter"},
    {0x1D, "Left Ctrl"},    {0x1E, "A"},           {0x1F, "S"},            {0x20, "D"},
    {0x21, "F"},            {0x22, "G"},           {0x23, "H"},            {0x24, "J"},
    {0x25, "K"},            {0x26, "L"},           {0x27, "Semicolon"},    {0x28, "Apostrophe"},
    {0x29, "Grave"},        {0x2A, "Left Shift"},  {0x2B, "Backslash"},    {0x2C, "Z"},
    {0x2D, "X"},            {0x2E, "C"},           {0x2F, "V"},            {0x30, "B"},
    {0x31, "N"},            {0x32, "M"},           {0x33, "Comma"},        {0x34, "Period"},
    {0x35, "Slash"},        {0x36, "Right Shift"}, {0x37, "Numpad *"},     {0x38, "Left Alt"},
    {0x39, "Space"},        {0x3A, "Caps Lock"},   {0x3B, "F1"},           {0x3C, "F2"},
    {0x3D, "F3"},           {0x3E, "F4"},          {0x3F, "F5"},           {0x40, "F6"},
    {0x41, "F7"},           {0x42, "F8"},          {0x43, "F9"},           {0x44, "F10"},
    {0x45, "Num Lock"},     {0x46, "Scroll Lock"}, {0x47, "Numpad 7"},     {0x48, "Numpad 8"},
    {0x49, "Numpad 9"},     {0x4A, "Numpad -"},    {0x4B, "Numpad 4"},     {0x4C, "Numpad 5"},
    {0x4D, "Numpad 6"},     {0x4E, "Numpad +"},    {0x4F, "Numpad 1"},     {0x50, "Numpad 2"},
    {0x51, "Numpad 3"},     {0x52, "Numpad 0"},    {0x53, "Numpad ."},     {0x56, "OEM 102"},
    {0x57, "F11"},          {0x58, "F12"},         {0x9C, "Numpad Enter"}, {0x9D, "Right Ctrl"},
    {0xB5, "Numpad /"},     {0xB7, "Print Screen"}, {0xB8, "Right Alt"},   {0xC5, "Pause"},
    {0xC7, "Home"},         {0xC8, "Up"},          {0xC9, "Page Up"},      {0xCB, "Left"},
    {0xCD, "Right"},        {0xCF, "End"},         {0xD0, "Down"},         {0xD1, "Page Down"},
    {0xD2, "Insert"},       {0xD3, "Delete"},      {0xDB, "Left Windows"}, {0xDC, "Right Windows"},
    {0xDD, "Menu"},
};

// The index is the axis's instance number, so the order matters. Joystick axes 4 to 7 have no name
// here and are written "Axis 4" to "Axis 7".
const char* const kJoystickAxisNames[4] = {"X Axis", "Y Axis", "S Axis", "T Axis"};
const char* const kMouseAxisNames[kMouseAxes] = {"X Axis", "Y Axis", "Wheel"};

// Lower case, blanks trimmed and runs of blanks made one.
std::string Folded(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // A blank is only remembered here and written when the next character comes, so blanks
            // at the end vanish; those at the start are not remembered, as out is still empty. "
            // Left   Ctrl " becomes "left ctrl".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// "<prefix> <n>" with n from 0 to limit - 1.
bool ParseNumbered(const std::string& folded, const char* prefix, int limit, int* n)
{
    std::string p = prefix;
    // The size test comes first so that the index p.size() is in range and at least one character
    // follows the blank. "button 12" passes with its blank at 6 and leaves "12".
    if (folded.size() <= p.size() + 1 || folded.compare(0, p.size(), p) != 0 || folded[p.size()] != ' ')
        return false;
    const std::string digits = folded.substr(p.size() + 1);
    // Three digits at most keep atoi within an int. Leading zeros are allowed: "007" is 7.
    if (digits.empty() || digits.size() > 3)
        return false;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    int value = std::atoi(digits.c_str());
    if (value >= limit)
        return false;
    *n = value;
    return true;
}

} // namespace

bool IsAxisSemantic(DWORD semantic)
{
    // Two families count as axes: semantics with a top byte of 0xFF, and the mouse axes
    // 0x820003xx. The mouse button 0x8200040C is in neither.
    if ((semantic & 0xFF000000u) == 0xFF000000u)
        return true;
    return (semantic & 0xFFFFFF00u) == 0x82000300u;
}

bool DefaultControlOf(DWORD semantic, InputDeviceKind kind, DWORD* control)
{
    switch (kind) {
    case InputDeviceKind::Keyboard:
        // The low byte is the scan code: 0x81000439 gives 0x39, Space.
        if ((semantic & 0xFFFFFF00u) != 0x81000400u || !KeyName(BYTE(semantic)))
            return false;
        *control = KeyControl(BYTE(semantic));
        return true;
    case InputDeviceKind::Mouse: {
        // For axes the low byte is an offset in steps of four: 0x82000304 is axis 1 (Y) and
        // 0x82000308 axis 2, the wheel. An offset between the steps, such as 0x82000305, is
        // refused.
        DWORD offset = semantic & 0xFF;
        if ((semantic & 0xFFFFFF00u) == 0x82000300u && offset % 4 == 0 && offset / 4 < kMouseAxes) {
            *control = RelativeAxisControl(int(offset / 4));
            return true;
        }
        // Button offsets start at 12, behind the three axes of four bytes, and go up by one:
        // 0x8200040C is button 0 and 0x82000413 button 7.
        if ((semantic & 0xFFFFFF00u) == 0x82000400u && offset >= 12 && offset < 12 + kMouseButtons) {
            *control = ButtonControl(int(offset - 12));
            return true;
        }
        return false;
    }
    case InputDeviceKind::Joystick: {
        // The position in this list becomes the axis instance, so it has to keep the order of
        // kJoystickAxisNames. No other semantic has a default on a joystick.
        const DWORD axes[4] = {DIAXIS_ANY_X_1, DIAXIS_ANY_Y_1, DIAXIS_ANY_S_1, DIAXIS_ANY_T_1};
        for (int i = 0; i < 4; ++i) {
            if (semantic == axes[i]) {
                *control = AbsoluteAxisControl(i);
                return true;
            }
        }
        return false;
    }
    }
    return false;
}

bool StandardPadControlOf(DWORD semantic, DWORD* control)
{
    struct StandsFor {
        DWORD semantic;
        int button;
    };
    static const StandsFor kButtons[] = {
        {0x81000439, 0},  // Space: A
        {0x8100041D, 1},  // Left Ctrl: B
        {0x81000410, 2},  // Q: X
        {0x81000412, 3},  // E: Y
        {0x8100041C, 6},  // Enter: Start
        {0x8200040D, 9},  // mouse button 1: left shoulder
        {0x8200040C, 10}, // mouse button 0: right shoulder
    };
    // The whole semantic must match. 0x8100041C gives button 6 here, while DefaultControlOf gives
    // the Enter key for the same value on a keyboard.
    for (const StandsFor& b : kButtons) {
        if (b.semantic == semantic) {
            *control = ButtonControl(b.button);
            return true;
        }
    }
    return false;
}

// The result points to a string literal and stays valid for the whole run.
const char* KeyName(BYTE scanCode)
{
    for (const KeyEntry& k : kKeys)
        if (k.scanCode == scanCode)
            return k.name;
    return nullptr;
}

const char* DeviceKindName(InputDeviceKind kind)
{
    switch (kind) {
    case InputDeviceKind::Keyboard:
        return "Keyboard";
    case InputDeviceKind::Mouse:
        return "Mouse";
    case InputDeviceKind::Joystick:
        return "Joystick";
    }
    return "";
}

bool ParseDeviceKind(const std::string& name, InputDeviceKind* kind)
{
    const std::string folded = Folded(name);
    // Compares with the names DeviceKindName gives, so writing and reading cannot drift apart. A
    // new kind has to be added to this list as well.
    for (InputDeviceKind k : {InputDeviceKind::Keyboard, InputDeviceKind::Mouse, InputDeviceKind::Joystick}) {
        if (folded == Folded(DeviceKindName(k))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

std::string ControlName(InputDeviceKind kind, DWORD control)
{
    const int n = int(DIDFT_GETINSTANCE(control));
    if (!IsAxisControl(control)) {
        if (kind == InputDeviceKind::Keyboard) {
            // The instance can be larger than a byte, and the cast alone would wrap it onto
            // another key: 0x139 would become 0x39, Space.
            const char* name = n < 256 ? KeyName(BYTE(n)) : nullptr;
            return name ? name : "";
        }
        return "Button " + std::to_string(n);
    }
    if (kind == InputDeviceKind::Mouse)
        return n < kMouseAxes ? kMouseAxisNames[n] : "";
    // The number is the fallback for axes without a name, in the form ParseControl reads back.
    if (kind == InputDeviceKind::Joystick)
        return n < 4 ? kJoystickAxisNames[n] : "Axis " + std::to_string(n);
    return "";
}

bool ParseControl(InputDeviceKind kind, const std::string& name, DWORD* control)
{
    const std::string folded = Folded(name);
    int n = 0;
    switch (kind) {
    case InputDeviceKind::Keyboard:
        for (const KeyEntry& k : kKeys) {
            if (folded == Folded(k.name)) {
                *control = KeyControl(k.scanCode);
                return true;
            }
        }
        return false;
    case InputDeviceKind::Mouse:
        for (int i = 0; i < kMouseAxes; ++i) {
            if (folded == Folded(kMouseAxisNames[i])) {
                *control = RelativeAxisControl(i);
                return true;
            }
        }
        // The limit is exclusive: with 8 mouse buttons "Button 7" is the last one accepted.
        if (ParseNumbered(folded, "button", kMouseButtons, &n)) {
            *control = ButtonControl(n);
            return true;
        }
        return false;
    case InputDeviceKind::Joystick:
        for (int i = 0; i < 4; ++i) {
            if (folded == Folded(kJoystickAxisNames[i])) {
                *control = AbsoluteAxisControl(i);
                return true;
            }
        }
        // Reaches the axes beyond the four named ones; "Axis 0" is also accepted and gives the
        // same control as "X Axis".
        if (ParseNumbered(folded, "axis", kJoystickAxes, &n)) {
            *control = AbsoluteAxisControl(n);
            return true;
        }
        if (ParseNumbered(folded, "button", kJoystickButtons, &n)) {
            *control = ButtonControl(n);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace Platform
