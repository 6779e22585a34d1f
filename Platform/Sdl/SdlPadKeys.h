#pragma once
// A game controller's navigation as the keys of the window that has the
// focus: the d-pad and the left stick are the arrow keys, A and Start are
// Enter, B and Back are Escape. The game's menus and screens read the
// window's keys (window-key mode, where the devices go unread), so a
// controller works them as the keyboard does; in play the controller is read
// as a device (SdlInput), and these keys go unread.
#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Win32/Win32Types.h"

union SDL_Event;

namespace Platform {

class SdlPadKeys {
public:
    // Where a key goes: its virtual key, down or up, and the SDL scan code of
    // the keyboard's key it stands for.
    using KeySink = std::function<void(WORD virtualKey, bool down, int scancode)>;

    // The stick is a key while it leans past kPressAt of its travel, and lets
    // it go once back under kLetGoUnder (the gap keeps a stick held near the
    // edge from chattering).
    static constexpr float kPressAt = 0.5f;
    static constexpr float kLetGoUnder = 0.3f;

    explicit SdlPadKeys(KeySink sink);

    // Takes SDL's controller button, axis and removal events; others pass.
    void Take(const SDL_Event& event);

    // The key a controller button stands for (0: none).
    static WORD KeyOfButton(int button);

private:
    struct Pad {
        int32_t id = 0;
        uint32_t heldButtons = 0;
        int across = 0; // -1 left, 0, +1 right
        int down = 0;   // -1 up, 0, +1 down
    };

    Pad& Find(int32_t id);
    void Button(int32_t id, int button, bool down);
    void Stick(int32_t id, int axis, float position);
    void Removed(int32_t id);
    void Send(WORD key, bool down);

    KeySink m_sink;
    std::vector<Pad> m_pads;
};

} // namespace Platform
