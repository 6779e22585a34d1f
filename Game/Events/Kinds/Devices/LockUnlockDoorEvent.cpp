/*
 * Reads one integer status and, when fired at a door, calls Unlock for 0, also the value when the
 * property is absent, or Lock otherwise.
 */
#include "Game/Events/Kinds/Devices/LockUnlockDoorEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Level/Door.h"

int LockUnlockDoorEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("LockedStatus", &lockedStatus))
        return 1;
    return Event::ReadProperty(reader);
}

void LockUnlockDoorEvent::Execute(Actor*, Actor*, Actor* target)
{
    Door* door = AsDoor(target);
    if (!door)
        return;
    if (lockedStatus == 0)
        door->Unlock();
    else
        door->Lock();
}
