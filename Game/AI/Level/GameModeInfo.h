#pragma once
// A data-only level actor: it carries what its type data and links give it
// and does nothing of its own.
#include "Shared/World/Core/Actor/Actor.h"

class GameModeInfo : public Actor {
public:
    GameModeInfo(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile) {}
};
