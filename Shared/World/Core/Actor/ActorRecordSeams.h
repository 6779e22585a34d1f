#pragma once
// Records an actor (or its extras) owns whose classes live in other files of
// the world core and of world simulation: the owner frees them through
// these functions, each defined beside its class, so that the actor's
// files need not see the classes themselves.
class ActorLinkList;
class ActorPathFollower;
class ActorTimeline;
class BounceComponent;
class GroundContact;
class PlatformComponent;
class SpinComponent;
class SpinInertiaComponent;
class TimedControllerList;

void DestroyActorRecord(ActorLinkList* record);
void DestroyActorRecord(ActorPathFollower* record);
void DestroyActorRecord(ActorTimeline* record);
void DestroyActorRecord(BounceComponent* record);
void DestroyActorRecord(GroundContact* record);
void DestroyActorRecord(PlatformComponent* record);
void DestroyActorRecord(SpinComponent* record);
void DestroyActorRecord(SpinInertiaComponent* record);
void DestroyActorRecord(TimedControllerList* record);
