/*
 * Splices a link in behind the owner's head and out again; a null next marks a link that is in no
 * list.
 */
#include "Engine/Core/Containers/ListLink.h"

#include "Engine/Core/Containers/ListLinkOwner.h"

void ListLink::LinkTo(ListLinkOwner* owner)
{
    Unlink();
    m_owner = owner;
    if (!owner)
        return;
    ListLinkNode& head = owner->m_head;
    next = head.next;
    prev = &head;
    head.next->prev = this;
    head.next = this;
}

void ListLink::Unlink()
{
    if (!next)
        return;
    next->prev = prev;
    prev->next = next;
    // Cleared so that a second unlink cannot splice stale neighbours.
    next = prev = nullptr;
}

ListLink* ListLink::NextLink() const
{
    // The owner outlives Unlink, so next has to be tested as well.
    if (!next || next == &m_owner->m_head)
        return nullptr;
    return static_cast<ListLink*>(next);
}
