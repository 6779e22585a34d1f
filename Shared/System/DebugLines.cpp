/*
 * Collects coloured points in pairs, each pair one line, and hands them to the engine's
 * immediate-mode drawing in batches. AddPoint fills the arrays and Flush draws and empties them.
 * Each outline method adds its points to a local batch that shares only the drawing object, so
 * points already held by the caller's batch stay put, and the local batch's destructor draws the
 * remainder.
 */
#include "Shared/System/DebugLines.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

DebugLines::DebugLines(Win32DX8_Draw* draw) : m_draw(draw) {}

DebugLines::~DebugLines()
{
    Flush();
}

// Looked up at each flush, so a batch made before the engine exists can still draw later. The
// result is null without an engine or when its drawing object is of another class.
Win32DX8_Draw* DebugLines::Drawing() const
{
    if (m_draw)
        return m_draw;
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr;
}

void DebugLines::AddPoint(const Vec3& point, uint32_t colour)
{
    // The capacity is even, so points added in pairs never have a line split between two draws.
    if (m_count == kCapacity)
        Flush();
    m_points[m_count] = point;
    m_colours[m_count] = colour;
    ++m_count;
}

void DebugLines::Flush()
{
    if (m_count <= 0)
        return;
    if (Win32DX8_Draw* draw = Drawing()) {
        draw->SetMode(m_worldSpace ? Win32DX8_Draw::kWorldLineMode : Win32DX8_Draw::kScreenLineMode);
        draw->DrawLines(m_count, m_points, m_colours);
    }
    // Emptied even when there was nothing to draw with: the points are dropped, and AddPoint has
    // room again.
    m_count = 0;
}

namespace {

// One closed loop of `segments` lines; `at` gives the point at an angle.
template <typename At>
void Loop(DebugLines& batch, int32_t segments, uint32_t colour, At at)
{
    float step = kTwoPi / float(segments);
    // Neighbouring lines repeat their shared point, so 12 segments add 24 points. The last angle
    // is a full turn, which closes the loop.
    for (int32_t i = 0; i < segments; ++i) {
        batch.AddPoint(at(step * float(i)), colour);
        batch.AddPoint(at(step * float(i + 1)), colour);
    }
}

} // namespace

void DebugLines::DrawCircle(const Vec3& centre, float radius, uint32_t colour, int32_t segments)
{
    if (segments < 1)
        return;
    DebugLines batch(m_draw);
    Loop(batch, segments, colour, [&](float a) { return centre + Vec3{radius * Sin(a), 0.0f, radius * Cos(a)}; });
}

void DebugLines::DrawWireSphere(const Vec3& centre, float radius, uint32_t colour, int32_t segments)
{
    DrawEllipsoid(centre, Vec3{radius, radius, radius}, colour, segments);
}

void DebugLines::DrawEllipsoid(const Vec3& centre, const Vec3& radii, uint32_t colour, int32_t segments)
{
    if (segments < 1)
        return;
    DebugLines batch(m_draw);
    // All three loops share one batch: at 12 segments they add 72 points, drawn as 50 and then 22.
    Loop(batch, segments, colour, [&](float a) { return centre + Vec3{radii.x * Cos(a), radii.y * Sin(a), 0.0f}; });
    Loop(batch, segments, colour, [&](float a) { return centre + Vec3{0.0f, radii.y * Cos(a), radii.z * Sin(a)}; });
    Loop(batch, segments, colour, [&](float a) { return centre + Vec3{radii.x * Cos(a), 0.0f, radii.z * Sin(a)}; });
}

void DebugLines::DrawCylinder(const Vec3& centre, const Vec3& size, uint32_t colour, int32_t segments)
{
    if (segments < 1)
        return;
    DebugLines batch(m_draw);
    float rx = size.x * 0.5f, rz = size.z * 0.5f, top = size.y * 0.5f;
    auto at = [&](float a, float y) { return Vec3{centre.x + rx * Cos(a), y, centre.z + rz * Sin(a)}; };
    float step = kTwoPi / float(segments);
    // Each segment adds six points: a piece of the bottom ring, a piece of the top ring and one
    // upright.
    for (int32_t i = 0; i < segments; ++i) {
        float a = step * float(i), b = step * float(i + 1);
        batch.AddPoint(at(a, -top), colour);
        batch.AddPoint(at(b, -top), colour);
        batch.AddPoint(at(a, top), colour);
        batch.AddPoint(at(b, top), colour);
        batch.AddPoint(at(a, -top), colour);
        batch.AddPoint(at(a, top), colour);
    }
}

void DebugLines::DrawPyramid(const Vec3& apex, const Vec3& c1, const Vec3& c2, const Vec3& c3, const Vec3& c4,
                             uint32_t colour)
{
    DebugLines batch(m_draw);
    const Vec3* base[4] = {&c1, &c2, &c3, &c4};
    for (int i = 0; i < 4; ++i) {
        batch.AddPoint(*base[i], colour);
        // The modulo joins the fourth corner back to the first.
        batch.AddPoint(*base[(i + 1) % 4], colour);
    }
    for (int i = 0; i < 4; ++i) {
        batch.AddPoint(apex, colour);
        batch.AddPoint(*base[i], colour);
    }
}

Vec3 DebugLines::DrawArc(Vec3* endOut, const Vec3& centre, float radius, const Vec3& axis, const Vec3& start,
                         float angle, int32_t closed, uint32_t colour, float step)
{
    Vec3 end{0.0f, 0.0f, 0.0f};
    if (radius > 0.0f) {
        if (step <= 0.0f)
            step = kDefaultArcStep;
        // With a unit axis at right angles to u, and start at the given radius, u and v span the
        // arc's plane and theta 0 falls on start.
        Vec3 u = (start - centre) / radius;
        Vec3 v;
        Cross(v, axis, u);
        auto at = [&](float theta) { return centre + (u * Cos(theta) + v * Sin(theta)) * radius; };
        // The 0.95 stops an exact multiple of the step from gaining a segment: a quarter turn at
        // 15 degrees gives int(5.7) + 1 = 6. An angle of 0 still gives one.
        int32_t segments = 1 + int32_t(0.95f * Fabs(angle) / step);
        DebugLines batch(m_draw);
        Vec3 previous = at(0.0f);
        for (int32_t i = 1; i <= segments; ++i) {
            Vec3 next = at(angle * float(i) / float(segments));
            batch.AddPoint(previous, colour);
            batch.AddPoint(next, colour);
            previous = next;
        }
        end = previous;
        if (closed) {
            batch.AddPoint(centre, colour);
            batch.AddPoint(start, colour);
            batch.AddPoint(centre, colour);
            batch.AddPoint(end, colour);
        }
    }
    if (endOut)
        *endOut = end;
    return end;
}
