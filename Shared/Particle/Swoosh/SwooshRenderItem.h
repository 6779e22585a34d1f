#pragma once
// The edges of one trail segment: a closed tube of up to 7 points needs 8
// edges, as do 4 ribbons of 2.
#include <cstdint>

#include "Shared/Particle/Swoosh/SwooshEdge.h"

class Swoosh;

struct SwooshRenderItem {
    static constexpr int32_t kMaxEdges = 8;

    Swoosh* trail = nullptr;
    int32_t edgeCount = 0;
    SwooshEdge edges[kMaxEdges];
};
