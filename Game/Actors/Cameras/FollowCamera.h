#pragma once
// The attractor that circles a followed actor from outside: the death view,
// the return from a guided device, the end of a match. It keeps its first
// distance, pulls in ahead of whatever would stand between it and the
// actor along its orbit, and eases out again once the view is free. It is
// installed as a player view camera's override attractor.
#include <cstdint>

#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class FollowCamera : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;
    // 15 degrees a second.
    static constexpr float kOrbitRate = 0.2617994f;
    static constexpr float kOrbitEase = 0.15f;
    static constexpr float kDistanceEase = 0.008f;
    static constexpr float kClosest = 0.75f;
    // How far inside an obstruction the camera stops.
    static constexpr float kObstructionMargin = 0.05f;
    static constexpr float kProbeRadius = 0.3f;
    static constexpr uint32_t kProbeMask = 258;
    // The radius of the ray that keeps the camera out of the level.
    static constexpr float kCameraRadius = 0.25f;

    FollowCamera();
    ~FollowCamera() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    // The actor (weak: once it goes the camera circles the last point) and
    // its hot point, -1 for its position.
    void Follow(Actor* actor, int32_t hotPoint);
    Actor* GetFollowed() const { return m_followed.Get(); }
    int32_t GetHotPoint() const { return m_hotPoint; }

    // ---- Members, in order ----
    float m_orbitRate = 0.0f;
    float m_wantedDistance = 0.0f;
    float m_distance = 0.0f;
    int32_t m_started = 0;
    Vec3 m_targetPoint{0.0f, 0.0f, 0.0f};
    ActorRef m_followed;
    int32_t m_hotPoint = 0;

private:
    void AvoidObstructions(float dt);
    void Feed();
};

inline FollowCamera* AsFollowCamera(Actor* actor)
{
    return KindCast<FollowCamera>(actor);
}
