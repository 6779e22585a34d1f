/*
 * Cuts segments and polygons by the sign of each point's side value. The polygon clip walks the
 * edges in order and leaves each crossing to the segment clip.
 */
#include "Engine/Core/Math/PlaneClip.h"

#include "Engine/Core/Math/FloatMath.h"

namespace {

float Side(const Vec3& p, float a, float b, float c, float d)
{
    return a * p.x + b * p.y + c * p.z + d;
}

} // namespace

bool ClipSegmentToPlane(Vec3& out, const Vec3& p0, const Vec3& p1, float a, float b, float c, float d)
{
    float h0 = Side(p0, a, b, c, d);
    float h1 = Side(p1, a, b, c, d);
    if ((h0 >= 0.0f) == (h1 >= 0.0f))
        return false;
    float span = h0 - h1;
    // The side value changes linearly along the segment, so h0 = 3 and h1 = -1 give t = 0.75. A
    // tiny span takes the midpoint instead of a division by almost zero.
    float t = Fabs(span) < 0.001f ? 0.5f : h0 / span;
    out = p0 + (p1 - p0) * t;
    return true;
}

bool ClipPolygonToPlane(Vec3* out, int* outCount, const Vec3* vertices, int count, float a, float b, float c,
                        float d)
{
    int emitted = 0;
    bool crossed = false;
    for (int i = 0; i < count; ++i) {
        const Vec3& start = vertices[i == 0 ? count - 1 : i - 1];
        const Vec3& end = vertices[i];
        // Only the start is emitted, as the end is the next edge's start.
        if (Side(start, a, b, c, d) >= 0.0f)
            out[emitted++] = start;
        Vec3 crossing;
        if (ClipSegmentToPlane(crossing, start, end, a, b, c, d)) {
            out[emitted++] = crossing;
            crossed = true;
        }
    }
    *outCount = emitted;
    return crossed;
}
