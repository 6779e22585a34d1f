#pragma once
// "RegSrng": registers self with a spring manager.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class RegisterSpringEvent : public Event {
public:
    struct Data {
        int32_t chain = 0; // "Id"
        float mass = 1.0f; // "Mass"
        float damping = 0.4f; // "Damping"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
