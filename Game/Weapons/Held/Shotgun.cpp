/*
 * Runs a weapon whose loaded shells are counted apart from the inventory's rounds. AltFire spends
 * every loaded shell in one shot, and the end of that animation leads to Reload, whose own end
 * takes one round from the inventory and adds one to m_shells. SpecialPress starts further reloads
 * to stack shells once mode 1 is there. GoExit stores the shell count in the inventory and GoEnter
 * reads it back, so the count outlasts the weapon being put away.
 */
#include "Game/Weapons/Held/Shotgun.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

const ClassInfo Shotgun::s_classInfo = {&Weapon::s_classInfo};

const ModeTableRow Shotgun::s_shotgunTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire2, "Fire2", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire3, "Fire3", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire4, "Fire4", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kReload, "Reload", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSwitch, "Switch", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kUpgEnter, "UpgEnter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain Shotgun::s_shotgunChain = {Shotgun::s_shotgunTable, &Weapon::s_modeChain};

Shotgun::Shotgun(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponShotgun);
}

Shotgun::~Shotgun() = default;

const ClassInfo* Shotgun::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* Shotgun::GetModeTable()
{
    return s_shotgunTable;
}

const ModeTableChain* Shotgun::GetModeTableChain()
{
    return &s_shotgunChain;
}

bool Shotgun::ReadProperty(PropertyReader& reader)
{
    if (ReadSoundKey(reader, "DryClick", m_dryClick))
        return true;
    return Weapon::ReadProperty(reader);
}

void Shotgun::Initialise()
{
    OnPropertiesRead();
    m_upgradePending = 0;
    m_suspendedCopy.reset();
}

// Without an owner the count is 0, so the dry-click tests treat such a shotgun as empty.
int32_t Shotgun::AmmoInInventory() const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponShotgun, 0) : 0;
}

bool Shotgun::IsFiring() const
{
    const int32_t state = GetStateId();
    return state == kFire || state == kFire2 || state == kFire3 || state == kFire4;
}

bool Shotgun::CanFire()
{
    const int32_t state = GetStateId();
    return Weapon::CanFire() && (state == kIdle || state == kDefaultIdle);
}

void Shotgun::Draw()
{
    if (SuspensionChanged()) {
        if (m_suspended) {
            // A copy that is already held is not overwritten, so the values from the first
            // lowering are those restored.
            if (!m_suspendedCopy)
                m_suspendedCopy.reset(new SuspendedCopy {m_shells, m_upgradePending});
        } else {
            EnterStateByName("DefaultIdle");
            if (m_suspendedCopy) {
                m_shells = m_suspendedCopy->shells;
                m_upgradePending = m_suspendedCopy->upgradePending;
                m_suspendedCopy.reset();
            }
        }
    }
    Weapon::Draw();
}

void Shotgun::SpecialPress()
{
    // CanFire limits this to Idle and DefaultIdle, so one Reload must end before the next begins.
    // From one shell, three reloads reach the limit of 4 and further presses do nothing.
    if (HasMode(1) && GetStateId() != kReload && !IsFiring() && m_shells < kMaxShells && CanFire())
        EnterState(kReload);
}

void Shotgun::CycleMode()
{
    if (AmmoInInventory() == 0)
        PlaySound(m_dryClick, -1);
}

void Shotgun::Fire()
{
    if (AmmoInInventory() == 0 && m_shells == 0)
        PlaySound(m_dryClick, -1);
}

void Shotgun::AltFire()
{
    // The loaded shells count as rounds for the test only: written through
    // the inventory they would be clamped to its limit and lost.
    const int32_t state = GetStateId();
    const bool ready = m_ready && m_owner && m_owner->GetInventory().CanFire(m_type, m_mode, m_shells)
        && (state == kIdle || state == kDefaultIdle);
    if (!ready)
        return;
    // The animation matches the load: 3 shells play Fire3, and a single shell falls through to
    // Fire. The count must be read before the next line clears it.
    EnterState(m_shells == 2 ? kFire2 : m_shells == 3 ? kFire3 : m_shells == 4 ? kFire4 : kFire);
    m_shells = 0;
}

void Shotgun::GoExit()
{
    EnterState(kExit);
    if (m_owner)
        m_owner->GetInventory().m_shotgunShells = m_shells;
}

void Shotgun::GoEnter()
{
    AllowCentredCrosshair();
    if (m_owner)
        m_shells = m_owner->GetInventory().m_shotgunShells;
    const int32_t morph = FindAnimation(kDetachMorph);
    // A negative index means that no such animation was found, and the weight is then left alone.
    if (morph >= 0)
        SetMorphWeight(morph, HasMode(1) ? 1.0f : 0.0f);
    EnterState(kEnter);
    // AltFire refuses to shoot until this is set.
    m_ready = 1;
}

void Shotgun::GoIdle()
{
    EnterState(kIdle);
}

void Shotgun::StartUpgrade()
{
    m_upgradePending = 1;
    GoExit();
}

void Shotgun::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kEnter:
        EnterState(m_shells == 0 ? kReload : kDefaultIdle);
        break;
    case kExit:
        if (m_upgradePending) {
            // Cleared before re-entering, so that the next Exit ends in OnExitDone and not in
            // another GoEnter.
            m_upgradePending = 0;
            GoEnter();
        } else {
            OnExitDone();
        }
        break;
    case kIdle:
        RestartState();
        break;
    case kFire:
    case kFire2:
    case kFire3:
    case kFire4:
        // The base test is called by name because the state is still a fire state, for which the
        // shotgun's own CanFire returns false; with that one no shot would be followed by a
        // reload.
        EnterState(Weapon::CanFire() ? kReload : kDefaultIdle);
        break;
    case kReload:
        UseAmmo(-1);
        ++m_shells;
        EnterState(kDefaultIdle);
        break;
    case kSwitch:
        EnterState(kDefaultIdle);
        break;
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > 30.0f)
            EnterState(kIdle);
        RestartState();
        break;
    default:
        break;
    }
}
