#pragma once
// "KeySeq.": drives the target's key-sequence component. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class KeySequenceEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A"
        String sequence; // "S"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
