#include "Shared/World/Core/Actor/ActorTreeIterator.h"

#include "Shared/World/Core/Actor/Actor.h"

Actor* ActorTreeIterator::NextSkippingChildren(Actor* actor)
{
    for (Actor* a = actor; a;) {
        if (a->siblingNext)
            return a->siblingNext;
        a = a->parent ? a->parent : a->zoneOwner;
    }
    return nullptr;
}

Actor* ActorTreeIterator::Next(Actor* actor)
{
    if (!actor)
        return nullptr;
    if (actor->firstChild)
        return actor->firstChild;
    return NextSkippingChildren(actor);
}

Actor* ActorTreeIterator::Next()
{
    m_current = Next(m_current);
    return m_current;
}
