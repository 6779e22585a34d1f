#pragma once
// A keep-alive cache that can hold one reference to every loaded texture,
// geometry and animation, so that a resource whose last user lets go stays
// loaded until memory runs short or a new level does not need it.
#include <cstdint>

#include "Engine/Core/Resources/ResourceRef.h"
#include "Engine/Core/Containers/Vector.h"

class MemoryManager;
class ResourceCrcSet;
class ResourcePool;

class ResourcePurgeCache {
public:
    ResourcePurgeCache(int32_t enabled, int32_t second);
    // Releases what the vectors still hold.
    ~ResourcePurgeCache();
    ResourcePurgeCache(const ResourcePurgeCache&) = delete;
    ResourcePurgeCache& operator=(const ResourcePurgeCache&) = delete;

    // The pools' loaded notifications: one reference per slot while enabled.
    static void KeepTexture(int32_t index);
    static void KeepGeometry(int32_t index);
    static void KeepAnimation(int32_t index);

    // Every reference, textures, then geometry, then animations, each from
    // the last to the first.
    void ReleaseAll();
    // Releases every element whose file the level does not need
    // (animations, then geometry, then textures).
    void PruneToLevel(const ResourceCrcSet& needed);
    // Every reference into one pool (the pool is about to go).
    void ReleasePool(ResourcePool* pool);

    // The out-of-memory callback of the memory manager: non-zero when it
    // released something that made room.
    static int PurgeOnOutOfMemory(MemoryManager* manager, uintptr_t user, size_t size);

    bool IsEnabled() const { return m_enabled != 0; }
    int32_t GetSecondWord() const { return m_second; }
    void SetEnabled(int32_t enabled) { m_enabled = enabled; }
    const Vector<ResourceRef>& Textures() const { return m_textures; }
    const Vector<ResourceRef>& Geometry() const { return m_geometry; }
    const Vector<ResourceRef>& Animations() const { return m_animations; }

private:
    void Keep(Vector<ResourceRef>& kept, ResourcePool* pool, int32_t index);
    static void ReleaseBackToFront(Vector<ResourceRef>& kept);
    static void Prune(Vector<ResourceRef>& kept, const ResourceCrcSet& needed);
    int Purge(MemoryManager* manager, size_t size);

    int32_t m_enabled;
    int32_t m_second;
    Vector<ResourceRef> m_textures;
    Vector<ResourceRef> m_geometry;
    Vector<ResourceRef> m_animations;
};

// Makes the cache and then the main heap memory manager with the purge
// routine as its out-of-memory callback (start-up, before the pools).
void CreateMemoryManagerAndPurgeCache(int32_t enabled, int32_t second);
// ReleaseAll, the cache destroyed, then the manager (shutdown, after the pools).
void DestroyMemoryManagerAndPurgeCache();
ResourcePurgeCache* GetResourcePurgeCache();
