/*
 * Forwards the geometry pool's requests to the mesh loader, the static geometry and splitting
 * plane loaders, and the material manager. A mesh travels through the pool as an opaque MeshObject
 * pointer and is cast back here whenever its resource is needed.
 */
#include "Shared/System/Win32DX8/Render/MeshGeometryServices.h"

#include "Shared/System/MaterialManager.h"
#include "Shared/System/Meshes/MeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MeshLoader.h"
#include "Shared/World/Simulation/Collision/SplitPlanes.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"

namespace {

// The mesh object handed to the pool is the resource itself.
MeshRsrc* Resource(MeshObject* mesh)
{
    // The cast neither checks nor adjusts the pointer, so it must have started as a MeshRsrc
    // pointer, as LoadMesh's result does.
    return reinterpret_cast<MeshRsrc*>(mesh);
}

} // namespace

MeshObject* MeshGeometryServices::LoadMesh(Iff& file, int32_t async, uint8_t option)
{
    int32_t size = 0;
    return reinterpret_cast<MeshObject*>(MeshLoader::Load(file, async, option, &size));
}

TextureLoadWait* MeshGeometryServices::GetTextureWait(MeshObject* mesh)
{
    // This points into the resource itself, so it lasts only as long as the mesh.
    return &Resource(mesh)->wait;
}

void MeshGeometryServices::DeleteMesh(MeshObject* mesh)
{
    delete Resource(mesh);
}

StaticGeometry* MeshGeometryServices::LoadStaticGeometry(Iff& file)
{
    return StaticGeometry::LoadNew(file);
}

void MeshGeometryServices::DeleteStaticGeometry(StaticGeometry* geometry)
{
    delete geometry;
}

SplitPlanes* MeshGeometryServices::LoadSplitPlanes(Iff& file)
{
    return SplitPlanes::Load(file);
}

void MeshGeometryServices::FreeSplitPlanes(SplitPlanes* planes)
{
    if (!planes)
        return;
    planes->Free();
    delete planes;
}

bool MeshGeometryServices::AreTexturesLoaded(const void* textureRequests)
{
    MaterialManager* materials = MaterialManager::Get();
    // With no manager or no request list there is nothing to wait for, so the answer is true.
    return !materials || !textureRequests
        || materials->AreTexturesLoaded(static_cast<const MaterialList*>(textureRequests));
}

MeshInstanceInterface* MeshGeometryServices::CreateMeshInstance(MeshObject* mesh)
{
    return MeshLoader::CreateFromResource(Resource(mesh));
}
