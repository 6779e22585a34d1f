#pragma once
// Walks a level's actor tree depth first from the directory's head: first
// child, else next sibling, else the next sibling of the nearest ancestor
// that has one.
class Actor;

class ActorTreeIterator {
public:
    explicit ActorTreeIterator(Actor* start) : m_current(start) {}
    Actor* Get() const { return m_current; }
    // The next actor, null at the end.
    Actor* Next();
    // The next actor after `actor` without descending into its children.
    static Actor* NextSkippingChildren(Actor* actor);
    static Actor* Next(Actor* actor);

private:
    Actor* m_current;
};
