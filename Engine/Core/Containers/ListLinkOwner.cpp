/*
 * Walks an owner's ring to count or detach its links; the walk ends on returning to the head.
 */
#include "Engine/Core/Containers/ListLinkOwner.h"

size_t ListLinkOwner::LinkCount() const
{
    size_t count = 0;
    for (const ListLinkNode* node = m_head.next; node != &m_head; node = node->next)
        ++count;
    return count;
}

void ListLinkOwner::ClearLinks()
{
    while (m_head.next != &m_head) {
        ListLink* link = static_cast<ListLink*>(m_head.next);
        // Unlink moves m_head.next on, which ends the loop.
        link->Unlink();
        link->m_owner = nullptr;
    }
}
