#pragma once
// The renderable an actor holds for its visual: one instance of a loaded
// mesh resource with its own bounds, its own copies of the resource's
// animation controllers, the skeletal animations it may play (loaded by
// name from the animation pool) and a fixed table of 42 virtual operations
// with harmless defaults. Callers never test the class: they call a slot,
// and a mesh that cannot do what is asked answers with the default.
//
// The operations the actor's asynchronous handle forwards
// (MeshInstanceInterface) are mapped onto the slots here, once for every
// mesh class.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Resources/MeshInstanceInterface.h"
#include "Engine/Core/Resources/ResourceRef.h"
#include "Shared/System/Meshes/AnimRequest.h"
#include "Shared/World/Anim/BoneHook.h"

class AnimationController;
class AsyncResourceHandle;
class SkeletonStream;
struct AnimationFiles;
struct BoneBinding;

class MeshInstance : public MeshInstanceInterface {
public:
    static constexpr int32_t kStaticMesh = 1;
    static constexpr int32_t kDynamicMesh = 2;
    // Centre, extent and a third vector kept with them.
    static constexpr int32_t kBoundsFloats = 9;

    // A copy of every controller of the resource (null entries kept).
    MeshInstance(int32_t meshType, AnimationController* const* controllers, size_t controllerCount);
    ~MeshInstance() override;
    MeshInstance(const MeshInstance&) = delete;
    MeshInstance& operator=(const MeshInstance&) = delete;

    // ---- The 42 slots, in their order ----
    virtual void Update(float dt, float* timeBefore, float* timeAfter);
    virtual void Render(const Matrix& world, uint32_t flags) = 0;
    // No mesh class gives this slot a body.
    virtual void* UnnamedQuery() { return nullptr; }
    // Writes a zero record; 1.
    virtual int32_t GetBounds(int32_t word, float* bounds);
    virtual int32_t GetPartMaterial(int32_t) { return -1; }
    virtual int32_t GetPartCount() { return 0; }
    virtual void ShowParts(int32_t, const int32_t*) {}
    virtual void HideParts(int32_t, const int32_t*) {}
    virtual void SetPartAlpha(int32_t, float) {}
    virtual int32_t FindNode(const char*) { return -1; }
    virtual int32_t GetMarkedPartCount() { return 0; }
    virtual void* GetMarkedPart(int32_t) { return nullptr; }
    virtual void MarkPart(int32_t, void*) {}
    // True at the first part whose material exists and is translucent.
    virtual bool HasTranslucentMaterial();
    virtual void PlayQueue(const AnimRequest*, int32_t) {}
    // Records the animation's resource key.
    virtual void Play(const AnimRequest& request);
    virtual void PlayCrossFade(const AnimRequest&, const AnimRequest&) {}
    virtual void SetCrossFade(float) {}
    virtual int32_t GetCurrentAnimation() { return -1; }
    virtual float GetAnimationLength() { return -1.0f; }
    virtual int32_t GetPlayMode() { return 0; }
    virtual float GetAnimationTime() { return -1.0f; }
    virtual void SetAnimationTime(float) {}
    // No mesh class gives this slot a body.
    virtual void UnnamedSetting(uintptr_t) {}
    // Loads the animation files of the set; 1 when all are loaded now.
    virtual int32_t SetAnimationSet(const AnimationFiles* set, int32_t count);
    virtual void BindHotPoints(const BoneBinding*, int32_t) {}
    virtual void GetHotPointMatrix(int32_t, Matrix&) {}
    virtual void GetHotPointPoseMatrix(int32_t, Matrix&) {}
    virtual void GetBoneBindMatrix(int32_t, Matrix&) {}
    virtual void SampleBoneMatrix(Matrix&, int32_t, float, int32_t) {}
    virtual int32_t IsFinished() { return 0; }
    virtual int32_t HasLooped() { return 0; }
    virtual void GetRootTranslation(Vec3& out) { out = Vec3{0.0f, 0.0f, 0.0f}; }
    virtual void GetRootMotion(Vec3& out) { out = Vec3{0.0f, 0.0f, 0.0f}; }
    virtual void GetRootRotation(Quaternion& out) { out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }
    virtual void CreateBoneHooks() {}
    virtual void SetBoneHook(int32_t, BoneHookCallback, int32_t, int32_t) {}
    virtual void DisableBoneHook(int32_t) {}
    virtual void EnableBoneHook(int32_t) {}
    virtual int32_t IsBoneHookEnabled(int32_t) { return 1; }
    virtual void SetMaterialOverride(int32_t material) { m_materialOverride = material; }

    // ---- Non-virtual operations ----
    // Nine floats: the radius is the largest absolute centre component plus
    // the largest extent component.
    void SetBounds(const float* bounds);
    void SetControllerStartTime(int32_t index, float time);
    void OverrideControllerFrameCount(int32_t index, int32_t frameCount);
    // The loaded stream of animation `index`, or null.
    SkeletonStream* GetAnimationStream(int32_t index) const;
    // -1.0 without a set or stream.
    float GetAnimationLengthOf(int32_t index) const;
    int32_t GetAnimationCount() const;
    // Every reference of the set holds data (an empty or missing set counts
    // as loaded).
    bool AreAnimationsLoaded() const;
    bool HasAnimationSet() const { return m_animationSet != nullptr; }

    int32_t GetMeshType() const { return m_meshType; }
    int32_t GetCurrentAnimationKey() const { return m_currentAnimationKey; }
    void SetCameraDistance(float distance) { m_cameraDistance = distance; }
    float GetCameraDistance() const { return m_cameraDistance; }
    const float* GetBoundsRecord() const { return m_bounds; }
    float GetRadius() const { return m_radius; }
    int32_t GetAnimationsLoadedFlag() const { return m_animationsLoaded; }
    int32_t GetMaterialOverride() const { return m_materialOverride; }
    const PtrVector<AnimationController>& GetControllers() const { return m_controllers; }
    AsyncResourceHandle* GetLoadHandle() const { return m_loadHandle; }

    // ---- The asynchronous handle's operations, onto the slots ----
    // Words a and b are the addresses of two floats (or 0).
    void Update(float time, uintptr_t a, uintptr_t b) final;
    // Word a is the address of the world matrix, b the flags word.
    void Render(uintptr_t a, uintptr_t b) final;
    // Index, rate as the speed, loop word as the play mode, the request
    // flags as the root axis flags, a as the easing and b as the float bits
    // of the blend time.
    void PlayAnimation(const AnimationRequest& request) final;
    // The owner data is the actor type's animation set.
    void ApplyOwnerData(const OwnerDataRange& range) final;
    // The hot point's matrix and its pose matrix.
    void GetBoneMatrix(int32_t index, Matrix* out) final;
    void GetBoneMatrixCombined(int32_t index, Matrix* out) final;
    // The bone's bind matrix (out is a Matrix).
    void GetBoneTransform(int32_t bone, void* out) final;
    // Each nonzero word receives: a the root translation (Vec3), b the root
    // motion (Vec3), c the root rotation (Quaternion); d is not used.
    void GetRootMotion(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) final;
    void CreateBoneOverrides() final { CreateBoneHooks(); }
    // a the callback, b the user value, c the enabled flag.
    void SetBoneOverride(int32_t bone, uintptr_t a, uintptr_t b, uintptr_t c) final;
    void DisableBoneOverride(int32_t bone) final { DisableBoneHook(bone); }
    void EnableBoneOverride(int32_t bone) final { EnableBoneHook(bone); }
    // Meshes without a flags word ignore it.
    void SetFlags(uint32_t) override {}
    // Kept until nothing of the set is still loading (at once, or when the
    // last file arrives): then finished when every file loaded, else aborted.
    void SetLoadHandle(AsyncResourceHandle* handle) final;

private:
    void ReleaseAnimationSet();
    // The animation pool's waiting-list callback.
    static void OnAnimationLoaded(uintptr_t mesh);
    void AnimationLoaded();
    // Finishes or aborts the kept handle once the set has settled.
    void CompleteLoadHandle();
    // No slot of the set is still loading (a failed file never arrives).
    bool AreAnimationsSettled() const;

    int32_t m_meshType;
    Vector<ResourceRef>* m_animationSet = nullptr;
    int32_t m_currentAnimationKey = 0;
    float m_cameraDistance = 0.0f;
    float m_bounds[kBoundsFloats] = {};
    float m_radius = 0.0f;
    int32_t m_animationsLoaded = 1;
    AsyncResourceHandle* m_loadHandle = nullptr;
    PtrVector<AnimationController> m_controllers;
    int32_t m_materialOverride = -1;
};
