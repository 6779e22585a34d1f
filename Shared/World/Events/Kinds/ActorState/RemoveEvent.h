#pragma once
// "Remove": destroys the target, or, fired from a particle, ends that
// particle (at once with the kill flag, which no key sets, else gracefully).
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class RemoveEvent : public Event {
public:
    void ExecuteAtPoint(Particle* context) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    bool GetKill() const { return m_kill != 0; }

private:
    int32_t m_kill = 0;
};
