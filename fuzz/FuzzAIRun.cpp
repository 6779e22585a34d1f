// A creature run from any bytes: the input is a creature's type file (text,
// or binary after 0x01 'a' 't' 'r') and an instance file's "NavData" object
// (text, or binary after 0x01 'a' 't' 'i'), the first part's length in the
// input's first two bytes (little-endian). Every creature type of the first
// part (code "EnemyAI" or "TestEnemyAI") is made as its class in a small
// level with a floor and the graph of the second part, beside an AI target
// of type 3 and a second creature that hunts it, and run for six seconds
// in frames of 0.1 s (the target moving twice a second); then it is hit
// until it dies and the level goes. A soldier type (code "HumanAI") runs among the level's
// devices: a squat cover marker, an automatic turret that takes the
// target, an alarm box, a generator that spawns the type's own name in
// turn, a door (opened, locked and closed by the way) and a fall-death
// region over the marker. Holds: every position stays finite, and with the
// level gone no creature, marker or device of it is left in the
// program-wide lists.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Devices/GeneratorObject.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Enemy/TestEnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/AI/Level/AITarget.h"
#include "Game/AI/Level/Door.h"
#include "Game/AI/Level/FallDeathRegion.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/ReadNavData.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kFrames = 60;
constexpr float kStep = 0.1f;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class Reader>
NavData* FirstGraph(Reader& reader)
{
    if (!reader.Next())
        return nullptr;
    while (!reader.AtEnd()) {
        if (reader.IsKey("NavData"))
            return ReadNavData(reader);
        const int32_t depth = reader.GetDepth();
        while (reader.Next() && reader.GetDepth() > depth) {
        }
    }
    return nullptr;
}

NavData* ReadGraph(const uint8_t* bytes, int32_t length)
{
    if (length <= 0)
        return nullptr;
    if (BinaryPropertyReader::HasSignature(bytes, length, 'i')) {
        BinaryPropertyReader reader;
        return reader.Attach(bytes + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize)
                   ? FirstGraph(reader)
                   : nullptr;
    }
    TextPropertyReader reader;
    return reader.OpenMemory(bytes, length) ? FirstGraph(reader) : nullptr;
}

EnemyAI* Make(ActorType* type)
{
    const char* code = type->GetCodeKey().CStr();
    EnemyAI* ai = nullptr;
    if (CompareNoCase(code, "EnemyAI") == 0)
        ai = new EnemyAI("creature", code, "");
    else if (CompareNoCase(code, "TestEnemyAI") == 0)
        ai = new TestEnemyAI("creature", code, "");
    else if (CompareNoCase(code, "HumanAI") == 0)
        ai = new HumanAI("soldier", code, "");
    if (ai)
        type->ApplyDefaults(ai);
    return ai;
}

void Place(Level& level, GameActor* actor, const Vec3& at)
{
    actor->SetPosition(at);
    if (actor->GetHealth() <= 0.0f) {
        actor->SetMaxHealth(100.0f);
        actor->SetHealth(100.0f, false, false);
    }
    Level::AddAndInitialiseActor(&level, actor, nullptr);
    actor->on = 1;
}

// What a soldier finds in its level; the door, for the run to work.
Door* AddDevices(Level& level, ActorType* type)
{
    auto* marker = new AIMarker("cover", "AIMarker", "");
    marker->markerType = AIMarker::kCover;
    marker->coverType = AIMarker::kSquatCover;
    marker->stepOutDir = 3;
    marker->coverMinRange = 2.0f;
    marker->SetPosition(Vec3{2.0f, 0.0f, 3.0f});
    Level::AddAndInitialiseActor(&level, marker, nullptr);
    auto* region = new FallDeathRegion("fall", "FallDeathRegion", "");
    region->SetPosition(Vec3{2.0f, 0.0f, 3.0f});
    region->scale = Vec3{6.0f, 6.0f, 6.0f};
    Level::AddAndInitialiseActor(&level, region, nullptr);

    auto* turret = new TurretObject("turret", "TurretObject", "");
    turret->SetTurretType(TurretObject::kAutomaticTurret);
    turret->autoTurretRadius = 40.0f;
    turret->shotFrequency = 1.0f;
    Place(level, turret, Vec3{6.0f, 0.0f, 6.0f});
    turret->TurnOn();
    auto* alarm = new AlarmBox("alarm", "AlarmBox", "");
    alarm->alarmRadius = 30.0f;
    alarm->alarmTime = 2.0f;
    alarm->alertState = "Wander";
    Place(level, alarm, Vec3{0.0f, 0.0f, 8.0f});
    alarm->TurnOn();
    auto* generator = new GeneratorObject("generator", "GeneratorObject", "");
    generator->actorFiles[0] = type->GetName().CStr();
    generator->actorNames[0] = "spawned";
    generator->actorQuantities[0] = 1;
    generator->sequential = 1;
    generator->totalSpawns = 2;
    generator->activeSpawns = -1;
    generator->waitInterval = 1.0f;
    generator->spawnInterval = 2.0f;
    Place(level, generator, Vec3{-8.0f, 0.0f, -8.0f});
    generator->TurnOn();

    auto* door = new Door("door", "Door", "");
    door->doorStatus = Door::kClosed;
    door->category = 4;
    door->SetPosition(Vec3{0.0f, 0.0f, -4.0f});
    Level::AddAndInitialiseActor(&level, door, nullptr);
    return door;
}

template <class T>
bool AnyInLevel(T* first, Level* level)
{
    for (T* each = first; each; each = each->GetNext())
        if (each->level == level)
            return true;
    return false;
}

void RunCreature(ActorType* type, const uint8_t* graph, int32_t graphLength)
{
    EnemyAI* ai = Make(type);
    if (!ai)
        return;
    Level level("fuzz-ai");
    level.navData = ReadGraph(graph, graphLength);
    if (level.navData)
        level.navData->PostLoad(&level);
    Actor* floor = new Actor("floor", "", "");
    floor->category = 1;
    floor->collideMask = 1;
    floor->SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    Level::AddAndInitialiseActor(&level, floor, nullptr);
    floor->SetBoundingRadius(0.0f, false);
    if (floor->collisionShapes) {
        floor->collisionShapes->AddBox(Vec3{200.0f, 2.0f, 200.0f});
        floor->UpdateBoundingRadius();
        floor->RefreshSpatialHandle();
    }

    auto* target = new AITarget("target", "AITarget", "");
    target->SetKavanAIType(3);
    Place(level, target, Vec3{10.0f, 0.0f, 10.0f});
    Place(level, ai, Vec3{0.0f, 0.0f, 0.0f});
    ai->SetVisualAndBounds(nullptr);
    auto* hunter = new EnemyAI("hunter", "EnemyAI", "");
    hunter->SetKavanAIType(1);
    hunter->m_sightRadius = 100.0f;
    Place(level, hunter, Vec3{-5.0f, 0.0f, 5.0f});
    hunter->SetVisualAndBounds(nullptr);

    Door* door = AsHumanAI(ai) ? AddDevices(level, type) : nullptr;

    // Six seconds at ten frames a second (the game's slowest frames): at
    // thirty for ten seconds, the frames took most of a run. The door, the
    // target's moves and the hit come within them.
    const Vec3 spots[] = {{10.0f, 0.0f, 10.0f}, {-10.0f, 0.0f, 4.0f}, {3.0f, 0.0f, -12.0f}};
    for (int frame = 0; frame < kFrames; ++frame) {
        if (door && frame == 15)
            door->Open();
        if (door && frame == 30) {
            door->Close();
            door->Lock();
            door->Open();
        }
        if (frame % 5 == 4 && target->alive)
            target->SetPosition(spots[(frame / 5) % 3]);
        if (frame == 40)
            ai->TakeDamage(DamageInfo(10.0f, EnemyAI::kDamageHit), true);
        level.Update(kStep);
        level.ProcessDeleteList();
        if (g_game)
            ++g_game->frameCount;
        level.ForEachActor([](Actor* a) { Check(Finite(a->position)); });
    }
    // A death may spawn more creatures (types whose death spawns name each
    // other): the kills are bounded.
    int kills = 0;
    for (EnemyAI* each = EnemyAI::FindInLevel(&level); each && kills < 64; each = each->GetNext()) {
        if (each->level == &level && each->alive) {
            each->TakeDamage(DamageInfo(100000.0f, 0), true);
            ++kills;
        }
    }
    for (int frame = 0; frame < 10; ++frame) {
        level.Update(kStep);
        level.ProcessDeleteList();
    }
    level.ForEachActor([](Actor* a) { Check(Finite(a->position)); });
    level.directory.DeleteAll();
    Check(FindEnemyAIInLevel(&level) == nullptr);
    Check(!AnyInLevel(AIMarker::GetFirst(), &level));
    Check(!AnyInLevel(AlarmBox::GetFirst(), &level));
    Check(!AnyInLevel(GeneratorObject::GetFirst(), &level));
    Check(FallDeathRegion::FindFirstInLevel(&level) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    static KavanGame* game = static_cast<KavanGame*>(CreateGame(nullptr));
    if (size < 2)
        return 0;
    std::vector<uint8_t> block(data, data + size);
    size_t typeLength = size_t(block[0]) | size_t(block[1]) << 8;
    if (typeLength > size - 2)
        typeLength = size - 2;
    const uint8_t* types = block.data() + 2;
    const uint8_t* graph = types + typeLength;
    const int32_t graphLength = int32_t(size - 2 - typeLength);

    // The types go to the game's cache as a level's do: a creature's weapons,
    // accessories, rider, death spawns and generator slots find the other
    // types of the same bytes by name (and "fuzz.tre" is the whole input).
    Fuzz::InstallMemoryDisk(types, typeLength);
    ActorTypeCache& cache = *game->GetTypeCache();
    const size_t first = Fuzz::LoadLevelTypes(cache, types, typeLength);
    const size_t end = cache.Count();
    try {
        for (size_t i = first; i < end && i < first + 4; ++i)
            RunCreature(cache.Get(i), graph, graphLength);
    } catch (const Platform::HeadlessExit&) {
        // A type without a name read by a spawn ends in the fatal path too.
    }
    cache.PurgeUnused();
    Fuzz::RemoveMemoryDisk();
    return 0;
}
