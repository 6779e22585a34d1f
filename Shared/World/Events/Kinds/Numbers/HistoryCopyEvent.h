#pragma once
// "HistCopy": copies a run of history values into another run. Its keys are read; the action is not built
// yet.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Events/Script/Event.h"

class HistoryCopyEvent : public Event {
public:
    struct Data {
        TableRef source = {}; // "SF", "S1"
        int32_t lastItem = 0; // "S2": last source item copied
        TableRef destination = {}; // "TF", "T1"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
