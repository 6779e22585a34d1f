/*
 * Keeps its entries in the order of adding and searches them from the front, so a key added twice
 * is found and removed oldest entry first.
 */
#include "Shared/World/Simulation/Portals/PlaneSideList.h"

PlaneSideEntry* PlaneSideList::Add(Actor* key)
{
    auto* node = m_entries.PushBack(PlaneSideEntry{});
    node->payload.key.Set(key);
    return &node->payload;
}

PlaneSideEntry* PlaneSideList::Find(Actor* key)
{
    for (auto* node = m_entries.First(); node; node = m_entries.Next(node))
        if (node->payload.key.Get() == key)
            return &node->payload;
    return nullptr;
}

bool PlaneSideList::Remove(Actor* key)
{
    for (auto* node = m_entries.First(); node; node = m_entries.Next(node))
        if (node->payload.key.Get() == key) {
            // The loop must not go on from a removed node, hence the return.
            m_entries.RemoveNode(node);
            return true;
        }
    return false;
}
