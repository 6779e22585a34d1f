/*
 * Launches one rocket from the player: the missile is counted off, the rocket actor is spawned at
 * the player's position, told its launcher and the current lock target, then moved to the launch
 * point and pointed along the player's facing.
 */
#include "Game/Weapons/Flight/FlightMissiles.h"

#include "Engine/Core/Math/Matrix.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Missiles/RocketPteranadon.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"

namespace FlightMissiles {

void Fire(FlightLockOnDisplay& weapons)
{
    Player* player = weapons.m_player;
    if (weapons.m_missileCount <= 0 || !player || !player->health || player->health->health <= 0.0f)
        return;
    weapons.m_missileCount -= 1;
    Level* level = player->GetLevel();
    Actor* record = player->extras ? player->extras->owner : nullptr;
    Actor* spawned = level ? level->SpawnActor(record, "PteranadonRocket", kRocketFile, player->position, nullptr)
                           : nullptr;
    RocketPteranadon* rocket = AsRocketPteranadon(spawned);
    if (!rocket)
        return;
    rocket->category = kRocketCategory;
    rocket->launcher.Set(player);
    // The lock as the last Update left it; null when nothing was in the main cone.
    rocket->target.Set(weapons.GetLockTarget());
    const int32_t hotPoint = player->type ? player->type->FindHotPoint("MissileGun") : -1;
    if (hotPoint >= 0) {
        Matrix at;
        player->GetHotPointMatrix(hotPoint, at);
        // The fourth matrix row holds the translation; without the hot point the rocket stays at
        // the player's position.
        rocket->SetPosition(Vec3 {at.m[3][0], at.m[3][1], at.m[3][2]});
    }
    Vec3 angles;
    player->GetRotationEuler(angles);
    Matrix rotation;
    rotation.SetRotationXYZ(angles);
    Vec3 direction;
    // Forward is minus Z before rotation, so zero angles give (0, 0, -1).
    rotation.TransformVector(direction, Vec3 {0.0f, 0.0f, -1.0f});
    direction.Normalize();
    rocket->direction = direction;
}

} // namespace FlightMissiles
