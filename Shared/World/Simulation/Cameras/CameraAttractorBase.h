#pragma once
// The base of the actors that feed position and look-at targets into a
// blended camera, with a strength that ramps up when turned on and down
// when turned off. The camera is found among the level's cameras on the
// first TurnOn (or set by the game); derived classes decide what targets
// to feed each update.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/TimedEase.h"

class BlendedCamera;
class TargetCamera;

class CameraAttractorBase : public Actor {
public:
    static const ClassInfo s_classInfo;

    enum AttractorFlag : uint32_t {
        kResetOnTurnOff = 0x01,
        kTurnOffRequested = 0x02,
        kHoldFixedPoint = 0x04,
        kSnapNextUpdate = 0x08,
    };
    // Seconds over which the camera's blend rate is eased when an attractor
    // that moves it turns on, and off.
    static constexpr float kTurnOnBlendTime = 1.25f;
    static constexpr float kTurnOffBlendTime = 1.0f;

    CameraAttractorBase(const char* name, const char* typeKey, const char* meshFile);
    ~CameraAttractorBase() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    float GetIntensity() override;
    void TurnOn() override;
    void TurnOff() override;

    // ---- Added operation, after the actor's ----
    // Strength 0, heading for 0 and the ramp finished.
    virtual bool IsOff();

    void SetCamera(BlendedCamera* newCamera);
    // Null until found (or once the camera is gone).
    BlendedCamera* GetCamera() const;
    // The camera when it is a target camera.
    TargetCamera* GetTargetCamera() const;
    // Weight = strength; with kHoldFixedPoint at fixedPoint instead.
    void AddPositionTarget(const Vec3& point, int32_t type, const char* name = nullptr);
    // A point beyond the followed actor as seen from the attractor, raised
    // above the line; needs a target camera with a target.
    Vec3 GetOffsetTargetPoint();
    bool UsesPlayerOffsets();
    // point - centre turned about the vertical by angle, kept at its 3D
    // distance from centre.
    static Vec3 RotateAboutY(const Vec3& point, const Vec3& centre, float angle);
    // The camera snaps on its next update: the look-at with AffectsTarget,
    // else the position.
    void SnapCamera();
    // The targets of a point attractor at `at`, named `label` (the plain
    // attractor's and the path camera's), when it has a camera and a
    // strength: a look-at target with AffectsTarget (and the player-offset
    // position target), else a position target; the lower types damped by
    // the strength, and the camera's collision off for the frame.
    void FeedPointTargets(const Vec3& at, const char* label);

    float MaxStrength = 1.0f;
    float TimeToReachMaxStrength = 1.0f;
    float TimeToTurnOff = 1.0f;
    TimedEase strengthRamp;
    float strength = 1.0f; // the ramp's value clamped to [0, 1]
    int32_t AffectsTarget = 0;
    int32_t lastUpdateFrame = 0;
    int32_t reservedWord = 0;
    float reservedValue = 0.0f;
    Vec3 fixedPoint{0.0f, 0.0f, 0.0f};
    uint32_t attractorFlags = 0;
    float TurnBackOnCountdown = -1.0f; // read and kept
    // The camera steered, through its ring so it reads null once it is gone.
    ActorRef camera;
    float PlayerCameraHorzOffset = 5.0f;
    float PlayerCameraVertOffset = 5.0f;
    int32_t PreventUserCameraControl = 0; // read and kept
    int32_t CinematicPriority = 0;

private:
    void BeginTurnOff();
};
