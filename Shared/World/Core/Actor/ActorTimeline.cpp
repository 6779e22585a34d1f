/*
 * Keeps two time windows for an actor, a looping clock and the playing animation, and fires the
 * cause Time on the link list of each. The callback registered by SetTimeline advances the clock,
 * while AnimationProgress is handed its times and looks up a new list when the animation changes.
 * Each sets its times and mode before firing, so code run by the links can read the window through
 * the actor's getters. Both windows share one list of event timers.
 */
#include "Shared/World/Core/Actor/ActorTimeline.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/ActorTypes/AnimationLinkList.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"

// The table is kept by pointer and searched again on animation changes, so it must outlive the
// timeline. The first entry with key 0 supplies the clock; without one, Update only runs the event
// timers.
ActorTimeline::ActorTimeline(const PtrVector<AnimationLinkList>* table) : entries(table)
{
    if (!entries)
        return;
    for (size_t i = 0; i < entries->Count(); ++i) {
        const AnimationLinkList* entry = (*entries)[i];
        if (entry && entry->animationKey == 0) {
            clockLinks = entry->links;
            period = entry->time;
            break;
        }
    }
}

ActorTimeline::~ActorTimeline()
{
    if (eventTimers) {
        eventTimers->Clear();
        delete eventTimers;
        eventTimers = nullptr;
    }
}

void ActorTimeline::Fire(Actor* actor, LinkList* links)
{
    // The timer list goes by address, so the call can fill in the pointer, which starts null; the
    // destructor frees what it holds.
    links->FireCause(CauseId::Time, actor->GetLevel(), actor, actor, nullptr, &eventTimers, nullptr);
}

void ActorTimeline::Update(Actor* actor, float dt)
{
    // Stepped before the clock fires, so a timer started by that firing doesn't also lose this
    // step's dt.
    if (eventTimers && !eventTimers->IsEmpty())
        eventTimers->Update(dt, actor->GetLevel(), actor);
    if (!clockLinks)
        return;
    currentTime += dt;
    // The remainder is kept: with a period of 2, 1.9 plus 0.3 wraps to 0.2. previousTime is still
    // 1.9 then, so a window whose previous time exceeds its current one has wrapped.
    if (currentTime > period)
        currentTime -= period;
    mode = kTimeDriven;
    Fire(actor, clockLinks);
    // Moved up only after firing, since the links need the old value as the start of the window.
    previousTime = currentTime;
}

void ActorTimeline::AnimationProgress(Actor* actor, float previous, float current, uint32_t animationId)
{
    // The table is searched only when the id changes, and a search that finds nothing is
    // remembered as well. The initial -1 makes the first call for id 0 count as a change.
    if (int32_t(animationId) != currentAnimationId) {
        animationLinks = nullptr;
        // Key 0 is the clock's entry (and the key of no animation playing):
        // it is never an animation's list.
        for (size_t i = 0; animationId != 0 && entries && i < entries->Count(); ++i) {
            const AnimationLinkList* entry = (*entries)[i];
            if (entry && entry->animationKey == animationId) {
                animationLinks = entry->links;
                break;
            }
        }
        currentAnimationId = int32_t(animationId);
    }
    // Stored even when the animation has no links, so the getters still follow it.
    animationPreviousTime = previous;
    animationTime = current;
    if (animationLinks) {
        mode = kAnimationDriven;
        Fire(actor, animationLinks);
    }
}

// ---- The actor's side ----

void DestroyActorRecord(ActorTimeline* record)
{
    delete record;
}

void Actor::SetTimeline(const PtrVector<AnimationLinkList>* animationLinkLists)
{
    if (!animationLinkLists || animationLinkLists->IsEmpty())
        return;
    ActorTimeline* replacement = new (std::nothrow) ActorTimeline(animationLinkLists);
    if (!replacement)
        return;
    // The old timeline goes only once its replacement exists, so a failed allocation leaves it
    // running.
    delete timeline;
    timeline = replacement;
    AddUpdateCallback(-5, &Actor::TimelineCallback, 0);
}

void Actor::TimelineCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->UpdateTimeline(dt);
}

void Actor::UpdateTimeline(float dt)
{
    if (timeline)
        timeline->Update(this, dt);
}

float Actor::GetAnimationPreviousTime() const
{
    return timeline ? timeline->animationPreviousTime : 0.0f;
}

float Actor::GetAnimationCurrentTime() const
{
    return timeline ? timeline->animationTime : 0.0f;
}

// Differs from the current time only while the clock is firing; once Update returns the two are
// equal.
float Actor::GetTimelinePreviousTime() const
{
    return timeline ? timeline->previousTime : 0.0f;
}

float Actor::GetTimelineCurrentTime() const
{
    return timeline ? timeline->currentTime : 0.0f;
}

// Tells which window fired last, as mode keeps its value until the other one fires.
bool Actor::IsTimelineAnimationDriven() const
{
    return timeline && timeline->mode == ActorTimeline::kAnimationDriven;
}
