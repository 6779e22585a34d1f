#include "Shared/System/Effects/MotionBlurFullscreenEffect.h"

#include <new>


void MotionBlurFullscreenEffect::BeginCapture()
{
    if (IsOn())
        ++m_captureCount;
}

void MotionBlurFullscreenEffect::EndCapture()
{
    if (IsOn() && m_captureCount > 0)
        --m_captureCount;
}

void MotionBlurFullscreenEffect::SetState(int32_t state)
{
    FullscreenEffect::SetState(state);
    // The frame-clear switch it would flip keeps clearing in this game: the
    // picture must not smear, so nothing is asked of the engine.
}

MotionBlurFullscreenEffect* CreateMotionBlurFullscreenEffect()
{
    return new (std::nothrow) MotionBlurFullscreenEffect;
}
