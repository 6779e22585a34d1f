#pragma once
// The camera attractor that drives the free-follow view (the spectator's
// and the dead player's camera): a small colliding sphere of its own that
// it moves every frame toward a place behind and above the target camera's
// target, keeping a distance band, smoothing the motion, sliding around
// obstacles with a fan of probe rays and finding its way back when the line
// to the target stays blocked. The camera follows it through one position
// target and looks at the target (or at the group it frames) through one
// look-at target.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"
#include "Shared/World/Simulation/Cameras/DirectionFan.h"

class FreeFollowCameraBehavior : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    // The shared follow tuning.
    static constexpr float kDefaultDistances[4] = {2.5f, 4.0f, 4.0f, 6.0f}; // tooClose, near, far, tooFar
    static constexpr float kDefaultHeights[2] = {0.0f, 2.0f}; // at near, at far
    static constexpr float kDistanceRatePlateau = 0.5f;
    static constexpr float kRestingVerticalRate = 0.003f;
    static constexpr float kHighVerticalRate = 0.05f; // 4.0 and more above the reference
    static constexpr float kLowVerticalRate = 0.8f; // 3.0 and more below it
    static constexpr float kBodyRadius = 0.15f;
    static constexpr float kBodyMass = 10.0f;
    // Seconds the line to the target may stay blocked before the behaviour
    // jumps to an open place.
    static constexpr float kRecoverAfter = 1.25f;
    static constexpr int32_t kMotionSlots = 10;
    static constexpr int32_t kProbeSlots = 4;

    struct FramedActor {
        ActorRef actor; // dropped when it dies
        int32_t weighted;
        float a;
        float b;
    };

    FreeFollowCameraBehavior(const char* name, const char* typeKey = nullptr, const char* meshFile = nullptr);
    ~FreeFollowCameraBehavior() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    void Initialise() override;
    void TurnOn() override;

    // ---- Added operation, after the attractor's ----
    // A non-empty group: its point's height + 2.5; else base plus the eased
    // height for the distance.
    virtual float ComputeHeight(float base, float distance);

    // -1 takes the shared default of that value.
    void SetTuningA(float h0, float h1);
    void SetTuningB(float d0, float d1, float d2, float d3);
    // 1 when added (not listed yet and not destroyed), else 0.
    int32_t AddFramedActor(Actor* actor, int32_t weighted, float a, float b);
    // 1 when it was listed, else 0.
    int32_t RemoveFramedActor(Actor* actor);
    void ClearFramedActors();
    // The avoid list is the framed list: unweighted, at full falloff and weight.
    int32_t AddAvoidActor(Actor* actor) { return AddFramedActor(actor, 0, 1.0f, 1.0f); }
    int32_t RemoveAvoidActor(Actor* actor) { return RemoveFramedActor(actor); }
    size_t GetFramedActorCount() const { return framedActors.Count(); }
    // Clears the motion history, then places the behaviour.
    void SetPosition(const Vec3& point);

    // The target's position, else the group's point, else the camera's
    // look-at point.
    Vec3 GetReferencePoint();
    float GetNear();
    float GetFar();

    float prevDt = 0.0f;
    Vec3 motionHistory[kMotionSlots]{};
    float motionTimes[kMotionSlots]{};
    float lookRate = 0.05f;
    float lookRateGoal = 0.05f;
    float distances[4] = {2.5f, 4.0f, 4.0f, 6.0f};
    float distanceGoals[4] = {2.5f, 4.0f, 4.0f, 6.0f};
    float heights[2] = {0.0f, 2.0f};
    float heightGoals[2] = {0.0f, 2.0f};
    float lowThreshold = -2.0f;
    float highThreshold = 0.0f;
    float verticalRate = kRestingVerticalRate;
    float verticalRateGoal = kRestingVerticalRate;
    DirectionFan fan;
    Vec3 probeHistory[kProbeSlots]{};
    int32_t cameraMoved = 1;
    int32_t blocked = 0;
    int32_t wasBlocked = 0;
    float blockedTime = 0.0f;
    Vec3 returnPoint{0.0f, 0.0f, 0.0f};
    float returnSpeed = 11.0f;
    Vector<Vec3> trail;
    int32_t trailIndex = -1;
    Vector<FramedActor> framedActors;
    Vec3 groupPoint{0.0f, 0.0f, 0.0f};
    float groupExtraDistance = 0.0f;
    float groupFalloff = 10.0f;
    float groupWeight = 1.0f;

private:
    Actor* GetTarget() const;
    // The target's motion of this frame over the frame time (0 without one).
    float TargetSpeedSquared(float dt) const;
    bool TargetMovedHorizontally() const;
    // ((1 - d / falloff) x weight)^2 within the falloff of the target, else 0.
    float FramedWeight(Actor* actor);
    void ClearMotionHistory();
    void UpdateVerticalRate(float dt);
    void UpdateGroupPoint();
    void FollowStep(float dt);
    Vec3 DesiredPosition(float dt);
    Vec3 ProbeCorrection(float dt);
    Vec3 SmoothMotion(const Vec3& step, float dt);
    void Recover();
    void RefreshReturnPoint();
    // True when nothing of the mask lies on the line.
    bool IsLineOpen(const Vec3& start, const Vec3& end, uint32_t mask, float radius = 0.0f);
};
