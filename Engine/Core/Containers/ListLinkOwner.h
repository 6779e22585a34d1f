#pragma once
// The head of the list of links that refer to an object. The object walks it
// to find, and clear, every weak reference to itself; destruction clears them.
#include <cstddef>

#include "Engine/Core/Containers/ListLink.h"

class ListLinkOwner {
public:
    ListLinkOwner() { m_head.next = m_head.prev = &m_head; }
    ListLinkOwner(const ListLinkOwner&) : ListLinkOwner() {}
    ListLinkOwner& operator=(const ListLinkOwner&) { return *this; }
    ~ListLinkOwner() { ClearLinks(); }

    ListLink* FirstLink() const
    {
        return m_head.next == &m_head ? nullptr : static_cast<ListLink*>(m_head.next);
    }
    size_t LinkCount() const;
    // Takes every link out of the list and forgets this owner in each.
    void ClearLinks();

private:
    friend class ListLink;
    ListLinkNode m_head;
};
