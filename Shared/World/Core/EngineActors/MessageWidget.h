#pragma once
// A text widget that shows a message for its time and then goes: its actor
// timer runs the time, and on expiry it destroys itself.
#include <cstdint>

#include "Shared/World/Core/EngineActors/Widget.h"

class MessageWidget : public Widget {
public:
    static const ClassInfo s_classInfo;

    // x and y in screen fractions; horizontal and vertical: 1 left or top,
    // 2 right or bottom, else centred. A font of 0 is the default.
    MessageWidget(const char* message, float seconds, float scale, int32_t fontNumber, float x, float y,
                  int32_t horizontal, int32_t vertical);
    ~MessageWidget() override;

    const ClassInfo* GetClassInfo() const override;
    void Setup() override;
    void OnTimerExpired() override;

    float GetLifetime() const { return lifetime; }

protected:
    float lifetime;
};
