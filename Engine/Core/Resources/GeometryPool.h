#pragma once
// The pool of geometry files. A request records how its mesh is to be
// built; a geometry whose mesh waits for textures stays loading until the
// material manager finds them loaded.
#include "Engine/Core/Resources/ResourcePool.h"

class GeometryPool : public ResourcePool {
public:
    struct LoadRequest {
        int32_t index;
        int32_t async;
        uint8_t option;
    };

    GeometryPool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots);
    ~GeometryPool() override;

    // The name is resolved by the game object; a slot not loaded records
    // the request and starts loading.
    ResourceRef Request(const char* name, int32_t async, uint8_t option);
    // False when a request for that slot is already queued.
    bool AddWaiterOnce(const LoadRequest& request);
    // Takes the queued request of a slot out; false when there is none.
    bool TakeLoadRequest(int32_t index, LoadRequest* request);
    size_t LoadRequestCount() const { return m_loadRequests.Count(); }

    // The parse function: a chunked file "FILE" with the optional forms
    // "MESH", "COLL" and "SPLN".
    static void ParseGeometry(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index);
    static void ReleaseGeometry(ResourcePool* pool, void* data);
    // The textures of a geometry's mesh are loaded: the slot is loaded.
    static int OnGeometryLoaded(uintptr_t index, uintptr_t record, uintptr_t size);

private:
    List<LoadRequest> m_loadRequests;
};

// The global geometry pool (start-up to shutdown) on the global memory
// manager, with the purge cache's keep callback.
void CreateGeometryPool();
void DestroyGeometryPool();
GeometryPool* GetGeometryPool();
