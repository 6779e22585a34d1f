#pragma once
// The growable array of the display enumeration: either pointers, or values
// of a fixed size copied in. Grows by doubling (16 first) through the memory
// hooks.
#include "Platform/Win32/Win32Types.h"

class ItemArray {
public:
    // Pointer mode keeps pointers (item size = the size of a pointer);
    // otherwise items of `itemSize` bytes are copied.
    ItemArray(bool pointerMode, UINT itemSize);
    ~ItemArray();
    ItemArray(const ItemArray&) = delete;
    ItemArray& operator=(const ItemArray&) = delete;

    // Pointer mode: `item` is the pointer to keep; value mode: the address of
    // the value to copy. E_FAIL for an item size of 0, E_OUTOFMEMORY.
    HRESULT Add(const void* item);
    // The stored pointer, or the address of the stored value.
    void* Get(UINT index) const;
    bool Contains(const void* item) const;
    void Clear();
    UINT Count() const { return m_count; }

    template <class T> T* GetPointer(UINT index) const { return static_cast<T*>(Get(index)); }
    template <class T> T& GetValue(UINT index) const { return *static_cast<T*>(Get(index)); }

private:
    bool m_pointerMode;
    BYTE* m_items = nullptr;
    UINT m_itemSize;
    UINT m_count = 0;
    UINT m_capacity = 0;
};
