/*
 * Adapts the collision code's debug-drawing interface to a line batch: each call goes on to the
 * one batch held here with its arguments unchanged.
 */
#pragma once
// The collision primitives' outlines drawn through a DebugLines batch over
// the engine's immediate-mode drawing.
#include "Shared/System/DebugLines.h"
#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"

class CollisionDebugLines final : public CollisionDebugDraw {
public:
    void AddPoint(const Vec3& point, uint32_t colour) override { m_lines.AddPoint(point, colour); }
    void Flush() override { m_lines.Flush(); }
    void DrawEllipsoid(const Vec3& centre, const Vec3& radii, uint32_t colour, int32_t segments) override
    {
        m_lines.DrawEllipsoid(centre, radii, colour, segments);
    }
    void DrawCylinder(const Vec3& centre, const Vec3& size, uint32_t colour, int32_t segments) override
    {
        m_lines.DrawCylinder(centre, size, colour, segments);
    }

private:
    // Held by value, so the batch lives exactly as long as this adapter.
    DebugLines m_lines;
};
