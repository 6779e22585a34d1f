/*
 * Passes the game's particle requests on to a level's own WorldParticles or straight to a
 * particle. Calls that name a level and need its service go through Of, which builds it on first
 * use; update, render and reset leave a level without one alone. Calls that name a particle accept
 * null and answer with a neutral value. Questions of ownership climb to the root emitter, whose
 * attachment holds the actor, the owner and the credited source. The budgets, renderer and
 * resources kept here are read only while Of builds a service, so they must be set before that.
 */
#include "Shared/Particle/World/WorldParticleServices.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Text/String.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Runtime/EffectHandle.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// The values LoadDefinitionFile and ReadDefinition accept as their kind; both return 0 for any
// other.
constexpr int32_t kParticleKind = 3;
constexpr int32_t kEmitterKind = 4;
constexpr int32_t kEffectKind = 5;

// Climbs the parent links to the top, since the link to an actor is kept on the root only. The
// result is null when the top is a plain particle, so callers must test it.
ParticleEmitter* RootEmitter(Particle* particle)
{
    Particle* root = particle;
    while (root->m_parent)
        root = root->m_parent;
    return root->IsEmitter() ? static_cast<ParticleEmitter*>(root) : nullptr;
}

// An effect let go by its actor leaves the actor's list of effects with the
// link: its death, which would have taken it off, no longer reaches the actor,
// and the list would keep a particle that is freed. Only the list entry goes
// (the actor's own detach hook is not run: nothing of the actor ended).
void CutLoose(ParticleEmitter* root)
{
    // The actor is read from the attachment here, so this has to come before the link is cleared
    // below.
    if (Actor* actor = root->m_attachment.GetActor())
        actor->Actor::DetachEffect(root);
    root->m_attachment.SetActor(nullptr);
}

// A world holder's particle, read through a weak reference.
class WatchedParticle : public ParticleWatch {
public:
    // The base is given null because Get is overridden to answer from the weak reference instead.
    explicit WatchedParticle(Particle* particle) : ParticleWatch(nullptr), m_ref(particle) {}
    Particle* Get() const override { return m_ref.Get(); }

private:
    ParticleRef m_ref;
};

} // namespace

std::unique_ptr<ParticleWatch> WorldParticleServices::Watch(Particle* particle)
{
    return std::make_unique<WatchedParticle>(particle);
}

// Reaches only services built afterwards; levels that already have one keep their sizes.
void WorldParticleServices::SetBudgets(int32_t particles, int32_t swooshSamples)
{
    m_particleBudget = particles;
    m_swooshBudget = swooshSamples;
}

WorldParticles* WorldParticleServices::Of(Level* level)
{
    if (!level)
        return nullptr;
    if (!level->particles) {
        level->particles = new WorldParticles(level);
        // A level's own pool size wins unless it is -1. With a budget of 1000 here, a level asking
        // for 2000 gets 2000 and a level with -1 gets 1000. WorldParticles::Init then raises
        // values below its minimums.
        level->particles->SetBudgets(level->particlePoolSize != -1 ? level->particlePoolSize : m_particleBudget,
                                     level->swooshPoolSize != -1 ? level->swooshPoolSize : m_swooshBudget);
        // Renderer and resources go in before Init, which hands them to the managers and the
        // loader it makes.
        level->particles->SetRenderer(m_renderer);
        level->particles->SetResources(m_resources);
        level->particles->Init();
    }
    return level->particles;
}

void WorldParticleServices::InitLevel(Level* level)
{
    Of(level);
}

void WorldParticleServices::UpdateLevel(Level* level)
{
    // Of is not used here: updating must not build a service for a level that never asked for
    // particles.
    if (!level || !level->particles)
        return;
    level->particles->Update();
    if (IsLogOn())
        level->particles->LogSecond();
}

bool WorldParticleServices::IsLogOn()
{
    // m_log is -1 until the environment has been read, then 0 or 1. The variable is read once, and
    // not at all if SetLogOn was called first. Only the exact text "1" turns the log on.
    if (m_log < 0) {
        const char* text = std::getenv("KAVAN4_PARTICLE_LOG");
        m_log = text && std::strcmp(text, "1") == 0 ? 1 : 0;
    }
    return m_log != 0;
}

void WorldParticleServices::RenderLevel(Level* level, int32_t pass)
{
    if (level && level->particles)
        level->particles->Render(pass);
}

void WorldParticleServices::ResetLevel(Level* level)
{
    if (!level)
        return;
    delete level->particles;
    // Cleared so that a later call to Of builds a new service instead of returning the freed one.
    level->particles = nullptr;
}

// Spawns at the request's own matrix, with attach mode 0 even for an attached effect;
// SpawnEffectWithTransform sets the mode to 1 for those.
Particle* WorldParticleServices::SpawnEffect(Level* level, const char* name, const EffectSpawnRequest& request)
{
    WorldParticles* particles = Of(level);
    if (!particles)
        return nullptr;
    EffectHandle handle;
    // Only an attached effect follows its actor, the whole of its transform
    // (or its hot point's): the offsets and turns it was given are in that
    // frame.
    handle.m_attachMode = 0;
    handle.m_follow = request.attached ? 1 : 0;
    handle.m_hotPoint = request.hotPoint;
    handle.SetActor(request.spawner);
    // The effect belongs to the spawning actor's owner record, which the
    // particles' events pass on (a thrown device finds its thrower by it);
    // an actor without one owns its effects itself.
    handle.m_owner = request.owner ? request.owner : request.spawner;
    // Unlike m_owner this has no fallback to the spawner. When it is null, GetOwner answers with
    // the particle's root owner.
    handle.m_sourceActor = request.owner;
    return particles->SpawnEffect(name, 1, &request.matrix, &handle);
}

// Spawns at the given transform and ignores the request's matrix. The owner is passed on as it is,
// even when null, with no fallback to the spawner.
Particle* WorldParticleServices::SpawnEffectWithTransform(Level* level, const char* name, const Matrix& transform,
    const EffectSpawnRequest& request, Particle* firing)
{
    WorldParticles* particles = Of(level);
    if (!particles)
        return nullptr;
    EffectHandle handle;
    handle.m_attachMode = request.attached ? 1 : 0;
    handle.m_follow = request.attached ? 1 : 0;
    handle.m_hotPoint = request.hotPoint;
    handle.SetActor(request.spawner);
    handle.m_owner = request.owner;
    // What the firing particle did is credited to whom it was credited.
    Actor* source = firing ? GetOwner(firing) : nullptr;
    // Credit is inherited along a chain of effects: if the firing particle is credited to one
    // actor and the request names another, the new effect is credited to the first. The request's
    // owner counts only when there is no firing particle or nobody is credited for it.
    handle.m_sourceActor = source ? source : request.owner;
    return particles->SpawnEffect(name, 1, &transform, &handle);
}

Actor* WorldParticleServices::GetRootOwner(Particle* particle)
{
    return particle ? particle->GetRootOwner() : nullptr;
}

bool WorldParticleServices::GetDirection(Particle* particle, Vec3* out)
{
    // A null output pointer gives false, as a null particle does, and nothing is written.
    return particle && out && particle->GetDirection(out);
}

Matrix WorldParticleServices::GetTransform(Particle* particle)
{
    if (particle)
        return particle->GetTransform();
    Matrix identity;
    identity.SetIdentity();
    return identity;
}

Vec3 WorldParticleServices::GetAngles(Particle* particle)
{
    return particle ? particle->m_rotation : Vec3{0.0f, 0.0f, 0.0f};
}

float WorldParticleServices::GetScale(Particle* particle)
{
    // One number has to stand for the whole size, and the z component is the one taken.
    return particle ? particle->m_size.z : 1.0f;
}

Vec3 WorldParticleServices::GetVelocity(Particle* particle)
{
    return particle ? particle->m_velocity : Vec3{0.0f, 0.0f, 0.0f};
}

void WorldParticleServices::SetVelocity(Particle* particle, const Vec3& velocity)
{
    if (particle)
        particle->m_velocity = velocity;
}

bool WorldParticleServices::IsChained(Particle* particle)
{
    // Tests the emitter flag alone, so an emitter that has no children at the moment still counts
    // as chained.
    return particle && (particle->m_flags & PF_EMITTER) != 0;
}

void WorldParticleServices::SetTransform(
    Particle* particle, const Vec3& position, const Vec3& angles, float scale, bool chain)
{
    if (!particle)
        return;
    if (chain)
        particle->SetTransformWithChildren(position, angles, scale);
    else
        particle->SetTransform(position, angles, scale);
}

void WorldParticleServices::Translate(Particle* particle, const Vec3& velocity, bool chain)
{
    if (!particle)
        return;
    if (chain)
        particle->AddVelocityWithChildren(velocity);
    else
        particle->AddVelocity(velocity);
}

void WorldParticleServices::ApplyCollision(Particle* particle, ContactRecord* contact, float bounce, float friction)
{
    if (particle && contact)
        particle->ApplyCollision(*contact, bounce, friction);
}

// The struck actor and normal come from the particle's manager, not from the particle, so they
// describe the collision the manager holds at the time of the call. Either output may be null if
// the caller doesn't need it. On false neither is written.
bool WorldParticleServices::GetStruckActor(Particle* particle, Actor** actor, Vec3* normal)
{
    ParticleManager* manager = particle ? particle->GetManager() : nullptr;
    if (!manager || !manager->m_collisionActor)
        return false;
    if (actor)
        *actor = manager->m_collisionActor;
    if (normal)
        *normal = manager->m_collisionNormal;
    return true;
}

bool WorldParticleServices::CheckClearance(Particle* particle)
{
    return particle && particle->CheckClearance();
}

void WorldParticleServices::Detach(Particle* particle)
{
    // Cleared without SetAlive: no "Died" and no OnKilled for an effect that
    // was never shown; the manager's reaping frees it.
    if (particle && particle->IsAlive()) {
        // The IsAlive test above keeps a particle that has already ended from having its death
        // noted a second time.
        particle->m_flags &= ~PF_ALIVE;
        particle->NoteDeath();
    }
}

uint32_t WorldParticleServices::GetFlags(Particle* particle)
{
    // With 0 for null, a caller testing the alive bit sees a missing particle as a dead one.
    return particle ? particle->m_flags : 0;
}

void WorldParticleServices::Kill(Particle* particle)
{
    if (particle)
        particle->SetAlive(false);
}

void WorldParticleServices::SetHidden(Particle* particle, bool hidden)
{
    if (particle)
        particle->SetHidden(hidden);
}

void WorldParticleServices::Release(Particle* particle, bool finishing)
{
    if (!particle)
        return;
    // The link is cut at the root even when a child was passed in, so the whole effect leaves the
    // actor.
    if (ParticleEmitter* root = RootEmitter(particle))
        CutLoose(root);
    // Finish goes to the particle passed in, not to its root. Without finishing, the effect is
    // only unlinked and runs on.
    if (finishing)
        particle->Finish();
}

void WorldParticleServices::Finish(Particle* particle)
{
    if (particle)
        particle->Finish();
}

void WorldParticleServices::StopMotion(Particle* particle)
{
    if (particle)
        particle->StopMotion(false);
}

void WorldParticleServices::MakeFree(Particle* particle)
{
    if (!particle)
        return;
    if (ParticleEmitter* root = RootEmitter(particle)) {
        CutLoose(root);
        // This is what MakeFree does beyond Release: the owner is dropped as well as the actor
        // link. The credited source is not written here.
        root->m_attachment.m_owner = nullptr;
    }
}

Vec3 WorldParticleServices::GetPosition(Particle* particle)
{
    return particle ? particle->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
}

// The credited source on the root emitter comes first, and the particle's root owner is the
// fallback. GetRootOwner skips the credit, so the two can name different actors for one particle.
Actor* WorldParticleServices::GetOwner(Particle* particle)
{
    if (!particle)
        return nullptr;
    if (ParticleEmitter* root = RootEmitter(particle))
        if (root->m_attachment.m_sourceActor)
            return root->m_attachment.m_sourceActor;
    return particle->GetRootOwner();
}

ActorSoundList* WorldParticleServices::GetSoundList(Particle* particle)
{
    // Made on first request and kept on the particle, so later calls return the same list. If the
    // allocation fails the result is null, and the next call tries again.
    if (particle && !particle->m_soundList)
        particle->m_soundList = new (std::nothrow) ActorSoundList();
    return particle ? particle->m_soundList : nullptr;
}

Level* WorldParticleServices::GetLevel(Particle* particle)
{
    return particle ? particle->GetWorld() : nullptr;
}

// Goes through Of, so definitions can be loaded before the level's effects are set up. Returns 1
// when the loader succeeds and 0 otherwise.
int32_t WorldParticleServices::LoadDefinitionFile(Level* level, int32_t kind, const char* fileName, const char* name)
{
    WorldParticles* particles = Of(level);
    if (!particles || !fileName || !name)
        return 0;
    String path(fileName);
    // The name becomes the key unchanged, without the folder cutting and case folding that
    // WorldParticles::SpawnEffect applies to a path.
    const String key(name);
    ParticleLoader& loader = *particles->GetLoader();
    switch (kind) {
    case kParticleKind:
        return loader.LoadParticleFile(*particles->GetLibrary(), path, key) ? 1 : 0;
    case kEmitterKind:
        return loader.LoadEmitterFile(*particles->GetLibrary(), path, key) ? 1 : 0;
    case kEffectKind:
        return loader.LoadEffectFile(*particles->GetLibrary(), path, key) ? 1 : 0;
    default:
        return 0;
    }
}

int32_t WorldParticleServices::ReadDefinition(Level* level, int32_t kind, const void* data, int32_t size, const char* name)
{
    WorldParticles* particles = Of(level);
    // A size of 0 is let through to the loader; only a negative one is refused here.
    if (!particles || !data || size < 0 || !name)
        return 0;
    const char* text = static_cast<const char*>(data);
    const String key(name);
    ParticleLoader& loader = *particles->GetLoader();
    switch (kind) {
    case kParticleKind:
        return loader.ReadParticleDefinition(*particles->GetLibrary(), text, size, key) ? 1 : 0;
    case kEmitterKind:
        return loader.ReadEmitterDefinition(*particles->GetLibrary(), text, size, key) ? 1 : 0;
    case kEffectKind:
        return loader.ReadEffectDefinition(*particles->GetLibrary(), text, size, key) ? 1 : 0;
    default:
        return 0;
    }
}

void WorldParticleServices::SetCurrentPack(Level* level, TreeFile* pack)
{
    // The pack is kept in the loader, which WorldParticles::Init replaces, so a rebuilt service
    // needs it set again.
    if (WorldParticles* particles = Of(level))
        particles->GetLoader()->SetPack(pack);
}

SwooshRef WorldParticleServices::GetSwoosh(Particle* particle)
{
    // The particle may still hold the pointer of a trail that has been deleted, so IsLive is asked
    // before it is wrapped.
    return SwooshRef(particle && Swoosh::IsLive(particle->m_swoosh) ? particle->m_swoosh : nullptr);
}

void WorldParticleServices::SetSwooshDrivenBySamples(const SwooshRef& trail)
{
    // This call and the two below look the trail up anew each time, so one that goes away between
    // two calls turns the later ones into no-ops.
    if (Swoosh* t = trail.Get())
        t->m_manual = 1;
}

void WorldParticleServices::AddSwooshSample(const SwooshRef& trail, float time, const Vec3& point, const Vec3& scale)
{
    if (Swoosh* t = trail.Get())
        t->AddSample(time, point, 0.0f, scale);
}

void WorldParticleServices::FinishSwoosh(const SwooshRef& trail)
{
    // Only marks the trail as ended; nothing is deleted here.
    if (Swoosh* t = trail.Get())
        t->m_dead = 1;
}
