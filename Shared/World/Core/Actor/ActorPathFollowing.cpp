// An actor following a path of its level: the follower in the extras, its
// attaching, its update with the arrival and departure causes, and the
// follower read from data.
#include "Shared/World/Core/Actor/Actor.h"

#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseId.h"

// A null record is accepted, so callers can pass an empty follower slot without testing it first.
void DestroyActorRecord(ActorPathFollower* record)
{
    if (record && Simulation())
        Simulation()->DeletePathFollower(record);
}

namespace {

ActorPathFollower* FollowerOf(const ActorExtras* extras)
{
    return extras ? extras->pathFollower : nullptr;
}

// -1 stands for no node. It is the answer without extras, follower or services, and
// UpdatePathFollowing tests for it before it fires a cause.
int32_t Node(const ActorExtras* extras, SimulationServices::FollowerNode which)
{
    ActorPathFollower* follower = FollowerOf(extras);
    SimulationServices* sim = Simulation();
    return follower && sim ? sim->GetFollowerNode(follower, which) : -1;
}

// A follower with a path that waits to be attached is attached now.
void AttachIfNeeded(Actor* actor, ActorPathFollower* follower, SimulationServices* sim)
{
    if (actor->extras->path && sim->FollowerNeedsAttaching(follower)) {
        sim->AttachFollower(follower, actor);
        sim->SetFollowerNeedsAttaching(follower, false);
    }
}

} // namespace

void Actor::UpdatePathFollowing(float dt)
{
    ActorPathFollower* follower = FollowerOf(extras);
    SimulationServices* sim = Simulation();
    if (!follower || !sim)
        return;
    // A held actor is still attached to its path, but the zeroed dt makes the test below end the
    // update before the follower moves.
    if (IsHeld()) {
        AttachIfNeeded(this, follower, sim);
        dt = 0.0f;
    }
    if (dt <= 0.0f)
        return;
    // Both nodes are read before the update so that a change shows afterwards: departed going from
    // 2 to 3 fires PathDepart, while a change to -1 fires nothing.
    int32_t arrived = sim->GetFollowerNode(follower, SimulationServices::kArrivedNode);
    int32_t departed = sim->GetFollowerNode(follower, SimulationServices::kDepartedNode);
    AttachIfNeeded(this, follower, sim);
    if (extras->platform) {
        // The platform's sag reaches the follower as a downward offset: a sag of 0.2 gives (0,
        // -0.2, 0).
        Vec3 offset{0.0f, -extras->platform->sag.current, 0.0f};
        sim->UpdateFollower(follower, this, dt, &offset);
    } else {
        sim->UpdateFollower(follower, this, dt, nullptr);
    }
    // The update may have run scripts that dropped the follower.
    follower = FollowerOf(extras);
    if (!follower)
        return;
    // Both nodes are read before either cause fires, so nothing after the first FireCause touches
    // the follower again.
    int32_t nowDeparted = sim->GetFollowerNode(follower, SimulationServices::kDepartedNode);
    int32_t nowArrived = sim->GetFollowerNode(follower, SimulationServices::kArrivedNode);
    if (nowDeparted != departed && nowDeparted != -1)
        FireCause(CauseId::PathDepart, this, nullptr);
    if (nowArrived != arrived && nowArrived != -1)
        FireCause(CauseId::PathArrive, this, nullptr);
}

int32_t Actor::GetPathCurrentNode()
{
    return Node(extras, SimulationServices::kCurrentNode);
}

int32_t Actor::GetPathNextNode()
{
    return Node(extras, SimulationServices::kNextNode);
}

int32_t Actor::GetPathArrivedNode()
{
    return Node(extras, SimulationServices::kArrivedNode);
}

int32_t Actor::GetPathDepartedNode()
{
    return Node(extras, SimulationServices::kDepartedNode);
}

// The actor takes ownership of the follower, and null drops the one it has, which is how
// StartFalling takes an actor off its path.
void Actor::SetPathFollower(ActorPathFollower* follower)
{
    if (!extras && !follower)
        return;
    ActorExtras* record = GetExtras();
    if (!record)
        return;
    // Setting the follower already held must not delete it, because the same pointer is stored
    // again below.
    if (record->pathFollower != follower)
        DestroyActorRecord(record->pathFollower);
    record->pathFollower = follower;
    // The follower takes over the path already in the extras, so SetPath and SetPathFollower work
    // in either order.
    if (follower && Simulation())
        Simulation()->SetFollowerPath(follower, record->path);
}

void Actor::SetPath(Path* path)
{
    if (!path && !extras)
        return;
    ActorExtras* record = GetExtras();
    if (!record)
        return;
    // The path is stored even when there is no follower yet; one set later picks it up in
    // SetPathFollower.
    record->path = path;
    if (record->pathFollower && Simulation())
        Simulation()->SetFollowerPath(record->pathFollower, path);
}

void Actor::FollowPath(Path* path)
{
    // This runs before the null test, so a null path still clears the stored one and is passed on
    // to an existing follower, which stays until DropUnusedPathFollower removes it.
    SetPath(path);
    SimulationServices* sim = Simulation();
    if (!path || !extras || !sim)
        return;
    if (!extras->pathFollower)
        extras->pathFollower = sim->CreatePathFollower();
    if (!extras->pathFollower)
        return;
    // A follower created just above has not been given the path, since SetPath ran before it
    // existed.
    sim->SetFollowerPath(extras->pathFollower, path);
    sim->AttachFollower(extras->pathFollower, this);
}

void Actor::FollowPathById(int32_t pathId)
{
    SimulationServices* sim = Simulation();
    // Without services or a level the path is null, and FollowPath then clears the actor's path.
    Path* path = sim && level ? sim->FindPathById(level, pathId) : nullptr;
    FollowPath(path);
}

void Actor::DropUnusedPathFollower()
{
    if (extras && extras->pathFollower && !extras->path) {
        DestroyActorRecord(extras->pathFollower);
        // The slot must be cleared after the deletion, or FollowerOf would go on handing out a
        // freed follower.
        extras->pathFollower = nullptr;
    }
}

void Actor::MarkPathFollowerForAttach()
{
    // This only sets the mark. The next UpdatePathFollowing that finds a path does the attaching
    // and clears the mark.
    if (ActorPathFollower* follower = FollowerOf(extras); follower && Simulation())
        Simulation()->SetFollowerNeedsAttaching(follower, true);
}

void Actor::PausePathFollower()
{
    if (ActorPathFollower* follower = FollowerOf(extras); follower && Simulation())
        Simulation()->PauseFollower(follower);
}

void Actor::ResumePathFollower()
{
    if (ActorPathFollower* follower = FollowerOf(extras); follower && Simulation())
        Simulation()->ResumeFollower(follower);
}

void Actor::SetPathTargetNode(int32_t node)
{
    if (ActorPathFollower* follower = FollowerOf(extras); follower && Simulation())
        Simulation()->SetFollowerTargetNode(follower, node);
}

int32_t Actor::GetPathFirstNode()
{
    ActorPathFollower* follower = FollowerOf(extras);
    return follower && Simulation() ? Simulation()->GetFollowerFirstNode(follower) : -1;
}

// A follower read from data is kept only when it slides on its path.
bool Actor::ReadPathFollowerProperty(PropertyReader& reader)
{
    SimulationServices* sim = Simulation();
    if (!sim)
        return false;
    // An existing follower reads the property itself; a new one is created only for a property
    // that the services recognise as a follower's.
    if (ActorPathFollower* follower = FollowerOf(extras))
        return sim->ReadPathFollowerProperty(follower, reader);
    if (!sim->IsPathFollowerProperty(reader))
        return false;
    ActorPathFollower* candidate = sim->CreatePathFollower();
    if (!candidate)
        return true;
    sim->ReadPathFollowerProperty(candidate, reader);
    // The property has to be read into the candidate before this test. From here the candidate has
    // one owner: the extras when it is kept, otherwise it is deleted below.
    ActorExtras* record = sim->IsNotSliding(candidate) ? nullptr : GetExtras();
    if (record)
        record->pathFollower = candidate;
    else
        sim->DeletePathFollower(candidate);
    return true;
}
