#pragma once
// A stackable object: a device that a stack manager holds at a stack index.
// Declared here with its class record, its index and its manager, which the
// event "StackMngr" sets; the stacks fill in the rest.
#include <cstdint>

#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class StackManager;

class Stackable : public DeviceAI {
public:
    static const ClassInfo s_classInfo;

    Stackable(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile) {}
    ~Stackable() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    void SetStackIndex(int32_t index) { stackIndex = index; }
    int32_t GetStackIndex() const { return stackIndex; }
    StackManager* GetManager() const;
    void SetManager(StackManager* manager);

    int32_t stackIndex = 0;
    ActorRef manager;
};

inline Stackable* AsStackable(Actor* actor)
{
    return KindCast<Stackable>(actor);
}
