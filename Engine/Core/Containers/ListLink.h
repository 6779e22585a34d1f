#pragma once
// Intrusive link through which an object joins another object's list of
// weak references. The list belongs to the owner (a ListLinkOwner); links are
// inserted at its front. A link whose owner is null is not linked.
#include <cstddef>

#include "Engine/Core/Containers/Vector.h"

class ListLinkOwner;

struct ListLinkNode {
    ListLinkNode* next = nullptr;
    ListLinkNode* prev = nullptr;
};

class ListLink : public ListLinkNode {
public:
    ListLink() = default;
    explicit ListLink(ListLinkOwner* owner) { LinkTo(owner); }
    // A copy joins the same owner's list.
    ListLink(const ListLink& other) : ListLinkNode() { LinkTo(other.m_owner); }
    ListLink& operator=(const ListLink& other)
    {
        ListLinkOwner* owner = other.m_owner;
        LinkTo(owner);
        return *this;
    }
    ~ListLink() { Unlink(); }

    // Leaves the current owner's list, then joins the new owner's list at
    // its front; null just forgets the owner.
    void LinkTo(ListLinkOwner* owner);
    // Takes the link out of its list; the owner is remembered.
    void Unlink();

    bool IsLinked() const { return next != nullptr; }
    ListLinkOwner* Owner() const { return m_owner; }
    template <class T>
    T* OwnerAs() const { return static_cast<T*>(m_owner); }

    // The next link of the same owner, null at the end.
    ListLink* NextLink() const;

private:
    friend class ListLinkOwner;
    ListLinkOwner* m_owner = nullptr;
};

// Arrays of links keep the minimum of their 12-byte 32-bit form.
template <>
struct VectorMinCapacity<ListLink> {
    static constexpr size_t Value = 10;
};
