#pragma once
// The pool of geometry files. A request (ResourcePool::Request) records how
// its mesh is to be built; a geometry whose mesh waits for textures stays
// loading until the material manager finds them loaded.
#include "Engine/Core/Resources/ResourcePool.h"

class GeometryPool : public ResourcePool {
public:
    GeometryPool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots);
    ~GeometryPool() override;

    // The parse function: a chunked file "FILE" with the optional forms
    // "MESH", "COLL" and "SPLN".
    static void ParseGeometry(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index);
    static void ReleaseGeometry(ResourcePool* pool, void* data);
    // The textures of a geometry's mesh are loaded: the slot is loaded.
    static int OnGeometryLoaded(uintptr_t index, uintptr_t record, uintptr_t size);
};

// The global geometry pool (start-up to shutdown) on the global memory
// manager, with the purge cache's keep callback.
void CreateGeometryPool();
void DestroyGeometryPool();
GeometryPool* GetGeometryPool();
