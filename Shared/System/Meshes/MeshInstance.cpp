/*
 * Implements the behaviour every mesh shares: it copies the controllers, requests the animation
 * set from the pool, follows its loading, and turns the asynchronous handle's untyped words into
 * calls on the typed slots. SetAnimationSet fills the whole vector and then registers
 * OnAnimationLoaded; that callback reaches AnimationLoaded, which tests the set again and tries to
 * complete the load handle. The set, the loaded flag and the kept handle are the state these steps
 * share. SetLoadHandle and the callbacks both go through CompleteLoadHandle, so the handle may
 * arrive before or after the last file.
 */
#include "Shared/System/Meshes/MeshInstance.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/AnimationRequest.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "Shared/World/Core/ActorTypes/ActorTypeMode.h"

MeshInstance::MeshInstance(int32_t meshType, AnimationController* const* controllers, size_t controllerCount)
    : m_meshType(meshType)
{
    m_controllers.Reserve(controllerCount);
    // A null entry still takes its place, so an index into the copies means the same controller as
    // in the source array. A null array leaves the list empty whatever the count.
    for (size_t i = 0; controllers && i < controllerCount; ++i)
        m_controllers.PushBack(controllers[i] ? new AnimationController(*controllers[i]) : nullptr);
}

MeshInstance::~MeshInstance()
{
    ReleaseAnimationSet();
    for (size_t i = 0; i < m_controllers.Count(); ++i)
        delete m_controllers[i];
    m_controllers.Erase(0, m_controllers.Count());
    m_meshType = 0;
    m_animationsLoaded = 1;
    m_materialOverride = -1;
    std::memset(m_bounds, 0, sizeof m_bounds);
    m_radius = 0.0f;
    m_loadHandle = nullptr;
}

void MeshInstance::ReleaseAnimationSet()
{
    // SetAnimationSet comes through here before building its new set, so having none yet is a
    // normal case.
    if (!m_animationSet)
        return;
    // No load may call back into a mesh that is going.
    if (AnimationPool* pool = GetAnimationPool())
        pool->RemoveWaiters(OnAnimationLoaded, reinterpret_cast<uintptr_t>(this));
    delete m_animationSet;
    m_animationSet = nullptr;
}

// ---- Slots with a base body ----

void MeshInstance::Update(float, float*, float*) {}

int32_t MeshInstance::GetBounds(int32_t, float* bounds)
{
    if (bounds)
        std::memset(bounds, 0, sizeof(float) * kBoundsFloats);
    return 1;
}

bool MeshInstance::HasTranslucentMaterial()
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials)
        return false;
    // Count and material come from virtual slots, so the derived mesh supplies them; with the base
    // count of 0 the answer is false.
    int32_t count = GetPartCount();
    for (int32_t i = 0; i < count; ++i) {
        Material* material = materials->GetMaterial(GetPartMaterial(i));
        if (material && (material->flags & Material::Translucent))
            return true;
    }
    return false;
}

void MeshInstance::Play(const AnimRequest& request)
{
    if (!m_animationSet || request.animation < 0 || size_t(request.animation) >= m_animationSet->Count())
        return;
    // An invalid reference leaves the key of the earlier request in place.
    const ResourceRef& ref = (*m_animationSet)[size_t(request.animation)];
    if (ref.IsValid())
        m_currentAnimationKey = int32_t(ref.GetPool()->GetSlot(ref.GetIndex()).crc);
}

// A null list, a count of 0 or a missing pool still installs an empty set, which counts as loaded
// and returns 1. A reference is pushed for each file even if it is invalid, so animation indices
// keep matching the file list.
int32_t MeshInstance::SetAnimationSet(const AnimationFiles* set, int32_t count)
{
    ReleaseAnimationSet();
    m_animationSet = new Vector<ResourceRef>();
    AnimationPool* pool = GetAnimationPool();
    if (set && count > 0 && pool) {
        m_animationSet->Reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            m_animationSet->PushBack(pool->RequestByName(ResolveGamePath(set[i].animationFile.CStr())));
        // The whole set is in place before the first callback, which comes
        // at once for a file that has already loaded. One callback per pool
        // slot: a file named twice loads once.
        for (size_t i = 0; i < m_animationSet->Count(); ++i) {
            const ResourceRef& ref = (*m_animationSet)[i];
            bool repeated = false;
            // For files A, B, A the third reference equals the first, so only two callbacks are
            // registered.
            for (size_t j = 0; j < i; ++j)
                repeated = repeated || (*m_animationSet)[j] == ref;
            if (ref.IsValid() && !repeated)
                pool->CallWhenLoaded(ref, OnAnimationLoaded, reinterpret_cast<uintptr_t>(this));
        }
    }
    bool loaded = AreAnimationsLoaded();
    if (!loaded)
        m_animationsLoaded = 0;
    return loaded ? 1 : 0;
}

// ---- Non-virtual operations ----

void MeshInstance::SetBounds(const float* bounds)
{
    if (!bounds)
        return;
    std::memcpy(m_bounds, bounds, sizeof m_bounds);
    // Centre (-3, 1, 2) with extent (1, 4, 2) gives 3 + 4 = 7; the two maxima may come from
    // different axes.
    float centre = std::fmax(std::fabs(bounds[0]), std::fmax(std::fabs(bounds[1]), std::fabs(bounds[2])));
    float extent = std::fmax(bounds[3], std::fmax(bounds[4], bounds[5]));
    m_radius = centre + extent;
}

void MeshInstance::SetControllerStartTime(int32_t index, float time)
{
    if (index >= 0 && size_t(index) < m_controllers.Count() && m_controllers[size_t(index)])
        m_controllers[size_t(index)]->SetStartTime(time);
}

void MeshInstance::OverrideControllerFrameCount(int32_t index, int32_t frameCount)
{
    if (index >= 0 && size_t(index) < m_controllers.Count() && m_controllers[size_t(index)])
        m_controllers[size_t(index)]->OverrideFrameCount(frameCount);
}

SkeletonStream* MeshInstance::GetAnimationStream(int32_t index) const
{
    if (!m_animationSet || index < 0 || size_t(index) >= m_animationSet->Count())
        return nullptr;
    const ResourceRef& ref = (*m_animationSet)[size_t(index)];
    if (!ref.IsValid())
        return nullptr;
    return static_cast<SkeletonStream*>(ref.GetPool()->GetData(ref.GetIndex()));
}

float MeshInstance::GetAnimationLengthOf(int32_t index) const
{
    SkeletonStream* stream = GetAnimationStream(index);
    return stream ? stream->GetLength() : -1.0f;
}

int32_t MeshInstance::GetAnimationCount() const
{
    return m_animationSet ? int32_t(m_animationSet->Count()) : 0;
}

bool MeshInstance::AreAnimationsLoaded() const
{
    // Without a set there is nothing to wait for.
    if (!m_animationSet)
        return true;
    // One invalid reference keeps the set from ever counting as loaded, while AreAnimationsSettled
    // skips it. That difference is what leads CompleteLoadHandle to abort.
    for (const ResourceRef& ref : *m_animationSet)
        if (!ref.IsValid() || !ref.GetPool()->GetSlot(ref.GetIndex()).IsLoaded())
            return false;
    return true;
}

bool MeshInstance::AreAnimationsSettled() const
{
    // Unlike AreAnimationsLoaded, having no set answers false here, so a handle given before
    // SetAnimationSet is kept rather than finished at once.
    if (!m_animationSet)
        return false;
    for (const ResourceRef& ref : *m_animationSet)
        if (ref.IsValid() && ref.GetPool()->GetSlot(ref.GetIndex()).IsLoading())
            return false;
    return true;
}

void MeshInstance::SetLoadHandle(AsyncResourceHandle* handle)
{
    m_loadHandle = handle;
    CompleteLoadHandle();
}

void MeshInstance::CompleteLoadHandle()
{
    // A handle is told once; then the mesh no longer keeps it. A file that
    // failed (logged by the pool) never arrives: the load cannot complete,
    // and waiting would hold the actor for ever.
    if (!m_loadHandle || !AreAnimationsSettled())
        return;
    // The member is cleared before the handle is told, so a call that comes back into this mesh
    // meanwhile finds nothing left to complete.
    AsyncResourceHandle* handle = m_loadHandle;
    m_loadHandle = nullptr;
    if (AreAnimationsLoaded())
        handle->Finish();
    else
        handle->Abort();
}

void MeshInstance::OnAnimationLoaded(uintptr_t mesh)
{
    // The word is the mesh address given at registration; it stays valid because
    // ReleaseAnimationSet withdraws the waiters before the mesh goes.
    reinterpret_cast<MeshInstance*>(mesh)->AnimationLoaded();
}

void MeshInstance::AnimationLoaded()
{
    // With three files pending, the first two callbacks fail this test and the third sets the
    // flag. It is set before the handle is told, so code run by Finish already sees it.
    if (AreAnimationsLoaded())
        m_animationsLoaded = 1;
    CompleteLoadHandle();
}

// ---- The asynchronous handle's operations ----

void MeshInstance::Update(float time, uintptr_t a, uintptr_t b)
{
    // The pointer casts select the virtual slot; passing the words on unchanged would call this
    // same overload without end.
    Update(time, reinterpret_cast<float*>(a), reinterpret_cast<float*>(b));
}

void MeshInstance::Render(uintptr_t a, uintptr_t b)
{
    if (a)
        Render(*reinterpret_cast<const Matrix*>(a), uint32_t(b));
}

void MeshInstance::PlayAnimation(const AnimationRequest& request)
{
    AnimRequest play;
    play.animation = request.index;
    play.playMode = request.loop;
    play.rootAxisFlags = int32_t(request.flags);
    play.speed = request.rate;
    play.easing = request.a;
    // The word carries the float's bits, not a number to convert: 0x3F800000 becomes 1.0, where a
    // plain conversion would give 1065353216.
    play.blendTime = std::bit_cast<float>(request.b);
    Play(play);
}

void MeshInstance::ApplyOwnerData(const OwnerDataRange& range)
{
    if (!range.begin || range.end < range.begin)
        return;
    // The range's length becomes whole records, any remainder being dropped. An empty range gives
    // 0 and so replaces the current set with an empty one.
    auto count = int32_t(size_t(range.end - range.begin) / sizeof(AnimationFiles));
    SetAnimationSet(reinterpret_cast<const AnimationFiles*>(range.begin), count);
}

void MeshInstance::GetBoneMatrix(int32_t index, Matrix* out)
{
    if (out)
        GetHotPointMatrix(index, *out);
}

void MeshInstance::GetBoneMatrixCombined(int32_t index, Matrix* out)
{
    if (out)
        GetHotPointPoseMatrix(index, *out);
}

void MeshInstance::GetBoneTransform(int32_t bone, void* out)
{
    if (out)
        GetBoneBindMatrix(bone, *static_cast<Matrix*>(out));
}

void MeshInstance::GetRootMotion(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t)
{
    if (a)
        GetRootTranslation(*reinterpret_cast<Vec3*>(a));
    if (b)
        GetRootMotion(*reinterpret_cast<Vec3*>(b));
    if (c)
        GetRootRotation(*reinterpret_cast<Quaternion*>(c));
}

void MeshInstance::SetBoneOverride(int32_t bone, uintptr_t a, uintptr_t b, uintptr_t c)
{
    // Only the low 32 bits of b and c reach the slot.
    SetBoneHook(bone, reinterpret_cast<BoneHookCallback>(a), int32_t(b), int32_t(c));
}
