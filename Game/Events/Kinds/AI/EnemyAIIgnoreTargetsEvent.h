#pragma once
// "EnemyAIIgnoreTargets": sets an AI's "IGNOREPLAYER" flag: no hearing, sight or targets.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIIgnoreTargetsEvent : public Event {
public:
    struct Data {
        int32_t ignore = 0; // "Ign": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
