/*
 * Gathers the calls as static functions, so the class has no data and needs no instance. A
 * follower made by CreatePathFollower belongs to the caller, goes through the attach, update and
 * command calls, and ends in DeletePathFollower. Paths returned by the find calls stay owned by
 * the level's list and must not be deleted.
 */
#pragma once
// The answers of world simulation to the path, follower and actor-link
// calls of SimulationServices: the program's services forward these calls
// here (so do the tests' doubles that run the real classes).
#include <cstdint>

#include "Shared/World/Core/Services/SimulationServices.h"

class PathLinkServices {
public:
    using FollowerNode = SimulationServices::FollowerNode;

    static ActorPathFollower* CreatePathFollower();
    static void DeletePathFollower(ActorPathFollower* follower);
    // Needs no follower, so a key can be tested before one is created.
    static bool IsPathFollowerProperty(PropertyReader& reader);
    static bool ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader);
    static bool IsNotSliding(const ActorPathFollower* follower);
    static void SetFollowerPath(ActorPathFollower* follower, Path* path);
    static void AttachFollower(ActorPathFollower* follower, Actor* actor);
    static void UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset);
    static void PauseFollower(ActorPathFollower* follower);
    static void ResumeFollower(ActorPathFollower* follower);
    // The result is an index into the path's nodes, or -1 for none.
    static int32_t GetFollowerNode(const ActorPathFollower* follower, FollowerNode which);
    static bool FollowerNeedsAttaching(const ActorPathFollower* follower);
    static void SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs);
    static void SetFollowerTargetNode(ActorPathFollower* follower, int32_t node);
    static int32_t GetFollowerFirstNode(const ActorPathFollower* follower);
    static Path* FindPathById(Level* level, int32_t pathId);
    static const char* GetPathName(const Path* path);
    static int32_t GetPathNodeCount(const Path* path);
    // The "Path" event's calls.
    static Path* FindPathByName(Level* level, const char* name);
    // The flags run in the fixed order of PathFollower::Command, not by bit value.
    static void CommandFollower(ActorPathFollower* follower, int32_t flags, int32_t node);
    static int32_t GetFollowerLastNode(const ActorPathFollower* follower);

    static Actor* GetActorLinkPartner(const ActorLink* link);
    static void UpdateActorLink(ActorLink* link);
    static void UnlinkActorLink(ActorLink* link);
    static void DeleteActorLink(ActorLink* link);
};
