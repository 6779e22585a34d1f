// The player hurt, dying and in a cinema, its set-up after it joined the
// level and its drawing, and the level exits it walks into. The operations
// the player core calls stand here; the death and damage code gives them
// their full bodies.
#include "Game/Actors/Player/Player.h"

#include <cmath>

void Player::TakeDamage(const DamageInfo& damage, bool notify)
{
    GameActor::TakeDamage(damage, notify);
}

void Player::EnterDead() { }

void Player::CheckLevelExits() { }

void Player::Draw()
{
    GameActor::Draw();
}

void Player::Setup()
{
    GameActor::Setup();
    // The front direction: the way the body faces.
    const Vec3 angles = GetEulerAngles();
    m_frontDirection = Vec3 {0.0f, 0.0f, -1.0f};
    m_frontDirection.RotateXYZ(Vec3 {0.0f, angles.y, angles.z});
}
