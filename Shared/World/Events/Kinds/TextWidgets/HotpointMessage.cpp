/*
 * A timed notice widget that starts almost invisible, raises both fade values together on each
 * update and removes itself when its timer expires.
 */
#include "Shared/World/Events/Kinds/TextWidgets/HotpointMessage.h"

const ClassInfo HotpointMessage::s_classInfo = {&Widget::s_classInfo};

HotpointMessage::HotpointMessage(const char* message, float lifetime) : Widget("Hotpoint", "Widget", "", 0)
{
    SetText(message);
    SetTimer(lifetime);
    placement[0] = 0.5f;
    placement[1] = -0.5f;
    placement[2] = 1.0f;
    placement[3] = -2.0f;
    fade[0] = 0.01f;
    fade[1] = 0.01f;
}

HotpointMessage::~HotpointMessage() = default;

const ClassInfo* HotpointMessage::GetClassInfo() const
{
    return &s_classInfo;
}

void HotpointMessage::Update(float dt)
{
    if (fade[0] < 1.0f) {
        // Rises by 2 per second and stops at 1: a step of 0.1 s takes 0.01 to 0.21, and full
        // strength comes after about 0.495 s.
        const float next = fade[0] + 2.0f * dt;
        fade[0] = next < 1.0f ? next : 1.0f;
        fade[1] = fade[0];
    }
    Widget::Update(dt);
}

void HotpointMessage::OnTimerExpired()
{
    Destroy();
}
