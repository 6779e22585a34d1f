#pragma once
// The pieces the sample's widget screens (the front end's and the pause
// screen) are built from: one writing of each, so that they stay alike.
#include <cstdint>
#include <vector>

#include "tools/LinkBlockWriter.h"
#include "tools/PropertyNode.h"

namespace Tools {

struct SampleScreen {
    // The screen proxy's size in world units: a widget's scale over it is
    // its fraction of the screen, its position the place of its centre.
    static constexpr float kProxyWidth = 16.0f;
    static constexpr float kProxyHeight = 12.0f;

    // The pad's bits as "CoBu" numbers them (1 << B).
    static constexpr int32_t kButtonLeft = 0;    // 0x1
    static constexpr int32_t kButtonRight = 1;   // 0x2
    static constexpr int32_t kButtonUp = 2;      // 0x4
    static constexpr int32_t kButtonDown = 3;    // 0x8
    static constexpr int32_t kButtonBack = 4;    // 0x10 (Escape gives 0x30)
    static constexpr int32_t kButtonSelect = 6;  // 0x40
    static constexpr int32_t kButtonPause = 19;  // 0x80000
    // A screen's level flag word ("iTyp"): bit 1 makes it the front-end
    // level the program's window keys, mouse buttons and text entry look
    // for; bit 0 clear has pad 0 read the window's keys (arrows, Enter,
    // Space, Escape, the mouse buttons) while it is on top, not the action
    // map, which binds none of them to the bits the screens read.
    static constexpr int32_t kLevelFlags = 2;
    // "CoBu" states: pressed or let go in this frame.
    static constexpr int32_t kPressed = 0;
    static constexpr int32_t kReleased = 1;

    // The height (world units on the proxy) whose centre is the given
    // fraction of the screen from its top.
    static float FromTop(float fraction);
    // "Pos" in the middle across, `fromTop` of the screen down.
    static PropertyNode Placement(float fromTop);
    // "Scale" of the given fractions of the screen.
    static PropertyNode Size(float widthFraction, float heightFraction);
    // The links run when `button` is in `state`.
    static LinkBlock Button(int32_t state, int32_t button, std::vector<LinkEntry> events);
};

} // namespace Tools
