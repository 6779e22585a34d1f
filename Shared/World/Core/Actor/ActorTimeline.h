#pragma once
// An actor's time component: the type's clock entry (the link list of key
// 0) run as a looping timeline, and the link list of the animation playing,
// both fired with cause "Time" once their window is known. Built from the
// type's link-list entries; owns its own event timers.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;
class EventTimerList;
class LinkList;
struct AnimationLinkList;

class ActorTimeline {
public:
    WORLD_ALLOCATED_CLASS

    // The window being fired: 1 the clock's, 2 the animation's.
    enum Mode : int32_t { kTimeDriven = 1, kAnimationDriven = 2 };

    explicit ActorTimeline(const PtrVector<AnimationLinkList>* entries);
    ActorTimeline(const ActorTimeline&) = delete;
    ActorTimeline& operator=(const ActorTimeline&) = delete;
    ~ActorTimeline();

    // Once a frame: the event timers, then the clock with its cause.
    void Update(Actor* actor, float dt);
    // From the animation update: the animation's time before and after the
    // step and the key of the animation playing.
    void AnimationProgress(Actor* actor, float previousTime, float currentTime, uint32_t animationId);

    const PtrVector<AnimationLinkList>* entries;
    EventTimerList* eventTimers = nullptr;
    LinkList* animationLinks = nullptr;
    LinkList* clockLinks = nullptr;
    int32_t mode = 0;
    float previousTime = 0.0f;
    float currentTime = 0.0f;
    float period = 0.0f;
    float animationTime = 0.0f;
    float animationPreviousTime = 0.0f;
    int32_t currentAnimationId = -1;

private:
    void Fire(Actor* actor, LinkList* links);
};
