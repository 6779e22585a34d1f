/*
 * Passes each call on to the object that does the work. The spring and region calls cast the actor
 * they are given to the kind they need, while the portal calls take the portal manager from the
 * level. A cast that fails, a null level or a level with no portal manager turns the call into
 * nothing, and the caller is not told.
 */
#include "Shared/World/Simulation/Regions/RegionPortalServices.h"

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Portals/PortalManager.h"
#include "Shared/World/Simulation/Regions/Region.h"
#include "Shared/World/Simulation/WorldActors/SpringManager.h"

namespace {

PortalManager* Portals(Level* level)
{
    return level ? level->portalManager : nullptr;
}

} // namespace

void RegionPortalServices::AddSpringActor(Actor* manager, Actor* actor, int32_t chain, float damping, float mass)
{
    if (SpringManager* springs = KindCast<SpringManager>(manager))
        springs->AddActor(SpringManager::Entry{ActorRef(actor), chain, damping, mass});
}

// The flag reaches RegisterActor as 1 or 0. Its result is dropped, so a refused registration looks
// the same here as an accepted one.
void RegionPortalServices::RegisterRegionActor(Actor* region, Actor* actor, bool first)
{
    if (Region* owner = KindCast<Region>(region))
        owner->RegisterActor(actor, first);
}

void RegionPortalServices::AddListedPortalActor(Level* level, Actor* actor)
{
    if (PortalManager* portals = Portals(level))
        portals->AddListedActor(actor);
}

void RegionPortalServices::RemoveListedPortalActor(Level* level, Actor* actor)
{
    if (PortalManager* portals = Portals(level))
        portals->RemoveListedActor(actor);
}

void RegionPortalServices::AddPortalActor(Level* level, Actor* actor)
{
    if (PortalManager* portals = Portals(level))
        portals->AddActor(actor);
}

void RegionPortalServices::FinishPortals(Level* level)
{
    if (PortalManager* portals = Portals(level))
        portals->ClearList();
}

void RegionPortalServices::DeactivatePortals(Level* level, Camera* camera)
{
    if (PortalManager* portals = Portals(level))
        portals->DeactivateAll(camera);
}

void RegionPortalServices::UpdatePortals(Level* level, Camera* camera)
{
    if (PortalManager* portals = Portals(level))
        portals->Update(camera);
}
