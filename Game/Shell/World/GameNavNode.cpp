/*
 * Takes navigation nodes from the engine allocator and gives them back there.
 */
#include "Game/Shell/World/GameNavNode.h"

#include "Engine/Core/Memory/EngineAllocator.h"

void* GameNavNode::operator new(std::size_t size) noexcept
{
    return EngineAlloc(size);
}

void GameNavNode::operator delete(void* block)
{
    EngineFree(block);
}
