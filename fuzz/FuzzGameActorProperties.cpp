// A game actor's keys read from any bytes: as actor type files (text, or
// binary after 0x01 'a' 't' 'r'), each of the first four types (the others
// are there to be named) applied to a game actor of a test class that is
// then added to a level, set up (its accessories spawned from the same
// bytes, the actor factory making accessories, game actors and plain actors
// by the type's code) and run for a few frames; and as a
// property stream (text, or binary after 0x01 'a' 't' 'i') of the game
// actor's own keys. Holds: every accessory name and point reads as a
// string, a respawn brings the start values back and keeps the names, the
// program-wide list holds each game actor once, and everything the level
// made is gone with it. The stream is read by the player's keys as well
// (its 99 table keys and 33 sounds): its strings read whole, and a sound
// that does not parse leaves its reference as it was. Creature, test
// creature and enemy weapon types also run as their own class for a few
// frames (hit, burnt, killed); their positions stay finite and the creature
// list is empty with the level gone. The devices and level actors (turrets,
// alarms, generators, doors, markers and the rest) run as their own class
// too, switched on and told to move; their positions stay finite. The animals and the swaying tree run as
// their own class too; the animal list is empty of the level once it is gone.
// The missiles (swarm rocket, bore, smart bullet) run as their own class, and
// the stream's "Speed" and "MaxTurn" go to a bore.
// The multiplayer pickup spawner, the bag and the empathy blast run as their
// own class too, the spawner asked to place its pickup (none running mode:
// every type allowed) and the blast aimed at a second actor.
// The player's corpse, the cinema's camera attractor and the riding raptor
// run as their own class too; no riding raptor of a level outlives it.
// So do the camera, spawn points, flags, pickups, piles (a piece hit until
// its pile topples), the pteranodon's missile and the guided device.
// The types go to the game's cache as a level's do, so a type that names
// another (accessory, weapon, rider, death spawn, generator slot, flying
// form) finds it; a spawn of a kind run as its own class is made as that
// class.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Game/AI/Devices/GeneratorObject.h"
#include "Game/AI/Animals/AquaticIndigenousAI.h"
#include "Game/AI/Animals/FlyingIndigenousAI.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Level/SwayingTreeAI.h"
#include "Game/AI/Enemy/TestEnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/PlayerProperties.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Weapons/Missiles/EmpathyBlast.h"
#include "Game/Weapons/Missiles/RocketPteranadon.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Game/Weapons/Stacks/Stackable.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Game/Weapons/Missiles/SwarmBore.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "fuzz/FuzzSupport.h"
#include "tools/DeviceTypeKeys.h"

namespace {

void CheckGameActorProperties(bool holds)
{
    if (!holds)
        std::abort();
}

class FuzzActor : public GameActor {
public:
    FuzzActor(const char* name, const char* key, const char* mesh) : GameActor(name, key, mesh) {}
};

bool IsOwnClassCode(const char* code);

// The types of an input that run (the seeds put each four first in turn).
constexpr size_t kRunTypes = 4;

class FuzzGame : public Game {
public:
    FuzzGame() : Game("Fuzz") { SetDataPath("fuzz"); }
    const char* GetGameName() override { return "Fuzz"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level*, const char* name, const char* key, const char* mesh) override
    {
        if (key && CompareNoCase(key, "EnemyAccessory") == 0)
            return new EnemyAccessory(name, key, mesh);
        if (key && CompareNoCase(key, "EnemyWeapon") == 0)
            return new EnemyWeapon(name, key, mesh);
        if (key && (CompareNoCase(key, "GameActor") == 0 || CompareNoCase(key, "EnemyAI") == 0))
            return new FuzzActor(name, key, mesh);
        // A spawn of a kind the target runs as its own class (a rider, a
        // flying form, a death spawn, a generated actor) is made as the
        // game makes it.
        if (key && IsOwnClassCode(key))
            if (Actor* made = GameActorFactory::Find(key)->create(name, key, mesh))
                return made;
        return new GamePlainActor(name, key, mesh);
    }
};

int ListCount(const GameActor* actor)
{
    int n = 0;
    for (GameActor* a = GameActor::GetFirst(); a; a = a->GetNext())
        n += a == actor;
    return n;
}

void CheckStrings(const GameActor& actor)
{
    for (const AccessorySlot& slot : actor.m_accessories) {
        CheckGameActorProperties(std::strlen(slot.name.CStr()) == size_t(slot.name.Length()));
        CheckGameActorProperties(std::strlen(slot.point.CStr()) == size_t(slot.point.Length()));
    }
}

// Set up in a level, hit, poisoned and run; then the level goes.
void Run(ActorType* type)
{
    Level level("fuzz");
    auto* actor = new FuzzActor("fuzz", type ? type->GetCodeKey().CStr() : "Thing", "");
    if (type)
        type->ApplyDefaults(actor);
    CheckStrings(*actor);
    CheckGameActorProperties(ListCount(actor) == 1);
    actor->SetHealth(100.0f, false, false);
    Level::AddAndInitialiseActor(&level, actor, nullptr);
    actor->on = 1;
    actor->TakeDamage(DamageInfo(5.0f, GameActor::kPoisoningHit), true);
    actor->TakeDamage(DamageInfo(5.0f, GameActor::kFireDamage), true);
    for (int frame = 0; frame < 3; ++frame)
        level.Update(0.5f);
    actor->FindActorOfAIType(actor->GetKavanAIType());
    String name0 = actor->m_accessories[0].name;
    actor->Respawn();
    CheckGameActorProperties(actor->m_aiRadius == 0.5f && actor->m_fdMult == 1.0f && !actor->IsPoisoned());
    CheckGameActorProperties(std::strcmp(actor->m_accessories[0].name.CStr(), name0.CStr()) == 0);
    actor->Destroy();
    level.ProcessDeleteList();
    level.directory.DeleteAll();
    CheckGameActorProperties(GameActor::FindFirstInLevel(&level) == nullptr);
}

const std::vector<Tools::DeviceKeys>& DeviceClasses()
{
    static const std::vector<Tools::DeviceKeys> classes = Tools::DeviceKeysEvery();
    return classes;
}

bool IsMissileCode(const char* code)
{
    for (const char* key : {"Rocket3Actor", "SwarmBore", "SmartBullet"})
        if (CompareNoCase(code, key) == 0)
            return true;
    return false;
}

bool IsAnimalCode(const char* code)
{
    for (const char* key : {"AnimalAI", "IndigenousAI", "AquaticAI", "AquaticIndigenousAI", "FlyingIndigenousAI",
                            "GroupAnimalAI", "SwayingTreeAI", "FlyingEnemyAI", "TRexAI", "Steracosaur", "PlesiosaurAI", "RiderAI", "MountAI"})
        if (CompareNoCase(code, key) == 0)
            return true;
    return false;
}

bool IsMultiplayerCode(const char* code)
{
    for (const char* key : {"MPPickup", "BagActor", "EmpathyBlast"})
        if (CompareNoCase(code, key) == 0)
            return true;
    return false;
}

bool FiniteGameActorProperties(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The devices and level actors run as their own class.
bool IsDeviceKey(const char* code)
{
    for (const Tools::DeviceKeys& device : DeviceClasses())
        if (CompareNoCase(code, device.code.c_str()) == 0)
            return GameActorFactory::Find(code) && GameActorFactory::Find(code)->create;
    return false;
}

// The kinds a level's data place that no other part of the target makes:
// the camera, spawn points, flags, pickups, piles, the flight missile and
// the guided device.
bool IsPlacedKindCode(const char* code)
{
    for (const char* key : {"Camera", "SpawnPoint", "FlagSpawnPoint", "Flag", "KavanPickup", "StackManager",
                            "Stackable", "RocketPteranadon", "GuidedDevice"})
        if (CompareNoCase(code, key) == 0)
            return true;
    return false;
}

bool IsPlayerActorCode(const char* code)
{
    return CompareNoCase(code, "DeadPlayer") == 0 || CompareNoCase(code, "CinemaCameraAttractor") == 0 ||
           CompareNoCase(code, "RidingRaptorAI") == 0;
}

bool IsOwnClassCode(const char* code)
{
    return CompareNoCase(code, "TestEnemyAI") == 0 || CompareNoCase(code, "HumanAI") == 0 || IsDeviceKey(code) ||
           IsAnimalCode(code) || IsMissileCode(code) || IsMultiplayerCode(code) || IsPlayerActorCode(code) ||
           IsPlacedKindCode(code);
}

// What a placed kind meets in a level: a pile's piece hit by a second
// actor until the pile topples, a pickup taken and brought back, a missile
// given a target.
void ExercisePlacedKind(Level& level, Actor* actor)
{
    auto* other = new GamePlainActor("other", "Actor", "");
    other->SetHealth(10.0f, false, false);
    other->SetPosition(Vec3{0.0f, 0.0f, 6.0f});
    Level::AddAndInitialiseActor(&level, other, nullptr);
    DamageInfo blow(50.0f, 0);
    blow.source = other;
    if (Stackable* piece = AsStackable(actor)) {
        auto* pile = new StackManager("pile", "StackManager", "");
        Level::AddAndInitialiseActor(&level, pile, nullptr);
        pile->AddStackable(piece);
        piece->TakeDamage(blow, true);
    } else if (StackManager* pile = AsStackManager(actor)) {
        auto* piece = new Stackable("piece", "Stackable", "");
        piece->SetPosition(Vec3{0.0f, 1.0f, 0.0f});
        Level::AddAndInitialiseActor(&level, piece, nullptr);
        pile->AddStackable(piece);
        piece->index = 2;
        piece->TakeDamage(blow, true);
    } else if (KavanPickup* pickup = KindCast<KavanPickup>(actor)) {
        pickup->OnTaken(other);
        pickup->Respawn();
    } else if (RocketPteranadon* rocket = AsRocketPteranadon(actor)) {
        rocket->target.Set(other);
    } else {
        actor->TakeDamage(blow, true);
    }
}

// A creature, test creature, enemy weapon or device type as its own class.
// The multiplayer players read their keys as their class; they are not
// started (a player's start needs the game's views).
bool ReadAsMultiplayerPlayer(ActorType* type)
{
    const char* code = type->GetCodeKey().CStr();
    if (CompareNoCase(code, "DMPlayer") != 0 && CompareNoCase(code, "CompyPlayer") != 0)
        return false;
    Actor* actor = GameActorFactory::Find(code)->create("mp-player", code, "");
    if (DMPlayer* player = AsDMPlayer(actor)) {
        type->ApplyDefaults(player);
        // Whatever the values, the player's texts stay terminated strings.
        CheckGameActorProperties(std::strlen(player->GetSnapshot()) < 0x10000000);
    }
    delete actor;
    return true;
}

void RunOwnClass(ActorType* type)
{
    const char* code = type->GetCodeKey().CStr();
    if (ReadAsMultiplayerPlayer(type))
        return;
    Actor* actor = nullptr;
    if (CompareNoCase(code, "EnemyAI") == 0)
        actor = new EnemyAI("creature", code, "");
    else if (CompareNoCase(code, "TestEnemyAI") == 0)
        actor = new TestEnemyAI("creature", code, "");
    else if (CompareNoCase(code, "HumanAI") == 0)
        actor = new HumanAI("soldier", code, "");
    else if (CompareNoCase(code, "EnemyWeapon") == 0)
        actor = new EnemyWeapon("weapon", code, "");
    else if (IsDeviceKey(code))
        actor = GameActorFactory::Find(code)->create("device", code, "");
    else if (IsAnimalCode(code))
        actor = GameActorFactory::Find(code)->create("animal", code, "");
    else if (IsMissileCode(code))
        actor = GameActorFactory::Find(code)->create("missile", code, "");
    else if (IsMultiplayerCode(code))
        actor = GameActorFactory::Find(code)->create("multiplayer", code, "");
    else if (IsPlayerActorCode(code))
        actor = GameActorFactory::Find(code)->create("player-actor", code, "");
    else if (IsPlacedKindCode(code))
        actor = GameActorFactory::Find(code)->create("placed", code, "");
    if (!actor)
        return;
    Level level("fuzz-own");
    type->ApplyDefaults(actor);
    actor->SetHealth(100.0f, false, false);
    if (EmpathyBlast* blast = AsEmpathyBlast(actor)) {
        auto* target = new GamePlainActor("target", "Actor", "");
        target->SetHealth(10.0f, false, false);
        target->SetPosition(Vec3{0.0f, 0.0f, 8.0f});
        Level::AddAndInitialiseActor(&level, target, nullptr);
        blast->Aim(target, target, -1, 3.0f);
    }
    Level::AddAndInitialiseActor(&level, actor, nullptr);
    actor->on = 1;
    EnemyAI* ai = AsEnemyAI(actor);
    if (ai) {
        ai->SetVisualAndBounds(nullptr);
        ai->TakeDamage(DamageInfo(30.0f, EnemyAI::kDamageFire), true);
    } else if (AsSwayingTreeAI(actor)) {
        actor->TakeDamage(DamageInfo(30.0f, 0), true);
    }
    if (MPPickup* spawner = AsMPPickup(actor))
        spawner->Respawn();
    if (IsPlacedKindCode(code))
        ExercisePlacedKind(level, actor);
    if (CompareNoCase(code, "DeadPlayer") == 0) {
        actor->TurnOn();
        actor->SetModeByName("Die", false);
    }
    if (DeviceAI* device = AsDeviceAI(actor)) {
        // Switched on, then made to move: devices that do not move ignore it.
        // A generator is left to generate.
        device->TurnOn();
        if (!AsGeneratorObject(actor)) {
            device->SetMoveTarget(Vec3{1.0f, 0.0f, 1.0f});
            device->SetModeByName("Move", false);
        }
    }
    // The creature may go before it is hit (a bird that takes its other form).
    ActorRef creature(ai);
    if (FlyingIndigenousAI* bird = AsFlyingIndigenousAI(actor)) {
        // Alarmed, a bird on the ground takes its flying form.
        bird->SetAlertLevel(1);
        bird->OnAlertMessage(nullptr);
    }
    for (int frame = 0; frame < 6; ++frame) {
        level.Update(0.25f);
        level.ProcessDeleteList();
        if (frame == 3)
            if (Actor* hit = creature.Get())
                hit->TakeDamage(DamageInfo(1000.0f, 0), true);
    }
    level.ForEachActor([](Actor* a) { CheckGameActorProperties(FiniteGameActorProperties(a->position)); });
    level.directory.DeleteAll();
    CheckGameActorProperties(FindEnemyAIInLevel(&level) == nullptr);
    for (AquaticIndigenousAI* fish = AquaticIndigenousAI::GetFirst(); fish; fish = fish->GetNext())
        CheckGameActorProperties(fish->level != &level);
    for (FlyingIndigenousAI* bird = FlyingIndigenousAI::GetFirst(); bird; bird = bird->GetNext())
        CheckGameActorProperties(bird->level != &level);
    for (GroupAnimalAI* member = GroupAnimalAI::GetFirst(); member; member = member->GetNext())
        CheckGameActorProperties(member->level != &level);
    for (RidingRaptorAI* raptor = RidingRaptorAI::GetFirst(); raptor; raptor = raptor->GetNext())
        CheckGameActorProperties(raptor->level != &level);
}

void ReadStream(PropertyReader& reader)
{
    static const char* const kKeys[] = {"KavanAIType", "VisionEyeHeight", "ShallowWaterHeight", "MPSOnOff", "MPSFar",
                                        "MPSMid", "MPSNea", "MPSSca", "AimAtHeight", "AIRadius", "LTarg",
                                        "AccessoryName1", "AccessoryName2", "AccessoryName3", "AccessoryPoint1",
                                        "AccessoryPoint2", "AccessoryPoint3", "PSMONOFF", "PSMPOS", "PSMACCEL",
                                        "PSMDECEL", "PointValue", "FDMult", "IgnoreNav"};
    FuzzActor actor("stream", "Thing", "");
    SwarmBore bore("stream", "SwarmBore", "");
    PlayerProperties player;
    SoundRef sounds[kPlayerSoundCount];
    int entries = 0;
    reader.Next();
    while (!reader.AtEnd() && entries++ < 100000) {
        // Only the game actor's own keys: the engine's would load meshes.
        for (const char* key : kKeys) {
            if (reader.IsKey(key)) {
                actor.ReadProperty(reader);
                break;
            }
        }
        if (reader.IsKey("Speed") || reader.IsKey("MaxTurn"))
            CheckGameActorProperties(bore.ReadProperty(reader));
        int16_t ids[kPlayerSoundCount];
        int8_t pairs[kPlayerSoundCount];
        for (int i = 0; i < kPlayerSoundCount; ++i) {
            ids[i] = sounds[i].soundId;
            pairs[i] = sounds[i].pairCount;
        }
        const bool refused = ReadPlayerProperty(reader, player, sounds) == 0;
        for (int i = 0; i < kPlayerSoundCount; ++i)
            CheckGameActorProperties(!refused || (sounds[i].soundId == ids[i] && sounds[i].pairCount == pairs[i]));
        reader.Next();
    }
    CheckStrings(actor);
    CheckGameActorProperties(std::strlen(player.riderName.CStr()) == size_t(player.riderName.Length()));
    CheckGameActorProperties(std::strlen(player.riderPoint.CStr()) == size_t(player.riderPoint.Length()));
    actor.ResetGameState();
    CheckGameActorProperties(actor.m_onGround == 1 && actor.m_chainTimer == GameActor::kNoChain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    static FuzzGame* game = new FuzzGame;
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);

    // As type files, put in the game's cache as a level's are: an accessory,
    // weapon, rider, death spawn, generator slot or alternate form finds
    // the other types of the same bytes by name ("fuzz.tre" is the whole
    // input).
    Fuzz::InstallMemoryDisk(block.data(), block.size());
    {
        ActorTypeCache& cache = *game->GetTypeCache();
        const size_t first = Fuzz::LoadLevelTypes(cache, block.data(), block.size());
        const size_t end = cache.Count();
        // The first four run; the rest are there to be named. A spawn that
        // reads a type without a name (a death spawn naming "fuzz.tre")
        // ends in the fatal path, as a level's load does.
        try {
            for (size_t i = first; i < end && i < first + kRunTypes; ++i) {
                Run(cache.Get(i));
                RunOwnClass(cache.Get(i));
            }
            if (end == first)
                Run(nullptr);
        } catch (const Platform::HeadlessExit&) {
        }
        cache.PurgeUnused();
    }
    Fuzz::RemoveMemoryDisk();

    // As a property stream.
    if (BinaryPropertyReader::HasSignature(block.data(), length, 'i') ||
        BinaryPropertyReader::HasSignature(block.data(), length, 'r')) {
        BinaryPropertyReader reader;
        if (reader.Attach(block.data() + BinaryPropertyReader::kSignatureSize,
                          length - BinaryPropertyReader::kSignatureSize))
            ReadStream(reader);
    } else {
        TextPropertyReader reader;
        if (reader.OpenMemory(block.data(), length))
            ReadStream(reader);
    }
    return 0;
}
