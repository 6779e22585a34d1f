#pragma once
// What the world core asks of the parts of world simulation that are not
// linked in yet: a level's lights, portals and fog. The records are opaque
// here; an implementation is installed in WorldServices.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class ActorLink;
class ActorPathFollower;
class Camera;
class FogSettings;
class Level;
class Path;
class PropertyReader;

class SimulationServices {
public:
    virtual ~SimulationServices() = default;

    // The level's managers of this subsystem (lights, portals, fog) are
    // made with the level and deleted with it.
    virtual void AttachLevel(Level* level) = 0;
    virtual void DetachLevel(Level* level) = 0;
    virtual void AddLight(Level* level, Actor* actor) = 0;
    virtual void RemoveLight(Level* level, Actor* actor) = 0;
    virtual void AddPortalActor(Level* level, Actor* actor) = 0;
    virtual void FinishPortals(Level* level) = 0;
    virtual void DeactivatePortals(Level* level, Camera* camera) = 0;
    virtual void UpdatePortals(Level* level, Camera* camera) = 0;
    // Fog: applied to the renderer, blended by dt, and its flags word set
    // (the previous word is returned).
    virtual void ApplyFog(Level* level) = 0;
    virtual void BlendFog(Level* level, float dt) = 0;
    virtual uint32_t SetFogFlags(Level* level, uint32_t flags) = 0;
    // The fog values the attribute channels read (false: no fog record),
    // and their setters of the current value and its target together.
    struct FogValues {
        float density, begin, end;
        float red, green, blue;  // 0 to 1
    };
    virtual bool GetFogValues(Level* level, FogValues* out) = 0;
    virtual void SetFogDensityNow(Level* level, float density) = 0;
    virtual void SetFogRangeNow(Level* level, float begin, float end) = 0;
    // Component 0 red, 1 green, 2 blue, -1 all three.
    virtual void SetFogColour(Level* level, int32_t component, float value) = 0;

    // Fog records of their own (a Deity's world settings): made with the
    // defaults, read from the fog keys (true when taken), copied into the
    // level's fog when a load finishes.
    virtual FogSettings* CreateFogSettings() = 0;
    virtual void DeleteFogSettings(FogSettings* fog) = 0;
    virtual bool ReadFogProperty(FogSettings* fog, PropertyReader& reader) = 0;
    virtual void CopyFogToLevel(Level* level, const FogSettings* fog) = 0;

    // The level's light manager, asked by the renderers: up to four lights
    // for a model by selection mode (records of four floats; the ambient
    // colour is written when the selection decides one, and may be null),
    // and one light blended around a point. Without lights: none, black.
    using LightRecords = float[4][4];
    virtual int32_t SelectLights(Level*, int32_t, const Vec3&, LightRecords positions, LightRecords colours,
                                 LightRecords speculars, Vec3*)
    {
        for (int32_t s = 0; s < 4; ++s)
            for (int32_t c = 0; c < 4; ++c)
                positions[s][c] = colours[s][c] = speculars[s][c] = 0.0f;
        return 0;
    }
    virtual int32_t ComputeLightingAtPoint(Level*, bool, const Vec3&, float, Vec3* position, Vec3* colour,
                                           Vec3* specular)
    {
        *position = {0.0f, 100.0f, 0.0f};
        *colour = {1.0f, 1.0f, 1.0f};
        *specular = {0.0f, 0.0f, 0.0f};
        return 0;
    }

    // Path followers of actors (ActorPathFollower) and the level's paths.
    enum FollowerNode : int32_t { kCurrentNode, kNextNode, kArrivedNode, kDepartedNode };
    virtual ActorPathFollower* CreatePathFollower() = 0;
    virtual void DeletePathFollower(ActorPathFollower* follower) = 0;
    virtual bool IsPathFollowerProperty(PropertyReader& reader) = 0;
    // Its table, then the base table; true when taken.
    virtual bool ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader) = 0;
    // True when "SlidesOnPath" is not set.
    virtual bool IsNotSliding(const ActorPathFollower* follower) = 0;
    virtual void SetFollowerPath(ActorPathFollower* follower, Path* path) = 0;
    virtual void AttachFollower(ActorPathFollower* follower, Actor* actor) = 0;
    virtual void UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset) = 0;
    virtual void PauseFollower(ActorPathFollower* follower) = 0;
    virtual void ResumeFollower(ActorPathFollower* follower) = 0;
    // -1 when none.
    virtual int32_t GetFollowerNode(const ActorPathFollower* follower, FollowerNode which) = 0;
    virtual bool FollowerNeedsAttaching(const ActorPathFollower* follower) = 0;
    virtual void SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs) = 0;
    // -1 runs freely; clears the arrived flag.
    virtual void SetFollowerTargetNode(ActorPathFollower* follower, int32_t node) = 0;
    // 0 with a path, -1 without.
    virtual int32_t GetFollowerFirstNode(const ActorPathFollower* follower) = 0;
    virtual Path* FindPathById(Level* level, int32_t pathId) = 0;
    // A path's name ("" without one) and its number of nodes.
    virtual const char* GetPathName(const Path* path) = 0;
    virtual int32_t GetPathNodeCount(const Path* path) = 0;

    // The script's motion events: a level's path by name (case-insensitive;
    // null when none), a follower's commands (PathFollower::Command), a
    // spring manager's registration (nothing unless the manager is one), a
    // region's registered actors, and the listed portal actors of a level.
    virtual Path* FindPathByName(Level* /*level*/, const char* /*name*/) { return nullptr; }
    virtual void CommandFollower(ActorPathFollower* /*follower*/, int32_t /*flags*/, int32_t /*node*/) {}
    // The last node index of the follower's path; -1 without a path.
    virtual int32_t GetFollowerLastNode(const ActorPathFollower* /*follower*/) { return -1; }
    virtual void AddSpringActor(Actor* /*manager*/, Actor* /*actor*/, int32_t /*chain*/, float /*damping*/,
                                float /*mass*/) {}
    virtual void RegisterRegionActor(Actor* /*region*/, Actor* /*actor*/, bool /*first*/) {}
    virtual void AddListedPortalActor(Level* /*level*/, Actor* /*actor*/) {}
    virtual void RemoveListedPortalActor(Level* /*level*/, Actor* /*actor*/) {}

    // Positional links between two actors (ActorLink): updated every frame,
    // unlinked from both actors before they are deleted.
    virtual Actor* GetActorLinkPartner(const ActorLink* link) = 0;
    virtual void UpdateActorLink(ActorLink* link) = 0;
    virtual void UnlinkActorLink(ActorLink* link) = 0;
    virtual void DeleteActorLink(ActorLink* link) = 0;
};
