#pragma once
// A weak reference to a trail for holders other than its particle: reads
// null once the manager has deleted the trail.
#include "Engine/Core/Containers/ListLink.h"
#include "Shared/Particle/Swoosh/Swoosh.h"

class SwooshRef {
public:
    SwooshRef() = default;
    explicit SwooshRef(Swoosh* trail) { Set(trail); }

    void Set(Swoosh* trail) { m_link.LinkTo(trail); }
    Swoosh* Get() const { return static_cast<Swoosh*>(m_link.Owner()); }

private:
    ListLink m_link;
};
