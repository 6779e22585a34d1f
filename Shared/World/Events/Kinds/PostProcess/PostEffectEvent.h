#pragma once
// The base of the six kinds that switch a level's full-screen effects: the
// actions key ("A", default 1: bit 0 install, 1 remove, 2 enable, 3
// disable) and the operations the first set bit chooses. Installing,
// removing and switching the effects is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class PostEffectEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override;

    // The first set bit of the actions chooses one operation.
    virtual void Apply(Level* level);
    virtual void Install(Level* level);
    virtual void Remove(Level* level);
    virtual void Enable();
    virtual void Disable();
    // The registry's class name of the effect.
    virtual const char* GetEffectName() const = 0;

    int32_t GetActions() const { return m_actions; }

private:
    int32_t m_actions = 1;
};
