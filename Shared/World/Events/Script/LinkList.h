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
    // are under way is dropped, so such a loop ends instead of running the
    // stack out.
    static constexpr int32_t kMaxNestedFirings = 64;
    // Two such events in one link double the firings at every level: one
    // firing from outside the scripts may start at most this many others
    // before the rest are dropped too. The drops of one outer firing are
    // logged in one line when it ends, at most one line a frame.
    static constexpr int32_t kMaxFiringsStarted = 10000;
    static int32_t GetFiringDepth() { return s_firingDepth; }
    // The game starts each of its frames here (and once when it is made).
    static void StartFrame();

private:
    // Counts one firing under way for its scope (also when an exception
    // leaves it); refused when it is one too deep or past the budget.
    class FiringScope {
    public:
        explicit FiringScope(int32_t id);
        ~FiringScope();
        FiringScope(const FiringScope&) = delete;
        FiringScope& operator=(const FiringScope&) = delete;
        bool IsRefused() const { return m_refused; }

    private:
        bool m_refused;
        bool m_outer;
    };

    static int32_t s_firingDepth;
    // Since the outermost firing under way began.
    static int32_t s_firingsStarted;
    static int32_t s_refused;
    static int32_t s_firstRefusedId;
    static int32_t s_firstRefusedDepth;
    static uint64_t s_frame;
    static uint64_t s_loggedFrame;
    uint32_t m_mask = 0;
    PtrVector<Link> m_links;
};

// Reads the "Link" block the reader is on; appends the links made to the
// output and returns their number. Leaves the reader on the first entry
// after the block.
int32_t ReadLinkBlock(PtrVector<Link>& output, PropertyReader& reader);
