// Particle effects attached to an actor, actors spawned at an offset from
// it, and its sounds.
#include "Shared/World/Core/Actor/Actor.h"

#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

void SetTranslation(Matrix& m, const Vec3& p)
{
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
}

} // namespace

// Fills a request from one of three placements, asks the particle services for the particle, then
// lists it in attachedEffects so that later stops and pauses reach it. Gives null without
// services, level, name or particle. Attached without explicitRotation matches none of the
// placements: the matrix stays identity and the position keeps the request's default.
Particle* Actor::SpawnEffect(const char* effectName, int32_t attachMode, bool attached, bool endsWithMode,
                             bool explicitRotation, bool localOffset, const Vec3& offset, const Vec3& angles,
                             int32_t hotPoint, Actor* other)
{
    ParticleServices* particles = Particles();
    if (!particles || !level || !effectName)
        return nullptr;
    EffectSpawnRequest request;
    request.matrix.SetIdentity();
    // The angles are taken as given, not combined with the actor's matrix. A hot point replaces
    // the offset, but only while localOffset is false.
    if (explicitRotation && attached) {
        request.matrix.SetRotationXYZ(angles);
        if (hotPoint >= 0 && !localOffset) {
            Matrix point;
            GetHotPointMatrix(hotPoint, point);
            request.position = Translation(point);
        } else {
            request.position = offset;
        }
    } else if (explicitRotation) {
        // With localOffset both the offset and the angles are relative to the actor, so each goes
        // through its orientation before use.
        if (localOffset) {
            Matrix turn;
            turn.SetRotationXYZ(angles);
            MatrixMultiply(request.matrix, GetWorldMatrix(), turn);
            Vec3 shift;
            LocalToWorldDirection(shift, offset);
            request.position = position + shift;
        } else if (hotPoint >= 0) {
            // The hot point's matrix gives rotation and place together; angles and offset are not
            // read here.
            GetHotPointMatrix(hotPoint, request.matrix);
            request.position = Translation(request.matrix);
        } else {
            request.matrix.SetRotationXYZ(angles);
            request.position = position + offset;
        }
    } else if (!attached) {
        // In this placement localOffset decides about rotation only: set, the effect takes the
        // whole matrix of the hot point or the actor; clear, it keeps identity rotation and takes
        // just the place. The offset itself is not read.
        if (localOffset) {
            if (hotPoint >= 0)
                GetHotPointMatrix(hotPoint, request.matrix);
            else
                request.matrix = GetWorldMatrix();
            request.position = Translation(request.matrix);
        } else if (hotPoint >= 0) {
            Matrix point;
            GetHotPointMatrix(hotPoint, point);
            request.position = Translation(point);
        } else {
            request.position = position;
        }
    }
    // Overwrites whatever translation the placement left in the matrix, so that matrix and
    // position agree.
    SetTranslation(request.matrix, request.position);
    request.attached = attached;
    request.worldSpace = !attached;
    request.hotPoint = hotPoint;
    request.owner = extras ? extras->owner : nullptr;
    request.other = other;
    request.spawner = this;

    Particle* particle = particles->SpawnEffect(level, effectName, request);
    if (!particle)
        return nullptr;
    // PauseAttachedEffects has already run for the effects listed earlier, so a newcomer has to be
    // hidden here. Mode 1 is left out because its particle is made free below.
    if (effectsPaused && attachMode != 1 && (particles->GetFlags(particle) & kParticleHiddenWithActor))
        particles->SetHidden(particle, true);
    attachedEffects.Remove(AttachedEffect{particle});
    attachedEffects.PushBack(AttachedEffect{particle, endsWithMode ? 1 : 0, attachMode});
    if (attachMode == 1) {
        particles->MakeFree(particle);
        DetachEffect(particle);
    }
    return particle;
}

// Lists the particle with mode 0 and no tie to the actor's mode: StopAttachedEffects kills it,
// while a mode change leaves it running.
void Actor::AttachEffect(Particle* particle)
{
    attachedEffects.PushBack(AttachedEffect{particle, 0, 0});
}

// Empties the list and treats each particle by its attachMode: 0 is killed, 2 and 3 are released
// and stop moving, and other modes are just forgotten. The entries go even when there are no
// particle services.
void Actor::StopAttachedEffects()
{
    ParticleServices* particles = Particles();
    while (auto* node = attachedEffects.First()) {
        // The entry is copied and its node removed before the particle is touched, so no node is
        // held across the service calls.
        AttachedEffect entry = node->payload;
        attachedEffects.RemoveNode(node);
        if (!particles || !entry.particle)
            continue;
        if (entry.attachMode == 0) {
            particles->Kill(entry.particle);
        } else if (entry.attachMode == 2 || entry.attachMode == 3) {
            particles->Release(entry.particle, entry.attachMode == 2);
            particles->StopMotion(entry.particle);
        }
    }
}

void Actor::PauseAttachedEffects(bool paused)
{
    ParticleServices* particles = Particles();
    if (!particles)
        return;
    for (AttachedEffect& entry : attachedEffects)
        if (entry.particle)
            particles->SetHidden(entry.particle, paused);
}

void Actor::SetEffectsPaused(bool paused)
{
    if ((effectsPaused != 0) == paused)
        return;
    // Resuming is refused while the actor is hidden or no longer alive; pausing is not.
    if (!paused && !(IsVisible() && alive))
        return;
    effectsPaused = paused ? 1 : 0;
    PauseAttachedEffects(paused);
}

void Actor::SetVisible(bool visible)
{
    if (visible)
        stateFlags |= kStateVisible;
    else
        stateFlags &= ~kStateVisible;
    // The visible bit is changed before this call, since SetEffectsPaused asks IsVisible before it
    // resumes anything.
    if (!(behaviourFlags & kBehaviourEffectsWhileHidden))
        SetEffectsPaused(!visible);
}

Actor* Actor::SpawnActorAtOffset(const char* instanceName, const char* typeFile, const Vec3* localOffset,
                                 const Vec3* worldOffset)
{
    // Both offsets may be given and add up; null means none. Only localOffset is turned with the
    // actor: from (10, 0, 0), a worldOffset of (0, 2, 0) alone gives (10, 2, 0) however the actor
    // faces.
    Vec3 at = position;
    if (localOffset) {
        Vec3 shift;
        LocalToWorldDirection(shift, *localOffset);
        at += shift;
    }
    if (worldOffset)
        at += *worldOffset;
    Actor* spawned = level ? level->SpawnActor(extras ? extras->owner : nullptr, instanceName, typeFile, at, nullptr)
                           : nullptr;
    SetSpawnedActor(spawned);
    return spawned;
}

SoundVoice* Actor::PlaySound(const SoundRef& sound, int32_t key)
{
    if (!ActorSoundList::IsEnabled())
        return nullptr;
    // The list is made at the first sound, so an actor that plays none has no list. If the
    // allocation fails the sound is skipped and null returned.
    if (!sounds)
        sounds = new (std::nothrow) ActorSoundList;
    // The key is cut to eight signed bits, so 300 would arrive as 44; keep keys within -128 to
    // 127.
    return sounds ? sounds->Play(sound, int8_t(key), true) : nullptr;
}
