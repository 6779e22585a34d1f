#pragma once
// The mesh instance of skinned meshes (the dynamic mesh draws it). It plays
// the animations of its set on the resource's skeleton: a queue of up to
// three requests played one after another, a second queue for a weighted
// cross-fade between two animations, a timed blend from the previous pose
// into each new animation with four easings, root motion (the root bone's
// translation pinned or extracted per axis and reported as a per-update
// delta), hot points bound to bones, and per-bone hooks through which game
// code replaces bone transforms.
//
// Playback does nothing while the animation set is missing, empty or still
// loading; a request made meanwhile waits in the queue (and is what the
// current animation and play mode report) until the streams arrive.
#include <cstdint>

#include "Shared/System/Meshes/MeshInstance.h"
#include "Shared/World/Anim/AnimState.h"
#include "Shared/World/Anim/BonePose.h"

class Skeleton;
class TextureNameTable;

class AnimatedMesh : public MeshInstance {
public:
    // Flags word.
    static constexpr uint32_t kAlwaysVisible = 0x1;
    static constexpr uint32_t kRootOffsetDisabled = 0x2;
    static constexpr int32_t kQueueLength = 3;
    // Blend-in states.
    static constexpr int32_t kNotStarted = 0;
    static constexpr int32_t kPlaying = 1;
    static constexpr int32_t kBlendingIn = 2;

    using Easing = float (*)(float x);

    // The skeleton and the texture table stay the resource's. Pose buffers
    // and bone matrices are made for the skeleton's bones.
    AnimatedMesh(int32_t meshType, AnimationController* const* controllers, size_t controllerCount,
                 const Skeleton* skeleton, TextureNameTable* textures);
    ~AnimatedMesh() override;

    using MeshInstance::GetRootMotion;
    using MeshInstance::Render;
    using MeshInstance::Update;

    // ---- Slots ----
    // Sets or clears the shown flag on the material of every part of that name.
    void SetPartAlpha(int32_t part, float value) override;
    int32_t FindNode(const char* name) override;
    // Up to three entries; all but the last are held to their end and play once.
    void PlayQueue(const AnimRequest* requests, int32_t count) override;
    void Play(const AnimRequest& request) override;
    // B starts with A on the next update.
    void PlayCrossFade(const AnimRequest& a, const AnimRequest& b) override;
    // 0 shows A, 1 shows B.
    void SetCrossFade(float value) override { m_crossFade = value; }
    int32_t GetCurrentAnimation() override;
    float GetAnimationLength() override;
    int32_t GetPlayMode() override;
    float GetAnimationTime() override;
    void SetAnimationTime(float time) override;
    void BindHotPoints(const BoneBinding* records, int32_t count) override;
    void GetHotPointMatrix(int32_t index, Matrix& out) override;
    void GetHotPointPoseMatrix(int32_t index, Matrix& out) override;
    void GetBoneBindMatrix(int32_t bone, Matrix& out) override;
    // Poses the whole skeleton for one animation at one time without
    // touching the playback.
    void SampleBoneMatrix(Matrix& matrix, int32_t bone, float time, int32_t animation) override;
    int32_t IsFinished() override;
    int32_t HasLooped() override;
    void GetRootTranslation(Vec3& out) override { out = m_rootTranslation; }
    void GetRootMotion(Vec3& out) override { out = m_rootMotion; }
    void GetRootRotation(Quaternion& out) override { out = m_rootRotation; }
    void CreateBoneHooks() override;
    void SetBoneHook(int32_t bone, BoneHookCallback callback, int32_t user, int32_t enabled) override;
    void DisableBoneHook(int32_t bone) override;
    void EnableBoneHook(int32_t bone) override;
    int32_t IsBoneHookEnabled(int32_t bone) override;
    void SetFlags(uint32_t flags) override { m_flags = flags; }

    // Appended after the 42: the per-update step.
    virtual void UpdateAnimation(float dt);

    // ---- Further operations ----
    void SetRootOffsetDisabled(bool disabled);
    void SetAlwaysVisible(bool always);
    // Skinning matrices into boneMatrices (one per bone) under the root
    // matrix; hot points on bones take their bone's matrix.
    void EvaluateBones(Matrix* boneMatrices, const Matrix& root);
    // 0 when the bounding sphere is outside the camera's view (the engine's
    // current camera when none is given).
    int32_t IsVisible(const Matrix& world, const class CameraView* camera);

    static float EaseLinear(float x) { return x; }
    static float EaseIn(float x);
    static float EaseOut(float x);
    static float EaseInOut(float x);
    static Easing EasingFor(int32_t easing);

    uint32_t GetFlags() const { return m_flags; }
    const Skeleton* GetSkeleton() const { return m_skeleton; }
    int32_t GetBoneCount() const { return m_boneCount; }
    Matrix* GetBoneMatrices() { return m_boneMatrices; }
    const AnimState& GetStateA() const { return m_stateA; }
    const AnimState& GetStateB() const { return m_stateB; }
    int32_t GetBlendState() const { return m_blendState; }
    float GetBlendFactor() const { return m_blendFactor; }
    int32_t GetLoopCount() const { return m_loopCount; }
    bool IsCrossFading() const { return m_crossFadeActive != 0; }
    const Vec3& GetRootOffset() const { return m_rootOffset; }
    float GetTimeBeforeA() const { return m_timeBeforeA; }
    float GetTimeAfterA() const { return m_timeAfterA; }

protected:
    Matrix* m_boneMatrices = nullptr;

private:
    struct Queue {
        int32_t index = -1;  // current entry; -1 exhausted (queue B: none pending)
        int32_t count = 0;
        AnimRequest entries[kQueueLength];
    };

    bool HasAnimations() const;
    float LengthOf(int32_t animation) const;
    void AdvanceQueue();
    // Starts queue A's waiting entry as the first thing played.
    void StartFirst();
    // The state takes the entry: animation, time, mode, masks, speed.
    void StartState(AnimState& state, const AnimRequest& entry, float time);
    // The old time at the same phase of the new animation.
    float SamePhaseTime(float oldTime, int32_t oldAnimation, int32_t newAnimation) const;
    Vec3 RootTranslationAt(int32_t animation, int32_t frame) const;
    Quaternion RootRotationAt(int32_t animation, int32_t frame) const;
    int32_t BuildLayers(struct AnimLayer* layers);
    void ReleaseBuffers();

    const Skeleton* m_skeleton;
    TextureNameTable* m_textures;
    int32_t m_boneCount = 0;
    uint32_t m_flags = 0;

    Queue m_queueA;
    AnimState m_stateA;
    float m_pendingTimeA = 0.0f;
    Queue m_queueB;
    AnimState m_stateB;
    float m_pendingTimeB = 0.0f;

    int32_t m_hold = 0;
    int32_t m_lastStepA = 0;
    int32_t m_blendState = kNotStarted;
    float m_blendElapsed = 0.0f;
    float m_blendDuration = 0.0f;
    float m_blendFactor = 1.0f;
    float m_crossFade = 0.0f;
    int32_t m_crossFadeActive = 0;
    Easing m_easing = EaseLinear;
    // Cross-fade rates: A from 1 to length A / length B, B from
    // length B / length A to 1.
    float m_rateA[2] = {1.0f, 1.0f};
    float m_rateB[2] = {1.0f, 1.0f};

    Vec3 m_rootTranslation{0.0f, 0.0f, 0.0f};
    Vec3 m_previousRootTranslation{0.0f, 0.0f, 0.0f};
    Vec3 m_rootMotion{0.0f, 0.0f, 0.0f};
    Quaternion m_rootRotation{0.0f, 0.0f, 0.0f, 1.0f};

    BonePose* m_poses[2] = {nullptr, nullptr};
    int32_t m_poseNext = 0;
    int32_t m_posePrevious = 1;
    Vec3 m_rootOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_previousRootOffset{0.0f, 0.0f, 0.0f};
    Matrix m_rootMatrix;

    int32_t m_loopCount = 0;
    float m_timeBeforeA = 0.0f;
    float m_timeAfterA = 0.0f;
    float m_timeBeforeB = 0.0f;
    float m_timeAfterB = 0.0f;

    int32_t m_hotPointCount = 0;
    BoneBinding* m_hotPoints = nullptr;
    Matrix* m_hotPointMatrices = nullptr;

    BoneHook* m_hooks = nullptr;
};
