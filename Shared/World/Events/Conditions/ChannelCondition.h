#pragma once
// "lc_ch": an attribute channel of the actor compared with V1 and V2.
#include <cstdint>

#include "Shared/World/Events/Conditions/LinkCondition.h"

class ChannelCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        float value1 = 0.0f; // "V1"
        float value2 = 0.0f; // "V2"
        int32_t channel = 0; // "Ch"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
