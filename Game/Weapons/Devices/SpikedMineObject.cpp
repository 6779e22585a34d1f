#include "Game/Weapons/Devices/SpikedMineObject.h"

const ClassInfo SpikedMineObject::s_classInfo = {&GameActor::s_classInfo};

SpikedMineObject::SpikedMineObject(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
}

SpikedMineObject::~SpikedMineObject() = default;

const ClassInfo* SpikedMineObject::GetClassInfo() const
{
    return &s_classInfo;
}

void SpikedMineObject::SetStuckTo(Actor*) { }

void SpikedMineObject::SetOwner(Actor*) { }

void SpikedMineObject::SetOff() { }
