#pragma once
// "lc_grnd": the actor's contact state (bit 0: contact flag 0x01 in this update or the previous one, bit
// 1: 0x04 likewise, bit 2: 0x20 in this update, bit 3: 0x10) against the masks "An" (some), "Al" (all) and
// "Ne" (none).
#include <cstdint>

#include "Shared/World/Events/Conditions/LinkCondition.h"

class GroundCondition : public LinkCondition {
public:
    struct Data {
        int32_t any = 0; // "An"
        int32_t all = 0; // "Al"
        int32_t none = 0; // "Ne"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
