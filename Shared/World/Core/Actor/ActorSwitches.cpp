// The switches with which code turns the optional records of an actor's
// extras on and off.
#include "Shared/World/Core/Actor/Actor.h"

#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Components/AxisSpin.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"

void Actor::SetGroundMovement(int32_t mode)
{
    // Mode 0 makes no record just to hold it, but is stored in one that exists, which then stays
    // allocated.
    if (mode == 0 && !(extras && extras->groundMovement))
        return;
    ActorExtras* record = GetExtras();
    if (!record)
        return;
    if (!record->groundMovement)
        record->groundMovement = WorldNew<GroundMovement>();
    if (record->groundMovement)
        record->groundMovement->mode = mode;
}

Vec3* Actor::GetExtrasFirst()
{
    ActorExtras* record = GetExtras();
    return record ? record->GetSpinPeriods() : nullptr;
}

void Actor::SetExtrasWord16(uint16_t value)
{
    // Zero is skipped only while there are no extras; once they exist it is written, so an earlier
    // value can be cleared.
    if (value == 0 && !extras)
        return;
    if (ActorExtras* record = GetExtras())
        record->word16 = value;
}

void Actor::SetExtrasCounter(uint32_t tableRefId)
{
    if (ActorExtras* record = GetExtras())
        record->history.Set(tableRefId);
}

void Actor::SetOwner(Actor* owner)
{
    // A null owner clears the field if extras exist and otherwise has nothing to clear.
    if (!owner && !extras)
        return;
    if (ActorExtras* record = GetExtras())
        record->owner = owner;
}

// The caller must know that both the extras and their ground contact exist, since neither is
// tested; IsRecordingContactsSafe answers false when one is absent.
bool Actor::IsRecordingContacts() const
{
    return extras->groundContact->enabled != 0;
}

bool Actor::IsRecordingContactsSafe() const
{
    return extras && extras->groundContact && extras->groundContact->enabled;
}

// A spin axis that already exists is kept with its state, so repeated calls are harmless.
void Actor::EnsureSpinAxis()
{
    ActorExtras* record = GetExtras();
    if (record && !record->axisSpin)
        record->axisSpin = WorldNew<AxisSpin>();
}

void Actor::RemoveSpinComponent()
{
    if (!extras || !extras->angularSpin)
        return;
    DestroyActorRecord(extras->angularSpin);
    // Nulled after the record is freed, so that a second call stops at the test above.
    extras->angularSpin = nullptr;
}

void Actor::UpdatePlatform(float dt)
{
    PlatformCallback(this, dt);
}

void Actor::UpdateBounceCooldown(float dt)
{
    BounceCountdownCallback(this, dt);
}

void Actor::UpdateDamageCooldown(float dt)
{
    DamageComponent* damage = extras ? extras->damage : nullptr;
    // Counts down to exactly 0 and then stays there: 0.05 left with a step of 0.1 gives 0, not
    // -0.05.
    if (damage && damage->cooldown > 0.0f) {
        damage->cooldown -= dt;
        if (damage->cooldown < 0.0f)
            damage->cooldown = 0.0f;
    }
}
