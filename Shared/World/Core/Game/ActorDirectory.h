#pragma once
// A level's actors: the list of its top-level actors in order of addition
// (through the actors' sibling links) and two indexes that find any actor,
// child or not, by its name and by its type key (the one added last).
#include <cstdint>

class Actor;
class NamedActorIndex;

class ActorDirectory {
public:
    ActorDirectory();
    // Deletes the listed actors from the tail to the head, then the indexes.
    ~ActorDirectory();
    ActorDirectory(const ActorDirectory&) = delete;
    ActorDirectory& operator=(const ActorDirectory&) = delete;

    // Deletes the listed actors from the tail to the head.
    void DeleteAll();
    void AppendToList(Actor* actor);
    // Nothing when the actor is not listed.
    void RemoveFromList(Actor* actor);
    bool IsListed(const Actor* actor) const;
    // Into both indexes as the new head of its chains.
    void Insert(Actor* actor);
    // Out of both chains; a key left without actors leaves its index.
    void Remove(Actor* actor);
    Actor* FindByName(const char* name) const;
    Actor* FindByKey(const char* typeKey) const;

    Actor* GetHead() const { return m_head; }
    Actor* GetTail() const { return m_tail; }
    int32_t GetCount() const { return m_count; }

private:
    Actor* m_head = nullptr;
    Actor* m_tail = nullptr;
    int32_t m_count = 0;
    NamedActorIndex* m_nameIndex;
    NamedActorIndex* m_typeIndex;
};
