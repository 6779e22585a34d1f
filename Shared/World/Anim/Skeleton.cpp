/*
 * Loads a bone hierarchy and turns sampled animation layers into skinning matrices. Read fills the
 * bone records and guarantees that parents come before their children, which lets the evaluators
 * finish the hierarchy in one forward pass. For an animated pose, EvaluateRoot samples bone 0 into
 * the pose buffer first; EvaluatePose then samples the others into the same buffer, blends with
 * the previous pose and builds the matrices. Both evaluators of matrices compute bone frames first
 * and apply the inverse bind matrices in a second pass.
 */
#include "Shared/World/Anim/Skeleton.h"

#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Shared/World/Anim/AnimMath.h"
#include "Shared/World/Anim/AnimState.h"
#include "Shared/World/Anim/SkeletonStream.h"

namespace {

float LoadF32LE(const uint8_t* bytes)
{
    uint32_t word = LoadU32LE(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

int16_t LoadI16LE(const uint8_t* bytes)
{
    // Going through uint16_t keeps the sign: bytes FF FF give -1, the parent value the root must
    // have.
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

Vec3 LoadVec3(const uint8_t* bytes)
{
    return {LoadF32LE(bytes), LoadF32LE(bytes + 4), LoadF32LE(bytes + 8)};
}

// One layer's rotations at its two frames, taken once per evaluation.
class LayerSampler {
public:
    explicit LayerSampler(const AnimLayer& layer) : m_stream(layer.stream), m_state(layer.state)
    {
        m_at = m_stream->GetRotations(m_state->frame);
        m_next = m_stream->GetRotations(m_state->nextFrame);
    }

    void Sample(int32_t bone, bool alwaysTranslation, Quaternion& rotation, Vec3& translation) const
    {
        Quaternion a, b;
        // The direct arrays serve only when both frames were obtained and the stream covers this
        // bone; otherwise the stream is asked bone by bone.
        if (m_at && m_next && bone < m_stream->GetBoneCount()) {
            a = m_at[bone];
            b = m_next[bone];
        } else {
            m_stream->GetRotation(bone, m_state->frame, a);
            m_stream->GetRotation(bone, m_state->nextFrame, b);
        }
        QuaternionNlerp(rotation, a, b, m_state->fraction);
        translation = {0.0f, 0.0f, 0.0f};
        // A bone without translation data stays at zero, which puts it at its rest offset once
        // EvaluatePose adds localTranslation. The root is sampled with alwaysTranslation set, so
        // it skips the test.
        if (alwaysTranslation || m_stream->HasTranslation(bone)) {
            Vec3 ta, tb;
            m_stream->GetTranslation(bone, m_state->frame, ta);
            m_stream->GetTranslation(bone, m_state->nextFrame, tb);
            Vec3Lerp(translation, ta, tb, m_state->fraction);
        }
    }

    float Weight() const { return m_state->weight; }

private:
    SkeletonStream* m_stream;
    const AnimState* m_state;
    const Quaternion* m_at = nullptr;
    const Quaternion* m_next = nullptr;
};

// One or two layers; with two, A's weight goes from A (0) to B (1).
void SampleLayers(const LayerSampler* samplers, int32_t count, int32_t bone, bool alwaysTranslation, BonePose& out)
{
    samplers[0].Sample(bone, alwaysTranslation, out.rotation, out.translation);
    if (count < 2)
        return;
    BonePose b;
    samplers[1].Sample(bone, alwaysTranslation, b.rotation, b.translation);
    // The second layer's own weight is not used. A first weight of 0.25 gives three quarters of
    // the first layer and one quarter of the second.
    float weight = samplers[0].Weight();
    QuaternionNlerp(out.rotation, out.rotation, b.rotation, weight);
    Vec3Lerp(out.translation, out.translation, b.translation, weight);
}

void RotationWithTranslation(const Quaternion& q, const Vec3& t, Matrix& out)
{
    q.ToMatrix(out);
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
}

} // namespace

Skeleton::~Skeleton()
{
    Free();
}

void Skeleton::Free()
{
    m_bones.Free(m_manager);
    m_boneCount = 0;
}

// Leaves the skeleton empty, also when bones were already stored, and its false becomes the 0 that
// Read returns.
bool Skeleton::Refuse(const char* name, const char* reason)
{
    LogPrintf("Skeleton (%s) refused: %s\n", name, reason);
    Free();
    return false;
}

// Returns 1 on success and 0 on failure. The old bones go first, so a failed read leaves an empty
// skeleton and not the previous one.
int Skeleton::Read(Iff& file)
{
    Free();
    const char* name = file.fileName();
    if (!file.seekForm("SKEL", 0))
        return Refuse(name, "no \"SKEL\" form");
    // Failures up to the opening of "BONE" only leave this flag false, so the form is exited in
    // one place below.
    bool read = false;
    int32_t count = 0;
    if (!file.seekFirstChunk("HDR", 0)) {
        Refuse(name, "no \"HDR\" chunk");
    } else if (file.chunkLength() < 4) {
        file.exitChunk();
        Refuse(name, "\"HDR\" is short");
    } else {
        uint8_t bytes[4];
        file.readBytes(bytes, 4);
        file.exitChunk();
        count = LoadI32LE(bytes);
        // Checked before the count sizes a buffer or a loop.
        if (count < 1 || count > kMaxBones)
            Refuse(name, "bone count out of range");
        else if (!file.seekFirstChunk("BONE", 0))
            Refuse(name, "no \"BONE\" chunk");
        else
            read = true;
    }
    if (!read) {
        file.exitForm();
        return 0;
    }
    int32_t length = file.chunkLength();
    // The product is taken in 64 bits so that it cannot wrap. A longer chunk is accepted: two
    // bones need 104 bytes and anything after them is ignored.
    if (length < int64_t(count) * kBoneRecordBytes) {
        file.exitChunk();
        file.exitForm();
        return Refuse(name, "\"BONE\" is shorter than its count");
    }
    uint8_t* bytes = static_cast<uint8_t*>(MemAlloc(size_t(count) * kBoneRecordBytes));
    if (!bytes || !m_bones.Alloc(m_manager, count, sizeof(BoneRecord), "Skeleton")) {
        MemFree(bytes);
        file.exitChunk();
        file.exitForm();
        return Refuse(name, "out of memory");
    }
    file.readBytes(bytes, count * kBoneRecordBytes);
    file.exitChunk();
    file.exitForm();
    auto* bones = static_cast<BoneRecord*>(m_bones.Lock(m_manager));
    bool parentsSound = true;
    for (int32_t i = 0; i < count; ++i) {
        // Fields are decoded at fixed byte offsets instead of copying the struct, so the result
        // does not depend on the machine's byte order or padding. The last one, extra[2], is at 50
        // and ends the 52 bytes.
        const uint8_t* at = bytes + int64_t(i) * kBoneRecordBytes;
        BoneRecord& bone = bones[i];
        bone = BoneRecord{};
        bone.flags = LoadI32LE(at);
        bone.inverseBindTranslation = LoadVec3(at + 4);
        bone.localTranslation = LoadVec3(at + 16);
        bone.inverseBindRotation = {LoadF32LE(at + 28), LoadF32LE(at + 32), LoadF32LE(at + 36), LoadF32LE(at + 40)};
        bone.parent = LoadI16LE(at + 44);
        for (int k = 0; k < 3; ++k)
            bone.extra[k] = LoadI16LE(at + 46 + 2 * k);
        // The root has none; every other bone's parent comes before it.
        if (i == 0 ? bone.parent != -1 : (bone.parent < 0 || bone.parent >= i))
            parentsSound = false;
    }
    MemFree(bytes);
    m_boneCount = count;
    // A bad parent is refused only here, after the temporary buffer is freed. Accepting it would
    // let the evaluators read a matrix not yet written, or one outside the array.
    if (!parentsSound)
        return Refuse(name, "a bone's parent is not below its own index");
    return 1;
}

const BoneRecord* Skeleton::GetBone(int32_t bone) const
{
    if (bone < 0 || bone >= m_boneCount)
        return nullptr;
    return static_cast<const BoneRecord*>(m_bones.Lock(m_manager)) + bone;
}

// Gives the identity for an index out of range, so TransformByBindMatrix then returns its point
// unchanged.
void Skeleton::GetBindMatrix(int32_t bone, Matrix& out) const
{
    out.SetIdentity();
    const BoneRecord* b = GetBone(bone);
    if (!b)
        return;
    const Quaternion& q = b->inverseBindRotation;
    // Negating w alone gives the conjugate with all signs flipped, which is the same inverse
    // rotation.
    Quaternion conjugate{q.x, q.y, q.z, -q.w};
    RotationWithTranslation(conjugate, Vec3{0.0f, 0.0f, 0.0f} - b->inverseBindTranslation, out);
}

Vec3 Skeleton::TransformByBindMatrix(int32_t bone, const Vec3& point) const
{
    Matrix m;
    GetBindMatrix(bone, m);
    Vec3 out;
    m.TransformPoint(out, point);
    return out;
}

void Skeleton::InverseBindMatrix(const BoneRecord& bone, Matrix& out) const
{
    bone.inverseBindRotation.ToMatrix(out);
    Vec3 t;
    // The translation is rotated before it is stored, so the matrix maps p to R(p + t). That
    // undoes GetBindMatrix, which applies the inverse of R and then subtracts t.
    out.TransformVector(t, bone.inverseBindTranslation);
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
}

void Skeleton::EvaluateBindPose(Matrix* boneMatrices, const Matrix& root) const
{
    const auto* bones = static_cast<const BoneRecord*>(m_bones.Lock(m_manager));
    if (!bones || !boneMatrices)
        return;
    // Passing root through a quaternion keeps its rotation only; scale and translation are left
    // out of the bone frames.
    Quaternion rootRotation;
    rootRotation.SetFromMatrix(root);
    Matrix rootFrame;
    RotationWithTranslation(rootRotation, {0.0f, 0.0f, 0.0f}, rootFrame);
    Vec3 axis{root.m[0][0], root.m[0][1], root.m[0][2]};
    // The length of the first row stands for the root's scale. Only above 1.2 is the root
    // translation added back in the second pass; with an unscaled root the matrices stay relative
    // to the origin.
    bool addTranslation = axis.Length() > 1.2f;
    // World frames (rotation and position) first, in bone order: parents
    // come before their children.
    for (int32_t i = 0; i < m_boneCount; ++i) {
        const BoneRecord& bone = bones[i];
        const Quaternion& q = bone.inverseBindRotation;
        Matrix local;
        RotationWithTranslation(Quaternion{q.x, q.y, q.z, -q.w}, {0.0f, 0.0f, 0.0f}, local);
        const Matrix& parent = i == 0 ? rootFrame : boneMatrices[bone.parent];
        Matrix world;
        MatrixMultiply(world, parent, local);
        Vec3 offset;
        // The rest offset is turned into the parent's frame and added to its position: an
        // unrotated parent at (0, 0, 5) and an offset of (1, 0, 0) put the bone at (1, 0, 5).
        parent.TransformVector(offset, bone.localTranslation);
        world.m[3][0] = parent.m[3][0] + offset.x;
        world.m[3][1] = parent.m[3][1] + offset.y;
        world.m[3][2] = parent.m[3][2] + offset.z;
        boneMatrices[i] = world;
    }
    // This cannot be merged with the loop above: a child needs its parent's plain frame, and would
    // otherwise build on a matrix that already includes the inverse bind.
    for (int32_t i = 0; i < m_boneCount; ++i) {
        Matrix inverseBind;
        InverseBindMatrix(bones[i], inverseBind);
        Matrix skin;
        MatrixMultiply(skin, boneMatrices[i], inverseBind);
        if (addTranslation) {
            skin.m[3][0] += root.m[3][0];
            skin.m[3][1] += root.m[3][1];
            skin.m[3][2] += root.m[3][2];
        }
        boneMatrices[i] = skin;
    }
}

// Leaves both outputs untouched when a layer, the pose buffer or the bones are absent. At blend 1,
// or without a previous pose, they are the plain sample.
void Skeleton::EvaluateRoot(Vec3& rootTranslation, Quaternion& rootRotation, int32_t layerCount,
                            const AnimLayer* layers, BonePose* newPose, const BonePose* previousPose, float blend) const
{
    if (m_boneCount < 1 || layerCount < 1 || !layers || !newPose)
        return;
    FrameScratch::PushMark();
    // Only the first two layers count. With a single one the second sampler repeats it merely to
    // fill the array and is not sampled.
    LayerSampler samplers[2] = {LayerSampler(layers[0]), LayerSampler(layers[layerCount > 1 ? 1 : 0])};
    SampleLayers(samplers, layerCount > 1 ? 2 : 1, 0, true, newPose[0]);
    FrameScratch::PopMark();
    rootRotation = newPose[0].rotation;
    rootTranslation = newPose[0].translation;
    if (blend < 1.0f && previousPose) {
        // The blend goes to the outputs and newPose[0] keeps the raw sample, because EvaluatePose
        // blends bone 0 itself. Storing it here would blend twice: at 0.5 the root would get only
        // a quarter of the new pose.
        QuaternionNlerp(rootRotation, previousPose[0].rotation, newPose[0].rotation, blend);
        Vec3Lerp(rootTranslation, previousPose[0].translation, newPose[0].translation, blend);
    }
}

// Needs newPose[0] filled beforehand, normally by EvaluateRoot on the same buffer. A blend of 0
// gives the previous pose and 1 the new one; the blended result stays in newPose.
void Skeleton::EvaluatePose(Matrix* boneMatrices, const Matrix& root, int32_t layerCount, const AnimLayer* layers,
                            BonePose* newPose, const BonePose* previousPose, float blend, const BoneHook* hooks) const
{
    const auto* bones = static_cast<const BoneRecord*>(m_bones.Lock(m_manager));
    if (!bones || !boneMatrices || !newPose || layerCount < 1 || !layers)
        return;
    FrameScratch::PushMark();
    LayerSampler samplers[2] = {LayerSampler(layers[0]), LayerSampler(layers[layerCount > 1 ? 1 : 0])};
    int32_t count = layerCount > 1 ? 2 : 1;
    // Starts at 1 because bone 0 is already sampled; the blend loop below starts at 0 and includes
    // it.
    for (int32_t i = 1; i < m_boneCount; ++i) {
        if (!(bones[i].flags & BoneRecord::kNotAnimated))
            SampleLayers(samplers, count, i, false, newPose[i]);
    }
    if (blend < 1.0f && previousPose) {
        for (int32_t i = 0; i < m_boneCount; ++i) {
            if (bones[i].flags & BoneRecord::kNotAnimated)
                continue;
            QuaternionNlerp(newPose[i].rotation, previousPose[i].rotation, newPose[i].rotation, blend);
            Vec3Lerp(newPose[i].translation, previousPose[i].translation, newPose[i].translation, blend);
        }
    }
    // The root's own animated translation moves the root matrix instead.
    Vec3 rootTranslation = newPose[0].translation;
    // Left in place, it would shift bone 0 a second time, on top of the movement the caller gives
    // root.
    newPose[0].translation = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < m_boneCount; ++i) {
        const BoneRecord& bone = bones[i];
        if (bone.flags & BoneRecord::kNotAnimated)
            continue;
        // A parent flagged kNotAnimated is read as the caller left it, so its entry must already
        // hold a usable frame if it has animated children.
        const Matrix& parent = i == 0 ? root : boneMatrices[bone.parent];
        Matrix local;
        RotationWithTranslation(newPose[i].rotation, newPose[i].translation, local);
        // The hook runs before the rest offset is added, so its matrix must not include
        // localTranslation, which it gets separately as an argument.
        if (hooks && hooks[i].enabled && hooks[i].callback)
            local = hooks[i].callback(parent, local, bone.localTranslation, i, hooks[i].user);
        local.m[3][0] += bone.localTranslation.x;
        local.m[3][1] += bone.localTranslation.y;
        local.m[3][2] += bone.localTranslation.z;
        MatrixMultiply(boneMatrices[i], parent, local);
    }
    // By now the children have used their parents' frames, so these can be overwritten with
    // skinning matrices. Bones flagged kNotAnimated are skipped again, or the inverse bind would
    // be applied to the caller's matrix.
    for (int32_t i = 0; i < m_boneCount; ++i) {
        if (bones[i].flags & BoneRecord::kNotAnimated)
            continue;
        Matrix inverseBind;
        InverseBindMatrix(bones[i], inverseBind);
        Matrix skin;
        MatrixMultiply(skin, boneMatrices[i], inverseBind);
        boneMatrices[i] = skin;
    }
    // Puts back the root translation, after any blending, so the buffer holds the complete pose
    // and can serve as previousPose later.
    newPose[0].translation = rootTranslation;
    FrameScratch::PopMark();
}
