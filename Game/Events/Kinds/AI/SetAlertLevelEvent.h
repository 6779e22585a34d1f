#pragma once
// "SetAlertLevel": sets an AI's alert level (which raises "AlertChange").
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class SetAlertLevelEvent : public Event {
public:
    struct Data {
        int32_t alertLevel = 0; // "AlertLevel"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
