#pragma once
// The game's navigation node: the engine's node, kept in the engine
// allocator's blocks.
#include <cstddef>

#include "Shared/World/Simulation/Navigation/NavNode.h"

class GameNavNode : public NavNode {
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);
};
