/*
 * Finds when a moving sphere meets a point, edge, sphere or box face, mostly by treating the
 * sphere as its centre and growing the target by the radius. A box face is tried as a flat plate
 * first; a contact beside the plate goes on to the two nearest edges, and an edge contact past an
 * end goes on to the corner. Edge sweeps pass a cheap rejection before the full line test, which
 * hands standing or parallel motions to the touch test. Normals are not always unit length: some
 * keep the distance or the closing part of the motion.
 */
#include "Shared/World/Simulation/Collision/SweepTests.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"

namespace {

constexpr float kMinNormalSquared = 1e-25f;
// Compared with the squared part of the motion across the edge: about 0.0001 units or less counts
// as running along it.
constexpr float kAlongLineSquared = 9.999999e-9f;

float At(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float& At(Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vec3 Negated(const Vec3& v)
{
    return Vec3{-v.x, -v.y, -v.z};
}

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The face of the box whose normal is +axis `c`; the two other axes in
// cyclic order: `a` picks the edge tried first, `b` the one tried second.
bool SweepSphereVsBoxFace(HitInfo& out, const Vec3& s, const Vec3& m, const Vec3& h, float r, int c)
{
    ++CollisionStatistics::Get().boxFaceSweeps;
    int a = (c + 1) % 3;
    int b = (c + 2) % 3;
    float mc = At(m, c);
    // A motion level with the face or away from it cannot enter it; past this test mc is negative
    // and safe to divide by.
    if (mc >= 0.0f)
        return false;
    // g is the height of the centre above the face's plane. With r = 1, a half extent of 2, a
    // start at 5 and a motion of -4, g is 3, t is (1 - 3) / -4 = 0.5, and the contact lies at 5 -
    // 2 - 1 = 2, on the plane.
    float g = At(s, c) - At(h, c);
    if (mc + g >= r || g < 0.0f)
        return false;
    float t;
    Vec3 centre;
    if (g <= r) {
        t = 0.0f;
        centre = s;
    } else {
        t = (r - g) / mc;
        centre = s + m * t;
        At(centre, c) -= r;
    }
    float ca = At(centre, a);
    float cb = At(centre, b);
    if (Fabs(ca) <= At(h, a) && Fabs(cb) <= At(h, b)) {
        out.t = t;
        out.point = centre;
        out.normal = Vec3{0.0f, 0.0f, 0.0f};
        At(out.normal, c) = 1.0f;
        return true;
    }
    // A contact up to r beyond the rim may still meet an edge; further out counts as a miss.
    if (Fabs(ca) > r + At(h, a) || Fabs(cb) > r + At(h, b))
        return false;
    float length = m.Length();
    Vec3 unit = length > 0.001f ? m / length : Vec3{0.0f, 0.0f, 0.0f};

    // The edge on the `a` side of the contact runs along `b`.
    Vec3 p0{}, p1{};
    // Both ends share their c and a coordinates; the sign of ca picks the nearer of the two
    // parallel edges.
    At(p0, c) = At(p1, c) = At(h, c);
    At(p0, a) = At(p1, a) = ca < 0.0f ? -At(h, a) : At(h, a);
    At(p0, b) = -At(h, b);
    At(p1, b) = At(h, b);
    if (SweepSphereVsBoxEdge(out, s, m, unit, length, r, p0, p1, 2.0f * At(h, b)))
        return true;

    // Then the edge on the `b` side, running along `a`.
    At(p0, b) = At(p1, b) = cb < 0.0f ? -At(h, b) : At(h, b);
    // The b coordinates now hold the chosen side, so the a coordinates must be rewritten to spread
    // the ends again.
    At(p0, a) = -At(h, a);
    At(p1, a) = At(h, a);
    return SweepSphereVsBoxEdge(out, s, m, unit, length, r, p0, p1, 2.0f * At(h, a));
}

} // namespace

void ReflectVector(Vec3& v, const Vec3& n)
{
    // Mirrors v only when n has unit length.
    v -= n * (2.0f * Dot(v, n));
}

bool NormalizeChecked(Vec3& v)
{
    float squared = v.LengthSquared();
    // Written as a negation so that a NaN length is refused too.
    if (!(squared >= kMinNormalSquared))
        return false;
    v *= 1.0f / Sqrt(squared);
    return true;
}

bool SweepSphereVsPoint(HitInfo& out, const Vec3& s, const Vec3& m, float r, const Vec3& p)
{
    ++CollisionStatistics::Get().pointSweeps;
    Vec3 toPoint = p - s;
    // A zero motion gives d = 0 and goes on, which lets the touch test use this function for a
    // standing sphere.
    float d = Dot(toPoint, m);
    if (d < 0.0f)
        return false;
    float e = toPoint.LengthSquared();
    if (e <= r * r) {
        out.t = 0.0f;
        out.point = p;
        out.normal = e <= kTinySquared ? Vec3{1.0f, 0.0f, 0.0f} : s - p;
        return true;
    }
    float lengthSquared = m.LengthSquared();
    if (lengthSquared <= kTinySquared)
        return false;
    // o is the squared distance to the closest approach and f the squared half chord there. A
    // point 10 ahead and 3 aside, with r = 5 and a motion of 20, gives o = 100, f = 25 - 9 = 16,
    // along = 10 - 4 = 6 and t = 0.3.
    float o = d * d / lengthSquared;
    float f = r * r - (e - o);
    if (f <= 0.0f)
        return false;
    float along = Sqrt(o) - Sqrt(f);
    // A negative value lies before the start, and one longer than the motion is not reached this
    // time.
    if (along < 0.0f || lengthSquared < along * along)
        return false;
    HitInfo hit;
    hit.t = along / Sqrt(lengthSquared);
    hit.point = p;
    Vec3 n = hit.PointAlong(s, m) - p;
    if (Dot(n, m) >= 0.0f)
        return false;
    hit.normal = n;
    out = hit;
    return true;
}

bool TouchSphereVsEdge(EdgeHitInfo& out, const Vec3& s, float r, const Vec3& p0, const Vec3& p1)
{
    ++CollisionStatistics::Get().edgeTouches;
    Vec3 e = p1 - p0;
    float lengthSquared = e.LengthSquared();
    if (lengthSquared <= kTinySquared) {
        if (!SweepSphereVsPoint(out.hit, s, Vec3{0.0f, 0.0f, 0.0f}, r, p0))
            return false;
        out.parameter = 0.0f;
        out.withinReach = 0;
        return true;
    }
    Vec3 fromStart = s - p0;
    float w = Dot(fromStart, e);
    // This is the squared distance from the line times lengthSquared, so the comparison with the
    // radius needs no division.
    float offLine = lengthSquared * fromStart.LengthSquared() - w * w;
    if (offLine >= r * r * lengthSquared)
        return false;
    out.hit.t = 0.0f;
    out.parameter = w / lengthSquared;
    out.hit.point = p0 + e * out.parameter;
    float length = Sqrt(lengthSquared);
    float along = w / length;
    // The line is endless, so a touch up to r past either end is flagged as worth a corner test.
    out.withinReach = along >= -r && along <= r + length ? 1 : 0;
    out.hit.normal = offLine <= lengthSquared * kTinySquared ? Vec3{1.0f, 0.0f, 0.0f} : s - out.hit.point;
    return true;
}

bool EdgeSweepOutOfReach(const Vec3& s, const Vec3& m, float r, const Vec3& p0, const Vec3& p1)
{
    float motionSquared = m.LengthSquared();
    Vec3 e = p1 - p0;
    float edgeSquared = e.LengthSquared();
    if (motionSquared <= kTinySquared || edgeSquared <= kTinySquared)
        return false;
    // x = m x e and y = x x e, unscaled: no roots, no divisions. Nearly
    // parallel motions are left to the full test.
    Vec3 x = CrossOf(m, e);
    float xSquared = x.LengthSquared();
    // The limit is four times the full test's own, so a motion which that test would treat as
    // parallel is not turned away here.
    if (!(xSquared > 4.0f * kAlongLineSquared * edgeSquared))
        return false;
    // Each bound carries the full test's rounding (and its own) several
    // times over, so that it only turns away what the full test turns away.
    constexpr float kRoom = 1e-10f;
    Vec3 fromEdge = s - p0;
    float d = Dot(fromEdge, x);
    // d / |x| is the distance between the two lines. For a motion of 10 along x, an edge of 2
    // along z and a start 3 aside in y, xSquared is 400 and d * d is 3600, well over the 408 that
    // r = 1 asks for.
    float lines = 1.02f * r * r * xSquared;
    if (d * d >= lines + 102.0f * kRoom * fromEdge.LengthSquared() * motionSquared * edgeSquared)
        return true;
    // The end still lies a radius short of the line, on the side it comes from.
    Vec3 y = CrossOf(x, e);
    Vec3 fromEnd = fromEdge + m;
    // q / (|x| |e|) is how far the end still is from the edge's line, measured against the motion.
    // Comparing it with the whole r is cautious, as the full test uses a half chord no longer than
    // r.
    float q = Dot(y, fromEnd);
    return q > 0.0f && q * q >= lines * edgeSquared + 204.0f * kRoom * (fromEnd.LengthSquared() + r * r) *
                                                          motionSquared * edgeSquared * edgeSquared;
}

bool SweepSphereVsEdge(EdgeHitInfo& out, const Vec3& s, const Vec3& m, float r, const Vec3& p0, const Vec3& p1)
{
    if (EdgeSweepOutOfReach(s, m, r, p0, p1)) {
        // The full test counts itself, so a rejected sweep is counted here to keep one count per
        // call.
        ++CollisionStatistics::Get().edgeSweeps;
        return false;
    }
    return SweepSphereVsEdgeLine(out, s, m, r, p0, p1);
}

bool SweepSphereVsEdgeLine(EdgeHitInfo& out, const Vec3& s, const Vec3& m, float r, const Vec3& p0, const Vec3& p1)
{
    ++CollisionStatistics::Get().edgeSweeps;
    if (m.LengthSquared() <= kTinySquared)
        return TouchSphereVsEdge(out, s, r, p0, p1);
    Vec3 e = p1 - p0;
    float edgeSquared = e.LengthSquared();
    if (edgeSquared <= kTinySquared) {
        if (!SweepSphereVsPoint(out.hit, s, m, r, p0))
            return false;
        out.parameter = 0.0f;
        out.withinReach = 1;
        return true;
    }
    float edgeLength = Sqrt(edgeSquared);
    Vec3 unitEdge = e / edgeLength;
    Vec3 n = CrossOf(m, unitEdge);
    float nSquared = n.LengthSquared();
    if (nSquared <= kAlongLineSquared)
        return TouchSphereVsEdge(out, s, r, p0, p1);
    Vec3 unitN = n / Sqrt(nSquared);
    // c stays constant during the motion, since unitN is perpendicular to it; the rest is solved
    // in the plane of motion and edge.
    float c = Dot(s - p0, unitN);
    if (c >= r || c <= -r)
        return false;
    // a is half the width of the grown cylinder where that plane cuts it. w points back against
    // the motion, so qs is greater than qe.
    float a = Sqrt(r * r - c * c);
    Vec3 w = CrossOf(unitN, unitEdge);
    Vec3 startInPlane = s - unitN * c;
    Vec3 endInPlane = s + m - unitN * c;
    float qs = Dot(w, startInPlane - p0);
    float qe = Dot(w, endInPlane - p0);
    if (qe >= a)
        return false;
    EdgeHitInfo hit;
    if (qs <= a) {
        hit.hit.t = 0.0f;
        hit.hit.point = startInPlane - w * qs;
        hit.parameter = Dot(hit.hit.point - p0, unitEdge) / edgeLength;
        Vec3 g = hit.hit.point - s;
        if (g.LengthSquared() <= kTinySquared) {
            hit.hit.normal = w * Dot(w, m);
        } else {
            Vec3 unitG = g / g.Length();
            // A sphere starting in reach hits only while the line is still ahead; once its centre
            // has passed, it may leave freely.
            float y = Dot(unitG, m);
            if (y <= 0.0f)
                return false;
            hit.hit.normal = unitG * -y;
        }
    } else {
        // With qs = 5, qe = -5 and a = 1, contact comes at f = 4 / 10 = 0.4.
        float f = (qs - a) / (qs - qe);
        if (f >= 1.0f)
            return false;
        hit.hit.t = f;
        hit.hit.point = startInPlane + (endInPlane - startInPlane) * f - w * a;
        hit.parameter = Dot(hit.hit.point - p0, unitEdge) / edgeLength;
        Vec3 centre = s + m * f;
        // The contact is c along unitN and a along w from the centre, which makes r in all, so
        // this has unit length.
        Vec3 unitG = (hit.hit.point - centre) / r;
        if (Dot(unitG, m) <= 0.0f)
            return false;
        hit.hit.normal = Negated(unitG);
    }
    hit.withinReach = 1;
    out = hit;
    return true;
}

bool SweepSphereVsSphere(HitInfo& out, const Vec3& s, const Vec3& m, const Vec3& q, float radius)
{
    ++CollisionStatistics::Get().sphereSweeps;
    Vec3 p = q - s;
    float o = p.LengthSquared();
    float lengthSquared = m.LengthSquared();
    float rr = radius * radius;
    if (o > rr) {
        float pm = Dot(p, m);
        if (lengthSquared <= kTinySquared || pm < 0.0f)
            return false;
        float u = pm * pm / lengthSquared;
        // Same half-chord solution as for a point, with both radii in rr.
        float f = rr - (o - u);
        if (f <= 0.0f)
            return false;
        float along = Sqrt(u) - Sqrt(f);
        if (along < 0.0f || lengthSquared < along * along)
            return false;
        float t = along / Sqrt(lengthSquared);
        Vec3 centre = s + m * t;
        Vec3 unitN = (q - centre) / radius;
        float b = Dot(unitN, m);
        if (b <= 0.0f)
            return false;
        out.t = t;
        // The point given is the other sphere's centre, not a spot on its surface.
        out.point = q;
        out.normal = unitN * -b;
        return true;
    }
    out.t = 0.0f;
    out.point = s;
    if (o <= kTinySquared) {
        out.normal = Vec3{1.0f, 0.0f, 0.0f};
    } else if (lengthSquared <= 0.001f) {
        out.normal = s - q;
    } else {
        Vec3 unitP = p / Sqrt(o);
        out.normal = unitP * -Dot(unitP, m);
    }
    return true;
}

bool SweepSphereVsBoxEdge(HitInfo& out, const Vec3& s, const Vec3& m, const Vec3& unitMotion, float motionLength,
                          float r, const Vec3& p0, const Vec3& p1, float edgeLength)
{
    ++CollisionStatistics::Get().boxEdgeSweeps;
    EdgeHitInfo local;
    bool hit;
    if (motionLength <= 0.001f) {
        hit = TouchSphereVsEdge(local, s, r, p0, p1);
    } else if (edgeLength <= 0.001f) {
        return SweepSphereVsPoint(out, s, m, r, p0);
    } else {
        Vec3 direction = (p1 - p0) / edgeLength;
        int axis = -1;
        for (int k = 0; k < 3 && axis < 0; ++k) {
            // Box edges run along an axis; any other direction is refused.
            if (Fabs(At(direction, k)) > 0.98f)
                axis = k;
        }
        if (axis < 0)
            return false;
        // Sliding along the edge never brings its line nearer, so testing the start is enough.
        if (Fabs(At(unitMotion, axis)) > 0.999f)
            hit = TouchSphereVsEdge(local, s, r, p0, p1);
        else
            hit = SweepSphereVsEdge(local, s, m, r, p0, p1);
    }
    if (!hit)
        return false;
    if (local.parameter >= 0.0f && local.parameter <= 1.0f) {
        out = local.hit;
        return true;
    }
    // The line was met outside the edge, so the nearer corner decides, and its own hit replaces
    // the local one.
    const Vec3& corner = local.parameter > 1.0f ? p1 : p0;
    return local.withinReach && SweepSphereVsPoint(out, s, m, r, corner);
}

bool SweepSphereVsBoxFaceX(HitInfo& out, const Vec3& s, const Vec3& m, const Vec3& h, float r)
{
    return SweepSphereVsBoxFace(out, s, m, h, r, 0);
}

bool SweepSphereVsBoxFaceY(HitInfo& out, const Vec3& s, const Vec3& m, const Vec3& h, float r)
{
    return SweepSphereVsBoxFace(out, s, m, h, r, 1);
}

bool SweepSphereVsBoxFaceZ(HitInfo& out, const Vec3& s, const Vec3& m, const Vec3& h, float r)
{
    return SweepSphereVsBoxFace(out, s, m, h, r, 2);
}
