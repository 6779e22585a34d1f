#pragma once
// "PrismEdgedBlurFullscreenEffect": the captured scene drawn back as sixteen
// centred copies shrinking to 0.625 of the screen, the inner ones half
// transparent, tinted by the colour.
#include <cstdint>

#include "Shared/System/Effects/CaptureFullscreenEffect.h"

class PrismEdgedBlurFullscreenEffect : public CaptureFullscreenEffect {
public:
    static constexpr const char* kClassName = "PrismEdgedBlurFullscreenEffect";
    static constexpr int32_t kLayers = 16;
    static constexpr uint32_t kDrawMode = 0x5555333;
    // Blending and the depth test back on afterwards.
    static constexpr uint32_t kAfterMode = 0x5533335;

    PrismEdgedBlurFullscreenEffect() : CaptureFullscreenEffect(kClassName) {}

    // Nothing before a capture: there is no target to size the copies from.
    void Render() override;

    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
};

PrismEdgedBlurFullscreenEffect* CreatePrismEdgedBlurFullscreenEffect();
