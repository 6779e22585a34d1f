// Actor::ReadProperty: the base actor's keys, tried in order; the first
// step that recognises the key ends the dispatch. Every taken key marks
// the whole transform dirty.
#include "Shared/World/Core/Actor.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Core/ActorExtras.h"
#include "Shared/World/Core/ActorRenderState.h"
#include "Shared/World/Core/ActorTimers.h"
#include "Shared/World/Core/DamageComponent.h"
#include "Shared/World/Core/FluidState.h"
#include "Shared/World/Core/Game.h"
#include "Shared/World/Core/HealthInfo.h"
#include "Shared/World/Core/KeySequenceComponent.h"
#include "Shared/World/Core/MoveSpeeds.h"
#include "Shared/World/Core/ShadowComponent.h"
#include "Shared/World/Core/WorldServices.h"
#include "Shared/World/Simulation/PhysicsBody.h"

namespace {

// Radians per degree, pi / 180: a "Rot" value of 90 becomes about 1.5708.
const float kDegrees = 0.017453292f;
// The "TurnOn" row holds this constant's address, so it has to be an object that lives as long as
// the table.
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

// The index is built on the first call and shared by all actors. ReadPropertySteps compares the
// rows it yields with addresses in kActorTable, so the index has to hand out the table's own rows,
// not copies.
const PropertyTableIndex& ActorTableIndex()
{
    static const PropertyTableIndex index(kActorTable);
    return index;
}

// A key can only be the current key when its first letter is, folded as
// the case-insensitive compare folds it; that test saves the reader calls.
class KeyFilter {
public:
    // The letter is taken once, here, so a filter serves only the key the reader is on now. An
    // empty key folds to 0 and matches none of the names tested.
    explicit KeyFilter(PropertyReader& reader) : m_first(Fold(reader.GetKey()[0])) {}
    bool Could(const char* key) const { return Fold(key[0]) == m_first; }

private:
    // Only a to z change: 'r' (114) becomes 82, the same as 'R'. The unsigned cast keeps bytes
    // above 127 from turning negative.
    static int Fold(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
    }

    int m_first;
};

// Without a game object the distance is 0, so properties can be read before there is a game.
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
    // The candidate sits on the stack, so a key that does not meet the creation rule costs no
    // allocation.
    Record candidate;
    read(candidate, reader);
    // When the allocation fails the slot stays null and the key is still taken, so callers must
    // test the slot before using it.
    if (shouldCreate(candidate))
        slot = WorldNew<Record>(candidate);
    return true;
}

} // namespace

// Wraps the dispatch so that no step has to mark the transform itself; a key that was not taken
// leaves transformDirty as it was.
bool Actor::ReadProperty(PropertyReader& reader)
{
    bool taken = ReadPropertySteps(reader);
    if (taken)
        transformDirty = kDirtyAll;
    return taken;
}

// Each step returns as soon as it has settled the key, so the order decides who gets a name that
// two steps would accept. False means that no step took the key, or that the step it belongs to
// could not read its value.
bool Actor::ReadPropertySteps(PropertyReader& reader)
{
    // 1. The typed table.
    if (const PropertyTableRow* row = reader.FindTableRow(ActorTableIndex())) {
        // A row that is found but whose value cannot be stored does not end the dispatch; the key
        // goes on to the steps below.
        if (reader.StoreTyped(this, *row)) {
            // Row 0 is "QRot". The reader writes the quaternion straight into the field, so the
            // flag that it is valid has to be set by hand. Another row placed first in the table
            // would break this test.
            if (row == &kActorTable[0])
                orientation.quaternionValid = 1;
            return true;
        }
    }

    // The remaining steps each take one key, tried only when its first
    // letter is the current key's.
    const KeyFilter keys(reader);

    // 2. "Rot", degrees.
    Vec3 v;
    // The data holds degrees while SetRotationEuler is given radians, so each axis is scaled
    // first.
    if (keys.Could("Rot") && reader.ReadKeyedVec3("Rot", &v)) {
        SetRotationEuler(Vec3{v.x * kDegrees, v.y * kDegrees, v.z * kDegrees});
        return true;
    }

    // 3. "Pos"; a value that cannot be read is not taken.
    if (keys.Could("Pos") && reader.IsKey("Pos"))
        return reader.ReadVec3(&position) != 0;

    int32_t number;
    if (keys.Could("a_gn") && reader.ReadKeyedInt("a_gn", &number)) {
        // Only the low 8 bits are kept: 255 stays 255, but 256 is stored as 0.
        splitRegionGroup = uint8_t(number);
        return true;
    }
    if (keys.Could("Invisible") && reader.ReadKeyedBool("Invisible", &number)) {
        SetVisible(number == 0);
        return true;
    }

    // 6. Wake settings.
    if (keys.Could("au_f") && reader.ReadKeyedInt("au_f", &number)) {
        wake.flags = uint32_t(number);
        return true;
    }
    float value;
    if (keys.Could("au_a") && reader.ReadKeyedFloat("au_a", &value)) {
        wake.a_au = value;
        return true;
    }
    if (keys.Could("au_d") && reader.ReadKeyedFloat("au_d", &value)) {
        // Zero asks for the game's default radius, so a radius of 0 has to be written as a
        // negative number: 5 gives 5, 0 gives the default, -1 gives 0.
        if (value == 0.0f)
            wake.radius = g_game ? g_game->GetDefaultWakeRadius() : 0.0f;
        else if (value < 0.0f)
            wake.radius = 0.0f;
        else
            wake.radius = value;
        return true;
    }

    if (keys.Could("Type") && reader.ReadKeyedInt("Type", &number)) {
        category = uint32_t(number);
        return true;
    }
    if (keys.Could("Collides") && reader.ReadKeyedInt("Collides", &number)) {
        collideMask = uint32_t(number);
        return true;
    }
    if (keys.Could("Touches") && reader.ReadKeyedInt("Touches", &number)) {
        touchMask = uint32_t(number);
        return true;
    }
    if (keys.Could("Ignores") && reader.ReadKeyedInt("Ignores", &number)) {
        ignoreMask = uint32_t(number);
        return true;
    }

    // 9. Counters.
    if (keys.Could("Counters") && reader.ReadKeyedInt("Counters", &number)) {
        // A count of 0 only resets extras that already exist; it is no reason to make the record.
        if (number != 0) {
            SetCounterCount(number);
        } else if (extras) {
            extras->SetCounterCount(0);
        }
        return true;
    }

    // 10. Spin periods.
    static const char* const kSpinKeys[3] = {"SpinX", "SpinY", "SpinZ"};
    // A zero period is taken without making the extras record, and it leaves a period set earlier
    // as it was. The loop goes on only while the key is not this axis's.
    for (int axis = 0; axis < 3; ++axis) {
        if (!(keys.Could(kSpinKeys[axis]) && reader.ReadKeyedFloat(kSpinKeys[axis], &value)))
            continue;
        if (value != 0.0f) {
            ActorExtras* record = GetExtras();
            Vec3* periods = record ? record->GetSpinPeriods() : nullptr;
            if (periods)
                (axis == 0 ? periods->x : axis == 1 ? periods->y : periods->z) = value;
        }
        return true;
    }

    if (keys.Could("a_mt") && reader.ReadKeyedInt("a_mt", &number)) {
        // As with the spin periods, zero is taken but neither makes the record nor overwrites an
        // earlier value.
        if (number != 0)
            if (ActorExtras* record = GetExtras())
                record->a_mt = uint32_t(number);
        return true;
    }
    if (keys.Could("PathId") && reader.ReadKeyedInt("PathId", &number)) {
        if (number != 0)
            if (ActorExtras* record = GetExtras())
                record->pathId = number;
        return true;
    }
    if (keys.Could("IsWorld") && reader.ReadKeyedBool("IsWorld", &number)) {
        // True replaces the category and adds a bit to collideMask, so a "Type" or "Collides" key
        // read later overwrites it. False is taken and changes nothing.
        if (number) {
            category = 2;
            collideMask |= 2;
        }
        return true;
    }
    if (keys.Could("a_son") && reader.ReadKeyedInt("a_son", &number)) {
        // Bits are added and the rest kept, where "a_soff" below removes them; when both name the
        // same bit, the one read last decides.
        stateFlags |= uint32_t(number);
        return true;
    }
    if (keys.Could("a_soff") && reader.ReadKeyedInt("a_soff", &number)) {
        uint32_t mask = uint32_t(number);
        // Switching off collision or volume tracking also sets a behaviour flag. "a_son" can bring
        // the state bit back, but it does not clear that flag.
        stateFlags &= ~mask;
        if (mask & kStateCollides)
            behaviourFlags |= kBehaviourStayNonCollidable;
        if (mask & kStateTrackVolumes)
            behaviourFlags |= kBehaviourNoVolumes;
        return true;
    }

    // 16. The history reference.
    if (keys.Could("a_hif") && reader.IsKey("a_hif")) {
        // An empty text makes no extras record, yet the key still counts as taken.
        if (reader.GetValueText()[0] != 0)
            if (ActorExtras* record = GetExtras())
                record->history.ReadHistoryProperty(reader, "a_hif", "a_hii");
        return true;
    }
    if (keys.Could("a_hii") && reader.ReadKeyedInt("a_hii", &number)) {
        // The number read here serves only the test for zero; the history gets the reader itself
        // and takes the value from there.
        if (number != 0)
            if (ActorExtras* record = GetExtras())
                record->history.ReadHistoryProperty(reader, "a_hif", "a_hii");
        return true;
    }

    // 17, 18. The optional components.
    return ReadComponentProperty(reader);
}

// Offers the key to one component after another until one takes it. Components the actor already
// has read it in place; most of the others are tried on a candidate first, so that a key holding
// only default values does not leave a record behind.
bool Actor::ReadComponentProperty(PropertyReader& reader)
{
    if (ReadPlatformProperty(reader))
        return true;

    // The creation rule looks at the actor's category, so a "Type" key affects whether new move
    // speeds are kept only if it was read before them.
    if (ReadOptional(
            moveSpeeds, reader,
            [](MoveSpeeds& r, PropertyReader& in) {
                return in.ReadTableProperty(&r, TableIndexOf<MoveSpeeds>()) != 0;
            },
            [this](const MoveSpeeds& r) { return r.ShouldCreate(category); }))
        return true;

    if (ReadAngularSpinProperty(reader))
        return true;

    // The render state is made before its keys are read; Initialise frees
    // one that kept only the defaults.
    if (reader.FindTableRow(TableIndexOf<ActorRenderState>())) {
        // The key is taken even when the record cannot be made, so later steps do not see it.
        if (ActorRenderState* record = GetRenderState())
            record->Read(reader, DefaultFadeNear(), DefaultFadeFar());
        return true;
    }

    if (reader.FindTableRow(TableIndexOf<ShadowComponent>())) {
        // The shadow hangs on the extras record, which may itself be absent, so ReadOptional's
        // single slot does not fit. GetExtras is called only after the candidate has proved worth
        // keeping, which avoids an empty extras record.
        ActorExtras* record = extras;
        if (record && record->shadow)
            return record->shadow->Read(reader);
        {
            ShadowComponent candidate;
            candidate.Read(reader);
            if (candidate.ShouldCreate() && (record = GetExtras()) != nullptr)
                record->shadow = WorldNew<ShadowComponent>(candidate);
        }
        return true;
    }

    if (physics) {
        // A body that exists but refuses the key lets the dispatch go on to health and the rest.
        if (physics->ReadProperty(reader))
            return true;
    } else if (PhysicsBody::IsProperty(reader)) {
        // Kept only when the key made it differ from a new body.
        PhysicsBody* body = WorldNew<PhysicsBody>();
        // The heap body itself becomes the component, with no copy made, so it must end up either
        // in physics or in WorldDelete.
        if (body) {
            body->ReadProperty(reader);
            if (body->DiffersFromDefaults())
                physics = body;
            else
                WorldDelete(body);
        }
        return true;
    }

    if (ReadOptional(
            health, reader,
            [](HealthInfo& r, PropertyReader& in) {
                return in.ReadTableProperty(&r, TableIndexOf<HealthInfo>()) != 0;
            },
            [](const HealthInfo& r) { return r.ShouldCreate(); }))
        return true;

    // The result is held rather than returned at once, because a timers key needs the callback and
    // the "Hide" handling after the value is stored.
    bool timersKey = ReadOptional(
        timers, reader,
        [](ActorTimers& r, PropertyReader& in) {
            return in.ReadTableProperty(&r, TableIndexOf<ActorTimers>()) != 0;
        },
        [](const ActorTimers& r) { return r.ShouldCreate(); });
    if (timersKey) {
        // A timers record made here also runs its countdowns.
        if (timers)
            AddUpdateCallback(-10, &Actor::TimersCallback, 0);
        if (reader.IsKey("Hide")) {
            // A non-zero inactiveTime hands the actor to SetInactiveFor. Zero, or no timers
            // record, brings it back instead: one that was not alive becomes alive and its effects
            // resume, while one already alive is left alone.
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
        return true;
    }

    if (ReadOptional(
            fluid, reader, [](FluidState& r, PropertyReader& in) { return r.Read(in); },
            [](const FluidState& r) { return !r.IsDefault(); }))
        return true;

    if (ReadSpinInertiaProperty(reader))
        return true;
    if (ReadPathFollowerProperty(reader))
        return true;
    if (ReadBounceProperty(reader))
        return true;

    if (reader.FindTableRow(TableIndexOf<DamageComponent>())) {
        ActorExtras* record = extras;
        if (record && record->damage)
            return reader.ReadTableProperty(record->damage, TableIndexOf<DamageComponent>()) != 0;
        {
            DamageComponent candidate;
            // The result is not needed: the row was found, so the key is taken, and ShouldCreate
            // alone decides whether the candidate is kept.
            reader.ReadTableProperty(&candidate, TableIndexOf<DamageComponent>());
            if (candidate.ShouldCreate() && (record = GetExtras()) != nullptr)
                record->damage = WorldNew<DamageComponent>(candidate);
        }
        return true;
    }

    if (reader.FindTableRow(TableIndexOf<KeySequenceComponent>())) {
        ActorExtras* record = extras;
        if (record && record->keySequence)
            return record->keySequence->Read(reader);
        {
            KeySequenceComponent candidate;
            candidate.Read(reader);
            // The candidate only answers whether a component is wanted. The kept one starts fresh
            // and reads the same entry again, so Read must leave the reader on that entry.
            if (candidate.ShouldCreate() && (record = GetExtras()) != nullptr) {
                record->keySequence = WorldNew<KeySequenceComponent>();
                if (record->keySequence)
                    record->keySequence->Read(reader);
            }
        }
        return true;
    }

    if (reader.IsKey("Inte")) {
        float value = 0.0f;
        bool read = reader.GetFloat(&value) != 0;
        // With a record in place any readable value is stored, zero included, and an unreadable
        // one is not taken. Without one, zero or an unreadable value is taken and makes nothing.
        if (extras && extras->inte) {
            if (read)
                *extras->inte = value;
            return read;
        }
        if (read && value != 0.0f) {
            if (ActorExtras* record = GetExtras())
                record->inte = WorldNew<float>(value);
        }
        return true;
    }
    return false;
}
