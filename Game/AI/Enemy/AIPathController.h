#pragma once
// The path follower a creature gets from EnemyAI::FollowPath: instead of
// being carried along the spline by time, the AI walks from node to node
// with its own locomotion, waits at nodes with a "StopTime", faces a node's
// "LookAt" actor or its facing while it waits, plays the node's "StopMode",
// travels in the node's "ForwardMode" or "ReverseMode", fires "PathArrive"
// and "PathDepart", and turns round at the ends of a ping-pong path. The
// Patrol behaviour drives it (StepAlongPath); the engine's own path
// following is off for an EnemyAI.
//
// It is an actor path follower so that it lives in the actor's extras and
// goes with them. A path without nodes leaves the AI idle.
#include <cstdint>

#include "Shared/World/Simulation/Paths/ActorPathFollower.h"

class Actor;
class EnemyAI;
class PathNode;

class AIPathController : public ActorPathFollower {
public:
    // Facing a look-at actor or a node's facing is done within 5 degrees.
    static constexpr float kFacingTolerance = 0.08726647f;

    AIPathController() = default;
    ~AIPathController() override = default;

    // The path from its first node, forward.
    void SetPath(Path* newPath) override;
    // Restart: back to the start node, forward, not waiting.
    void Reset() override;
    // SnapToNearestNode.
    void Attach(Actor* actor) override;
    void Update(Actor* actor, float dt, const Vec3* extraOffset) override;
    // An AI on a path takes no extra offset.
    void Update(Actor* actor, float dt) { Update(actor, dt, nullptr); }
    // The controller keeps no path time.
    void Step(float step) override;

    void Restart() { Reset(); }
    void SnapToNearestNode(Actor* actor);
    // The node after the current one in the travel direction; -1 past the
    // end of an open path (and on a path without nodes).
    int32_t NextNode() const;
    // Within the node's arrival radius, measured flat.
    bool IsNodeReached(Actor* actor, int32_t node) const;

    bool IsWaiting() const { return m_waiting != 0; }
    int32_t GetPreviousDeparted() const { return m_previousDeparted; }

private:
    PathNode* Node(int32_t index) const;
    // The node's move state for the current direction ("ForwardMode" or
    // "ReverseMode"); empty when none.
    const char* TravelMode(int32_t index) const;
    // The wait at the current node; true while it goes on this frame.
    bool Wait(EnemyAI* ai, float dt);

    uint8_t m_waiting = 0;
    int32_t m_previousDeparted = -1;
};
