#pragma once
// "Nuke", fired by the rocket launcher's nuke: every multiplayer player of
// the particle's level within 75 of it dies (damage of its whole health),
// except the one who fired it (the player whose owner record is the
// particle's), who is the damage's source.
#include "Shared/World/Events/Script/Event.h"

class NukeEvent : public Event {
public:
    static constexpr float kRadius = 75.0f;

    void ExecuteAtPoint(Particle* context) override;
};
