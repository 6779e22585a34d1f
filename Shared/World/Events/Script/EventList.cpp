/*
 * Owns the events of a script link: reads them from a property block, drops those not meant for
 * the platform, fires the rest and deletes them at the end. ReadEventList creates the events and
 * fills them from their shared block. Fire applies the filters and chances in list order, then
 * splits an event's firings between immediate calls and a timer.
 */
#include "Shared/World/Events/Script/EventList.h"

#include <string>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventTimer.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/ScriptFactory.h"
#include "Shared/World/Events/Script/ScriptPlatform.h"
#include "Shared/World/Events/Script/SplitAlternatives.h"

EventList::~EventList()
{
    Clear();
}

// Ownership passes to the caller; the list no longer deletes this event.
Event* EventList::Take(size_t index)
{
    Event* event = m_events[index];
    m_events.Erase(index, 1);
    return event;
}

void EventList::Clear()
{
    while (!m_events.IsEmpty()) {
        Event* event = m_events.Back();
        m_events.Erase(m_events.Count() - 1, 1);
        delete event;
    }
}

void EventList::FilterByPlatform()
{
    // Walking backwards keeps the indices still to visit valid when Take closes the gap.
    for (size_t i = m_events.Count(); i-- > 0;) {
        uint8_t flags = m_events[i]->GetData().platformFlags;
        if (flags == 0)
            continue;
        // Bit 0 drops the event outright; the higher bits, shifted down by one, must meet the
        // platform mask.
        bool keep = (flags & 1) == 0 && ((flags >> 1) & kScriptPlatformMask) != 0;
        if (!keep)
            delete Take(i);
    }
}

void EventList::Fire(Level* level, Actor* instigator, Actor* owner, EventTimerList** timerSlot)
{
    float cumulative = 0.0f;
    float roll = 0.0f;
    bool chosen = false;
    for (size_t i = 0; i < m_events.Count(); ++i) {
        Event* event = m_events[i];
        const Event::Data& data = event->GetData();
        if (!data.modeFilter.IsEmpty()
            && CompareNoCase(owner ? owner->GetModeName() : "", data.modeFilter.CStr()) != 0)
            continue;
        if (data.loopFilter != 0) {
            int32_t loops = owner ? owner->GetAnimationLoopCount() : 0;
            // A filter of 3 wants exactly 3 loops; -3 accepts up to 3.
            if (data.loopFilter > 0 ? loops != data.loopFilter : loops > -data.loopFilter)
                continue;
        }
        float percent = data.percent;
        if (percent > 0.0f) {
            if (chosen)
                continue;
            // One roll serves the whole group. With shares 30 and 50, a roll of 45 passes over the
            // first and picks the second at 80; above 80 neither fires.
            if (cumulative == 0.0f)
                roll = RandomFloat(0.0f, 100.0f);
            cumulative += percent;
            if (!(roll <= cumulative))
                continue;
            chosen = true;
        }
        int32_t repeats = event->GetRepeats();
        // With repeats 3, no delay gives 4 immediate firings and none timed; a delay gives 1
        // immediate and 3 timed. A delay with no repeats gives 0 and 1.
        int32_t immediate = data.delay == 0.0f ? repeats + 1 : (repeats != 0 ? 1 : 0);
        int32_t timed = repeats < 0 ? -1 : repeats - immediate + 1;
        if ((timed < 0 || timed > 0) && timerSlot) {
            if (!*timerSlot)
                *timerSlot = new EventTimerList;
            (*timerSlot)->Add(new EventTimer(event, instigator, timed));
        }
        if (percent < 0.0f) {
            if (RandomFloat(0.0f, 100.0f) <= -percent)
                event->Fire(1, level, instigator, owner);
        } else if (immediate > 0) {
            event->Fire(immediate, level, instigator, owner);
        }
    }
}

void EventList::ExecuteAtPoint(Level*, Particle* context)
{
    for (size_t i = 0; i < m_events.Count(); ++i)
        m_events[i]->ExecuteAtPoint(context);
}

int32_t ReadEventList(EventList& list, PropertyReader& reader, size_t room)
{
    const int32_t depth = reader.GetDepth();
    std::vector<Event*> made;
    for (const std::string& name : SplitAlternatives(reader.GetValueText())) {
        Event* event = ScriptFactory::CreateEvent(name.c_str());
        if (!event)
            continue;
        if (list.Count() >= room) {
            LogPrintf("Link block holds more than %d events; '%s' dropped.\n", int(room), name.c_str());
            delete event;
            continue;
        }
        list.Append(event);
        made.push_back(event);
    }
    // Events named together share one block, so each pass returns to this position and reads it
    // again.
    reader.SavePosition();
    if (made.empty()) {
        reader.Next();
        // With no event to fill, the deeper lines are skipped unread.
        while (!reader.AtEnd() && reader.GetDepth() > depth)
            reader.Next();
        return 0;
    }
    for (Event* event : made) {
        reader.RestorePosition();
        reader.Next();
        while (!reader.AtEnd() && reader.GetDepth() == depth + 1) {
            if (event->ReadProperty(reader))
                reader.LogAccepted("");
            else
                reader.LogRejected("Link property");
            reader.Next();
        }
    }
    return int32_t(made.size());
}
