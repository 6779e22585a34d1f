#pragma once
// "lc_hist": a history value (the condition's reference "H"/"N", else the actor's own) compared with V1
// and V2; fails without a reference.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"

class HistoryCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        int32_t value1 = 0; // "V1"
        int32_t value2 = 0; // "V2"
        TableRef reference = {}; // "H", "N"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
