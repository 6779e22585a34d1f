#pragma once
// "CameraPath": a camera attractor that rides the actor's path. Behavior 0
// holds it at the path's start (the path timed by arc length, the actor's
// own follower dropped); 1 runs the follower from the start when turned on
// and turns itself off at the path's end (or when a closed path wraps); 2
// backs it away from the camera's look-at point when that comes closer
// than the near follow distance and draws it after the point beyond it.
#include <cstdint>

#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class ActorPathFollower;
class Path;

class CameraPath : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    enum Behaviour : int32_t { kHoldAtStart = 0, kRunOnce = 1, kKeepDistance = 2 };
    // Behavior 2's speed toward the look-at point beyond the band, and away
    // from it inside it.
    static constexpr float kFollowSpeed = 10.0f;
    static constexpr float kBackAwaySpeed = -7.5f;

    CameraPath(const char* name, const char* typeKey, const char* meshFile);
    ~CameraPath() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void TurnOn() override;
    void TurnOff() override;

    // Behavior 2's speed at a horizontal distance from the look-at point.
    static float KeepDistanceSpeed(float distance);

    int32_t Behavior = kHoldAtStart;
    Path* path = nullptr; // the follower's, not owned

private:
    ActorPathFollower* Follower() const;
};
