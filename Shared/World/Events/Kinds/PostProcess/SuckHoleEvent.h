#pragma once
// "PostSH": switches the full-screen effect "SuckHoleFullscreenEffect". Its keys are read; the action is
// not built yet.
#include <cstdint>

#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

class SuckHoleEvent : public PostEffectEvent {
public:
    struct Data {
        float centreX = 0.5f; // "hx": fraction of the screen
        float centreY = 0.5f; // "hy"
        int32_t mode = 0; // "di"
        float number = 0.0f; // "T": creation number
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "SuckHoleFullscreenEffect"; }

private:
    Data m_kind;
};
