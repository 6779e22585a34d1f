/*
 * Builds an owner's links from "Link" blocks and carries a raised cause to their events. Read has
 * ReadLinkBlock pair causes with events, drops links not meant for this platform and hands the
 * rest to Insert, which keeps them sorted by cause id. FireCause and FireCauseAtPoint walk that
 * sorted list, skipping lower ids and stopping at the first higher one. Both open a FiringScope
 * first; its counters are static, so firings that events start in other owners' lists count
 * against the same limits.
 */
#include "Shared/World/Events/Script/LinkList.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseRetriggerList.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/Link.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"
#include "Shared/World/Events/Script/ScriptFactory.h"
#include "Shared/World/Events/Script/ScriptLog.h"
#include "Shared/World/Events/Script/SplitAlternatives.h"

int32_t LinkList::s_firingDepth = 0;
int32_t LinkList::s_firingsStarted = 0;
int32_t LinkList::s_refused = 0;
int32_t LinkList::s_firstRefusedId = 0;
int32_t LinkList::s_firstRefusedDepth = 0;
uint64_t LinkList::s_frame = 0;
// The highest value, so that frame 0 does not count as logged already.
uint64_t LinkList::s_loggedFrame = ~uint64_t(0);

void LinkList::StartFrame()
{
    ++s_frame;
}

namespace {

// The room a link block gives its causes.
constexpr size_t kLinkCauseRoom = 10;

// Offers the cause key the reader is on to every cause: the first decides
// whether it is accepted; the others' refusals are reported.
void ReadCauseKey(PropertyReader& reader, const std::vector<std::unique_ptr<Cause>>& causes)
{
    if (!causes[0]->ReadProperty(reader)) {
        reader.LogRejected("Cause property");
        return;
    }
    reader.LogAccepted("");
    for (size_t i = 1; i < causes.size(); ++i) {
        if (!causes[i]->ReadProperty(reader))
            reader.LogRejected("Replicated cause property");
    }
}

// A "Cause" entry: makes the causes when the block has none yet, then hands
// them the entry's indented keys.
void ReadCauseEntry(PropertyReader& reader, std::vector<std::unique_ptr<Cause>>& causes)
{
    const int32_t depth = reader.GetDepth();
    // Once a cause exists, a further "Cause" entry adds none: its name is ignored and its keys go
    // to the causes already made.
    if (causes.empty()) {
        for (const std::string& name : SplitAlternatives(reader.GetValueText())) {
            std::unique_ptr<Cause> cause(ScriptFactory::CreateCause(name.c_str()));
            if (!cause)
                continue;
            if (causes.size() >= kLinkCauseRoom) {
                LogPrintf("Link block holds more than %d causes; '%s' dropped.\n", int(kLinkCauseRoom),
                          name.c_str());
                continue;
            }
            causes.push_back(std::move(cause));
        }
    }
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        // Without a cause the keys are still stepped over, so that the reader ends on the entry
        // after them.
        if (!causes.empty())
            ReadCauseKey(reader, causes);
        reader.Next();
    }
}

} // namespace

LinkList::~LinkList()
{
    while (!m_links.IsEmpty()) {
        Link* link = m_links.Back();
        m_links.Erase(m_links.Count() - 1, 1);
        delete link;
    }
}

int32_t ReadLinkBlock(PtrVector<Link>& output, PropertyReader& reader)
{
    const int32_t depth = reader.GetDepth();
    // Held here until handed on: a fatal error while an event reads its keys
    // (a file it loads is missing) unwinds through the block.
    auto link = std::make_unique<Link>();
    std::vector<std::unique_ptr<Cause>> causes;
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        if (reader.IsKey("Cause")) {
            ReadCauseEntry(reader, causes);
        } else if (reader.IsKey("Events")) {
            // Only a heading: the entries indented under it are still deeper than the block and
            // come round in this loop.
            reader.Next();
        } else if (reader.IsKey("Event")) {
            // The entry is tried as a condition first; null sends it to the event reader.
            if (LinkCondition* condition = ReadLinkCondition(reader))
                link->AddConditionList()->PushBack(condition);
            else
                ReadEventList(link->GetEvents(), reader, kLinkEventRoom);
        } else {
            reader.LogRejected("Link property");
            reader.Next();
        }
    }

    // Without a cause the block yields nothing, and the link's events and conditions are freed
    // with it.
    if (causes.empty())
        return 0;
    if (causes.size() == 1) {
        link->SetCause(causes[0].release());
        output.PushBack(link.release());
        return 1;
    }
    // Alternatives pair off: cause k takes event k alone; the first link
    // keeps the conditions.
    EventList& events = link->GetEvents();
    // With 3 causes and 2 events there are 2 pairs, and the third cause is freed with the vector;
    // with 2 causes and 5 events the last 3 events are deleted. Without events there is no pair
    // and no link.
    const size_t pairs = causes.size() < events.Count() ? causes.size() : events.Count();
    std::vector<Link*> made;
    if (pairs > 0) {
        made.push_back(link.release());
        for (size_t k = 1; k < pairs; ++k) {
            Link* extra = new Link;
            extra->SetCause(causes[k].release());
            extra->GetEvents().Append(events.Get(k));
            made.push_back(extra);
        }
        made[0]->SetCause(causes[0].release());
        // The first link keeps event 0; the events it handed on leave it
        // without being deleted, those from `pairs` on are deleted.
        while (events.Count() > pairs)
            delete events.Take(events.Count() - 1);
        while (events.Count() > 1)
            events.Take(events.Count() - 1);
    }
    for (Link* each : made)
        output.PushBack(each);
    return int32_t(made.size());
}

void LinkList::Read(PropertyReader& reader, int32_t)
{
    while (!reader.AtEnd() && reader.IsKey("Link")) {
        PtrVector<Link> read;
        ReadLinkBlock(read, reader);
        for (Link* link : read) {
            link->GetEvents().FilterByPlatform();
            // ReadLinkBlock puts a cause in each link it outputs, so GetCause() is not null here.
            if (!link->GetEvents().IsEmpty() && link->GetCause()->IsForThisPlatform())
                Insert(link);
            else
                delete link;
        }
    }
}

void LinkList::Insert(Link* link)
{
    const int32_t id = link->GetCauseId();
    // Ids outside 0 to 31 get no bit; shifting by them would be undefined.
    if (id >= 0 && id < 32)
        m_mask |= 1u << id;
    size_t at = 0;
    // Passing equal ids keeps links of one cause in file order: with ids 3, 5, 5, 9 a new 5 goes
    // to index 3.
    while (at < m_links.Count() && m_links[at]->GetCauseId() <= id)
        ++at;
    m_links.InsertCopies(at, 1, link);
}

LinkList::FiringScope::FiringScope(int32_t id) : m_outer(s_firingDepth == 0)
{
    // The outermost firing starts a new budget; depth and count are 0 then, so it is never refused
    // itself.
    if (m_outer) {
        s_firingsStarted = 0;
        s_refused = 0;
    }
    // Depth counts the firings under way before this one: at 64 it still goes ahead as the 65th,
    // at 65 it is refused. The outer firing counts toward the 10000.
    m_refused = s_firingDepth > kMaxNestedFirings || s_firingsStarted >= kMaxFiringsStarted;
    if (m_refused) {
        if (s_refused++ == 0) {
            s_firstRefusedId = id;
            s_firstRefusedDepth = s_firingDepth;
        }
        return;
    }
    ++s_firingDepth;
    ++s_firingsStarted;
}

LinkList::FiringScope::~FiringScope()
{
    // A refused scope never raised the depth, so it must not lower it.
    if (m_refused)
        return;
    --s_firingDepth;
    if (!m_outer || s_refused == 0)
        return;
    // One line a frame while a game runs its frames, else one an outer firing.
    if (g_game && s_loggedFrame == s_frame)
        return;
    s_loggedFrame = s_frame;
    char more[48] = "";
    if (s_refused > 1)
        std::snprintf(more, sizeof more, " (nor %d more causes)", s_refused - 1);
    if (s_firstRefusedDepth > kMaxNestedFirings)
        LogPrintf("Cause %d not fired%s: %d cause firings are already under way.\n", int(s_firstRefusedId), more,
                  int(s_firstRefusedDepth));
    else
        LogPrintf("Cause %d not fired%s: %d cause firings were already started by one outer firing.\n",
                  int(s_firstRefusedId), more, int(kMaxFiringsStarted));
}

bool LinkList::ShouldWalk(int32_t id) const
{
    if (id >= 32)
        return true;
    return id >= 0 && (m_mask & (1u << id)) != 0;
}

bool LinkList::HasCause(int32_t id) const
{
    for (Link* link : m_links) {
        if (link->GetCauseId() == id)
            return true;
    }
    return false;
}

void LinkList::FireCause(int32_t id, Level* level, Actor* instigator, Actor* owner, const void* argument,
                         EventTimerList** timerSlot, CauseRetriggerList** retriggerSlot)
{
    FiringScope firing(id);
    if (firing.IsRefused())
        return;
    // The lists are never changed after loading, so an event that changes
    // or destroys the owner does not disturb the walk.
    for (size_t i = 0; i < m_links.Count(); ++i) {
        Link* link = m_links[i];
        const int32_t linkId = link->GetCauseId();
        if (linkId < id)
            continue;
        if (linkId > id)
            break;
        Cause* cause = link->GetCause();
        // A retrigger time of 0 means no wait. Otherwise a cause still in the owner's retrigger
        // list is passed over.
        const float retrigger = cause->GetRetriggerTime();
        if (retrigger != 0.0f && retriggerSlot && *retriggerSlot && (*retriggerSlot)->Contains(cause))
            continue;
        if (owner && cause->HasModeFilter() && !cause->MatchesMode(owner))
            continue;
        if (!cause->Test(instigator, owner, argument))
            continue;
        if (link->HasConditions()
            && !MapConditionMode(*link->GetConditions(), level, cause->GetConditionMode(), instigator, owner))
            continue;
        // Entered only once the tests above have passed, and before the events fire, so that an
        // event raising the same cause on this owner finds it waiting. Without a slot there is no
        // wait.
        if (retrigger != 0.0f && retriggerSlot) {
            if (!*retriggerSlot)
                *retriggerSlot = new CauseRetriggerList;
            (*retriggerSlot)->Add(retrigger, cause);
        }
        ScriptLog::CauseScope scope(id);
        link->GetEvents().Fire(level, instigator, owner, timerSlot);
    }
}

// Unlike FireCause, this applies no mode filter, link conditions or retrigger time, and passes no
// timer slot.
void LinkList::FireCauseAtPoint(int32_t id, Level* level, Particle* context, const void* argument)
{
    FiringScope firing(id);
    if (firing.IsRefused())
        return;
    for (size_t i = 0; i < m_links.Count(); ++i) {
        Link* link = m_links[i];
        const int32_t linkId = link->GetCauseId();
        if (linkId < id)
            continue;
        if (linkId > id)
            break;
        if (link->GetCause()->TestAtPoint(context, argument))
            link->GetEvents().ExecuteAtPoint(level, context);
    }
}
