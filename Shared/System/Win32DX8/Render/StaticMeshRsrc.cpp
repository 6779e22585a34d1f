#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"

#include <cstring>
#include <new>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Shared/System/Meshes/MeshBytes.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/MaterialManager.h"

namespace {

// Reads a chunk of at least `bytes` bytes among the current siblings; false
// when it is missing or short.
bool ReadWhole(Iff& file, const char* tag, void* out, int32_t bytes)
{
    if (!file.seekFirstChunk(tag, 0))
        return false;
    const bool fits = file.chunkLength() >= bytes;
    if (fits)
        file.readBytes(out, bytes);
    file.exitChunk();
    return fits;
}

int32_t CountForms(Iff& file, const char* tag)
{
    int32_t n = 0;
    if (file.seekFirstForm(tag, 0)) {
        do {
            ++n;
            file.exitForm();
        } while (file.seekNextForm(tag, 0));
    }
    return n;
}

// Indices a primitive list of `count` primitives of that type takes; -1
// for an unknown type.
int64_t IndicesNeeded(int32_t type, int64_t count)
{
    switch (type) {
    case 1: return count;
    case 2: return count * 2;
    case 3: return count + 1;
    case 4: return count * 3;
    case 5:
    case 6: return count + 2;
    default: return -1;
    }
}

} // namespace

StaticMeshRsrc::StaticMeshRsrc(MemoryManager* manager)
    : MeshRsrc(manager)
{
    type = kStatic;
}

StaticMeshRsrc::~StaticMeshRsrc()
{
    if (StaticNode* root = Root()) {
        FreeNode(*root);
        root->~StaticNode();
    }
    m_root.Free(m_manager);
    if (m_device)
        m_device->Release();
}

StaticNode* StaticMeshRsrc::Root() const
{
    return static_cast<StaticNode*>(m_root.Lock(m_manager));
}

void StaticMeshRsrc::FreeNode(StaticNode& node)
{
    for (PoolBlock& child : node.children) {
        if (auto* c = static_cast<StaticNode*>(child.Lock(m_manager))) {
            FreeNode(*c);
            c->~StaticNode();
        }
        child.Free(m_manager);
    }
    auto* chunks = static_cast<StaticChunk*>(node.chunks.Lock(m_manager));
    for (int32_t i = 0; chunks && i < node.chunkCount; ++i) {
        chunks[i].Release();
        chunks[i].~StaticChunk();
    }
    node.chunks.Free(m_manager);
    auto* sets = static_cast<TranslucentSet*>(node.sets.Lock(m_manager));
    for (int32_t i = 0; sets && i < node.setCount; ++i) {
        sets[i].triangles.Free(m_manager);
        sets[i].~TranslucentSet();
    }
    node.sets.Free(m_manager);
    node.chunkCount = 0;
    node.setCount = 0;
}

bool StaticMeshRsrc::Load(Iff& file, int32_t flag, int32_t layer)
{
    name = file.fileName();
    m_textureMode = flag ? 4 : 1;
    m_engine = Win32DX8_Engine::Get();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (!m_device)
        return Refuse("no Direct3D device to hold its buffers");
    m_device->AddRef();
    uint8_t word[4];
    if (ReadWhole(file, "TIME", word, 4))
        m_timeStamp = LoadI32LE(word);
    if (!ReadWhole(file, "VERS", word, 4))
        return Refuse("no \"VERS\" chunk");
    const float version = MeshBytes::F32(word);
    // Other versions carry a "DATE" chunk, which says nothing we use.
    ReadMaterials(file, m_textureMode);
    if (!file.seekFirstForm("NODE", 0))
        return Refuse("no \"NODE\" form");
    if (!m_root.Alloc(m_manager, 1, sizeof(StaticNode), "StaticNode"))
        return Refuse("out of memory");
    new (Root()) StaticNode();
    if (!ReadNode(file, *Root(), 0, version))
        return false;
    AssignTextureSlots(layer);
    drawLists.Resize(textures.Count() + 1);
    return true;
}

bool StaticMeshRsrc::ReadNode(Iff& file, StaticNode& node, int32_t depth, float version)
{
    if (depth >= kMaxNodeDepth)
        return Refuse("nodes nest too deep");
    uint8_t bytes[24];
    if (!ReadWhole(file, "VSID", bytes, 4))
        return Refuse("a node without a whole \"VSID\"");
    node.visibilitySet = LoadI32LE(bytes);
    if (!ReadWhole(file, "BBOX", bytes, 24))
        return Refuse("a node without a whole \"BBOX\"");
    node.minimum = {MeshBytes::F32(bytes), MeshBytes::F32(bytes + 4), MeshBytes::F32(bytes + 8)};
    node.maximum = {MeshBytes::F32(bytes + 12), MeshBytes::F32(bytes + 16), MeshBytes::F32(bytes + 20)};
    node.centre = (node.minimum + node.maximum) * 0.5f;
    node.radius = (node.maximum - node.centre).Length();
    if (file.seekFirstForm("NODE", 0)) {
        int32_t n = 0;
        do {
            // Further children than eight are skipped.
            if (n < StaticNode::kMaxChildren) {
                PoolBlock& block = node.children[n];
                if (!block.Alloc(m_manager, 1, sizeof(StaticNode), "StaticNode"))
                    return Refuse("out of memory");
                auto* child = new (block.Lock(m_manager)) StaticNode();
                if (!ReadNode(file, *child, depth + 1, version))
                    return false;
            } else {
                file.exitForm();
            }
            ++n;
        } while (file.seekNextForm("NODE", 0));
        file.exitForm();
        return true;
    }
    const int32_t chunkCount = CountForms(file, "GEOM");
    const int32_t setCount = CountForms(file, "AGEO");
    if (chunkCount && !node.chunks.Alloc(m_manager, chunkCount, sizeof(StaticChunk), "StaticChunk"))
        return Refuse("out of memory");
    if (setCount && !node.sets.Alloc(m_manager, setCount, sizeof(TranslucentSet), "TranslucentSet"))
        return Refuse("out of memory");
    auto* chunks = static_cast<StaticChunk*>(node.chunks.Lock(m_manager));
    for (int32_t i = 0; i < chunkCount; ++i)
        new (&chunks[i]) StaticChunk();
    node.chunkCount = chunkCount;
    auto* sets = static_cast<TranslucentSet*>(node.sets.Lock(m_manager));
    for (int32_t i = 0; i < setCount; ++i)
        new (&sets[i]) TranslucentSet();
    node.setCount = setCount;
    if (chunkCount) {
        file.seekFirstForm("GEOM", 0);
        for (int32_t i = 0; i < chunkCount; ++i) {
            if (i > 0)
                file.seekNextForm("GEOM", 0);
            if (!ReadChunk(file, chunks[i]))
                return false;
            file.exitForm();
        }
    }
    if (setCount) {
        file.seekFirstForm("AGEO", 0);
        for (int32_t i = 0; i < setCount; ++i) {
            if (i > 0)
                file.seekNextForm("AGEO", 0);
            if (!ReadSet(file, sets[i], version))
                return false;
            file.exitForm();
        }
    }
    file.exitForm();
    return true;
}

bool StaticMeshRsrc::ReadChunk(Iff& file, StaticChunk& chunk)
{
    uint8_t info[40];
    if (!ReadWhole(file, "INFO", info, 40))
        return Refuse("a \"GEOM\" without a whole \"INFO\"");
    int32_t* fields[10] = {&chunk.textureEntry, &chunk.groupId,        &chunk.vertexType,     &chunk.format,
                           &chunk.indexFormat,  &chunk.stride,         &chunk.primitiveType,  &chunk.primitiveCount,
                           &chunk.vertexCount,  &chunk.indexCount};
    for (int k = 0; k < 10; ++k)
        *fields[k] = LoadI32LE(info + 4 * k);
    if (chunk.vertexCount < 0 || chunk.indexCount < 0 || chunk.primitiveCount < 0)
        return Refuse("a negative count in \"INFO\"");
    const int64_t needed = IndicesNeeded(chunk.primitiveType, chunk.primitiveCount);
    if (needed < 0 || (chunk.primitiveCount > 0 && needed > chunk.indexCount))
        return Refuse("a primitive count its indices do not cover");
    const bool strideMatches = chunk.vertexType >= 0 && chunk.vertexType < 6
        && chunk.stride == StaticChunk::kStrides[chunk.vertexType];
    if (!file.seekFirstChunk("VRTS", 0))
        return Refuse("a \"GEOM\" without \"VRTS\"");
    // A stride that does not match the type leaves the chunk unfilled (and
    // undrawn).
    if (strideMatches) {
        const int64_t bytes = int64_t(chunk.vertexCount) * chunk.stride;
        if (bytes > file.chunkLength()) {
            file.exitChunk();
            return Refuse("a vertex count longer than its \"VRTS\"");
        }
        if (bytes > 0) {
            CheckDXResult(m_device->CreateVertexBuffer(UINT(bytes), 0, DWORD(chunk.format), D3DPOOL_MANAGED,
                                                       &chunk.vertexBuffer, nullptr),
                          __FILE__, __LINE__);
            void* data = nullptr;
            if (chunk.vertexBuffer
                && SUCCEEDED(CheckDXResult(chunk.vertexBuffer->Lock(0, UINT(bytes), &data, 0), __FILE__, __LINE__))) {
                file.readBytes(data, int32_t(bytes));
                CheckDXResult(chunk.vertexBuffer->Unlock(), __FILE__, __LINE__);
            }
        }
    }
    file.exitChunk();
    if (!file.seekFirstChunk("INDX", 0))
        return Refuse("a \"GEOM\" without \"INDX\"");
    const bool wide = chunk.indexFormat != StaticChunk::kIndex16;
    const int64_t size = wide ? 4 : 2;
    const int64_t bytes = int64_t(chunk.indexCount) * size;
    if (bytes > file.chunkLength()) {
        file.exitChunk();
        return Refuse("an index count longer than its \"INDX\"");
    }
    std::vector<uint8_t> indices(static_cast<size_t>(bytes));
    if (bytes > 0)
        file.readBytes(indices.data(), int32_t(bytes));
    file.exitChunk();
    for (int32_t i = 0; i < chunk.indexCount; ++i) {
        const uint32_t index = wide ? LoadU32LE(&indices[size_t(i) * 4]) : MeshBytes::U16(&indices[size_t(i) * 2]);
        if (index >= uint32_t(chunk.vertexCount))
            return Refuse("an index beyond its vertices");
    }
    if (bytes > 0) {
        CheckDXResult(m_device->CreateIndexBuffer(UINT(bytes), 0, wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                  D3DPOOL_MANAGED, &chunk.indexBuffer, nullptr),
                      __FILE__, __LINE__);
        void* data = nullptr;
        if (chunk.indexBuffer
            && SUCCEEDED(CheckDXResult(chunk.indexBuffer->Lock(0, UINT(bytes), &data, 0), __FILE__, __LINE__))) {
            std::memcpy(data, indices.data(), size_t(bytes));
            CheckDXResult(chunk.indexBuffer->Unlock(), __FILE__, __LINE__);
        }
    }
    DrawGeometry& draw = chunk.draw;
    draw.kind = 1;
    draw.declaration = strideMatches ? chunk.vertexType : 0;
    draw.primitiveType = uint32_t(chunk.primitiveType);
    draw.primitiveCount = uint32_t(chunk.primitiveCount);
    draw.stride = uint32_t(chunk.stride);
    draw.vertexCount = uint32_t(chunk.vertexCount);
    draw.vertexBuffer = chunk.vertexBuffer;
    draw.indexBuffer = chunk.indexBuffer;
    return true;
}

bool StaticMeshRsrc::ReadSet(Iff& file, TranslucentSet& set, float version)
{
    uint8_t word[4];
    if (!ReadWhole(file, "SIZE", word, 4))
        return Refuse("an \"AGEO\" without a whole \"SIZE\"");
    set.triangleCount = LoadI32LE(word);
    if (!ReadWhole(file, "MTRL", word, 4))
        return Refuse("an \"AGEO\" without a whole \"MTRL\"");
    set.textureEntry = LoadI32LE(word);
    if (version >= 3.0f) {
        if (!ReadWhole(file, "SUBS", word, 4))
            return Refuse("an \"AGEO\" without a whole \"SUBS\"");
        set.groupId = LoadI32LE(word);
    }
    if (set.triangleCount < 0)
        return Refuse("a negative triangle count");
    if (!file.seekFirstChunk("TRIS", 0))
        return Refuse("an \"AGEO\" without \"TRIS\"");
    const int64_t bytes = int64_t(set.triangleCount) * TranslucentSet::kTriangleBytes;
    if (bytes > file.chunkLength()) {
        file.exitChunk();
        return Refuse("a triangle count longer than its \"TRIS\"");
    }
    if (set.triangleCount > 0) {
        if (!set.triangles.Alloc(m_manager, set.triangleCount, TranslucentSet::kTriangleBytes, "Triangles")) {
            file.exitChunk();
            return Refuse("out of memory");
        }
        file.readBytes(set.triangles.Lock(m_manager), int32_t(bytes));
    }
    file.exitChunk();
    return true;
}

void StaticMeshRsrc::AssignTextureSlots(int32_t layer)
{
    MaterialManager* materials = MaterialManager::Get();
    const int32_t fallback = materials ? materials->GetDefaultMaterial() : -1;
    const int32_t count = int32_t(textures.Count());
    const uint8_t drawLayer = uint8_t(m_textureMode == 4 ? layer - 1 : layer);
    ForEachChunk([&](StaticChunk& chunk) {
        if (chunk.textureEntry < 0)
            chunk.textureSlot = -1;
        else if (chunk.textureEntry < count)
            chunk.textureSlot = textures[size_t(chunk.textureEntry)].texture;
        else
            chunk.textureSlot = fallback;
        chunk.drawLayer = drawLayer;
    });
}
