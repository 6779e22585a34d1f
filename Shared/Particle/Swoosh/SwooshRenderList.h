#pragma once
// The segments every trail of a level draws this frame. Sized once per level
// (to its sample budget) and never grown during a frame: trails that find it
// full are not drawn further.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Shared/Particle/Swoosh/SwooshRenderItem.h"

class SwooshRenderList {
public:
    // Empties the list and makes `count` zero-filled items (none for a
    // negative count).
    void Init(int32_t count);
    void Reset() { m_count = 0; }

    int32_t Count() const { return m_count; }
    int32_t Size() const { return int32_t(m_items.size()); }
    // Whether another segment may be taken: the last two items stay unused.
    bool HasRoom() const { return m_count + 2 < Size(); }
    // The next free item, emptied; the caller has checked HasRoom.
    SwooshRenderItem* TakeItem();
    const SwooshRenderItem& Item(int32_t i) const { return m_items[size_t(i)]; }

private:
    int32_t m_count = 0;
    std::vector<SwooshRenderItem> m_items;
};
