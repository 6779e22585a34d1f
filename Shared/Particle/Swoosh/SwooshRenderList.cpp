/*
 * Hands out trail segments from a fixed array, so HasRoom must be asked before each TakeItem.
 */
#include "Shared/Particle/Swoosh/SwooshRenderList.h"

void SwooshRenderList::Init(int32_t count)
{
    m_count = 0;
    m_items.assign(size_t(count > 0 ? count : 0), SwooshRenderItem{});
}

SwooshRenderItem* SwooshRenderList::TakeItem()
{
    SwooshRenderItem* item = &m_items[size_t(m_count++)];
    item->edgeCount = 0;
    return item;
}
