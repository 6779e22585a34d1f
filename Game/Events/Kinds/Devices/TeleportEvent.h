#pragma once
// "Teleport": the mover ("M") is placed at the point measured from the
// reference ("D"): the base point by "K" plus the offset, turned by the
// reference with "ok" 1. A guided device does not move; a multiplayer
// player that lands telefrags the players around the point. "T", "S" and
// "F" are read and not used.
#include "Shared/World/Events/Kinds/Motion/MoveData.h"
#include "Shared/World/Events/Script/Event.h"

class TeleportEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const MoveData& GetMove() const { return m_move; }

private:
    MoveData m_move;
};
