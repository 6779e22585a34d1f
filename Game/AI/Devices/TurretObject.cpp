#include "Game/AI/Devices/TurretObject.h"

const ClassInfo TurretObject::s_classInfo = {&DeviceAI::s_classInfo};

bool TurretObject::AimedAt(Actor*)
{
    return false;
}
