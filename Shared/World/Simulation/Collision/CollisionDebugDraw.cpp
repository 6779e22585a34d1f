/*
 * Holds one global pointer to the installed batch, null until set and never deleted here.
 */
#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"

namespace {

CollisionDebugDraw* g_draw = nullptr;

} // namespace

void SetCollisionDebugDraw(CollisionDebugDraw* draw)
{
    g_draw = draw;
}

CollisionDebugDraw* GetCollisionDebugDraw()
{
    return g_draw;
}
