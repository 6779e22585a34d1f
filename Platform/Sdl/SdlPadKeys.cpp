/*
 * Turns controller events into key presses and releases for one sink. Take sorts an event by type
 * and passes it to Button, Stick or Removed, which compare it with the state kept for that
 * controller id and send a key only where that state changes. A record is made at the first event
 * that can matter and dropped on removal, once the keys still held have been released.
 */
#include "Platform/Sdl/SdlPadKeys.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Covers the keys that KeyOfButton and Stick can produce. A key added there needs a case here, or
// the sink gets scan code 0 with it.
int ScancodeOfKey(WORD key)
{
    switch (key) {
    case VK_UP:
        return SDL_SCANCODE_UP;
    case VK_DOWN:
        return SDL_SCANCODE_DOWN;
    case VK_LEFT:
        return SDL_SCANCODE_LEFT;
    case VK_RIGHT:
        return SDL_SCANCODE_RIGHT;
    case VK_RETURN:
        return SDL_SCANCODE_RETURN;
    case VK_ESCAPE:
        return SDL_SCANCODE_ESCAPE;
    default:
        return 0;
    }
}

// A stick axis's direction after a move to `position`, from `was`.
int Direction(int was, float position)
{
    const float lean = std::fabs(position);
    if (lean >= SdlPadKeys::kPressAt)
        return position < 0.0f ? -1 : 1;
    if (lean < SdlPadKeys::kLetGoUnder)
        return 0;
    // Between the two thresholds the old direction stands: at 0.4 a stick at rest stays 0, while
    // one already at 1 stays 1.
    return was;
}

} // namespace

SdlPadKeys::SdlPadKeys(KeySink sink)
    : m_sink(std::move(sink))
{
}

WORD SdlPadKeys::KeyOfButton(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return VK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return VK_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return VK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return VK_RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        return VK_RETURN;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        return VK_ESCAPE;
    default:
        return 0;
    }
}

void SdlPadKeys::Take(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        Button(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        // SDL's axis runs from -32768 to 32767, so the lowest value divides to slightly under -1
        // and is clamped.
        Stick(e.caxis.which, e.caxis.axis, std::max(-1.0f, float(e.caxis.value) / 32767.0f));
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        Removed(e.cdevice.which);
        break;
    default:
        break;
    }
}

// The reference holds only until m_pads next grows or shrinks.
SdlPadKeys::Pad& SdlPadKeys::Find(int32_t id)
{
    auto it = std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
    if (it != m_pads.end())
        return *it;
    m_pads.push_back(Pad{id, 0, 0, 0});
    return m_pads.back();
}

void SdlPadKeys::Button(int32_t id, int button, bool down)
{
    const WORD key = KeyOfButton(button);
    if (!key)
        return;
    Pad& pad = Find(id);
    // Buttons without a key have been turned away by now, which keeps the shift within the mask's
    // 32 bits.
    const uint32_t bit = 1u << button;
    // Only changes are keys: a second down (or an up without a down) is none.
    if (((pad.heldButtons & bit) != 0) == down)
        return;
    pad.heldButtons ^= bit;
    Send(key, down);
}

void SdlPadKeys::Stick(int32_t id, int axis, float position)
{
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    Pad& pad = Find(id);
    const bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
    int& was = across ? pad.across : pad.down;
    const int now = Direction(was, position);
    if (now == was)
        return;
    const WORD less = across ? VK_LEFT : VK_UP;
    const WORD more = across ? VK_RIGHT : VK_DOWN;
    // The old direction is released before the new one is pressed. A swing straight from -1 to 1
    // across sends VK_LEFT up, then VK_RIGHT down, so the two are not held together.
    if (was != 0)
        Send(was < 0 ? less : more, false);
    was = now;
    if (now != 0)
        Send(now < 0 ? less : more, true);
}

void SdlPadKeys::Removed(int32_t id)
{
    auto it = std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
    if (it == m_pads.end())
        return;
    // What the controller held is let go.
    for (int button = 0; button < 32; ++button)
        if (it->heldButtons & (1u << button))
            Send(KeyOfButton(button), false);
    if (it->across != 0)
        Send(it->across < 0 ? VK_LEFT : VK_RIGHT, false);
    if (it->down != 0)
        Send(it->down < 0 ? VK_UP : VK_DOWN, false);
    // Erased last, since the releases above read the record.
    m_pads.erase(it);
}

void SdlPadKeys::Send(WORD key, bool down)
{
    if (m_sink)
        m_sink(key, down, ScancodeOfKey(key));
}

} // namespace Platform
