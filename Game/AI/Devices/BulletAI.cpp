/*
 * Flies a bullet and ends it by contact or by age. MoveUpdate takes the place of the device's
 * "Move" handler, so the roll and the age limit apply in that mode, while OnCollision does not
 * depend on it.
 */
#include "Game/AI/Devices/BulletAI.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorModeState.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(BulletAI, member))
const PropertyTableRow BulletAI::s_properties[] = {
    {"BULLET_NORMAL_VELOCITY", PropertyReader::kFloat, FIELD(normalVelocity), nullptr},
    {"BULLET_BIRD_VELOCITY", PropertyReader::kFloat, FIELD(birdVelocity), nullptr},
    {"BULLET_BIRDMISSILE_VELOCITY", PropertyReader::kFloat, FIELD(birdMissileVelocity), nullptr},
    {"BULLET_ENEMY_BIRD_VELOCITY", PropertyReader::kFloat, FIELD(enemyBirdVelocity), nullptr},
    {"BULLET_NORMAL_DAMAGE", PropertyReader::kFloat, FIELD(normalDamage), nullptr},
    {"BULLET_BIRD_DAMAGE", PropertyReader::kFloat, FIELD(birdDamage), nullptr},
    {"BULLET_BIRDMISSILE_DAMAGE", PropertyReader::kFloat, FIELD(birdMissileDamage), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

bool BulletAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

int32_t BulletAI::OnCollision(Actor* other, ContactRecord*, SweepState*)
{
    Destroy();
    // An actor without health counts as dead here, and testing that first keeps GetHealth from
    // being asked.
    if (other && (other->category & kCategoryRemovedWhenDead) && (!other->health || other->GetHealth() <= 0.0f))
        other->Destroy();
    // No collision response.
    return 0;
}

void BulletAI::MoveUpdate(float dt)
{
    Vec3& angles = GetEulerAngles();
    // The angle is in radians: a dt of 0.5 adds about 1.57, a quarter turn.
    angles.z += dt * kPi;
    StepToward(m_moveTarget.x, m_moveTarget.y, m_moveTarget.z, dt);
    // The age counts from entry into the mode, and without a mode state there is no limit.
    if (modeState && modeState->timeInMode > kLifetime)
        Destroy();
}
