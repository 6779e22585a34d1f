#pragma once
// "ShootObject": has an AI shoot at the actor named "ObjectName" (its Shoot
// behaviour) for "Shots" shots (-1 without end). "AttackType" is read
// and kept; nothing uses it.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class ShootObjectEvent : public Event {
public:
    struct Data {
        String objectName; // "ObjectName"
        int32_t shots = 0; // "Shots"
        int32_t attackType = 0; // "AttackType": kept, unused
        int32_t breakOut = 0; // "BreakOut": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
