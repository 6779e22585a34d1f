/*
 * Moves a sphere through a level by steps given in its own basis. Sweep stores the world step in
 * m_lastStep and casts it from the current position; the moving methods then apply all, part or
 * none of that step. Init must supply the level, since without one a sweep reports no hit and the
 * probe moves freely.
 */
#include "Shared/World/Simulation/Collision/CollisionProbe.h"

#include "Shared/World/Core/Game/Level.h"

void CollisionProbe::Init(Level* level, float radius, uint32_t mask, const Vec3& u, const Vec3& v, const Vec3& w)
{
    m_level = level;
    m_radius = radius;
    m_mask = mask;
    m_u = u;
    m_v = v;
    m_w = w;
}

void CollisionProbe::MoveLocal(float a, float b, float c)
{
    m_position += Step(a, b, c);
}

bool CollisionProbe::Sweep(float a, float b, float c)
{
    m_lastStep = Step(a, b, c);
    return m_level && m_level->CastRay(&m_contact, m_ignore, m_mask, m_position, m_lastStep, m_radius);
}

bool CollisionProbe::TryMoveLocal(float a, float b, float c)
{
    if (Sweep(a, b, c))
        return false;
    m_position += m_lastStep;
    return true;
}

bool CollisionProbe::MoveLocalToContact(float a, float b, float c)
{
    if (!Sweep(a, b, c)) {
        m_position += m_lastStep;
        return true;
    }
    // t is the fraction of the step covered before contact: a step of length 4 with t 0.25 moves
    // the probe by 1. m_lastStep still holds the full step afterwards.
    if (m_contact.m_hit.t > 0.0f)
        m_position += m_lastStep * m_contact.m_hit.t;
    return false;
}

bool CollisionProbe::MoveToPoint(const Vec3& point)
{
    Vec3 offset = point - m_position;
    return MoveLocalToContact(offset.x, offset.y, offset.z);
}

void CollisionProbe::MoveScaled(const Vec3& offset, float s)
{
    MoveLocal(offset.x * s, offset.y * s, offset.z * s);
}

bool CollisionProbe::TryMoveScaled(const Vec3& offset, float s)
{
    return TryMoveLocal(offset.x * s, offset.y * s, offset.z * s);
}
