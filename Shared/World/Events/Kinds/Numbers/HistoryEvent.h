#pragma once
// "Hist": sets, adds to or reads a history value. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Events/Script/Event.h"

class HistoryEvent : public Event {
public:
    struct Data {
        int32_t function = 0; // "Fnc"
        TableRef reference = {}; // "HstF", "Itm"; 0: the target's own
        int32_t value = 0; // "Val"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
