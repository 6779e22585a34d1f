#pragma once
// The game's "Display message": the engine's timed message, whose text first
// gains the note "\n(use event Message:Display Kavan!)" (once more at every
// firing), as the game shows the level designers that the kind is retired.
#include "Shared/World/Events/Kinds/TextWidgets/DisplayMessageEvent.h"

class GameDisplayMessageEvent : public DisplayMessageEvent {
public:
    static constexpr const char* kNote = "\n(use event Message:Display Kavan!)";

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;
};
