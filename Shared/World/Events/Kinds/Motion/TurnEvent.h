#pragma once
// "Turn": turns an actor toward a point at once or over time; its speed is read in degrees. Its keys are
// read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"

class TurnEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override;
    const MoveData& GetMove() const { return m_move; }

private:
    MoveData m_move;
};
