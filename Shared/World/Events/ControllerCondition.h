#pragma once
// "lc_cont": the mask "B" against the masks of the controller state. Its keys are read; its test is not
// built yet and holds.
#include <cstdint>

#include "Shared/World/Events/LinkCondition.h"

class ControllerCondition : public LinkCondition {
public:
    struct Data {
        uint8_t code = 0; // "C"
        uint8_t mask = 0; // "B"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
