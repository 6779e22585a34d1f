// Actor::ReadProperty: the base actor's keys, tried in order; the first
// step that recognises the key ends the dispatch. Every taken key marks
// the whole transform dirty. An index made once from the keys each step
// reads skips the steps that cannot take the key.
#include "Shared/World/Core/Actor/Actor.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Core/Components/SpinComponent.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

const float kDegrees = 0.017453292f;
const uint32_t kTurnOnMask = Actor::kBehaviourStartOn;

// The base actor's typed table. Its fields lie in the actor itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyTableRow kActorTable[] = {
    {"QRot", PropertyReader::kQuaternion, int32_t(offsetof(Actor, orientation.rotation)), nullptr},
    {"Scale", PropertyReader::kVec3, int32_t(offsetof(Actor, scale)), nullptr},
    {"Id", PropertyReader::kInt, int32_t(offsetof(Actor, id)), nullptr},
    {"a_fl", PropertyReader::kInt4, int32_t(offsetof(Actor, a_fl)), nullptr},
    {"TurnOn", PropertyReader::kMask32, int32_t(offsetof(Actor, behaviourFlags)), &kTurnOnMask},
    {"Name", PropertyReader::kString, int32_t(offsetof(Actor, name)), nullptr},
    {"RelRot", PropertyReader::kBoolByte, int32_t(offsetof(Actor, relRot)), nullptr},
    {nullptr, 0, 0, nullptr},
};
#pragma GCC diagnostic pop

const PropertyTableIndex& ActorTableIndex()
{
    static const PropertyTableIndex index(kActorTable);
    return index;
}

float DefaultFadeNear()
{
    return g_game ? g_game->GetDefaultFadeNearDistance() : 0.0f;
}

float DefaultFadeFar()
{
    return g_game ? g_game->GetDefaultFadeFarDistance() : 0.0f;
}

// A component that exists reads the key through its own reader (taken when
// it is one of its keys); one that does not is filled from the key into a
// record with its defaults, which is kept only when its creation rule
// holds, and the key is taken whether or not it was kept.
template <class Record, class ReadFunction, class CreateRule>
bool ReadOptional(Record*& slot, PropertyReader& reader, ReadFunction read, CreateRule shouldCreate)
{
    if (slot)
        return read(*slot, reader);
    if (!reader.FindTableRow(TableIndexOf<Record>()))
        return false;
    Record candidate;
    read(candidate, reader);
    if (shouldCreate(candidate))
        slot = WorldNew<Record>(candidate);
    return true;
}

// ReadOptional for a record read through its own table alone: the row
// found for the key is stored at once rather than looked up again.
template <class Record, class CreateRule, class Make>
bool ReadOptionalTable(Record*& slot, PropertyReader& reader, CreateRule shouldCreate, Make make)
{
    const PropertyTableIndex& index = TableIndexOf<Record>();
    if (slot)
        return reader.ReadTableProperty(slot, index) != 0;
    const PropertyTableRow* row = reader.FindTableRow(index);
    if (!row)
        return false;
    Record candidate;
    reader.StoreTyped(&candidate, *row);
    if (shouldCreate(candidate))
        slot = make(candidate);
    return true;
}

template <class Record, class CreateRule>
bool ReadOptionalTable(Record*& slot, PropertyReader& reader, CreateRule shouldCreate)
{
    return ReadOptionalTable(slot, reader, shouldCreate, [](const Record& r) { return WorldNew<Record>(r); });
}

} // namespace

bool Actor::ReadProperty(PropertyReader& reader)
{
    bool taken = ReadPropertySteps(reader);
    if (taken)
        transformDirty = kDirtyAll;
    return taken;
}


namespace {

// The steps of the base actor's dispatch, in the order they are tried.
enum PropertyStepId : uint8_t {
    kStepTable,
    kStepRot,
    kStepPos,
    kStepGroup,
    kStepInvisible,
    kStepWakeFlags,
    kStepWakeA,
    kStepWakeRadius,
    kStepType,
    kStepCollides,
    kStepTouches,
    kStepIgnores,
    kStepCounters,
    kStepSpinX,
    kStepSpinY,
    kStepSpinZ,
    kStepMaterial,
    kStepPathId,
    kStepIsWorld,
    kStepStateOn,
    kStepStateOff,
    kStepHistoryFile,
    kStepHistoryIndex,
    kStepPlatform,
    kStepMoveSpeeds,
    kStepAngularSpin,
    kStepRenderState,
    kStepShadow,
    kStepPhysics,
    kStepHealth,
    kStepTimers,
    kStepFluid,
    kStepSpinInertia,
    kStepPathFollower,
    kStepBounce,
    kStepDamage,
    kStepKeySequence,
    kStepInte,
    kStepCount
};

const PropertyTableRow* ActorTable()
{
    return kActorTable;
}

// What a step reads: one key or the keys of a table. A step whose outcome
// does not follow from the key alone is tried for every key: a platform
// that exists settles its fields on any key it is shown, and the path
// follower's keys belong to the simulation.
struct PropertyStep {
    const char* key;
    const PropertyTableRow* (*table)();
    bool everyKey = false;
};

const PropertyStep kSteps[kStepCount] = {
    {nullptr, &ActorTable},
    {"Rot", nullptr},
    {"Pos", nullptr},
    {"a_gn", nullptr},
    {"Invisible", nullptr},
    {"au_f", nullptr},
    {"au_a", nullptr},
    {"au_d", nullptr},
    {"Type", nullptr},
    {"Collides", nullptr},
    {"Touches", nullptr},
    {"Ignores", nullptr},
    {"Counters", nullptr},
    {"SpinX", nullptr},
    {"SpinY", nullptr},
    {"SpinZ", nullptr},
    {"a_mt", nullptr},
    {"PathId", nullptr},
    {"IsWorld", nullptr},
    {"a_son", nullptr},
    {"a_soff", nullptr},
    {"a_hif", nullptr},
    {"a_hii", nullptr},
    {nullptr, &PlatformComponent::Table, true},
    {nullptr, &MoveSpeeds::Table},
    {nullptr, &SpinComponent::Table},
    {nullptr, &ActorRenderState::Table},
    {nullptr, &ShadowComponent::Table},
    {nullptr, &PhysicsBody::Table},
    {nullptr, &HealthInfo::Table},
    {nullptr, &ActorTimers::Table},
    {nullptr, &FluidState::Table},
    {nullptr, &SpinInertiaComponent::Table},
    {nullptr, nullptr, true},
    {nullptr, &BounceComponent::Table},
    {nullptr, &DamageComponent::Table},
    {nullptr, &KeySequenceComponent::Table},
    {"Inte", nullptr},
};

bool StepReads(const PropertyStep& step, const char* key)
{
    if (step.everyKey)
        return true;
    if (step.key)
        return CompareNoCase(step.key, key) == 0;
    if (step.table) {
        for (const PropertyTableRow* row = step.table(); row && row->key; ++row)
            if (CompareNoCase(row->key, key) == 0)
                return true;
    }
    return false;
}

// Each key any step reads, as CompareNoCase matches it, with the steps
// that may take it in step order: the steps reading that key and those
// reading any key. A key no step names gets only the latter.
class PropertyStepIndex {
public:
    PropertyStepIndex()
    {
        for (const PropertyStep& step : kSteps) {
            if (step.key)
                AddKey(step.key);
            else if (step.table)
                for (const PropertyTableRow* row = step.table(); row && row->key; ++row)
                    AddKey(row->key);
        }
        m_slots.assign(kSlotCount, -1);
        for (size_t k = 0; k < m_keys.size(); ++k) {
            Entry& entry = m_keys[k];
            entry.first = uint16_t(m_lists.size());
            for (int step = 0; step < kStepCount; ++step)
                if (StepReads(kSteps[step], entry.key))
                    m_lists.push_back(uint8_t(step));
            entry.count = uint8_t(m_lists.size() - entry.first);
            size_t slot = Hash(entry.key) & (kSlotCount - 1);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & (kSlotCount - 1);
            m_slots[slot] = int16_t(k);
        }
        m_unknownFirst = uint16_t(m_lists.size());
        for (int step = 0; step < kStepCount; ++step)
            if (kSteps[step].everyKey)
                m_lists.push_back(uint8_t(step));
        m_unknownCount = uint8_t(m_lists.size() - m_unknownFirst);
        for (int step = 0; step < kStepCount; ++step)
            m_every[step] = uint8_t(step);
    }

    // `row` receives the key's row of the actor's own table, or null.
    const uint8_t* Find(const char* key, int* count, const PropertyTableRow** row) const
    {
        size_t slot = Hash(key) & (kSlotCount - 1);
        for (int16_t k; (k = m_slots[slot]) >= 0; slot = (slot + 1) & (kSlotCount - 1)) {
            const Entry& entry = m_keys[size_t(k)];
            if (SameKey(entry.key, key)) {
                *count = entry.count;
                *row = entry.actorRow;
                return &m_lists[entry.first];
            }
        }
        *count = m_unknownCount;
        *row = nullptr;
        return m_lists.data() + m_unknownFirst;
    }

    const uint8_t* Every() const { return m_every; }
    int32_t KeyCount() const { return int32_t(m_keys.size()); }
    const char* Key(int32_t i) const { return m_keys[size_t(i)].key; }

private:
    static const size_t kSlotCount = 1024; // several times the keys: short probes

    struct Entry {
        const char* key;
        uint16_t first;
        uint8_t count;
        const PropertyTableRow* actorRow;
    };

    // CompareNoCase(a, b) == 0, inline.
    static bool SameKey(const char* a, const char* b)
    {
        for (;; ++a, ++b) {
            unsigned ca = static_cast<unsigned char>(*a);
            unsigned cb = static_cast<unsigned char>(*b);
            if (ca != cb && Upper(ca) != Upper(cb))
                return false;
            if (ca == 0)
                return true;
        }
    }

    static unsigned Upper(unsigned c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

    // Keys equal as CompareNoCase compares them hash alike: setting the
    // case bit folds letters (and merges a few other bytes, which only
    // share a chain).
    static size_t Hash(const char* key)
    {
        size_t hash = 0;
        for (; *key; ++key)
            hash = hash * 31 + (static_cast<unsigned char>(*key) | 0x20u);
        return hash ^ hash >> 7;
    }

    void AddKey(const char* key)
    {
        for (const Entry& entry : m_keys)
            if (CompareNoCase(entry.key, key) == 0)
                return;
        m_keys.push_back(Entry{key, 0, 0, ActorTableIndex().Find(key)});
    }

    std::vector<Entry> m_keys;
    std::vector<int16_t> m_slots;
    std::vector<uint8_t> m_lists;
    uint16_t m_unknownFirst = 0;
    uint8_t m_unknownCount = 0;
    uint8_t m_every[kStepCount] = {};
};

const PropertyStepIndex& StepIndex()
{
    static const PropertyStepIndex index;
    return index;
}

} // namespace

int32_t Actor::PropertyKeyCount()
{
    return StepIndex().KeyCount();
}

const char* Actor::PropertyKey(int32_t i)
{
    return StepIndex().Key(i);
}

bool Actor::ReadPropertySteps(PropertyReader& reader, bool everyStep, int32_t* decider)
{
    // Only the steps that may take the key are tried, in their order; a
    // step that declines passes the key on to the next.
    const PropertyStepIndex& index = StepIndex();
    int count = kStepCount;
    const PropertyTableRow* actorRow = nullptr;
    const uint8_t* steps;
    if (everyStep) {
        steps = index.Every();
    } else if (PropertyReader::KeyLookup* lookup = reader.GetKeyLookup(); lookup && lookup->owner == &index) {
        steps = static_cast<const uint8_t*>(lookup->found);
        count = lookup->count;
        actorRow = static_cast<const PropertyTableRow*>(lookup->row);
    } else {
        steps = index.Find(reader.GetKey(), &count, &actorRow);
        if (lookup && !lookup->owner) {
            lookup->owner = &index;
            lookup->found = steps;
            lookup->row = actorRow;
            lookup->count = count;
        }
    }
    // A step reading one key is listed only under that key.
    auto Keyed = [&reader, everyStep](const char* key) { return !everyStep || reader.IsKey(key); };
    for (int i = 0; i < count; ++i) {
        const int step = steps[i];
        if (decider)
            *decider = step;
        const char* key = kSteps[step].key;
        Vec3 v;
        int32_t number;
        float value;
        switch (step) {
        case kStepTable:
            // As FindTableRow finds it: the step is listed only for a key
            // with a row.
            if (const PropertyTableRow* row = everyStep ? reader.FindTableRow(ActorTableIndex())
                                                        : reader.AtEnd() ? nullptr : actorRow) {
                if (reader.StoreTyped(this, *row)) {
                    if (row == &kActorTable[0])
                        orientation.quaternionValid = 1;
                    return true;
                }
            }
            break;
        case kStepRot: // degrees
            if (Keyed(key) && reader.ReadVec3(&v)) {
                SetRotationEuler(Vec3{v.x * kDegrees, v.y * kDegrees, v.z * kDegrees});
                return true;
            }
            break;
        case kStepPos: // a value that cannot be read is not taken
            if (Keyed(key)) {
                bool read = reader.ReadVec3(&position) != 0;
                // The actor keeps its cell; the grid's copy of its position follows.
                if (spatialHandle && level && level->actorGrid)
                    level->actorGrid->Refresh(this, spatialHandle);
                return read;
            }
            break;
        case kStepGroup:
            if (Keyed(key) && reader.GetInt(&number)) {
                splitRegionGroup = uint8_t(number);
                return true;
            }
            break;
        case kStepInvisible:
            if (Keyed(key) && reader.GetBool(&number)) {
                SetVisible(number == 0);
                return true;
            }
            break;
        case kStepWakeFlags:
            if (Keyed(key) && reader.GetInt(&number)) {
                wake.flags = uint32_t(number);
                return true;
            }
            break;
        case kStepWakeA:
            if (Keyed(key) && reader.GetFloat(&value)) {
                wake.a_au = value;
                return true;
            }
            break;
        case kStepWakeRadius:
            if (Keyed(key) && reader.GetFloat(&value)) {
                if (value == 0.0f)
                    wake.radius = g_game ? g_game->GetDefaultWakeRadius() : 0.0f;
                else if (value < 0.0f)
                    wake.radius = 0.0f;
                else
                    wake.radius = value;
                return true;
            }
            break;
        case kStepType:
            if (Keyed(key) && reader.GetInt(&number)) {
                category = uint32_t(number);
                // The grid's copy learns a volume category where it stands.
                if (spatialHandle && level && level->actorGrid)
                    level->actorGrid->Refresh(this, spatialHandle);
                return true;
            }
            break;
        case kStepCollides:
            if (Keyed(key) && reader.GetInt(&number)) {
                collideMask = uint32_t(number);
                return true;
            }
            break;
        case kStepTouches:
            if (Keyed(key) && reader.GetInt(&number)) {
                touchMask = uint32_t(number);
                return true;
            }
            break;
        case kStepIgnores:
            if (Keyed(key) && reader.GetInt(&number)) {
                ignoreMask = uint32_t(number);
                return true;
            }
            break;
        case kStepCounters:
            if (Keyed(key) && reader.GetInt(&number)) {
                if (number != 0) {
                    SetCounterCount(number);
                } else if (extras) {
                    extras->SetCounterCount(0);
                }
                return true;
            }
            break;
        case kStepSpinX: // spin periods
        case kStepSpinY:
        case kStepSpinZ:
            if (Keyed(key) && reader.GetFloat(&value)) {
                if (value != 0.0f) {
                    const int axis = step - kStepSpinX;
                    ActorExtras* record = GetExtras();
                    Vec3* periods = record ? record->GetSpinPeriods() : nullptr;
                    if (periods)
                        (axis == 0 ? periods->x : axis == 1 ? periods->y : periods->z) = value;
                }
                return true;
            }
            break;
        case kStepMaterial:
            if (Keyed(key) && reader.GetInt(&number)) {
                if (number != 0)
                    if (ActorExtras* record = GetExtras())
                        record->a_mt = uint32_t(number);
                return true;
            }
            break;
        case kStepPathId:
            if (Keyed(key) && reader.GetInt(&number)) {
                if (number != 0)
                    if (ActorExtras* record = GetExtras())
                        record->pathId = number;
                return true;
            }
            break;
        case kStepIsWorld:
            if (Keyed(key) && reader.GetBool(&number)) {
                if (number) {
                    category = 2;
                    collideMask |= 2;
                }
                return true;
            }
            break;
        case kStepStateOn:
            if (Keyed(key) && reader.GetInt(&number)) {
                stateFlags |= uint32_t(number);
                return true;
            }
            break;
        case kStepStateOff:
            if (Keyed(key) && reader.GetInt(&number)) {
                uint32_t mask = uint32_t(number);
                stateFlags &= ~mask;
                if (mask & kStateCollides)
                    behaviourFlags |= kBehaviourStayNonCollidable;
                if (mask & kStateTrackVolumes)
                    behaviourFlags |= kBehaviourNoVolumes;
                return true;
            }
            break;
        case kStepHistoryFile: // the history reference
            if (Keyed(key)) {
                if (reader.GetValueText()[0] != 0)
                    if (ActorExtras* record = GetExtras())
                        record->history.ReadHistoryProperty(reader, "a_hif", "a_hii");
                return true;
            }
            break;
        case kStepHistoryIndex:
            if (Keyed(key) && reader.GetInt(&number)) {
                if (number != 0)
                    if (ActorExtras* record = GetExtras())
                        record->history.ReadHistoryProperty(reader, "a_hif", "a_hii");
                return true;
            }
            break;
        default:
            // The optional components.
            switch (ReadComponentProperty(reader, step)) {
            case kComponentTaken:
                return true;
            case kComponentRefused:
                return false;
            default:
                break;
            }
        }
    }
    if (decider)
        *decider = -1;
    return false;
}

Actor::ComponentRead Actor::ReadComponentProperty(PropertyReader& reader, int32_t step)
{
    const ComponentRead kTaken = kComponentTaken;
    switch (step) {
    case kStepPlatform:
        if (ReadPlatformProperty(reader))
            return kTaken;
        break;
    case kStepMoveSpeeds:
        if (ReadOptionalTable(moveSpeeds, reader, [this](const MoveSpeeds& r) { return r.ShouldCreate(category); }))
            return kTaken;
        break;
    case kStepAngularSpin:
        if (ReadAngularSpinProperty(reader))
            return kTaken;
        break;
    case kStepRenderState:
        // The render state is made before its keys are read; Initialise
        // frees one that kept only the defaults. One that exists decides
        // as the other components do.
        if (reader.FindTableRow(TableIndexOf<ActorRenderState>())) {
            if (renderState)
                return Decided(renderState->Read(reader, DefaultFadeNear(), DefaultFadeFar()));
            if (ActorRenderState* record = GetRenderState())
                record->Read(reader, DefaultFadeNear(), DefaultFadeFar());
            return kTaken;
        }
        break;
    case kStepShadow:
        if (reader.FindTableRow(TableIndexOf<ShadowComponent>())) {
            ActorExtras* record = extras;
            if (record && record->shadow)
                return Decided(record->shadow->Read(reader));
            ShadowComponent candidate;
            candidate.Read(reader);
            if (candidate.ShouldCreate() && (record = GetExtras()) != nullptr)
                record->shadow = WorldNew<ShadowComponent>(candidate);
            return kTaken;
        }
        break;
    case kStepPhysics:
        if (physics) {
            if (physics->ReadProperty(reader))
                return kTaken;
        } else if (PhysicsBody::IsProperty(reader)) {
            // Kept only when the key made it differ from a new body.
            PhysicsBody* body = WorldNew<PhysicsBody>();
            if (body) {
                body->ReadProperty(reader);
                if (body->DiffersFromDefaults())
                    physics = body;
                else
                    WorldDelete(body);
            }
            return kTaken;
        }
        break;
    case kStepHealth:
        if (ReadOptionalTable(health, reader, [](const HealthInfo& r) { return r.ShouldCreate(); },
                              [this](const HealthInfo& r) { return MakeHealthRecord(r); }))
            return kTaken;
        break;
    case kStepTimers:
        if (ReadOptionalTable(timers, reader, [](const ActorTimers& r) { return r.ShouldCreate(); })) {
            // A timers record made here also runs its countdowns.
            if (timers)
                AddUpdateCallback(-10, &Actor::TimersCallback, 0);
            if (reader.IsKey("Hide")) {
                if (timers && timers->inactiveTime != 0.0f) {
                    SetInactiveFor(timers->inactiveTime, false);
                } else {
                    if (!alive) {
                        alive = 1;
                        SetEffectsPaused(false);
                    }
                    if (timers)
                        timers->inactiveTime = 0.0f;
                }
            }
            return kTaken;
        }
        break;
    case kStepFluid:
        if (ReadOptional(
                fluid, reader, [](FluidState& r, PropertyReader& in) { return r.Read(in); },
                [](const FluidState& r) { return !r.IsDefault(); }))
            return kTaken;
        break;
    case kStepSpinInertia:
        if (ReadSpinInertiaProperty(reader))
            return kTaken;
        break;
    case kStepPathFollower:
        if (ReadPathFollowerProperty(reader))
            return kTaken;
        break;
    case kStepBounce:
        if (ReadBounceProperty(reader))
            return kTaken;
        break;
    case kStepDamage:
        if (reader.FindTableRow(TableIndexOf<DamageComponent>())) {
            ActorExtras* record = extras;
            if (record && record->damage)
                return Decided(reader.ReadTableProperty(record->damage, TableIndexOf<DamageComponent>()) != 0);
            DamageComponent candidate;
            reader.ReadTableProperty(&candidate, TableIndexOf<DamageComponent>());
            if (candidate.ShouldCreate() && (record = GetExtras()) != nullptr)
                record->damage = WorldNew<DamageComponent>(candidate);
            return kTaken;
        }
        break;
    case kStepKeySequence:
        if (reader.FindTableRow(TableIndexOf<KeySequenceComponent>())) {
            ActorExtras* record = extras;
            if (record && record->keySequence)
                return Decided(record->keySequence->Read(reader));
            KeySequenceComponent candidate;
            candidate.Read(reader);
            if (candidate.ShouldCreate() && (record = GetExtras()) != nullptr) {
                record->keySequence = WorldNew<KeySequenceComponent>();
                if (record->keySequence)
                    record->keySequence->Read(reader);
            }
            return kTaken;
        }
        break;
    case kStepInte:
        if (reader.IsKey(kSteps[kStepInte].key)) {
            float value = 0.0f;
            bool read = reader.GetFloat(&value) != 0;
            if (extras && extras->inte) {
                if (read)
                    *extras->inte = value;
                return Decided(read);
            }
            if (read && value != 0.0f) {
                if (ActorExtras* record = GetExtras())
                    record->inte = WorldNew<float>(value);
            }
            return kTaken;
        }
        break;
    default:
        break;
    }
    return kComponentPassed;
}

// ---- The binary entries' setters ----

namespace {

bool g_binarySetters = true;

// The derived classes whose actors take the setters, beside the actor's own.
constexpr int kMaxSetterClasses = 4;
const std::type_info* g_setterClasses[kMaxSetterClasses] = {};

// What a setter does with the value. kSetGeneric: the key has none.
enum SetterKind : uint8_t {
    kSetUnresolved,
    kSetGeneric,
    kSetInt,         // a whole number into a 32-bit field
    kSetMask,        // a flag: the mask set or cleared
    kSetFloat,       // a real number into a float field
    kSetWakeRadius,  // a radius above zero (the others read the game's default)
    kSetVec3,        // three reals into a vector field
    kSetPos,         // the position of an actor not in the grid yet
    kSetRot,         // degrees, through SetRotationEuler
    kSetHealthFloat, // a real into the health record, made as the table step makes it
    kSetString,      // a text record's characters into a String field
    kSetCounters,    // a counter count, as the counters' step sets it
};

// Packed: the kind, whether an existing platform would see the key first,
// the field's byte position and the flag's mask.
constexpr uint64_t kSetterPlatformFirst = 0x100;

uint64_t Setter(SetterKind kind, size_t field, uint32_t mask = 0, bool platformFirst = false)
{
    return uint64_t(kind) | (platformFirst ? kSetterPlatformFirst : 0) | uint64_t(field & 0xFFFF) << 16 |
           uint64_t(mask) << 32;
}

uint32_t PayloadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float PayloadFloat(const uint8_t* p)
{
    const uint32_t bits = PayloadWord(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The record types of the binary form the setters take: one or more 32-bit
// whole numbers, and one or more reals.
constexpr int32_t kRecordInts = 7;
constexpr int32_t kRecordFloats = 10;
constexpr int32_t kRecordText = 11;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The setter for a key, from the steps the dispatch would try for it: the
// first step that may take the key decides, and only a step whose taking is
// a plain store of the value gets one. The platform step, tried for every
// key, passes a key not its own while the actor has no platform. Once for a
// key: kept out of line, so that the entries' path saves no registers for it.
[[gnu::noinline]] uint64_t ResolveSetter(const char* key)
{
    int count = 0;
    const PropertyTableRow* actorRow = nullptr;
    const uint8_t* steps = StepIndex().Find(key, &count, &actorRow);
    bool platformFirst = false;
    for (int i = 0; i < count; ++i) {
        switch (steps[i]) {
        case kStepPlatform:
            if (TableIndexOf<PlatformComponent>().Find(key))
                return kSetGeneric;
            platformFirst = true;
            continue;
        case kStepTable:
            // A row with a scale or a name table is left to StoreTyped.
            if (!actorRow || (actorRow->extra && actorRow->type != PropertyReader::kMask32))
                return kSetGeneric;
            switch (actorRow->type) {
            case PropertyReader::kInt:
            case PropertyReader::kInt4:
                return Setter(kSetInt, size_t(actorRow->field));
            case PropertyReader::kMask32: {
                uint32_t mask;
                std::memcpy(&mask, actorRow->extra, sizeof mask);
                return Setter(kSetMask, size_t(actorRow->field), mask);
            }
            case PropertyReader::kVec3:
                return Setter(kSetVec3, size_t(actorRow->field));
            case PropertyReader::kString:
                return Setter(kSetString, size_t(actorRow->field));
            default:
                return kSetGeneric;
            }
        case kStepPos:
            return Setter(kSetPos, offsetof(Actor, position));
        case kStepRot:
            return Setter(kSetRot, 0);
        case kStepCounters:
            return Setter(kSetCounters, 0);
        case kStepWakeFlags:
            return Setter(kSetInt, offsetof(Actor, wake.flags));
        case kStepWakeA:
            return Setter(kSetFloat, offsetof(Actor, wake.a_au));
        case kStepWakeRadius:
            return Setter(kSetWakeRadius, offsetof(Actor, wake.radius));
        case kStepType:
            return Setter(kSetInt, offsetof(Actor, category));
        case kStepCollides:
            return Setter(kSetInt, offsetof(Actor, collideMask));
        case kStepTouches:
            return Setter(kSetInt, offsetof(Actor, touchMask));
        case kStepIgnores:
            return Setter(kSetInt, offsetof(Actor, ignoreMask));
        case kStepHealth: {
            const PropertyTableRow* row = TableIndexOf<HealthInfo>().Find(key);
            if (row && row->type == PropertyReader::kFloat && !row->extra)
                return Setter(kSetHealthFloat, size_t(row->field), 0, platformFirst);
            return kSetGeneric;
        }
        default:
            return kSetGeneric;
        }
    }
    return kSetGeneric;
}
#pragma GCC diagnostic pop

} // namespace

void Actor::SetBinarySetters(bool on)
{
    g_binarySetters = on;
}

void Actor::AddSetterClass(const std::type_info& type)
{
    for (const std::type_info*& each : g_setterClasses) {
        if (each && *each == type)
            return;
        if (!each) {
            each = &type;
            return;
        }
    }
}

bool Actor::TakesBinaryEntries() const
{
    // A derived class may read keys of its own before the base's steps, or
    // do more with the base's: only the classes known not to are taken.
    if (!g_binarySetters)
        return false;
    const std::type_info& type = typeid(*this);
    if (type == typeid(Actor))
        return true;
    for (const std::type_info* each : g_setterClasses)
        if (each && *each == type)
            return true;
    return false;
}

uint64_t Actor::BinarySetterFor(const char* key)
{
    return ResolveSetter(key);
}

bool Actor::TakeBinaryValue(uint64_t setter, const uint8_t* payload, const char* text, int32_t type, int32_t size)
{
    const auto kind = SetterKind(setter & 0xFF);
    if (kind == kSetGeneric)
        return false;
    if ((setter & kSetterPlatformFirst) && extras && extras->platform)
        return false;
    uint8_t* field = reinterpret_cast<uint8_t*>(this) + (setter >> 16 & 0xFFFF);
    // The shapes the dispatch's getters take as the first element (whole
    // numbers, reals) or as a vector of exactly three reals.
    // A real that is not finite is left to the dispatch, whose reader
    // refuses it.
    // Asked only by the kinds that store reals: every actor's entries pass
    // here.
    const bool oneInt = type == kRecordInts && size >= 4;
    auto oneFloat = [&] { return type == kRecordFloats && size >= 4 && std::isfinite(PayloadFloat(payload)); };
    auto threeFloats = [&] {
        return type == kRecordFloats && size == 12 && std::isfinite(PayloadFloat(payload)) &&
               std::isfinite(PayloadFloat(payload + 4)) && std::isfinite(PayloadFloat(payload + 8));
    };
    switch (kind) {
    case kSetInt: {
        // A placed actor's category goes through the dispatch, which
        // refreshes the grid's copy.
        if (!oneInt || (spatialHandle && field == reinterpret_cast<uint8_t*>(&category)))
            return false;
        const uint32_t value = PayloadWord(payload);
        std::memcpy(field, &value, sizeof value);
        break;
    }
    case kSetMask: {
        if (!oneInt)
            return false;
        const uint32_t mask = uint32_t(setter >> 32);
        uint32_t bits;
        std::memcpy(&bits, field, sizeof bits);
        bits = PayloadWord(payload) != 0 ? bits | mask : bits & ~mask;
        std::memcpy(field, &bits, sizeof bits);
        break;
    }
    case kSetFloat: {
        if (!oneFloat())
            return false;
        const float value = PayloadFloat(payload);
        std::memcpy(field, &value, sizeof value);
        break;
    }
    case kSetWakeRadius: {
        const float value = oneFloat() ? PayloadFloat(payload) : 0.0f;
        if (!(value > 0.0f))
            return false;
        wake.radius = value;
        break;
    }
    case kSetVec3:
    case kSetPos: {
        if ((kind == kSetPos && spatialHandle) || !threeFloats())
            return false;
        const Vec3 value{PayloadFloat(payload), PayloadFloat(payload + 4), PayloadFloat(payload + 8)};
        std::memcpy(field, &value, sizeof value);
        break;
    }
    case kSetRot: {
        if (!threeFloats())
            return false;
        const Vec3 v{PayloadFloat(payload), PayloadFloat(payload + 4), PayloadFloat(payload + 8)};
        SetRotationEuler(Vec3{v.x * kDegrees, v.y * kDegrees, v.z * kDegrees});
        break;
    }
    case kSetHealthFloat: {
        if (!oneFloat())
            return false;
        const float value = PayloadFloat(payload);
        const size_t at = setter >> 16 & 0xFFFF;
        if (health) {
            std::memcpy(reinterpret_cast<uint8_t*>(health) + at, &value, sizeof value);
            break;
        }
        // As the table step makes the record: only a value that makes it
        // worth having.
        HealthInfo candidate;
        std::memcpy(reinterpret_cast<uint8_t*>(&candidate) + at, &value, sizeof value);
        if (candidate.ShouldCreate())
            MakeHealthRecord(candidate);
        break;
    }
    case kSetString:
        // The reader's GetString for a text record; numbers are formatted
        // the generic way.
        if (type != kRecordText || !text)
            return false;
        *reinterpret_cast<String*>(field) = text;
        break;
    case kSetCounters: {
        if (!oneInt)
            return false;
        const int32_t number = int32_t(PayloadWord(payload));
        if (number != 0)
            SetCounterCount(number);
        else if (extras)
            extras->SetCounterCount(0);
        break;
    }
    default:
        return false;
    }
    // As ReadProperty marks every key it takes.
    transformDirty = kDirtyAll;
    return true;
}
