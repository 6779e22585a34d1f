/*
 * Load picks the resource class from the type chunk, lets the new resource read its own data while
 * a memory counter runs, and returns it only if that succeeds. CreateFromResource later switches
 * on the type stored in the resource to wrap it in a matching instance. That stored type is all
 * that justifies the downcasts there, so it must agree with the class that was allocated.
 */
#include "Shared/System/Win32DX8/Render/MeshLoader.h"

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Shared/System/Win32DX8/Render/DynamicMesh.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"
#include "Shared/System/Win32DX8/Render/StaticMesh.h"
#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"

MeshRsrc* MeshLoader::Load(Iff& file, int32_t flag, int32_t layer, int32_t* size)
{
    if (size)
        *size = 0;
    int32_t type = 0;
    // A missing or short chunk leaves the type at 0, which is refused below as invalid.
    if (file.seekFirstChunk("TYPE", 0)) {
        if (file.chunkLength() >= 4)
            file.readInts(&type, 1);
        file.exitChunk();
    }
    // Having no mesh is a valid answer, so this returns null without logging.
    if (type == MeshRsrc::kNoMesh)
        return nullptr;
    if (type != MeshRsrc::kStatic && type != MeshRsrc::kDynamic) {
        LogPrintf("Invalid type: '%d' for mesh '%s'\n", type, file.fileName());
        return nullptr;
    }
    MemoryManager* manager = GetMemoryManager();
    if (!manager) {
        LogPrintf("No geometry memory for mesh '%s'.\n", file.fileName());
        return nullptr;
    }
    // The resource's Load may return with forms still open; the loop below closes them back to
    // this depth, whether it succeeded or not.
    const int32_t depth = file.depth();
    // The resource's own count; the caller's counter gets it too.
    manager->OpenCounter();
    MeshRsrc* resource = nullptr;
    if (type == MeshRsrc::kStatic)
        resource = new StaticMeshRsrc(manager);
    else
        resource = new DynamicMeshRsrc(manager);
    resource->type = type;
    const bool loaded = resource->Load(file, flag, layer);
    while (file.depth() > depth)
        file.exitForm();
    if (!loaded) {
        delete resource;
        // This path must close the counter too, to pair with OpenCounter; its bytes are not passed
        // on.
        manager->CloseCounter();
        return nullptr;
    }
    const int32_t bytes = manager->CloseCounter();
    manager->AddToCounter(size_t(bytes));
    if (size)
        *size = bytes;
    return resource;
}

MeshInstanceInterface* MeshLoader::CreateFromResource(MeshRsrc* resource)
{
    if (!resource)
        return nullptr;
    switch (resource->type) {
    case MeshRsrc::kStatic:
        return new StaticMesh(static_cast<StaticMeshRsrc*>(resource));
    case MeshRsrc::kDynamic:
        return new DynamicMesh(static_cast<DynamicMeshRsrc*>(resource));
    case MeshRsrc::kNoMesh:
        return nullptr;
    default:
        LogPrintf("Invalid type: '%d' for mesh resource'?'\n", resource->type);
        return nullptr;
    }
}
