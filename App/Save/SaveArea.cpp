/*
 * Names a slot's file, numbering it only when the area has several slots: slot 0 of four gives
 * "Save Game 1".
 */
#include "App/Save/SaveArea.h"

#include <cstdio>

bool SaveArea::SlotFileName(int slot, char* out, size_t capacity) const
{
    int n = slotCount >= 2 ? std::snprintf(out, capacity, "%s %ld", name, long(slot + 1))
                           : std::snprintf(out, capacity, "%s", name);
    // snprintf returns the length the whole name needs, so n equal to capacity already means a cut
    // name.
    return n >= 0 && size_t(n) < capacity;
}
