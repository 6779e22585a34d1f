#pragma once
// The debug line batch that collision primitives draw their outlines
// through (rendering's DebugLines over the immediate-mode drawing). The
// caller sets the world transform that places the primitive; outlines are
// drawn around the origin. Rendering installs its batch with
// SetCollisionDebugDraw; without one nothing is drawn.
#include <cstdint>

class Vec3;

class CollisionDebugDraw {
public:
    // Colours are bytes red, green, blue, alpha (red in the low byte).
    virtual void AddPoint(const Vec3& point, uint32_t colour) = 0;
    virtual void Flush() = 0;
    // Three axis-aligned ellipses with the radii of the vector.
    virtual void DrawEllipsoid(const Vec3& centre, const Vec3& radii, uint32_t colour, int32_t segments) = 0;
    // An elliptic cylinder along y: diameters size.x and size.z, height size.y.
    virtual void DrawCylinder(const Vec3& centre, const Vec3& size, uint32_t colour, int32_t segments) = 0;

protected:
    ~CollisionDebugDraw() = default;
};

void SetCollisionDebugDraw(CollisionDebugDraw* draw);
CollisionDebugDraw* GetCollisionDebugDraw();
