#pragma once
// The rules of the game being played: the game object always holds one. In
// single player they are a DefaultRules that only answers questions; a
// multiplayer match installs its mode instead, runs the match and, once it
// reports finished, the game swaps it back for a DefaultRules. The game
// deletes rules through this base.
#include <cstdint>

#include "Shared/World/Core/Game/WorldAlloc.h"

class Level;

class GameRules {
public:
    WORLD_ALLOCATED_CLASS

    GameRules() = default;
    virtual ~GameRules() = default;
    GameRules(const GameRules&) = delete;
    GameRules& operator=(const GameRules&) = delete;

    // ---- Virtual operations, in slot order ----
    // Not called while paused.
    virtual void Update(float dt) = 0;
    virtual const char* GetName() const = 0;
    virtual int32_t IsMultiplayer() const { return 0; }
    virtual void End() { finished = 1; }
    virtual int32_t IsFinished() const { return finished; }
    virtual void Pause() { paused = 1; }
    virtual void Resume() { paused = 0; }
    virtual void OnLevelUnloaded(Level*) {}
    virtual int32_t IsPaused() const { return paused; }

    int32_t paused = 0;
    int32_t finished = 0;
};
