/*
 * Stores links in engine allocator blocks and sorts link types by direction.
 */
#include "Game/Shell/World/GameNavLink.h"

#include "Engine/Core/Memory/EngineAllocator.h"

void* GameNavLink::operator new(std::size_t size) noexcept
{
    return EngineAlloc(size);
}

void GameNavLink::operator delete(void* block)
{
    EngineFree(block);
}

bool GameNavLink::IsTwoWay() const
{
    switch (linkType) {
    case 0:
    case 3:
    case 5:
    // Two-way by type, although IsEnabled refuses it.
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return false;
    }
}
