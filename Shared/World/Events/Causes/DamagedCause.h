#pragma once
// Cause 20 "Damaged": the damage source passes the category mask and the owner's health the condition (0
// always, 1 =, 2 !=, 3 <, 4 <=, 5 >, 6 >= "HealthValue"; other codes fail).
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class DamagedCause : public Cause {
public:
    struct Data {
        int32_t categories = 0; // "Types"
        float healthValue = 0.0f; // "HealthValue"
        int32_t healthCondition = 0; // "HealthCondition"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
