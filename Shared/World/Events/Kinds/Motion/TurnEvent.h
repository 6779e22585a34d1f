#pragma once
// "Turn": turns an actor toward a point at once or over time; its speed is read in degrees.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"

class TurnEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;
    const MoveData& GetMove() const { return m_move; }

private:
    MoveData m_move;
};
