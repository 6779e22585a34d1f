#pragma once
// "CoCh": links self and target by an actor link with channel curves. The curve keys are read into the
// event's channel modifier; the action is not built yet.
#include <cstdint>

#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Events/Script/Event.h"

class LinkChannelEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override;

    const ChannelModifier& GetModifier() const { return m_modifier; }

private:
    ChannelModifier m_modifier;
};
