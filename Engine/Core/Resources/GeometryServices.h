#pragma once
// What the geometry pool and the asynchronous resource handle need of
// rendering: building a geometry file's mesh, static geometry and
// splitting planes from its chunked file, the material manager's texture
// check, and mesh instances. Implemented by rendering (MeshLoader,
// StaticGeometry, SplitPlanes, MaterialManager) and installed at start-up,
// before anything is loaded.
#include <cstdint>

class Iff;
class MeshObject;     // rendering's mesh object; it begins with its TextureLoadWait
class StaticGeometry;
class SplitPlanes;
class TextureLoadWait;
class MeshInstanceInterface;

class GeometryServices {
public:
    virtual ~GeometryServices() = default;

    // MeshLoader::Load with the file positioned inside "MESH"; whatever the
    // builders allocate from the memory manager is counted for the slot
    // (MemoryManager::AllocCounted).
    virtual MeshObject* LoadMesh(Iff& file, int32_t async, uint8_t option) = 0;
    // The record the mesh object begins with.
    virtual TextureLoadWait* GetTextureWait(MeshObject* mesh) = 0;
    virtual void DeleteMesh(MeshObject* mesh) = 0;
    // A new StaticGeometry loaded from the file positioned inside "COLL".
    virtual StaticGeometry* LoadStaticGeometry(Iff& file) = 0;
    // Through its virtual destructor.
    virtual void DeleteStaticGeometry(StaticGeometry* geometry) = 0;
    // SplitPlanes::Load with the file positioned inside "SPLN"; null when none.
    virtual SplitPlanes* LoadSplitPlanes(Iff& file) = 0;
    // Its destroy operation, then the memory.
    virtual void FreeSplitPlanes(SplitPlanes* planes) = 0;
    // MaterialManager::AreTexturesLoaded.
    virtual bool AreTexturesLoaded(const void* textureRequests) = 0;
    // MeshLoader::CreateFromResource: the instance an actor renders.
    virtual MeshInstanceInterface* CreateMeshInstance(MeshObject* mesh) = 0;

    // Null uninstalls.
    static void Install(GeometryServices* services);
    static GeometryServices* Installed();
};
