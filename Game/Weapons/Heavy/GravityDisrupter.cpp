/*
 * Runs a two-mode weapon as a state machine built on animation states. The input calls (AltFire
 * while fire is held, FireRelease, CycleMode) choose a state and set flags. Update acts on those
 * flags: it moves the timers, searches for a soldier and drags the caught one. OnAnimationEnd
 * picks what follows a finished animation and is where the beam is switched on. ReleaseHeld ends a
 * grapple and KillChargeEffects ends a charge. Both modes share one pool of rounds; m_grappleMode
 * is 1 for the grapple and 0 for the wave, the reverse of the number given to SetMode.
 */
#include "Game/Weapons/Heavy/GravityDisrupter.h"

#include <cmath>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo GravityDisrupter::s_classInfo = {&Weapon::s_classInfo};

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
const Vec3 kRadialOffset {0.25f, 0.2f, -1.2f};
// The one AI type that FindGrappleTarget accepts.
constexpr int32_t kHostile = 1;
// A soldier with all five parts has every bit of this mask.
constexpr uint32_t kAllBodyParts = 0x1Fu;
constexpr int32_t kThrowDamageKind = 8;

// Bits above the low five are ignored: a mask of 0x1D gives 0x1D, not 0x1F, so a part is missing.
bool HasLostLimb(HumanAI* soldier)
{
    return (soldier->bodyPartMask & kAllBodyParts) != kAllBodyParts;
}

} // namespace

// One row per State value, in the order of the enum; the 20 named rows match GetStateIdCount, and
// the row with id 0 and no name closes the table.
const ModeTableRow GravityDisrupter::s_table[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kWaveFire, "WaveFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleFire, "GrappleFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleOut, "GrappleOut", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleHit, "GrappleHit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleHold, "GrappleHold", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleRelease, "GrappleRelease", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kWaveCharge, "WaveCharge", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kWaveChargeIdle, "WaveChargeIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kWaveShortFire, "WaveShortFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleSpinUp, "GrappleSpinUp", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSwitch1, "Switch1", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSwitch2, "Switch2", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kGrappleRelease2, "GrappleRelease2", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kWaveDefaultIdle, "WaveDefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kWaveIdle, "WaveIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kUpgExit, "UpgExit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain GravityDisrupter::s_chain = {GravityDisrupter::s_table, &Weapon::s_modeChain};

GravityDisrupter::GravityDisrupter(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponGravityDisrupter);
}

GravityDisrupter::~GravityDisrupter() = default;

const ClassInfo* GravityDisrupter::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* GravityDisrupter::GetModeTable()
{
    return s_table;
}

const ModeTableChain* GravityDisrupter::GetModeTableChain()
{
    return &s_chain;
}

bool GravityDisrupter::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("GDBName"))
        return reader.GetString(m_beamName) != 0;
    struct Sound {
        const char* key;
        SoundRef GravityDisrupter::*field;
    };
    // Ties each property key to the member it fills, so a further sound needs only a row here;
    // keys that match nothing go on to Weapon.
    static const Sound kSounds[] = {{"DryClick", &GravityDisrupter::m_dryClick},
        {"ChargeWaveSound", &GravityDisrupter::m_chargeWaveSound},
        {"GrappleIdleSound", &GravityDisrupter::m_grappleIdleSound},
        {"ChargeFullSound", &GravityDisrupter::m_chargeFullSound}};
    for (const Sound& sound : kSounds) {
        if (ReadSoundKey(reader, sound.key, this->*sound.field))
            return true;
    }
    return Weapon::ReadProperty(reader);
}

void GravityDisrupter::Initialise()
{
    m_grappleMode = 1;
    m_beamOn = 0;
    m_beam.Clear();
    m_post.Clear();
    m_radial1.Clear();
    m_radial2.Clear();
    m_impact.Clear();
    m_held.Clear();
    // -1 marks a timer that is not running, here and for m_impactTimer; Update and AltFire compare
    // with exactly this value.
    m_chargeTime = -1.0f;
    m_holdDistance = kHoldDistance;
    m_impactTimer = -1.0f;
    m_chargeSoundOn = 0;
    m_grappleSoundOn = 0;
    m_chargePitch = kPitchStart;
    m_heldIdle = 0;
    OnPropertiesRead();
    SetMode(0);
    SetShotName("Bullet");
    m_aimScale = -1.0f;
    m_autoAim = 0;
    // Without a type the hot point stays -1, the same value the charge effects pass when they are
    // spawned.
    m_muzzleHotPoint = type ? type->FindHotPoint("ParticleHotPoint") : -1;
    m_grappleHotPoint = m_muzzleHotPoint;
}

// Without an owner this is 0, so the checks that need rounds fail.
int32_t GravityDisrupter::Rounds() const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponGravityDisrupter, 0) : 0;
}

bool GravityDisrupter::OnTurret() const
{
    return m_owner && m_owner->GetCurrentStateId() == Player::kUsingTurret;
}

// Concerns the weapon being kept idle, not an actor caught by the beam; that one is in m_held.
bool GravityDisrupter::IsHeld() const
{
    return IsLowered() || OnTurret();
}

void GravityDisrupter::Rumble()
{
    if (m_owner)
        m_owner->RumbleController(0.0f, 0.1f);
}

// The reference is cleared before the particle is handed back, so an effect that has already died,
// or a second call, does nothing.
void GravityDisrupter::Finish(ParticleRef& effect)
{
    Particle* particle = effect.Get();
    effect.Clear();
    if (particle)
        if (ParticleServices* particles = Particles())
            particles->Release(particle, true);
}

// Besides killing both charge effects, this takes a charging weapon back to WaveDefaultIdle.
// CanFire refuses WaveCharge, so CycleMode and FireRelease call this first; otherwise a switch or
// a shot in the middle of the charge animation would be turned down.
void GravityDisrupter::KillChargeEffects()
{
    for (ParticleRef* effect : {&m_radial1, &m_radial2}) {
        Particle* particle = effect->Get();
        effect->Clear();
        if (particle)
            if (ParticleServices* particles = Particles())
                particles->Kill(particle);
    }
    const int32_t state = GetStateId();
    if (state == kWaveCharge || state == kWaveChargeIdle)
        EnterState(kWaveDefaultIdle);
}

void GravityDisrupter::StopSound(const SoundRef& sound, float fade)
{
    if (sounds)
        sounds->StopByRef(sound, fade);
}

// Needs an owner; GetHoldPoint and CheckHold test for one before they call it.
Vec3 GravityDisrupter::EyePoint() const
{
    Vec3 eye = m_owner->position;
    eye.y += m_owner->GetEyeHeight();
    return eye;
}

bool GravityDisrupter::CanFire()
{
    const int32_t state = GetStateId();
    const bool idle = state == kIdle || state == kDefaultIdle || state == kWaveChargeIdle
        || state == kWaveDefaultIdle || state == kWaveIdle;
    return idle && Weapon::CanFire();
}

void GravityDisrupter::GoEnter()
{
    AllowCentredCrosshair();
    EnterState(kEnter);
    m_ready = 1;
}

void GravityDisrupter::GoIdle()
{
    EnterState(kIdle);
}

void GravityDisrupter::CycleMode()
{
    KillChargeEffects();
    Rumble();
    StopSound(m_chargeWaveSound, 0.0f);
    m_chargePitch = kPitchStart;
    m_chargeSoundOn = 0;
    if (CanFire()) {
        // Switching needs enough rounds for the mode being entered: 5 for the wave, 2 for the
        // grapple. With 3 rounds the wave can change to the grapple, but the grapple stays and
        // clicks.
        if (m_grappleMode == 1 && Rounds() > 4) {
            m_grappleMode = 0;
            EnterState(kSwitch1);
            SetMode(1);
            m_autoAim = 1;
            return;
        }
        if (m_grappleMode == 0 && Rounds() > 1) {
            m_grappleMode = 1;
            EnterState(kSwitch2);
            SetMode(0);
            m_autoAim = 0;
            return;
        }
    }
    PlaySound(m_dryClick, -1);
}

// A press alone fires nothing; it only clicks when the current mode lacks rounds. AltFire and
// FireRelease do the shooting.
void GravityDisrupter::Fire()
{
    KillChargeEffects();
    const int32_t state = GetStateId();
    if (state == kSwitch1 || state == kSwitch2)
        return;
    if (Rounds() < (m_grappleMode ? 2 : 5))
        PlaySound(m_dryClick, -1);
}

void GravityDisrupter::AltFire()
{
    if (m_grappleMode == 0) {
        // The first held frame only starts the clock, and Update advances it from there. With
        // fewer than 5 rounds it never starts.
        if (m_chargeTime == -1.0f) {
            if (Rounds() > 4)
                m_chargeTime = 0.0f;
            return;
        }
        // CanFire accepts WaveChargeIdle, so the charging states are tested by name; otherwise the
        // charge animation would start over while fire is held. Sound and effects also wait for
        // 0.25 s and the 20 rounds of a full wave.
        const int32_t state = GetStateId();
        if (!CanFire() || Rounds() < kFullWaveRounds || m_chargeTime <= kChargeEffectsAfter
            || state == kWaveCharge || state == kWaveChargeIdle)
            return;
        if (!m_chargeSoundOn) {
            PlaySound(m_chargeWaveSound, -1);
            m_chargeSoundOn = 1;
        }
        const Vec3 none {0.0f, 0.0f, 0.0f};
        if (!m_radial1.Get())
            m_radial1.Set(SpawnEffect(kRadialCharge, 0, true, false, false, false, none, none, -1, nullptr));
        if (!m_radial2.Get())
            m_radial2.Set(SpawnEffect(kRadialCharge2, 0, true, false, true, false, kRadialOffset, none, -1, nullptr));
        EnterState(kWaveCharge);
        return;
    }
    // No beam yet: spin up once. m_beamOn is set when the spin-up animation ends, and CanFire
    // refuses the spin-up state, so the frames between change nothing.
    if (!m_beamOn) {
        if (!m_held.Get() && CanFire()) {
            EnterState(kGrappleSpinUp);
            if (!m_grappleSoundOn) {
                PlaySound(m_grappleIdleSound, -1);
                m_grappleSoundOn = 1;
                m_grappleSoundKept = 1;
            }
        }
        return;
    }
    // While the beam is on, Update does the work; here only running out of rounds matters, and it
    // ends the grapple as letting go would.
    if (Rounds() != 0)
        return;
    if (m_held.Get()) {
        ReleaseHeld();
        m_beamOn = 0;
    } else {
        FireRelease();
    }
}

void GravityDisrupter::FireRelease()
{
    KillChargeEffects();
    Rumble();
    if (m_grappleMode == 0) {
        // Set while ResumeFromHold is calling, so that coming back from a hold does not fire a
        // wave.
        if (!m_heldIdle) {
            StopSound(m_chargeWaveSound, -1.0f);
            m_chargePitch = kPitchStart;
            m_chargeSoundOn = 0;
            if (CanFire() && Rounds() >= 5) {
                // The charge time picks the wave: 0.3 s gives the short one, 1 s gives none and
                // returns to idle, 2 s gives the full one. With 5 to 19 rounds a hold past 1.75 s
                // enters no new state.
                if (m_chargeTime > kFullWaveAfter) {
                    if (Rounds() >= kFullWaveRounds)
                        EnterState(kWaveFire);
                } else if (m_chargeTime < kShortWaveBefore) {
                    EnterState(kWaveShortFire);
                } else {
                    EnterState(kWaveDefaultIdle);
                }
            } else {
                EnterState(kWaveDefaultIdle);
            }
        }
    } else {
        m_beamOn = 0;
        ReleaseHeld();
        StopSound(m_grappleIdleSound, -1.0f);
        m_grappleSoundOn = 0;
        m_held.Clear();
        // If the search stayed on, Update would turn the drain back on and could catch a soldier
        // after fire was let go.
        m_searchOn = 0;
    }
    m_chargeTime = -1.0f;
}

// Adds the aim angles, converted from degrees, to the owner's rotation and turns -Z, the forward
// axis, by the sum. With all angles 0 and the default distance, the point is 10 units along -Z
// from the eye. Without an owner it is the weapon's own position.
Vec3 GravityDisrupter::GetHoldPoint()
{
    if (!m_owner)
        return position;
    Vec3 angles;
    m_owner->GetRotationEuler(angles);
    const Vec3 aim = m_owner->GetAimAngles();
    angles = angles + aim * kDegreesToRadians;
    Vec3 direction {0.0f, 0.0f, -1.0f};
    direction.RotateXYZ(angles);
    return EyePoint() + direction * m_holdDistance;
}

// Casts from the eye to the hold point once the beam has more than 40 live children; before that
// the hold passes untested. Another actor in the way breaks it at once, while a ray that hits
// nothing is tolerated for 60 frames and fails on the 61st with no hit between.
bool GravityDisrupter::CheckHold()
{
    Actor* held = m_held.Get();
    if (!held || !m_owner)
        return false;
    Particle* beam = m_beam.Get();
    const bool tested = beam && beam->GetLiveChildCount() > kBeamChildrenUntested;
    if (tested && level) {
        const Vec3 eye = EyePoint();
        ContactRecord contact;
        if (level->CastRay(&contact, m_owner, kBeamMask, eye, GetHoldPoint() - eye, kSweepRadius)) {
            if (contact.m_other != held)
                return false;
            m_lostSight = 0;
        } else if (++m_lostSight > kLostSightFrames) {
            return false;
        }
    }
    m_drainOn = 1;
    return true;
}

// Picks the soldier with the smallest horizontal angle from the owner's heading, within the hold
// distance and 20 degrees. Height and aim pitch play no part in the angle, only in the distance
// and the ray.
void GravityDisrupter::FindGrappleTarget()
{
    if (!m_owner || !level)
        return;
    Vec3 ownerAngles;
    m_owner->GetRotationEuler(ownerAngles);
    float best = 90.0f;
    HumanAI* winner = nullptr;
    for (EnemyAI* enemy = EnemyAI::GetFirst(); enemy; enemy = enemy->GetNext()) {
        HumanAI* soldier = KindCast<HumanAI>(enemy);
        if (!soldier || soldier->GetLevel() != level || !soldier->alive || soldier->deletePending
            || soldier->GetHealth() <= 0.0f || !soldier->m_canBeGravityHeld || soldier->GetKavanAIType() != kHostile)
            continue;
        const Vec3 d = soldier->position - position;
        if (d.Length() >= m_holdDistance)
            continue;
        // Half a turn is added because forward is -Z: for a soldier at (0, 0, -5) the arc tangent
        // gives pi and the sum is a full turn, the same heading as yaw 0.
        const float bearing = ATan2(d.x, d.z) + 3.1415927f;
        const float angle = std::fabs(AngleDifference(bearing, ownerAngles.y)) * kRadiansToDegrees;
        if (angle >= kSearchDegrees || angle >= best)
            continue;
        // The first thing hit must be the soldier, so a wall or another creature in front rules
        // him out.
        ContactRecord contact;
        if (!level->CastRay(&contact, m_owner, kBeamMask, position, d, kSweepRadius) || contact.m_other != soldier)
            continue;
        best = angle;
        winner = soldier;
    }
    if (!winner)
        return;
    m_held.Set(winner);
    const Vec3 none {0.0f, 0.0f, 0.0f};
    m_impact.Set(winner->SpawnEffect(kGrappleImpact, 0, true, false, false, false, none, none, -1, nullptr));
    m_searchOn = 0;
}

// Also works with nobody caught: the beam effects, the drain and the grapple state are still
// ended. It leaves m_beamOn alone, so callers that want a new spin-up clear it themselves.
void GravityDisrupter::ReleaseHeld()
{
    if (Actor* held = m_held.Get()) {
        Vec3 velocity;
        if (EnemyAI* enemy = KindCast<EnemyAI>(held)) {
            enemy->RequestState(EnemyAI::kFall);
            enemy->SetReturnToGravityHeld(false);
            DamageInfo knock(1.0f, 0);
            enemy->TakeDamage(knock, true);
            if (HumanAI* soldier = KindCast<HumanAI>(held); soldier && HasLostLimb(soldier)) {
                // Damage equal to the health left after the knock above.
                DamageInfo fatal(soldier->GetHealth(), kThrowDamageKind);
                soldier->TakeDamage(fatal, true);
            }
            // m_throw is the last gap between the hold point and the actor, so a quick swing
            // throws harder: a gap of 0.5 gives an enemy a speed of 20, and any other actor 5.
            velocity = m_throw * 40.0f;
        } else {
            held->SetModeByName0("Fall");
            velocity = m_throw * 10.0f;
        }
        if (PhysicsBody* body = held->GetPhysicsBody())
            body->velocity = velocity;
        Rumble();
        m_held.Clear();
    }
    const int32_t state = GetStateId();
    if (state == kGrappleHold || state == kGrappleFire || state == kGrappleHit || state == kGrappleSpinUp) {
        // Tells Update to fade out the idle sound on its next run.
        if (m_grappleSoundOn)
            m_grappleSoundKept = 0;
        EnterState(kGrappleRelease);
    }
    Finish(m_beam);
    Finish(m_post);
    m_drainOn = 0;
    // The impact effect outlives the release by a second; Update counts it down and finishes it.
    if (m_impact.Get())
        m_impactTimer = kImpactSeconds;
}

void GravityDisrupter::Update(float dt)
{
    Weapon::Update(dt);
    if (OnTurret())
        return;
    if (m_chargeSoundOn) {
        // The pitch climbs by 100 a second, from 100 to its cap of 1000 after nine seconds.
        m_chargePitch = std::fmin(m_chargePitch + 100.0f * dt, kPitchTop);
        if (sounds)
            sounds->SetPitchByRef(m_chargeWaveSound, m_chargePitch, 0, 0.0f);
        if (m_chargeTime > kChargeFullAfter)
            PlaySound(m_chargeFullSound, -1);
    }
    if (m_grappleSoundOn && !m_grappleSoundKept) {
        StopSound(m_grappleIdleSound, 0.5f);
        m_grappleSoundOn = 0;
    }
    // Runs both while searching and while holding, about four times a second. The timer restarts
    // from 0, so a long frame still uses ammunition only once.
    if (m_drainOn) {
        m_drainTimer += dt;
        if (m_drainTimer > kDrainSeconds) {
            m_drainTimer = 0.0f;
            UseAmmo(-1);
        }
    }
    if (m_impact.Get() && m_impactTimer != -1.0f) {
        m_impactTimer -= dt;
        if (m_impactTimer < 0.0f) {
            Finish(m_impact);
            m_impactTimer = -1.0f;
        }
    }
    if (m_chargeTime >= 0.0f)
        m_chargeTime += dt;
    if (Actor* held = m_held.Get()) {
        m_holdDt = dt;
        // The throw here uses the gap stored on the previous frame, as this frame's is not yet
        // worked out.
        if (!CheckHold()) {
            m_beamOn = 0;
            ReleaseHeld();
            return;
        }
        // The full gap to the hold point is requested again each frame, so the actor follows the
        // aim; the same gap is kept as the throw in case the hold ends.
        m_holdOffset = GetHoldPoint() - held->position;
        held->motionRequest = m_holdOffset;
        m_throw = m_holdOffset;
        if (EnemyAI* enemy = KindCast<EnemyAI>(held)) {
            enemy->RequestState(EnemyAI::kGravityHeld);
            enemy->SetReturnToGravityHeld(true);
        }
        if (held->GetHealth() <= 0.0f) {
            m_beamOn = 0;
            ReleaseHeld();
        }
        return;
    }
    if (m_searchOn) {
        m_drainOn = 1;
        FindGrappleTarget();
    }
}

void GravityDisrupter::GoExit()
{
    Rumble();
    KillChargeEffects();
    StopSound(m_chargeWaveSound, 0.0f);
    StopSound(m_grappleIdleSound, 0.0f);
    if (m_grappleMode == 0) {
        EnterState(kExit);
        return;
    }
    // The exit state comes before ReleaseHeld: that method moves a grapple state to
    // GrappleRelease, which would replace the exit animation.
    EnterState(kUpgExit);
    ReleaseHeld();
    Finish(m_impact);
}

// Silences and clears the effects but keeps a caught actor; it is let go through FireRelease when
// the hold ends.
void GravityDisrupter::HoldIdle()
{
    Rumble();
    StopSound(m_chargeWaveSound, 0.0f);
    StopSound(m_chargeFullSound, 0.0f);
    StopSound(m_grappleIdleSound, 0.0f);
    KillChargeEffects();
    Finish(m_beam);
    Finish(m_post);
}

void GravityDisrupter::ResumeFromHold()
{
    // Must run before the flag is cleared, since FireRelease reads it to hold back the wave.
    FireRelease();
    m_heldIdle = 0;
}

// m_heldIdle remembers the last answer, so each change acts once although Draw calls this every
// time.
void GravityDisrupter::UpdateHeldIdle()
{
    if (IsHeld()) {
        if (!m_heldIdle) {
            m_heldIdle = 1;
            HoldIdle();
        }
    } else if (m_heldIdle) {
        ResumeFromHold();
    }
}

void GravityDisrupter::Draw()
{
    UpdateHeldIdle();
    Weapon::Draw();
}

void GravityDisrupter::OnAnimationEnd()
{
    switch (GetStateId()) {
    // DefaultIdle is entered first because CycleMode switches only from a state that CanFire
    // accepts.
    case kEnter:
        EnterState(kDefaultIdle);
        CycleMode();
        break;
    case kExit:
    case kUpgExit:
        OnExitDone();
        break;
    case kIdle:
    case kGrappleHold:
    case kWaveChargeIdle:
    case kWaveIdle:
        RestartState();
        break;
    case kWaveFire:
    case kWaveShortFire:
    case kSwitch1:
        EnterState(kWaveDefaultIdle);
        break;
    case kGrappleFire:
        EnterState(kGrappleHold);
        break;
    case kGrappleOut:
        EnterState(kGrappleFire);
        break;
    case kGrappleRelease:
    case kSwitch2:
        EnterState(kDefaultIdle);
        break;
    // After more than 60 s without activity the relaxed idle takes over; RestartState then applies
    // to whichever state is current.
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kIdle);
        RestartState();
        break;
    case kWaveCharge:
        EnterState(kWaveChargeIdle);
        break;
    // The beam starts only if the spin-up plays to its end. Letting go earlier moves to
    // GrappleRelease, so this case is not reached and no search begins.
    case kGrappleSpinUp: {
        EnterState(kGrappleFire);
        const Vec3 none {0.0f, 0.0f, 0.0f};
        m_beam.Set(SpawnEffect(m_beamName.CStr(), 0, true, false, false, false, none, none, m_grappleHotPoint, nullptr));
        m_post.Set(SpawnEffect(kGrapplePost, 0, true, false, false, false, none, none, m_grappleHotPoint, nullptr));
        m_beamOn = 1;
        m_searchOn = 1;
        break;
    }
    case kWaveDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kWaveIdle);
        RestartState();
        break;
    default:
        break;
    }
}
