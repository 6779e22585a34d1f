#pragma once
// "EnemyAIAIAvoid": sets an AI's "AIAvoid" flag: steering round the AIs it bumps into.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIAIAvoidEvent : public Event {
public:
    struct Data {
        int32_t avoid = 0; // "SetAvoid": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
