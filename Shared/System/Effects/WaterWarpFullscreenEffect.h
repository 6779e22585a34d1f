#pragma once
// "WaterWarpFullscreenEffect": the finished picture copied into the shared
// effect target and drawn back through a 3 x 3 grid of screen cells whose
// texture coordinates wander on small random circles, tinted. This is the
// platform-neutral part: the wandering points and the grid; the Direct3D 9
// class (WaterWarpFullscreenEffect_DX9) copies and draws.
#include <cstdint>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Math/Vec3.h"

class WaterWarpFullscreenEffect : public FullscreenEffect {
public:
    static constexpr const char* kClassName = "WaterWarpFullscreenEffect";
    static constexpr int32_t kCells = 3;
    static constexpr int32_t kPoints = kCells + 1;
    static constexpr int32_t kPointCount = kPoints * kPoints;
    static constexpr int32_t kCellCount = kCells * kCells;
    static constexpr int32_t kVertices = kCellCount * 6;

    // A grid point's wander: its texture coordinate is offset by radius x
    // (cos phase, sin phase).
    struct Wander {
        float phase;
        float radius;
        float phaseSpeed;
        float phaseSpeedRange;
        float radiusSpeed;
        float radiusLimit;
        float ramp;  // 0 to 1: how much of the radius speed applies
    };

    // Reseeds the program's random generator from the clock (whole seconds)
    // and draws every point's wander.
    WaterWarpFullscreenEffect();

    // One frame of wandering.
    void UpdatePoints(float dt);
    // The grid's 54 vertices over the pixel rectangle (x, y, w, h) showing
    // the texture rectangle (uMin, vMin)-(uMax, vMax) inset by the margin.
    void BuildGrid(float uMin, float vMin, float uMax, float vMax, float w, float h, float x, float y);

    const Wander& GetPoint(int32_t i) const { return m_points[i]; }
    Wander& Point(int32_t i) { return m_points[i]; }
    const Vec3* GridPositions() const { return m_trianglePositions; }
    const float* GridUVs() const { return m_triangleUVs; }
    const uint32_t* GridColours() const { return m_triangleColours; }

    int32_t m_cellsX = kCells;
    int32_t m_cellsY = kCells;
    int32_t m_pointsX = kPoints;
    int32_t m_pointsY = kPoints;
    int32_t m_pointCount = kPointCount;
    float m_margin = 0.03f;
    int32_t m_cellCount = kCellCount;
    uint8_t m_tint[3] = {64, 128, 255};
    float m_phaseSpeedScale = 0.5f;
    float m_radiusSpeedScale = 0.5f;

protected:
    Wander m_points[kPointCount];
    int32_t m_captureCount = 0;
    Vec3 m_positions[kPointCount];
    float m_uvs[kPointCount * 2];
    uint32_t m_colours[kPointCount];
    Vec3 m_trianglePositions[kVertices];
    float m_triangleUVs[kVertices * 2];
    uint32_t m_triangleColours[kVertices];
};
