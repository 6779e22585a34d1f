#pragma once
// "lc_cont": the mask "B" against the masks of the controller state.
#include <cstdint>

#include "Shared/World/Events/Conditions/LinkCondition.h"

class ControllerCondition : public LinkCondition {
public:
    struct Data {
        uint8_t code = 0; // "C"
        uint8_t mask = 0; // "B"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
