/*
 * Answers sphere sweeps, distance queries and debug drawing for a box about the origin, so points
 * and motions must come in relative to its centre. The sweep tries one face per axis and keeps the
 * first hit, while the distance queries share DistanceSquared, which is zero inside the box.
 * SetSize leaves the bounding radius as it was until ComputeBoundingRadius runs.
 */
#include "Shared/World/Simulation/Collision/CollisionBox.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

namespace {

float& At(Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float At(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

using FaceSweep = bool (*)(HitInfo&, const Vec3&, const Vec3&, const Vec3&, float);
// Indexed by axis in the order At uses, so entry k must be the sweep for axis k.
const FaceSweep kFaceSweeps[3] = {SweepSphereVsBoxFaceX, SweepSphereVsBoxFaceY, SweepSphereVsBoxFaceZ};

} // namespace

CollisionBox::CollisionBox() : CollisionPrimitive(CollisionPart::kBox) {}

void CollisionBox::SetSize(const Vec3& size)
{
    m_halfExtents = size * 0.5f;
}

void CollisionBox::ComputeBoundingRadius()
{
    m_boundingRadius = 2.0f * m_halfExtents.Length();
}

bool CollisionBox::SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius)
{
    // A radius of exactly zero is swept as a small sphere.
    if (radius == 0.0f)
        radius = 0.01f;
    float margin = radius + 0.01f;
    const Vec3& h = m_halfExtents;
    // The first face that hits decides, even when a later axis would be
    // met earlier.
    for (int k = 0; k < 3; ++k) {
        float mk = At(motion, k);
        float endK = At(start, k) + mk;
        HitInfo hit;
        if (mk < 0.0f) {
            // Motion down the axis is tested against the upper face. The end position is checked
            // first to save the sweep: with half extent 1, start 3, motion -1 and radius 0.5, 2 -
            // 0.51 = 1.49 is still beyond 1.
            if (At(h, k) >= endK - margin && kFaceSweeps[k](hit, start, motion, h, radius)) {
                out.Set(&hit, nullptr);
                out.GetNormal() = Vec3{0.0f, 0.0f, 0.0f};
                At(out.GetNormal(), k) = 1.0f;
                return true;
            }
        } else if (mk > 0.0f) {
            if (-At(h, k) <= endK + margin) {
                // The box is symmetric, so mirroring start and motion on this axis lets the same
                // sweep serve the lower face; the hit point must be mirrored back.
                Vec3 mirroredStart = start;
                Vec3 mirroredMotion = motion;
                At(mirroredStart, k) = -At(mirroredStart, k);
                At(mirroredMotion, k) = -At(mirroredMotion, k);
                if (kFaceSweeps[k](hit, mirroredStart, mirroredMotion, h, radius)) {
                    At(hit.point, k) = -At(hit.point, k);
                    out.Set(&hit, nullptr);
                    out.GetNormal() = Vec3{0.0f, 0.0f, 0.0f};
                    At(out.GetNormal(), k) = -1.0f;
                    return true;
                }
            }
        }
    }
    return false;
}

float CollisionBox::DistanceSquared(const Vec3& p) const
{
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) {
        float outside = Fabs(At(p, k)) - At(m_halfExtents, k);
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}

float CollisionBox::SignedDistance(const Vec3& p)
{
    float squared = DistanceSquared(p);
    if (squared > 0.0f)
        return Sqrt(squared);
    // Inside: the nearest face, as a negative distance.
    float ex = Fabs(p.x) - m_halfExtents.x;
    float ey = Fabs(p.y) - m_halfExtents.y;
    float ez = Fabs(p.z) - m_halfExtents.z;
    // All three are zero or negative here, so the largest belongs to the nearest face: -0.5, -2
    // and -3 give -0.5.
    return MaxFloat(ex, MaxFloat(ey, ez));
}

bool CollisionBox::ContainsPoint(const Vec3& p)
{
    return Fabs(p.x) <= m_halfExtents.x && Fabs(p.y) <= m_halfExtents.y && Fabs(p.z) <= m_halfExtents.z;
}

bool CollisionBox::IsWithinDistance(const Vec3& p, float distance)
{
    return DistanceSquared(p) <= distance * distance;
}

bool CollisionBox::ClosestPointWithin(Vec3& out, const Vec3& p, float distance)
{
    if (DistanceSquared(p) > distance * distance)
        return false;
    // Written only on success; a point inside the box comes back unchanged.
    out = Vec3{Clamp(p.x, -m_halfExtents.x, m_halfExtents.x), Clamp(p.y, -m_halfExtents.y, m_halfExtents.y),
               Clamp(p.z, -m_halfExtents.z, m_halfExtents.z)};
    return true;
}

void CollisionBox::DrawDebug(uint32_t colour)
{
    CollisionDebugDraw* draw = GetCollisionDebugDraw();
    if (!draw)
        return;
    const Vec3& h = m_halfExtents;
    // Corner i has the upper x for bit 0, upper y for bit 1, upper z for bit 2.
    auto corner = [&h](int i) {
        return Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    };
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Draws each edge once, from the corner with the bit clear: 8 corners times 3 axes,
            // halved, gives 12 edges.
            if (!(i & bit)) {
                draw->AddPoint(corner(i), colour);
                draw->AddPoint(corner(i | bit), colour);
            }
        }
    }
    draw->Flush();
}
