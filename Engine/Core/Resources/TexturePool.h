#pragma once
// The pool of textures: a texture counts as loaded as soon as its image is
// registered with video memory, which reads the file itself.
#include "Engine/Core/Resources/ResourcePool.h"

class TexturePool : public ResourcePool {
public:
    TexturePool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots);
    ~TexturePool() override;

    // The image's video-memory handle goes back.
    void OnSlotReleased(int32_t index) override;
    void StartLoad(int32_t index, const char* name) override;

    static void ReleaseImage(ResourcePool* pool, void* data);
};

void CreateTexturePool();
void DestroyTexturePool();
TexturePool* GetTexturePool();
