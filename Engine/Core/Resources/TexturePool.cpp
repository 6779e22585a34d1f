/*
 * Loads a texture by building an image record in managed memory and registering it with video
 * memory, all within one StartLoad call, which reports to the base pool through OnLoaded or
 * OnLoadFailed. The image work goes through the installed TextureImageServices. One global pool is
 * created and destroyed by the free functions at the end.
 */
#include "Engine/Core/Resources/TexturePool.h"

#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TextureImageServices.h"

namespace {

TexturePool* g_texturePool = nullptr;

// Textures are never read through a parse function.
void NoParse(ResourcePool* pool, const uint8_t*, int32_t, int32_t index)
{
    pool->OnLoadFailed(index, "texture");
}

} // namespace

TexturePool::TexturePool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots)
    : ResourcePool(manager, NoParse, ReleaseImage, loaded, initialSlots)
{
}

TexturePool::~TexturePool()
{
    // Virtual calls made from here still reach this class's overrides; from the base destructor
    // they would not.
    Shutdown();
}

void TexturePool::OnSlotReleased(int32_t index)
{
    TextureImageServices* services = TextureImageServices::Installed();
    // Only a loaded slot's data is a memory handle; otherwise it is a state value that must not
    // reach Lock.
    if (services && GetSlot(index).IsLoaded())
        services->ReleaseImage(static_cast<TextureImage*>(m_manager->Lock(GetSlot(index).data)));
}

void TexturePool::StartLoad(int32_t index, const char* name)
{
    // A slot already loading or loaded is left alone, so a repeated request builds no second
    // image.
    if (!IsValidIndex(index) || !(GetSlot(index).IsFree() || GetSlot(index).IsNotLoaded()))
        return;
    Slot(index).data = ResourceSlot::kLoading;
    TextureImageServices* services = TextureImageServices::Installed();
    if (!services) {
        OnLoadFailed(index, name);
        return;
    }
    size_t recordSize = services->ImageRecordSize();
    MemoryHandle handle = m_manager->Alloc(recordSize, "TextureImage", 0);
    if (!handle) {
        OnLoadFailed(index, name);
        return;
    }
    TextureImage* image = services->ConstructImage(m_manager->Lock(handle), name);
    services->RegisterImage(image);
    OnLoaded(index, handle, int32_t(recordSize));
}

void TexturePool::ReleaseImage(ResourcePool*, void* data)
{
    if (TextureImageServices* services = TextureImageServices::Installed())
        services->FreeImage(static_cast<TextureImage*>(data));
}

void CreateTexturePool()
{
    if (g_texturePool)
        return;
    // Placement new into a MemAlloc block, so DestroyTexturePool has to run the destructor by hand
    // and then use MemFree.
    if (void* block = MemAlloc(sizeof(TexturePool)))
        g_texturePool = new (block) TexturePool(GetMemoryManager(), ResourcePurgeCache::KeepTexture, 2000);
}

void DestroyTexturePool()
{
    if (!g_texturePool)
        return;
    TexturePool* pool = g_texturePool;
    // The purge cache lets go of the pool while the pool is still alive.
    if (ResourcePurgeCache* cache = GetResourcePurgeCache())
        cache->ReleasePool(pool);
    g_texturePool = nullptr;
    pool->~TexturePool();
    MemFree(pool);
}

TexturePool* GetTexturePool()
{
    return g_texturePool;
}
