/*
 * Finds the maker function for an actor's type key. A constant table pairs each key with a
 * function that allocates one class, and a hash index over that table, built at the first lookup,
 * leads from a key to its row. Find only returns the row; the actor comes into being when the
 * caller calls the row's maker. The plain actor can also be made directly, without any lookup.
 */
#include "Game/Shell/GameActorFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Devices/BulletAI.h"
#include "Game/AI/Devices/CoverObject.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Game/AI/Devices/GeneratorObject.h"
#include "Game/AI/Devices/LevelExitObject.h"
#include "Game/AI/Devices/RCDevice.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/AI/Level/AITarget.h"
#include "Game/AI/Level/Door.h"
#include "Game/AI/Level/FallDeathRegion.h"
#include "Game/AI/Level/GameModeInfo.h"
#include "Game/AI/Level/Lock2D.h"
#include "Game/AI/Level/Sky.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Enemy/TestEnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Cameras/CinemaCameraAttractor.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Game/Weapons/Base/WeaponWheel.h"
#include "Game/Weapons/Held/BowObject.h"
#include "Game/Weapons/Held/CrossBow.h"
#include "Game/Weapons/Held/DinoBite.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Held/Shotgun.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/SuperShotgun.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Missiles/Rocket3Actor.h"
#include "Game/Weapons/Missiles/SmartBullet.h"
#include "Game/Weapons/Missiles/SwarmBore.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/AI/Level/SpawnPoint.h"
#include "Game/Shell/Rules/Modes/Flag.h"
#include "Game/AI/Animals/AnimalAI.h"
#include "Game/AI/Animals/AquaticAI.h"
#include "Game/AI/Animals/AquaticIndigenousAI.h"
#include "Game/AI/Animals/FlyingIndigenousAI.h"
#include "Game/AI/Bosses/PlesiosaurAI.h"
#include "Game/AI/Bosses/Steracosaur.h"
#include "Game/AI/Bosses/TRexAI.h"
#include "Game/AI/Flyers/FlyingEnemyAI.h"
#include "Game/AI/Riders/MountAI.h"
#include "Game/AI/Riders/RiderAI.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/AI/Animals/IndigenousAI.h"
#include "Game/AI/Level/SwayingTreeAI.h"
#include "Game/Actors/Multiplayer/BagActor.h"
#include "Game/Actors/Multiplayer/CompyPlayer.h"
#include "Game/Weapons/Missiles/EmpathyBlast.h"
#include "Game/Weapons/Missiles/RocketPteranadon.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Game/Weapons/Stacks/Stackable.h"
#include "Game/Weapons/Devices/DarkMatterObject.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Devices/NapalmGelObject.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Game/Weapons/Heavy/FlameThrower.h"
#include "Game/Weapons/Heavy/GravityDisrupter.h"
#include "Game/Weapons/Thrown/DarkMatterCube.h"
#include "Game/Weapons/Thrown/GuidedDevice.h"
#include "Game/Weapons/Thrown/SpikedMine.h"
#include "Shared/World/Core/EngineActors/Camera.h"

namespace {

// Every class whose maker needs no more than the three names.
template <class T>
Actor* Make(const char* name, const char* typeKey, const char* meshFile)
{
    // Each class gets its own instance of this function, all with the signature the row's pointer
    // needs. A failed allocation gives null and does not throw, so the result must be tested
    // before use.
    return new (std::nothrow) T(name, typeKey, meshFile);
}

// Player is built with two further arguments, both 0 here, so it has its own maker in place of the
// template.
Actor* MakePlayer(const char* name, const char* typeKey, const char* meshFile)
{
    return new (std::nothrow) Player(name, typeKey, meshFile, 0, 0);
}

// A row without a maker (its class not built) makes the plain game actor.
const GameActorFactoryRow kRows[GameActorFactory::kRowCount] = {
    {"Actor", &Make<GamePlainActor>},  // never the engine's plain actor
    {"Camera", &Make<Camera>},
    {"SpawnPoint", &Make<SpawnPoint>},
    {"FlagSpawnPoint", &Make<SpawnPoint>},  // the same class as "SpawnPoint"
    {"MPPickup", &Make<MPPickup>},
    {"DMPlayer", &Make<DMPlayer>},
    {"CompyPlayer", &Make<CompyPlayer>},
    {"BagActor", &Make<BagActor>},
    {"Player", &MakePlayer},
    {"DeadPlayer", &Make<DeadPlayer>},
    {"EnemyAI", &Make<EnemyAI>},
    {"TestEnemyAI", &Make<TestEnemyAI>},
    {"HumanAI", &Make<HumanAI>},
    {"RiderAI", &Make<RiderAI>},
    {"AnimalAI", &Make<AnimalAI>},
    {"GroupAnimalAI", &Make<GroupAnimalAI>},
    {"MountAI", &Make<MountAI>},
    {"IndigenousAI", &Make<IndigenousAI>},
    {"AquaticAI", &Make<AquaticAI>},
    {"AquaticIndigenousAI", &Make<AquaticIndigenousAI>},
    {"FlyingIndigenousAI", &Make<FlyingIndigenousAI>},
    {"PlesiosaurAI", &Make<PlesiosaurAI>},
    {"Steracosaur", &Make<Steracosaur>},
    {"TRexAI", &Make<TRexAI>},
    {"DeviceAI", &Make<DeviceAI>},
    {"BulletAI", &Make<BulletAI>},
    {"CoverObject", &Make<CoverObject>},
    {"LevelExitObject", &Make<LevelExitObject>},
    {"GeneratorObject", &Make<GeneratorObject>},
    {"AlarmBox", &Make<AlarmBox>},
    {"TurretObject", &Make<TurretObject>},
    {"AITarget", &Make<AITarget>},
    {"RCDevice", &Make<RCDevice>},
    {"EnemyWeapon", &Make<EnemyWeapon>},
    {"EnemyAccessory", &Make<EnemyAccessory>},
    {"AIMarker", &Make<AIMarker>},
    {"FallDeathRegion", &Make<FallDeathRegion>},
    {"WarClubObject", &Make<WarClubObject>},
    {"BowObject", &Make<BowObject>},
    {"Weapon Wheel", &Make<WeaponWheel>},
    {"Flag", &Make<Flag>},
    {"Door", &Make<Door>},
    {"Shotgun", &Make<Shotgun>},
    {"SuperShotgun", &Make<SuperShotgun>},
    {"DarkMatterCube", &Make<DarkMatterCube>},
    {"RocketLauncher", &Make<RocketLauncher>},
    {"MiniGun", &Make<MiniGun>},
    {"TechBow", &Make<TechBow>},
    {"CrossBow", &Make<CrossBow>},
    {"DinoBite", &Make<DinoBite>},
    {"GuidedDevice", &Make<GuidedDevice>},
    {"SpikedMine", &Make<SpikedMine>},
    {"SniperPistol", &Make<SniperPistol>},
    {"FlyingEnemyAI", &Make<FlyingEnemyAI>},
    {"SwayingTreeAI", &Make<SwayingTreeAI>},
    {"StackManager", &Make<StackManager>},
    {"Stackable", &Make<Stackable>},
    {"FlameThrower", &Make<FlameThrower>},
    {"KavanPickup", &Make<KavanPickup>},
    {"SpikedMineObject", &Make<SpikedMineObject>},
    {"DarkMatterObject", &Make<DarkMatterObject>},
    {"GuidedDeviceObject", &Make<GuidedDeviceObject>},
    {"NapalmGelObject", &Make<NapalmGelObject>},
    {"Rocket3Actor", &Make<Rocket3Actor>},
    {"SmartBullet", &Make<SmartBullet>},
    {"RocketPteranadon", &Make<RocketPteranadon>},
    {"Sky", &Make<Sky>},
    {"Lock2D", &Make<Lock2D>},
    {"TechWeapon", &Make<TechWeapon>},
    {"GravityDisrupter", &Make<GravityDisrupter>},
    {"SwarmBore", &Make<SwarmBore>},
    {"GameModeInfo", &Make<GameModeInfo>},
    {"CinemaCameraAttractor", &Make<CinemaCameraAttractor>},
    {"EmpathyBlast", &Make<EmpathyBlast>},
    {"RidingRaptorAI", &Make<RidingRaptorAI>},
    {"MPGeneratorObject", &Make<MPGeneratorObject>},
};

// The rows hashed by their key folded to lower case, so that a key costs
// one pass over its letters and, mostly, one comparison rather than up to
// 76 (or 7 of a binary search). Each slot holds a row index plus one, 0
// when empty; collisions go to the next slot.
constexpr uint32_t kSlots = 256;

// This is the 32-bit FNV-1a hash, taken over the lower-case form of the key, so "Sky" and "SKY"
// start at the same slot. Only the letters A to Z are folded. Keys that CompareNoCase calls equal
// must hash alike, or Find would look along the wrong run of slots and miss the row.
uint32_t FoldedHash(const char* key)
{
    uint32_t hash = 2166136261u;
    for (const char* p = key; *p; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        // The cast keeps bytes above 127 from being sign-extended where char is signed. The
        // multiplication is meant to wrap at 32 bits, which unsigned arithmetic defines.
        hash = (hash ^ uint8_t(c)) * 16777619u;
    }
    return hash;
}

// An open-addressed table filled once and not changed afterwards. The 76 rows leave 180 of the 256
// slots empty, and at least one must stay empty, since an empty slot is what ends the search for
// an unknown key.
struct HashedRows {
    // A byte is enough while the row index plus one stays at or below 255; a table with more rows
    // needs a wider type and more slots.
    uint8_t slots[kSlots] = {};
    HashedRows()
    {
        // Rows go in by table order, so an earlier row lies earlier on its probe path. Each row
        // counted by kRowCount must have a key: raising the count without adding a row would leave
        // a null key for FoldedHash to read.
        for (int32_t i = 0; i < GameActorFactory::kRowCount; ++i) {
            // Masking with 255 stands for a remainder and works only because kSlots is a power of
            // two: a hash of 0x1234 starts at slot 0x34, which is 52.
            uint32_t at = FoldedHash(kRows[i].key) & (kSlots - 1);
            // The mask also wraps the walk round the end: after slot 255 comes (255 + 1) & 255,
            // slot 0.
            while (slots[at])
                at = (at + 1) & (kSlots - 1);
            slots[at] = uint8_t(i + 1);
        }
    }
};

// Built by the first call and shared by all later ones. The language guarantees a single
// construction even when several threads make that first call, and afterwards the index is only
// read.
const HashedRows& Hashed()
{
    static const HashedRows hashed;
    return hashed;
}

} // namespace

// The array has no end marker, so a walk over it must stop at kRowCount.
const GameActorFactoryRow* GameActorFactory::Table()
{
    return kRows;
}

const GameActorFactoryRow* GameActorFactory::Find(const char* typeKey)
{
    // Tested first because FoldedHash reads through the pointer at once.
    if (!typeKey)
        return nullptr;
    const HashedRows& hashed = Hashed();
    // Follows the same path as the insertion did. An empty slot proves the key absent, since the
    // constructor would have put its row there; this holds because rows are not removed.
    for (uint32_t at = FoldedHash(typeKey) & (kSlots - 1); hashed.slots[at]; at = (at + 1) & (kSlots - 1)) {
        const GameActorFactoryRow& row = kRows[hashed.slots[at] - 1];
        // The comparison is still needed: different keys can share a slot or lie on each other's
        // path. The returned row is part of the constant table and stays valid for as long as the
        // program runs.
        if (CompareNoCase(typeKey, row.key) == 0)
            return &row;
    }
    return nullptr;
}

// The same maker as the "Actor" row, but the caller's own key is passed on, so an actor made for
// an unknown key is constructed with that key. Null when the allocation fails.
Actor* GameActorFactory::CreatePlainActor(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<GamePlainActor>(name, typeKey, meshFile);
}
