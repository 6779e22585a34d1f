/*
 * Drives a weapon with two sub modes, a flame that streams until released and napalm fired in
 * single launches, as a state machine. AltFire lights the flame and enters kFire, OnAnimationEnd
 * moves it on to kFireLoop, and FireRelease ends it in kFireEnd; Update uses up ammunition while
 * it streams. Draw checks whether the weapon is held back and, if so, puts out the flame and,
 * until it is free again, the pilot light.
 */
#include "Game/Weapons/Heavy/FlameThrower.h"

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

const ClassInfo FlameThrower::s_classInfo = {&Weapon::s_classInfo};

namespace {

// Where the flame and its end leave the weapon.
const Vec3 kNozzleOffset {0.357f, 0.162f, -0.91f};
// The root and the static geometry block the nozzle.
constexpr uint32_t kNozzleMask = 0x3u;
constexpr int8_t kLoopSoundKey = 1;

} // namespace

const ModeTableRow FlameThrower::s_flameTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFireLoop, "FireLoop", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFireEnd, "FireEnd", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kNapalmLaunch, "NapalmLaunch", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kReload, "Reload", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSwitch, "Switch", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain FlameThrower::s_flameChain = {FlameThrower::s_flameTable, &Weapon::s_modeChain};

FlameThrower::FlameThrower(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponFlameThrower);
}

FlameThrower::~FlameThrower() = default;

const ClassInfo* FlameThrower::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* FlameThrower::GetModeTable()
{
    return s_flameTable;
}

const ModeTableChain* FlameThrower::GetModeTableChain()
{
    return &s_flameChain;
}

bool FlameThrower::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("FTName"))
        return reader.GetString(m_flameName) != 0;
    if (ReadSoundKey(reader, "DryClick", m_dryClick))
        return true;
    return Weapon::ReadProperty(reader);
}

// No owner counts as an empty tank.
int32_t FlameThrower::Fuel() const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponFlameThrower, 0) : 0;
}

// kFireEnd is left out, so ammunition stops draining as soon as the flame is released.
bool FlameThrower::IsStreaming() const
{
    const int32_t state = GetStateId();
    return state == kFire || state == kFireLoop;
}

// Clears the reference before the release, so a second call finds nothing and does no harm.
void FlameThrower::Finish(ParticleRef& effect)
{
    Particle* particle = effect.Get();
    effect.Clear();
    if (particle)
        if (ParticleServices* particles = Particles())
            particles->Release(particle, true);
}

Particle* FlameThrower::SpawnAtNozzle(const char* name)
{
    const Vec3 none {0.0f, 0.0f, 0.0f};
    return SpawnEffect(name, 0, true, false, true, false, kNozzleOffset, none, -1, nullptr);
}

void FlameThrower::SetSubMode(int32_t subMode)
{
    m_subMode = subMode;
    SetMode(subMode);
}

// Ends the old pilot light first, so a change of mode does not leave two burning.
void FlameThrower::StartPilotLight()
{
    Finish(m_pilotLight);
    const bool napalm = m_mode == kNapalm;
    const int32_t point = type ? type->FindHotPoint(napalm ? "NapalmPilot" : "Pilot") : -1;
    const Vec3 none {0.0f, 0.0f, 0.0f};
    m_pilotLight.Set(
        SpawnEffect(napalm ? kNapalmPilot : kFlamePilot, 0, true, false, false, false, none, none, point, nullptr));
}

// kFireEnd is allowed, so the flame can be relit before its ending animation is over; drawing,
// switching, reloading and launching block fire.
bool FlameThrower::CanFire()
{
    const int32_t state = GetStateId();
    return (state == kIdle || state == kDefaultIdle || state == kFireEnd) && Weapon::CanFire();
}

void FlameThrower::Update(float dt)
{
    Weapon::Update(dt);
    if (!IsStreaming())
        return;
    // Kept across flames: what gathered before counts toward the next round.
    m_ammoTimer += dt;
    // Set to zero rather than lowered by the interval, so a long frame costs one round at most.
    if (m_ammoTimer > kSecondsPerRound) {
        UseAmmo(-1);
        m_ammoTimer = 0.0f;
    }
}

void FlameThrower::GoEnter()
{
    AllowCentredCrosshair();
    const bool napalm = m_owner && m_owner->GetInventory().GetSwitchMode() != 0;
    SetSubMode(napalm ? kNapalm : kFlame);
    m_ready = 1;
    // A pilot light of an earlier draw is not this one's to finish.
    m_pilotLight.Clear();
    StartPilotLight();
    EnterState(kEnter);
}

void FlameThrower::GoIdle()
{
    EnterState(kIdle);
}

// Refused while the weapon streams, launches, reloads or exits. The new pilot light waits for the
// end of the kSwitch animation, in OnAnimationEnd.
void FlameThrower::CycleMode()
{
    const int32_t state = GetStateId();
    if (state != kEnter && state != kIdle && state != kDefaultIdle && state != kFireEnd)
        return;
    SetSubMode(m_subMode == kFlame ? kNapalm : kFlame);
    EnterState(kSwitch);
}

void FlameThrower::Fire()
{
    if (m_subMode != kNapalm)
        return;
    // A launch needs three rounds or more: at 3 it goes off, at 2 the dry click sounds. With
    // enough fuel but a busy state nothing happens.
    if (CanFire() && Fuel() > 2) {
        UseAmmo(kNapalmRounds);
        EnterState(kNapalmLaunch);
    } else if (Fuel() <= 2) {
        PlaySound(m_dryClick, -1);
    }
}

void FlameThrower::AltFire()
{
    // A refused call with fuel left is ignored; on an empty tank it puts out a flame still
    // burning, and in the flame sub mode it clicks.
    if (!CanFire()) {
        if (Fuel() > 0)
            return;
        if (IsStreaming())
            FireRelease();
        if (m_subMode == kFlame)
            PlaySound(m_dryClick, -1);
        return;
    }
    if (m_subMode == kNapalm) {
        Fire();
        return;
    }
    if (!m_owner)
        return;
    // A nozzle behind a wall does not light.
    if (level) {
        // The ray starts at the eye because the nozzle itself may already be through the wall. It
        // ends at the hot point, or at the weapon's position when there is none.
        Vec3 eye = m_owner->position;
        eye.y += m_owner->GetEyeHeight();
        const int32_t point = type ? type->FindHotPoint("NapalmPilot") : -1;
        Vec3 nozzle = position;
        Matrix m;
        if (point >= 0 && GetHotPointMatrix(point, m))
            nozzle = Vec3 {m.m[3][0], m.m[3][1], m.m[3][2]};
        ContactRecord contact;
        if (level->CastRay(&contact, m_owner, kNozzleMask, eye, nozzle - eye, 0.0f))
            return;
    }
    EnterState(kFire);
    m_flame.Set(SpawnAtNozzle(m_flameName.CStr()));
    m_flare.Set(SpawnAtNozzle(kFlare));
}

// Does nothing unless a flame streams, so callers need not check the state first.
void FlameThrower::FireRelease()
{
    if (!IsStreaming())
        return;
    Finish(m_flame);
    Finish(m_flare);
    SpawnAtNozzle(kFlameOff);
    EnterState(kFireEnd);
}

// FireRelease has to come before kExit is entered: in kExit IsStreaming is false and the flame
// effects would not be finished. The pilot light burns on until the exit animation ends.
void FlameThrower::GoExit()
{
    FireRelease();
    if (sounds)
        sounds->StopByKey(kLoopSoundKey, 0.0f);
    EnterState(kExit);
}

bool FlameThrower::IsHeld() const
{
    return IsLowered() || (m_owner && m_owner->GetCurrentStateId() == Player::kUsingTurret);
}

// The record made here also marks the weapon as held for UpdateHeldIdle, so the hold is set up
// once and not at every draw.
void FlameThrower::HoldIdle()
{
    FireRelease();
    if (sounds)
        sounds->StopByKey(kLoopSoundKey, -1.0f);
    Finish(m_pilotLight);
    if (m_owner)
        m_owner->RumbleController(0.0f, 0.1f);
    m_heldIdle.reset(new HeldIdle {m_ammoTimer, m_subMode, m_mode});
}

// Needs a record from HoldIdle. The mode is restored before StartPilotLight, which picks the flame
// or napalm pilot by it.
void FlameThrower::ResumeFromHold()
{
    m_ammoTimer = m_heldIdle->ammoTimer;
    m_subMode = m_heldIdle->subMode;
    SetMode(m_heldIdle->mode);
    StartPilotLight();
    FireRelease();
    m_heldIdle.reset();
}

void FlameThrower::UpdateHeldIdle()
{
    if (IsHeld()) {
        if (!m_heldIdle) {
            HoldIdle();
            FireRelease();
        }
    } else if (m_heldIdle) {
        ResumeFromHold();
    }
}

void FlameThrower::Draw()
{
    UpdateHeldIdle();
    Weapon::Draw();
}

void FlameThrower::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kExit:
        Finish(m_pilotLight);
        if (m_owner)
        m_owner->RumbleController(0.0f, 0.1f);
        OnExitDone();
        break;
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kIdle);
        RestartState();
        break;
    case kIdle:
    // The flame loops here until FireRelease or another call enters a new state.
    case kFireLoop:
        RestartState();
        break;
    case kFire:
        EnterState(kFireLoop);
        break;
    case kSwitch:
        StartPilotLight();
        EnterState(kDefaultIdle);
        break;
    case kEnter:
    case kFireEnd:
    case kNapalmLaunch:
    case kReload:
        EnterState(kDefaultIdle);
        break;
    default:
        break;
    }
}
