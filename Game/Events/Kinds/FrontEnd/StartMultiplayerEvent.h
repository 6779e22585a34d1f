#pragma once
// "FE:SMP": a local multiplayer match set up from the menu's history values
// ("Multiplayer.hst", "MultiAdvancedOptions.hst", "MultiArsenal.hst",
// "MultiPlayerJoin.hst") and started. Nothing without a target.
#include "Shared/World/Events/Script/Event.h"

class StartMultiplayerEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
