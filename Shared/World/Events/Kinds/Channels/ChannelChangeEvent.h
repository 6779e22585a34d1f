#pragma once
// "ChCh": sets, adds to or scales an actor channel, at once or eased over time by a
// ChannelChangeController.
#include <cstdint>

#include "Shared/World/Events/Kinds/Channels/ChannelChangeData.h"
#include "Shared/World/Events/Script/Event.h"

class ChannelChangeEvent : public Event {
public:
    struct Data {
        float randomSpread = 0.0f; // "RV"
        int32_t variable = 0; // "M": 1 to 10: scale by the level variable
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    const ChannelChangeData& GetChange() const { return m_change; }

private:
    Data m_kind;
    ChannelChangeData m_change;
};
