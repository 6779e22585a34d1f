#pragma once
// "StackMngr": hands a stackable to a stack manager at the stack index
// "Index", whichever of the acting actor and the target is the manager.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class StackMngrEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t index = 0;  // "Index"
};
