/*
 * Counts nested captures and swaps the render target only at the outermost pair: BeginCapture,
 * then AfterBeginCapture to clear, then EndCapture. Two static helpers size an image and pack a
 * colour.
 */
#include "Shared/System/Effects/CaptureFullscreenEffect.h"

#include "Shared/System/Effects/EffectCanvas.h"
#include "Shared/System/TextureImage.h"

void CaptureFullscreenEffect::BeginCapture()
{
    if (!IsOn() || m_captureBlocked)
        return;
    if (m_captureCount == 0 && GetObjects().Count() == 0) {
        EffectCanvas& canvas = EffectCanvas::Current();
        // Saved before the switch, since EndCapture has no other record of the target to restore.
        m_savedTarget = canvas.GetRenderTarget();
        canvas.SetRenderTarget(GetSharedEffectTarget());
    }
    ++m_captureCount;
}

void CaptureFullscreenEffect::AfterBeginCapture()
{
    // The count check keeps the clear from wiping the current target when no capture is open.
    if (!IsOn() || m_captureBlocked || m_captureCount <= 0 || GetObjects().Count() != 0)
        return;
    EffectCanvas::Current().ClearTarget();
}

void CaptureFullscreenEffect::EndCapture()
{
    if (!IsOn() || m_captureBlocked || m_captureCount <= 0)
        return;
    if (--m_captureCount == 0 && GetObjects().Count() == 0)
        EffectCanvas::Current().SetRenderTarget(m_savedTarget);
}

void CaptureFullscreenEffect::TargetSize(const TextureImage* image, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    if (!image)
        return;
    if (image->levelCount > 1) {
        *width = image->LevelWidth(0);
        *height = image->LevelHeight(0);
    } else {
        *width = image->width;
        *height = image->height;
    }
}

uint32_t CaptureFullscreenEffect::PackColour(float red, float green, float blue, uint32_t alpha)
{
    // Values are masked, not clamped: 0.5 gives 127, but 2.0 gives 510 and wraps to 254.
    auto byte = [](float v) { return uint32_t(int32_t(v * 255.0f)) & 0xFFu; };
    return byte(red) | byte(green) << 8 | byte(blue) << 16 | (alpha & 0xFFu) << 24;
}
