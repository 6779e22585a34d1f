#pragma once
// A weak reference to a swoosh trail for holders other than its particle
// (the lightning, a player's shots): reads null once the trail's manager has
// deleted it. Opaque on the world's side; the particle side reads the trail.
#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Containers/ListLinkOwner.h"

class Swoosh;

class SwooshRef {
public:
    SwooshRef() = default;
    explicit SwooshRef(ListLinkOwner* trail) { Set(trail); }

    void Set(ListLinkOwner* trail) { m_link.LinkTo(trail); }
    bool IsLive() const { return m_link.Owner() != nullptr; }
    const ListLinkOwner* Target() const { return m_link.Owner(); }
    // The trail, where its class is known.
    template <class T = Swoosh>
    T* Get() const
    {
        return m_link.OwnerAs<T>();
    }

private:
    ListLink m_link;
};
