#pragma once
// "CoCh": links self and target by a channel link: self's channels drive the target's through the
// event's curves every frame.
#include <cstdint>

#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Events/Script/Event.h"

class LinkChannelEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const ChannelModifier& GetModifier() const { return m_modifier; }

private:
    ChannelModifier m_modifier;
};
