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

Vec3 GuidedDeviceObject::GetViewPoint()
{
    return position;
}

Vec3 GuidedDeviceObject::GetViewTarget(GuidedDeviceObject* device, const Vec3& offset)
{
    Vec3 out;
    device->LocalToWorldPointUnscaled(out, offset);
    return out;
}
