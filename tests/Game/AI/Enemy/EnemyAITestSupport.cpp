/*
 * Sets the scene for the AI tests: a floor, creatures built from type files written on the spot,
 * and a loop that steps the level. Animated writes one mode per state name, creates the actor from
 * that file and applies the caller's keys before the actor joins the world.
 */
#include "EnemyAITestSupport.h"

#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "tools/ActorTypeWriter.h"

namespace AITest {

Tools::StaticGeometryWriter Ground()
{
    Tools::StaticGeometryWriter geometry;
    MovementTest::AddFloor(geometry, 0.0f, 60.0f);
    return geometry;
}

EnemyAI* Animated(GameTest::World& world, const Vec3& at, const std::vector<std::string>& states,
                  const std::function<void(EnemyAI&)>& keys, float health)
{
    Tools::ActorTypeDescription type;
    // Counted across calls, so each creature reads a type file of its own and not the modes of an
    // earlier one.
    static int32_t made = 0;
    const std::string relative = "types/animated" + std::to_string(++made) + ".atr";
    type.name = "$/" + relative;
    type.code = "EnemyAI";
    for (const std::string& state : states) {
        Tools::TypeMode mode;
        mode.name = state;
        mode.animations.push_back(Tools::TypeAnimation{"$/Data/Animations/" + state + ".anm", "", 1.0f, 1, 1.0f});
        type.modes.push_back(mode);
    }
    world.dir.Write(relative, Tools::ActorTypeText({type}));
    auto* ai = static_cast<EnemyAI*>(Level::CreateActorFromTypeFile(&world.level, "animated", type.name.c_str()));
    GameTest::World::GiveHealth(ai, health);
    if (keys)
        keys(*ai);
    world.Add(ai, at);
    ai->on = 1;
    ai->SetVisualAndBounds(nullptr);
    return ai;
}

void Frames(GameTest::World& world, int32_t frames, float dt)
{
    for (int32_t i = 0; i < frames; ++i) {
        world.Frame(dt);
        // A plain level may run without a game, so the counter moves only when there is one.
        if (g_game)
            ++g_game->frameCount;
    }
}

std::string StateName(EnemyAI* ai)
{
    return ai->GetModeName();
}

} // namespace AITest
