#pragma once
// Counts of the sweep tests and geometry queries run, for profiling
// displays. They never change a result.
#include <cstdint>

struct CollisionStatistics {
    uint32_t pointSweeps;
    uint32_t edgeTouches;
    uint32_t edgeSweeps;
    uint32_t sphereSweeps;
    uint32_t boxEdgeSweeps;
    uint32_t boxFaceSweeps;
    uint32_t faceSweeps;
    uint32_t faceRays;
    uint32_t geometrySweeps;
    uint32_t geometryRays;
    uint32_t geometryDistances;
    uint32_t nodesVisited;

    static CollisionStatistics& Get();
    static void Reset();
};
