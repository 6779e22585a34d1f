#pragma once
// A task that a level steps once per update while it is first in the
// level's queue (a mover, for example) until it reports itself done.
#include "Shared/World/Core/Game/WorldAlloc.h"

class LevelTask {
public:
    WORLD_ALLOCATED_CLASS
    virtual ~LevelTask() = default;
    virtual void Step(float dt) = 0;
    bool IsDone() const { return done; }

    bool done = false;
};
