/*
 * Steers a bore toward its target's position and holds it there, doing all the movement itself.
 * OnLaunch suspends the base step for the whole flight, spawns the trail and picks up the target;
 * UpdateFlight turns, moves and snaps the bore on each update.
 */
#include "Game/Weapons/Missiles/SwarmBore.h"

#include "Shared/Particle/Runtime/Particle.h"

SwarmBore::SwarmBore(const char* name, const char* typeKey, const char* meshFile)
    : Missile(name, typeKey, meshFile), m_flareName(kFlareParticle)
{
}

SwarmBore::~SwarmBore() = default;

bool SwarmBore::ReadProperty(PropertyReader& reader)
{
    return Missile::ReadProperty(reader);
}

void SwarmBore::OnLaunch()
{
    m_flags |= kOwnFlight;
    m_weaponType = 8;
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    SetTrail(SpawnEffect(kTrailEffect, 0, true, false, false, false, zero, zero, -1, nullptr));
    m_arrived = 0;
    m_hotPoint = -1;
    AcquireTarget();
}

void SwarmBore::UpdateFlight(float)
{
    // Only negative values are replaced; a zero from the data stays zero.
    if (m_maxTurn < 0.0f)
        m_maxTurn = kFallback;
    if (m_speed < 0.0f)
        m_speed = kFallback;
    Actor* target = GetTarget();
    if (!target)
        return;
    const Vec3 aim = target->position;
    const float d = (aim - position).Length();
    // The factor is divided by the distance here: 0.3 gives 0.1 at three units and a full turn
    // within 0.3.
    m_direction = Steer(m_direction, position, aim, m_maxTurn, false);
    Vec3 at = position + m_direction * m_speed;
    if (Particle* trail = GetTrail())
        TurnTrail(trail, FacingAngles(m_direction));
    // The distance was taken before the move, so the bore snaps on the update after it came close.
    // The mark is cleared again if the target gets away by 0.2 or more.
    if (d < kArrived) {
        at = aim;
        m_arrived = 1;
    } else {
        m_arrived = 0;
    }
    SetPosition(at);
}
