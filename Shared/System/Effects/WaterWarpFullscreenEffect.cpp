/*
 * Makes the moving grid of the water warp. The constructor gives each grid point a random phase,
 * radius and speeds, UpdatePoints advances them by the frame time, and BuildGrid turns them into
 * texture offsets and spreads the cells out into triangle arrays. A derived class draws from those
 * arrays, so BuildGrid has to run before they are read.
 */
#include "Shared/System/Effects/WaterWarpFullscreenEffect.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Runtime/EngineRuntime.h"

namespace {
constexpr float kHalfTurn = 3.14159265f;
constexpr float kFullTurn = 6.2831853f;
}

WaterWarpFullscreenEffect::WaterWarpFullscreenEffect() : FullscreenEffect(kClassName)
{
    SeedRandom(int32_t(int64_t(GetTimeSeconds())));
    const float m = m_margin;
    for (Wander& w : m_points) {
        // The two limits are drawn first because the values below are picked within them. With the
        // default margin of 0.03 a radius limit lies between 0.015 and 0.03; staying within the
        // margin keeps the shifted coordinates inside the texture rectangle.
        w.phaseSpeedRange = RandomFloat(0.0f, kHalfTurn);
        w.radiusLimit = RandomFloat(m * 0.5f, m);
        w.phase = RandomFloat(-w.phaseSpeedRange, w.phaseSpeedRange);
        w.radius = RandomFloat(-w.radiusLimit, w.radiusLimit);
        w.phaseSpeed = RandomFloat(-w.phaseSpeedRange, w.phaseSpeedRange) * m_phaseSpeedScale;
        w.radiusSpeed = RandomFloat(-w.radiusLimit, w.radiusLimit) * m_radiusSpeedScale;
        w.ramp = 0.0f;
    }
    for (Vec3& p : m_positions)
        p = Vec3{0.0f, 0.0f, 0.0f};
    for (float& uv : m_uvs)
        uv = 0.0f;
    for (uint32_t& c : m_colours)
        c = 0;
}

void WaterWarpFullscreenEffect::UpdatePoints(float dt)
{
    for (Wander& w : m_points) {
        // The phase feeds only sine and cosine, so taking off a full turn does not move the point.
        w.phase += dt * w.phaseSpeed;
        if (w.phase > kFullTurn)
            w.phase -= kFullTurn;
        else if (w.phase < -kFullTurn)
            w.phase += kFullTurn;
        // The ramp is used before it grows, so the radius rests for one update after a turn and
        // regains full speed over a second.
        w.radius += dt * w.ramp * w.radiusSpeed;
        if (w.ramp < 1.0f)
            w.ramp = std::fmin(w.ramp + dt, 1.0f);
        // Only a point still heading outward turns: one held at its limit
        // with the ramp at 0 would otherwise turn back and forth for good.
        if (std::fabs(w.radius) >= w.radiusLimit && w.radius * w.radiusSpeed > 0.0f) {
            w.radiusSpeed = -w.radiusSpeed;
            w.ramp = 0.0f;
            w.radius = std::copysign(w.radiusLimit, w.radius);
        }
    }
}

void WaterWarpFullscreenEffect::BuildGrid(float uMin, float vMin, float uMax, float vMax, float w, float h, float x,
                                          float y)
{
    const float m = m_margin;
    // For a texture range of 0 to 1 and a margin of 0.03 the step is 0.94 / 3, which puts the
    // columns at about 0.03, 0.343, 0.657 and 0.97.
    const float du = (uMax - m - (uMin + m)) / float(kCells);
    const float dv = (vMax - m - (vMin + m)) / float(kCells);
    // The first tint byte goes lowest: 64, 128, 255 pack to 0xFFFF8040.
    const uint32_t colour = uint32_t(m_tint[0]) | uint32_t(m_tint[1]) << 8 | uint32_t(m_tint[2]) << 16 | 0xFF000000u;
    for (int32_t i = 0; i < kPoints; ++i) {
        for (int32_t j = 0; j < kPoints; ++j) {
            const int32_t n = i * kPoints + j;
            const Wander& wander = m_points[n];
            m_positions[n] = Vec3{x + float(j) * w / float(kCells), y + float(i) * h / float(kCells), 1.0f};
            m_uvs[n * 2] = uMin + m + float(j) * du + wander.radius * std::cos(wander.phase);
            m_uvs[n * 2 + 1] = vMin + m + float(i) * dv + wander.radius * std::sin(wander.phase);
            m_colours[n] = colour;
        }
    }
    int32_t v = 0;
    for (int32_t i = 0; i < kCells; ++i) {
        for (int32_t j = 0; j < kCells; ++j) {
            // Cell row 1, column 2 starts at point 6 and gives the triangles 6, 7, 11 and 6, 11,
            // 10. Neighbouring cells copy the same points, so no gaps open between them.
            const int32_t topLeft = i * kPoints + j;
            const int32_t corners[6] = {topLeft, topLeft + 1, topLeft + kPoints + 1,
                                        topLeft, topLeft + kPoints + 1, topLeft + kPoints};
            for (int32_t c : corners) {
                m_trianglePositions[v] = m_positions[c];
                m_triangleUVs[v * 2] = m_uvs[c * 2];
                m_triangleUVs[v * 2 + 1] = m_uvs[c * 2 + 1];
                m_triangleColours[v] = m_colours[c];
                ++v;
            }
        }
    }
}
