/*
 * Sets up a text with a limited life: the constructor starts the timer, and its expiry destroys
 * the widget.
 */
#include "Game/Shell/Screen/MessageWidget.h"

MessageWidget::MessageWidget(const char* message, float lifetime, float scale, int32_t fontNumber, float newX,
                             float newY, int32_t horizontal, int32_t vertical)
    : Widget(0u, message)
{
    SetTimer(lifetime);
    fontScaleX = fontScaleY = scale;
    font = fontNumber;
    positionX = newX;
    positionY = newY;
    anchorX = AnchorOf(horizontal);
    anchorY = AnchorOf(vertical);
}

MessageWidget::~MessageWidget() = default;

float MessageWidget::AnchorOf(int32_t mode)
{
    // The anchor is a shift in widget sizes: at position 0.9, a width of 0.2 and mode 2 cover 0.7
    // to 0.9.
    return mode == 1 ? 0.0f : mode == 2 ? -1.0f : -0.5f;
}

void MessageWidget::Update(float dt)
{
    Widget::Update(dt);
}

void MessageWidget::OnTimerExpired()
{
    Destroy();
}
