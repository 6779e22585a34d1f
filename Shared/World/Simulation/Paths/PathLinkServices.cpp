/*
 * Forwards calls on followers, paths and actor links to the real classes and holds no state of its
 * own. A follower, path, link or level may be null: actions then do nothing, and queries give a
 * neutral answer such as -1, 0 or null. Actor pointers are handed on unchecked.
 */
#include "Shared/World/Simulation/Paths/PathLinkServices.h"

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Links/ActorLink.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"

// The nothrow form asks for null instead of an exception when memory runs out, and the other
// follower calls accept that null. The caller owns the result and gives it back to
// DeletePathFollower.
ActorPathFollower* PathLinkServices::CreatePathFollower()
{
    return new (std::nothrow) ActorPathFollower;
}

void PathLinkServices::DeletePathFollower(ActorPathFollower* follower)
{
    delete follower;
}

bool PathLinkServices::IsPathFollowerProperty(PropertyReader& reader)
{
    return ActorPathFollower::IsProperty(reader);
}

bool PathLinkServices::ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader)
{
    return follower && follower->ReadProperty(reader);
}

bool PathLinkServices::IsNotSliding(const ActorPathFollower* follower)
{
    // Without a follower nothing slides, so the answer is true, unlike the other yes-or-no queries
    // here.
    return !follower || follower->IsNotSliding();
}

// The base SetPath also puts the path time back to 0.
void PathLinkServices::SetFollowerPath(ActorPathFollower* follower, Path* path)
{
    if (follower)
        follower->SetPath(path);
}

void PathLinkServices::AttachFollower(ActorPathFollower* follower, Actor* actor)
{
    if (follower)
        follower->Attach(actor);
}

void PathLinkServices::UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset)
{
    if (follower)
        follower->Update(actor, dt, offset);
}

void PathLinkServices::PauseFollower(ActorPathFollower* follower)
{
    if (follower)
        follower->Pause();
}

void PathLinkServices::ResumeFollower(ActorPathFollower* follower)
{
    if (follower)
        follower->Resume();
}

int32_t PathLinkServices::GetFollowerNode(const ActorPathFollower* follower, FollowerNode which)
{
    if (!follower)
        return -1;
    switch (which) {
    case SimulationServices::kCurrentNode:
        return follower->currentNode;
    case SimulationServices::kNextNode:
        return follower->nextNode;
    case SimulationServices::kArrivedNode:
        return follower->arrivedNode;
    case SimulationServices::kDepartedNode:
        return follower->departedNode;
    }
    // Reached only by a value outside the four cases; -1 is also what the fields hold before a
    // node is set.
    return -1;
}

bool PathLinkServices::FollowerNeedsAttaching(const ActorPathFollower* follower)
{
    return follower && follower->IsAttachPending();
}

void PathLinkServices::SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs)
{
    if (follower)
        follower->SetAttachPending(needs ? 1 : 0);
}

void PathLinkServices::SetFollowerTargetNode(ActorPathFollower* follower, int32_t node)
{
    if (follower)
        follower->SetTargetNode(node);
}

int32_t PathLinkServices::GetFollowerFirstNode(const ActorPathFollower* follower)
{
    return follower ? follower->GetFirstNodeIndex() : -1;
}

Path* PathLinkServices::FindPathById(Level* level, int32_t pathId)
{
    return level ? level->GetPaths().FindById(pathId) : nullptr;
}

const char* PathLinkServices::GetPathName(const Path* path)
{
    return path ? path->GetName() : "";
}

int32_t PathLinkServices::GetPathNodeCount(const Path* path)
{
    return path ? path->spline.GetNodeCount() : 0;
}

Path* PathLinkServices::FindPathByName(Level* level, const char* name)
{
    return level && name ? level->GetPaths().FindByName(name) : nullptr;
}

void PathLinkServices::CommandFollower(ActorPathFollower* follower, int32_t flags, int32_t node)
{
    // The bits are those of PathFollower::Command; a node of -1 stands for the next node with the
    // target and go-to bits.
    if (follower)
        follower->Command(uint32_t(flags), node);
}

int32_t PathLinkServices::GetFollowerLastNode(const ActorPathFollower* follower)
{
    return follower ? follower->GetLastNodeIndex() : -1;
}

Actor* PathLinkServices::GetActorLinkPartner(const ActorLink* link)
{
    return link ? link->GetChild() : nullptr;
}

void PathLinkServices::UpdateActorLink(ActorLink* link)
{
    if (link)
        link->Update();
}

void PathLinkServices::UnlinkActorLink(ActorLink* link)
{
    if (link)
        link->Unlink();
}

void PathLinkServices::DeleteActorLink(ActorLink* link)
{
    // Deleting needs the complete type, so the ActorLink header has to stay included; a null link
    // is fine.
    delete link;
}
