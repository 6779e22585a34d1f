/*
 * Feeds keyboard, mouse and controller input from SDL into the DirectInput-style devices of the
 * base class. An SDL event watch passes each event to HandleEvent, which reports keys, buttons and
 * stick axes at once but only sums mouse motion in m_motion; DevicePolled later reports the sums.
 * Sticks are opened in AttachedDevices and kept in m_sticks, so a controller gives input only
 * after it has been enumerated. Focus events and the acquired mouse devices together decide
 * whether SDL's relative mouse mode is on.
 */
#include "Platform/Sdl/SdlInput.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Input/ActionMappedDevice.h"
#include "Platform/Sdl/SdlBackend.h"

namespace Platform {

namespace {

// The same identifiers name the devices in AttachedDevices and in the events reported later, so
// both places must use these constants.
const GUID kKeyboard = InputDeviceGuid(InputDeviceKind::Keyboard, 0);
const GUID kMouse = InputDeviceGuid(InputDeviceKind::Mouse, 0);

// Mouse buttons in DirectInput's order: left, right, middle, then the side buttons.
int MouseButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// Game controller axes as joystick axes: X, Y and S, T from the two sticks,
// then the triggers.
int ControllerAxis(Uint8 axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return 0;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return 2;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return 3;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return 5;
    default:
        return -1;
    }
}

// Scales to -1..1. The negative side reaches one step further: -32768 / 32767 is about -1.00003,
// which the max brings back to -1. A trigger, which SDL reports from 0 to 32767, covers only 0..1.
float Position(Sint16 value)
{
    return std::max(-1.0f, float(value) / 32767.0f);
}

// Copies the 16 bytes as they are, so the result serves to compare products; its fields carry no
// Windows meaning. The assertion stops the build if the two sizes ever differ.
GUID FromSdlGuid(const SDL_JoystickGUID& sdl)
{
    GUID g{};
    static_assert(sizeof sdl.data == sizeof g);
    std::memcpy(&g, sdl.data, sizeof g);
    return g;
}

} // namespace

// Gives the DirectInput key code for an SDL scancode, which names a key's place and not its
// letter, so the keyboard layout plays no part. Keys from the extended set carry the high bit: the
// keypad's 8 is 0x48 and the Up arrow is 0xC8. Zero means that the key has no code, and
// HandleEvent drops it.
BYTE ScanCodeFromSdl(int s)
{
    // Indexed from A to Z, as SDL numbers the letters, while the codes follow the rows of the
    // keyboard. C is index 2 and gives 0x2E.
    static const BYTE kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return kLetters[s - SDL_SCANCODE_A];
    // SDL numbers 1 to 9 in a row, giving 0x02 to 0x0A. The 0 key comes after 9 there and has its
    // own case below.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return BYTE(0x02 + (s - SDL_SCANCODE_1));
    // F1 to F10 run from 0x3B to 0x44. F11 and F12 do not continue that run and are cases below.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
        return BYTE(0x3B + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_0: return 0x0B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_PRINTSCREEN: return 0xB7;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_PAUSE: return 0xC5;
    case SDL_SCANCODE_INSERT: return 0xD2;
    case SDL_SCANCODE_HOME: return 0xC7;
    case SDL_SCANCODE_PAGEUP: return 0xC9;
    case SDL_SCANCODE_DELETE: return 0xD3;
    case SDL_SCANCODE_END: return 0xCF;
    case SDL_SCANCODE_PAGEDOWN: return 0xD1;
    case SDL_SCANCODE_RIGHT: return 0xCD;
    case SDL_SCANCODE_LEFT: return 0xCB;
    case SDL_SCANCODE_DOWN: return 0xD0;
    case SDL_SCANCODE_UP: return 0xC8;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_KP_DIVIDE: return 0xB5;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_ENTER: return 0x9C;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_APPLICATION: return 0xDD;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_LGUI: return 0xDB;
    case SDL_SCANCODE_RCTRL: return 0x9D;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_RALT: return 0xB8;
    case SDL_SCANCODE_RGUI: return 0xDC;
    default: return 0;
    }
}

SdlInput::SdlInput(SdlBackend& backend)
    : m_backend(backend)
{
    // Without controllers the keyboard and the mouse still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_sticksStarted = true;
    else
        std::fprintf(stderr, "SDL game controllers: %s\n", SDL_GetError());
    // Registered last, when the members that HandleEvent uses are set up.
    SDL_AddEventWatch(Watch, this);
}

SdlInput::~SdlInput()
{
    // The watch goes first, so that no event reaches the object while its sticks are being closed.
    SDL_DelEventWatch(Watch, this);
    if (m_relative)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    for (const Stick& s : m_sticks) {
        if (s.controller)
            SDL_GameControllerClose(s.controller);
        else if (s.joystick)
            SDL_JoystickClose(s.joystick);
    }
    // Ends only the start made by the constructor. SDL counts the starts of a subsystem, so
    // another user of the controllers keeps them, and the sticks must be closed before this.
    if (m_sticksStarted)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Called as SDL adds an event to its queue, before the program takes it out. SDL ignores the
// result of a watch, so the 0 does not hold the event back.
int SdlInput::Watch(void* self, SDL_Event* event)
{
    static_cast<SdlInput*>(self)->HandleEvent(*event);
    return 0;
}

// Lists the keyboard and the mouse first, then the sticks SDL sees now. A stick not met before is
// opened here and stays open, because SDL sends input events only for opened devices; a later call
// finds it by its instance id and does not open it again.
std::vector<InputDeviceDescription> SdlInput::AttachedDevices()
{
    std::vector<InputDeviceDescription> out(2);
    out[0].kind = InputDeviceKind::Keyboard;
    out[0].instance = out[0].product = kKeyboard;
    out[0].name = "Keyboard";
    out[0].buttons = 256;
    out[1].kind = InputDeviceKind::Mouse;
    out[1].instance = out[1].product = kMouse;
    out[1].name = "Mouse";
    out[1].axes = kMouseAxes;
    out[1].buttons = kMouseButtons;
    if (!m_sticksStarted)
        return out;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        auto open = std::find_if(m_sticks.begin(), m_sticks.end(), [id](const Stick& s) { return s.id == id; });
        if (open == m_sticks.end()) {
            Stick stick;
            stick.id = id;
            // A stick is opened either as a controller or as a plain joystick, and exactly one of
            // the two pointers is set. FindStick, Remove and the destructor tell the kinds apart
            // by that.
            if (SDL_IsGameController(i))
                stick.controller = SDL_GameControllerOpen(i);
            else
                stick.joystick = SDL_JoystickOpen(i);
            // A device that cannot be opened is left out, and the next enumeration tries it again.
            if (!stick.controller && !stick.joystick)
                continue;
            stick.instance = InputDeviceGuid(InputDeviceKind::Joystick, uint32_t(id) + 1);
            m_sticks.push_back(stick);
            // push_back may move the vector's storage, so the iterator is taken anew.
            open = m_sticks.end() - 1;
        }
        InputDeviceDescription d;
        d.kind = InputDeviceKind::Joystick;
        d.instance = open->instance;
        // The product comes from SDL's device GUID, which sticks of one model can share; the
        // instance above is what tells two of them apart.
        d.product = FromSdlGuid(SDL_JoystickGetDeviceGUID(i));
        if (open->controller) {
            const char* name = SDL_GameControllerName(open->controller);
            d.name = name ? name : "Game Controller";
            // Matches the indices 0 to 5 that ControllerAxis gives.
            d.axes = 6;
            d.buttons = std::min(int(SDL_CONTROLLER_BUTTON_MAX), kJoystickButtons);
            d.standardPad = true;
        } else {
            const char* name = SDL_JoystickName(open->joystick);
            d.name = name ? name : "Joystick";
            d.axes = std::clamp(SDL_JoystickNumAxes(open->joystick), 0, kJoystickAxes);
            d.buttons = std::clamp(SDL_JoystickNumButtons(open->joystick), 0, kJoystickButtons);
        }
        out.push_back(d);
    }
    return out;
}

bool SdlInput::IsForeground(HWND window)
{
    SDL_Window* w = m_backend.WindowOf(window);
    if (!w)
        return false;
    // Either sign is enough: the window named by the last focus event, or SDL's own flag, which
    // also covers a window focused before the watch was set.
    return SDL_GetWindowID(w) == m_focusWindow || (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS);
}

void SdlInput::Report(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
}

DWORD SdlInput::Milliseconds()
{
    return SDL_GetTicks();
}

void SdlInput::LoadBindings(InputBindings& bindings)
{
    bindings.LoadFile(InputBindingsFilePath());
}

// SDL sends both joystick and controller events for an opened controller. Asking for the kind as
// well as the id lets each stick answer to one family only, so a press is not reported twice.
const SdlInput::Stick* SdlInput::FindStick(int32_t id, bool controller) const
{
    for (const Stick& s : m_sticks)
        if (s.id == id && (s.controller != nullptr) == controller)
            return &s;
    return nullptr;
}

// An id that was never opened is ignored.
void SdlInput::Remove(int32_t id)
{
    for (size_t i = 0; i < m_sticks.size(); ++i) {
        if (m_sticks[i].id != id)
            continue;
        // Copied out because the erase destroys the entry, while its handle and instance are still
        // needed. The stick is closed and gone from m_sticks by the time Unplugged runs.
        Stick s = m_sticks[i];
        m_sticks.erase(m_sticks.begin() + long(i));
        if (s.controller)
            SDL_GameControllerClose(s.controller);
        else
            SDL_JoystickClose(s.joystick);
        Unplugged(s.instance);
        return;
    }
}

void SdlInput::HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // DirectInput reports changes; a held key's repeats are none.
        if (!e.key.repeat)
            if (BYTE key = ScanCodeFromSdl(e.key.keysym.scancode))
                ButtonEvent(kKeyboard, key, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches; these are skipped here, as for the wheel and
        // the buttons.
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            // Summed until the next poll: movements of 3, 4 and -2 become a single event of 5.
            m_motion[0] += e.motion.xrel;
            m_motion[1] += e.motion.yrel;
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            // One notch is 120 counts, as on Windows.
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            // A flipped wheel reporting -1 counts as one notch up and adds 120.
            m_motion[2] += notches * 120;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID)
            ButtonEvent(kMouse, MouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (const Stick* s = FindStick(e.caxis.which, true)) {
            int axis = ControllerAxis(e.caxis.axis);
            if (axis >= 0)
                AbsoluteAxisEvent(s->instance, axis, Position(e.caxis.value));
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const Stick* s = FindStick(e.cbutton.which, true))
            ButtonEvent(s->instance, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_JOYAXISMOTION:
        // A plain joystick's axes and buttons keep the numbers SDL gives them; only controller
        // axes are mapped.
        if (const Stick* s = FindStick(e.jaxis.which, false))
            AbsoluteAxisEvent(s->instance, e.jaxis.axis, Position(e.jaxis.value));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (const Stick* s = FindStick(e.jbutton.which, false))
            ButtonEvent(s->instance, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_JOYDEVICEREMOVED:
        Remove(e.jdevice.which);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            m_focusWindow = e.window.windowID;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The gain of another window may arrive before this loss, and must then not be wiped
            // out. Zero is no window's id in SDL.
            if (m_focusWindow == e.window.windowID)
                m_focusWindow = 0;
            // Every foreground device of that window loses its input.
            std::vector<ActionMappedDevice*> live = LiveDevices();
            // The loop runs over its own copy of the list, so a change to the live devices during
            // OnInputLost does not disturb it.
            for (ActionMappedDevice* d : live) {
                SDL_Window* w = m_backend.WindowOf(d->CooperativeWindow());
                if ((d->CooperativeFlags() & DISCL_FOREGROUND) && w && SDL_GetWindowID(w) == e.window.windowID)
                    d->OnInputLost();
            }
        }
        break;
    default:
        break;
    }
}

// Hands the summed motion over when a mouse device is polled. Clearing each sum afterwards makes
// every count reach the devices once, and an axis that did not move gives no event.
void SdlInput::DevicePolled(ActionMappedDevice& device)
{
    if (device.Description().kind != InputDeviceKind::Mouse)
        return;
    for (int axis = 0; axis < kMouseAxes; ++axis) {
        if (m_motion[axis] != 0)
            RelativeAxisEvent(kMouse, axis, m_motion[axis]);
        m_motion[axis] = 0;
    }
    // The cursor can be shown or hidden and the focus can change without a call to this class, so
    // the mode is checked at each mouse poll.
    UpdateRelativeMode();
}

void SdlInput::AcquisitionChanged(ActionMappedDevice& device)
{
    if (device.Description().kind != InputDeviceKind::Mouse)
        return;
    // Motion from before the acquisition is not the game's.
    if (device.IsAcquired())
        std::fill(std::begin(m_motion), std::end(m_motion), 0);
    UpdateRelativeMode();
}

// In relative mode SDL hides the cursor and goes on reporting movement at the edge of the screen.
// It is wanted only while the program has hidden the cursor and an acquired mouse device has its
// window in the foreground; a visible cursor must stay free to move.
void SdlInput::UpdateRelativeMode()
{
    bool want = false;
    // The cursor belongs to the video subsystem, so it is asked about only while that is running.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) {
        for (ActionMappedDevice* d : LiveDevices())
            if (d->Description().kind == InputDeviceKind::Mouse && d->IsAcquired() &&
                IsForeground(d->CooperativeWindow()))
                want = true;
    }
    if (want == m_relative)
        return;
    // If switching on fails, m_relative stays false and the next poll tries again. Switching off
    // is recorded even when SDL reports an error, so it is not repeated.
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0 || !want)
        m_relative = want;
}

} // namespace Platform
