/*
 * Fills a widget with a message, one scale for both directions and its placement, then lets the
 * actor timer end it: Setup starts the timer and its expiry destroys the widget.
 */
#include "Shared/World/Core/EngineActors/MessageWidget.h"

const ClassInfo MessageWidget::s_classInfo = {&Widget::s_classInfo};

MessageWidget::MessageWidget(const char* message, float seconds, float scale, int32_t fontNumber, float x, float y,
                             int32_t horizontal, int32_t vertical)
    : Widget("Message", "Widget", "", 0), lifetime(seconds)
{
    SetText(message);
    widthScale = scale;
    heightScale = scale;
    font = fontNumber;
    placement[0] = x;
    placement[1] = y;
    // The alignments are whole numbers kept as floats, because placement is one float array shared
    // with x and y.
    placement[2] = float(horizontal);
    placement[3] = float(vertical);
}

MessageWidget::~MessageWidget() = default;

const ClassInfo* MessageWidget::GetClassInfo() const
{
    return &s_classInfo;
}

void MessageWidget::Setup()
{
    Widget::Setup();
    // The timer starts once the message is in its level, so it counts that level's time.
    SetTimer(lifetime);
}

void MessageWidget::OnTimerExpired()
{
    Destroy();
}
