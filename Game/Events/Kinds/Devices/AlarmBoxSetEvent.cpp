/*
 * Reads one integer status and, when fired at an alarm box, calls SoundAlarm for 0, also the value
 * when the property is absent, or StandDown otherwise.
 */
#include "Game/Events/Kinds/Devices/AlarmBoxSetEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/AlarmBox.h"

int AlarmBoxSetEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("ABStatus", &alarmStatus))
        return 1;
    return Event::ReadProperty(reader);
}

void AlarmBoxSetEvent::Execute(Actor*, Actor*, Actor* target)
{
    AlarmBox* box = AsAlarmBox(target);
    if (!box)
        return;
    if (alarmStatus == 0)
        box->SoundAlarm();
    else
        box->StandDown();
}
