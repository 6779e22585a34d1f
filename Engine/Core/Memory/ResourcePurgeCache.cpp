/*
 * Keeps resources loaded by holding one reference to each in three vectors, and gives references
 * up when a level, a pool or the memory manager asks for it. The manager made here calls back into
 * Purge through PurgeOnOutOfMemory when an allocation fails. A slot whose refCount is 1 is held by
 * the cache alone, so dropping that reference is what can free memory.
 */
#include "Engine/Core/Memory/ResourcePurgeCache.h"

#include <new>

#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Resources/ResourceCrcSet.h"
#include "Engine/Core/Resources/ResourcePool.h"
#include "Engine/Core/Resources/TexturePool.h"

namespace {

ResourcePurgeCache* g_cache = nullptr;
MemoryManager* g_manager = nullptr;

const ResourceSlot& SlotOf(const ResourceRef& ref)
{
    return ref.GetPool()->GetSlot(ref.GetIndex());
}

} // namespace

MemoryManager* GetMemoryManager()
{
    return g_manager;
}

ResourcePurgeCache* GetResourcePurgeCache()
{
    return g_cache;
}

ResourcePurgeCache::ResourcePurgeCache(int32_t enabled, int32_t second) : m_enabled(enabled), m_second(second) {}

ResourcePurgeCache::~ResourcePurgeCache()
{
    ReleaseAll();
}

void ResourcePurgeCache::Keep(Vector<ResourceRef>& kept, ResourcePool* pool, int32_t index)
{
    // Switching the cache off only stops new references; those already held stay until they are
    // released.
    if (!m_enabled || !pool)
        return;
    ResourceRef temporary(index, pool);
    for (const ResourceRef& ref : kept) {
        // Comparing the index is enough because each vector is filled from one pool only.
        if (ref.GetIndex() == index)
            return;
    }
    kept.PushBack(temporary);
}

void ResourcePurgeCache::KeepTexture(int32_t index)
{
    if (g_cache)
        g_cache->Keep(g_cache->m_textures, GetTexturePool(), index);
}

void ResourcePurgeCache::KeepGeometry(int32_t index)
{
    if (g_cache)
        g_cache->Keep(g_cache->m_geometry, GetGeometryPool(), index);
}

void ResourcePurgeCache::KeepAnimation(int32_t index)
{
    if (g_cache)
        g_cache->Keep(g_cache->m_animations, GetAnimationPool(), index);
}

void ResourcePurgeCache::ReleaseBackToFront(Vector<ResourceRef>& kept)
{
    while (!kept.IsEmpty())
        kept.Erase(kept.Count() - 1, 1);
}

void ResourcePurgeCache::ReleaseAll()
{
    ReleaseBackToFront(m_textures);
    ReleaseBackToFront(m_geometry);
    ReleaseBackToFront(m_animations);
}

void ResourcePurgeCache::Prune(Vector<ResourceRef>& kept, const ResourceCrcSet& needed)
{
    for (size_t i = 0; i < kept.Count();) {
        // Erase moves the next element into place i, so i advances only past an element that is
        // kept.
        if (needed.Contains(SlotOf(kept[i]).crc))
            ++i;
        else
            kept.Erase(i, 1);
    }
}

void ResourcePurgeCache::PruneToLevel(const ResourceCrcSet& needed)
{
    Prune(m_animations, needed);
    Prune(m_geometry, needed);
    Prune(m_textures, needed);
}

void ResourcePurgeCache::ReleasePool(ResourcePool* pool)
{
    for (Vector<ResourceRef>* kept : {&m_textures, &m_geometry, &m_animations}) {
        // Runs backwards so that an erase shifts only elements already checked.
        for (size_t i = kept->Count(); i-- > 0;) {
            if ((*kept)[i].GetPool() == pool)
                kept->Erase(i, 1);
        }
    }
}

// Tries to drop a single resource first, so that the others stay loaded, and empties the cache
// step by step only if no single one is big enough.
int ResourcePurgeCache::Purge(MemoryManager* manager, size_t size)
{
    const size_t freeBytes = manager->FreeBytes();
    Vector<ResourceRef>* order[] = {&m_textures, &m_geometry, &m_animations};
    // One resource only the cache holds that makes room on its own.
    for (Vector<ResourceRef>* kept : order) {
        for (size_t i = 0; i < kept->Count(); ++i) {
            const ResourceSlot& slot = SlotOf((*kept)[i]);
            // With 300 bytes free and 1000 asked for, a slot of 800 qualifies, as 1100 > 1000; one
            // of 700 only equals the request and does not.
            if (slot.refCount == 1 && size_t(slot.size) + freeBytes > size) {
                kept->Erase(i, 1);
                return 1;
            }
        }
    }
    // Otherwise everything only the cache holds, until there is room.
    for (Vector<ResourceRef>* kept : order) {
        for (size_t i = 0; i < kept->Count();) {
            // Something else still uses this resource, so dropping the cache's reference would
            // free nothing.
            if (SlotOf((*kept)[i]).refCount != 1) {
                ++i;
                continue;
            }
            kept->Erase(i, 1);
            // Measured from the free bytes at entry: with 300 free and 1000 asked for, the pass
            // goes on until more than 1300 are free.
            if (manager->FreeBytes() > freeBytes + size)
                return 1;
        }
    }
    // References may have been dropped even so; the manager tries the allocation once more after a
    // 0.
    return 0;
}

int ResourcePurgeCache::PurgeOnOutOfMemory(MemoryManager* manager, uintptr_t, size_t size)
{
    return g_cache ? g_cache->Purge(manager, size) : 0;
}

void CreateMemoryManagerAndPurgeCache(int32_t enabled, int32_t second)
{
    // Each object is made only if it does not exist yet, so a repeated call keeps the first cache
    // and its settings. If MemAlloc fails the pointer stays null, and the getter returns null.
    if (!g_cache) {
        if (void* block = MemAlloc(sizeof(ResourcePurgeCache)))
            g_cache = new (block) ResourcePurgeCache(enabled, second);
    }
    if (!g_manager) {
        if (void* block = MemAlloc(sizeof(MainHeapMemoryManager)))
            g_manager = new (block) MainHeapMemoryManager(ResourcePurgeCache::PurgeOnOutOfMemory, 0);
    }
}

void DestroyMemoryManagerAndPurgeCache()
{
    if (ResourcePurgeCache* cache = g_cache) {
        cache->ReleaseAll();
        // Cleared before the destructor runs, so a Keep call or an out-of-memory callback from
        // then on finds no cache.
        g_cache = nullptr;
        cache->~ResourcePurgeCache();
        MemFree(cache);
    }
    // The manager goes last, so it still exists while the cache drops its references. Both objects
    // were built in place in MemAlloc blocks, hence the explicit destructor call followed by
    // MemFree.
    if (MemoryManager* manager = g_manager) {
        g_manager = nullptr;
        manager->~MemoryManager();
        MemFree(manager);
    }
}
