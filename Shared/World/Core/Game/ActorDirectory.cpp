/*
 * Keeps a level's top-level actors in a doubly linked list and finds actors by name or type key.
 * The links live in the actors themselves. Each index maps a key to the head of a chain of actors
 * that share it, and the helpers serve both indexes, with byName choosing the links. The list and
 * the indexes are separate: AppendToList and RemoveFromList handle the one, Insert and Remove the
 * other.
 */
#include "Shared/World/Core/Game/ActorDirectory.h"

#include <cstdint>

#include "Engine/Core/Memory/EngineHeap.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/NamedActorIndex.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

namespace {

const char* NameOf(const Actor* actor)
{
    return actor->name.CStr();
}

const char* TypeKeyOf(const Actor* actor)
{
    return actor->GetTypeKey();
}

// The actor's lines and the allocator's header before it, for writing. The
// header lies outside the actor: its address is worked out as an integer.
void FetchAhead(const Actor* actor)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(actor) - EngineHeap::HeaderSize;
    for (size_t offset = 0; offset < EngineHeap::HeaderSize + sizeof(Actor); offset += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(start + offset), 1);
}

Actor*& ChainNext(Actor* actor, bool byName)
{
    return byName ? actor->nextSameName : actor->nextSameKey;
}

Actor*& ChainPrevious(Actor* actor, bool byName)
{
    return byName ? actor->previousSameName : actor->previousSameKey;
}

// The newest actor becomes the head of its chain. After A and then B go in under one name, the
// slot holds B, B's next is A and A's previous is B, so a lookup gives B.
void InsertInto(NamedActorIndex* index, Actor* actor, bool byName)
{
    if (!index)
        return;
    int32_t existed = 0;
    Actor** slot = index->Insert(index->KeyOf(actor), &existed);
    // Without a slot the actor stays out of this index and its links are left untouched.
    if (!slot)
        return;
    Actor* head = existed ? *slot : nullptr;
    ChainNext(actor, byName) = head;
    ChainPrevious(actor, byName) = nullptr;
    if (head)
        ChainPrevious(head, byName) = actor;
    *slot = actor;
}

void RemoveFrom(NamedActorIndex* index, Actor* actor, bool byName)
{
    if (!index)
        return;
    Actor* next = ChainNext(actor, byName);
    // An actor with a previous one is not the head, so the index need not change.
    if (Actor* previous = ChainPrevious(actor, byName)) {
        ChainNext(previous, byName) = next;
        if (next)
            ChainPrevious(next, byName) = previous;
    } else {
        // The head of its chain, when it is listed at all.
        const char* key = index->KeyOf(actor);
        // The key is read from the actor now, so a head must be removed before its name or type
        // key changes; otherwise its old slot is not found.
        Actor** slot = index->Find(key);
        // The slot may belong to another actor with the same key when this one was never inserted;
        // then it must stay as it is.
        if (slot && *slot == actor) {
            if (next) {
                *slot = next;
                ChainPrevious(next, byName) = nullptr;
            } else {
                // The last actor of the chain takes the key out with it, so no slot is left
                // pointing at a removed actor.
                index->Remove(key);
            }
        }
    }
    // Cleared links make a second removal harmless.
    ChainNext(actor, byName) = nullptr;
    ChainPrevious(actor, byName) = nullptr;
}

} // namespace

ActorDirectory::ActorDirectory()
    : m_nameIndex(WorldNew<NamedActorIndex>(&NameOf)), m_typeIndex(WorldNew<NamedActorIndex>(&TypeKeyOf))
{
}

ActorDirectory::~ActorDirectory()
{
    // The actors go first, so both indexes still exist while the actors' destructors run.
    DeleteAll();
    WorldDelete(m_nameIndex);
    WorldDelete(m_typeIndex);
}

void ActorDirectory::DeleteAll()
{
    // The tail is read afresh on each turn, so changes a destructor makes to the list are taken
    // into account.
    while (Actor* actor = m_tail) {
        RemoveFromList(actor);
        delete actor;
    }
}

// The actor must not be in the list already, since its sibling links are overwritten.
void ActorDirectory::AppendToList(Actor* actor)
{
    actor->siblingPrevious = m_tail;
    actor->siblingNext = nullptr;
    if (m_tail)
        m_tail->siblingNext = actor;
    else
        m_head = actor;
    m_tail = actor;
    ++m_count;
}

bool ActorDirectory::IsListed(const Actor* actor) const
{
    // A lone actor has no siblings, so only the head comparison finds it. An actor with a parent
    // or zone owner counts as unlisted even when its sibling links are set, so it must leave the
    // list before it gains either.
    return actor && !actor->parent && !actor->zoneOwner &&
           (actor->siblingPrevious || actor->siblingNext || m_head == actor);
}

void ActorDirectory::RemoveFromList(Actor* actor)
{
    if (!IsListed(actor))
        return;
    if (Actor* before = actor->siblingPrevious) {
        // A level empties from its end: the actors before this one are
        // taken out and destroyed next, long after their lines were last
        // touched. The one before that is fetched now; the blocks of the
        // one before (whose lines the removal before fetched) as well.
        before->FetchOwnedBlocks();
        if (const Actor* earlier = before->siblingPrevious)
            FetchAhead(earlier);
        before->siblingNext = actor->siblingNext;
    } else {
        m_head = actor->siblingNext;
    }
    if (actor->siblingNext)
        actor->siblingNext->siblingPrevious = actor->siblingPrevious;
    else
        m_tail = actor->siblingPrevious;
    // With its links cleared and the head moved on, the actor no longer counts as listed, so a
    // repeated call does nothing and m_count drops only once.
    actor->siblingNext = actor->siblingPrevious = nullptr;
    --m_count;
}

void ActorDirectory::Insert(Actor* actor)
{
    InsertInto(m_nameIndex, actor, true);
    InsertInto(m_typeIndex, actor, false);
}

void ActorDirectory::Remove(Actor* actor)
{
    RemoveFrom(m_nameIndex, actor, true);
    RemoveFrom(m_typeIndex, actor, false);
}

// Gives the head of the chain, the latest inserted of the actors still under that name; the others
// follow through nextSameName.
Actor* ActorDirectory::FindByName(const char* name) const
{
    if (!m_nameIndex || !name)
        return nullptr;
    Actor** slot = m_nameIndex->Find(name);
    return slot ? *slot : nullptr;
}

Actor* ActorDirectory::FindByKey(const char* typeKey) const
{
    if (!m_typeIndex || !typeKey)
        return nullptr;
    Actor** slot = m_typeIndex->Find(typeKey);
    return slot ? *slot : nullptr;
}
