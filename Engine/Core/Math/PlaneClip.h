#pragma once
// Clipping against a plane {a, b, c, d} with side value a x + b y + c z + d;
// the side with value >= 0 is kept.
#include "Engine/Core/Math/Vec3.h"

// False when both ends lie on the same side (0 counts as non-negative);
// otherwise out is where the segment crosses the plane.
bool ClipSegmentToPlane(Vec3& out, const Vec3& p0, const Vec3& p1, float a, float b, float c, float d);

// Keeps the non-negative side of a polygon. out must hold count + 1 vertices
// for a convex polygon and 2 x count for any other. Returns whether any edge
// crossed the plane.
bool ClipPolygonToPlane(Vec3* out, int* outCount, const Vec3* vertices, int count, float a, float b, float c,
                        float d);
