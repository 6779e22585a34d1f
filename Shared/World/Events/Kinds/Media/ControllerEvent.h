#pragma once
// "Controller": binds, releases or reactivates controller ports and switches pad mask bits. Its keys are
// read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ControllerEvent : public Event {
public:
    struct Data {
        int32_t targetAction = 0; // "TAct"
        int32_t playerAction = 0; // "PAct"
        int32_t controller = 0; // "CNum": above 8 becomes -1
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
