/*
 * Declares an event whose one value, read from its block, is stored until Execute writes it to an
 * AI; without the key it stays 0 and clears the flag.
 */
#pragma once
// "EnemyAIAlwaysRun": sets an AI's "AlwaysRun" flag.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIAlwaysRunEvent : public Event {
public:
    struct Data {
        int32_t run = 0; // "SetRun": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
