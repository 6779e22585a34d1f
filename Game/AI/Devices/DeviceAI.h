#pragma once
// The base of the AI-driven devices and of several weapon objects. Declared here with its class
// record; the devices fill it in.
#include "Game/Actors/Base/GameActor.h"

class DeviceAI : public GameActor {
public:
    static const ClassInfo s_classInfo;

    DeviceAI() = default;
    DeviceAI(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile) {}
    ~DeviceAI() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
};
