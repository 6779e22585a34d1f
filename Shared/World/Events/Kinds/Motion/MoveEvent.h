#pragma once
// "Move": moves an actor to a point at once or over time.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"

class MoveEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;
    const MoveData& GetMove() const { return m_move; }

private:
    MoveData m_move;
};
