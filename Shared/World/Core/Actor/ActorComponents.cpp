// The actor's side of its platform, bounce and spin components: reading
// them from properties, their set-up, their update callbacks and the
// rotations they ask for.
#include "Shared/World/Core/Actor/Actor.h"

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Components/SpinComponent.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

// A component that exists reads the key itself; one that does not is
// filled from the key into a record with its defaults, kept only when its
// creation rule holds. The key is taken in both cases.
template <class Record, class Make>
bool ReadComponent(Record* existing, PropertyReader& reader, Make make)
{
    // An existing record takes the value directly, without asking the creation rule again.
    // InitialisePlatform and DropUnusedSpinInertia deal with records that no longer deserve to
    // exist.
    if (existing)
        return existing->ReadProperty(reader);
    // False means the key does not belong to this component's table and nothing was read.
    if (!reader.FindTableRow(TableIndexOf<Record>()))
        return false;
    // The candidate lives on the stack, and make copies it. If the rule fails or the extras cannot
    // be had, the values are dropped but the result is still true.
    Record candidate;
    candidate.ReadProperty(reader);
    if (candidate.ShouldCreate())
        make(candidate);
    return true;
}

// An exact comparison, so even a tiny turn is carried out. Negative zero counts as zero.
bool IsZero(const Vec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The cause is handed the address of this value, so it has static storage.
const int32_t kPlatformCauseArgument = 1;

} // namespace

// Pairs with the WorldNew in ReadAngularSpinProperty; the record must be released by the same
// allocator.
void DestroyActorRecord(SpinComponent* record)
{
    WorldDelete(record);
}

// ---- Properties ----

bool Actor::ReadPlatformProperty(PropertyReader& reader)
{
    // The extras are only looked at here. They are created inside the callback, once a candidate
    // is worth keeping, so reading a useless key does not give the actor extras.
    return ReadComponent(extras ? extras->platform : nullptr, reader, [this](const PlatformComponent& candidate) {
        if (ActorExtras* record = GetExtras())
            record->platform = WorldNew<PlatformComponent>(candidate);
    });
}

bool Actor::ReadAngularSpinProperty(PropertyReader& reader)
{
    return ReadComponent(extras ? extras->angularSpin : nullptr, reader, [this](const SpinComponent& candidate) {
        if (ActorExtras* record = GetExtras())
            record->angularSpin = WorldNew<SpinComponent>(candidate);
    });
}

// Follows the steps of ReadComponent by hand, because this record hangs on the actor itself and
// not on its extras, and its creation rule is HasActiveAxis.
bool Actor::ReadSpinInertiaProperty(PropertyReader& reader)
{
    if (spinInertia)
        return spinInertia->ReadProperty(reader);
    if (!reader.FindTableRow(TableIndexOf<SpinInertiaComponent>()))
        return false;
    SpinInertiaComponent candidate;
    candidate.ReadProperty(reader);
    if (candidate.HasActiveAxis())
        spinInertia = WorldNew<SpinInertiaComponent>(candidate);
    return true;
}

bool Actor::ReadBounceProperty(PropertyReader& reader)
{
    return ReadComponent(extras ? extras->bounce : nullptr, reader, [this](const BounceComponent& candidate) {
        // Comes from the ordinary heap and not from WorldNew like the other components, so it
        // needs the matching delete. nothrow leaves a null pointer when memory runs out.
        if (ActorExtras* record = GetExtras())
            record->bounce = new (std::nothrow) BounceComponent(candidate);
    });
}

// ---- Set-up ----

void Actor::InitialisePlatform()
{
    PlatformComponent* platform = extras ? extras->platform : nullptr;
    if (!platform)
        return;
    // The rule is asked again because properties read into an existing record may have undone what
    // justified it.
    if (!platform->ShouldCreate()) {
        DestroyActorRecord(platform);
        // The pointer is cleared at once, since the other methods take a non-null platform as a
        // live one.
        extras->platform = nullptr;
        return;
    }
    platform->RecordStart(this);
}

// Returns false and leaves the actor where it is when it has no platform.
bool Actor::ResetToPlatformStart()
{
    PlatformComponent* platform = extras ? extras->platform : nullptr;
    if (!platform)
        return false;
    SetPosition(platform->startPosition);
    if (platform->heldAtStart)
        Hold(-1.0f);
    return true;
}

// Overwrites the start position with the present one, so a later ResetToPlatformStart returns to
// the place of this hold.
void Actor::RecordPlatformHold()
{
    if (extras && extras->platform)
        extras->platform->startPosition = position;
}

void Actor::DropUnusedSpinInertia()
{
    if (spinInertia && !spinInertia->HasActiveAxis()) {
        DestroyActorRecord(spinInertia);
        spinInertia = nullptr;
    }
}

// ---- Update callbacks ----

void Actor::PlatformCallback(void* object, float dt)
{
    Actor* actor = static_cast<Actor*>(object);
    PlatformComponent* platform = actor->extras ? actor->extras->platform : nullptr;
    if (!platform)
        return;
    // The state before the step is kept so that the cause fires on the change to fully sagged and
    // not on each update spent there.
    bool wasFull = platform->IsFullySagged();
    platform->Step(actor, dt);
    // Step is given the actor and could cost it its platform, so the pointer is read afresh before
    // it is used again.
    platform = actor->extras ? actor->extras->platform : nullptr;
    if (platform && !wasFull && platform->IsFullySagged())
        actor->FireCause(CauseId::Platform, nullptr, &kPlatformCauseArgument);
}

void Actor::PlatformHeightCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->PlatformHeight(dt);
}

void Actor::PlatformHeight(float)
{
    ActorExtras* record = extras;
    PlatformComponent* platform = record ? record->platform : nullptr;
    // record needs no test of its own for pathFollower: a non-null platform already proves it. An
    // actor that follows a path gets no height correction.
    if (!platform || !platform->HasSag() || record->pathFollower)
        return;
    // Asks for the motion that brings the actor to its rest height less the sag. With rest at 10,
    // a sag of 0.5 and the actor at 9.8, that is 0.2 - 0.5 = -0.3, ending at 9.5. It is added, so
    // other requests for this update survive.
    motionRequest.y += (platform->restPosition.y - position.y) - platform->sag.current;
}

void Actor::BounceCountdownCallback(void* object, float dt)
{
    Actor* actor = static_cast<Actor*>(object);
    if (actor->extras && actor->extras->bounce)
        actor->extras->bounce->Countdown(dt);
}

// ---- Rotations asked for by the components ----

bool Actor::UpdateAngularSpin(float dt)
{
    SpinComponent* spin = extras ? extras->angularSpin : nullptr;
    if (!spin || dt == 0.0f || !spin->IsActive())
        return false;
    // savedPosition must have been stored for this actor before it moved, or the displacement
    // handed to the spin is not this update's travel.
    Vec3 displacement = position - GetActorUpdateScratch().savedPosition;
    return spin->Update(this, dt, displacement);
}

void Actor::UpdatePlatformTilt()
{
    PlatformComponent* platform = extras ? extras->platform : nullptr;
    if (!platform || !platform->HasTip())
        return;
    // The component returns a change of angle, not an absolute one, so a zero result means there
    // is nothing to turn and the collision test is spared.
    Vec3 delta = platform->TiltDelta(this);
    if (!IsZero(delta))
        RotateWithCollision(delta);
}

void Actor::UpdateSpinInertia(float dt)
{
    if (!spinInertia)
        return;
    // The riders' weight turns the actor about its own axes.
    Actor* rider = relations ? relations->firstRider : nullptr;
    // Without riders or a level no torque is added, but the integration below still runs, so an
    // earlier spin carries on.
    if (rider && level) {
        Vec3 right = GetRightAxis();
        Vec3 up = GetUpAxis();
        Vec3 forward = GetForwardAxis();
        // The riders form a list linked through their own relations; one without relations ends
        // the walk.
        for (; rider; rider = rider->relations ? rider->relations->nextRider : nullptr) {
            PhysicsBody* body = rider->physics;
            if (!body || !body->HasFiniteMass() || body->gravity == 0.0f)
                continue;
            // World gravity scaled by the rider's mass and its gravity factor: (0,-10,0) with mass
            // 2 and factor 1 is (0,-20,0).
            Vec3 weight = level->worldSettings.gravity * (body->mass * body->gravity);
            Vec3 offset = rider->position - position;
            // The lever arm and the weight are projected onto the actor's axes, so the moment
            // comes out in its own frame. A rider 1 unit along right of a level actor, weighing
            // 20, gives a moment of size 20 about forward.
            Vec3 r{Dot(offset, right), Dot(offset, up), Dot(offset, forward)};
            Vec3 f{Dot(weight, right), Dot(weight, up), Dot(weight, forward)};
            Vec3 moment;
            Cross(moment, r, f);
            // Scaled by dt and summed, so the riders' shares add up and longer updates weigh more.
            spinInertia->torque += moment * dt;
        }
    }
    Vec3 angles;
    CopyEulerAngles(angles);
    spinInertia->Update(angles, dt);
    // The velocity is read after Update, so this turn already includes the torque just gathered.
    Vec3 turn = spinInertia->angularVelocity * dt;
    if (!IsZero(turn))
        RotateWithCollision(turn);
}

void Actor::StopSpinInertia()
{
    if (spinInertia)
        spinInertia->Stop();
}
