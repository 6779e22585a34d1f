#include "Game/Shell/GameActorFactory.h"

#include <algorithm>
#include <array>
#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/EngineActors/EngineActorKind.h"

namespace {

Actor* MakeCamera(const char* name, const char* typeKey, const char* meshFile)
{
    return new (std::nothrow) Camera(name, typeKey, meshFile);
}

// Each issue that builds one of these classes puts its maker into its row.
const GameActorFactoryRow kRows[GameActorFactory::kRowCount] = {
    {"Actor", nullptr},  // the plain game actor, made below as the last resort
    {"Camera", &MakeCamera},
    {"SpawnPoint", nullptr},
    {"FlagSpawnPoint", nullptr},  // the same class as "SpawnPoint"
    {"MPPickup", nullptr},
    {"DMPlayer", nullptr},
    {"CompyPlayer", nullptr},
    {"BagActor", nullptr},
    {"Player", nullptr},
    {"DeadPlayer", nullptr},
    {"EnemyAI", nullptr},
    {"TestEnemyAI", nullptr},
    {"HumanAI", nullptr},
    {"RiderAI", nullptr},
    {"AnimalAI", nullptr},
    {"GroupAnimalAI", nullptr},
    {"MountAI", nullptr},
    {"IndigenousAI", nullptr},
    {"AquaticAI", nullptr},
    {"AquaticIndigenousAI", nullptr},
    {"FlyingIndigenousAI", nullptr},
    {"PlesiosaurAI", nullptr},
    {"Steracosaur", nullptr},
    {"TRexAI", nullptr},
    {"DeviceAI", nullptr},
    {"BulletAI", nullptr},
    {"CoverObject", nullptr},
    {"LevelExitObject", nullptr},
    {"GeneratorObject", nullptr},
    {"AlarmBox", nullptr},
    {"TurretObject", nullptr},
    {"AITarget", nullptr},
    {"RCDevice", nullptr},
    {"EnemyWeapon", nullptr},
    {"EnemyAccessory", nullptr},
    {"AIMarker", nullptr},
    {"FallDeathRegion", nullptr},
    {"WarClubObject", nullptr},
    {"BowObject", nullptr},
    {"Weapon Wheel", nullptr},
    {"Flag", nullptr},
    {"Door", nullptr},
    {"Shotgun", nullptr},
    {"SuperShotgun", nullptr},
    {"DarkMatterCube", nullptr},
    {"RocketLauncher", nullptr},
    {"MiniGun", nullptr},
    {"TechBow", nullptr},
    {"CrossBow", nullptr},
    {"DinoBite", nullptr},
    {"GuidedDevice", nullptr},
    {"SpikedMine", nullptr},
    {"SniperPistol", nullptr},
    {"FlyingEnemyAI", nullptr},
    {"SwayingTreeAI", nullptr},
    {"StackManager", nullptr},
    {"Stackable", nullptr},
    {"FlameThrower", nullptr},
    {"KavanPickup", nullptr},
    {"SpikedMineObject", nullptr},
    {"DarkMatterObject", nullptr},
    {"GuidedDeviceObject", nullptr},
    {"NapalmGelObject", nullptr},
    {"Rocket3Actor", nullptr},
    {"SmartBullet", nullptr},
    {"RocketPteranadon", nullptr},
    {"Sky", nullptr},
    {"Lock2D", nullptr},
    {"TechWeapon", nullptr},
    {"GravityDisrupter", nullptr},
    {"SwarmBore", nullptr},
    {"GameModeInfo", nullptr},
    {"CinemaCameraAttractor", nullptr},
    {"EmpathyBlast", nullptr},
    {"RidingRaptorAI", nullptr},
    {"MPGeneratorObject", nullptr},
};

// The rows by key under CompareNoCase, so that a key costs a few comparisons
// rather than up to 76.
struct SortedRows {
    std::array<const GameActorFactoryRow*, GameActorFactory::kRowCount> rows;
    SortedRows()
    {
        for (int32_t i = 0; i < GameActorFactory::kRowCount; ++i)
            rows[size_t(i)] = &kRows[i];
        std::sort(rows.begin(), rows.end(), [](const GameActorFactoryRow* a, const GameActorFactoryRow* b) {
            return CompareNoCase(a->key, b->key) < 0;
        });
    }
};

const SortedRows& Sorted()
{
    static const SortedRows sorted;
    return sorted;
}

} // namespace

const GameActorFactoryRow* GameActorFactory::Table()
{
    return kRows;
}

const GameActorFactoryRow* GameActorFactory::Find(const char* typeKey)
{
    if (!typeKey)
        return nullptr;
    const auto& rows = Sorted().rows;
    int32_t low = 0;
    int32_t high = kRowCount - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int order = CompareNoCase(typeKey, rows[size_t(middle)]->key);
        if (order == 0)
            return rows[size_t(middle)];
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

Actor* GameActorFactory::CreatePlainActor(const char* name, const char* typeKey, const char* meshFile)
{
    // The game's plain actor comes with the game actor base; until then the
    // engine's plain actor stands in for it.
    return EngineActorKind::CreateActor(name, typeKey, meshFile);
}
