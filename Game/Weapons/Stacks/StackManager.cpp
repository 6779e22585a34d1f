#include "Game/Weapons/Stacks/StackManager.h"

#include "Game/Weapons/Stacks/Stackable.h"

const ClassInfo StackManager::s_classInfo = {&DeviceAI::s_classInfo};

void StackManager::AddStackable(Stackable* stackable)
{
    if (!stackable)
        return;
    if (!Holds(stackable))
        stackables.push_back(std::make_unique<ActorRef>(stackable));
    stackable->SetManager(this);
}

bool StackManager::Holds(Stackable* stackable) const
{
    for (const std::unique_ptr<ActorRef>& ref : stackables)
        if (ref->Get() == stackable)
            return true;
    return false;
}
