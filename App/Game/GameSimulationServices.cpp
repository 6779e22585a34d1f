#include "App/Game/GameSimulationServices.h"

#include "Shared/World/Simulation/Paths/PathLinkServices.h"
#include "Shared/World/Simulation/Regions/RegionPortalServices.h"

using P = PathLinkServices;
using R = RegionPortalServices;

// ---- Lights and fog: not linked in yet ----

void GameSimulationServices::AttachLevel(Level*) {}
void GameSimulationServices::DetachLevel(Level*) {}
void GameSimulationServices::AddLight(Level*, Actor*) {}
void GameSimulationServices::RemoveLight(Level*, Actor*) {}
void GameSimulationServices::ApplyFog(Level*) {}
void GameSimulationServices::BlendFog(Level*, float) {}

uint32_t GameSimulationServices::SetFogFlags(Level*, uint32_t)
{
    return 0;
}

bool GameSimulationServices::GetFogValues(Level*, FogValues*)
{
    return false;
}

void GameSimulationServices::SetFogDensityNow(Level*, float) {}
void GameSimulationServices::SetFogRangeNow(Level*, float, float) {}
void GameSimulationServices::SetFogColour(Level*, int32_t, float) {}

FogSettings* GameSimulationServices::CreateFogSettings()
{
    return nullptr;
}

void GameSimulationServices::DeleteFogSettings(FogSettings*) {}

bool GameSimulationServices::ReadFogProperty(FogSettings*, PropertyReader&)
{
    return false;
}

void GameSimulationServices::CopyFogToLevel(Level*, const FogSettings*) {}

// ---- Paths and followers ----

ActorPathFollower* GameSimulationServices::CreatePathFollower()
{
    return P::CreatePathFollower();
}

void GameSimulationServices::DeletePathFollower(ActorPathFollower* follower)
{
    P::DeletePathFollower(follower);
}

bool GameSimulationServices::IsPathFollowerProperty(PropertyReader& reader)
{
    return P::IsPathFollowerProperty(reader);
}

bool GameSimulationServices::ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader)
{
    return P::ReadPathFollowerProperty(follower, reader);
}

bool GameSimulationServices::IsNotSliding(const ActorPathFollower* follower)
{
    return P::IsNotSliding(follower);
}

void GameSimulationServices::SetFollowerPath(ActorPathFollower* follower, Path* path)
{
    P::SetFollowerPath(follower, path);
}

void GameSimulationServices::AttachFollower(ActorPathFollower* follower, Actor* actor)
{
    P::AttachFollower(follower, actor);
}

void GameSimulationServices::UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset)
{
    P::UpdateFollower(follower, actor, dt, offset);
}

void GameSimulationServices::PauseFollower(ActorPathFollower* follower)
{
    P::PauseFollower(follower);
}

void GameSimulationServices::ResumeFollower(ActorPathFollower* follower)
{
    P::ResumeFollower(follower);
}

int32_t GameSimulationServices::GetFollowerNode(const ActorPathFollower* follower, FollowerNode which)
{
    return P::GetFollowerNode(follower, which);
}

bool GameSimulationServices::FollowerNeedsAttaching(const ActorPathFollower* follower)
{
    return P::FollowerNeedsAttaching(follower);
}

void GameSimulationServices::SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs)
{
    P::SetFollowerNeedsAttaching(follower, needs);
}

void GameSimulationServices::SetFollowerTargetNode(ActorPathFollower* follower, int32_t node)
{
    P::SetFollowerTargetNode(follower, node);
}

int32_t GameSimulationServices::GetFollowerFirstNode(const ActorPathFollower* follower)
{
    return P::GetFollowerFirstNode(follower);
}

Path* GameSimulationServices::FindPathById(Level* level, int32_t pathId)
{
    return P::FindPathById(level, pathId);
}

const char* GameSimulationServices::GetPathName(const Path* path)
{
    return P::GetPathName(path);
}

int32_t GameSimulationServices::GetPathNodeCount(const Path* path)
{
    return P::GetPathNodeCount(path);
}

Path* GameSimulationServices::FindPathByName(Level* level, const char* name)
{
    return P::FindPathByName(level, name);
}

void GameSimulationServices::CommandFollower(ActorPathFollower* follower, int32_t flags, int32_t node)
{
    P::CommandFollower(follower, flags, node);
}

int32_t GameSimulationServices::GetFollowerLastNode(const ActorPathFollower* follower)
{
    return P::GetFollowerLastNode(follower);
}

// ---- Actor links ----

Actor* GameSimulationServices::GetActorLinkPartner(const ActorLink* link)
{
    return P::GetActorLinkPartner(link);
}

void GameSimulationServices::UpdateActorLink(ActorLink* link)
{
    P::UpdateActorLink(link);
}

void GameSimulationServices::UnlinkActorLink(ActorLink* link)
{
    P::UnlinkActorLink(link);
}

void GameSimulationServices::DeleteActorLink(ActorLink* link)
{
    P::DeleteActorLink(link);
}

// ---- Portals, springs and regions ----

void GameSimulationServices::AddPortalActor(Level* level, Actor* actor)
{
    R::AddPortalActor(level, actor);
}

void GameSimulationServices::FinishPortals(Level* level)
{
    R::FinishPortals(level);
}

void GameSimulationServices::DeactivatePortals(Level* level, Camera* camera)
{
    R::DeactivatePortals(level, camera);
}

void GameSimulationServices::UpdatePortals(Level* level, Camera* camera)
{
    R::UpdatePortals(level, camera);
}

void GameSimulationServices::AddSpringActor(Actor* manager, Actor* actor, int32_t chain, float damping, float mass)
{
    R::AddSpringActor(manager, actor, chain, damping, mass);
}

void GameSimulationServices::RegisterRegionActor(Actor* region, Actor* actor, bool first)
{
    R::RegisterRegionActor(region, actor, first);
}

void GameSimulationServices::AddListedPortalActor(Level* level, Actor* actor)
{
    R::AddListedPortalActor(level, actor);
}

void GameSimulationServices::RemoveListedPortalActor(Level* level, Actor* actor)
{
    R::RemoveListedPortalActor(level, actor);
}
