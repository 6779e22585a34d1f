#include "Game/AI/Devices/AlarmBox.h"

const ClassInfo AlarmBox::s_classInfo = {&DeviceAI::s_classInfo};

AlarmBox* AlarmBox::s_first = nullptr;

AlarmBox::AlarmBox()
{
    LinkIntoList();
}

AlarmBox::AlarmBox(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile)
{
    LinkIntoList();
}

AlarmBox::~AlarmBox()
{
    for (AlarmBox** link = &s_first; *link; link = &(*link)->m_nextAlarmBox) {
        if (*link == this) {
            *link = m_nextAlarmBox;
            break;
        }
    }
}

void AlarmBox::LinkIntoList()
{
    m_nextAlarmBox = s_first;
    s_first = this;
}

// The alarm's own states come with the devices.
void AlarmBox::OnAlert(EnemyAI*) {}
