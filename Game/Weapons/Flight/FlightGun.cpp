/*
 * Spawns one shot of the twin guns as an effect turned to the player's facing, then hands the turn
 * to the other gun; the side lives in the record, so it carries over between calls.
 */
#include "Game/Weapons/Flight/FlightGun.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"

namespace FlightGun {

void Fire(FlightLockOnDisplay& weapons)
{
    Player* player = weapons.m_player;
    if (!player || !player->health || player->health->health <= 0.0f)
        return;
    Vec3 angles;
    player->GetRotationEuler(angles);
    const char* point = weapons.m_gunSide == 0 ? "MachineGunRight" : "MachineGunLeft";
    // Without a type the shot still goes out, with hot point -1.
    const int32_t hotPoint = player->type ? player->type->FindHotPoint(point) : -1;
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    player->SpawnEffect(weapons.m_rapidFireTime > 0.0f ? kOverdriveEffect : kEffect, 0, false, false, true, false, zero,
        angles, hotPoint, nullptr);
    weapons.m_gunSide = weapons.m_gunSide == 0 ? 1 : 0;
}

} // namespace FlightGun
