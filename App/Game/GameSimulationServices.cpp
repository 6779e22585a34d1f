/*
 * Forwards every world simulation service to one of three classes: lights and fog to
 * LevelLighting, paths, followers and actor links to PathLinkServices (P), and portals, springs
 * and regions to RegionPortalServices (R). Arguments and results pass through as they are, with no
 * null check, range check or lock added, so the rules for bad input are those of the class called.
 * Nothing is stored between calls. BlendFog is the one method that drops an argument.
 */
#include "App/Game/GameSimulationServices.h"

#include "Shared/World/Simulation/Lighting/LevelLighting.h"
#include "Shared/World/Simulation/Paths/PathLinkServices.h"
#include "Shared/World/Simulation/Regions/RegionPortalServices.h"

using P = PathLinkServices;
using R = RegionPortalServices;

// ---- Lights and fog ----

void GameSimulationServices::AttachLevel(Level* level)
{
    // The level is handed on unchecked; a rule about attaching twice or in a certain order has to
    // be kept by the caller or in LevelLighting.
    LevelLighting::AttachLevel(level);
}

void GameSimulationServices::DetachLevel(Level* level)
{
    LevelLighting::DetachLevel(level);
}

void GameSimulationServices::AddLight(Level* level, Actor* actor)
{
    LevelLighting::AddLight(level, actor);
}

void GameSimulationServices::RemoveLight(Level* level, Actor* actor)
{
    LevelLighting::RemoveLight(level, actor);
}

void GameSimulationServices::ApplyFog(Level* level)
{
    LevelLighting::ApplyFog(level);
}

// The fog drifts by one fraction per update, whatever the frame's time.
void GameSimulationServices::BlendFog(Level* level, float)
{
    // The time is left unnamed because the call below takes only the level. Two updates of 0.008
    // therefore blend twice and one of 0.016 blends once, though they cover the same time.
    LevelLighting::BlendFog(level);
}

uint32_t GameSimulationServices::SetFogFlags(Level* level, uint32_t flags)
{
    // The returned flags are LevelLighting's answer, not an echo of the argument made here.
    return LevelLighting::SetFogFlags(level, flags);
}

bool GameSimulationServices::GetFogValues(Level* level, FogValues* out)
{
    // Check the result before reading out, which this method neither clears nor fills itself.
    return LevelLighting::GetFogValues(level, out);
}

void GameSimulationServices::SetFogDensityNow(Level* level, float density)
{
    LevelLighting::SetFogDensityNow(level, density);
}

void GameSimulationServices::SetFogRangeNow(Level* level, float begin, float end)
{
    // Begin and end are both floats and are not compared here, so a swapped pair compiles and goes
    // through unnoticed.
    LevelLighting::SetFogRangeNow(level, begin, end);
}

void GameSimulationServices::SetFogColour(Level* level, int32_t component, float value)
{
    // Neither the component index nor the value is limited here.
    LevelLighting::SetFogColour(level, component, value);
}

FogSettings* GameSimulationServices::CreateFogSettings()
{
    // The settings are made and deleted by LevelLighting, so give them back through
    // DeleteFogSettings and not with a plain delete.
    return LevelLighting::CreateFogSettings();
}

void GameSimulationServices::DeleteFogSettings(FogSettings* fog)
{
    LevelLighting::DeleteFogSettings(fog);
}

bool GameSimulationServices::ReadFogProperty(FogSettings* fog, PropertyReader& reader)
{
    return LevelLighting::ReadFogProperty(fog, reader);
}

void GameSimulationServices::CopyFogToLevel(Level* level, const FogSettings* fog)
{
    LevelLighting::CopyFogToLevel(level, fog);
}

int32_t GameSimulationServices::SelectLights(Level* level, int32_t mode, const Vec3& point, LightRecords positions,
                                             LightRecords colours, LightRecords speculars, Vec3* ambient)
{
    // Positions, colours and speculars share one type, so the compiler cannot catch a changed
    // order; keep it the same in the interface, here and in LevelLighting.
    return LevelLighting::SelectLights(level, mode, point, positions, colours, speculars, ambient);
}

int32_t GameSimulationServices::ComputeLightingAtPoint(Level* level, bool dynamicOnly, const Vec3& point,
                                                       float radius, Vec3* position, Vec3* colour, Vec3* specular)
{
    // The same care is needed with these three Vec3 pointers, which differ only by their place in
    // the call.
    return LevelLighting::ComputeLightingAtPoint(level, dynamicOnly, point, radius, position, colour, specular);
}


// ---- Paths and followers ----

ActorPathFollower* GameSimulationServices::CreatePathFollower()
{
    // PathLinkServices makes the follower and also deletes it, so its release belongs in
    // DeletePathFollower.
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
    // The offset is a pointer and goes on as it is, null included.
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
    // The node number comes back untouched, so a special value for no node would reach the caller
    // as well.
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
    // The result is not tested here; a caller should be ready for null when no path has the id.
    return P::FindPathById(level, pathId);
}

const char* GameSimulationServices::GetPathName(const Path* path)
{
    // No copy of the text is made here, so the caller gets the very pointer PathLinkServices
    // returns and should not free it.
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
    // Flags and node are both int32_t, flags first; swapped arguments would compile.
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
    // Unlinking and deleting are separate services, and this method does not call UnlinkActorLink
    // first.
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
    // The manager comes before the actor and damping before mass. Each pair shares a type, so only
    // the order tells them apart.
    R::AddSpringActor(manager, actor, chain, damping, mass);
}

void GameSimulationServices::RegisterRegionActor(Actor* region, Actor* actor, bool first)
{
    // The region comes first and the actor second, both plain Actor pointers.
    R::RegisterRegionActor(region, actor, first);
}

void GameSimulationServices::AddListedPortalActor(Level* level, Actor* actor)
{
    // Listed portal actors have an add and remove pair of their own, separate from AddPortalActor
    // above.
    R::AddListedPortalActor(level, actor);
}

void GameSimulationServices::RemoveListedPortalActor(Level* level, Actor* actor)
{
    R::RemoveListedPortalActor(level, actor);
}
