#pragma once
// The path follower of an actor: by time, the actor is moved (with
// collision) to where the path is at the follower's time; sliding, it runs
// along the path under its own velocity, the path's friction and a push,
// and bounces or lets go at the path's ends. Its keys come from the actor's
// properties.
#include <cstdint>

#include "Shared/World/Simulation/Paths/PathFollower.h"

class ActorPathFollower : public PathFollower {
public:
    // The keys, in order; a plain record so the table can name their places.
    struct Keys {
        int32_t freeY = 0;                // "FreePathY"
        int32_t slides = 0;               // "SlidesOnPath"
        float endBounce = 0.0f;           // "PathEndBounce"
        float startReleaseSpeed = -1.0f;  // "PathRelease1Speed"
        float endReleaseSpeed = -1.0f;    // "PathRelease2Speed"
        float friction = 0.0f;            // "PathFriction"
        float push = 0.0f;                // "PathPush"
        int32_t warpBack = 0;             // "PathSlideWarpsBack"
    };

    ActorPathFollower() = default;
    ~ActorPathFollower() override = default;

    // Its table, then the base's (empty).
    bool ReadProperty(PropertyReader& reader) override;
    // Whether the current key is one of the follower's.
    static bool IsProperty(PropertyReader& reader);
    bool IsAttachPending() const override { return attachPending != 0; }
    // Sliding followers switch the path to arc-length times.
    void SetPath(Path* newPath) override;
    void SetTime(float t) override;
    void SetAttachPending(int32_t value) override { attachPending = value; }
    void Attach(Actor* actor) override;
    void Update(Actor* actor, float dt, const Vec3* extraOffset) override;
    void Step(float step) override;

    bool IsNotSliding() const { return keys.slides == 0; }

    // ---- Members, in order ----
    int32_t attachPending = 0;
    int32_t attachFromStart = 0;
    Keys keys;

private:
    // The node the time lies in or leaves, its neighbour in the travel
    // direction, and whether the follower dwells there.
    struct NodePair {
        int32_t node;
        int32_t neighbour;
        bool dwelling;
    };
    NodePair PairAt(float t) const;
    void TimedUpdate(Actor* actor, float dt, const Vec3* extraOffset);
    void SlidingUpdate(Actor* actor, float dt);
    Vec3 Direction() const;
};
