// What happens when a creature is hurt, burns, dies and comes back: the
// damage with its pain sounds, reactions, fire and attacker memory; the
// choice of the death state; the corpse that fades and sinks; Limbo and
// removal; respawn; gib and implosion deaths; landing damage; actors thrown
// out on death and accessories knocked off.
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"

namespace {

constexpr uint32_t kCorpseCategory = 0x8000;
constexpr uint32_t kCorpseCollides = 262;
constexpr uint32_t kCorpseFlag = 0x4;      // a_fl
constexpr uint32_t kDamagedFlag = 0x2;     // a_fl
constexpr uint32_t kShadowFlag = 0x10000;  // cleared while a corpse sinks
// Seconds on m_deathTimer, which starts once the body has settled. Between 3.5 and 5.0 the corpse
// sinks at 0.3 a second, about 0.45 in all.
constexpr float kFadeStart = 3.5f;
constexpr float kFadeEnd = 5.0f;
constexpr float kSinkSpeed = 0.3f;
constexpr float kSettleWait = 20.0f;
constexpr float kImplodeTime = 4.5f;

bool IsOption4On()
{
    KavanGame* game = KavanGame::Get();
    return game && game->IsOption4On();
}

bool IsShootingGallery()
{
    KavanGame* game = KavanGame::Get();
    return game && game->galleryCheat != 0;
}

// The body has come to rest: on the ground and barely moving.
bool IsSettled(EnemyAI* ai)
{
    return ai->IsOnGround() && ai->GetVelocity().LengthSquared() < 0.01f;
}

} // namespace

// ---- Damage ----

void EnemyAI::TakeDamage(const DamageInfo& received, bool notify)
{
    // Works on a copy so that an invulnerable creature can be given a zero amount. The rest still
    // runs for it: the attacker is noted and a hit can still knock it back.
    DamageInfo damage = received;
    if (m_invulnerable)
        damage.amount = 0.0f;
    a_fl |= kDamagedFlag;
    wake.radius = 0.0f;
    // The tests below on IsDead and health read the outcome of this call, so it has to come before
    // them. It can also leave the actor marked for deletion.
    GameActor::TakeDamage(damage, notify);
    if (deletePending)
        return;

    if (IsOption4On() && IsDead() && m_gibDeath) {
        LeaveAllVolumes();
        if (!m_gibPart.IsEmpty() && level) {
            if (ParticleServices* particles = Particles()) {
                EffectSpawnRequest request;
                request.matrix.SetIdentity();
                request.matrix.m[3][0] = position.x;
                request.matrix.m[3][1] = position.y;
                request.matrix.m[3][2] = position.z;
                request.position = position;
                request.worldSpace = true;
                particles->SpawnEffect(level, m_gibPart.CStr(), request);
            }
        }
        if (m_resetWhenDie) {
            // Returns at once, since the rest of this damage must not reach the revived creature:
            // it would fill the accumulators and name an attacker.
            Respawn();
            return;
        }
        SetMode0(kLimbo);
    }

    if (damage.kind == kDamageExplosion)
        ReactToExplosion(damage);
    else if (damage.kind == kDamageHit)
        ReactToHit(damage);

    if (!IsDead() && damage.kind != kDamageFire && damage.kind != kDamagePoison) {
        HumanAI* human = AsHumanAI(this);
        if (!(human && human->HasLostHead()) && m_painSoundCooldown == 0) {
            PlayPainSound(damage.amount);
            m_painSoundCooldown = uint8_t(kPainCooldownFrames);
        }
    }

    if (health && health->health > 0.0f) {
        // A negative limit switches this off. With a limit of 30, hits of 12, 12 and 10 add up to
        // 34: the third calls OnAttackReset and the sum restarts at 0, without the 4 left over.
        if (m_damageLogicChangeAmount >= 0.0f) {
            m_damageAccumulator += damage.amount;
            if (m_damageAccumulator >= m_damageLogicChangeAmount) {
                m_damageAccumulator = 0.0f;
                OnAttackReset();
            }
        }
        if (damage.kind == kDamageFire && !m_invulnerable) {
            m_fireDamage += damage.amount;
            const float maxHealth = GetMaxHealth();
            // Two conditions must meet: more than a quarter of full health taken by fire, and
            // under 100 health left. With a maximum of 200, 60 points of fire give 0.3, yet the
            // creature does not catch fire while it has 100 or more.
            if (maxHealth > 0.0f && m_fireDamage / maxHealth > 0.25f && GetHealth() < 100.0f) {
                if (!m_burning)
                    SetBurning(true);
                if (m_burning && IsOption4On())
                    SetMode0(kFireRun);
            }
        }
        if (Actor* attacker = AttackerOf(damage)) {
            SetAttacker(attacker);
            if (m_alertLevel < 2)
                SetAlertLevel(2);
        }
    }
    CheckCritical();
}

const SoundRef& EnemyAI::PainSoundFor(float amount) const
{
    return amount <= 2.0f ? m_lightPainSound : amount <= 10.0f ? m_mediumPainSound : m_heavyPainSound;
}

void EnemyAI::PlayPainSound(float amount)
{
    const SoundRef& sound = PainSoundFor(amount);
    if (sound.soundId >= 0)
        PlaySound(sound, 0);
}

Actor* EnemyAI::AttackerOf(const DamageInfo& damage)
{
    // Looks for who is behind the damage, not the object that dealt it: a weapon leads to its
    // holder, an enemy creature stands for itself. The creature's own EnemyWeapon gives null here.
    Actor* found = nullptr;
    if (Actor* source = damage.source; source && source != this) {
        if (Weapon* weapon = AsWeapon(source)) {
            found = weapon->GetOwner();
        } else if (EnemyWeapon* weapon = AsEnemyWeapon(source)) {
            Actor* owner = weapon->GetOwner();
            found = owner != this ? owner : nullptr;
        } else if (AsEnemyAI(source)) {
            found = source;
        }
    }
    // A source that names nobody (a player, a prop, this AI) leaves the
    // question to the delivering object.
    return found ? found : ParticleAttacker(damage);
}

Actor* EnemyAI::ParticleAttacker(const DamageInfo& damage)
{
    if (!damage.extra)
        return nullptr;
    ParticleServices* particles = Particles();
    if (!particles)
        return nullptr;
    Particle* particle = static_cast<Particle*>(damage.extra);
    // The direct owner is asked first. If it is a weapon, its holder is the answer, whoever that
    // is; another kind of owner counts only if it is a Player. Without a direct owner the root
    // owner must be a Player too.
    if (Actor* reported = particles->GetOwner(particle)) {
        if (Weapon* weapon = AsWeapon(reported))
            return weapon->GetOwner();
        return KindCast<Player>(reported) ? reported : nullptr;
    }
    Actor* origin = particles->GetRootOwner(particle);
    return KindCast<Player>(origin) ? origin : nullptr;
}

void EnemyAI::ReactToExplosion(const DamageInfo& damage)
{
    if (damage.amount < 20.0f)
        return;
    const bool dead = IsDead();
    bool haveSource = false;
    Vec3 source{0.0f, 0.0f, 0.0f};
    if (damage.extra && Particles()) {
        source = Particles()->GetPosition(static_cast<Particle*>(damage.extra));
        haveSource = true;
    } else if (damage.source) {
        source = damage.source->position;
        haveSource = true;
    }
    if (haveSource) {
        // The bearing is relative to the facing and picks the side; the heading becomes the new
        // yaw. A bearing of 60 degrees is a blast from the front, one of 120 from behind.
        const float bearing = WrapAnglePi(YawToPoint(source.x, source.z));
        const float heading = HeadingToPoint(source);
        const bool front = Fabs(bearing) <= kHalfPi;
        const int32_t state = front ? (dead ? kExploBackDeath : kExploBackDamage)
                                    : (dead ? kExploForeDeath : kExploForeDamage);
        if (HasStateAnimation(state)) {
            // The yaw is snapped to the line of the blast, with half a turn added for one from
            // behind, so the animation plays along that line. A heading of 1.0 from behind gives
            // about 4.14.
            GetEulerAngles().y = WrapAngle2Pi(front ? heading : heading + kPi);
            MarkTransformDirty();
            if (!dead)
                SetMode0(kIdle);
            RequestState(state);
            return;
        }
    }
    const int32_t state = dead ? kExplosionDeath : kExplosionDamage;
    if (!HasStateAnimation(state))
        return;
    if (!dead)
        SetMode0(kIdle);
    RequestState(state);
}

void EnemyAI::ReactToHit(const DamageInfo& damage)
{
    Vec3 source;
    if (damage.extra && Particles())
        source = Particles()->GetPosition(static_cast<Particle*>(damage.extra));
    else if (damage.source)
        source = damage.source->position;
    else
        return;
    const float bearing = WrapAnglePi(YawToPoint(source.x, source.z));
    const float heading = HeadingToPoint(source);
    const bool front = Fabs(bearing) <= kHalfPi;
    const int32_t state = front ? kKnockback : kKnockfore;
    if (!HasStateAnimation(state))
        return;
    // The turn must be in place before the push is worked out, because WorldDirectionToLocalScaled
    // uses the turned frame.
    GetEulerAngles().y = WrapAngle2Pi(front ? heading : heading + kPi);
    MarkTransformDirty();
    // The world's forward (or back) axis taken into the turned frame: away
    // from a hit along z, mirrored in x for one from the side.
    const Vec3 push = WorldDirectionToLocalScaled(front ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{0.0f, 0.0f, -1.0f});
    SetVelocity(Vec3{20.0f * push.x, 4.0f, 20.0f * push.z});
    SetPosition(position + Vec3{0.0f, 0.2f, 0.0f});
    RequestState(state);
}

void EnemyAI::TakeFallDamage(const ContactRecord& contact)
{
    // Falling speed is negative. Up to 10 costs nothing, and beyond that each 3 of speed cost 10
    // points: -25 gives 50, -40 gives 100.
    const float v = contact.m_velocity.y;
    if (v > -10.0f)
        return;
    DamageInfo fall(-(v + 10.0f) / 30.0f * 100.0f, kDamageFall);
    TakeDamage(fall, true);
}

// ---- Fire ----

void EnemyAI::SetBurning(bool on)
{
    if (m_fdMult == 0.0f)
        return;
    // Done on the change to burning, so a repeated call adds no second set of flames. With option
    // 4 on, the creature runs and flees; with it off, its health goes to zero at once.
    if (on && !m_burning) {
        if (IsOption4On()) {
            SetMode0(kFireRun);
            ForceBehaviour(kFlee);
        } else {
            SetHealth(0.0f, true, true);
            SetMode0(kDeath);
        }
        static const char* const kFireBones[] = {"FireBone", "FireBone2", "FireBone3", "FireBone4", "FireBone5"};
        for (const char* bone : kFireBones) {
            const int32_t point = type ? type->FindHotPoint(bone) : -1;
            if (point >= 0)
                SpawnEffect(kBurningEffect, 0, true, false, false, false, Vec3{0.0f, 0.0f, 0.0f},
                            Vec3{0.0f, 0.0f, 0.0f}, point, nullptr);
        }
    }
    m_burning = on ? 1 : 0;
}

// ---- Death ----

void EnemyAI::OnDied()
{
    // This comes first because ChooseDeathState reads the state the creature died in, such as
    // climbing or falling, which later steps could change.
    ChooseDeathState();
    SpawnActorsOnDeath();
    GameActor::OnDied();
}

void EnemyAI::ChooseDeathState()
{
    if (IsModeFlagSet(kStateDead))
        return;
    int32_t chosen = 0;
    // The order is the priority: fire, then water, then climbing or falling, then plain kDeath.
    // Each special death needs its animation; a creature in water without a swim death goes on to
    // the later tests.
    if (m_burning && HasStateAnimation(kFireDeath)) {
        chosen = kFireDeath;
    } else if (IsInWater()) {
        if (fluid)
            fluid->bounceFactor = 0.96f;
        if (HasStateAnimation(kSwimDeath))
            chosen = kSwimDeath;
    }
    if (!chosen) {
        const int32_t state = GetStateId();
        if (state == kClimb && HasStateAnimation(kClimbDeathStart))
            chosen = kClimbDeathStart;
        else if ((state == kFall || state == kExaggeratedFall) && HasStateAnimation(kFallDeath))
            chosen = kFallDeath;
    }
    SetMode0(chosen ? chosen : kDeath);
}

void EnemyAI::LeaveAllVolumes()
{
    if (!relations)
        return;
    // The list changes as the volumes are left: walk a copy.
    std::vector<Actor*> volumes;
    for (ActorRef& ref : relations->volumes)
        if (Actor* volume = ref.Get())
            volumes.push_back(volume);
    for (Actor* volume : volumes) {
        // Both sides hear of the exit, first this creature and then the volume. OnExitVolume keeps
        // the water flags while the position is still in fluid, which matters to EnterDeath when
        // it asks IsInWater afterwards.
        OnExitVolume(volume);
        volume->OnExited(this);
    }
}

void EnemyAI::SaveContactSetUp()
{
    // -1 means nothing is saved yet. Without this test a second death before a respawn would save
    // the corpse's own category and masks as the living ones.
    if (m_savedCategory != -1)
        return;
    m_savedCategory = int32_t(category);
    m_savedContactMasks = int32_t(collideMask | touchMask);
    m_savedGravity = physics ? physics->gravity : 0.0f;
    m_savedGroundTracking = m_useGroundTracking;
}

void EnemyAI::SetUpCorpse()
{
    SaveContactSetUp();
    collideMask = kCorpseCollides;
    category = kCorpseCategory;
    a_fl |= kCorpseFlag;
    m_useGroundTracking = 1;
}

void EnemyAI::EnterDeath()
{
    m_deathTimer = 0.0f;
    LeaveAllVolumes();
    if (IsInWater())
        return;
    if (category)
        SetUpCorpse();
}

void EnemyAI::UpdateDeath(float dt)
{
    // The timer stands at zero until the body settles or kSettleWait has passed. Then it lies
    // still to 3.5 seconds, fades and sinks to 5.0, and goes on to Respawn or Limbo. A body that
    // settles 2 seconds after dying starts to fade at about 5.5.
    Halt();
    // The wait ends once: the sinking corpse leaves the ground it settled on.
    if (m_deathTimer <= 0.0f && !IsSettled(this) && !(modeState && modeState->timeInMode > kSettleWait))
        return;
    m_deathTimer += dt;
    if (m_deathTimer > kFadeStart && m_deathTimer < kFadeEnd) {
        if (!IsInWater() && !IsWading()) {
            // Each call closes 3 percent of the gap to 0.02: from 1.0 the alpha goes to 0.9706,
            // then to about 0.942. Bodies in water skip the fade but still sink.
            const float a = GetAlpha();
            SetAlphaAll(a + (0.02f - a) * 0.03f);
        }
        touchMask = 0;
        SetGravity(0.0f);
        SetPosition(position - Vec3{0.0f, kSinkSpeed * dt, 0.0f});
        stateFlags &= ~kShadowFlag;
    }
    if (m_deathTimer <= kFadeEnd)
        return;
    if (m_resetWhenDie) {
        // The delay counts from the end of the fade: with 10 the creature comes back once the
        // timer passes 15, with 0 or less as soon as the fade is over.
        if (m_respawnDelay <= 0.0f || m_deathTimer > m_respawnDelay + kFadeEnd)
            Respawn();
    } else {
        SetMode0(kLimbo);
    }
}

// Leaving death gives nothing back. The saved category, masks and gravity wait for Respawn, so a
// corpse that goes on to Limbo does not regain its living contact set-up.
void EnemyAI::ExitDeath() {}

void EnemyAI::EnterLimbo()
{
    // The mode is changed back from inside the enter step, so UpdateLimbo does not get to destroy
    // the creature in the gallery.
    if (IsShootingGallery()) {
        SetInactiveFor(-1.0f, false);
        SetMode0(kIdle);
        return;
    }
    SetVisible(false);
    SetCollidable(false);
    SetGravity(0.0f);
    if (sounds)
        sounds->StopAll();
}

void EnemyAI::UpdateLimbo(float)
{
    // Destroying the creature while event timers are pending would drop events that are still due.
    // Without timers it goes at the first update.
    if (!eventTimers || eventTimers->IsEmpty())
        Destroy();
}

void EnemyAI::ExitLimbo() {}

// ---- Implosion ----

void EnemyAI::EnterImplodeDeath()
{
    SetGravity(0.0f);
    SetGroundMovement(0);
    m_implodePoint.y += 2.0f;
    m_implodeStart = position;
    m_implodeSavedScale = scale;
    // The heading from the implode point to the AI, turned half round: the
    // AI faces the point that swallows it.
    const float outward = ATan2(position.x - m_implodePoint.x, position.z - m_implodePoint.z) + kPi;
    // outward already holds one half turn and the second completes the circle, so the yaw is the
    // plain heading away from the point. An actor faces its yaw plus pi: standing at +x of the
    // point, it has a yaw of pi/2 and faces -x, towards it.
    SetRotationEuler(Vec3{-1.0471976f, outward + kPi, 0.0f});
}

void EnemyAI::UpdateImplodeDeath(float)
{
    Halt();
    const float t = modeState ? modeState->timeInMode : 0.0f;
    // 20.25 is kImplodeTime squared, so the two must change together. The share of the way is (t /
    // 4.5) squared: a quarter at 2.25 seconds, all of it at 4.5.
    SetPosition(m_implodeStart + (m_implodePoint - m_implodeStart) * (t * t / 20.25f));
    const float across = 1.0f - t * 0.5f / kImplodeTime;
    const float up = t < 3.0f ? 1.0f + t : 8.0f - t * 2.5f / 1.5f;
    SetScale(m_implodeSavedScale.x * across, m_implodeSavedScale.y * up, m_implodeSavedScale.z * across);
    if (t > kImplodeTime) {
        // The amount is 1000 above the health that is left, so it exceeds whatever remains.
        DamageInfo crush(GetHealth() + 1000.0f, 0);
        TakeDamage(crush, true);
    }
}

void EnemyAI::ExitImplodeDeath()
{
    SetGravity(1.0f);
    SetGroundMovement(1);
    SetScaleVector(m_implodeSavedScale);
}

// ---- Respawn ----

void EnemyAI::Reset()
{
    Respawn();
}

void EnemyAI::Respawn()
{
    GameActor::Respawn();
    if (sounds)
        sounds->StopAll();
    if (m_savedCategory != -1) {
        category = uint32_t(m_savedCategory);
        // The grid's copy learns a volume category given back in place.
        if (spatialHandle && level && level->actorGrid)
            level->actorGrid->Refresh(this, spatialHandle);
        collideMask = uint32_t(m_savedContactMasks);
        touchMask = uint32_t(m_savedContactMasks);
        SetGravity(m_savedGravity);
        m_useGroundTracking = m_savedGroundTracking;
        stateFlags |= kShadowFlag;
        // Back to -1, or SaveContactSetUp would skip the next death and a later Respawn would
        // bring back stale values.
        m_savedCategory = -1;
        m_savedContactMasks = -1;
        m_savedGravity = -1.0f;
        m_savedGroundTracking = 0;
    }
    m_invulnerable = 0;
    m_weaponDropped = 0;
    if (m_initialMode.IsEmpty() || !SetModeByName0(m_initialMode.CStr()))
        SetMode0(kIdle);
    if (m_initialState.IsEmpty() || !ForceBehaviourByName(m_initialState.CStr())) {
        if (FindBehaviour(kPatrol))
            ForceBehaviour(kPatrol);
    }
    if (extras && extras->pathFollower)
        extras->pathFollower->Reset();
    m_fightTarget.Clear();
    m_targetCandidates.clear();
    m_alertLevel = m_initialAlert;
    m_previousAlertLevel = 0;
    m_kamikaze = 0;
    m_underwater = 0;
    m_onWaterSurface = 0;
    m_burning = 0;
    m_asleep = 0;
    m_returnToGravityHeld = 0;
    m_pathNodeReached = 0;
    m_pendingState = 0;
    m_gotoObject.Clear();
    m_ducking = 0;
    m_stance = kNoStance;
    if (health)
        SetHealth(health->maxHealth, true, true);
    if (FluidState* state = GetFluidState())
        state->bounceFactor = 1.0f;
    for (int32_t i = 1; i <= 5; ++i)
        if (EnemyWeapon* weapon = GetSlotWeapon(i))
            weapon->PickUp();
    m_criticalHandled = 0;
    StopAttachedEffects();
    SetAlphaAll(1.0f);
    m_fireDamage = 0.0f;
    // Six samples of 1.0 sum to 6, far above the 0.004 of UpdateStuckCheck, so the creature cannot
    // count as stuck until all six have been measured anew.
    for (float& sample : m_stuckSamples)
        sample = 1.0f;
    m_stuckSampleIndex = 0;
    m_stuckCheckTimer = 0.0f;
    m_attackCooldown = -1.0f;
    m_shootTarget.Clear();
    m_lookAtTarget.Clear();
}

// ---- Spawns, accessories, alpha ----

void EnemyAI::SpawnActorsOnDeath()
{
    if (!level)
        return;
    for (int32_t i = 0; i < 5; ++i) {
        const EnemySpawnSlot& slot = m_spawnSlots[i];
        // The chance is a percentage: 30 passes on rolls of 1 to 30, and 0 does not pass at all.
        if (slot.actorFile.IsEmpty() || slot.chance < RandomInt(1, 100))
            continue;
        const Vec3 at = position + Vec3{0.0f, 0.2f * float(i), 0.0f};
        Actor* made = level->SpawnActor(this, "enemy-spawned actor", slot.actorFile.CStr(), at, nullptr);
        if (!made)
            continue;
        // 0 to 6.285 radians is a full turn, so the actor is thrown in a random direction at the
        // slot's speed, with a fixed 2 upward.
        const float angle = float(RandomInt(0, 6285)) * 0.001f;
        float s = 0.0f;
        float c = 0.0f;
        SinCos(angle, &s, &c);
        made->SetVelocity(Vec3{slot.throwSpeed * s, 2.0f, slot.throwSpeed * c});
    }
}

void EnemyAI::KnockOffAccessories(float x, float, float z)
{
    if (!m_accessoriesPresent)
        return;
    for (AccessorySlot& slot : m_accessories) {
        EnemyAccessory* accessory = slot.actor;
        if (!slot.attached || !accessory || !accessory->CanBeKnockedOff() || accessory->IsDropped())
            continue;
        accessory->Drop();
        // The caller's y is ignored: the upward part is fixed at 2.5, while x and z are scaled by
        // 5.
        accessory->SetVelocity(Vec3{5.0f * x, 2.5f, 5.0f * z});
        if (Vec3* spin = accessory->GetExtrasFirst()) {
            spin->x = 4.0f;
            spin->y = 2.0f;
        }
    }
}

void EnemyAI::SetAlphaAll(float alpha)
{
    SetAlpha(alpha);
    // Accessories and weapons are actors with an alpha of their own, so they have to follow the
    // body or they would stay solid around a fading corpse.
    for (AccessorySlot& slot : m_accessories)
        if (slot.attached && slot.actor)
            slot.actor->SetAlpha(alpha);
    if (!m_hasWeapons)
        return;
    for (int32_t i = 1; i <= 5; ++i) {
        if (m_weaponSlots[i].usePrimary)
            continue;
        if (EnemyWeapon* weapon = GetSlotWeapon(i))
            weapon->SetAlpha(alpha);
    }
}
