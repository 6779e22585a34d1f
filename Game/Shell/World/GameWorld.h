#pragma once
// The game's level: every level the game loads is one. It starts its
// particle service with 1000 particles and 1000 swoosh samples whatever the
// level held, gives a level that has actors and no default listener of its
// own a microphone "Mic" as its only listener, and stops the pad's rumble
// when it goes. Its making and its end both clear and free the text popups'
// stacking lists.
#include "Shared/World/Core/Game/Level.h"

class GameWorld : public Level {
public:
    static constexpr int32_t kParticlePool = 1000;
    static constexpr int32_t kSwooshPool = 1000;

    explicit GameWorld(const char* name);
    ~GameWorld() override;

    void OnLoaded() override;
    void InitEffects() override;
};
