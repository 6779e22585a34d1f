/*
 * Frees a pack's contents, then destroys it, then returns its memory.
 */
#include "Engine/Core/Resources/AnimPack.h"

#include "Engine/Core/Memory/MemoryHooks.h"

void AnimPack::Destroy(AnimPack* pack)
{
    if (!pack)
        return;
    pack->FreeAll();
    pack->~AnimPack();
    MemFree(pack);
}
