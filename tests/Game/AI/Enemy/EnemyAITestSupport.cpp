#include "EnemyAITestSupport.h"

#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/MovementTestSupport.h"

namespace AITest {

Tools::StaticGeometryWriter Ground()
{
    Tools::StaticGeometryWriter geometry;
    MovementTest::AddFloor(geometry, 0.0f, 60.0f);
    return geometry;
}

void Frames(GameTest::World& world, int32_t frames, float dt)
{
    for (int32_t i = 0; i < frames; ++i) {
        world.Frame(dt);
        if (g_game)
            ++g_game->frameCount;
    }
}

std::string StateName(EnemyAI* ai)
{
    return ai->GetModeName();
}

} // namespace AITest
