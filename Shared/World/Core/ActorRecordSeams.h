#pragma once
// Records an actor owns whose classes belong to parts of the world core
// that are not built yet. Nothing makes them today, so the pointers stay
// null; the actor frees them through these functions, which the owning
// parts define when they land (each now frees nothing).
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
