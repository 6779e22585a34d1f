#pragma once
// The rules of single player: nothing happens in them; they exist so that
// the game always has rules to ask.
#include "Game/Shell/Rules/GameRules.h"

class DefaultRules : public GameRules {
public:
    void Update(float) override {}
    const char* GetName() const override { return "Default"; }
};
