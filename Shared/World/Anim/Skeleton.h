#pragma once
// The bone hierarchy of a skinned mesh, read from the "SKEL" form of a
// dynamic mesh file into the geometry memory manager, and the evaluation of
// poses: one or two playing animations sampled per bone, blended with the
// previous pose and composed down the hierarchy into skinning matrices
// (inverse bind x bone world). Bone 0 is the root; its animated translation
// never reaches the matrices (the animated mesh moves the root matrix).
//
// Read refuses the skeleton with a log line naming the file when a chunk is
// missing, the bone count is out of range, "BONE" is shorter than its
// count, or a bone's parent is not below its own index.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Anim/AnimLayer.h"
#include "Shared/World/Anim/BoneHook.h"
#include "Shared/World/Anim/BonePose.h"
#include "Shared/World/Anim/BoneRecord.h"
#include "Shared/World/Anim/PoolBlock.h"

class Iff;
class MemoryManager;

class Skeleton {
public:
    static constexpr int32_t kBoneRecordBytes = 52;
    // Parents are 16-bit.
    static constexpr int32_t kMaxBones = 32767;

    explicit Skeleton(MemoryManager* manager) : m_manager(manager) {}
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // Reads FORM "SKEL" among the current siblings: 1, or 0 (logged, nothing kept).
    int Read(Iff& file);
    void Free();

    int32_t GetBoneCount() const { return m_boneCount; }
    // Null outside the skeleton.
    const BoneRecord* GetBone(int32_t bone) const;

    // The bone's bind transform: the inverse of its inverse bind.
    void GetBindMatrix(int32_t bone, Matrix& out) const;
    Vec3 TransformByBindMatrix(int32_t bone, const Vec3& point) const;

    // The undeformed mesh under the root matrix's rotation; its translation
    // is added only for a root whose first axis is longer than 1.2.
    void EvaluateBindPose(Matrix* boneMatrices, const Matrix& root) const;
    // Samples bone 0 into newPose[0]; the outputs are blended with the
    // previous pose by `blend` (the buffer keeps the unblended value).
    void EvaluateRoot(Vec3& rootTranslation, Quaternion& rootRotation, int32_t layerCount, const AnimLayer* layers,
                      BonePose* newPose, const BonePose* previousPose, float blend) const;
    // Bones 1 and up, after EvaluateRoot; skinning matrices into boneMatrices.
    void EvaluatePose(Matrix* boneMatrices, const Matrix& root, int32_t layerCount, const AnimLayer* layers,
                      BonePose* newPose, const BonePose* previousPose, float blend, const BoneHook* hooks) const;

private:
    bool Refuse(const char* name, const char* reason);
    void InverseBindMatrix(const BoneRecord& bone, Matrix& out) const;

    MemoryManager* m_manager;
    int32_t m_boneCount = 0;
    PoolBlock m_bones;
};
