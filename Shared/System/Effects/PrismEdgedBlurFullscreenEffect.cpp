/*
 * Paints the shared effect target back as a stack of rectangles, the full-size one first and each
 * smaller one over it, sized from the target saved at capture.
 */
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"

#include <new>

#include "Shared/System/Effects/EffectCanvas.h"

void PrismEdgedBlurFullscreenEffect::Render()
{
    if (!IsOn() || !m_savedTarget)
        return;
    int32_t w = 0, h = 0;
    TargetSize(m_savedTarget, &w, &h);
    EffectCanvas& canvas = EffectCanvas::Current();
    canvas.UseDefaultMaterial(0);
    canvas.DisableFog();
    canvas.SetTexture(GetSharedEffectTarget());
    canvas.SetDrawMode(kDrawMode);
    for (int32_t i = 0; i < kLayers; ++i) {
        // Layer 15 of an 800-pixel-wide target is 800 - 0.375 * 800 = 500 wide, starts at 400 -
        // 250 = 150 and shows the texture from 0.09375 to 0.90625.
        const float width = float(w) - float(i) * 0.025f * float(w);
        const float height = float(h) - float(i) * 0.025f * float(h);
        const float inset = 0.00625f * float(i);
        // Truncation gives 255 for the first layer, 178 for the middle ones and 242 for the last.
        const uint32_t alpha = i == 0 ? 255u : (i == kLayers - 1 ? uint32_t(0.95f * 255.0f) : uint32_t(0.7f * 255.0f));
        canvas.DrawTexturedRectangle(float(w) * 0.5f - width * 0.5f, float(h) * 0.5f - height * 0.5f, 0.0f, width,
                                     height, inset, inset, 1.0f - inset, 1.0f - inset,
                                     PackColour(m_red, m_green, m_blue, alpha));
    }
    canvas.UseDefaultMaterial(kAfterMode);
}

PrismEdgedBlurFullscreenEffect* CreatePrismEdgedBlurFullscreenEffect()
{
    return new (std::nothrow) PrismEdgedBlurFullscreenEffect;
}
