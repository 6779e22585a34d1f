// Actor animation: requests to the visual's animation player, the
// per-update animation step with its root motion, the mode animations with
// their weighted variants and transitions, and hot-point matrices.
#include "Shared/World/Core/Actor/Actor.h"

#include <bit>
#include <cstring>

#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorTimeline.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/BoneBinding.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/Services/VisualServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/PfCoBlock.h"

namespace {

// The mesh instance of a visual whose instance has an animation player.
MeshInstanceInterface* PlayerOf(AsyncResourceHandle* visual)
{
    MeshInstanceInterface* mesh = visual ? visual->GetMeshInstance() : nullptr;
    VisualServices* services = Visuals();
    // A non-null result also proves that Visuals() was non-null, which is why callers that have
    // tested the mesh use Visuals() without testing it again.
    return mesh && services && services->HasAnimationPlayer(mesh) ? mesh : nullptr;
}

// The request flags of a mode's property block: bits 0-2 from mode flags
// 0x10-0x40, bits 3-5 from 0x1-0x4; bit 5 also without a block.
uint32_t RequestFlags(const ActorModeState* state)
{
    // With no block the answer is 0x20 alone, the same as a block whose only relevant mode flag is
    // 0x4.
    if (!state || !state->settings)
        return 0x20;
    // The two groups of three swap places, so this is not a plain shift. Mode flags 0x14, for
    // example, give 0x1 from 0x10 and 0x20 from 0x4, together 0x21. Other mode flags are dropped.
    uint32_t mode = uint32_t(state->settings->GetModeFlags());
    uint32_t flags = 0;
    if (mode & 0x10)
        flags |= 0x1;
    if (mode & 0x20)
        flags |= 0x2;
    if (mode & 0x40)
        flags |= 0x4;
    if (mode & 0x1)
        flags |= 0x8;
    if (mode & 0x2)
        flags |= 0x10;
    if (mode & 0x4)
        flags |= 0x20;
    return flags;
}

// The loop word is the mesh's play mode: the odd modes play once, and
// modes 2, 3, 6 and 7 run backward.
bool PlaysOnce(int32_t playMode)
{
    return (playMode & 1) != 0;
}

// The four modes are those with bit 1 set; modes 3 and 7 also have bit 0, so they both play once
// and run backward.
bool RunsBackward(int32_t playMode)
{
    return playMode == 2 || playMode == 3 || playMode == 6 || playMode == 7;
}

// The key under which the type's link lists name an animation: the CRC-32
// of its resolved, normalised file name.
uint32_t AnimationKey(const ActorType* type, int32_t index)
{
    // Zero stands for no animation. The negative test has to come before the cast to size_t, which
    // would turn -1 into a huge index.
    if (!type || index < 0 || size_t(index) >= type->GetAnimationFiles().Count())
        return 0;
    // The CRC changes with any differing byte, so the name goes through both path resolution and
    // normalisation before hashing. Changing either step changes the keys, and they would no
    // longer match those in the link lists.
    String resolved(Game::ResolvePathStatic(type->GetAnimationFiles()[size_t(index)].animationFile.CStr()));
    char normal[512];
    NormalizePath(resolved.CStr(), normal, sizeof normal);
    return Crc32(normal, std::strlen(normal));
}

} // namespace

// ---- Requests ----

bool Actor::PlayAnimation(int32_t index, int32_t, float rate, int32_t loop, int32_t a, int32_t b, int32_t, int32_t)
{
    if (!visual)
        return false;
    // The checks below need a loaded mesh. Until the visual is complete, the request is passed on
    // unchecked, so even an index of -1 or one past the end reaches the visual, and the call
    // returns true.
    if (visual->IsComplete()) {
        MeshInstanceInterface* mesh = PlayerOf(visual);
        if (!mesh || index == -1)
            return false;
        VisualServices* services = Visuals();
        if (index >= services->GetAnimationCount(mesh))
            return false;
        // Asking again for the animation that is still running in the same loop mode leaves it
        // alone and keeps its cycle count. The rate and the last two request words are not
        // compared, so a change in those alone does not restart it. A finished animation can be
        // requested again.
        if (services->GetCurrentAnimation(mesh) == index && services->GetCurrentLoop(mesh) == loop &&
            !services->IsAnimationFinished(mesh))
            return false;
    }
    AnimationRequest request{index, rate, loop, RequestFlags(modeState), a, b, {0, 0}};
    visual->PlayAnimation(request);
    // Clearing the flag lets UpdateAnimation report the end of this new play.
    animationEnded = 0;
    // A play-once animation starts at cycle 1 and a looping one at 0; UpdateAnimation adds one for
    // each wrap it sees.
    animationCycleCount = PlaysOnce(loop) ? 1 : 0;
    return true;
}

int32_t Actor::FindAnimation(const char* animationName)
{
    MeshInstanceInterface* mesh = PlayerOf(visual);
    // -1 is also the index PlayAnimation refuses once the visual is complete, so a failed lookup
    // can be passed straight to it.
    return mesh ? Visuals()->FindAnimation(mesh, animationName) : -1;
}

void Actor::SetAnimFrame(int32_t channel, int32_t a, int32_t b)
{
    MeshInstanceInterface* mesh = PlayerOf(visual);
    // Valid channels run from 0 to the count minus one; any other is ignored silently, as is a
    // call without an animation player. The time and weight setters follow the same rule.
    if (mesh && channel >= 0 && channel < Visuals()->GetChannelCount(mesh))
        Visuals()->SetChannelFrame(mesh, channel, a, b);
}

void Actor::SetAnimTime(int32_t channel, float time)
{
    MeshInstanceInterface* mesh = PlayerOf(visual);
    if (mesh && channel >= 0 && channel < Visuals()->GetChannelCount(mesh))
        Visuals()->SetChannelTime(mesh, channel, time);
}

void Actor::SetAnimWeight(int32_t channel, float weight)
{
    MeshInstanceInterface* mesh = PlayerOf(visual);
    if (mesh && channel >= 0 && channel < Visuals()->GetChannelCount(mesh))
        Visuals()->SetChannelWeight(mesh, channel, weight);
}

void Actor::SetAnimationSpeed(float speed, int32_t resetOnPlay)
{
    if (visual)
        visual->SetTimeScale(speed, resetOnPlay);
}

int32_t Actor::CallVisual(float speed, int32_t resetOnPlay)
{
    // Does the same as SetAnimationSpeed, but tells the caller whether there was a visual to
    // receive the speed.
    if (!visual)
        return 0;
    visual->SetTimeScale(speed, resetOnPlay);
    return 1;
}

void Actor::SetBoneCallback(int32_t bone, BoneHookCallback callback, int32_t user, int32_t enabled)
{
    // Going through uint32_t keeps a negative value from being sign-extended where pointers are 64
    // bits wide: -1 arrives as 0xFFFFFFFF.
    if (visual)
        visual->SetBoneOverride(bone, reinterpret_cast<uintptr_t>(callback), uintptr_t(uint32_t(user)),
                                uintptr_t(uint32_t(enabled)));
}

void Actor::DisableBoneCallback(int32_t bone)
{
    if (visual)
        visual->DisableBoneOverride(bone);
}

void Actor::EnableBoneCallback(int32_t bone)
{
    if (visual)
        visual->EnableBoneOverride(bone);
}

float Actor::GetAnimationSpeed() const
{
    return visual ? visual->GetTimeScale() : 1.0f;
}

int32_t Actor::FindMeshBone(const char* boneName)
{
    MeshInstanceInterface* mesh = GetAnimator();
    return mesh && Visuals() ? Visuals()->FindBone(mesh, boneName) : -1;
}

int32_t Actor::GetMeshBoneCount()
{
    MeshInstanceInterface* mesh = GetAnimator();
    return mesh && Visuals() ? Visuals()->GetBoneCount(mesh) : 0;
}

const char* Actor::GetMeshBoneInfo(int32_t index)
{
    MeshInstanceInterface* mesh = GetAnimator();
    return mesh && Visuals() ? Visuals()->GetBoneName(mesh, index) : nullptr;
}

int32_t Actor::GetAnimationSetId()
{
    MeshInstanceInterface* mesh = GetAnimator();
    return mesh && Visuals() ? Visuals()->GetAnimationSetId(mesh) : 0;
}

int32_t Actor::GetAnimationCycleCount() const
{
    // The stored count survives the loss of the player but is reported as 0 until there is one
    // again.
    return PlayerOf(visual) ? animationCycleCount : 0;
}

// ---- The update ----

void Actor::AnimationCallback(void* object, float dt)
{
    // The object must have been passed as an Actor pointer before it became void*, since the
    // static cast applies no check or adjustment from another type.
    static_cast<Actor*>(object)->UpdateAnimation(dt);
}

void Actor::UpdateAnimation(float dt)
{
    if (!visual)
        return;
    // Both times start equal, so if the visual writes neither, no wrap is counted below.
    float previous = 0.0f;
    float current = 0.0f;
    visual->Update(dt, reinterpret_cast<uintptr_t>(&previous), reinterpret_cast<uintptr_t>(&current));
    MeshInstanceInterface* mesh = PlayerOf(visual);
    VisualServices* services = Visuals();
    // A backward animation wraps when its time jumps up.
    bool backward = mesh && RunsBackward(services->GetCurrentLoop(mesh));
    // Going forward, a step from 0.9 to 0.1 counts as a wrap; going backward, 0.1 to 0.9 does.
    // Equal times never count.
    if (backward ? current > previous : current < previous)
        ++animationCycleCount;
    if (!mesh)
        return;
    if (!animationEnded && services->IsAnimationFinished(mesh)) {
        // The flag is set before the callback, so the end is reported once per play. If
        // OnAnimationEnd starts another animation, PlayAnimation clears the flag again; setting it
        // afterwards would overwrite that and suppress the next end.
        animationEnded = 1;
        OnAnimationEnd();
        // The callback may have dropped the visual or changed its mesh. The local mesh pointer and
        // the two times would then belong to the old one, so the step stops here.
        if (!visual || visual->GetMeshInstance() != mesh)
            return;
    }
    if (timeline)
        timeline->AnimationProgress(this, previous, current, AnimationKey(type, services->GetCurrentAnimation(mesh)));
    // Root motion is in the actor's local axes. It is only added to the motion request here, not
    // applied to the position.
    AddLocalMotion(services->GetRootMotion(mesh));
}

void Actor::AddLocalMotion(const Vec3& displacement)
{
    if (!PlayerOf(visual))
        return;
    Vec3 world;
    LocalToWorldDirection(world, displacement);
    // Requests accumulate, so several displacements add up.
    motionRequest += world;
}

// ---- Mode animations ----

const ModeAnimation* Actor::ChooseModeAnimation(const ModeTableRow* row)
{
    if (!row || !type)
        return nullptr;
    const PtrVector<ActorTypeMode>& modes = type->GetModes();
    for (size_t i = 0; i < modes.Count(); ++i) {
        const ActorTypeMode* mode = modes[i];
        // The first mode with the row's id decides; if it has no animations the search ends with
        // null. The returned pointer refers into the type's own list, so the caller must not free
        // it or keep it beyond that list.
        if (!mode || mode->id != row->id)
            continue;
        const Vector<ModeAnimation>& variants = mode->animations;
        if (variants.IsEmpty())
            return nullptr;
        if (variants.Count() == 1)
            return &variants[0];
        // Weights are relative and need not add up to 1. With weights 1 and 3 the sum is 4; a pick
        // of 2.5 passes the first variant (reached 1) and takes the second (reached 4).
        float sum = 0.0f;
        for (const ModeAnimation& variant : variants)
            sum += variant.weight;
        float pick = RandomFloat(0.0f, sum);
        float reached = 0.0f;
        for (const ModeAnimation& variant : variants) {
            reached += variant.weight;
            if (pick < reached)
                return &variant;
        }
        // Reached when the pick is not below the running sum, as when all weights are zero.
        return &variants[variants.Count() - 1];
    }
    return nullptr;
}

const ModeAnimation* Actor::FindModeAnimation(int32_t modeId)
{
    // Each call draws afresh, so two calls for one mode can return different variants.
    return ChooseModeAnimation(FindModeById(modeId));
}

bool Actor::GetModeAnimation(int32_t fromMode, int32_t toMode, int32_t* blend, float* time, int32_t* finish,
                             int32_t* fourth)
{
    // The transition names may not be bound yet: that happens with a new
    // visual, and a mesh that loads normally never brings one.
    BindModeEntries();
    // All four outputs are filled before any return, so they are usable even when the result is
    // false. True means that a specific transition replaced the defaults.
    bool defaults = type && type->HasDefaultTransition();
    *blend = defaults ? type->GetDefaultBlend() : 0;
    *time = defaults ? type->GetDefaultTime() : 0.0f;
    *finish = defaults ? type->GetDefaultFinish() : 0;
    *fourth = 0;
    if (!type)
        return false;
    const PtrVector<ModeTransitionSet>& sets = type->GetTransitionSets();
    for (size_t i = 0; i < sets.Count(); ++i) {
        const ModeTransitionSet* set = sets[i];
        // A matching set without the wanted target does not end the search; later sets with the
        // same source mode are still tried, and the first match wins.
        if (!set || set->fromModeId != fromMode)
            continue;
        for (const ModeTransition& target : set->targets) {
            if (target.toModeId != toMode)
                continue;
            *blend = target.blend;
            *time = target.time;
            *finish = target.finish;
            *fourth = target.fourth;
            return true;
        }
    }
    return false;
}

bool Actor::ApplyModeAnimation()
{
    if (!modeState || !modeState->row)
        return false;
    const ModeAnimation* variant = ChooseModeAnimation(modeState->row);
    if (!variant)
        return false;
    int32_t blend;
    float time;
    int32_t finish;
    int32_t fourth;
    GetModeAnimation(modeState->previousModeId, modeState->modeId, &blend, &time, &finish, &fourth);
    // The request's second word carries the blend time's float bits.
    PlayAnimation(variant->animationIndex, -1, variant->speedScale, variant->playMode, blend,
                  std::bit_cast<int32_t>(time));
    // True says that a variant was chosen. PlayAnimation may still have declined it, for instance
    // because it is already running.
    return true;
}

// ---- Hot points ----

namespace {

int32_t HotPointMatrix(Actor* actor, int32_t index, Matrix& out, bool world)
{
    ActorType* type = actor->GetType();
    HotPoint* hotPoint = type ? type->GetHotPoint(index) : nullptr;
    // An unknown hot point still yields a valid matrix, so callers that ignore the 0 get identity.
    if (!hotPoint) {
        out.SetIdentity();
        return 0;
    }
    const Matrix& actorMatrix = actor->GetWorldMatrix();
    const BoneBinding* bindings = type->GetBoneBindings();
    bool bound = bindings && index < type->GetBoneBindingCount() && bindings[index].bone >= 0;
    AsyncResourceHandle* visual = actor->visual;
    // The bone is used only with a binding, a loaded mesh and an active update; otherwise the hot
    // point's fixed position in the type serves instead.
    if (bound && visual && visual->GetMeshInstance() && actor->IsUpdateActive()) {
        Matrix bone;
        bone.SetIdentity();
        if (world)
            visual->GetBoneMatrix(index, &bone);
        else
            visual->GetBoneMatrixCombined(index, &bone);
        MatrixMultiply(out, actorMatrix, bone);
        // The bone result is lifted along the actor's own up axis, row 1 of its matrix, with the
        // translation held in row 3. An upright, unscaled actor with an offset of 0.5 gains 0.5 in
        // y; a tilted one is shifted along its tilt.
        float raise = actor->groundOffset;
        out.m[3][0] += raise * actorMatrix.m[1][0];
        out.m[3][1] += raise * actorMatrix.m[1][1];
        out.m[3][2] += raise * actorMatrix.m[1][2];
        return 1;
    }
    Matrix offset;
    offset.SetIdentity();
    offset.m[3][0] = hotPoint->position.x;
    offset.m[3][1] = hotPoint->position.y;
    offset.m[3][2] = hotPoint->position.z;
    MatrixMultiply(out, actorMatrix, offset);
    // Removing the actor's translation leaves the offset from its origin, still turned by its
    // rotation. An actor at (10, 0, 5) with a point at (12, 1, 5) gives (2, 1, 0).
    if (!world) {
        out.m[3][0] -= actorMatrix.m[3][0];
        out.m[3][1] -= actorMatrix.m[3][1];
        out.m[3][2] -= actorMatrix.m[3][2];
    }
    return 1;
}

} // namespace

int32_t Actor::GetHotPointMatrix(int32_t index, Matrix& out)
{
    return HotPointMatrix(this, index, out, true);
}

int32_t Actor::GetHotPointMatrixLocal(int32_t index, Matrix& out)
{
    return HotPointMatrix(this, index, out, false);
}
