/*
 * Reads a skinned mesh from an IFF file into pool blocks and Direct3D index buffers, and frees
 * them again. Load goes in a fixed order: the skeleton, the materials, the vertices, the base
 * chunks, then the levels of detail, because ReadChunks checks indices against the vertex count
 * and bones against the skeleton. The base chunks and the levels share one vertex set, and
 * ReadChunks rewrites its bone numbers from map indices to skeleton bones. Counts are stored as
 * soon as their blocks can be walked, so the destructor can clean up after a load refused halfway.
 */
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/Meshes/DynamicSubChunk.h"
#include "Shared/System/Meshes/MeshBytes.h"
#include "Shared/System/Meshes/SkinVertex.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshChunk.h"

namespace {

// The bytes of the current chunk, read whole.
std::vector<uint8_t> ChunkBytes(Iff& file)
{
    // A zero or negative length gives an empty vector, and the first field read from it then
    // fails.
    std::vector<uint8_t> bytes(size_t(file.chunkLength() > 0 ? file.chunkLength() : 0));
    if (!bytes.empty())
        file.readBytes(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

// Fields of a chunk's bytes, each checked against what is left.
class Fields {
public:
    // Only a reference is kept, so the byte vector must outlive this reader.
    explicit Fields(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    bool I32(int32_t* out)
    {
        // A failed read neither moves the position nor writes the output.
        if (m_at + 4 > m_bytes.size())
            return false;
        *out = LoadI32LE(&m_bytes[m_at]);
        m_at += 4;
        return true;
    }
    bool F32(float* out)
    {
        if (m_at + 4 > m_bytes.size())
            return false;
        *out = MeshBytes::F32(&m_bytes[m_at]);
        m_at += 4;
        return true;
    }
    // `count` 16-bit values in place; null when they do not fit.
    const uint8_t* Shorts(int32_t count)
    {
        // The sign is tested first, as a negative count cast to size_t would become huge and could
        // wrap the sum.
        if (count < 0 || m_at + size_t(count) * 2 > m_bytes.size())
            return nullptr;
        const uint8_t* at = m_bytes.data() + m_at;
        m_at += size_t(count) * 2;
        return at;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

// Counts the matching chunks of the current form, leaving each one before seeking the next.
// ReadChunks uses it to test a header's count before allocating by it, then seeks from the first
// chunk again.
int32_t CountChunks(Iff& file, const char* tag)
{
    int32_t n = 0;
    if (file.seekFirstChunk(tag, 0)) {
        do {
            ++n;
            file.exitChunk();
        } while (file.seekNextChunk(tag, 0));
    }
    return n;
}

} // namespace

DynamicMeshRsrc::DynamicMeshRsrc(MemoryManager* manager)
    : MeshRsrc(manager)
    , skeleton(manager)
{
    type = kDynamic;
}

DynamicMeshRsrc::~DynamicMeshRsrc()
{
    // lodCount already includes a level whose reading was refused, so its partial chunks are freed
    // here as well.
    for (int32_t i = 0; i < lodCount; ++i) {
        FreeChunks(lods[i].chunks, lods[i].chunkCount);
        if (lods[i].indexBuffer)
            lods[i].indexBuffer->Release();
        lods[i].indexBuffer = nullptr;
    }
    lodCount = 0;
    FreeChunks(chunks, chunkCount);
    chunkCount = 0;
    skinVertices.Free(m_manager);
    renderVertices.Free(m_manager);
    skeleton.Free();
    if (indexBuffer)
        indexBuffer->Release();
    indexBuffer = nullptr;
    // Gives back the reference Load took; the pointer is null when Load never found a device.
    if (m_device)
        m_device->Release();
}

// Frees from the inside out: the bone maps, then the sub-chunk blocks that point to them, then the
// chunk block itself. The maps come from EngineAlloc and not from the pool, so freeing the blocks
// alone would leak them.
void DynamicMeshRsrc::FreeChunks(PoolBlock& block, int32_t count)
{
    auto* list = static_cast<DynamicMeshChunk*>(block.Lock(m_manager));
    for (int32_t c = 0; list && c < count; ++c) {
        auto* subs = static_cast<DynamicSubChunk*>(list[c].subChunks.Lock(m_manager));
        for (int32_t s = 0; subs && s < list[c].subChunkCount; ++s)
            EngineFree(subs[s].boneMap);
        list[c].subChunks.Free(m_manager);
    }
    block.Free(m_manager);
}

bool DynamicMeshRsrc::Load(Iff& file, int32_t, int32_t)
{
    name = file.fileName();
    m_engine = Win32DX8_Engine::Get();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (!m_device)
        return Refuse("no Direct3D device to hold its buffers");
    // This reference keeps the device alive for as long as the resource; the destructor releases
    // it.
    m_device->AddRef();
    // "VERS", "DATE" and "TGET" say nothing we use.
    if (!skeleton.Read(file))
        return Refuse("its skeleton is refused");
    ReadMaterials(file, 2);
    if (!ReadVertices(file))
        return false;
    if (!file.seekFirstForm("CNKS", 0))
        return Refuse("no \"CNKS\" form");
    int32_t header[2];
    if (!file.seekFirstChunk("HDR", 0) || file.chunkLength() < 8) {
        return Refuse("\"CNKS\" without a whole \"HDR\"");
    }
    file.readInts(header, 2);
    file.exitChunk();
    // The header holds the chunk count, then the total index count of all those chunks.
    if (!ReadChunks(file, header[0], header[1], chunks, chunkCount, &indexBuffer))
        return false;
    file.exitForm();

    float previous = 0.0f;
    int32_t limit = kMaxLods;
    for (bool more = file.seekFirstForm("LOD", 0); more; more = file.seekNextForm("LOD", 0)) {
        std::vector<uint8_t> bytes;
        if (file.seekFirstChunk("HDR", 0)) {
            bytes = ChunkBytes(file);
            file.exitChunk();
        }
        Fields fields(bytes);
        int32_t count = 0, indices = 0, levelLimit = 0;
        float distance = 0.0f;
        if (!fields.I32(&count) || !fields.I32(&indices) || !fields.F32(&distance) || !fields.I32(&levelLimit))
            return Refuse("a \"LOD\" without a whole \"HDR\"");
        // A nearer level than the last ends the list.
        if (!(distance >= previous)) {
            file.exitForm();
            break;
        }
        // The level is counted before its chunks are read, so that a refusal inside ReadChunks
        // still leaves it to the destructor.
        MeshLod& lod = lods[lodCount++];
        lod.switchDistance = distance;
        if (!ReadChunks(file, count, indices, lod.chunks, lod.chunkCount, &lod.indexBuffer))
            return false;
        previous = distance;
        limit = levelLimit;
        file.exitForm();
        // The limit comes from the header of the level just read, so it can only stop later ones:
        // a first level with limit 1 or less is kept and ends the list. kMaxLods guards the array
        // whatever the file says.
        if (lodCount >= kMaxLods || lodCount >= limit)
            break;
    }
    if (file.seekFirstForm("MORPH", 0))
        file.exitForm();

    // Bones the maps did not reach must still be in the skeleton: every
    // vertex is skinned.
    auto* skins = static_cast<SkinVertex*>(skinVertices.Lock(m_manager));
    // Vertices no sub-chunk indexed still hold their unmapped numbers. All three slots are tested,
    // even those beyond weightCount.
    for (int32_t v = 0; v < vertexCount; ++v) {
        for (int32_t k = 0; k < 3; ++k) {
            if (skins[v].bones[k] >= skeleton.GetBoneCount())
                return Refuse("a vertex's bone beyond the skeleton");
        }
    }
    return true;
}

bool DynamicMeshRsrc::ReadVertices(Iff& file)
{
    if (!file.seekFirstChunk("VRTS", 0))
        return Refuse("no \"VRTS\" chunk");
    const int32_t length = file.chunkLength();
    // The count stays -1 when the chunk is too short to hold one, and the next test then refuses
    // it.
    int32_t count = -1;
    if (length >= 4)
        file.readInts(&count, 1);
    // The first 4 bytes are the count itself, and the product is taken in 64 bits so that it
    // cannot overflow. A 154-byte chunk holds at most (154 - 4) / 50 = 3 vertices.
    if (count < 0 || int64_t(count) * kFileVertexBytes > int64_t(length) - 4) {
        file.exitChunk();
        return Refuse("a vertex count longer than its \"VRTS\"");
    }
    if (!skinVertices.Alloc(m_manager, count, sizeof(SkinVertex), "SkinVertex")
        || !renderVertices.Alloc(m_manager, count, kRenderVertexBytes, "DynamicVertices")) {
        file.exitChunk();
        return Refuse("out of memory");
    }
    std::vector<uint8_t> bytes(size_t(count) * kFileVertexBytes);
    if (count > 0)
        file.readBytes(bytes.data(), int32_t(bytes.size()));
    file.exitChunk();
    auto* skins = static_cast<SkinVertex*>(skinVertices.Lock(m_manager));
    auto* render = static_cast<uint8_t*>(renderVertices.Lock(m_manager));
    for (int32_t v = 0; v < count; ++v) {
        const uint8_t* at = &bytes[size_t(v) * kFileVertexBytes];
        // A record's first 32 bytes are copied unchanged as the render vertex; bone numbers follow
        // at 32, 34 and 36, and weights at 38, 42 and 46, which ends it at 50.
        std::copy(at, at + kRenderVertexBytes, render + size_t(v) * kRenderVertexBytes);
        // The pool hands out raw memory, so each vertex is constructed in place before its fields
        // are set.
        SkinVertex& skin = *new (&skins[v]) SkinVertex();
        skin.position = {MeshBytes::F32(at), MeshBytes::F32(at + 4), MeshBytes::F32(at + 8)};
        for (int32_t k = 0; k < 3; ++k) {
            // A stored 21 becomes 21 / 7 = 3, still an index into a sub-chunk's bone map until
            // ReadChunks remaps it.
            skin.bones[k] = MeshBytes::U16(at + 32 + 2 * k) / kBoneNumberScale;
            skin.weights[k] = MeshBytes::F32(at + 38 + 4 * k);
        }
        // Weights of 0.5, 0.3, 0.2 count as 3, those of 0.6, 0.4, 0 as 2, and those of 1, 0, 0 as
        // 1.
        skin.weightCount = 3;
        if (skin.weights[2] == 0.0f)
            skin.weightCount = 2;
        if (skin.weights[1] == 0.0f)
            --skin.weightCount;
    }
    // Set only once every record is converted; index checks and the final bone test rely on it.
    vertexCount = count;
    return true;
}

bool DynamicMeshRsrc::ReadChunks(Iff& file, int32_t count, int32_t indexCount, PoolBlock& out, int32_t& outCount,
                                 IDirect3DIndexBuffer9** buffer)
{
    if (count < 0 || indexCount < 0)
        return Refuse("a negative chunk or index count");
    // Testing the header's count against the forms present keeps a corrupt count from sizing the
    // allocation. Forms beyond the count are ignored.
    if (CountForms(file, "CHNK") < count)
        return Refuse("fewer \"CHNK\" forms than its \"HDR\" counts");
    if (count > 0 && !out.Alloc(m_manager, count, sizeof(DynamicMeshChunk), "DynamicMeshChunk"))
        return Refuse("out of memory");
    auto* list = static_cast<DynamicMeshChunk*>(out.Lock(m_manager));
    // All chunks are constructed before the count is published, since FreeChunks walks every
    // counted one.
    for (int32_t c = 0; c < count; ++c)
        new (&list[c]) DynamicMeshChunk();
    // Counted at once, so that a refused mesh frees what was read.
    outCount = count;
    // The indices are gathered here and copied into the buffer once they
    // all hold: a refused mesh makes no buffer.
    std::vector<uint16_t> indices;
    auto* skins = static_cast<SkinVertex*>(skinVertices.Lock(m_manager));
    // Adds one part's indices to the shared list and records where they lie. With 12 indices
    // already gathered, a part holding 5, 9, 7 gets startIndex 12, minimumIndex 5 and vertexRange
    // 5. An empty part succeeds and keeps its default fields.
    auto appendPart = [&](const uint8_t* at, int32_t n, DynamicSubChunk::Part& part) {
        if (n == 0)
            return true;
        // Appends stop at the buffer's end.
        if (int64_t(indices.size()) + n > indexCount)
            return Refuse("more indices than its \"HDR\" counts");
        part.indexCount = n;
        part.startIndex = int32_t(indices.size());
        // 0x10000 lies above every 16-bit index and -1 below, so the first index replaces both.
        int32_t lowest = 0x10000, highest = -1;
        for (int32_t i = 0; i < n; ++i) {
            const uint16_t index = MeshBytes::U16(at + 2 * i);
            if (index >= vertexCount)
                return Refuse("an index beyond its vertices");
            indices.push_back(index);
            lowest = index < lowest ? index : lowest;
            highest = index > highest ? index : highest;
        }
        part.minimumIndex = lowest;
        part.vertexRange = highest - lowest + 1;
        return true;
    };
    // Turns map indices into skeleton bones for each vertex a part uses. A stored 14 was read as
    // 2, and with a map of 4, 9, 6 it becomes bone 6. The vertex indices are used unchecked here,
    // so appendPart must have accepted them first.
    auto remap = [&](const uint8_t* at, int32_t n, const DynamicSubChunk& sub) {
        for (int32_t i = 0; i < n; ++i) {
            SkinVertex& skin = skins[MeshBytes::U16(at + 2 * i)];
            // Parts, chunks and levels share vertices; a second pass would take a skeleton bone
            // for a map index. The first sub-chunk to reach a vertex therefore decides its bones.
            if (skin.remapped)
                continue;
            for (int32_t k = 0; k < 3; ++k) {
                // This also refuses a vertex used with an empty map, so a null boneMap is not
                // read.
                if (skin.bones[k] >= sub.boneMapCount)
                    return Refuse("a bone number beyond its sub-chunk's map");
                skin.bones[k] = sub.boneMap[skin.bones[k]];
                // Map entries are signed 16-bit values, so a negative one has to be caught as
                // well.
                if (skin.bones[k] < 0 || skin.bones[k] >= skeleton.GetBoneCount())
                    return Refuse("a mapped bone beyond the skeleton");
            }
            skin.remapped = 1;
        }
        return true;
    };
    for (int32_t c = 0; c < count; ++c) {
        if (!(c == 0 ? file.seekFirstForm("CHNK", 0) : file.seekNextForm("CHNK", 0)))
            return Refuse("fewer \"CHNK\" forms than its \"HDR\" counts");
        int32_t subCount = -1;
        if (file.seekFirstChunk("HDR", 0)) {
            if (file.chunkLength() >= 4)
                file.readInts(&subCount, 1);
            file.exitChunk();
        }
        if (subCount < 0)
            return Refuse("a \"CHNK\" without a whole \"HDR\"");
        if (CountChunks(file, "SUBC") < subCount)
            return Refuse("fewer \"SUBC\" chunks than its \"HDR\" counts");
        DynamicMeshChunk& chunk = list[c];
        if (subCount > 0 && !chunk.subChunks.Alloc(m_manager, subCount, sizeof(DynamicSubChunk), "DynamicSubChunk"))
            return Refuse("out of memory");
        auto* subs = static_cast<DynamicSubChunk*>(chunk.subChunks.Lock(m_manager));
        for (int32_t s = 0; s < subCount; ++s)
            new (&subs[s]) DynamicSubChunk();
        // Counted before any sub-chunk is parsed, so that bone maps allocated ahead of a refusal
        // are found and freed.
        chunk.subChunkCount = subCount;
        for (int32_t s = 0; s < subCount; ++s) {
            if (!(s == 0 ? file.seekFirstChunk("SUBC", 0) : file.seekNextChunk("SUBC", 0)))
                return Refuse("fewer \"SUBC\" chunks than its \"HDR\" counts");
            const std::vector<uint8_t> bytes = ChunkBytes(file);
            file.exitChunk();
            Fields fields(bytes);
            DynamicSubChunk& sub = subs[s];
            int32_t mapCount = 0;
            const uint8_t* map = nullptr;
            // The layout is the texture entry, the map count, the map, then the strip and list
            // parts. A map of 3, a strip of 5 and an empty list take 4 + 4 + 6 + 4 + 8 + 10 + 4 =
            // 40 bytes.
            if (!fields.I32(&sub.textureEntry) || !fields.I32(&mapCount) || !(map = fields.Shorts(mapCount)))
                return Refuse("a bone map longer than its \"SUBC\"");
            if (mapCount > 0) {
                sub.boneMap = static_cast<int16_t*>(EngineAlloc(size_t(mapCount) * sizeof(int16_t)));
                if (!sub.boneMap)
                    return Refuse("out of memory");
                for (int32_t i = 0; i < mapCount; ++i)
                    sub.boneMap[i] = MeshBytes::I16(map + 2 * i);
            }
            sub.boneMapCount = mapCount;
            for (DynamicSubChunk::Part* part : {&sub.strip, &sub.list}) {
                int32_t n = 0, ignored[2];
                const uint8_t* at = nullptr;
                // An empty part is its zero count alone. Otherwise two integers precede the
                // indices; they are skipped, and the lowest index and range are computed from the
                // indices themselves.
                if (!fields.I32(&n) || n < 0
                    || (n > 0 && (!fields.I32(&ignored[0]) || !fields.I32(&ignored[1]) || !(at = fields.Shorts(n)))))
                    return Refuse("indices longer than their \"SUBC\"");
                // A strip of fewer than three indices draws nothing.
                if (part == &sub.strip && n > 0 && n < 3)
                    return Refuse("a strip of fewer than three indices");
                // The order matters: appendPart proves every index lies within the vertices before
                // remap uses them.
                if (!appendPart(at, n, *part) || !remap(at, n, sub))
                    return false;
            }
        }
        file.exitForm();
    }
    // The count must be the indices the chunks hold: it sizes the buffer.
    if (int64_t(indices.size()) != indexCount)
        return Refuse("fewer indices than its \"HDR\" counts");
    if (indexCount > 0) {
        const UINT bytes = UINT(indexCount) * 2;
        // Direct3D restores managed-pool buffers by itself after a device reset, so this one need
        // not be rebuilt.
        CheckDXResult(m_device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, buffer,
                                                  nullptr),
                      __FILE__, __LINE__);
        void* data = nullptr;
        if (*buffer && SUCCEEDED(CheckDXResult((*buffer)->Lock(0, bytes, &data, 0), __FILE__, __LINE__))) {
            std::copy(indices.begin(), indices.end(), static_cast<uint16_t*>(data));
            CheckDXResult((*buffer)->Unlock(), __FILE__, __LINE__);
        }
    }
    return true;
}
