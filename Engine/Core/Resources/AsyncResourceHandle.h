#pragma once
// An actor's visual while its geometry loads: it requests the file from the
// geometry pool, forwards the mesh instance operations once the instance
// exists (until then they do nothing, except an animation request, which is
// kept and played when the mesh arrives), tells its owner, and runs a
// one-shot ready callback when the load is complete.
#include <cstdint>

#include "Engine/Core/Resources/AnimationRequest.h"
#include "Engine/Core/Resources/MeshInstanceInterface.h"
#include "Engine/Core/Resources/ResourceRef.h"

class AsyncResourceOwner;

class AsyncResourceHandle {
public:
    using ReadyCallback = void (*)(void* argument);

    AsyncResourceHandle(const char* fileName, int32_t async, uint8_t option, const OwnerDataRange* ownerData);
    // The asynchronous flag from bit 1 of the owner's flags word, the option
    // from its mesh option byte.
    AsyncResourceHandle(AsyncResourceOwner* owner, const char* fileName, const OwnerDataRange* ownerData);
    // Leaves the pool's waiting list, so no callback reaches it afterwards.
    virtual ~AsyncResourceHandle();
    AsyncResourceHandle(const AsyncResourceHandle&) = delete;
    AsyncResourceHandle& operator=(const AsyncResourceHandle&) = delete;

    virtual void Update(float time, uintptr_t a, uintptr_t b);
    virtual void UpdateUnscaled(float time);
    virtual void Render(uintptr_t a, uintptr_t b);
    virtual void SetFlags(uint32_t flags);
    virtual void GetBoneMatrix(int32_t bone, Matrix* out);
    virtual void GetBoneMatrixCombined(int32_t bone, Matrix* out);
    virtual void GetBoneTransform(int32_t bone, void* out);
    virtual void GetRootMotion(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
    virtual void CreateBoneOverrides();
    virtual void SetBoneOverride(int32_t bone, uintptr_t a, uintptr_t b, uintptr_t c);
    virtual void DisableBoneOverride(int32_t bone);
    virtual void EnableBoneOverride(int32_t bone);

    // Called at once when the handle is already complete.
    void SetOnReady(ReadyCallback callback, void* argument);
    void PlayAnimation(const AnimationRequest& request);
    // A negative scale becomes 0.
    void SetTimeScale(float scale, int32_t resetOnPlay);
    void Finish();
    void Abort();

    // The geometry pool's waiting-list callback.
    static void OnGeometryReady(uintptr_t handle);

    MeshInstanceInterface* GetMeshInstance() const { return m_meshInstance; }
    const ResourceRef& GetGeometry() const { return m_geometry; }
    bool IsComplete() const { return m_complete != 0; }
    float GetTimeScale() const { return m_timeScale; }
    AsyncResourceOwner* GetOwner() const { return m_owner; }

private:
    void Start(const char* fileName, int32_t async, uint8_t option);
    void GeometryReady();

    MeshInstanceInterface* m_meshInstance = nullptr;
    int32_t m_marker = -1;
    ResourceRef m_geometry;
    const OwnerDataRange* m_ownerData;
    AsyncResourceOwner* m_owner;
    float m_timeScale = 1.0f;
    int32_t m_resetTimeScale = 1;
    int32_t m_complete = 0;
    AnimationRequest* m_keptRequest = nullptr;
    ReadyCallback m_onReady = nullptr;
    void* m_onReadyArgument = nullptr;
};
