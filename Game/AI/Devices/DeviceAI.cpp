#include "Game/AI/Devices/DeviceAI.h"

const ClassInfo DeviceAI::s_classInfo = {&GameActor::s_classInfo};
