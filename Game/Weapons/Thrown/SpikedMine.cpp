/*
 * Runs the spiked mine through a plain and a spiked set of animations, with m_spikeMode choosing
 * between them. AltFire begins the wind-up, the base's Update lengthens it, and FireRelease starts
 * the throw animation; the "grenade" shot then takes its speed from the same m_windUpTime.
 * OnAnimationEnd does the follow-up: it leads draws and spike changes to their idles and, after a
 * throw, draws another mine or selects another weapon.
 */
#include "Game/Weapons/Thrown/SpikedMine.h"

#include <cstddef>

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/ThrowerRecord.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

const ClassInfo SpikedMine::s_classInfo = {&Weapon::s_classInfo};

const ModeTableRow SpikedMine::s_mineTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikeExpand, "SpikeExpand", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikeRetract, "SpikeRetract", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikeIdle, "SpikeIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultSpikeIdle, "DefaultSpikeIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikeFire, "SpikeFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDetonatorDraw, "DetonatorDraw", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDetonatorExit, "DetonatorExit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDetonatorFire, "DetonatorFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDetonatorIdle, "DetonatorIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultDetonatorIdle, "DefaultDetonatorIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikePullBack, "SpikePullBack", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kPullBack, "PullBack", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikeDraw, "SpikeDraw", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSpikeExit, "SpikeExit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain SpikedMine::s_mineChain = {SpikedMine::s_mineTable, &Weapon::s_modeChain};

SpikedMine::SpikedMine(const char* name, const char* typeKey, const char* meshFile)
    : WindUpThrower(name, typeKey, meshFile, kWeaponSpikedMine, "grenade")
{
}

SpikedMine::~SpikedMine() = default;

const ClassInfo* SpikedMine::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* SpikedMine::GetModeTable()
{
    return s_mineTable;
}

const ModeTableChain* SpikedMine::GetModeTableChain()
{
    return &s_mineChain;
}

void SpikedMine::Initialise()
{
    OnPropertiesRead();
    m_spikeMode = 0;
    // Its shots carry the player's record, or the player when it has none
    // (what the thrown mine hits is credited to the thrower).
    Actor::SetOwner(m_owner ? ThrowerRecord(m_owner) : nullptr);
}

void SpikedMine::ShowMorphs()
{
    for (const char* morph : kMorphs) {
        // A negative id means the morph was not found, and it is skipped.
        const int32_t id = FindAnimation(morph);
        if (id >= 0)
            SetMorphWeight(id, 1.0f);
    }
}

void SpikedMine::Draw()
{
    if (SuspensionChanged()) {
        if (m_suspended) {
            // Saved before the idle below replaces it, so that the other branch can return to it.
            m_savedState = GetStateId();
            ShowMorphs();
            if (m_spikeMode == 1)
                EnterState(kSpikeIdle);
            else
                EnterState(kDefaultIdle);
        } else {
            EnterState(m_savedState);
            ShowMorphs();
            // A saved wind-up or throw is not resumed but turned into an idle of its own set:
            // PullBack (17) becomes Idle (3), SpikePullBack (16) becomes SpikeIdle (8).
            const int32_t state = GetStateId();
            if (state == kSpikePullBack || state == kSpikeFire)
                EnterState(kSpikeIdle);
            else if (state == kPullBack || state == kFire)
                EnterState(kIdle);
        }
    }
    Weapon::Draw();
}

bool SpikedMine::CanFire()
{
    const int32_t state = GetStateId();
    const bool idle = state == kIdle || state == kDefaultIdle || state == kSpikeIdle || state == kDefaultSpikeIdle
        || state == kDetonatorIdle || state == kDefaultDetonatorIdle;
    // GoExit and OnAnimationEnd call the base test directly, because they also run in states that
    // are not idles.
    return idle && Weapon::CanFire();
}

void SpikedMine::AltFire()
{
    // While fire is held this passes only once: the pull-back state entered below is no idle, so
    // later calls do not set m_windUpTime back to 0.
    if (!CanFire())
        return;
    m_winding = 1;
    m_windUpTime = 0.0f;
    EnterState(m_spikeMode == 1 ? kSpikePullBack : kPullBack);
}

void SpikedMine::FireRelease()
{
    const int32_t state = GetStateId();
    // The time is above 0 only after an Update has followed AltFire. GoExit leaves m_winding set,
    // so the two state tests keep a release during the exit from starting a throw.
    if (m_winding && m_windUpTime > 0.0f && state != kExit && state != kSpikeExit) {
        EnterState(m_spikeMode == 1 ? kSpikeFire : kFire);
        UseAmmo(-1);
    }
    // m_windUpTime is kept, since Throw reads it when the shot spawns; the next AltFire resets it.
    m_winding = 0;
}

void SpikedMine::CycleMode()
{
    const int32_t state = GetStateId();
    // The detonator idles pass CanFire but do not allow a mode change.
    if (state != kIdle && state != kDefaultIdle && state != kSpikeIdle && state != kDefaultSpikeIdle)
        return;
    if (m_spikeMode == 0) {
        EnterState(kSpikeExpand);
        m_spikeMode = 1;
    } else {
        EnterState(kSpikeRetract);
        m_spikeMode = 0;
    }
    // The mode changes as the animation starts; OnAnimationEnd sets the same mode again at its
    // end.
    SetMode(m_spikeMode);
}

void SpikedMine::GoEnter()
{
    AllowCentredCrosshair();
    EnterState(kEnter);
    m_ready = 1;
}

void SpikedMine::GoExit()
{
    m_exiting = 1;
    // When the base test fails, the exit finishes at once without an animation.
    if (Weapon::CanFire())
        EnterState(m_spikeMode == 1 ? kSpikeExit : kExit);
    else
        OnExitDone();
}

void SpikedMine::GoIdle()
{
    EnterState(kIdle);
}

void SpikedMine::OnAnimationEnd()
{
    WeaponInventory* inventory = m_owner ? &m_owner->GetInventory() : nullptr;
    switch (GetStateId()) {
    case kEnter:
        // A switch mode of 1 brings the mine up with its spikes out: Enter, SpikeExpand, then
        // DefaultSpikeIdle.
        if (inventory && inventory->GetSwitchMode() == 1) {
            EnterState(kSpikeExpand);
            m_spikeMode = 1;
            SetMode(1);
        } else {
            EnterState(kDefaultIdle);
        }
        break;
    case kIdle:
    case kSpikeIdle:
    case kDetonatorIdle:
        RestartState();
        break;
    case kFire:
        // FireRelease has already spent the round, so this asks whether another throw is possible.
        if (!Weapon::CanFire()) {
            if (inventory)
                inventory->SelectNextPrevious(true);
        } else {
            // Left for the Enter state below, whose end asks for the switch mode to choose the
            // spikes.
            if (inventory)
                inventory->m_switchMode = uint8_t(m_spikeMode);
            EnterState(kEnter);
        }
        break;
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kIdle);
        RestartState();
        break;
    case kDefaultSpikeIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleBeforeRelaxing)
            EnterState(kSpikeIdle);
        RestartState();
        break;
    case kSpikeExpand:
    case kSpikeDraw:
        EnterState(kDefaultSpikeIdle);
        SetMode(1);
        break;
    case kSpikeRetract:
        EnterState(kDefaultIdle);
        SetMode(0);
        break;
    case kSpikeFire:
        // A spiked redraw goes through SpikeDraw straight to DefaultSpikeIdle, without Enter and
        // SpikeExpand.
        if (Weapon::CanFire())
            EnterState(kSpikeDraw);
        else if (inventory)
            inventory->SelectNextPrevious(true);
        break;
    case kDetonatorDraw:
        EnterState(kDefaultDetonatorIdle);
        break;
    case kDefaultDetonatorIdle:
        EnterState(kDetonatorIdle);
        break;
    case kDetonatorFire:
        EnterState(kDetonatorExit);
        break;
    case kDetonatorExit:
        // The flag set by GoExit chooses between finishing the exit and drawing the mine again.
        if (m_exiting)
            OnExitDone();
        else
            EnterState(kEnter);
        break;
    case kExit:
    case kSpikeExit:
        OnExitDone();
        break;
    // The pull-back states end up here and stay as they are until FireRelease moves on from them.
    default:
        break;
    }
}
