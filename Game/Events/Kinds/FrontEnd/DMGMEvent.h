#pragma once
// "DM:GM": a running multiplayer match paused, resumed or ended: the first
// set bit of "A" of 0x1, 0x2 and 0x4 decides. Nothing without a target, for
// "A" 0, or in single player.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class DMGMEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;
    int32_t GetCommand() const { return m_command; }

private:
    int32_t m_command = 0;  // "A"
};
