/*
 * Keeps one shared set of counters, which Reset zeroes in place so references from Get stay valid.
 */
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"

namespace {

CollisionStatistics g_statistics{};

} // namespace

CollisionStatistics& CollisionStatistics::Get()
{
    return g_statistics;
}

void CollisionStatistics::Reset()
{
    g_statistics = CollisionStatistics{};
}
