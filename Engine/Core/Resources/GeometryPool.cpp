/*
 * Turns a geometry file into a GeometryRecord whose mesh, static geometry and split planes are
 * each optional and built by the installed GeometryServices. ParseGeometry is the parse callback
 * given to ResourcePool. A record without a mesh is reported loaded at once; one with a mesh waits
 * for its textures and is reported through OnGeometryLoaded. That callback finds the pool through
 * the global, which ties it to creation and destruction.
 */
#include "Engine/Core/Resources/GeometryPool.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Resources/GeometryRecord.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TextureLoadWait.h"

namespace {

GeometryPool* g_geometryPool = nullptr;

// Leaves the forms a builder may have left open, down to `depth`.
void ExitTo(Iff& file, int32_t depth)
{
    // Each form is looked for at the level inside FILE, so whatever a builder leaves open must be
    // left before the next search.
    while (file.depth() > depth)
        file.exitForm();
}

} // namespace

GeometryPool::GeometryPool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots)
    : ResourcePool(manager, ParseGeometry, ReleaseGeometry, loaded, initialSlots)
{
}

GeometryPool::~GeometryPool()
{
    Shutdown();
}

void GeometryPool::ParseGeometry(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index)
{
    GeometryPool* self = static_cast<GeometryPool*>(pool);
    MemoryManager* manager = pool->GetMemoryManager();
    GeometryServices* services = GeometryServices::Installed();
    // Taken before the checks below, so a load that fails uses up its request as well.
    LoadRequest request{index, 0, 0};
    // Loads that were not requested build their mesh with the defaults.
    self->TakeLoadRequest(index, &request);
    if (!services) {
        pool->OnLoadFailed(index, "geometry (no geometry loader installed)");
        return;
    }
    manager->OpenCounter();
    MemoryHandle handle = manager->AllocCounted(sizeof(GeometryRecord), "GeometryRecord", 0);
    if (!handle) {
        manager->CloseCounter();
        pool->OnLoadFailed(index, "geometry (out of memory)");
        return;
    }
    // The parts start as null, and a form that is not in the file leaves its part that way.
    GeometryRecord* record = new (manager->Lock(handle)) GeometryRecord{nullptr, nullptr, nullptr};
    {
        Iff file;
        file.openMemory("NewGeometry", buffer, size_t(size));
        if (file.seekForm("FILE", 0)) {
            int32_t inFile = file.depth();
            if (file.seekForm("MESH", 0)) {
                record->mesh = services->LoadMesh(file, request.async, request.option);
                ExitTo(file, inFile);
            }
            if (file.seekForm("COLL", 0)) {
                record->staticGeometry = services->LoadStaticGeometry(file);
                ExitTo(file, inFile);
            }
            if (file.seekForm("SPLN", 0)) {
                record->splitPlanes = services->LoadSplitPlanes(file);
                ExitTo(file, inFile);
            }
            file.exitForm();
        }
    }
    // Closed before the wait for textures, so the count covers this parse alone and travels along
    // as a plain number.
    int32_t counted = manager->CloseCounter();
    // The index, handle and count come back as the three arguments of OnGeometryLoaded. Without a
    // mesh the slot still counts as loaded, and an AsyncResourceHandle waiting for it completes
    // without an instance.
    if (record->mesh)
        services->GetTextureWait(record->mesh)->CallWhenLoaded(OnGeometryLoaded, uintptr_t(index), handle,
                                                                uintptr_t(counted));
    else
        pool->OnLoaded(index, handle, counted);
}

int GeometryPool::OnGeometryLoaded(uintptr_t index, uintptr_t record, uintptr_t size)
{
    if (!g_geometryPool) {
        LogPrintf("A geometry finished loading after its pool was closed.\n");
        return 0;
    }
    // `record` is the manager's handle and not a pointer to the GeometryRecord.
    g_geometryPool->OnLoaded(int32_t(index), record, int32_t(size));
    return 1;
}

void GeometryPool::ReleaseGeometry(ResourcePool*, void* data)
{
    GeometryRecord* record = static_cast<GeometryRecord*>(data);
    record->Release();
    // Only the object ends here; its memory came from the manager through a handle.
    record->~GeometryRecord();
}

void CreateGeometryPool()
{
    if (g_geometryPool)
        return;
    if (void* block = MemAlloc(sizeof(GeometryPool)))
        g_geometryPool = new (block) GeometryPool(GetMemoryManager(), ResourcePurgeCache::KeepGeometry, 1000);
}

void DestroyGeometryPool()
{
    if (!g_geometryPool)
        return;
    GeometryPool* pool = g_geometryPool;
    // The cache's references go first: they would outlive the pool.
    if (ResourcePurgeCache* cache = GetResourcePurgeCache())
        cache->ReleasePool(pool);
    // Cleared before the destructor, so a texture wait that ends from now on takes the logged way
    // out in OnGeometryLoaded.
    g_geometryPool = nullptr;
    pool->~GeometryPool();
    MemFree(pool);
}

GeometryPool* GetGeometryPool()
{
    return g_geometryPool;
}
