#pragma once
// Actors by a name (their own, or their type key): each entry of the name
// index holds the head of a chain of the actors that share that name.
#include <cstdint>

#include "Engine/Core/Data/NameIndex.h"

class Actor;

class NamedActorIndex {
public:
    using ActorKeyFunction = const char* (*)(const Actor* actor);

    explicit NamedActorIndex(ActorKeyFunction key);
    NamedActorIndex(const NamedActorIndex&) = delete;
    NamedActorIndex& operator=(const NamedActorIndex&) = delete;

    // The slot holding the chain head of that name, created (null) when new.
    Actor** Insert(const char* name, int32_t* existed);
    Actor** Find(const char* name);
    void Remove(const char* name);
    const char* KeyOf(const Actor* actor) const { return m_key(actor); }

private:
    static const char* Adaptor(void* object, uintptr_t user);

    NameIndex m_index;
    ActorKeyFunction m_key;
};
