#pragma once
// "PostWW": switches the full-screen effect "WaterWarpFullscreenEffect" on
// the level: installs it with its parameters, removes it or sets its state.
#include <cstdint>

#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

class WaterWarpEvent : public PostEffectEvent {
public:
    struct Data {
        uint32_t colour = 0; // "C": red, green, blue in the low bytes
        float phaseSpeedScale = 0.0f; // "rs"
        float radiusSpeedScale = 0.0f; // "ws"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Install(Level* level) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "WaterWarpFullscreenEffect"; }

private:
    Data m_kind;
};
