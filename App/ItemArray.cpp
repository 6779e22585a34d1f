/*
 * Packs items into one block of equal slots; a pointer is just a slot of pointer size, so both
 * modes share the same index arithmetic. Add allocates and may move the block, so in value mode an
 * address from Get lasts only until the next growing Add or Clear.
 */
#include "App/ItemArray.h"

#include <cstring>

#include "Engine/Core/Memory/MemoryHooks.h"

ItemArray::ItemArray(bool pointerMode, UINT itemSize)
    : m_pointerMode(pointerMode)
    , m_itemSize(pointerMode ? UINT(sizeof(void*)) : itemSize)
{
}

ItemArray::~ItemArray()
{
    Clear();
}

HRESULT ItemArray::Add(const void* item)
{
    if (m_itemSize == 0)
        return E_FAIL;
    if (m_count == m_capacity) {
        UINT capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        auto* grown = static_cast<BYTE*>(MemAlloc(size_t(capacity) * m_itemSize));
        // The old block is still in place here, so a failed allocation loses no items.
        if (!grown)
            return E_OUTOFMEMORY;
        if (m_items) {
            std::memcpy(grown, m_items, size_t(m_count) * m_itemSize);
            MemFree(m_items);
        }
        m_items = grown;
        m_capacity = capacity;
    }
    BYTE* slot = m_items + size_t(m_count) * m_itemSize;
    if (m_pointerMode)
        std::memcpy(slot, &item, sizeof item);
    else
        std::memcpy(slot, item, m_itemSize);
    ++m_count;
    return S_OK;
}

void* ItemArray::Get(UINT index) const
{
    if (index >= m_count)
        return nullptr;
    BYTE* slot = m_items + size_t(index) * m_itemSize;
    if (!m_pointerMode)
        return slot;
    void* pointer;
    std::memcpy(&pointer, slot, sizeof pointer);
    return pointer;
}

bool ItemArray::Contains(const void* item) const
{
    for (UINT i = 0; i < m_count; ++i) {
        // Values are compared byte by byte, padding included.
        if (m_pointerMode ? Get(i) == item : std::memcmp(Get(i), item, m_itemSize) == 0)
            return true;
    }
    return false;
}

// Frees the block only; what stored pointers refer to stays the caller's.
void ItemArray::Clear()
{
    if (m_items)
        MemFree(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}
