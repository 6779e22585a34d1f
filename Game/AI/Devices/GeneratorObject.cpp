/*
 * Spawns actors from a set of slots, at intervals and within limits. IdleUpdate waits and checks
 * the total and the live count, then enters "Generate"; GenerateUpdate makes one attempt through
 * ChooseSlot and SpawnFromSlot and returns to "Idle". `spawned` and `liveSpawns` carry the limits
 * between the two modes, and `slotCounts` carries the quota of each slot. Generators made by
 * generators share one Line, which bounds how many can descend from a placed one.
 */
#include "Game/AI/Devices/GeneratorObject.h"

#include <cstddef>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo GeneratorObject::s_classInfo = {&DeviceAI::s_classInfo};

GeneratorObject* GeneratorObject::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(GeneratorObject, member))
#define ROW(key, type, member) {key, PropertyReader::type, FIELD(member), nullptr}
// Gives one row to each slot by joining the literals: the prefix "Actor" with the suffix "PS2"
// makes "Actor0PS2" to "Actor4PS2", stored in elements 0 to 4.
#define SLOTS(prefix, suffix, type, member)                                                              \
    ROW(prefix "0" suffix, type, member[0]), ROW(prefix "1" suffix, type, member[1]),                    \
        ROW(prefix "2" suffix, type, member[2]), ROW(prefix "3" suffix, type, member[3]),                \
        ROW(prefix "4" suffix, type, member[4])
const PropertyTableRow GeneratorObject::s_properties[] = {
    ROW("OffsetX", kFloat, offsetX),
    ROW("OffsetY", kFloat, offsetY),
    ROW("OffsetZ", kFloat, offsetZ),
    SLOTS("Actor", "", kString, actorFiles),
    SLOTS("Actor", "PS2", kString, actorFilesPS2),
    SLOTS("ActorName", "", kString, actorNames),
    ROW("Sequential", kBool, sequential),
    SLOTS("ActorChance", "", kInt, actorChances),
    SLOTS("ActorQuantity", "", kInt, actorQuantities),
    ROW("SpawnInterval", kFloat, spawnInterval),
    ROW("SpawnIntervalPS2", kFloat, spawnIntervalPS2),
    ROW("WaitInterval", kFloat, waitInterval),
    ROW("TotalSpawns", kInt, totalSpawns),
    ROW("TotalSpawnsPS2", kInt, totalSpawnsPS2),
    ROW("ActiveSpawns", kInt, activeSpawns),
    ROW("ActiveSpawnsPS2", kInt, activeSpawnsPS2),
    ROW("FollowsPath", kBool, followsPath),
    ROW("SpawnsFollowsPath", kBool, spawnsFollowPath),
    ROW("SetReg", kBool, setReg),
    ROW("WaveNumber", kInt, waveNumber),
    {nullptr, 0, 0, nullptr},
};
#undef SLOTS
#undef ROW
#undef FIELD
#pragma GCC diagnostic pop

namespace {

GeneratorObject* AsThis(Actor* actor)
{
    return static_cast<GeneratorObject*>(actor);
}

void InactiveEnterRow(Actor* a) { AsThis(a)->InactiveEnter(); }
void InactiveUpdateRow(Actor* a, float dt) { AsThis(a)->InactiveUpdate(dt); }
void InactiveExitRow(Actor* a) { AsThis(a)->InactiveExit(); }
void GenerateEnterRow(Actor* a) { AsThis(a)->GenerateEnter(); }
void GenerateUpdateRow(Actor* a, float dt) { AsThis(a)->GenerateUpdate(dt); }
void GenerateExitRow(Actor* a) { AsThis(a)->GenerateExit(); }

// "Idle" is missing here and comes from DeviceAI's table, whose row calls the virtual IdleUpdate
// and so reaches the one below.
const ModeTableRow kStates[] = {
    {GeneratorObject::kInactive, "Inactive", InactiveEnterRow, InactiveUpdateRow, InactiveExitRow, 0, 0, nullptr},
    {GeneratorObject::kGenerate, "Generate", GenerateEnterRow, GenerateUpdateRow, GenerateExitRow, 0, 0, nullptr},
    // A generator does not move.
    {DeviceAI::kMove, "Move", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain& GeneratorChain()
{
    static const ModeTableChain chain = {kStates, DeviceAI::StateChain()};
    return chain;
}

} // namespace

GeneratorObject::GeneratorObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile), m_nextGenerator(s_first)
{
    s_first = this;
}

GeneratorObject::~GeneratorObject()
{
    UnlinkFromChain(s_first, this, &GeneratorObject::m_nextGenerator);
}

void GeneratorObject::UpdatePathFollowing(float dt)
{
    // The path may be meant for the spawns alone: SpawnFromSlot hands it on whether or not the
    // generator follows it.
    if (followsPath)
        DeviceAI::UpdatePathFollowing(dt);
}

bool GeneratorObject::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

void GeneratorObject::Initialise()
{
    DeviceAI::Initialise();
    spawned = 0;
    hasSpawned = 0;
}

void GeneratorObject::TurnOn()
{
    SetModeByName("Idle", false);
    DeviceAI::TurnOn();
}

void MPGeneratorObject::TurnOn()
{
    // This kind waits in "Inactive" after being turned on. It calls DeviceAI's version directly,
    // as GeneratorObject's would put it into "Idle" and start the spawning.
    SetModeByName("Inactive", false);
    DeviceAI::TurnOn();
}

void GeneratorObject::Reset()
{
    DeviceAI::Reset();
    sequentialSlot = 0;
    for (int32_t& count : slotCounts)
        count = 0;
    spawned = 0;
    hasSpawned = 0;
    // This forgets the spawns without destroying them, so actors already in the level no longer
    // count against activeSpawns.
    liveSpawns.clear();
}

void GeneratorObject::TurnOff()
{
    DeviceAI::TurnOff();
    SetModeByName("Inactive", false);
}

const ModeTableRow* GeneratorObject::GetModeTable()
{
    return kStates;
}

const ModeTableChain* GeneratorObject::GetModeTableChain()
{
    return &GeneratorChain();
}

void GeneratorObject::IdleUpdate(float dt)
{
    timer += dt;
    // waitInterval runs before the first attempt and spawnInterval between later ones.
    if (timer < (hasSpawned ? spawnInterval : waitInterval))
        return;
    // Failed attempts are not in `spawned`, so a total of 3 means three actors really made.
    if (totalSpawns != kUnlimited && spawned >= totalSpawns) {
        timer = 0.0f;
        return;
    }
    if (activeSpawns == kUnlimited) {
        SetModeByName("Generate", false);
        return;
    }
    // One dead reference is removed per pass, and the return keeps the loop from going on over the
    // shifted elements. Several losses are thus made good one at a time.
    for (size_t i = 0; i < liveSpawns.size(); ++i) {
        if (!liveSpawns[i]->Get()) {
            liveSpawns.erase(liveSpawns.begin() + std::ptrdiff_t(i));
            SetModeByName("Generate", false);
            return;
        }
    }
    // With activeSpawns at 3, two live spawns allow another; with three the timer starts again and
    // the check is repeated an interval later.
    if (int32_t(liveSpawns.size()) < activeSpawns)
        SetModeByName("Generate", false);
    else
        timer = 0.0f;
}

void GeneratorObject::GenerateUpdate(float)
{
    const int32_t slot = ChooseSlot();
    // A slot of kNoSlot ends here as a null spawn, since SpawnFromSlot rejects numbers out of
    // range.
    if (Actor* spawn = SpawnFromSlot(slot)) {
        ++spawned;
        if (activeSpawns != kUnlimited)
            liveSpawns.push_back(std::make_unique<ActorRef>(spawn));
    }
    // This is set after a failed attempt too, so the next wait uses spawnInterval.
    hasSpawned = 1;
    SetModeByName("Idle", false);
}

bool GeneratorObject::SlotHasQuota(int32_t slot) const
{
    return actorQuantities[slot] == kUnlimited || slotCounts[slot] < actorQuantities[slot];
}

int32_t GeneratorObject::ChooseSlot()
{
    bool any = false;
    for (const String& file : actorFiles)
        any = any || !file.IsEmpty();
    // Slot 0 is harmless here: its file is empty, so SpawnFromSlot makes nothing.
    if (!any)
        return 0;
    return sequential ? ChooseSequential() : ChooseWeighted();
}

int32_t GeneratorObject::ChooseSequential()
{
    if (sequentialSlot < 0 || sequentialSlot >= kSlots)
        sequentialSlot = 0;
    // A slot is used until its quantity is reached. With quantities 2 and 1 in the first two slots
    // and no other files, the order is 0, 0, 1, 0, 0, 1.
    if (SlotHasQuota(sequentialSlot)) {
        ++slotCounts[sequentialSlot];
        return sequentialSlot;
    }
    // The count is cleared on leaving the slot, so it has its full quantity when its turn comes
    // round again.
    slotCounts[sequentialSlot] = 0;
    // Each slot once, the current one last.
    for (int32_t step = 1; step <= kSlots; ++step) {
        const int32_t slot = (sequentialSlot + step) % kSlots;
        if (actorFiles[slot].IsEmpty() || actorQuantities[slot] == 0)
            continue;
        sequentialSlot = slot;
        ++slotCounts[slot];
        return slot;
    }
    return kNoSlot;
}

int32_t GeneratorObject::ChooseWeighted()
{
    int32_t bounds[kSlots];
    int32_t sum = 0;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (!actorFiles[slot].IsEmpty() && actorChances[slot] > 0)
            sum += actorChances[slot];
        // The bounds are running sums: chances of 50 and 30 in slots 0 and 1 give 50, 80, 80 and
        // so on. An r of 20 falls to slot 0 and an r of 60 to slot 1.
        bounds[slot] = sum;
    }
    // A zero sum would leave no range to draw from and would divide by zero in the modulo below.
    if (sum <= 0)
        return kNoSlot;
    int32_t r = RandomInt(0, sum - 1);
    for (int32_t attempt = 0; attempt < kWeightedTries; ++attempt) {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            // The first slot with a bound above r and quota left is taken, so when slot 0 is used
            // up its share passes to a later slot.
            if (actorFiles[slot].IsEmpty() || bounds[slot] <= r || !SlotHasQuota(slot))
                continue;
            ++slotCounts[slot];
            return slot;
        }
        // When no slot from r upward has quota, r moves on by one and wraps to 0, which brings the
        // earlier slots back in. kWeightedTries bounds the search.
        r = (r + 1) % sum;
    }
    return kNoSlot;
}

Actor* GeneratorObject::SpawnFromSlot(int32_t slot)
{
    if (slot < 0 || slot >= kSlots || actorFiles[slot].IsEmpty() || !level)
        return nullptr;
    Actor* spawn = Level::CreateActorFromTypeFile(level, actorNames[slot].CStr(), actorFiles[slot].CStr());
    if (!spawn)
        return nullptr;
    // The Line is made when a generator first creates another, then shared, so the count covers
    // all descendants and outlives the generator that began it.
    if (GeneratorObject* made = AsGeneratorObject(spawn)) {
        if (!line)
            line = std::make_shared<Line>();
        if (line->generators >= kMaxLineGenerators) {
            if (!line->named)
                LogPrintf("Generator '%s': '%s' not spawned: generators made by generators from one placed "
                          "generator number %d already (does a generator spawn itself?); the slot spawns no more\n",
                          GetName(), actorFiles[slot].CStr(), int(kMaxLineGenerators));
            line->named = true;
            // The new actor has not been added to the level yet, so it is deleted directly.
            delete spawn;
            // Emptying the file name shuts the slot for good, as Reset does not restore it. The
            // message above needs the name, so it comes first.
            actorFiles[slot] = "";
            return nullptr;
        }
        ++line->generators;
        made->line = line;
    }
    Vec3 offset{offsetX, offsetY, offsetZ};
    // The offset is given along the generator's own axes and turns with it; its scale is left out.
    LocalToWorldDirectionUnscaledInPlace(offset);
    spawn->SetPosition(position + offset);
    Vec3 angles;
    spawn->GetRotationEuler(angles);
    // The spawn faces the way the generator does but keeps its other two angles.
    angles.y = orientation.PeekEulerAngles().y;
    spawn->SetRotationEuler(angles);
    if (setReg)
        spawn->stateFlags |= kSetRegBit;
    // Position, angles and flag are set before this call, so they are already in place when the
    // actor is initialised.
    Level::AddAndInitialiseActor(level, spawn, nullptr);
    if (spawnsFollowPath && extras && extras->path) {
        spawn->FollowPath(extras->path);
        // Enemies given the path are also told to run; other spawns just receive the path.
        if (spawn->category & kRunningCategories)
            if (EnemyAI* ai = AsEnemyAI(spawn))
                ai->SetPendingState("Run");
    }
    return spawn;
}
