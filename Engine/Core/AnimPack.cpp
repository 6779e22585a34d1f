/*
 * Runs FreeAll while the pack is still alive, then destroys it and returns its block; null is
 * ignored.
 */
#include "Engine/Core/AnimPack.h"

#include "Engine/Core/MemoryHooks.h"

void AnimPack::Destroy(AnimPack* pack)
{
    if (!pack)
        return;
    pack->FreeAll();
    pack->~AnimPack();
    MemFree(pack);
}
