#pragma once
// "MotionBlurFullscreenEffect": counts its captures and keeps its blur
// amount; it draws nothing and leaves the frame clearing on.
#include <cstdint>

#include "Engine/Core/Managers/FullscreenEffect.h"

class MotionBlurFullscreenEffect : public FullscreenEffect {
public:
    static constexpr const char* kClassName = "MotionBlurFullscreenEffect";

    MotionBlurFullscreenEffect() : FullscreenEffect(kClassName) {}

    void BeginCapture() override;
    void EndCapture() override;
    void SetState(int32_t state) override;

    int32_t GetCaptureCount() const { return m_captureCount; }

    float m_amount = 0.64f;

private:
    int32_t m_captureCount = 0;
};

MotionBlurFullscreenEffect* CreateMotionBlurFullscreenEffect();
