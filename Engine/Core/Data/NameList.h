#pragma once
// A list of named items, each a value with a maximum; items are numbered
// from 1. Derived lists say where the names come from.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"

class NameList {
public:
    struct Item {
        int32_t value;
        int32_t maximum;
    };

    static constexpr int32_t kNoMaximum = 2147483647;

    NameList() = default;
    virtual ~NameList() = default;
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    // "" in the base; item 0 and items past the list are the derived list's
    // business.
    virtual const char* GetItemName(int32_t item) const;
    // The first item whose name equals `name` ignoring case; 0 when none.
    virtual int32_t FindItem(const char* name) const;

    // Appends n items {0, kNoMaximum}.
    void AddItems(int32_t n);
    int32_t Count() const { return int32_t(m_items.Count()); }
    bool IsItem(int32_t item) const { return item >= 1 && item <= Count(); }
    // Items 1 to Count(); callers check the number first (IsItem).
    Item& GetItem(int32_t item) { return m_items[size_t(item - 1)]; }
    const Item& GetItem(int32_t item) const { return m_items[size_t(item - 1)]; }
    int32_t GetValue(int32_t item) const { return IsItem(item) ? GetItem(item).value : 0; }
    // Stores the value clamped to the item's maximum; nothing for a bad item.
    void SetValue(int32_t item, int32_t value);
    // Items first to last (inclusive, clipped to the list): the maximum when
    // it is negative, else 0.
    void ResetValues(int32_t first, int32_t last);

private:
    Vector<Item> m_items;
};
