#pragma once
// "PostRB": switches the full-screen effect "RadialBlurFullscreenEffect" on
// the level: installs it with its parameters, removes it or sets its state.
#include <cstdint>

#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

class RadialBlurEvent : public PostEffectEvent {
public:
    struct Data {
        uint32_t colour = 0; // "C": red, green, blue in the low bytes
    };

    int ReadProperty(PropertyReader& reader) override;
    void Install(Level* level) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "RadialBlurFullscreenEffect"; }

private:
    Data m_kind;
};
