/*
 * Starts the timer and a nearly clear alpha on construction; Update then raises the alpha until
 * the timer callback ends the widget.
 */
#include "Game/Shell/Screen/HotpointMessage.h"

HotpointMessage::HotpointMessage(const char* message, float lifetime) : Widget(0u, message)
{
    SetTimer(lifetime);
    positionX = 0.5f;
    anchorX = -0.5f;
    positionY = 1.0f;
    anchorY = -2.0f;
    SetAlpha(0.01f);
}

HotpointMessage::~HotpointMessage() = default;

void HotpointMessage::Update(float dt)
{
    const float alpha = GetAlpha();
    if (alpha < 1.0f) {
        // Gains 2 a second, capped at 1 for long frames.
        const float next = alpha + 2.0f * dt;
        SetAlpha(next < 1.0f ? next : 1.0f);
    }
    Widget::Update(dt);
}

void HotpointMessage::OnTimerExpired()
{
    Destroy();
}
