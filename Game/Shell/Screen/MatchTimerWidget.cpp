/*
 * Sets up a centred panel near the top of the screen and rewrites its text as minutes and seconds
 * whenever SetTime is called.
 */
#include "Game/Shell/Screen/MatchTimerWidget.h"

#include <cstdio>

MatchTimerWidget::MatchTimerWidget() : Widget(kPresetPanel, "00:00")
{
    horizontalAlignment = verticalAlignment = kAlignCentre;
    positionX = 0.5f;
    positionY = 0.1f;
    anchorX = anchorY = -0.5f;
    relativeWidth = 0.2f;
    relativeHeight = 0.125f;
    picturePath = kPicture;
    font = 4;
    fontScaleX = fontScaleY = 0.6f;
}

MatchTimerWidget::~MatchTimerWidget() = default;

void MatchTimerWidget::SetTime(float seconds)
{
    // A finished or absurd time shows as its nearest sensible value.
    const float shownSeconds = seconds > 0.0f ? (seconds < 1e6f ? seconds : 1e6f) : 0.0f;
    char shown[32];
    // 0.016666668 is 1/60: 125.7 seconds shows as 02:05. The cap above keeps the conversions to
    // int in range.
    std::snprintf(shown, sizeof shown, "%02d:%02d", int(shownSeconds * 0.016666668f), int(shownSeconds) % 60);
    SetText(shown);
    // Nothing here sets the earlier colour back.
    if (seconds <= kWarningSeconds)
        textColour = kWarningColour;
}
