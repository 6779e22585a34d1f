/*
 * Forwards the world's visual calls to the mesh instance behind the interface pointer, going
 * through one cast in Of. A null mesh is accepted throughout: setters do nothing and queries
 * answer with a neutral value. No state is kept here.
 */
#include "Shared/System/Meshes/MeshVisualServices.h"

#include "Shared/System/Meshes/MeshInstance.h"
#include "Shared/World/Core/ActorTypes/ActorTypeMode.h"

MeshInstance* MeshVisualServices::Of(MeshInstanceInterface* mesh)
{
    // Nothing is checked at run time: an object of another class behind the interface would make
    // the calls that follow undefined.
    return static_cast<MeshInstance*>(mesh);
}

void MeshVisualServices::SetBounds(MeshInstanceInterface* mesh, const float* bounds)
{
    if (mesh)
        Of(mesh)->SetBounds(bounds);
}

void MeshVisualServices::BindAnimationSet(MeshInstanceInterface* mesh, const OwnerDataRange* set, int32_t count)
{
    // Only the start of the range goes on; its end is not compared with count, so the caller's
    // count must fit the range.
    if (mesh && set)
        Of(mesh)->SetAnimationSet(reinterpret_cast<const AnimationFiles*>(set->begin), count);
}

void MeshVisualServices::BindHotPoints(MeshInstanceInterface* mesh, const BoneBinding* records, int32_t count)
{
    if (mesh)
        Of(mesh)->BindHotPoints(records, count);
}

void MeshVisualServices::SetViewDistance(MeshInstanceInterface* mesh, float distance)
{
    if (mesh)
        Of(mesh)->SetCameraDistance(distance);
}

bool MeshVisualServices::HasAnimationPlayer(MeshInstanceInterface* mesh)
{
    return mesh && Of(mesh)->GetMeshType() == MeshInstance::kDynamicMesh;
}

int32_t MeshVisualServices::GetAnimationCount(MeshInstanceInterface* mesh)
{
    return mesh ? Of(mesh)->GetAnimationCount() : 0;
}

bool MeshVisualServices::IsAnimationFinished(MeshInstanceInterface* mesh)
{
    return mesh && Of(mesh)->IsFinished() != 0;
}

int32_t MeshVisualServices::GetCurrentAnimation(MeshInstanceInterface* mesh)
{
    return mesh ? Of(mesh)->GetCurrentAnimation() : -1;
}

int32_t MeshVisualServices::GetCurrentLoop(MeshInstanceInterface* mesh)
{
    return mesh ? Of(mesh)->GetPlayMode() : 0;
}

Vec3 MeshVisualServices::GetRootMotion(MeshInstanceInterface* mesh)
{
    // Zeroed first, so a null mesh reports no motion.
    Vec3 motion{0.0f, 0.0f, 0.0f};
    if (mesh)
        Of(mesh)->GetRootMotion(motion);
    return motion;
}
