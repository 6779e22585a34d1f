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
    Actor* next = actor->firstChild ? actor->firstChild : NextSkippingChildren(actor);
    // The step after this one reads these, usually after a visit of the
    // actor: the actors lie far apart in memory, and a walk over all of
    // them would otherwise wait on each.
    if (next) {
        __builtin_prefetch(&next->firstChild);
        __builtin_prefetch(&next->siblingNext);
    }
    return next;
}

Actor* ActorTreeIterator::Next()
{
    m_current = Next(m_current);
    return m_current;
}
