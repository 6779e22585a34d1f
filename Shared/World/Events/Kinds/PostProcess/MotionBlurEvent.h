#pragma once
// "PostMB": switches the full-screen effect "MotionBlurFullscreenEffect" on
// the level: installs it with its parameters, removes it or sets its state.
#include <cstdint>

#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

class MotionBlurEvent : public PostEffectEvent {
public:
    struct Data {
        float amount = 1.0f; // "al"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Install(Level* level) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "MotionBlurFullscreenEffect"; }

private:
    Data m_kind;
};
