#pragma once
// The mesh instance operations an asynchronous resource handle forwards to
// once its mesh exists, and the two it calls itself. Implemented by
// rendering's MeshInstance (the static and dynamic meshes); arguments
// whose meaning is rendering's own pass through as words.
#include <cstdint>

class AsyncResourceHandle;
class Matrix;
struct AnimationRequest;

// An owner's data handed to the mesh instance when it is built.
struct OwnerDataRange {
    const uint8_t* begin;
    const uint8_t* end;
};

class MeshInstanceInterface {
public:
    // Deleted through it (DeleteObject).
    virtual ~MeshInstanceInterface() = default;

    virtual void Update(float time, uintptr_t a, uintptr_t b) = 0;
    virtual void Render(uintptr_t a, uintptr_t b) = 0;
    virtual void PlayAnimation(const AnimationRequest& request) = 0;
    virtual void ApplyOwnerData(const OwnerDataRange& range) = 0;
    virtual void GetBoneMatrix(int32_t bone, Matrix* out) = 0;
    virtual void GetBoneMatrixCombined(int32_t bone, Matrix* out) = 0;
    virtual void GetBoneTransform(int32_t bone, void* out) = 0;
    virtual void GetRootMotion(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) = 0;
    virtual void CreateBoneOverrides() = 0;
    virtual void SetBoneOverride(int32_t bone, uintptr_t a, uintptr_t b, uintptr_t c) = 0;
    virtual void DisableBoneOverride(int32_t bone) = 0;
    virtual void EnableBoneOverride(int32_t bone) = 0;

    // The instance's flags word.
    virtual void SetFlags(uint32_t flags) = 0;
    // The instance keeps the handle and calls its Finish, or Abort, when it
    // is complete or cannot be completed.
    virtual void SetLoadHandle(AsyncResourceHandle* handle) = 0;
};
