/*
 * Runs a hand-held cube with an explode and an implode form, wound up by Fire and let go by
 * FireRelease. m_winding links the two calls, and a cooldown in the player's inventory blocks the
 * next Fire. The ends of animations drive the rest: OnAnimationEnd leads from entering,
 * transforming or firing to the next state. GoIdle spawns the glow in the hand to suit m_form, and
 * steps that leave idle kill it first, so that a new one can be made later.
 */
#include "Game/Weapons/Thrown/DarkMatterCube.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/ThrowerRecord.h"
#include "Game/Weapons/Thrown/WeaponGoEnterNoCrosshair.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

// The record names Weapon as parent, so the C++ base WindUpThrower does not appear in this chain.
const ClassInfo DarkMatterCube::s_classInfo = {&Weapon::s_classInfo};

const ModeTableRow DarkMatterCube::s_cubeTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kImplodeTransform, "ImplodeTransform", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExplodeTransform, "ExplodeTransform", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kPullBack, "PullBack", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
// Linking Weapon's chain behind the cube's own table keeps the states of Weapon within reach.
const ModeTableChain DarkMatterCube::s_cubeChain = {DarkMatterCube::s_cubeTable, &Weapon::s_modeChain};

DarkMatterCube::DarkMatterCube(const char* name, const char* typeKey, const char* meshFile)
    : WindUpThrower(name, typeKey, meshFile, kWeaponDarkMatterCube, "cube")
{
}

DarkMatterCube::~DarkMatterCube() = default;

const ClassInfo* DarkMatterCube::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* DarkMatterCube::GetModeTable()
{
    return s_cubeTable;
}

const ModeTableChain* DarkMatterCube::GetModeTableChain()
{
    return &s_cubeChain;
}

void DarkMatterCube::Initialise()
{
    m_form = kExplode;
    // This drops the reference without killing an effect; KillHandEffect does both.
    m_handEffect.Clear();
    m_winding = 0;
    OnPropertiesRead();
    // Its shots carry the player's record, or the player when it has none
    // (the device finds its thrower by it).
    Actor::SetOwner(m_owner ? ThrowerRecord(m_owner) : nullptr);
}

void DarkMatterCube::Draw()
{
    // Returning from suspension puts the cube into its default idle before it is drawn.
    if (SuspensionChanged() && !m_suspended)
        EnterState(kDefaultIdle);
    Weapon::Draw();
}

int32_t DarkMatterCube::AmmoOfMode0() const
{
    // The count is that of mode 0 whichever form is set, and 0 without an owner.
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponDarkMatterCube, 0) : 0;
}

void DarkMatterCube::KillHandEffect()
{
    Particle* glow = m_handEffect.Get();
    // The reference is emptied before the kill, so it ends up clear even when there are no
    // particle services.
    m_handEffect.Clear();
    if (glow)
        if (ParticleServices* particles = Particles())
            particles->Kill(glow);
}

bool DarkMatterCube::CanFire()
{
    // A shot can start just from the two idle states, so a press during entering, transforming or
    // pulling back does nothing.
    const int32_t state = GetStateId();
    return (state == kIdle || state == kDefaultIdle) && Weapon::CanFire();
}

void DarkMatterCube::Fire()
{
    // A countdown of -1 means that no cooldown is running. It is kept in the player's inventory
    // rather than in this weapon.
    if (!CanFire() || !m_owner || m_owner->GetInventory().m_cubeCountdown != -1.0f)
        return;
    KillHandEffect();
    EnterStateByName("pullback");
    m_winding = 1;
    m_windUpTime = 0.0f;
}

void DarkMatterCube::FireRelease()
{
    // The release counts only if the pull-back is still the current state. If something else has
    // replaced it, no ammo is spent and just the winding flag is cleared.
    if (m_winding && GetStateId() == kPullBack) {
        KillHandEffect();
        EnterState(kFire);
        UseAmmo(1);
        if (m_owner)
            m_owner->GetInventory().m_cubeCountdown = kCooldown;
    }
    m_winding = 0;
}

void DarkMatterCube::CycleMode()
{
    // GoIdle spawns no glow while one exists, so the old form's glow must go now for the new
    // form's to appear after the transform.
    KillHandEffect();
    if (m_form == kExplode) {
        EnterState(kImplodeTransform);
        m_form = kImplode;
    } else {
        EnterState(kExplodeTransform);
        m_form = kExplode;
    }
    SetMode(m_form);
}

void DarkMatterCube::GoIdle()
{
    // A player at a turret gets neither the idle state nor a glow in the hand.
    if (m_owner && m_owner->GetCurrentStateId() == Player::kUsingTurret) {
        KillHandEffect();
        return;
    }
    EnterState(kDefaultIdle);
    // Idle can be entered repeatedly, and this keeps it to one glow at a time.
    if (m_handEffect.Get())
        return;
    const Vec3 offset {-0.2f, 0.065f, -0.75f};
    const Vec3 none {0.0f, 0.0f, 0.0f};
    m_handEffect.Set(SpawnEffect(m_form == kImplode ? kImplodeGlow : kExplodeGlow, 0, true, false, true, false,
        offset, none, -1, nullptr));
    ShareWithOtherPlayers(m_handEffect.Get());
}

void DarkMatterCube::GoEnter()
{
    WeaponGoEnterNoCrosshair(this);
}

void DarkMatterCube::GoExit()
{
    // With no ammo left the exit state is skipped and the exit finishes at once.
    if (AmmoOfMode0() == 0) {
        OnExitDone();
        return;
    }
    KillHandEffect();
    EnterState(kExit);
}

void DarkMatterCube::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kEnter:
        // The cube comes up in explode form. If the inventory's switch mode is 1 it transforms
        // straight away, and the end of that animation leads to GoIdle.
        if (m_form == kExplode && m_owner && m_owner->GetInventory().GetSwitchMode() == 1) {
            KillHandEffect();
            EnterState(kImplodeTransform);
            m_form = kImplode;
            SetMode(1);
        } else {
            GoIdle();
        }
        break;
    // m_form was changed when the transform began, so GoIdle already picks the new form's glow.
    case kImplodeTransform:
    case kExplodeTransform:
        GoIdle();
        break;
    case kExit:
        OnExitDone();
        break;
    case kFire:
        // FireRelease has already called UseAmmo, so this looks at what remains: with some left
        // the enter state brings up another cube, with none the player moves to another weapon.
        if (AmmoOfMode0() > 0)
            EnterState(kEnter);
        else if (m_owner)
            m_owner->GetInventory().SelectNextPrevious(true);
        break;
    case kDefaultIdle:
        // A player idle for long enough goes from the default idle to Idle. The restart then
        // applies to whichever of the two is current, so the idle keeps looping.
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kIdle);
        RestartState();
        break;
    case kIdle:
        RestartState();
        break;
    default:
        break;
    }
}
