/*
 * Makes channel links and runs them frame by frame. Run first advances the modifier, which returns
 * the time to use, then evaluates it against the stored source references and applies the result
 * to the partner. The stored references are what the value is measured from, so they move only
 * after Apply, and only when the modifier does not set its channel.
 */
#include "Shared/World/Core/Channels/ChannelLink.h"

#include <new>

#include "Shared/World/Core/Actor/Actor.h"

ChannelLink* ChannelLink::Create(Actor* owner, Actor* partner, int32_t kind, const ChannelModifier& modifier)
{
    if (!owner || !partner)
        return nullptr;
    ChannelLink* link = new (std::nothrow) ChannelLink;
    if (!link)
        return nullptr;
    link->partner.Set(partner);
    link->kind = kind;
    link->modifier = modifier;
    link->modifier.ResetCurves();
    link->sourcePosition = owner->position;
    owner->CopyEulerAngles(link->sourceAngles);
    link->targetPosition = partner->position;
    return link;
}

bool ChannelLink::Run(Actor* owner, float dt)
{
    Actor* target = partner.Get();
    if (!target || !owner)
        return false;
    // Shorter than dt in the frame where the lifetime ends, so the last value covers only the time
    // that was left.
    float used = modifier.Advance(dt);
    float value = modifier.Evaluate(owner, sourcePosition, sourceAngles, used);
    modifier.Apply(value, target, targetPosition);
    if (!modifier.IsSet()) {
        targetPosition = target->position;
        sourcePosition = owner->position;
        owner->CopyEulerAngles(sourceAngles);
    }
    return !modifier.IsExpired();
}

void ChannelLink::StoreReferences(Actor* owner)
{
    Actor* target = partner.Get();
    if (kind == 2 || !owner || !target)
        return;
    targetPosition = target->position;
    sourcePosition = owner->position;
    owner->CopyEulerAngles(sourceAngles);
}
