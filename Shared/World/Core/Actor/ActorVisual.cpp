// An actor's visual (an asynchronously loaded mesh) and the actor type and
// mesh file it comes from.
#include "Shared/World/Core/Actor/Actor.h"

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Resources/ResourcePool.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Services/VisualServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

void Actor::ReplaceVisual(AsyncResourceHandle* handle)
{
    if (visual != handle)
        delete visual;
    visual = handle;
    AddUpdateCallback(-6, &Actor::AnimationCallback, 0);
}

void Actor::SetMesh(AsyncResourceHandle* handle)
{
    ReplaceVisual(handle);
    MeshInstanceInterface* mesh = handle ? handle->GetMeshInstance() : nullptr;
    VisualServices* services = Visuals();
    if (mesh && type && services)
        services->SetBounds(mesh, type->GetMeshBounds());
    if (mesh && type && services && type->GetBoneBindings())
        services->BindHotPoints(mesh, type->GetBoneBindings(), type->GetBoneBindingCount());
    AddMeshCollision();
    if (HasOnlyCentredSpheres())
        behaviourFlags |= kBehaviourFreeRotation;
    if (mesh && type && services && !type->GetAnimationFiles().IsEmpty())
        services->BindAnimationSet(mesh, type->GetAnimationSet(), int32_t(type->GetAnimationFiles().Count()));
}

void Actor::SetVisual(AsyncResourceHandle* handle)
{
    ReplaceVisual(handle);
    BindModeEntries();
}

void Actor::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    ReplaceVisual(handle);
    RemoveFromGrid();
    RecomputeShapes();
    RefreshSpatialHandle();
}

void Actor::ReleaseVisual()
{
    RemoveMeshCollision();
    delete visual;
    visual = nullptr;
}

void Actor::LoadMesh(const char* fileName, bool wait)
{
    if (!fileName || !fileName[0])
        return;
    ReleaseVisual();
    AsyncResourceHandle* handle =
        new (std::nothrow) AsyncResourceHandle(this, fileName, type ? type->GetAnimationSet() : nullptr);
    if (!handle)
        return;
    ReplaceVisual(handle);
    // The file layer is served until the mesh is ready, or until a pass
    // finishes no load at all: then nothing is left to arrive.
    while (wait && visual == handle && !handle->IsComplete()) {
        uint64_t before = ResourcePool::CompletedLoads();
        if (g_fileHooks.Service)
            g_fileHooks.Service();
        if (ResourcePool::CompletedLoads() == before)
            break;
    }
}

bool Actor::IsVisualReady() const
{
    if (visual)
        return visual->IsComplete();
    return GetMeshFile()[0] == 0;
}

void Actor::SetType(ActorType* newType)
{
    if (newType == type)
        return;
    if (type)
        type->ReleaseInstance();
    type = newType;
    if (!type)
        return;
    type->AcquireInstance();
    // Emptied when the type holds the same text; one already empty (a type
    // without a mesh, most often) is left as it is.
    if (CompareNoCase(typeKey.CStr(), type->GetName().CStr()) == 0) {
        behaviourFlags |= kBehaviourTypeKeyIsTypeName;
        if (!typeKey.IsEmpty())
            typeKey = "";
    }
    if (CompareNoCase(meshFile.CStr(), type->GetMeshFile().CStr()) == 0) {
        behaviourFlags |= kBehaviourMeshIsTypeMesh;
        if (!meshFile.IsEmpty())
            meshFile = "";
    }
}

const float* Actor::GetTypeBounds() const
{
    return type ? type->GetMeshBounds() : nullptr;
}

MeshInstanceInterface* Actor::GetAnimator() const
{
    return visual ? visual->GetMeshInstance() : nullptr;
}
