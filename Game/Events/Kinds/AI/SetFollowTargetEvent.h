#pragma once
// "SetFollowTarget": gives a soldier the actor named "ObjectName" to follow.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class SetFollowTargetEvent : public Event {
public:
    struct Data {
        String objectName; // "ObjectName"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
