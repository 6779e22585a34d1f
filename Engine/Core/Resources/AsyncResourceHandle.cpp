/*
 * Requests a geometry and waits on the pool's list until it is loaded. GeometryReady then builds
 * the mesh instance and tells the owner. With no usable owner data it goes straight to Finish;
 * otherwise it gives the instance the data and this handle and returns without finishing. Finish
 * marks the handle complete, tells the owner, runs the ready callback and plays a kept animation
 * request, in that order.
 */
#include "Engine/Core/Resources/AsyncResourceHandle.h"

#include "Engine/Core/Resources/AsyncResourceOwner.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryRecord.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Memory/MemoryHooks.h"

AsyncResourceHandle::AsyncResourceHandle(const char* fileName, int32_t async, uint8_t option,
                                         const OwnerDataRange* ownerData)
    : m_ownerData(ownerData), m_owner(nullptr)
{
    Start(fileName, async, option);
}

AsyncResourceHandle::AsyncResourceHandle(AsyncResourceOwner* owner, const char* fileName,
                                         const OwnerDataRange* ownerData)
    : m_ownerData(ownerData), m_owner(owner)
{
    // Bit 1 of the flags becomes 0 or 1: a word of 2 loads asynchronously, a word of 1 does not.
    Start(fileName, int32_t((owner->GetFlagsWord() >> 1) & 1), owner->GetMeshOption());
}

void AsyncResourceHandle::Start(const char* fileName, int32_t async, uint8_t option)
{
    GeometryPool* pool = GetGeometryPool();
    if (!pool) {
        LogPrintf("No geometry pool for '%s'.\n", fileName ? fileName : "");
        return;
    }
    m_geometry = pool->Request(fileName, async, option);
    // A load that already failed leaves the slot not loaded: waiting for it
    // would wait for ever, so the handle completes without a mesh now.
    if (m_geometry.IsValid() && pool->GetSlot(m_geometry.GetIndex()).IsNotLoaded()) {
        GeometryReady();
        return;
    }
    // The handle's own address is the callback argument, so the handle must not move, and the
    // destructor must remove exactly this pair.
    pool->CallWhenLoaded(m_geometry, OnGeometryReady, reinterpret_cast<uintptr_t>(this));
}

AsyncResourceHandle::~AsyncResourceHandle()
{
    m_marker = -1;
    // Done before anything is torn down. The pool is looked up again because it may already be
    // gone.
    if (GeometryPool* pool = GetGeometryPool())
        pool->RemoveWaiters(OnGeometryReady, reinterpret_cast<uintptr_t>(this));
    delete m_meshInstance;
    m_meshInstance = nullptr;
    // A request still kept here was never played and is dropped.
    MemFree(m_keptRequest);
    m_keptRequest = nullptr;
    m_onReady = nullptr;
    m_timeScale = 1.0f;
    m_resetTimeScale = 1;
    // Released after the mesh instance, which was built from this geometry's mesh.
    m_geometry.Reset();
}

void AsyncResourceHandle::OnGeometryReady(uintptr_t handle)
{
    reinterpret_cast<AsyncResourceHandle*>(handle)->GeometryReady();
}

void AsyncResourceHandle::GeometryReady()
{
    ResourcePool* pool = m_geometry.GetPool();
    int32_t index = m_geometry.GetIndex();
    // A load that failed still completes the handle, only without a mesh, so the owner and the
    // ready callback are told either way.
    if (!pool || !pool->IsValidIndex(index) || !pool->GetSlot(index).IsLoaded()) {
        Finish();
        return;
    }
    GeometryRecord* record = static_cast<GeometryRecord*>(pool->GetData(index));
    GeometryServices* services = GeometryServices::Installed();
    // An existing instance is kept, so a second notice cannot build another over it.
    if (!record || !record->mesh || m_meshInstance || !services) {
        Finish();
        return;
    }
    m_meshInstance = services->CreateMeshInstance(record->mesh);
    // Comes before the null check below, so the owner should allow for GetMeshInstance returning
    // null.
    if (m_owner)
        m_owner->SetMesh(this);
    // Owner data needs a begin-to-end distance of at least 8: a distance of 4 finishes here, 8
    // goes on to ApplyOwnerData.
    if (!m_meshInstance || !m_ownerData || m_ownerData->end - m_ownerData->begin < 8) {
        Finish();
        return;
    }
    m_meshInstance->ApplyOwnerData(*m_ownerData);
    m_meshInstance->SetLoadHandle(this);
}

void AsyncResourceHandle::Finish()
{
    // Set first, so that a SetOnReady call made by the owner or the callback runs at once instead
    // of waiting for a Finish that has passed.
    m_complete = 1;
    if (m_owner)
        m_owner->SetVisualAndBounds(this);
    // Cleared before the call so it runs once. The handle must outlive the callback, as the kept
    // request is read after it.
    ReadyCallback callback = m_onReady;
    m_onReady = nullptr;
    if (callback)
        callback(m_onReadyArgument);
    if (m_keptRequest) {
        // Detached before it is played, so a nested Finish cannot play or free it twice. It goes
        // straight to the instance; the time scale was already dealt with when the request was
        // kept.
        AnimationRequest* request = m_keptRequest;
        m_keptRequest = nullptr;
        if (m_meshInstance)
            m_meshInstance->PlayAnimation(*request);
        MemFree(request);
    }
}

void AsyncResourceHandle::Abort()
{
    // The owner hears twice: SetVisual here, then SetVisualAndBounds from Finish.
    if (m_owner)
        m_owner->SetVisual(this);
    Finish();
}

void AsyncResourceHandle::SetOnReady(ReadyCallback callback, void* argument)
{
    m_onReady = callback;
    m_onReadyArgument = argument;
    // A null callback only clears the one that was waiting.
    if (m_complete && m_onReady) {
        m_onReady = nullptr;
        callback(argument);
    }
}

void AsyncResourceHandle::PlayAnimation(const AnimationRequest& request)
{
    if (m_meshInstance) {
        m_meshInstance->PlayAnimation(request);
    } else {
        // One block holds a copy of the request, and a later request overwrites it, so only the
        // last one plays. If memory runs out the request is dropped.
        if (!m_keptRequest)
            m_keptRequest = static_cast<AnimationRequest*>(MemAlloc(sizeof(AnimationRequest)));
        if (m_keptRequest)
            *m_keptRequest = request;
    }
    // Applies whether the request was played or kept. With the reset switched off, a scale such as
    // 0.5 lasts from one animation to the next.
    if (m_resetTimeScale)
        m_timeScale = 1.0f;
}

void AsyncResourceHandle::SetTimeScale(float scale, int32_t resetOnPlay)
{
    m_timeScale = scale < 0.0f ? 0.0f : scale;
    m_resetTimeScale = resetOnPlay;
}

void AsyncResourceHandle::Update(float time, uintptr_t a, uintptr_t b)
{
    if (m_meshInstance)
        m_meshInstance->Update(time * m_timeScale, a, b);
}

void AsyncResourceHandle::UpdateUnscaled(float time)
{
    if (m_meshInstance)
        m_meshInstance->Update(time, 0, 0);
}

void AsyncResourceHandle::Render(uintptr_t a, uintptr_t b)
{
    if (m_meshInstance)
        m_meshInstance->Render(a, b);
}

void AsyncResourceHandle::SetFlags(uint32_t flags)
{
    if (m_meshInstance)
        m_meshInstance->SetFlags(flags);
}

void AsyncResourceHandle::GetBoneMatrix(int32_t bone, Matrix* out)
{
    // Without an instance `out` is left as it was, so callers should set it beforehand. The other
    // bone getters do the same.
    if (m_meshInstance)
        m_meshInstance->GetBoneMatrix(bone, out);
}

void AsyncResourceHandle::GetBoneMatrixCombined(int32_t bone, Matrix* out)
{
    if (m_meshInstance)
        m_meshInstance->GetBoneMatrixCombined(bone, out);
}

void AsyncResourceHandle::GetBoneTransform(int32_t bone, void* out)
{
    if (m_meshInstance)
        m_meshInstance->GetBoneTransform(bone, out);
}

void AsyncResourceHandle::GetRootMotion(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d)
{
    if (m_meshInstance)
        m_meshInstance->GetRootMotion(a, b, c, d);
}

void AsyncResourceHandle::CreateBoneOverrides()
{
    if (m_meshInstance)
        m_meshInstance->CreateBoneOverrides();
}

void AsyncResourceHandle::SetBoneOverride(int32_t bone, uintptr_t a, uintptr_t b, uintptr_t c)
{
    if (m_meshInstance)
        m_meshInstance->SetBoneOverride(bone, a, b, c);
}

void AsyncResourceHandle::DisableBoneOverride(int32_t bone)
{
    if (m_meshInstance)
        m_meshInstance->DisableBoneOverride(bone);
}

void AsyncResourceHandle::EnableBoneOverride(int32_t bone)
{
    if (m_meshInstance)
        m_meshInstance->EnableBoneOverride(bone);
}
