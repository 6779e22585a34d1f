#pragma once
// "lc_mode": the actor's current mode name against "M" (code 0 equal, 1 different, other codes hold).
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"

class ModeCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        String mode; // "M"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
