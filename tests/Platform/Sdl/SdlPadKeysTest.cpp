// A game controller's navigation as window keys: which buttons are keys,
// the stick's lean with its gap between pressing and letting go, and the
// keys a removed controller held let go.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <string>
#include <vector>

#include "Platform/Sdl/SdlPadKeys.h"

namespace {

using Platform::SdlPadKeys;

SDL_Event ButtonEvent(int32_t pad, int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(button);
    return e;
}

// Builds a stick or trigger event from a position between -1 and 1, scaled to SDL's 16-bit range:
// 0.4 becomes 13106 and -1 becomes -32767. Positions outside that range would not fit in the
// Sint16.
SDL_Event AxisEvent(int32_t pad, int axis, float position)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(position * 32767.0f);
    return e;
}

// Keys outside the navigation set become "?", which matches no expected list, so an unexpected key
// shows up as a failure.
std::string Name(WORD key)
{
    switch (key) {
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Escape";
    default: return "?";
    }
}

// Feeds SDL events to one SdlPadKeys and records the keys it sends through its callback. Held
// buttons and stick leans carry over from one Sent call to the next within a test, so the order of
// calls matters.
class PadKeys : public ::testing::Test {
protected:
    // What the events sent, as "Down+" (down) and "Down-" (up), with the scan codes checked.
    std::vector<std::string> Sent(std::vector<SDL_Event> events)
    {
        std::vector<std::string> sent;
        for (const SDL_Event& e : events) {
            // Cleared before each event, as its keys are copied to the result right after Take
            // returns.
            m_sent.clear();
            m_keys.Take(e);
            sent.insert(sent.end(), m_sent.begin(), m_sent.end());
        }
        return sent;
    }

    // Declared before m_keys, so it is built first and destroyed last and the callback has a live
    // list throughout.
    std::vector<std::string> m_sent;
    SdlPadKeys m_keys{[this](WORD key, bool down, int scancode) {
        // The scan code has to fit the virtual key; whatever is not one of the five named keys is
        // held to the right arrow's code.
        const int expected = key == VK_RETURN ? SDL_SCANCODE_RETURN : key == VK_ESCAPE ? SDL_SCANCODE_ESCAPE
                           : key == VK_UP     ? SDL_SCANCODE_UP
                           : key == VK_DOWN   ? SDL_SCANCODE_DOWN
                           : key == VK_LEFT   ? SDL_SCANCODE_LEFT
                                              : SDL_SCANCODE_RIGHT;
        EXPECT_EQ(scancode, expected) << Name(key);
        m_sent.push_back(Name(key) + (down ? "+" : "-"));
    }};
};

TEST_F(PadKeys, TheDPadABStartAndBackAreKeysAndNoOtherButton)
{
    const struct {
        int button;
        const char* key; // null: none
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
        {SDL_CONTROLLER_BUTTON_A, "Enter"},          {SDL_CONTROLLER_BUTTON_START, "Enter"},
        {SDL_CONTROLLER_BUTTON_B, "Escape"},         {SDL_CONTROLLER_BUTTON_BACK, "Escape"},
        {SDL_CONTROLLER_BUTTON_X, nullptr},          {SDL_CONTROLLER_BUTTON_Y, nullptr},
        {SDL_CONTROLLER_BUTTON_GUIDE, nullptr},      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, nullptr},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, nullptr}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, nullptr},
    };
    // One m_keys serves the whole loop, so each button is let go before the next case. That
    // matters for A and Start, which share Enter, and for B and Back, which share Escape.
    for (const auto& c : cases) {
        const std::vector<std::string> expected
            = c.key ? std::vector<std::string>{std::string(c.key) + "+", std::string(c.key) + "-"}
                    : std::vector<std::string>{};
        EXPECT_EQ(Sent({ButtonEvent(0, c.button, true), ButtonEvent(0, c.button, true),
                        ButtonEvent(0, c.button, false), ButtonEvent(0, c.button, false)}),
                  expected)
            << "button " << c.button << ": a second down or up is no key";
    }
}

TEST_F(PadKeys, TheLeftStickLeansIntoArrowKeysWithAGapBeforeLettingGo)
{
    // Each step starts from the state the one before left. A press comes somewhere between 0.4 and
    // 0.6 and a release between 0.35 and 0.2, so a stick trembling near one point doesn't repeat
    // the key. A swing from -0.7 to 0.8 in one event lets Left go before pressing Right. The axes
    // are separate: Right stays held while y moves, and positive y is down, as in SDL. The right
    // stick and the trigger send nothing.
    const int x = SDL_CONTROLLER_AXIS_LEFTX, y = SDL_CONTROLLER_AXIS_LEFTY;
    const struct {
        int axis;
        float position;
        std::vector<std::string> sent;
    } steps[] = {
        {x, 0.4f, {}},
        {x, 0.6f, {"Right+"}},
        {x, 0.9f, {}},
        {x, 0.35f, {}}, // inside the gap: still held
        {x, 0.2f, {"Right-"}},
        {x, -0.7f, {"Left+"}},
        {x, 0.8f, {"Left-", "Right+"}},
        {y, 1.0f, {"Down+"}},
        {y, -1.0f, {"Down-", "Up+"}},
        {y, 0.0f, {"Up-"}},
        {SDL_CONTROLLER_AXIS_RIGHTY, 1.0f, {}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f, {}},
    };
    for (const auto& s : steps)
        EXPECT_EQ(Sent({AxisEvent(0, s.axis, s.position)}), s.sent) << s.axis << " at " << s.position;
}

TEST_F(PadKeys, TwoControllersKeepTheirOwnStateAndARemovedOneLetsGo)
{
    // Controller 2 leans just 0.2, too little for a key, so its B is the one press it adds.
    EXPECT_EQ(Sent({AxisEvent(1, SDL_CONTROLLER_AXIS_LEFTY, 0.9f), ButtonEvent(1, SDL_CONTROLLER_BUTTON_A, true),
                    AxisEvent(2, SDL_CONTROLLER_AXIS_LEFTY, 0.2f), ButtonEvent(2, SDL_CONTROLLER_BUTTON_B, true)}),
              (std::vector<std::string>{"Down+", "Enter+", "Escape+"}));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal, SDL gives the same instance id that the button and axis events carry, which
    // is how the held keys are found.
    removed.cdevice.which = 1;
    // Enter is let go before Down, the reverse of how they were pressed. Escape is absent because
    // controller 2 holds it.
    EXPECT_EQ(Sent({removed}), (std::vector<std::string>{"Enter-", "Down-"}));
    EXPECT_EQ(Sent({removed}), std::vector<std::string>{}) << "once";
    // Controller 2's state came through the removal untouched, so its B still has a key to let go.
    EXPECT_EQ(Sent({ButtonEvent(2, SDL_CONTROLLER_BUTTON_B, false)}), std::vector<std::string>{"Escape-"});
}

} // namespace
