#pragma once
// What the world benchmarks share: the engine's run time started once, and
// a game that makes plain actors (with a fixed frame time when one is given).
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"

inline void StartRunTime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineRuntimeInit();
    InstallSmallBlockAllocator();
}

class BenchGame : public Game {
public:
    explicit BenchGame(float frame = 0.0f) : Game("Bench") { frameTime = frame; }
    const char* GetGameName() override { return "Bench"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level*, const char* name, const char* typeKey, const char* meshFile) override
    {
        return new Actor(name, typeKey, meshFile);
    }
};
