/*
 * Builds a ring of points and tests which of them a ray from the other end of the line can reach.
 * The calls build on each other: SetUp fixes the count and options, Build fills the offsets, Place
 * turns them into points, and Probe reads those. Without a level no ray is cast, so the points
 * stay unclipped and count as open.
 */
#include "Shared/World/Simulation/Cameras/DirectionFan.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// v turned about the unit axis by angle (Rodrigues).
Vec3 TurnAbout(const Vec3& v, const Vec3& axis, float angle)
{
    float s;
    float c;
    SinCos(angle, &s, &c);
    Vec3 cross;
    Cross(cross, axis, v);
    return v * c + cross * s + axis * (Dot(axis, v) * (1.0f - c));
}

} // namespace

void DirectionFan::SetUp(Level* newLevel, float newRadius, int32_t newCount, bool newAligned, bool newClip)
{
    level = newLevel;
    radius = newRadius;
    // Keeps the count within the fixed arrays: 12 becomes 8, -1 becomes 0.
    count = newCount < 0 ? 0 : newCount > kMaxPoints ? kMaxPoints : newCount;
    aligned = newAligned ? 1 : 0;
    clip = newClip ? 1 : 0;
}

void DirectionFan::Build(const Vec3& newFrom, const Vec3& newTo)
{
    from = newFrom;
    to = newTo;
    Vec3 axis = from - to;
    Vec3 u{0.0f, 0.0f, 0.0f};
    if (axis.TryNormalize() && axis.LengthSquared() > 0.5f) {
        // A vertical axis crossed with the y axis would give zero, so the x axis is used.
        // Otherwise u points as far upward as the plane allows, which makes point 0 of an aligned
        // ring its top.
        if (axis.x == 0.0f && axis.z == 0.0f) {
            Cross(u, Vec3{1.0f, 0.0f, 0.0f}, axis);
        } else {
            Vec3 side;
            Cross(side, axis, Vec3{0.0f, 1.0f, 0.0f});
            Cross(u, side, axis);
        }
        u.SetLength(radius);
    } else {
        axis = Vec3{0.0f, 0.0f, 0.0f};
    }
    float step = count > 0 ? 2.0f * kPi / float(count) : 0.0f;
    if (!aligned)
        u = TurnAbout(u, axis, step * 0.5f);
    for (int32_t i = 0; i < count; ++i)
        offsets[i] = TurnAbout(u, axis, step * float(i));
}

void DirectionFan::Place()
{
    for (int32_t i = 0; i < count; ++i) {
        points[i] = to + offsets[i];
        ContactRecord contact;
        if (clip && level && level->CastRay(&contact, nullptr, kProbeMask, to, offsets[i], kClipRadius))
            points[i] = contact.GetPosition();
    }
}

int32_t DirectionFan::Probe(Vec3* average)
{
    int32_t open = 0;
    Vec3 sum{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < count; ++i) {
        ContactRecord contact;
        if (level && level->CastRay(&contact, nullptr, kProbeMask, from, points[i] - from, 0.0f))
            continue;
        ++open;
        sum += points[i];
    }
    // Tested before the all-open case, so an empty ring counts as none open and the division below
    // has a non-zero divisor.
    if (open == 0)
        return kNoneOpen;
    if (open == count)
        return kAllOpen;
    if (average)
        *average = sum * (1.0f / float(open));
    return kSomeOpen;
}
