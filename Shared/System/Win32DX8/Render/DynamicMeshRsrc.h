#pragma once
// A dynamic (skinned) mesh read from a geometry file: a skeleton, skinned
// vertices with their render copy, a 16-bit index buffer of chunks and up
// to ten levels of detail. Every count is checked against its chunk, every
// index against the vertices and every bone number against the sub-chunk's
// map and the skeleton: on any mismatch no resource is made and a line
// names the file.
#include <cstdint>

#include "Shared/System/Meshes/MeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MeshLod.h"
#include "Shared/World/Anim/PoolBlock.h"
#include "Shared/World/Anim/Skeleton.h"

class IDirect3DDevice9;
class IDirect3DIndexBuffer9;
class Win32DX8_Engine;
struct DynamicMeshChunk;

class DynamicMeshRsrc : public MeshRsrc {
public:
    static constexpr int32_t kMaxLods = 10;
    // Bytes of a "VRTS" record: the render vertex, three bone numbers and
    // three weights.
    static constexpr int32_t kFileVertexBytes = 50;
    static constexpr int32_t kRenderVertexBytes = 32;
    // File bone numbers are seven times the map index.
    static constexpr int32_t kBoneNumberScale = 7;

    explicit DynamicMeshRsrc(MemoryManager* manager);
    ~DynamicMeshRsrc() override;

    // Flag and layer are not used by dynamic meshes.
    bool Load(Iff& file, int32_t flag, int32_t layer) override;

    MemoryManager* Manager() const { return m_manager; }
    IDirect3DDevice9* Device() const { return m_device; }

    Skeleton skeleton;
    int32_t vertexCount = 0;
    PoolBlock skinVertices;   // SkinVertex
    PoolBlock renderVertices; // 32-byte vertices
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    int32_t chunkCount = 0;
    PoolBlock chunks;         // DynamicMeshChunk
    int32_t lodCount = 0;
    MeshLod lods[kMaxLods];

private:
    bool ReadVertices(Iff& file);
    // The "HDR" then the "CHNK" forms of the current form into a new index
    // buffer.
    bool ReadChunks(Iff& file, int32_t chunkCount, int32_t indexCount, PoolBlock& out, int32_t& outCount,
                    IDirect3DIndexBuffer9** buffer);
    void FreeChunks(PoolBlock& block, int32_t count);

    Win32DX8_Engine* m_engine = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};
