#pragma once
// Cause 48 "ArrivedAtObject": an AI raises it on itself when its Goto
// arrives. Holds for an EnemyAI owner when an actor named "ObjectName"
// exists in its level and is the object it arrived at.
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class ArrivedAtObjectCause : public Cause {
public:
    struct Data {
        String objectName;  // "ObjectName"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
