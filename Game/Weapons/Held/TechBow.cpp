/*
 * Drives a bow whose draw state moves along with its animations: AltFire starts the pull, the
 * pull's end marks the string drawn, and FireRelease then looses the arrow or gives the draw up. A
 * shot is finished in OnAnimationEnd, which loads the next arrow from the empty state or, after a
 * sniping shot, picks the arrow again from the idle pose. Zoom presses and mode changes pass to
 * the sniping base after tests here that drop them during certain animations.
 */
#include "Game/Weapons/Held/TechBow.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/BowArrows.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

namespace {

constexpr uint32_t kHeadUnderWater = 0x200u;

#define TECHBOW_STATE(id, name) {TechBow::id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}

} // namespace

const ClassInfo TechBow::s_classInfo = {&Weapon::s_classInfo};

// The numbers skip 15 and 16, so a row's place is not its id: "EmptyToLoaded" is 17 but the
// fifteenth row. GetStateIdCount gives the highest id, 20.
const ModeTableRow TechBow::s_techBowTable[] = {
    TECHBOW_STATE(kEnter, "Enter"),
    TECHBOW_STATE(kExit, "Exit"),
    TECHBOW_STATE(kIdle, "Idle"),
    TECHBOW_STATE(kPullBack, "PullBack"),
    TECHBOW_STATE(kHold, "Hold"),
    TECHBOW_STATE(kRelease, "Release"),
    TECHBOW_STATE(kReload, "Reload"),
    TECHBOW_STATE(kDefaultIdle, "DefaultIdle"),
    TECHBOW_STATE(kSnipeEnter, "SnipeEnter"),
    TECHBOW_STATE(kSnipeExit, "SnipeExit"),
    TECHBOW_STATE(kSnipeFire, "SnipeFire"),
    TECHBOW_STATE(kSwitchToExplosive, "SwitchToExplosive"),
    TECHBOW_STATE(kSwitchToPoison, "SwitchToPoison"),
    TECHBOW_STATE(kSwitchToBroadHead, "SwitchToBroadHead"),
    TECHBOW_STATE(kEmptyToLoaded, "EmptyToLoaded"),
    TECHBOW_STATE(kFireToEmpty, "FireToEmpty"),
    TECHBOW_STATE(kIdleEmpty, "IdleEmpty"),
    TECHBOW_STATE(kExitEmpty, "ExitEmpty"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain TechBow::s_techBowChain = {TechBow::s_techBowTable, &Weapon::s_modeChain};

#undef TECHBOW_STATE

TechBow::TechBow(const char* name, const char* typeKey, const char* meshFile)
    : SnipingBow(name, typeKey, meshFile, kWeaponTechBow)
{
}

TechBow::~TechBow() = default;

const ClassInfo* TechBow::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* TechBow::GetModeTable()
{
    return s_techBowTable;
}

const ModeTableChain* TechBow::GetModeTableChain()
{
    return &s_techBowChain;
}

int32_t TechBow::SwitchState(int32_t type) const
{
    // Indexed by arrow type, which must be 0 to 2. The states are numbered in another order
    // (broadhead is type 0 but state 14), so the type cannot simply be added to a base.
    static const int32_t kSwitchStates[3] = {kSwitchToBroadHead, kSwitchToExplosive, kSwitchToPoison};
    return kSwitchStates[type];
}

bool TechBow::HeadUnderWater() const
{
    return m_owner && (m_owner->GetMovementFlags() & kHeadUnderWater);
}

int32_t TechBow::Ammo(int32_t type) const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponTechBow, type) : 0;
}

// ---- The frame ----

void TechBow::Update(float dt)
{
    SnipingBow::Update(dt);
    // Comes after the base update so that the narrower view is the one left standing: a sniping
    // view of 30 degrees becomes 6.
    if (m_snipeActive && m_zoomStep == 2 && m_owner && m_snipeFieldOfView > 0.0f)
        m_owner->SetFieldOfView(m_snipeFieldOfView * 0.2f);
}

// ---- The buttons ----

void TechBow::AltFire()
{
    if (HeadUnderWater() || InState({kSnipeEnter}))
        return;
    // The string must be at rest, so further calls while the button stays down do not start the
    // pull again.
    if (m_drawState == kDrawIdle && CanFire()) {
        EnterState(kPullBack);
        m_drawState = kDrawing;
    }
}

void TechBow::FireRelease()
{
    if (HeadUnderWater()) {
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
    } else if (m_drawState == kDrawn) {
        FireArrow();
    } else if (!InState({kSwitchToExplosive, kSwitchToPoison, kSwitchToBroadHead, kSnipeEnter, kExit, kExitEmpty})) {
        // Let go before the string was fully drawn: the pull is dropped and no arrow is spent. The
        // states listed above are left to play out.
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
    }
}

void TechBow::FireArrow()
{
    UseAmmo(-1);
    EnterState(m_snipeActive ? kSnipeFire : kFireToEmpty);
    BowArrows::Loose(*this, m_arrows[m_arrowType % 3].CStr(), true);
    // The arrow type stays until the animation ends.
    m_drawState = kDrawIdle;
}

void TechBow::CycleMode()
{
    if (InState({kSnipeEnter}))
        return;
    SnipingBow::CycleMode();
}

void TechBow::FindLoadableArrow()
{
    // A mode outside 0 to 2 starts at 0. With mode 2 and only explosive arrows left, the search
    // goes 2, 0, 1 and loads type 1.
    int32_t type = m_mode >= 0 && m_mode < 3 ? m_mode : 0;
    for (int32_t attempt = 0; attempt < 3; ++attempt, type = (type + 1) % 3) {
        if (Ammo(type) > 0) {
            LoadArrow(type);
            return;
        }
    }
    if (m_owner)
        m_owner->GetInventory().SelectNextPrevious(true);
}

void TechBow::LoadArrow(int32_t type)
{
    EnterState(kEmptyToLoaded);
    m_arrowType = uint8_t(type);
    SetMode(type);
    BowArrows::ShowArrow(*this, type);
}

void TechBow::ApplyZoomStep(int32_t step)
{
    // A press during an arrow switch is dropped.
    if (step == m_zoomStep || InState({kSwitchToExplosive, kSwitchToPoison, kSwitchToBroadHead}))
        return;
    SnipingBow::ApplyZoomStep(step);
    if (step == 0) {
        m_drawState = kDrawIdle;
        m_autoAim = 1;
    }
}

void TechBow::Stow()
{
    // Because of the cap, three calls in a row still count as 2, and two calls of Unstow bring the
    // count back to 0.
    if (m_stowCount < 2)
        ++m_stowCount;
    if (m_snipeActive) {
        ExitSnipeMode();
        EnterState(kSnipeExit);
    }
}

void TechBow::Unstow()
{
    if (m_stowCount > 0)
        --m_stowCount;
}

// ---- Exit, idle ----

void TechBow::GoExit()
{
    EnterState(CanFire() ? kExit : kExitEmpty);
}

void TechBow::GoIdle()
{
    EnterState(kIdle);
}

bool TechBow::CanFire()
{
    return Weapon::CanFire() && InState({kIdle, kDefaultIdle});
}

void TechBow::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kRelease:
    case kSnipeFire:
        // The idle pose is entered first, so that a state entered by SwitchArrow is not
        // overwritten by it.
        EnterState(kDefaultIdle);
        SwitchArrow(m_arrowType);
        m_drawState = kDrawIdle;
        break;
    case kFireToEmpty:
        FindLoadableArrow();
        m_drawState = kDrawIdle;
        break;
    case kEmptyToLoaded:
    case kEnter:
    case kReload:
    case kSnipeExit:
        EnterState(kDefaultIdle);
        break;
    case kSwitchToExplosive:
    case kSwitchToPoison:
    case kSwitchToBroadHead:
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
        break;
    case kPullBack:
        EnterState(kHold);
        m_drawState = kDrawn;
        break;
    case kDefaultIdle:
        // Tested only when a loop of "DefaultIdle" ends, so the change comes at the first loop end
        // after 30 seconds.
        if (m_owner && m_owner->GetIdleTime() > kIdleSwitchTime && !m_snipeActive)
            EnterState(kIdle);
        RestartState();
        break;
    case kExit:
    case kExitEmpty:
        // The sniping view is left before the exit is reported, while the bow is still the weapon
        // in hand.
        ExitSnipeMode();
        OnExitDone();
        break;
    case kSnipeEnter:
        ShowSnipeView();
        EnterState(kDefaultIdle);
        break;
    default:
        // "Idle", "IdleEmpty" and the held draw go on.
        RestartState();
        break;
    }
}
