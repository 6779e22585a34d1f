#pragma once
// The single-player flow of the front end and the level scripts, each one
// call of the game object: "FE:StartLoadedGame" (the level a loaded save
// named, all levels unloaded), "FE:SaveWeaponState" (the player's weapons
// and health into "SaveFile.hst"), "StartSinglePlayer" (no full health),
// "ResetSinglePlayerHealth" (full health at the next level) and
// "QuitSinglePlayer" (no full health, the carried player let go).
#include "Shared/World/Events/Script/Event.h"

class SinglePlayerEvent : public Event {
public:
    enum Action { kStartLoadedGame, kSaveWeaponState, kStartSinglePlayer, kResetHealth, kQuitSinglePlayer };

    explicit SinglePlayerEvent(Action action) : m_action(action) {}
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    Action GetAction() const { return m_action; }

private:
    Action m_action;
};
