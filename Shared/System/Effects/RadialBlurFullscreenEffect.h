#pragma once
// "RadialBlurFullscreenEffect": the captured scene drawn back as eight
// translucent copies turned from -3 to +2.25 degrees about the screen centre,
// tinted by the colour.
#include <cstdint>

#include "Shared/System/Effects/CaptureFullscreenEffect.h"

class RadialBlurFullscreenEffect : public CaptureFullscreenEffect {
public:
    static constexpr const char* kClassName = "RadialBlurFullscreenEffect";
    static constexpr int32_t kLayers = 8;
    static constexpr int32_t kVertices = kLayers * 6;
    static constexpr uint32_t kDrawMode = 0x5555335;
    static constexpr uint32_t kCopyAlpha = 64;

    RadialBlurFullscreenEffect() : CaptureFullscreenEffect(kClassName) {}

    // Nothing before a capture: there is no target to size the copies from.
    void Render() override;

    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
};

RadialBlurFullscreenEffect* CreateRadialBlurFullscreenEffect();
