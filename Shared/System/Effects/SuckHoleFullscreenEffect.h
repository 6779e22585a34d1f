#pragma once
// "SuckHoleFullscreenEffect": a 9 x 9 grid of white screen points with each
// point's distance to a centre relative to half the screen diagonal. Its
// capture is blocked from construction, so it never captures nor draws.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/System/Effects/CaptureFullscreenEffect.h"

class SuckHoleFullscreenEffect : public CaptureFullscreenEffect {
public:
    static constexpr const char* kClassName = "SuckHoleFullscreenEffect";
    static constexpr int32_t kGrid = 9;
    static constexpr int32_t kPointCount = kGrid * kGrid;

    // `number` is kept as given (its event passes at least 0.01).
    explicit SuckHoleFullscreenEffect(float number);

    // The centre in pixels and the mode; every point's relative distance is
    // recomputed over the current render target.
    void SetParameters(float centreX, float centreY, int32_t mode);

    float GetNumber() const { return m_number; }
    float GetDistance(int32_t i) const { return m_distances[i]; }
    const Vec3& GetPoint(int32_t i) const { return m_points[i]; }
    int32_t GetMode() const { return m_mode; }

private:
    void PlacePoints();

    float m_number;
    float m_centreX = 0.0f;
    float m_centreY = 0.0f;
    int32_t m_mode = 0;
    Vec3 m_points[kPointCount];
    uint32_t m_colours[kPointCount];
    float m_distances[kPointCount];
};

SuckHoleFullscreenEffect* CreateSuckHoleFullscreenEffect(float number);
