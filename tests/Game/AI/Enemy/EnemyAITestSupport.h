#pragma once
// Creatures for the AI tests: placed in the game actor tests' level with
// health, switched on and past their model's set-up (home and the start
// behaviour), plus a creature that records what it is asked.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/AI/Enemy/EnemyAI.h"
#include "tools/StaticGeometryWriter.h"
#include "../../Actors/GameActorTestSupport.h"

namespace AITest {

// An EnemyAI that notes its causes and the action states it was asked for.
class Recorder : public EnemyAI {
public:
    Recorder() : EnemyAI("recorder", "EnemyAI", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        causes.push_back(id);
        EnemyAI::FireCause(id, other, argument);
    }
    int32_t Count(int32_t cause) const
    {
        int32_t n = 0;
        for (int32_t c : causes)
            n += c == cause;
        return n;
    }
    std::vector<int32_t> causes;
};

// Keys set before the set-up (as a type's would be), then added, switched
// on and given its model; health 100 unless the keys gave another.
template <class T = EnemyAI>
T* Creature(GameTest::World& world, const Vec3& at, const std::function<void(T&)>& keys = {}, float health = 100.0f)
{
    T* ai = new T();
    GameTest::World::GiveHealth(ai, health);
    if (keys)
        keys(*ai);
    world.Add(ai, at);
    ai->on = 1;
    ai->SetVisualAndBounds(nullptr);
    return ai;
}

// A floor at y = 0, 120 across: the level's actor grid and the lines of
// sight need geometry.
Tools::StaticGeometryWriter Ground();

// A creature made from a type file (code "EnemyAI") whose modes animate
// the given states, then as Creature.
EnemyAI* Animated(GameTest::World& world, const Vec3& at, const std::vector<std::string>& states,
                  const std::function<void(EnemyAI&)>& keys = {}, float health = 100.0f);

// Frames of dt through the level (the creature's update and its think ring).
void Frames(GameTest::World& world, int32_t frames, float dt = 1.0f / 30.0f);

// The AI's current action state's name ("" without one).
std::string StateName(EnemyAI* ai);

// A creature that notes the loudness of the noises it hears.
class NoiseListener : public EnemyAI {
public:
    NoiseListener() : EnemyAI("listener", "EnemyAI", nullptr) {}
    int32_t OnNoise(Actor*, const NoiseRecord& noise) override
    {
        heard.push_back(noise.loudness);
        return 1;
    }
    std::vector<int32_t> heard;
};

} // namespace AITest
