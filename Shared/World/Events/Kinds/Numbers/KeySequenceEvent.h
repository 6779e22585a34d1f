#pragma once
// "KeySeq.": drives the target's key-sequence component: clears or sets the received words, feeds words
// and tests them (raising "KeySeq" on a new match), sets or extends the expected words.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class KeySequenceEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A"
        String sequence; // "S"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
