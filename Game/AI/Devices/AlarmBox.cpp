#include "Game/AI/Devices/AlarmBox.h"

const ClassInfo AlarmBox::s_classInfo = {&DeviceAI::s_classInfo};
