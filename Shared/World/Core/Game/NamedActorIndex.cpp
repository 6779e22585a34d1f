/*
 * Adapts an untyped name index to actors, casting its slots to chain heads and recovering each
 * actor's name through the key function.
 */
#include "Shared/World/Core/Game/NamedActorIndex.h"

#include "Shared/World/Core/Actor/Actor.h"

NamedActorIndex::NamedActorIndex(ActorKeyFunction key)
    : m_index(&NamedActorIndex::Adaptor, reinterpret_cast<uintptr_t>(key)), m_key(key)
{
}

// The index's user word is the key function itself.
const char* NamedActorIndex::Adaptor(void* object, uintptr_t user)
{
    // Must cast back to the exact type the constructor cast from.
    return reinterpret_cast<ActorKeyFunction>(user)(static_cast<const Actor*>(object));
}

Actor** NamedActorIndex::Insert(const char* name, int32_t* existed)
{
    return reinterpret_cast<Actor**>(m_index.Insert(name, existed));
}

Actor** NamedActorIndex::Find(const char* name)
{
    return reinterpret_cast<Actor**>(m_index.Find(name));
}

void NamedActorIndex::Remove(const char* name)
{
    m_index.Remove(name);
}
