#pragma once
// "EnemyAIWantsCover": sets whether a soldier wants cover ("SWCWants").
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIWantsCoverEvent : public Event {
public:
    struct Data {
        int32_t wants = 0; // "SWCWants": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
