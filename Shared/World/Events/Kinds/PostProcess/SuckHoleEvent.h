#pragma once
// "PostSH": switches the full-screen effect "SuckHoleFullscreenEffect" on
// the level: installs it with its parameters, removes it or sets its state.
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
    void Install(Level* level) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "SuckHoleFullscreenEffect"; }

private:
    Data m_kind;
};
