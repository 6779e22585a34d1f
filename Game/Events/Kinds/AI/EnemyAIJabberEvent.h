#pragma once
// "EnemyAIJabber": a soldier stops talking ("J:SS" not 0) or talks at the speech level
// "J:SP".
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIJabberEvent : public Event {
public:
    struct Data {
        int32_t stop = 0; // "J:SS"
        int32_t speechLevel = 0; // "J:SP"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
