#pragma once
// The time left of a multiplayer match with a time limit, at the top of the
// screen on its picture; the last ten seconds turn it red, and it stays red.
#include "Game/Shell/Screen/Widget.h"

class MatchTimerWidget : public Widget {
public:
    static constexpr const char* kPicture = "\\Data\\Textures\\OnScreenGraphics\\multiplayer\\OSG_bh_Multitimer.tga";
    static constexpr uint32_t kWarningColour = 0xFF4100F5u;  // bytes 245, 0, 65, 255
    static constexpr float kWarningSeconds = 10.0f;

    MatchTimerWidget();
    ~MatchTimerWidget() override;

    // "mm:ss" of the seconds left.
    void SetTime(float seconds);
};
