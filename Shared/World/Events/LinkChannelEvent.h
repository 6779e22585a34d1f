#pragma once
// "CoCh": links self and target by an actor link with channel curves. The curve keys are accepted; the
// curves record that stores them and the action are not built yet.
#include <cstdint>

#include "Shared/World/Events/Event.h"

class LinkChannelEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override;
};
