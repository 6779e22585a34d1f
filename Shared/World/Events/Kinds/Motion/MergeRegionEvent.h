#pragma once
// "MergeRegion": adds the target to, or removes it from, the region self.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class MergeRegionEvent : public Event {
public:
    struct Data {
        int32_t listChoice = 0; // "Type", read by hand
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
