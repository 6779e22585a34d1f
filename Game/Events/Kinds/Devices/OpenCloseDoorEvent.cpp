/*
 * Reads one integer status and, when fired at a door, calls Open for 0, also the value when the
 * property is absent, or Close otherwise.
 */
#include "Game/Events/Kinds/Devices/OpenCloseDoorEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Level/Door.h"

int OpenCloseDoorEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("DoorStatus", &doorStatus))
        return 1;
    return Event::ReadProperty(reader);
}

void OpenCloseDoorEvent::Execute(Actor*, Actor*, Actor* target)
{
    Door* door = AsDoor(target);
    if (!door)
        return;
    if (doorStatus == 0)
        door->Open();
    else
        door->Close();
}
