#pragma once
// The geometric tests behind every collision query: a sphere moving from S
// by the displacement m against a point, an edge, a sphere and the faces
// and edges of an axis-aligned box centred on the origin. Each writes its
// result record only when it returns true (unless stated otherwise); a hit
// at fraction t puts the sphere's centre at S + t m.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/HitInfo.h"

// A squared length at most this counts as zero.
constexpr float kTinySquared = 1.0000001e-6f;

// v becomes v - 2 (v . n) n.
void ReflectVector(Vec3& v, const Vec3& n);
// v scaled to unit length; false and v unchanged when its squared length is
// below 1e-25.
bool NormalizeChecked(Vec3& v);

// The point P; a point behind the motion is never hit, even when touched.
bool SweepSphereVsPoint(HitInfo& out, const Vec3& start, const Vec3& motion, float radius, const Vec3& point);
// Whether the sphere at its start already touches the line of the edge.
bool TouchSphereVsEdge(EdgeHitInfo& out, const Vec3& start, float radius, const Vec3& p0, const Vec3& p1);
// The moving sphere against the infinite cylinder of the radius around the
// edge's line. Its moving hits set the within-reach flag, so that callers
// try the corner when the touch lies beyond an end of the edge.
bool SweepSphereVsEdge(EdgeHitInfo& out, const Vec3& start, const Vec3& motion, float radius, const Vec3& p0,
                       const Vec3& p1);
// The same test without the cheap rejection that spares most misses the
// roots and divisions; both give the same answers.
bool SweepSphereVsEdgeLine(EdgeHitInfo& out, const Vec3& start, const Vec3& motion, float radius, const Vec3& p0,
                           const Vec3& p1);
// True only where the full edge test misses: the motion's line stays a
// radius away from the edge's line, or the end stays short of it.
bool EdgeSweepOutOfReach(const Vec3& start, const Vec3& motion, float radius, const Vec3& p0, const Vec3& p1);
// Against a sphere of centre Q; R is the sum of both radii.
bool SweepSphereVsSphere(HitInfo& out, const Vec3& start, const Vec3& motion, const Vec3& centre, float radius);
// An axis-aligned edge of a box with its two corners; `unitMotion` and
// `motionLength` describe the motion.
bool SweepSphereVsBoxEdge(HitInfo& out, const Vec3& start, const Vec3& motion, const Vec3& unitMotion,
                          float motionLength, float radius, const Vec3& p0, const Vec3& p1, float edgeLength);
// The faces x = +h.x, y = +h.y and z = +h.z of the box of half extents h
// centred on the origin; callers mirror the sweep for the other three.
bool SweepSphereVsBoxFaceX(HitInfo& out, const Vec3& start, const Vec3& motion, const Vec3& halfExtents,
                           float radius);
bool SweepSphereVsBoxFaceY(HitInfo& out, const Vec3& start, const Vec3& motion, const Vec3& halfExtents,
                           float radius);
bool SweepSphereVsBoxFaceZ(HitInfo& out, const Vec3& start, const Vec3& motion, const Vec3& halfExtents,
                           float radius);
