/*
 * Loads a static mesh from its IFF file into a tree of bounded nodes and draws it. Loading checks
 * counts and indices against the data before they are used; a refused load leaves its partly built
 * tree for the destructor to free. Drawing walks the tree twice from the root: CollectChunks sorts
 * visible chunks into lists by texture entry, which Draw submits to the material manager, then
 * QueueSets passes the translucent triangles to the sorter. The second walk reuses the visibility
 * results of the first, so the two must visit nodes in the same order.
 */
#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Shared/System/Meshes/MeshBytes.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/AlphaManager.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/DrawItem.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/Win32DX8/Render/StaticMesh.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Motion/ExpandBoundsByTransform.h"

namespace {

// Reads a chunk of at least `bytes` bytes among the current siblings; false
// when it is missing or short.
bool ReadWhole(Iff& file, const char* tag, void* out, int32_t bytes)
{
    if (!file.seekFirstChunk(tag, 0))
        return false;
    // A longer chunk is accepted and its extra bytes are skipped. The chunk is left in either
    // case, so the caller goes on among the same siblings.
    const bool fits = file.chunkLength() >= bytes;
    if (fits)
        file.readBytes(out, bytes);
    file.exitChunk();
    return fits;
}

// Indices a primitive list of `count` primitives of that type takes; -1
// for an unknown type.
int64_t IndicesNeeded(int32_t type, int64_t count)
{
    // Ten primitives take 30 indices as type 4 but 12 as type 5. Types 3, 5 and 6 ask for indices
    // even at a count of 0, which is why ReadChunk skips the comparison for empty chunks.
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

// The largest of `count` little-endian indices (0 for none).
template <typename T>
T IndexAt(const uint8_t* at, int32_t i)
{
    // Read by bytes, so the data needs no alignment; on a big-endian machine the bytes 34 12 are
    // put together as 0x1234.
    const uint8_t* bytes = at + size_t(i) * sizeof(T);
    T value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, bytes, sizeof(T));
    } else {
        for (size_t b = 0; b < sizeof(T); ++b)
            value = T(value | T(bytes[b]) << (8 * b));
    }
    return value;
}

// With 35 indices, two blocks of 16 go through the lanes and the last 3 into lane 0; the lanes are
// then reduced to one value. No indices give 0.
template <typename T>
uint32_t LargestIndex(const void* data, int32_t count)
{
    const auto* at = static_cast<const uint8_t*>(data);
    // Sixteen running maxima taken element by element, which the compiler
    // turns into vector maxima.
    constexpr int32_t kLanes = 16;
    T largest[kLanes] = {};
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        T block[kLanes];
        for (int32_t k = 0; k < kLanes; ++k)
            block[k] = IndexAt<T>(at, i + k);
        for (int32_t k = 0; k < kLanes; ++k)
            largest[k] = block[k] > largest[k] ? block[k] : largest[k];
    }
    for (; i < count; ++i) {
        const T value = IndexAt<T>(at, i);
        largest[0] = value > largest[0] ? value : largest[0];
    }
    T result = 0;
    for (T value : largest)
        result = value > result ? value : result;
    return result;
}

// A chunk fainter than this is not handed over; the material manager's own
// threshold (1/255) drops a few more.
constexpr float kMinChunkAlpha = 1.0f / 256.0f;

} // namespace

StaticMeshRsrc::StaticMeshRsrc(MemoryManager* manager)
    : MeshRsrc(manager)
{
    type = kStatic;
}

// The tree goes first, because its nodes hold the vertex and index buffers and its blocks need the
// memory manager. The root was constructed in place, so its destructor is called by hand before
// its block is freed.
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

// Works from the leaves up and copes with a half-read node: a block that was never allocated locks
// to null and is passed over, and the counts cover only elements that were constructed. Each chunk
// gives up its Direct3D buffers before its block is freed.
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

// The device is needed before anything is read, since ReadChunk creates buffers on it. The time
// stamp is optional, while the version and the root node are not. On failure the object keeps what
// it has read so far and must still be destroyed.
bool StaticMeshRsrc::Load(Iff& file, int32_t flag, int32_t layer)
{
    name = file.fileName();
    m_textureMode = flag ? 4 : 1;
    m_engine = Win32DX8_Engine::Get();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (!m_device)
        return Refuse("no Direct3D device to hold its buffers");
    // The reference is counted from here on, and the destructor gives it back even when a later
    // step refuses the file.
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
    // Needs the finished tree, as it visits every chunk to turn its texture entry into a material
    // slot.
    AssignTextureSlots(layer);
    // Sized once here so that CollectChunks can index the lists directly by texture entry.
    drawLists.Resize(textures.Count() + 1);
    return true;
}

// Expects the file inside the node's form and leaves that form on success; after a failure the
// forms stay open, as the load is given up. A node has either children or geometry: when a child
// form is found, the node's own chunks and sets are not looked for.
bool StaticMeshRsrc::ReadNode(Iff& file, StaticNode& node, int32_t depth, float version)
{
    // Bounds the recursion, which otherwise would go as deep as the file says.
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
    // The box from (0,0,0) to (2,4,4) has its centre at (1,2,2) and radius 3, half its diagonal.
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
                // ReadNode leaves a child's form itself; a skipped child must be left here, so
                // that the next search starts among its siblings.
                file.exitForm();
            }
            ++n;
        } while (file.seekNextForm("NODE", 0));
        file.exitForm();
        return true;
    }
    // Counted ahead, because the chunks and sets each live in one block of fixed size.
    const int32_t chunkCount = CountForms(file, "GEOM");
    const int32_t setCount = CountForms(file, "AGEO");
    if (chunkCount && !node.chunks.Alloc(m_manager, chunkCount, sizeof(StaticChunk), "StaticChunk"))
        return Refuse("out of memory");
    if (setCount && !node.sets.Alloc(m_manager, setCount, sizeof(TranslucentSet), "TranslucentSet"))
        return Refuse("out of memory");
    auto* chunks = static_cast<StaticChunk*>(node.chunks.Lock(m_manager));
    for (int32_t i = 0; i < chunkCount; ++i)
        new (&chunks[i]) StaticChunk();
    // Set only once the elements are constructed: if an allocation above fails, FreeNode sees a
    // count of 0 and runs no destructors on raw memory.
    node.chunkCount = chunkCount;
    auto* sets = static_cast<TranslucentSet*>(node.sets.Lock(m_manager));
    for (int32_t i = 0; i < setCount; ++i)
        new (&sets[i]) TranslucentSet();
    node.setCount = setCount;
    if (chunkCount) {
        file.seekFirstForm("GEOM", 0);
        for (int32_t i = 0; i < chunkCount; ++i) {
            // The first form was entered by the seek before the loop; later ones are reached from
            // their siblings after exitForm.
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

// Reads the ten header words, then the vertices and indices into managed buffers, and fills the
// draw record last. False refuses the whole mesh, while a stride mismatch or a failed index buffer
// only leaves this chunk undrawn. The caller leaves the form.
bool StaticMeshRsrc::ReadChunk(Iff& file, StaticChunk& chunk)
{
    uint8_t info[40];
    if (!ReadWhole(file, "INFO", info, 40))
        return Refuse("a \"GEOM\" without a whole \"INFO\"");
    // The order is that of the file: word k lies at byte 4k, so the stride, k = 5, is read from
    // byte 20.
    int32_t* fields[10] = {&chunk.textureEntry, &chunk.groupId,        &chunk.vertexType,     &chunk.format,
                           &chunk.indexFormat,  &chunk.stride,         &chunk.primitiveType,  &chunk.primitiveCount,
                           &chunk.vertexCount,  &chunk.indexCount};
    for (int k = 0; k < 10; ++k)
        *fields[k] = LoadI32LE(info + 4 * k);
    if (chunk.vertexCount < 0 || chunk.indexCount < 0 || chunk.primitiveCount < 0)
        return Refuse("a negative count in \"INFO\"");
    const int64_t needed = IndicesNeeded(chunk.primitiveType, chunk.primitiveCount);
    // A type 4 chunk of 100 primitives must have at least 300 indices; more are allowed.
    if (needed < 0 || (chunk.primitiveCount > 0 && needed > chunk.indexCount))
        return Refuse("a primitive count its indices do not cover");
    // The range test has to come first, as the type indexes the stride table. Type 1, for example,
    // must have a stride of 72.
    const bool strideMatches = chunk.vertexType >= 0 && chunk.vertexType < 6
        && chunk.stride == StaticChunk::kStrides[chunk.vertexType];
    if (!file.seekFirstChunk("VRTS", 0))
        return Refuse("a \"GEOM\" without \"VRTS\"");
    // A stride that does not match the type leaves the chunk unfilled (and
    // undrawn).
    if (strideMatches) {
        // Multiplied in 64 bits, so a huge count cannot wrap round to a small size and pass the
        // length test.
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
    // Any format word other than 101 is read as 32-bit indices.
    const bool wide = chunk.indexFormat != StaticChunk::kIndex16;
    const int64_t size = wide ? 4 : 2;
    const int64_t bytes = int64_t(chunk.indexCount) * size;
    if (bytes > file.chunkLength()) {
        file.exitChunk();
        return Refuse("an index count longer than its \"INDX\"");
    }
    // Read straight into the buffer and checked there: a refused mesh
    // releases it with the rest.
    if (bytes > 0) {
        CheckDXResult(m_device->CreateIndexBuffer(UINT(bytes), 0, wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                  D3DPOOL_MANAGED, &chunk.indexBuffer, nullptr),
                      __FILE__, __LINE__);
        void* data = nullptr;
        // A failure is reported there; the chunk stays without indices and
        // is not drawn.
        if (!chunk.indexBuffer
            || FAILED(CheckDXResult(chunk.indexBuffer->Lock(0, UINT(bytes), &data, 0), __FILE__, __LINE__))) {
            if (chunk.indexBuffer)
                chunk.indexBuffer->Release();
            chunk.indexBuffer = nullptr;
            file.exitChunk();
            // Leaves before the draw record is filled; Drawable is false without an index buffer,
            // so the record is not used.
            return true;
        }
        file.readBytes(data, int32_t(bytes));
        // The largest index must be below the vertex count: 300 vertices allow indices up to 299.
        // A chunk with indices but no vertices is refused too, since even index 0 is outside.
        const bool inside = wide ? LargestIndex<uint32_t>(data, chunk.indexCount) < uint32_t(chunk.vertexCount)
                                 : LargestIndex<uint16_t>(data, chunk.indexCount) < uint32_t(chunk.vertexCount);
        // Unlocked before the verdict, so a refused buffer is not released while still locked.
        CheckDXResult(chunk.indexBuffer->Unlock(), __FILE__, __LINE__);
        if (!inside) {
            file.exitChunk();
            return Refuse("an index beyond its vertices");
        }
    }
    file.exitChunk();
    DrawGeometry& draw = chunk.draw;
    draw.kind = 1;
    // A mismatched stride gives declaration 0 and a null vertex buffer, which Drawable turns away.
    draw.declaration = strideMatches ? chunk.vertexType : 0;
    draw.primitiveType = uint32_t(chunk.primitiveType);
    draw.primitiveCount = uint32_t(chunk.primitiveCount);
    draw.stride = uint32_t(chunk.stride);
    draw.vertexCount = uint32_t(chunk.vertexCount);
    draw.vertexBuffer = chunk.vertexBuffer;
    draw.indexBuffer = chunk.indexBuffer;
    return true;
}

// Reads one set's count, texture entry and triangles, which stay in pool memory as raw bytes for
// the sorter instead of going into a device buffer. The caller leaves the form.
bool StaticMeshRsrc::ReadSet(Iff& file, TranslucentSet& set, float version)
{
    uint8_t word[4];
    if (!ReadWhole(file, "SIZE", word, 4))
        return Refuse("an \"AGEO\" without a whole \"SIZE\"");
    set.triangleCount = LoadI32LE(word);
    if (!ReadWhole(file, "MTRL", word, 4))
        return Refuse("an \"AGEO\" without a whole \"MTRL\"");
    set.textureEntry = LoadI32LE(word);
    // Files before version 3 have no group word read; the set then keeps its default group.
    if (version >= 3.0f) {
        if (!ReadWhole(file, "SUBS", word, 4))
            return Refuse("an \"AGEO\" without a whole \"SUBS\"");
        set.groupId = LoadI32LE(word);
    }
    // Must precede the size test, as a negative count gives a negative size that any chunk length
    // would satisfy.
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

// A negative entry means no material and stays -1; an entry past the table falls back to the
// default material, or to -1 without a manager.
int32_t StaticMeshRsrc::SlotOfEntry(int32_t entry) const
{
    if (entry < 0)
        return -1;
    if (size_t(entry) < textures.Count())
        return textures[size_t(entry)].texture;
    MaterialManager* materials = MaterialManager::Get();
    return materials ? materials->GetDefaultMaterial() : -1;
}

void StaticMeshRsrc::AssignTextureSlots(int32_t layer)
{
    // In texture mode 4 the chunks go one layer lower: layer 3 becomes 2. Draw later uses this as
    // the sort key.
    const uint8_t drawLayer = uint8_t(m_textureMode == 4 ? layer - 1 : layer);
    ForEachChunk([&](StaticChunk& chunk) {
        chunk.textureSlot = SlotOfEntry(chunk.textureEntry);
        chunk.drawLayer = drawLayer;
    });
}

// ---- Drawing ----

bool StaticMeshRsrc::IsVisible(const StaticNode& node, const Matrix& world) const
{
    // Without an engine there is no camera to test against, so nothing is culled.
    if (!m_engine)
        return true;
    // Copies, because the expansion to the world box writes its result back into them.
    Vec3 lower = node.minimum;
    Vec3 upper = node.maximum;
    ExpandBoundsByTransform(world, lower, upper);
    return m_engine->GetCamera().IsBoxVisible(lower, upper);
}

void StaticMeshRsrc::CollectChunks(StaticNode& node, const Matrix& world)
{
    const bool visible = IsVisible(node, world);
    // Recorded for hidden nodes as well, before any child, giving a list in visiting order. Below
    // a hidden node nothing is recorded, and QueueSets does not go there either.
    m_seen.PushBack(NodeSeen{&node, visible});
    if (!visible)
        return;
    for (const PoolBlock& child : node.children) {
        if (auto* c = static_cast<StaticNode*>(child.Lock(m_manager)))
            CollectChunks(*c, world);
    }
    auto* chunks = static_cast<StaticChunk*>(node.chunks.Lock(m_manager));
    const int32_t count = int32_t(textures.Count());
    for (int32_t i = 0; chunks && i < node.chunkCount; ++i) {
        StaticChunk& chunk = chunks[i];
        // A chunk whose entry is negative or past the table gets no list and is therefore not
        // drawn.
        if (chunk.textureEntry >= 0 && chunk.textureEntry < count && chunk.visibility >= 0)
            drawLists[size_t(chunk.textureEntry)].PushBack(&chunk);
    }
}

void StaticMeshRsrc::QueueSets(StaticNode& node, const Matrix& world, float alpha, bool& registered)
{
    // Nothing between the two walks moves the camera or the world.
    bool visible;
    // The node is compared as well as the position; if the walks ever differ, visibility is tested
    // afresh and the recorded entry stays for the node it belongs to.
    if (m_seenNext < m_seen.Count() && m_seen[m_seenNext].node == &node)
        visible = m_seen[m_seenNext++].visible;
    else
        visible = IsVisible(node, world);
    if (!visible)
        return;
    for (const PoolBlock& child : node.children) {
        if (auto* c = static_cast<StaticNode*>(child.Lock(m_manager)))
            QueueSets(*c, world, alpha, registered);
    }
    AlphaManager* sorter = AlphaManager::Get();
    auto* sets = static_cast<TranslucentSet*>(node.sets.Lock(m_manager));
    for (int32_t i = 0; sorter && sets && i < node.setCount; ++i) {
        const TranslucentSet& set = sets[i];
        if (set.visibility < 0)
            continue;
        // One matrix for the whole draw; a full table gives -1, and the
        // sorter drops those calls with its warning.
        if (!registered) {
            // The flag is passed by reference through the recursion, so the first visible set of
            // the tree registers the matrix and the rest reuse its number. With no such set, none
            // is registered.
            batch = sorter->AddMatrix(world);
            registered = true;
        }
        // The slot comes from the entry itself, so a material override has no effect on sets, and
        // the alpha is the global one without the entry's own value.
        sorter->AddTriangles(set.triangles.Lock(m_manager), batch, set.triangleCount, SlotOfEntry(set.textureEntry),
                             alpha);
    }
}

// StaticMesh::Render sets the drawer before calling this. Lists and visibility results from the
// previous draw are cleared first, then the chunks are collected and submitted entry by entry, and
// the translucent sets follow last. Without a material manager the chunks are skipped but the sets
// are still queued.
void StaticMeshRsrc::Draw(const Matrix& world, uint32_t flags, const PtrVector<AnimationController>& controllers)
{
    batch = -1;
    if (m_engine) {
        if (auto* drawing = dynamic_cast<Win32DX8_Draw*>(m_engine->Drawing()))
            drawing->SetMatrices(&world);
    }
    for (PtrVector<StaticChunk>& list : drawLists)
        list.Erase(0, list.Count());
    StaticNode* root = Root();
    if (!root)
        return;
    m_seen.Erase(0, m_seen.Count());
    m_seenNext = 0;
    CollectChunks(*root, world);
    const uint32_t renderFlags = g_game ? g_game->renderFlags : 0;
    const float globalAlpha = g_game ? g_game->globalAlpha : 1.0f;
    // Both bits of a pair must be set for it to count. A global alpha below 1 also turns blending
    // on: 0.5 gives mode 2, or 6 with the depth pair, while an opaque draw gives 0 or 4.
    const bool depth = (renderFlags & StaticMesh::kDepthFlags) == StaticMesh::kDepthFlags;
    const bool blend = (renderFlags & StaticMesh::kBlendFlags) == StaticMesh::kBlendFlags || globalAlpha < 1.0f;
    const uint32_t mode = blend ? (depth ? 6u : 2u) : (depth ? 4u : 0u);
    if (MaterialManager* materials = MaterialManager::Get()) {
        int32_t matrix = -1;
        for (size_t entry = 0; entry < textures.Count(); ++entry) {
            // Only a slot that names a missing material is skipped; a negative slot goes on with
            // the chunk's own.
            const int32_t slot = textures[entry].texture;
            // The material manager draws a material's passes itself: one
            // item a chunk, none for a missing material.
            if (slot >= 0 && !materials->GetMaterial(slot))
                continue;
            // A global alpha of 0.5 and an entry value of 0.5 give 0.25.
            const float alpha = globalAlpha * textures[entry].value;
            AnimationController* controller = entry < controllers.Count() ? controllers[entry] : nullptr;
            for (StaticChunk* chunk : drawLists[entry]) {
                // Taken by the first listed chunk, drawn or not.
                const Matrix* block = drawer ? drawer->TakeLightingBlock() : nullptr;
                // Written as a negated test so that an alpha that is not a number is skipped as
                // well.
                if (!(alpha >= kMinChunkAlpha))
                    continue;
                // A chunk whose vertices were never read is not drawn.
                if (!chunk->Drawable())
                    continue;
                // Allocated for the first chunk that is really submitted and shared by the later
                // ones, so a mesh that is hidden or faded out takes no matrix.
                if (matrix < 0) {
                    matrix = materials->AllocMatrices(1);
                    *materials->GetMatrix(matrix) = world;
                }
                // Uses the chunk's slot rather than the entry's, which is how a material override
                // reaches the draw.
                materials->BeginDrawItem(&chunk->draw, chunk->textureSlot);
                DrawItem* item = materials->CurrentItem();
                item->word = flags;
                item->controller = controller;
                item->flags = mode;
                item->alpha = alpha;
                item->matrix = int16_t(matrix);
                item->matrixCount = 1;
                item->sortKey = chunk->drawLayer;
                // The selector and the three pointers go together: 0 with the block's matrices, or
                // -1 with nulls when the draw is unlit.
                item->litSelector = block ? 0 : -1;
                for (int k = 0; k < 3; ++k)
                    item->extraMatrices[k] = block ? &block[k] : nullptr;
                materials->SubmitDrawItem();
            }
        }
    }
    bool registered = false;
    // Must follow CollectChunks in the same draw, as it uses up the visibility results recorded
    // there.
    QueueSets(*root, world, globalAlpha, registered);
}
