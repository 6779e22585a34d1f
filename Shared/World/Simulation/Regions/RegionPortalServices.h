#pragma once
// The answers of world simulation to the portal calls of SimulationServices
// and to the script's spring, region and portal registrations: the
// program's services forward these calls here (so do the tests' doubles
// that run the real classes).
#include <cstdint>

class Actor;
class Camera;
class Level;

class RegionPortalServices {
public:
    // Nothing unless the manager is a spring manager.
    static void AddSpringActor(Actor* manager, Actor* actor, int32_t chain, float damping, float mass);
    // Nothing unless the region is a region.
    static void RegisterRegionActor(Actor* region, Actor* actor, bool first);
    // The level's portal manager.
    static void AddListedPortalActor(Level* level, Actor* actor);
    static void RemoveListedPortalActor(Level* level, Actor* actor);
    static void AddPortalActor(Level* level, Actor* actor);
    static void FinishPortals(Level* level);
    static void DeactivatePortals(Level* level, Camera* camera);
    static void UpdatePortals(Level* level, Camera* camera);
};
