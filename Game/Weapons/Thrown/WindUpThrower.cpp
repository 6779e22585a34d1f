/*
 * Turns the time a throw was wound up into extra speed for the thrown shot. Update adds to
 * m_windUpTime while a derived class keeps m_winding set, and OnParticleSpawned uses the total
 * when the named shot appears, so the time must not be reset before then.
 */
#include "Game/Weapons/Thrown/WindUpThrower.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/Particle/Runtime/Particle.h"

WindUpThrower::WindUpThrower(
    const char* name, const char* typeKey, const char* meshFile, int32_t weaponType, const char* thrownShot)
    : Weapon(name, typeKey, meshFile)
    , m_thrownShot(thrownShot)
{
    SetWeaponType(weaponType);
}

float WindUpThrower::ThrowDistance(
    float& windUpTime, float maxHoldTime, float minThrowDist, float maxThrowDist)
{
    if (windUpTime > maxHoldTime)
        windUpTime = maxHoldTime;
    if (maxHoldTime <= 0.0f)
        return minThrowDist;
    // The longest throw is the sum of both distances: with a hold time of 2, a least distance of 1
    // and a most of 4, a time of 3 is capped to 2 and gives 1 + 4 * 2 / 2 = 5.
    return minThrowDist + maxThrowDist * windUpTime / maxHoldTime;
}

bool WindUpThrower::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("MaxHoldTime"))
        return reader.GetFloat(&m_maxHoldTime) != 0;
    if (reader.IsKey("MaxThrowDist"))
        return reader.GetFloat(&m_maxThrowDist) != 0;
    if (reader.IsKey("MinThrowDist"))
        return reader.GetFloat(&m_minThrowDist) != 0;
    return Weapon::ReadProperty(reader);
}

void WindUpThrower::Update(float dt)
{
    Weapon::Update(dt);
    if (m_winding)
        m_windUpTime += dt;
}

void WindUpThrower::Throw(Particle* particle)
{
    const float distance = ThrowDistance(m_windUpTime, m_maxHoldTime, m_minThrowDist, m_maxThrowDist);
    if (particle)
        particle->m_velocity.z -= distance;
}

void WindUpThrower::OnParticleSpawned(Particle* particle, const char* name)
{
    if (name && CompareNoCase(name, m_thrownShot) == 0)
        Throw(particle);
}
