#pragma once
// "Mat": sets a morph weight and an animation weight of the target.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class MatEvent : public Event {
public:
    struct Data {
        String name; // "MN": animation name
        int32_t what = 0; // "A": bit 0 morph weight, bit 1 animation weight
        float morphWeight = 0.0f; // "Al"
        int32_t animWeight = 0; // "fn"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
