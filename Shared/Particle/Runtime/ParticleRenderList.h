#pragma once
// The per-pass list particles put what they draw into: quad items chained
// per texture slot (NORMAL items first, newest first, then the other blend
// modes in ascending order), farthest first where the draw order sorts, and
// mesh items in the order added. Sized once; reused by every list of every
// pass. An item whose texture slot is outside the loader's texture table is
// refused, with one log line per definition.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/Particle/Runtime/ParticleRenderItem.h"

class AsyncResourceHandle;
class ParticleDefinition;
class ParticleManager;

// (x, y) turned by the angle of that sine and cosine.
void RotatePoint2D(float out[2], float x, float y, float sin, float cos);

class ParticleRenderList {
public:
    struct Chain {
        ParticleRenderItem* first = nullptr;
        ParticleRenderItem* last = nullptr;
    };
    struct SortEntry {
        ParticleRenderItem* item;
        float key;
    };
    // Texture slots of a list whose manager has no loader.
    static constexpr int32_t kSlotsWithoutLoader = 64;

    ParticleRenderList() = default;
    ~ParticleRenderList();
    ParticleRenderList(const ParticleRenderList&) = delete;
    ParticleRenderList& operator=(const ParticleRenderList&) = delete;

    void Init(ParticleManager* manager, int32_t capacity);
    void SetManager(ParticleManager* manager) { m_manager = manager; }
    void Reset();

    int32_t FreeItems() const { return int32_t(m_items.Count()) - m_itemCount; }
    int32_t ItemCount() const { return m_itemCount; }
    // The next free item; the caller has checked that more than two are free.
    ParticleRenderItem* TakeItem();
    void AddToChain(ParticleRenderItem* item, int32_t slot);
    void AddMesh(ParticleRenderItem* item);
    bool IsTextureSlot(int64_t slot) const;
    int32_t TextureSlotCount() const;
    // Logs a refused texture slot once per definition.
    void ReportBadSlot(const ParticleDefinition* definition);

    void SortByDistance(const Vec3& camera);
    void RenderMeshes();
    // The definition's mesh from the loader's table by its texture name,
    // kept in the definition; null when the loader has none.
    AsyncResourceHandle* FindMesh(ParticleDefinition* definition) const;
    void DrawMesh(const ParticleRenderItem& item, AsyncResourceHandle* mesh);
    void EmptySortBuffer() { m_sortEnd = m_sortBuffer; }

    // The chains in slot order, for the renderer.
    int32_t LowestChain() const { return m_lowestChain; }
    int32_t HighestChain() const { return m_highestChain; }
    const Chain& GetChain(int32_t slot) const { return m_chains[size_t(slot)]; }
    size_t ChainCount() const { return m_chains.Count(); }
    const Vector<int32_t>& MeshItems() const { return m_meshItems; }
    ParticleRenderItem& Item(size_t index) { return m_items[index]; }

    static uint32_t PackColour(const uint8_t colour[4]);
    // Corners by anchor for half sizes hx, hy, rotated by the roll; an anchor
    // outside the table gives CENTER when `centreOutside`, else nothing.
    static void QuadCorners(ParticleRenderItem* item, int32_t anchor, float hx, float hy, float roll,
        bool centreOutside);

private:
    int32_t m_itemCount = 0;
    Vector<ParticleRenderItem> m_items;
    Vector<int32_t> m_meshItems;
    Vector<Chain> m_chains;
    ParticleManager* m_manager = nullptr;
    SortEntry* m_sortBuffer = nullptr;
    SortEntry* m_sortEnd = nullptr;
    int32_t m_sortCapacity = 0;
    int32_t m_lowestChain = 1000000;
    int32_t m_highestChain = -1;
    Vector<const ParticleDefinition*> m_reported;
};
