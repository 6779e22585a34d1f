#pragma once
// "GotoObject": sends an AI to the actor named "GotoName" (its Goto behaviour) with
// an arrival distance, whether to face the object's facing there, whether
// combat and alarms may break in, and the behaviour to enter on arrival. A
// name that finds no actor changes nothing.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class GotoObjectEvent : public Event {
public:
    struct Data {
        String gotoName; // "GotoName"
        float arrivalDistance = 0.0f; // "ArrivalDistance"
        String arrivedState; // "GotoArrivedState"
        int32_t face = 0; // "GotoFace": bool
        int32_t breakOut = 0; // "BreakOut": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
