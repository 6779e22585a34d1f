#pragma once
// "MergeRegion": adds the target to, or removes it from, the region self. Its keys are read; the action is
// not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class MergeRegionEvent : public Event {
public:
    struct Data {
        int32_t listChoice = 0; // "Type", read by hand
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
