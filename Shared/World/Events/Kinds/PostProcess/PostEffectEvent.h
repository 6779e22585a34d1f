#pragma once
// The base of the six kinds that switch a level's full-screen effects: the
// actions key ("A", default 1: bit 0 install, 1 remove, 2 enable, 3
// disable) and the operations the first set bit chooses. Effects are found
// in the manager registry by name; one that is missing is made, registered
// for the rest of the run and given the kind's parameters.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FullscreenEffect;

class PostEffectEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    // The first set bit of the actions chooses one operation.
    virtual void Apply(Level* level);
    virtual void Install(Level* level);
    virtual void Remove(Level* level);
    virtual void Enable();
    virtual void Disable();
    // The registry's class name of the effect.
    virtual const char* GetEffectName() const = 0;

    int32_t GetActions() const { return m_actions; }

protected:
    // The registry's effect of this kind's name, or one made (with the
    // number) and registered; null without a registry or a maker.
    FullscreenEffect* FindOrCreate(float number = 0.0f);
    // Set on the level's list of active effects.
    static void List(Level* level, FullscreenEffect* effect);

private:
    int32_t m_actions = 1;
};
