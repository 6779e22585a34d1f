#include "Game/Weapons/Devices/GuidedDeviceObject.h"

const ClassInfo GuidedDeviceObject::s_classInfo = {&GameActor::s_classInfo};

GuidedDeviceObject::GuidedDeviceObject(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
}

GuidedDeviceObject::~GuidedDeviceObject() = default;

const ClassInfo* GuidedDeviceObject::GetClassInfo() const
{
    return &s_classInfo;
}

void GuidedDeviceObject::TriggerUnlessGas() { }

void GuidedDeviceObject::ToggleGas() { }

void GuidedDeviceObject::CycleMode() { }
