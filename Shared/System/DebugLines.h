#pragma once
// A batch of coloured line points for diagnostic drawing (collision shapes,
// AI arcs): up to 50 points handed to the immediate-mode drawing in one call,
// and outlines of circles, spheres, ellipsoids, cylinders, pyramids and arcs. Each
// outline fills a batch of its own in world space, drawn every 50 points and
// at its end. Colours are bytes red, green, blue, alpha (red in the low byte).
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Win32DX8_Draw;

class DebugLines {
public:
    static constexpr int32_t kCapacity = 50;
    // 15 degrees: the arc step when none is given.
    static constexpr float kDefaultArcStep = 0.2617994f;

    // Draws through `draw`, or through the engine's drawing object when none is given.
    explicit DebugLines(Win32DX8_Draw* draw = nullptr);
    // A batch drawn to the end: what is held is flushed.
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // Flushes first when 50 points are held.
    void AddPoint(const Vec3& point, uint32_t colour);
    void Flush();
    // 1 (the default) draws world points with depth testing; 0 screen pixels without.
    void SetWorldSpace(int32_t worldSpace) { m_worldSpace = worldSpace; }
    int32_t Count() const { return m_count; }

    // A circle about the centre in the horizontal (x-z) plane, `segments` lines.
    void DrawCircle(const Vec3& centre, float radius, uint32_t colour, int32_t segments);
    // Three circles about the centre, in the x-y, y-z and x-z planes.
    void DrawWireSphere(const Vec3& centre, float radius, uint32_t colour, int32_t segments);
    // Three axis-aligned ellipses with the radii of the vector.
    void DrawEllipsoid(const Vec3& centre, const Vec3& radii, uint32_t colour, int32_t segments);
    // An elliptic cylinder along y, diameters size.x and size.z, its rings at
    // y = -size.y / 2 and +size.y / 2 about the centre's x and z.
    void DrawCylinder(const Vec3& centre, const Vec3& size, uint32_t colour, int32_t segments);
    // The base loop c1-c2-c3-c4 and the four edges from the apex.
    void DrawPyramid(const Vec3& apex, const Vec3& c1, const Vec3& c2, const Vec3& c3, const Vec3& c4,
                     uint32_t colour);
    // An arc of `angle` radians about `axis` through `centre`, starting at
    // `start`; `closed` adds the radii to both ends. The end point is written
    // to endOut and returned ((0, 0, 0) and nothing drawn for a radius of 0
    // or less). A step of 0 or less is 15 degrees.
    Vec3 DrawArc(Vec3* endOut, const Vec3& centre, float radius, const Vec3& axis, const Vec3& start, float angle,
                 int32_t closed, uint32_t colour, float step);

private:
    Win32DX8_Draw* Drawing() const;

    int32_t m_count = 0;
    Vec3 m_points[kCapacity];
    uint32_t m_colours[kCapacity];
    int32_t m_worldSpace = 1;
    Win32DX8_Draw* m_draw;
};
