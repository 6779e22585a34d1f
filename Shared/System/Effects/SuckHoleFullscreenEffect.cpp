/*
 * Spreads a grid of points over the current render target and measures how far each lies from a
 * chosen centre. The distances are zero until SetParameters runs, which places the points again
 * first because the target's size may have changed.
 */
#include "Shared/System/Effects/SuckHoleFullscreenEffect.h"

#include <cmath>
#include <new>

#include "Shared/System/Effects/EffectCanvas.h"

SuckHoleFullscreenEffect::SuckHoleFullscreenEffect(float number) : CaptureFullscreenEffect(kClassName), m_number(number)
{
    m_captureBlocked = true;
    for (int32_t i = 0; i < kPointCount; ++i) {
        m_colours[i] = 0xFFFFFFFFu;
        m_distances[i] = 0.0f;
    }
    PlacePoints();
}

void SuckHoleFullscreenEffect::PlacePoints()
{
    // Nine points span eight gaps, so both edges are covered: at a width of 800 the columns stand
    // at 0, 100 and so on to 800.
    int32_t width = 0, height = 0;
    TargetSize(EffectCanvas::Current().GetRenderTarget(), &width, &height);
    for (int32_t i = 0; i < kGrid; ++i)
        for (int32_t j = 0; j < kGrid; ++j)
            m_points[i * kGrid + j] =
                Vec3{float(j) * float(width) / float(kGrid - 1), float(i) * float(height) / float(kGrid - 1), 0.0f};
}

void SuckHoleFullscreenEffect::SetParameters(float centreX, float centreY, int32_t mode)
{
    m_centreX = centreX;
    m_centreY = centreY;
    m_mode = mode;
    PlacePoints();
    int32_t width = 0, height = 0;
    TargetSize(EffectCanvas::Current().GetRenderTarget(), &width, &height);
    // For 800 x 600 this is 500. A centre in the middle puts the corners at 1; a centre on one
    // corner puts the opposite one at 2.
    const float halfDiagonal = 0.5f * std::sqrt(float(width) * float(width) + float(height) * float(height));
    for (int32_t i = 0; i < kPointCount; ++i) {
        const float dx = m_points[i].x - centreX;
        const float dy = m_points[i].y - centreY;
        const float d = std::sqrt(dx * dx + dy * dy);
        m_distances[i] = halfDiagonal > 0.0f ? d / halfDiagonal : 0.0f;
    }
}

SuckHoleFullscreenEffect* CreateSuckHoleFullscreenEffect(float number)
{
    return new (std::nothrow) SuckHoleFullscreenEffect(number);
}
