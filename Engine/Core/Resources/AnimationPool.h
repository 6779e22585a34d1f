#pragma once
// The pool of skeletal animations: single animation files, and packs
// ("AnimPAK") that hold many animations in one file.
#include "Engine/Core/Resources/ResourcePool.h"

class AnimationPool : public ResourcePool {
public:
    AnimationPool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots);
    ~AnimationPool() override;

    // Reads an "AnimPAK" file: null when it does not open; a pack that fails
    // its checks is logged, freed and adds nothing.
    AnimPack* LoadPack(const char* name, uint32_t argument, uint32_t crc) override;

    static void ParseAnimation(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index);
    static void ReleaseStream(ResourcePool* pool, void* data);
};

void CreateAnimationPool();
void DestroyAnimationPool();
AnimationPool* GetAnimationPool();
