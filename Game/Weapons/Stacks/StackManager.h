#pragma once
// The manager of a stack of stackable objects. Declared here with its class
// record and the hand-over the event "StackMngr" makes; the stacks fill in
// the rest.
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Stackable;

class StackManager : public DeviceAI {
public:
    static const ClassInfo s_classInfo;

    StackManager(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile) {}
    ~StackManager() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // Holds the stackable (once) and becomes its manager.
    void AddStackable(Stackable* stackable);
    bool Holds(Stackable* stackable) const;
    int32_t CountStackables() const { return int32_t(stackables.size()); }

    // Each reference apart: a reference is a link of its actor's ring.
    std::vector<std::unique_ptr<ActorRef>> stackables;
};

inline StackManager* AsStackManager(Actor* actor)
{
    return KindCast<StackManager>(actor);
}
