#pragma once
// "EnemyAISetLookAt": gives an AI the actor named "LookAtName" to turn its head to; an
// empty name, or one that finds no actor, clears it.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class EnemyAISetLookAtEvent : public Event {
public:
    struct Data {
        String lookAtName; // "LookAtName"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
