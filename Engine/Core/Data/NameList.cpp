/*
 * Looks items up by name through the virtual GetItemName, so a derived list need only supply
 * names, and stores values that SetValue and ResetValues hold at or below each item's maximum.
 */
#include "Engine/Core/Data/NameList.h"

#include "Engine/Core/Text/TextCompare.h"

const char* NameList::GetItemName(int32_t) const
{
    return "";
}

int32_t NameList::FindItem(const char* name) const
{
    // A null name searches as the empty one.
    if (!name)
        name = "";
    for (int32_t item = 1; item <= Count(); ++item)
        if (CompareNoCase(GetItemName(item), name) == 0)
            return item;
    return 0;
}

void NameList::AddItems(int32_t n)
{
    if (n <= 0)
        return;
    m_items.Reserve(m_items.Count() + size_t(n));
    for (int32_t i = 0; i < n; ++i)
        m_items.PushBack(Item{0, kNoMaximum});
}

void NameList::SetValue(int32_t item, int32_t value)
{
    if (!IsItem(item))
        return;
    Item& entry = GetItem(item);
    entry.value = value < entry.maximum ? value : entry.maximum;
}

void NameList::ResetValues(int32_t first, int32_t last)
{
    if (first < 1)
        first = 1;
    if (last > Count())
        last = Count();
    for (int32_t item = first; item <= last; ++item) {
        Item& entry = GetItem(item);
        // Zero would exceed a negative maximum: a maximum of -5 resets to -5, one of 10 to 0.
        entry.value = entry.maximum < 0 ? entry.maximum : 0;
    }
}
