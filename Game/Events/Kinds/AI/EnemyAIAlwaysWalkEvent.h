/*
 * Declares the walking counterpart of the run event: one value read from its block and written to
 * an AI by Execute, with 0 as default, which clears the flag.
 */
#pragma once
// "EnemyAIAlwaysWalk": sets an AI's "AlwaysWalk" flag.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIAlwaysWalkEvent : public Event {
public:
    struct Data {
        int32_t walk = 0; // "SetWalk": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
