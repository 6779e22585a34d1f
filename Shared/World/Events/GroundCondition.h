#pragma once
// "lc_grnd": the actor's contact state against the masks "An" (some), "Al" (all) and "Ne" (none). Its keys
// are read; its test is not built yet and holds.
#include <cstdint>

#include "Shared/World/Events/LinkCondition.h"

class GroundCondition : public LinkCondition {
public:
    struct Data {
        int32_t any = 0; // "An"
        int32_t all = 0; // "Al"
        int32_t none = 0; // "Ne"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
