/*
 * Walks the parent links upwards until target or the root.
 */
#include "Engine/Core/Identity/ClassInfo.h"

bool IsKindOf(const ClassInfo* target, const ClassInfo* record)
{
    for (; record; record = record->m_parent)
        if (record == target)
            return true;
    return false;
}
