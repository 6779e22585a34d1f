/*
 * Routes the path, follower and actor-link calls of the world core to the real classes, so that
 * code which asks the world services for a follower or a path gets working ones instead of
 * doubles. The simulation class holds no state: each override passes its arguments on unchanged to
 * the static function of the same name and returns its result. The host object installs it for as
 * long as the host lives, so a test creates the host before anything that may ask for a path or
 * follower.
 */
#pragma once
// The world core's doubles with the real path, follower and actor-link
// classes answering their calls, as the program's services do.
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Paths/PathLinkServices.h"

namespace SimulationTest {

// Calls not overridden here still get the answers of FakeSimulation, so a test that needs another
// real service must add its override.
class RealPathsSimulation : public WorldTest::FakeSimulation {
public:
    using P = PathLinkServices;
    // Creation and deletion are forwarded as a pair, so a follower is freed by the same class that
    // made it.
    ActorPathFollower* CreatePathFollower() override { return P::CreatePathFollower(); }
    void DeletePathFollower(ActorPathFollower* f) override { P::DeletePathFollower(f); }
    bool IsPathFollowerProperty(PropertyReader& r) override { return P::IsPathFollowerProperty(r); }
    bool ReadPathFollowerProperty(ActorPathFollower* f, PropertyReader& r) override
    {
        return P::ReadPathFollowerProperty(f, r);
    }
    bool IsNotSliding(const ActorPathFollower* f) override { return P::IsNotSliding(f); }
    void SetFollowerPath(ActorPathFollower* f, Path* p) override { P::SetFollowerPath(f, p); }
    void AttachFollower(ActorPathFollower* f, Actor* a) override { P::AttachFollower(f, a); }
    void UpdateFollower(ActorPathFollower* f, Actor* a, float dt, const Vec3* o) override
    {
        P::UpdateFollower(f, a, dt, o);
    }
    void PauseFollower(ActorPathFollower* f) override { P::PauseFollower(f); }
    void ResumeFollower(ActorPathFollower* f) override { P::ResumeFollower(f); }
    int32_t GetFollowerNode(const ActorPathFollower* f, FollowerNode w) override { return P::GetFollowerNode(f, w); }
    bool FollowerNeedsAttaching(const ActorPathFollower* f) override { return P::FollowerNeedsAttaching(f); }
    void SetFollowerNeedsAttaching(ActorPathFollower* f, bool n) override { P::SetFollowerNeedsAttaching(f, n); }
    void SetFollowerTargetNode(ActorPathFollower* f, int32_t n) override { P::SetFollowerTargetNode(f, n); }
    int32_t GetFollowerFirstNode(const ActorPathFollower* f) override { return P::GetFollowerFirstNode(f); }
    Path* FindPathById(Level* l, int32_t id) override { return P::FindPathById(l, id); }
    const char* GetPathName(const Path* p) override { return P::GetPathName(p); }
    int32_t GetPathNodeCount(const Path* p) override { return P::GetPathNodeCount(p); }
    Path* FindPathByName(Level* l, const char* name) override { return P::FindPathByName(l, name); }
    void CommandFollower(ActorPathFollower* f, int32_t flags, int32_t node) override
    {
        P::CommandFollower(f, flags, node);
    }
    int32_t GetFollowerLastNode(const ActorPathFollower* f) override { return P::GetFollowerLastNode(f); }
    Actor* GetActorLinkPartner(const ActorLink* l) override { return P::GetActorLinkPartner(l); }
    void UpdateActorLink(ActorLink* l) override { P::UpdateActorLink(l); }
    void UnlinkActorLink(ActorLink* l) override { P::UnlinkActorLink(l); }
    void DeleteActorLink(ActorLink* l) override { P::DeleteActorLink(l); }
};

// The doubles installed with the real path classes, and a game with a
// frame time of 0.1 s.
class RealPathsHost {
public:
    // The body runs after all members are built, so this assignment replaces whatever simulation
    // was set while services was constructed, and real already exists when its address is stored.
    RealPathsHost()
    {
        GetWorldServices().simulation = &real;
        game.frameTime = 0.1f;
    }

    // The order of the members matters: services is built first and destroyed last, so the scope
    // spans the whole life of real and game.
    WorldTest::ServicesScope services;
    RealPathsSimulation real;
    WorldTest::TestGame game;
};

} // namespace SimulationTest
