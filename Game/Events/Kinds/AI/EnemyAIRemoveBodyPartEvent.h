#pragma once
// "EnemyAIRemoveBodyPart": takes a body part ("BP:P") off a dead player's body (type key
// "DeadPlayer") or a soldier.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIRemoveBodyPartEvent : public Event {
public:
    struct Data {
        int32_t bodyPart = 0; // "BP:P"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
