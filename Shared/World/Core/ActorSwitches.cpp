// The switches with which code turns the optional records of an actor's
// extras on and off.
#include "Shared/World/Core/Actor.h"

#include "Shared/World/Core/ActorExtras.h"
#include "Shared/World/Core/GroundMovement.h"

// Turns an actor's optional records on and off through GetExtras, and does nothing when that
// returns null. A mode of 0, a value of 0 or a null owner returns before GetExtras is called if
// there is nothing to clear.
void Actor::SetGroundMovement(int32_t mode)
{
    if (mode == 0 && !(extras && extras->groundMovement))
        return;
    ActorExtras* record = GetExtras();
    if (!record)
        return;
    if (!record->groundMovement)
        record->groundMovement = WorldNew<GroundMovement>();
    // Tested again because the creation just above may have failed; the mode is then dropped.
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
    if (!owner && !extras)
        return;
    if (ActorExtras* record = GetExtras())
        record->owner = owner;
}
