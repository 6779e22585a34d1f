#pragma once
// A text shown for a time and then gone: the display-message script events
// and the loading screen's texts. Its actor timer runs the time; when it
// runs out the widget destroys itself.
#include <cstdint>

#include "Game/Shell/Screen/Widget.h"

class MessageWidget : public Widget {
public:
    // x and y in screen fractions; horizontal and vertical mode 1 place the
    // left or top edge there, 2 the right or bottom edge, anything else the
    // centre. A font of 0 inherits (the default font).
    MessageWidget(const char* text, float lifetime, float scale, int32_t fontNumber, float x, float y,
                  int32_t horizontal, int32_t vertical);
    ~MessageWidget() override;

    void Update(float dt) override;
    void OnTimerExpired() override;

    // The anchor of an edge mode: 1 the near edge (0), 2 the far one (-1), else the centre.
    static float AnchorOf(int32_t mode);
};
