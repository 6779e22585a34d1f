#pragma once
// "Screen flash": starts a screen flash actor. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ScreenFlashEvent : public Event {
public:
    struct Data {
        float time = 1.0f; // "Time"
        float fadeInTime = 0.1f; // "FadeInTime"
        float fadeOutTime = 0.1f; // "FadeOutTime"
        float red = 0.0f; // "Red"
        float green = 0.0f; // "Green"
        float blue = 0.0f; // "Blue"
        float alpha = 0.0f; // "Alpha"
        float radius = 0.0f; // "Radius"
        int32_t affect = 0; // "Affect": kept; no effect
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
