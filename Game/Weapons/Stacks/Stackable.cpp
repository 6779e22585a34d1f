#include "Game/Weapons/Stacks/Stackable.h"

#include "Game/Weapons/Stacks/StackManager.h"

const ClassInfo Stackable::s_classInfo = {&DeviceAI::s_classInfo};

StackManager* Stackable::GetManager() const
{
    return AsStackManager(manager.Get());
}

void Stackable::SetManager(StackManager* stackManager)
{
    manager.Set(stackManager);
}
