#pragma once
// A weak reference to an actor: a link in the actor's attached ring, so it
// reads null once the actor is destroyed.
#include "Engine/Core/Containers/ListLink.h"

class Actor;

class ActorRef {
public:
    ActorRef() = default;
    explicit ActorRef(Actor* actor) { Set(actor); }
    ActorRef(const ActorRef& other) : ActorRef(other.Get()) {}
    ActorRef& operator=(const ActorRef& other)
    {
        Set(other.Get());
        return *this;
    }

    void Set(Actor* actor);
    Actor* Get() const;
    void Clear() { Set(nullptr); }

private:
    ListLink m_link;
};
