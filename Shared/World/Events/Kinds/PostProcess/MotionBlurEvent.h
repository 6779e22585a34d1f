#pragma once
// "PostMB": switches the full-screen effect "MotionBlurFullscreenEffect". Its keys are read; the action is
// not built yet.
#include <cstdint>

#include "Shared/World/Events/Kinds/PostProcess/PostEffectEvent.h"

class MotionBlurEvent : public PostEffectEvent {
public:
    struct Data {
        float amount = 1.0f; // "al"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    const char* GetEffectName() const override { return "MotionBlurFullscreenEffect"; }

private:
    Data m_kind;
};
