#pragma once
// A camera of its own that follows its target from behind and above: the
// free view of a multiplayer player who plays a raptor or a compy. It is a
// small colliding body that the engine's free-follow behaviour steers; its
// creator installs the rows of its own action map. It keeps where it stood
// and looked over the last 600 frames.
#include <cstdint>

#include "App/Input/ActionMap.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

class FreeFollowCameraBehavior;

class FreeFollowCamera : public TargetCamera, public ActionTarget {
public:
    static const ClassInfo s_classInfo;
    static constexpr int32_t kHistoryLength = 600;
    static constexpr float kBodyMass = 10.0f;
    static constexpr float kBodyElasticity = 0.01f;
    // The radius of the body: the free-follow behaviour's own.
    static constexpr float kBodyRadius = 0.15f;

    struct HistoryEntry {
        Vec3 position;
        Vec3 lookAt;
    };

    FreeFollowCamera();
    ~FreeFollowCamera() override;

    const ClassInfo* GetClassInfo() const override;
    // The behaviour made, put in the level, bound to this camera and on.
    void Initialise() override;
    // The history entry, the action map against the pad, then the camera.
    void Update(float dt) override;
    // The camera, then the immediate draw transform back to identity.
    void Draw() override;
    // The behaviour goes with the camera.
    void Destroy() override;

    // ---- The free-follow controls (nothing without a behaviour) ----
    // The actor framed with the target; the behaviour's group falloff and
    // weight become this camera's.
    int32_t AddFramedActor(Actor* actor, int32_t weighted, float a, float b) override;
    int32_t RemoveFramedActor(Actor* actor) override;
    void ClearFramedActors() override;
    // Distances too close, near, far, too far; -1 keeps the default.
    void SetFollowTuning(float d0, float d1, float d2, float d3) override;
    // Heights at near and far; -1 keeps the default.
    void SetHeightTuning(float h0, float h1) override;
    void SetFieldOfViewRange(float lower, float upper) override;
    // The behaviour placed where the camera is.
    void ResetView() override;
    // The names the game's scripts and docs use for these controls.
    int32_t AddAvoidActor(Actor* actor) { return AddFramedActor(actor, 0, 1.0f, 1.0f); }
    int32_t RemoveAvoidActor(Actor* actor) { return RemoveFramedActor(actor); }
    void ClearAvoidActors() { ClearFramedActors(); }
    void ResetPosition() { ResetView(); }
    void SetTuningB(float d0, float d1, float d2, float d3) { SetFollowTuning(d0, d1, d2, d3); }
    void SetTuningA(float h0, float h1) { SetHeightTuning(h0, h1); }

    // Moves toward the point with collision.
    void MoveTo(float x, float y, float z);

    ActionMap& GetActionMap() { return m_actionMap; }
    FreeFollowCameraBehavior* GetBehavior() const;
    // The entry of a level frame (counted mod 600).
    const HistoryEntry& GetHistory(int32_t frame) const;

    // ---- Members, in order ----
    // Two values not read here, then the group falloff and weight given to
    // the behaviour.
    float m_tuning[4] = {15.0f, 0.05f, 10.0f, 1.0f};
    ActionMap m_actionMap;
    ActorRef m_behavior;
    HistoryEntry m_history[kHistoryLength] {};
};

inline FreeFollowCamera* AsFreeFollowCamera(Actor* actor)
{
    return KindCast<FreeFollowCamera>(actor);
}
