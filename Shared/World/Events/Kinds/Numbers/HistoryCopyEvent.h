#pragma once
// "HistCopy": copies a run of history values into another run, item by item up to "S2" (and never past
// the last item number a file can have).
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

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
