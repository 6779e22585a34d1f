// The parse functions of the geometry and animation pools over untrusted
// bytes, as a pool runs them on a file it has read: the geometry pool
// builds the mesh (through the mesh reader), static geometry and splitting
// planes of a "FILE" form, the animation pool a skeleton stream. Either
// the slot loads and is released again, or it fails with a log line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Resources/ResourceRef.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MeshGeometryServices.h"
#include "Shared/World/Anim/SkeletonStreamLoader.h"
#include "fuzz/FuzzEngineSupport.h"
#include "fuzz/FuzzSupport.h"

namespace {

MaterialManager_DX9* g_materials = nullptr;

// The pools with the game's builders behind them, made once.
void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    g_materials = Fuzz::StartEngine();
    static MeshGeometryServices geometry;
    GeometryServices::Install(&geometry);
    static SkeletonStreamLoader streams(GetMemoryManager());
    SkeletonStreamServices::Install(&streams);
    CreateAnimationPool();
    CreateGeometryPool();
}

// Loads the disk's file through the pool and lets it go again.
void LoadAndRelease(ResourcePool* pool, ResourceRef ref)
{
    if (!ref.IsValid())
        return;
    const ResourceSlot& slot = pool->GetSlot(ref.GetIndex());
    // A mesh may still wait for its textures.
    if (!slot.IsLoading() && pool->GetData(ref.GetIndex()))
        Fuzz::Require(slot.size > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    Fuzz::QuietLog();
    // Every name is the input: a name of its own per load, so that a mesh
    // still waiting for its textures keeps its slot without holding back
    // the next input.
    const Fuzz::DiskFile file{nullptr, data, size};
    Fuzz::InstallMemoryDisk(&file, 1);
    static uint64_t serial = 0;
    auto name = [](const char* extension) { return "fuzz" + std::to_string(++serial) + extension; };
    try {
        for (int32_t async = 0; async < 2; ++async) {
            GeometryPool* geometry = GetGeometryPool();
            LoadAndRelease(geometry, geometry->Request(name(".geo").c_str(), async, uint8_t(async + 1)));
        }
        AnimationPool* animations = GetAnimationPool();
        LoadAndRelease(animations, animations->Load(name(".ani").c_str()));
    } catch (const Platform::HeadlessExit&) {
        // A broken table ends in the chunk reader's fatal path.
    }
    Fuzz::RemoveMemoryDisk();
    // Released materials go at once: no frame passes here.
    g_materials->PurgeReleasedMaterials(1);
    return 0;
}
