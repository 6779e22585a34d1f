#pragma once
// "EnemyAIInvul": makes an AI (every damage counts 0) or a player invulnerable, or not.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIInvulEvent : public Event {
public:
    struct Data {
        int32_t invulnerable = 0; // "SetInv": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
