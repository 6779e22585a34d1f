#pragma once
// A static (rigid) mesh read from a geometry file: an octree of nodes in the
// geometry memory manager whose leaves hold geometry chunks (Direct3D
// vertex and index buffers, one texture entry each) and translucent
// triangle sets. Every count and index is checked while reading: on any
// mismatch no resource is made and a line names the file.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Shared/System/Meshes/MeshRsrc.h"
#include "Shared/World/Anim/PoolBlock.h"

class AnimationController;
class IDirect3DDevice9;
class Matrix;
class StaticMesh;
class Win32DX8_Engine;
struct StaticChunk;
struct StaticNode;
struct TranslucentSet;

class StaticMeshRsrc : public MeshRsrc {
public:
    // Deeper nodes refuse the mesh: real trees are a few levels deep and the
    // file reader's stack is finite.
    static constexpr int32_t kMaxNodeDepth = 32;

    explicit StaticMeshRsrc(MemoryManager* manager);
    ~StaticMeshRsrc() override;

    // flag: texture mode 4 (draw layers one lower); layer: the draw layer.
    bool Load(Iff& file, int32_t flag, int32_t layer) override;

    // Null before loading.
    StaticNode* Root() const;
    // Hands the visible chunks to the material manager by texture entry and
    // queues the visible translucent sets; `drawer` is this frame's mesh.
    void Draw(const Matrix& world, uint32_t flags, const PtrVector<AnimationController>& controllers);
    // The material a set or chunk of that entry draws with.
    int32_t SlotOfEntry(int32_t entry) const;
    // Every chunk and set of the tree, in file order.
    template <typename Visit>
    void ForEachChunk(Visit visit) const;
    template <typename Visit>
    void ForEachSet(Visit visit) const;

    MemoryManager* Manager() const { return m_manager; }
    int32_t TextureMode() const { return m_textureMode; }
    int32_t TimeStamp() const { return m_timeStamp; }
    IDirect3DDevice9* Device() const { return m_device; }

    // Per entry plus one; rebuilt every draw.
    Vector<PtrVector<StaticChunk>> drawLists;

private:
    // The fields keep the resource's layout order.
    PoolBlock m_root;

public:
    int32_t batch = -1;
    StaticMesh* drawer = nullptr;

private:
    bool ReadNode(Iff& file, StaticNode& node, int32_t depth, float version);
    bool ReadChunk(Iff& file, StaticChunk& chunk);
    bool ReadSet(Iff& file, TranslucentSet& set, float version);
    void AssignTextureSlots(int32_t layer);
    void FreeNode(StaticNode& node);
    void CollectChunks(StaticNode& node, const Matrix& world);
    void QueueSets(StaticNode& node, const Matrix& world, float alpha, bool& registered);
    bool IsVisible(const StaticNode& node, const Matrix& world) const;
    template <typename Visit>
    static void Walk(MemoryManager* manager, StaticNode& node, Visit& visit);

    int32_t m_textureMode = 1;
    int32_t m_timeStamp = 0;
    Win32DX8_Engine* m_engine = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    // A draw's node tests, in the order the chunks' walk made them: the
    // sets' walk that follows, for the same world and camera, meets the
    // same nodes in the same order and takes the same answers.
    struct NodeSeen {
        const StaticNode* node;
        bool visible;
    };
    Vector<NodeSeen> m_seen;
    size_t m_seenNext = 0;
};

#include "Shared/System/Meshes/TranslucentSet.h"
#include "Shared/System/Win32DX8/Render/StaticChunk.h"
#include "Shared/System/Win32DX8/Render/StaticNode.h"

template <typename Visit>
void StaticMeshRsrc::Walk(MemoryManager* manager, StaticNode& node, Visit& visit)
{
    visit(node);
    for (const PoolBlock& child : node.children) {
        if (auto* c = static_cast<StaticNode*>(child.Lock(manager)))
            Walk(manager, *c, visit);
    }
}

template <typename Visit>
void StaticMeshRsrc::ForEachChunk(Visit visit) const
{
    StaticNode* root = Root();
    if (!root)
        return;
    auto each = [&](StaticNode& node) {
        auto* chunks = static_cast<StaticChunk*>(node.chunks.Lock(m_manager));
        for (int32_t i = 0; chunks && i < node.chunkCount; ++i)
            visit(chunks[i]);
    };
    Walk(m_manager, *root, each);
}

template <typename Visit>
void StaticMeshRsrc::ForEachSet(Visit visit) const
{
    StaticNode* root = Root();
    if (!root)
        return;
    auto each = [&](StaticNode& node) {
        auto* sets = static_cast<TranslucentSet*>(node.sets.Lock(m_manager));
        for (int32_t i = 0; sets && i < node.setCount; ++i)
            visit(sets[i]);
    };
    Walk(m_manager, *root, each);
}
