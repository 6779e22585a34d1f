#pragma once
// "MachConn": links two actors at named hot points (self to target, or target to self), or unlinks the
// target from its anchor.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class MachineConnectEvent : public Event {
public:
    struct Data {
        int32_t linkType = 0; // "Type" plus one, read by hand
        String selfHotPoint; // "Shp"
        String targetHotPoint; // "Thp"
        int32_t flags = 0; // "F": bit 0: take the other's orientation
        int32_t action = 0; // "A": 0 self to target, 4 target to self, 1 unlink
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
