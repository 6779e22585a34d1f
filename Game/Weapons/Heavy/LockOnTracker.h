#pragma once
// The rocket launcher's lock-on: each update it picks the candidate nearest
// the owner's aim line within 20 degrees that a ray from the weapon reaches
// (players, and creatures that may be swarm-bored), acquires it for a time
// that grows with its distance, then holds the lock while the target stays
// within 25 degrees and in sight. Only a held lock is handed to the weapon
// as its lock-on target.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;
class RocketLauncher;

class LockOnTracker {
public:
    enum State : int32_t { kSearching = 0, kAcquiring = 1, kLocked = 2 };
    // Filter values: off, and enemies and players.
    static constexpr uint8_t kOff = 0;
    static constexpr uint8_t kEnemiesAndPlayers = 2;
    static constexpr float kCone = 0.34906587f;     // 20 degrees
    static constexpr float kHoldCone = 0.43633232f; // 25 degrees

    void Update(float dt);
    // The target link and the weapon's lock-on target dropped.
    void Drop();
    Actor* GetTarget() const { return targetLink.Get(); }
    // Seconds to acquire a candidate this far away.
    static float AcquireTime(float distance) { return distance * 0.02f * 1.5f + 0.5f; }

    uint8_t filter = kEnemiesAndPlayers;
    int32_t state = kSearching;
    RocketLauncher* weapon = nullptr;
    ActorRef targetLink;
    float acquireTimer = 0.0f;

private:
    // The axis the owner aims against (it aims along minus this).
    Vec3 BackAxis() const;
    // Whether a ray from the weapon meets the actor first and it is not dead.
    bool InSight(Actor* actor) const;
    // The angle between the back axis and weapon - actor; ahead when the
    // two point the same way.
    float AngleOff(Actor* actor, const Vec3& back, bool* ahead) const;
    static bool IsCandidate(Actor* actor);
};
