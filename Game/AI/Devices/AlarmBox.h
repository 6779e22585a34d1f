#pragma once
// An alarm that raises the soldiers around it. Declared here with its class record; the devices
// fill it in.
#include "Game/AI/Devices/DeviceAI.h"

class AlarmBox : public DeviceAI {
public:
    static const ClassInfo s_classInfo;

    AlarmBox() = default;
    AlarmBox(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile) {}
    ~AlarmBox() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
};
