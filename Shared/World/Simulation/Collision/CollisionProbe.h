#pragma once
// A sphere that game code walks through a level in steps along its own
// basis, stopping at the level's actors of a category mask.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

class Actor;
class Level;

class CollisionProbe {
public:
    void Init(Level* level, float radius, uint32_t mask, const Vec3& u, const Vec3& v, const Vec3& w);
    // position += a u + b v + c w, without collision.
    void MoveLocal(float a, float b, float c);
    // The step is swept against the level; true and moved when nothing was
    // hit, else false and left in place.
    bool TryMoveLocal(float a, float b, float c);
    // As TryMoveLocal, but a hit at t > 0 moves the probe up to the contact.
    bool MoveLocalToContact(float a, float b, float c);
    // The offset to the point taken as a local step of MoveLocalToContact:
    // with a world-aligned basis, a sweep to the point or to the first
    // contact on the way; true when nothing was hit.
    bool MoveToPoint(const Vec3& point);
    bool MoveTowardPoint(const Vec3& point) { return MoveToPoint(point); }
    // The local offset scaled by s, without collision; and the same only
    // when nothing is hit on the way (true then).
    void MoveScaled(const Vec3& offset, float s);
    bool TryMoveScaled(const Vec3& offset, float s);

    Level* m_level = nullptr;
    float m_radius = 0.0f;
    Vec3 m_u{1.0f, 0.0f, 0.0f};
    Vec3 m_v{0.0f, 1.0f, 0.0f};
    Vec3 m_w{0.0f, 0.0f, 1.0f};
    ContactRecord m_contact;
    Vec3 m_position{0.0f, 0.0f, 0.0f};
    Vec3 m_lastStep{0.0f, 0.0f, 0.0f};
    uint32_t m_mask = 0;
    // An actor the sweeps pass through (the one the probe stands for).
    Actor* m_ignore = nullptr;

private:
    Vec3 Step(float a, float b, float c) const { return m_u * a + m_v * b + m_w * c; }
    bool Sweep(float a, float b, float c);
};
