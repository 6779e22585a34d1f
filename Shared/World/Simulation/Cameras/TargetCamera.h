#pragma once
// The blended camera bound to one target actor: it remembers where the
// target is, holds a first-person framing while the target stands still
// after a mark, and leaves the framing itself to its derived classes (the
// player's view cameras), which supply the operations without a body here.
#include <cstdint>

#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

class TargetCamera : public BlendedCamera {
public:
    static const ClassInfo s_classInfo;

    enum TargetCameraFlag : uint32_t {
        kResetPending = 0x01,
        kFirstPersonCheck = 0x02,
    };
    // The shared near follow distance: how far behind its target a camera
    // placed behind it starts.
    static constexpr float kPlaceBehindDistance = 4.0f;
    // The squared distance the target may move before the first-person
    // hold ends.
    static constexpr float kMarkTolerance = 0.001f;

    explicit TargetCamera(const char* name = "BlendedCamera");
    ~TargetCamera() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;

    // ---- Added operations, after the blended camera's ----
    // The derived cameras supply these seven (the engine's do nothing).
    virtual int32_t AddFramedActor(Actor* actor, int32_t weighted, float a, float b);
    virtual int32_t RemoveFramedActor(Actor* actor);
    virtual void ClearFramedActors();
    virtual void SetFollowTuning(float d0, float d1, float d2, float d3);
    virtual void SetHeightTuning(float h0, float h1);
    virtual void SetFieldOfViewRange(float lower, float upper);
    virtual void ResetView();
    virtual void SetSecondaryTarget(Actor* actor);

    // Leaves the old target and follows the new one (none: no target). With
    // placeBehind the camera is put behind it and looks at it at once.
    void SetTarget(Actor* actor, bool placeBehind);
    Actor* GetTarget() const { return target.Get(); }
    // Now: ResetView at once; else at the end of the next update.
    void RequestReset(bool now);
    // Holds the camera in first person until the target moves.
    void MarkTargetPosition();
    // (0, 0, 0) without a target.
    Vec3 GetTargetPosition() const;
    // The target's reported position (the look-at point without one), with
    // heightOffset added to y.
    Vec3 GetTargetEyePosition();

    // The followed actor, through the target's ring so it reads null once
    // the target is destroyed.
    ActorRef target;
    float heightOffset = 0.0f;
    Vec3 lastTargetPosition{0.0f, 0.0f, 0.0f};
    uint32_t targetCameraFlags = 0;
    Vec3 markedTargetPosition{0.0f, 0.0f, 0.0f};
    // Kept for the script "Camera" event; the camera itself does not read it.
    ActorRef reserved;
};
