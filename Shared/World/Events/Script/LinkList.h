#pragma once
// The links of one owner (an actor, an actor type, an animation or
// timeline record, a particle definition), sorted by cause id with a mask
// of the ids below 32, and the road of a raised cause to its events.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

class Actor;
class CauseRetriggerList;
class EventTimerList;
class Level;
class Link;
class Particle;
class PropertyReader;

class LinkList {
public:
    LinkList() = default;
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;
    // Deletes the links, last first.
    ~LinkList();

    // With the reader on a "Link" entry, reads that block and every directly
    // following "Link" entry; a link is kept when it still has an event
    // after the platform filter and its cause is for this platform. Leaves
    // the reader on the first entry that is not "Link"; does nothing when
    // the current key is not "Link". The flag changes nothing.
    void Read(PropertyReader& reader, int32_t flag = 0);
    // Before the first link of a greater cause id, else at the end.
    void Insert(Link* link);

    uint32_t GetMask() const { return m_mask; }
    // The raiser's test: ids of 32 and above always walk the list, lower
    // ones only when the mask has their bit.
    bool ShouldWalk(int32_t id) const;
    // Linear search; particle definitions ask it before they raise a cause.
    bool HasCause(int32_t id) const;
    size_t Count() const { return m_links.Count(); }
    Link* Get(size_t index) const { return m_links[index]; }

    // The firing by an actor. timerSlot and retriggerSlot are the owner's
    // fields that hold its EventTimerList and CauseRetriggerList (created
    // here on demand); either may be null.
    void FireCause(int32_t id, Level* level, Actor* instigator, Actor* owner, const void* argument,
                   EventTimerList** timerSlot, CauseRetriggerList** retriggerSlot);
    // The firing by a non-actor source (a particle, a weapon's shot).
    void FireCauseAtPoint(int32_t id, Level* level, Particle* context, const void* argument);

    // Scripts may raise causes from their own events ("Was reset" firing
    // "Reset" on itself); a cause raised while more than this many firings
    // are under way is dropped with a log line, so such a loop ends instead
    // of running the stack out.
    static constexpr int32_t kMaxNestedFirings = 64;
    static int32_t GetFiringDepth() { return s_firingDepth; }

private:
    // Counts one firing under way for its scope (also when an exception
    // leaves it); refused, with the log line, when it is one too deep.
    class FiringScope {
    public:
        explicit FiringScope(int32_t id);
        ~FiringScope();
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;
        bool IsRefused() const { return m_refused; }

    private:
        bool m_refused;
    };

    static int32_t s_firingDepth;
    uint32_t m_mask = 0;
    PtrVector<Link> m_links;
};

// Reads the "Link" block the reader is on; appends the links made to the
// output and returns their number. Leaves the reader on the first entry
// after the block.
int32_t ReadLinkBlock(PtrVector<Link>& output, PropertyReader& reader);
