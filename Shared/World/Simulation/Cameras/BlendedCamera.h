#pragma once
// The camera actor whose placement is blended, once a frame, from weighted
// requests instead of being set: during a frame any number of parties add
// position and look-at targets; the update reduces each list to one point,
// moves the camera part of the way toward the position point, turns it
// toward a smoothed look-at point and empties both lists. Per-type weight
// scales let a party damp a class of targets for that frame. The position
// blend rate, the roll about the viewing axis and the field of view change
// over time through eased values.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Simulation/Cameras/BlendTarget.h"
#include "Shared/World/Simulation/Cameras/TimedEase.h"

class BlendedCamera : public Camera {
public:
    static const ClassInfo s_classInfo;

    // Requests for one update, cleared at its end.
    enum CameraFlag : uint32_t {
        kNoCollision = 0x04,
        kSnapPosition = 0x08,
        kSnapLookAt = 0x10,
    };
    // The shared tuning of the position blend rate: from 0.01 to 1.0, over
    // 2 s at initialisation.
    static constexpr float kBlendRateStart = 0.01f;
    static constexpr float kBlendRateEnd = 1.0f;
    static constexpr float kBlendRateTime = 2.0f;

    explicit BlendedCamera(const char* name = "BlendedCamera");
    ~BlendedCamera() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Initialise() override;
    // The camera's transform, with the actor's rotated mark kept up to
    // date so that its frame conversions turn points (the camera's own
    // transform leaves the mark alone).
    void UpdateTransform(const Matrix* parentWorld) override;

    // ---- Added operations, after the camera's ----
    virtual float GetViewAngle();
    virtual void Reserved2();
    // The actor's SetPosition.
    virtual void SetPosition(Vec3 point);

    void Init();
    // A null name stores "UnSpec.".
    void AddPositionTarget(const Vec3& position, float weight, int32_t type, const char* name = nullptr);
    void AddLookAtTarget(const Vec3& position, float weight, int32_t type, const char* name = nullptr);
    void ClearPositionTargets();
    // Types 1 to 3: this frame's position scale becomes min(scale, value).
    void LimitPositionWeightScale(int32_t type, float value);
    // Types 1 and 2: this frame's look-at scale is multiplied by factor.
    void ScaleLookAtWeight(int32_t type, float factor);
    void LookAt(const Vec3& point);
    void EasePositionBlendRate(float seconds);
    // The names the game's scripts and docs use for these.
    void EaseLookAtBlendRate(float seconds) { EasePositionBlendRate(seconds); }
    float GetRoll() const { return roll; }
    void SetPositionByValue(Vec3 point) { Actor::SetPosition(point); }
    // Direction 0 eases roll toward roll - delta, 1 toward roll + delta.
    void ChangeViewAngle(float delta, int32_t direction, float seconds);
    // Degrees; exactly -1 returns to the field of view of initialisation.
    void StartFieldOfViewChange(float degrees, float seconds);
    // How far off the viewing axis the point lies, as a fraction of half
    // the field of view (times the scales): 0 on the axis, 1 at the edge or
    // beyond; the vertical one is negative below the axis. Either output
    // may be null.
    void ProjectPoint(
        const Vec3& point, float* outHorizontal, float* outVertical, float horizontalScale, float verticalScale);
    // The view's horizontal field of view.
    float GetFieldOfView();

    size_t GetPositionTargetCount() const { return positionTargets.Count(); }
    size_t GetLookAtTargetCount() const { return lookAtTargets.Count(); }
    const BlendTarget& GetPositionTarget(size_t i) const { return positionTargets[i]; }
    const BlendTarget& GetLookAtTarget(size_t i) const { return lookAtTargets[i]; }

    Vec3 previousLookAt{0.0f, 0.0f, 0.0f};
    Vec3 lookAtMotion{0.0f, 0.0f, 0.0f};
    Vec3 lookHistory[2]{};
    Vec3 lastLookTarget{0.0f, 0.0f, 0.0f};

protected:
    // The weighted centre of a list; `fallback` for an empty list or when
    // no target of two or more has a weight.
    static Vec3 WeightedCentre(const Vector<BlendTarget>& targets, const Vec3& fallback);
    Vec3 ComputeLookAtPoint(const Vec3& target, float dt);
    void ResetFrameState();

    Vector<BlendTarget> positionTargets;
    Vector<BlendTarget> lookAtTargets;

public:
    Vec3 lookAt{0.0f, 0.0f, 0.0f};
    TimedEase positionBlendRate;
    float positionScale1 = 1.0f;
    float positionScale2 = 1.0f;
    float positionScale3 = 1.0f;
    float lookAtScale1 = 1.0f;
    float lookAtScale2 = 1.0f;
    float roll = 0.0f; // radians in [0, 2 pi)
    TimedEase rollEase;
    TimedEase fieldOfViewEase;
    float defaultFieldOfView = 0.0f;
    uint32_t cameraFlags = 0;
};
