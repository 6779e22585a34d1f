// The mesh reader over untrusted bytes: a geometry file's mesh part either
// loads with every index inside its vertices, every buffer as long as its
// counts, every bone inside the skeleton and at most ten levels of detail
// in rising distance, or is refused with a log line and leaves nothing.
// Each input loads as the synchronous path does (texture mode 1) and as the
// asynchronous one (mode 4) on layers 0 and 2; what loads is made into an
// instance, posed, drawn near and far and flushed to the device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Meshes/DynamicSubChunk.h"
#include "Shared/System/Meshes/MeshInstance.h"
#include "Shared/System/Meshes/SkinVertex.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshChunk.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MeshLoader.h"
#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"
#include "fuzz/FuzzEngineSupport.h"
#include "fuzz/FuzzSupport.h"

namespace {

MaterialManager_DX9* g_materials = nullptr;

// The engine, its device and the material manager, made once.
void Start()
{
    g_materials = Fuzz::StartEngine();
}

template <typename T>
std::vector<T> Contents(IDirect3DIndexBuffer9* buffer)
{
    D3DINDEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    void* data = nullptr;
    Fuzz::Require(SUCCEEDED(buffer->Lock(0, 0, &data, 0)));
    std::vector<T> out(static_cast<T*>(data), static_cast<T*>(data) + desc.Size / sizeof(T));
    buffer->Unlock();
    return out;
}

void CheckStatic(const StaticMeshRsrc& mesh)
{
    mesh.ForEachChunk([&](StaticChunk& chunk) {
        if (!chunk.indexBuffer)
            return;
        if (chunk.indexFormat == StaticChunk::kIndex16) {
            for (uint16_t i : Contents<uint16_t>(chunk.indexBuffer))
                Fuzz::Require(i < chunk.vertexCount);
        } else {
            for (uint32_t i : Contents<uint32_t>(chunk.indexBuffer))
                Fuzz::Require(i < uint32_t(chunk.vertexCount));
        }
        if (chunk.vertexBuffer) {
            D3DVERTEXBUFFER_DESC desc{};
            chunk.vertexBuffer->GetDesc(&desc);
            Fuzz::Require(int64_t(desc.Size) == int64_t(chunk.vertexCount) * chunk.stride);
        }
    });
    mesh.ForEachSet([&](TranslucentSet& set) { Fuzz::Require(set.triangles.count == set.triangleCount); });
}

void CheckChunks(const DynamicMeshRsrc& mesh, const PoolBlock& block, int32_t count, IDirect3DIndexBuffer9* buffer)
{
    const std::vector<uint16_t> indices = buffer ? Contents<uint16_t>(buffer) : std::vector<uint16_t>();
    auto* chunks = static_cast<DynamicMeshChunk*>(block.Lock(mesh.Manager()));
    for (int32_t c = 0; c < count; ++c) {
        auto* subs = static_cast<DynamicSubChunk*>(chunks[c].subChunks.Lock(mesh.Manager()));
        for (int32_t s = 0; s < chunks[c].subChunkCount; ++s) {
            for (const DynamicSubChunk::Part* part : {&subs[s].strip, &subs[s].list}) {
                Fuzz::Require(int64_t(part->startIndex) + part->indexCount <= int64_t(indices.size()));
                Fuzz::Require(part->indexCount == 0 || part->minimumIndex + part->vertexRange <= mesh.vertexCount);
                for (int32_t i = 0; i < part->indexCount; ++i)
                    Fuzz::Require(indices[size_t(part->startIndex + i)] < mesh.vertexCount);
            }
        }
    }
}

void CheckDynamic(const DynamicMeshRsrc& mesh)
{
    auto* skins = static_cast<SkinVertex*>(mesh.skinVertices.Lock(mesh.Manager()));
    for (int32_t v = 0; v < mesh.vertexCount; ++v) {
        Fuzz::Require(skins[v].weightCount >= 1 && skins[v].weightCount <= 3);
        for (int32_t b : skins[v].bones)
            Fuzz::Require(b >= 0 && b < mesh.skeleton.GetBoneCount());
    }
    CheckChunks(mesh, mesh.chunks, mesh.chunkCount, mesh.indexBuffer);
    Fuzz::Require(mesh.lodCount >= 0 && mesh.lodCount <= DynamicMeshRsrc::kMaxLods);
    float previous = 0.0f;
    for (int32_t i = 0; i < mesh.lodCount; ++i) {
        Fuzz::Require(mesh.lods[i].switchDistance >= previous);
        previous = mesh.lods[i].switchDistance;
        CheckChunks(mesh, mesh.lods[i].chunks, mesh.lods[i].chunkCount, mesh.lods[i].indexBuffer);
    }
}

// An instance of the loaded resource, posed (a dynamic mesh's bones from its
// skeleton) and drawn at two camera distances, so that every level of
// detail may be picked; the frame's draw list then reaches the device.
void Draw(MeshRsrc& resource)
{
    std::unique_ptr<MeshInstanceInterface> made(MeshLoader::CreateFromResource(&resource));
    auto* instance = dynamic_cast<MeshInstance*>(made.get());
    if (!instance)
        return;
    Matrix world;
    world.SetIdentity();
    world.m[3][2] = 5.0f;
    float before = 0.0f, after = 0.0f;
    instance->Update(1.0f / 30.0f, &before, &after);
    for (float distance : {1.0f, 1000.0f}) {
        instance->SetCameraDistance(distance);
        instance->Render(world, 0);
        g_materials->FlushDrawList();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    Fuzz::QuietLog();
    // A copy of exactly `size` bytes, so that reading past it is caught.
    std::vector<uint8_t> block(data, data + size);
    // (asynchronous flag, layer): the synchronous path, and the asynchronous
    // one, whose layer counts from 1, on layer 0 and on a layer above it.
    const int32_t modes[][2] = {{0, 1}, {1, 0}, {1, 2}};
    for (const auto& mode : modes) {
        try {
            Iff file;
            if (file.openMemory("fuzz", block.data(), block.size()) && file.seekForm("FILE", 0)
                && file.seekForm("MESH", 0)) {
                int32_t bytes = 0;
                std::unique_ptr<MeshRsrc> mesh(MeshLoader::Load(file, mode[0], mode[1], &bytes));
                if (auto* s = dynamic_cast<StaticMeshRsrc*>(mesh.get()))
                    CheckStatic(*s);
                if (auto* d = dynamic_cast<DynamicMeshRsrc*>(mesh.get()))
                    CheckDynamic(*d);
                Fuzz::Require(mesh || bytes == 0);
                if (mesh)
                    Draw(*mesh);
            }
        } catch (const Platform::HeadlessExit&) {
            // A broken table ends in the chunk reader's fatal path.
        }
    }
    // Released materials go at once: no frame passes here (the frame
    // counter stays put, and a release is due the frame after it).
    g_materials->PurgeReleasedMaterials(2);
    return 0;
}
