#pragma once
// "Focus.": moves the controller focus between widgets. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FocusEvent : public Event {
public:
    struct Data {
        int32_t kind = 0; // "A"
        int32_t flags = 0; // "F"
        float searchDistance = 0.0f; // "mt"
        int32_t port = 0; // "CN"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
