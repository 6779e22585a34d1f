#pragma once
// "XBOX:DASH": the program is asked to end; the message loop stops and the
// program exits with 0.
#include "Shared/World/Events/Script/Event.h"

class XBOXDASHEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
