/*
 * Plays skeletal animations on a mesh, one at a time or as a cross-fade of two. Play requests wait
 * in queue A, with a cross-fade partner in queue B, until AdvanceQueue turns them into the running
 * states A and B. UpdateAnimation starts waiting entries, steps the streams and works out the
 * blend factor, the root motion and the root offset. EvaluateBones then builds the bone matrices
 * from those results and copies the ones that hot points follow, so hot point queries give the
 * pose of the last evaluation. Two pose buffers swap roles at each start, which lets a new
 * animation blend in from the pose last shown.
 */
#include "Shared/System/Meshes/AnimatedMesh.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Engine/Core/Data/TextureNameTable.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/World/Anim/AnimLayer.h"
#include "Shared/World/Anim/AnimMath.h"
#include "Shared/World/Anim/Skeleton.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "Shared/World/Core/ActorTypes/BoneBinding.h"

namespace {

// Modes 4 to 7 repeat the directions of 0 to 3, so 6 and 7 count as backward too.
bool RunsBackward(int32_t mode)
{
    return mode == 2 || mode == 3 || mode == 6 || mode == 7;
}

// The matrix translated in its own frame: T(offset) x m.
void TranslateInOwnFrame(Matrix& m, const Vec3& offset)
{
    Vec3 moved;
    m.TransformVector(moved, offset);
    m.m[3][0] += moved.x;
    m.m[3][1] += moved.y;
    m.m[3][2] += moved.z;
}

Vec3 MulPerAxis(const Vec3& a, const Vec3& b)
{
    return Vec3{a.x * b.x, a.y * b.y, a.z * b.z};
}

} // namespace

// The skeleton and the texture table are borrowed and must outlive the mesh, while the matrix and
// pose arrays belong to it. Without a skeleton the bone count is 0 and none of these arrays is
// allocated.
AnimatedMesh::AnimatedMesh(int32_t meshType, AnimationController* const* controllers, size_t controllerCount,
                           const Skeleton* skeleton, TextureNameTable* textures)
    : MeshInstance(meshType, controllers, controllerCount), m_skeleton(skeleton), m_textures(textures)
{
    m_rootMatrix.SetIdentity();
    m_boneCount = skeleton ? skeleton->GetBoneCount() : 0;
    if (m_boneCount > 0) {
        m_boneMatrices = new Matrix[size_t(m_boneCount)];
        for (int32_t i = 0; i < m_boneCount; ++i)
            m_boneMatrices[i].SetIdentity();
        m_poses[0] = new BonePose[size_t(m_boneCount)];
        m_poses[1] = new BonePose[size_t(m_boneCount)];
    }
}

AnimatedMesh::~AnimatedMesh()
{
    ReleaseBuffers();
}

// Pointers are nulled and counts zeroed along with the deletes, so a second call frees nothing
// twice and the range checks elsewhere reject every index.
void AnimatedMesh::ReleaseBuffers()
{
    delete[] m_poses[0];
    delete[] m_poses[1];
    m_poses[0] = m_poses[1] = nullptr;
    delete[] m_boneMatrices;
    m_boneMatrices = nullptr;
    delete[] m_hotPointMatrices;
    m_hotPointMatrices = nullptr;
    delete[] m_hotPoints;
    m_hotPoints = nullptr;
    m_hotPointCount = 0;
    delete[] m_hooks;
    m_hooks = nullptr;
    m_boneCount = 0;
}

// ---- Easing ----

float AnimatedMesh::EaseIn(float x)
{
    // Starts slowly and ends fast: x = 0.5 gives about 0.29.
    return 1.0f - std::cos(x * std::numbers::pi_v<float> / 2.0f);
}

float AnimatedMesh::EaseOut(float x)
{
    // Starts fast and ends slowly: x = 0.5 gives about 0.71.
    return std::sin(x * std::numbers::pi_v<float> / 2.0f);
}

float AnimatedMesh::EaseInOut(float x)
{
    // Slow at both ends: x = 0.25 gives about 0.15, and x = 0.5 gives 0.5.
    return (std::cos((1.0f - x) * std::numbers::pi_v<float>) + 1.0f) / 2.0f;
}

AnimatedMesh::Easing AnimatedMesh::EasingFor(int32_t easing)
{
    switch (easing) {
    case 2:
        return EaseIn;
    case 3:
        return EaseOut;
    case 4:
        return EaseInOut;
    default:
        return EaseLinear;
    }
}

// ---- Parts ----

void AnimatedMesh::SetPartAlpha(int32_t part, float value)
{
    if (!m_textures || part < 0 || size_t(part) >= m_textures->Count())
        return;
    (*m_textures)[size_t(part)].value = value;
    MaterialManager* materials = MaterialManager::Get();
    // Follows the chain of linked entries from this part until an index falls outside the table,
    // so a chain must not loop back on itself. The value is stored on the first entry alone, but
    // the flag below is changed on every material in the chain.
    for (int32_t entry = part; entry >= 0 && size_t(entry) < m_textures->Count();
         entry = (*m_textures)[size_t(entry)].next) {
        Material* material = materials ? materials->GetMaterial((*m_textures)[size_t(entry)].texture) : nullptr;
        if (!material)
            continue;
        // The materials see just whether the value is above zero: 0.3 and 1.0 both set the flag, 0
        // clears it.
        if (value > 0.0f)
            material->flags |= Material::Ready;
        else
            material->flags &= ~uint32_t(Material::Ready);
    }
}

// Returns the index of the first entry with exactly this name, in the same numbering that
// SetPartAlpha takes, or -1.
int32_t AnimatedMesh::FindNode(const char* name)
{
    if (!m_textures || !name)
        return -1;
    for (size_t i = 0; i < m_textures->Count(); ++i)
        if (m_textures->GetName(i).Compare(name) == 0)
            return int32_t(i);
    return -1;
}

// ---- Requests ----

bool AnimatedMesh::HasAnimations() const
{
    // Until all of this holds, requests stay queued and EvaluateBones shows the bind pose.
    return HasAnimationSet() && GetAnimationCount() > 0 && GetAnimationsLoadedFlag() != 0 && m_skeleton &&
           m_boneCount > 0;
}

// A missing stream counts as length 0, so callers test for a positive length before they divide by
// it.
float AnimatedMesh::LengthOf(int32_t animation) const
{
    SkeletonStream* stream = GetAnimationStream(animation);
    return stream ? stream->GetLength() : 0.0f;
}

// Replaces whatever was waiting in both queues, but starts nothing itself: the next update takes
// the first entry once no held animation is running. Entries beyond kQueueLength are dropped.
void AnimatedMesh::PlayQueue(const AnimRequest* requests, int32_t count)
{
    if (!requests || count < 1)
        return;
    if (count > kQueueLength)
        count = kQueueLength;
    for (int32_t i = 0; i < count; ++i) {
        AnimRequest entry = requests[i];
        // Every entry but the last is held to its end. Adding 1 turns a looping mode into its
        // play-once form, 0 into 1 or 2 into 3, so that it does reach an end.
        if (i < count - 1) {
            entry.flags |= AnimRequest::kHold;
            // A looping entry that others follow plays once.
            if (entry.playMode == 0 || entry.playMode == 2 || entry.playMode == 4 || entry.playMode == 6)
                ++entry.playMode;
        }
        m_queueA.entries[i] = entry;
    }
    m_queueA.count = count;
    m_queueA.index = 0;
    m_pendingTimeA = 0.0f;
    // An index of -1 marks a queue with nothing waiting, so this cancels a cross-fade partner that
    // had not started yet.
    m_queueB.index = -1;
    m_queueB.count = 0;
    // Before the first start there is no shown pose to blend from, so the blend is switched off.
    if (m_blendState == kNotStarted) {
        m_queueA.entries[0].easing = 0;
        m_queueB.entries[0].easing = 0;
    }
}

void AnimatedMesh::Play(const AnimRequest& request)
{
    m_queueA.entries[0] = request;
    m_queueA.index = 0;
    m_queueA.count = 1;
    m_pendingTimeA = 0.0f;
    // A backward animation begins one frame before its end: 2 seconds at 30 frames per second
    // start at about 1.967. The frame rate is tested because it is the divisor.
    if (RunsBackward(request.playMode)) {
        SkeletonStream* stream = GetAnimationStream(request.animation);
        if (stream && stream->GetFrameRate() > 0)
            m_pendingTimeA = stream->GetLength() - 1.0f / float(stream->GetFrameRate());
    }
    m_queueB.index = -1;
    m_queueB.count = 0;
    // The first animation starts here if the data is loaded. Otherwise the request waits, and
    // UpdateAnimation or EvaluateBones starts it later.
    if (m_blendState == kNotStarted && HasAnimations())
        StartFirst();
    MeshInstance::Play(request);
}

// Needs an entry waiting in queue A, since its index is used unchecked.
void AnimatedMesh::StartFirst()
{
    // The very first entry starts at once, without a blend, from its own
    // frame 0.
    const int32_t animation = m_queueA.entries[m_queueA.index].animation;
    m_queueA.entries[m_queueA.index].easing = 0;
    m_queueB.entries[0].easing = 0;
    Vec3 root = RootTranslationAt(animation, 0);
    Quaternion rotation = RootRotationAt(animation, 0);
    // Both buffers are filled because AdvanceQueue swaps them, and either may serve as the pose to
    // blend from.
    for (BonePose* pose : m_poses) {
        pose[0].translation = root;
        pose[0].rotation = rotation;
    }
    // The other bones rest in their bind frames until a pose is shown, so
    // a next entry asked for before that blends in from there.
    const BoneRecord* bones = m_skeleton && m_boneCount > 0 ? m_skeleton->GetBone(0) : nullptr;
    // Bone 0 is the root and was set above. Negating x, y and z inverts a unit quaternion, which
    // turns the inverse bind rotation into the bind rotation.
    for (int32_t bone = 1; bones && bone < m_boneCount; ++bone) {
        const Quaternion& q = bones[bone].inverseBindRotation;
        for (BonePose* pose : m_poses)
            pose[bone].rotation = {-q.x, -q.y, -q.z, q.w};
    }
    m_rootTranslation = root;
    m_previousRootTranslation = root;
    m_rootRotation = rotation;
    m_blendState = kPlaying;
    AdvanceQueue();
}

// Queues both animations so that they start in the same update, where the partner's easing and
// blend time are the ones used. On a mesh that has not played yet, the easings are cleared and the
// state is set to playing, so the next update goes through AdvanceQueue and not StartFirst.
void AnimatedMesh::PlayCrossFade(const AnimRequest& a, const AnimRequest& b)
{
    m_queueA.entries[0] = a;
    m_queueA.index = 0;
    m_queueA.count = 1;
    m_pendingTimeA = 0.0f;
    m_queueB.entries[0] = b;
    m_queueB.index = 0;
    m_queueB.count = 1;
    m_pendingTimeB = 0.0f;
    if (m_blendState == kNotStarted) {
        m_queueA.entries[0].easing = 0;
        m_queueB.entries[0].easing = 0;
        m_blendState = kPlaying;
    }
}

int32_t AnimatedMesh::GetCurrentAnimation()
{
    // A waiting entry is reported ahead of the one still running, so a caller sees its own request
    // right after making it. The play mode and time queries follow the same rule.
    return m_queueA.index >= 0 ? m_queueA.entries[m_queueA.index].animation : m_stateA.animation;
}

float AnimatedMesh::GetAnimationLength()
{
    if (!HasAnimationSet() || GetAnimationCount() == 0)
        return -1.0f;
    return GetAnimationLengthOf(GetCurrentAnimation());
}

int32_t AnimatedMesh::GetPlayMode()
{
    return m_queueA.index >= 0 ? m_queueA.entries[m_queueA.index].playMode : m_stateA.playMode;
}

float AnimatedMesh::GetAnimationTime()
{
    if (!HasAnimationSet() || GetAnimationCount() == 0)
        return 0.0f;
    return m_queueA.index >= 0 ? m_pendingTimeA : m_stateA.time;
}

void AnimatedMesh::SetAnimationTime(float time)
{
    if (!HasAnimationSet() || GetAnimationCount() == 0)
        return;
    float length = LengthOf(GetCurrentAnimation());
    // Times past the end wrap around: 5.5 in a 2 second animation becomes 1.5. Negative times are
    // stored unchanged.
    if (length > 0.0f && time >= length)
        time = std::fmod(time, length);
    if (m_queueA.index >= 0)
        m_pendingTimeA = time;
    else
        m_stateA.time = time;
}

int32_t AnimatedMesh::IsFinished()
{
    // A waiting entry means there is more to play, whatever the last step reported.
    if (m_queueA.index >= 0)
        return 0;
    // Reaching the start while running backward counts as finished just for mode 3, the backward
    // play-once mode.
    return m_lastStepA == SkeletonStream::kStepEnded ||
           (m_lastStepA == SkeletonStream::kStepEndedBackward && m_stateA.playMode == 3);
}

int32_t AnimatedMesh::HasLooped()
{
    return m_lastStepA == SkeletonStream::kStepWrapped || m_lastStepA == SkeletonStream::kStepWrappedBackward;
}

// ---- The per-update step ----

void AnimatedMesh::StartState(AnimState& state, const AnimRequest& entry, float time)
{
    state.animation = entry.animation;
    state.word = entry.word;
    state.time = time;
    state.speed = entry.speed;
    state.rateScale = 1.0f;
    state.playMode = entry.playMode;
    state.direction = int16_t(RunsBackward(entry.playMode) ? -1 : 1);
    state.frame = 0;
    state.nextFrame = 0;
    state.fraction = 0.0f;
    // The low three bits drop root translation and the next three extract it as motion. For
    // example, 0x0A sets bits 1 and 3: y is dropped, giving a keep mask of (1, 0, 1), and x is
    // extracted, giving (1, 0, 0).
    uint32_t axes = uint32_t(entry.rootAxisFlags);
    state.keepMask = Vec3{(axes & 0x1) ? 0.0f : 1.0f, (axes & 0x2) ? 0.0f : 1.0f, (axes & 0x4) ? 0.0f : 1.0f};
    state.extractMask = Vec3{(axes & 0x8) ? 1.0f : 0.0f, (axes & 0x10) ? 1.0f : 0.0f, (axes & 0x20) ? 1.0f : 0.0f};
}

// Carries over the fraction of the animation already played: 0.5 seconds into a 2 second walk is a
// quarter, which is 0.25 in a 1 second one.
float AnimatedMesh::SamePhaseTime(float oldTime, int32_t oldAnimation, int32_t newAnimation) const
{
    float oldLength = LengthOf(oldAnimation);
    if (oldLength <= 0.0f)
        return 0.0f;
    return oldTime / oldLength * LengthOf(newAnimation);
}

void AnimatedMesh::AdvanceQueue()
{
    // The old times and animation are saved first, because StartState overwrites them and the
    // same-phase start below needs them.
    int32_t oldAnimationA = m_stateA.animation;
    float oldTimeA = m_stateA.time;
    float oldTimeB = m_stateB.time;
    bool wasCrossFading = m_crossFadeActive != 0;

    const AnimRequest& entry = m_queueA.entries[m_queueA.index];
    StartState(m_stateA, entry, m_pendingTimeA);
    m_pendingTimeA = 0.0f;
    const AnimRequest* blendEntry = &entry;
    m_stateA.weight = 0.0f;
    m_loopCount = 0;
    m_crossFadeActive = 0;
    m_hold = entry.flags & AnimRequest::kHold;
    if (entry.flags & AnimRequest::kSamePhase) {
        // When the old cross-fade was past its middle, the partner's time is taken over as it is,
        // without rescaling.
        if (wasCrossFading && m_crossFade > 0.5f)
            m_stateA.time = oldTimeB;
        else
            m_stateA.time = SamePhaseTime(oldTimeA, oldAnimationA, entry.animation);
    }
    // Taking the last entry empties the queue. The reference to the entry stays usable, because
    // only the index moves.
    if (++m_queueA.index >= m_queueA.count)
        m_queueA.index = -1;

    if (m_queueB.index >= 0) {
        int32_t oldAnimationB = m_stateB.animation;
        const AnimRequest& partner = m_queueB.entries[m_queueB.index];
        StartState(m_stateB, partner, m_pendingTimeB);
        m_pendingTimeB = 0.0f;
        blendEntry = &partner;
        m_stateB.weight = 1.0f;
        float lengthA = LengthOf(m_stateA.animation);
        float lengthB = LengthOf(m_stateB.animation);
        // These rates keep both animations at the same cycle time. With lengths 2 and 1, A goes
        // from rate 1 to 2 and B from 0.5 to 1, so at equal speeds a cycle takes 2 seconds at one
        // end of the fade and 1 second at the other. If a length is 0, the earlier rates stay.
        if (lengthA > 0.0f && lengthB > 0.0f) {
            m_rateA[0] = 1.0f;
            m_rateA[1] = lengthA / lengthB;
            m_rateB[0] = lengthB / lengthA;
            m_rateB[1] = 1.0f;
        }
        m_crossFadeActive = 1;
        m_queueB.index = -1;
        if (partner.flags & AnimRequest::kSamePhase)
            m_stateB.time = wasCrossFading && m_crossFade > 0.5f
                                ? oldTimeB
                                : SamePhaseTime(oldTimeB, oldAnimationB, partner.animation);
    }
    // The partner's settings win if a cross-fade starts, otherwise the entry's own.
    m_blendDuration = blendEntry->blendTime;
    m_blendElapsed = 0.0f;
    m_easing = EasingFor(blendEntry->easing);
    // A blend needs both an easing and a time. With either at 0 the new animation is shown in full
    // at once.
    m_blendState = blendEntry->easing != 0 && blendEntry->blendTime != 0.0f ? kBlendingIn : kPlaying;
    // The pose shown last becomes the one to blend from, and the other buffer is free for the
    // updates to write.
    int32_t shown = m_poseNext;
    m_poseNext = m_posePrevious;
    m_posePrevious = shown;
}

Vec3 AnimatedMesh::RootTranslationAt(int32_t animation, int32_t frame) const
{
    // The zero vector is the result when the animation has no stream.
    Vec3 t{0.0f, 0.0f, 0.0f};
    if (SkeletonStream* stream = GetAnimationStream(animation))
        stream->GetTranslation(0, frame, t);
    return t;
}

Quaternion AnimatedMesh::RootRotationAt(int32_t animation, int32_t frame) const
{
    Quaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    if (SkeletonStream* stream = GetAnimationStream(animation))
        stream->GetRotation(0, frame, q);
    return q;
}

// The array must have room for two layers. They point at this mesh's own states, so they describe
// the current frame and do not keep a copy. The result is 0 when animation A has no stream, and
// then nothing can be evaluated.
int32_t AnimatedMesh::BuildLayers(AnimLayer* layers)
{
    layers[0] = AnimLayer{GetAnimationStream(m_stateA.animation), &m_stateA};
    if (!layers[0].stream)
        return 0;
    if (!m_crossFadeActive)
        return 1;
    layers[1] = AnimLayer{GetAnimationStream(m_stateB.animation), &m_stateB};
    return layers[1].stream ? 2 : 1;
}

void AnimatedMesh::UpdateAnimation(float dt)
{
    if (!HasAnimations() || (m_stateA.animation < 0 && m_queueA.index < 0))
        return;
    // Read before a waiting entry starts, because that replaces the mask with the new animation's.
    Vec3 startLock = m_stateA.animation >= 0 ? m_stateA.extractMask : Vec3{0.0f, 0.0f, 0.0f};
    bool started = false;
    // While a held entry runs, the queue waits; the end of this method releases the hold.
    if (!m_hold && m_queueA.index >= 0) {
        // Nothing played yet (a request made before the animations arrived,
        // or a first queue): the entry starts without a blend.
        if (m_blendState == kNotStarted) {
            m_blendFactor = 1.0f;
            StartFirst();
        } else {
            AdvanceQueue();
        }
        started = true;
    }
    SkeletonStream* streamA = GetAnimationStream(m_stateA.animation);
    if (!streamA)
        return;

    // The fade position is read afresh in each update, so a change to it takes effect here. The
    // weights add up to 1, and the rates move between their two ends along the easing curve.
    if (m_crossFadeActive) {
        m_stateA.weight = m_crossFade;
        m_stateB.weight = 1.0f - m_crossFade;
        float e = m_easing(m_crossFade);
        m_stateA.rateScale = m_rateA[0] + e * (m_rateA[1] - m_rateA[0]);
        m_stateB.rateScale = m_rateB[0] + e * (m_rateB[1] - m_rateB[0]);
    } else {
        m_stateA.rateScale = 1.0f;
        m_stateB.rateScale = 1.0f;
    }

    m_timeBeforeA = m_stateA.time;
    int32_t result = streamA->Step(m_stateA, dt);
    m_timeAfterA = m_stateA.time;
    m_lastStepA = result;
    if (result == SkeletonStream::kStepWrapped || result == SkeletonStream::kStepWrappedBackward)
        ++m_loopCount;
    // The partner is stepped whenever it has an animation, even after the cross-fade is over. Its
    // result is ignored, so loops, ends and the hold depend on A alone.
    if (SkeletonStream* streamB = m_stateB.animation >= 0 ? GetAnimationStream(m_stateB.animation) : nullptr) {
        m_timeBeforeB = m_stateB.time;
        streamB->Step(m_stateB, dt);
        m_timeAfterB = m_stateB.time;
    }

    if (m_blendState == kBlendingIn) {
        m_blendElapsed += dt;
        // Clamping the elapsed time makes the last blending update land on a factor for x = 1.
        // Before that, 0.1 seconds of a 0.4 second blend gives x = 0.25, about 0.08 with ease-in.
        if (m_blendElapsed >= m_blendDuration) {
            m_blendElapsed = m_blendDuration;
            m_blendState = kPlaying;
        }
        m_blendFactor = m_blendDuration > 0.0f ? m_easing(m_blendElapsed / m_blendDuration) : 1.0f;
    } else {
        m_blendFactor = 1.0f;
    }

    Vec3 t0 = RootTranslationAt(m_stateA.animation, 0);
    // On axes where the old animation's root motion was extracted, the pose to blend from takes
    // the new animation's first root position. Otherwise the blend would bring back distance that
    // was already reported as motion.
    if (started) {
        m_previousRootOffset = m_rootOffset;
        Vec3& held = m_poses[m_posePrevious][0].translation;
        held.x = startLock.x != 0.0f ? t0.x : held.x;
        held.y = startLock.y != 0.0f ? t0.y : held.y;
        held.z = startLock.z != 0.0f ? t0.z : held.z;
    }

    AnimLayer layers[2];
    int32_t layerCount = BuildLayers(layers);
    m_skeleton->EvaluateRoot(m_rootTranslation, m_rootRotation, layerCount, layers, m_poses[m_poseNext],
                             m_poses[m_posePrevious], m_blendFactor);
    // Dropped axes are zeroed before motion and offset are derived, so they add their movement to
    // neither.
    m_rootTranslation = MulPerAxis(m_rootTranslation, m_stateA.keepMask);

    const Vec3& r = m_rootTranslation;
    const Vec3& p = m_previousRootTranslation;
    // A fresh start measures from its own first frame, since the last position belongs to another
    // animation.
    if (started) {
        m_rootMotion = r - t0;
    } else if (result == SkeletonStream::kStepWrapped) {
        // A wrap joins the rest of the old cycle to the start of the new one. With x running from
        // 0 to 10, going from 9 to 1 gives (10 - 9) + (1 - 0) = 2, where a plain difference would
        // give -8.
        Vec3 tn = RootTranslationAt(m_stateA.animation, streamA->GetFrameCount() - 1);
        m_rootMotion = (tn - p) + (r - t0);
    } else if (result != SkeletonStream::kStepWrappedBackward) {
        m_rootMotion = r - p;
    }
    // A backward wrap reports the last update's motion again.
    m_rootMotion = MulPerAxis(m_rootMotion, m_stateA.extractMask);

    // Extracted axes stay at the first frame's position, because their movement is reported as
    // root motion instead; the other axes follow the animation. The offset then blends from the
    // one in use when the animation started.
    const Vec3& m = m_stateA.extractMask;
    Vec3 offset{(1.0f - m.x) * r.x + m.x * t0.x, (1.0f - m.y) * r.y + m.y * t0.y, (1.0f - m.z) * r.z + m.z * t0.z};
    m_rootOffset = m_previousRootOffset + (offset - m_previousRootOffset) * m_blendFactor;
    m_previousRootTranslation = r;

    // Any end or wrap lifts the hold, so the next queued entry starts in the following update.
    if (result != SkeletonStream::kStepNone)
        m_hold = 0;
}

// The output array needs room for one matrix per bone. With nothing to evaluate it is left
// untouched.
void AnimatedMesh::EvaluateBones(Matrix* boneMatrices, const Matrix& root)
{
    if (!boneMatrices || !m_skeleton || m_boneCount < 1)
        return;
    m_rootMatrix = root;
    if (!(m_flags & kRootOffsetDisabled))
        TranslateInOwnFrame(m_rootMatrix, m_rootOffset);
    if (HasAnimations()) {
        // No pose has been evaluated yet, so this call still shows the bind pose and only then
        // starts an animation. With no request waiting, a default one loops animation 0.
        if (m_blendState == kNotStarted) {
            m_skeleton->EvaluateBindPose(boneMatrices, m_rootMatrix);
            // A request made before the animations arrived starts instead.
            if (m_queueA.index >= 0)
                StartFirst();
            else
                Play(AnimRequest{});
        } else {
            AnimLayer layers[2];
            int32_t layerCount = BuildLayers(layers);
            if (layerCount > 0)
                m_skeleton->EvaluatePose(boneMatrices, m_rootMatrix, layerCount, layers, m_poses[m_poseNext],
                                         m_poses[m_posePrevious], m_blendFactor, m_hooks);
        }
    } else {
        // Uses the matrix as passed in, since the root offset has no meaning without an animation.
        m_skeleton->EvaluateBindPose(boneMatrices, root);
    }
    // A hot point with a bone outside the skeleton keeps the matrix it already had, which is the
    // identity after binding.
    for (int32_t i = 0; i < m_hotPointCount; ++i) {
        int32_t bone = m_hotPoints[i].bone;
        if (bone >= 0 && bone < m_boneCount)
            m_hotPointMatrices[i] = boneMatrices[bone];
    }
}

// ---- Hot points and bones ----

void AnimatedMesh::BindHotPoints(const BoneBinding* records, int32_t count)
{
    // The old set is dropped before the arguments are tested, so a null pointer or a count of 0
    // simply unbinds. The records are copied, so the caller may free its own afterwards.
    delete[] m_hotPoints;
    delete[] m_hotPointMatrices;
    m_hotPoints = nullptr;
    m_hotPointMatrices = nullptr;
    m_hotPointCount = 0;
    if (!records || count < 1)
        return;
    m_hotPoints = new BoneBinding[size_t(count)];
    m_hotPointMatrices = new Matrix[size_t(count)];
    for (int32_t i = 0; i < count; ++i) {
        m_hotPoints[i] = records[i];
        m_hotPointMatrices[i].SetIdentity();
    }
    m_hotPointCount = count;
}

// Gives the bone's matrix moved to the hot point's place. A bad index leaves the output unchanged,
// and a hot point without a valid bone gives its stored matrix without the move.
void AnimatedMesh::GetHotPointMatrix(int32_t index, Matrix& out)
{
    if (index < 0 || index >= m_hotPointCount)
        return;
    out = m_hotPointMatrices[index];
    int32_t bone = m_hotPoints[index].bone;
    if (bone >= 0 && m_skeleton && bone < m_boneCount)
        TranslateInOwnFrame(out, m_skeleton->TransformByBindMatrix(bone, m_hotPoints[index].position));
}

void AnimatedMesh::GetHotPointPoseMatrix(int32_t index, Matrix& out)
{
    if (index < 0 || index >= m_hotPointCount)
        return;
    int32_t bone = m_hotPoints[index].bone;
    if (bone < 0 || !m_skeleton || bone >= m_boneCount) {
        out = m_hotPointMatrices[index];
        return;
    }
    // Here the bone's bind matrix is part of the result, so its rotation counts too, whereas
    // GetHotPointMatrix takes just the position through it.
    Matrix bind;
    m_skeleton->GetBindMatrix(bone, bind);
    TranslateInOwnFrame(bind, m_hotPoints[index].position);
    MatrixMultiply(out, m_hotPointMatrices[index], bind);
}

void AnimatedMesh::GetBoneBindMatrix(int32_t bone, Matrix& out)
{
    if (m_skeleton)
        m_skeleton->GetBindMatrix(bone, out);
}

// The matrix goes in as the root and comes out as the bone's matrix at that time. Everything is
// worked out in local states and buffers, so the running animation is not disturbed. Invalid input
// leaves the matrix as it was.
void AnimatedMesh::SampleBoneMatrix(Matrix& matrix, int32_t bone, float time, int32_t animation)
{
    SkeletonStream* stream = HasAnimations() ? GetAnimationStream(animation) : nullptr;
    if (!stream || bone < 0 || bone >= m_boneCount || stream->GetFrameCount() < 1)
        return;
    // Takes off one length at most; the modulo below brings any remaining excess back into range.
    if (time >= stream->GetLength())
        time -= stream->GetLength();
    int32_t count = stream->GetFrameCount();
    float x = float(stream->GetFrameRate()) * time;
    auto frame = int32_t(x);
    AnimState state;
    // The second modulo handles negative times, for which % gives a negative remainder: with 30
    // frames, frame -3 becomes 27. The frame after 29 is 0, so the last frame blends into the
    // first.
    state.frame = int16_t(((count + frame) % count + count) % count);
    state.nextFrame = int16_t((state.frame + count + 1) % count);
    state.fraction = x - float(frame);
    Vec3 a, b;
    stream->GetTranslation(0, state.frame, a);
    stream->GetTranslation(0, state.nextFrame, b);
    Vec3 moved = Vec3Lerp(a, b, state.fraction);
    matrix.m[3][0] += moved.x;
    matrix.m[3][1] += moved.y;
    matrix.m[3][2] += moved.z;

    // Just the root's rotation is filled in here. With a factor of 1 and no previous pose, there
    // is nothing to blend from.
    std::vector<BonePose> pose(static_cast<size_t>(m_boneCount));
    Quaternion qa, qb;
    stream->GetRotation(0, state.frame, qa);
    stream->GetRotation(0, state.nextFrame, qb);
    QuaternionNlerp(pose[0].rotation, qa, qb, state.fraction);
    std::vector<Matrix> bones(static_cast<size_t>(m_boneCount));
    for (Matrix& m : bones)
        m.SetIdentity();
    AnimLayer layer{stream, &state};
    m_skeleton->EvaluatePose(bones.data(), matrix, 1, &layer, pose.data(), nullptr, 1.0f, nullptr);
    Matrix at;
    at.SetIdentity();
    const BoneRecord* record = m_skeleton->GetBone(bone);
    // Undoes the translation part of the bone's inverse bind, which the evaluated matrix contains.
    at.m[3][0] = -record->inverseBindTranslation.x;
    at.m[3][1] = -record->inverseBindTranslation.y;
    at.m[3][2] = -record->inverseBindTranslation.z;
    MatrixMultiply(matrix, bones[size_t(bone)], at);
}

// The table is made on first use, with one disabled hook per bone, and an existing table is kept.
// Until then EvaluatePose is given a null table.
void AnimatedMesh::CreateBoneHooks()
{
    if (m_hooks || m_boneCount < 1)
        return;
    m_hooks = new BoneHook[size_t(m_boneCount)];
    for (int32_t i = 0; i < m_boneCount; ++i)
        m_hooks[i] = BoneHook{0, i, 0, nullptr};
}

void AnimatedMesh::SetBoneHook(int32_t bone, BoneHookCallback callback, int32_t user, int32_t enabled)
{
    CreateBoneHooks();
    if (!m_hooks || bone < 0 || bone >= m_boneCount)
        return;
    m_hooks[bone] = BoneHook{enabled, bone, user, callback};
}

void AnimatedMesh::DisableBoneHook(int32_t bone)
{
    // The callback and its user value stay in place, so EnableBoneHook can switch the same hook on
    // again.
    if (m_hooks && bone >= 0 && bone < m_boneCount)
        m_hooks[bone].enabled = 0;
}

void AnimatedMesh::EnableBoneHook(int32_t bone)
{
    if (m_hooks && bone >= 0 && bone < m_boneCount)
        m_hooks[bone].enabled = 1;
}

int32_t AnimatedMesh::IsBoneHookEnabled(int32_t bone)
{
    if (!m_hooks || bone < 0 || bone >= m_boneCount)
        return 0;
    return m_hooks[bone].enabled;
}

// ---- Drawing helpers ----

void AnimatedMesh::SetRootOffsetDisabled(bool disabled)
{
    m_flags = disabled ? (m_flags | kRootOffsetDisabled) : (m_flags & ~kRootOffsetDisabled);
}

void AnimatedMesh::SetAlwaysVisible(bool always)
{
    m_flags = always ? (m_flags | kAlwaysVisible) : (m_flags & ~kAlwaysVisible);
}

int32_t AnimatedMesh::IsVisible(const Matrix& world, const CameraView* camera)
{
    if (m_flags & kAlwaysVisible)
        return 1;
    // The record holds the centre in its first three floats and the full extent in the next three.
    // Half the length of the transformed extent is the radius: (6, 8, 0) under an identity matrix
    // gives 5.
    const float* bounds = GetBoundsRecord();
    Vec3 extent;
    world.TransformVector(extent, Vec3{bounds[3], bounds[4], bounds[5]});
    const float radius = extent.Length() / 2.0f;
    // A mesh without extent has no sphere to test.
    if (radius == 0.0f)
        return 1;
    CameraView* view = const_cast<CameraView*>(camera);
    // Without a camera argument the engine's own camera is used, and with no engine either the
    // mesh counts as visible.
    if (!view) {
        Win32DX8_Engine* engine = Win32DX8_Engine::Get();
        if (!engine)
            return 1;
        view = &engine->GetCamera();
    }
    Vec3 centre;
    world.TransformPoint(centre, Vec3{bounds[0], bounds[1], bounds[2]});
    return view->IsSphereVisible(CameraView::kWorld, centre, radius) ? 1 : 0;
}
