/*
 * Declares the object through which world simulation reaches lighting, fog, paths, links, portals,
 * springs and regions without naming the classes that do the work. Callers hold it as a
 * SimulationServices, and each virtual call goes on to the matching class in the .cpp file. The
 * class declares no fields, so whatever lasts between calls lives in the levels, actors, followers
 * and settings passed in, or in the classes behind it.
 */
#pragma once
// What the game program installs as world simulation's services. The path,
// follower, actor-link, light, fog, portal, spring and region calls are
// answered by the real classes.
#include "Shared/World/Core/Services/SimulationServices.h"

// Every method overrides one of the interface, so a signature changed there stops the build here
// instead of quietly leaving a method uncalled. A new service needs its declaration in the
// interface, one here and a forwarding body.
class GameSimulationServices : public SimulationServices {
public:
    void AttachLevel(Level* level) override;
    void DetachLevel(Level* level) override;
    void AddLight(Level* level, Actor* actor) override;
    void RemoveLight(Level* level, Actor* actor) override;
    void AddPortalActor(Level* level, Actor* actor) override;
    void FinishPortals(Level* level) override;
    void DeactivatePortals(Level* level, Camera* camera) override;
    void UpdatePortals(Level* level, Camera* camera) override;
    void ApplyFog(Level* level) override;
    // The time is part of the interface but has no effect in this class.
    void BlendFog(Level* level, float dt) override;
    uint32_t SetFogFlags(Level* level, uint32_t flags) override;
    // Values come back through out, and the bool has to be checked first.
    bool GetFogValues(Level* level, FogValues* out) override;
    void SetFogDensityNow(Level* level, float density) override;
    void SetFogRangeNow(Level* level, float begin, float end) override;
    void SetFogColour(Level* level, int32_t component, float value) override;
    // The caller holds the pointer returned and ends it with DeleteFogSettings.
    FogSettings* CreateFogSettings() override;
    void DeleteFogSettings(FogSettings* fog) override;
    bool ReadFogProperty(FogSettings* fog, PropertyReader& reader) override;
    // The settings are const here: the level is the side that changes.
    void CopyFogToLevel(Level* level, const FogSettings* fog) override;
    // The result is an int32_t, and the records come back through the pointer-like arguments,
    // whose order matters because three share a type.
    int32_t SelectLights(Level* level, int32_t mode, const Vec3& point, LightRecords positions, LightRecords colours,
                         LightRecords speculars, Vec3* ambient) override;
    int32_t ComputeLightingAtPoint(Level* level, bool dynamicOnly, const Vec3& point, float radius, Vec3* position,
                                   Vec3* colour, Vec3* specular) override;

    // Paths and followers.
    ActorPathFollower* CreatePathFollower() override;
    // Ends a follower that CreatePathFollower made.
    void DeletePathFollower(ActorPathFollower* follower) override;
    bool IsPathFollowerProperty(PropertyReader& reader) override;
    bool ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader) override;
    bool IsNotSliding(const ActorPathFollower* follower) override;
    void SetFollowerPath(ActorPathFollower* follower, Path* path) override;
    void AttachFollower(ActorPathFollower* follower, Actor* actor) override;
    // The offset is passed by pointer, unlike the point of SelectLights, so null can be handed in.
    void UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset) override;
    void PauseFollower(ActorPathFollower* follower) override;
    void ResumeFollower(ActorPathFollower* follower) override;
    int32_t GetFollowerNode(const ActorPathFollower* follower, FollowerNode which) override;
    bool FollowerNeedsAttaching(const ActorPathFollower* follower) override;
    void SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs) override;
    void SetFollowerTargetNode(ActorPathFollower* follower, int32_t node) override;
    int32_t GetFollowerFirstNode(const ActorPathFollower* follower) override;
    Path* FindPathById(Level* level, int32_t pathId) override;
    const char* GetPathName(const Path* path) override;
    int32_t GetPathNodeCount(const Path* path) override;
    Path* FindPathByName(Level* level, const char* name) override;
    void CommandFollower(ActorPathFollower* follower, int32_t flags, int32_t node) override;
    int32_t GetFollowerLastNode(const ActorPathFollower* follower) override;

    // Portals, springs and regions.
    void AddSpringActor(Actor* manager, Actor* actor, int32_t chain, float damping, float mass) override;
    // Both actors have the same type: region first, then the actor to register.
    void RegisterRegionActor(Actor* region, Actor* actor, bool first) override;
    void AddListedPortalActor(Level* level, Actor* actor) override;
    void RemoveListedPortalActor(Level* level, Actor* actor) override;

    // Actor links.
    Actor* GetActorLinkPartner(const ActorLink* link) override;
    void UpdateActorLink(ActorLink* link) override;
    void UnlinkActorLink(ActorLink* link) override;
    void DeleteActorLink(ActorLink* link) override;
};
