/*
 * Runs the crossbow as a cycle held in m_drawState: AltFire starts the cocking, the end of
 * PullBack loads, FireRelease fires, and the end of the shot's animation unloads. GoIdle, GoExit
 * and the snipe states read the same field to choose between the A and B animations. The zoom and
 * the bolt switch build on SnipingBow, which gets its animation states from the overrides here.
 */
#include "Game/Weapons/Held/CrossBow.h"

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Held/BowArrows.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

namespace {

#define CROSSBOW_STATE(id, name) {CrossBow::id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}

} // namespace

const ClassInfo CrossBow::s_classInfo = {&Weapon::s_classInfo};

const ModeTableRow CrossBow::s_crossBowTable[] = {
    CROSSBOW_STATE(kEnter, "Enter"),
    CROSSBOW_STATE(kExitA, "ExitA"),
    CROSSBOW_STATE(kExitB, "ExitB"),
    CROSSBOW_STATE(kIdleA, "IdleA"),
    CROSSBOW_STATE(kIdleB, "IdleB"),
    CROSSBOW_STATE(kPullBack, "PullBack"),
    CROSSBOW_STATE(kHold, "Hold"),
    CROSSBOW_STATE(kRelease, "Release"),
    CROSSBOW_STATE(kReload, "Reload"),
    CROSSBOW_STATE(kDefaultIdle, "DefaultIdle"),
    CROSSBOW_STATE(kSnipeEnterA, "SnipeEnterA"),
    CROSSBOW_STATE(kSnipeEnterB, "SnipeEnterB"),
    CROSSBOW_STATE(kSnipeExitA, "SnipeExitA"),
    CROSSBOW_STATE(kSnipeExitB, "SnipeExitB"),
    CROSSBOW_STATE(kSnipeFire, "SnipeFire"),
    CROSSBOW_STATE(kSwitchToExplosive, "SwitchToExplosive"),
    CROSSBOW_STATE(kSwitchToPoison, "SwitchToPoison"),
    CROSSBOW_STATE(kSwitchToBroadHead, "SwitchToBroadHead"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain CrossBow::s_crossBowChain = {CrossBow::s_crossBowTable, &Weapon::s_modeChain};

#undef CROSSBOW_STATE

CrossBow::CrossBow(const char* name, const char* typeKey, const char* meshFile)
    : SnipingBow(name, typeKey, meshFile, kWeaponCrossBow)
{
}

CrossBow::~CrossBow() = default;

const ClassInfo* CrossBow::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* CrossBow::GetModeTable()
{
    return s_crossBowTable;
}

const ModeTableChain* CrossBow::GetModeTableChain()
{
    return &s_crossBowChain;
}

int32_t CrossBow::SwitchState(int32_t type) const
{
    // The switch states are numbered in another order than the types: 0 gives 18, 1 gives 16 and 2
    // gives 17. The type is the index, so it has to be 0 to 2.
    static const int32_t kSwitchStates[3] = {kSwitchToBroadHead, kSwitchToExplosive, kSwitchToPoison};
    return kSwitchStates[type];
}

int32_t CrossBow::SnipeEnterState() const
{
    // Cocking still counts as unloaded; only a finished PullBack leads to the B animation.
    return m_drawState == kLoaded ? kSnipeEnterB : kSnipeEnterA;
}

int32_t CrossBow::SnipeExitState() const
{
    return m_drawState == kLoaded ? kSnipeExitB : kSnipeExitA;
}

// ---- The frame ----

void CrossBow::Draw()
{
    if (SuspensionChanged())
        EnterState(kDefaultIdle);
    Weapon::Draw();
}

// ---- The buttons ----

void CrossBow::AltFire()
{
    // An idle crossbow is required, so repeated calls during PullBack do not start it over.
    if (m_drawState == kUnloaded && CanFire()) {
        EnterState(kPullBack);
        m_drawState = kCocking;
    }
}

void CrossBow::FireRelease()
{
    if (m_drawState == kLoaded) {
        FireArrow();
        return;
    }
    // Let go during PullBack, the draw state is still kCocking, so GoIdle picks IdleA and no bolt
    // is spent.
    GoIdle();
    m_drawState = kUnloaded;
}

void CrossBow::FireArrow()
{
    // Spent before SwitchArrow runs, so that the switch is decided after this shot is paid for.
    UseAmmo(-1);
    EnterState(m_snipeActive ? kSnipeFire : kRelease);
    // No eye check is asked for, so the bolt starts at the muzzle hot point. The remainder keeps
    // the index at 0 to 2.
    BowArrows::Loose(*this, m_arrows[m_arrowType % 3].CStr(), false);
    // An exhausted type gives way at once.
    SwitchArrow(m_arrowType);
    m_drawState = kFired;
}

void CrossBow::ExitSnipeMode()
{
    // The end of an exit animation calls this zoomed or not; outside the sniping view, auto-aim
    // and blur stay as they are.
    if (!m_snipeActive)
        return;
    SnipingBow::ExitSnipeMode();
    m_autoAim = 1;
    if (FullscreenEffect* blur = Player::GetEffect(Player::kRadialBlurSlot))
        blur->SetState(0);
}

// ---- Exit, idle ----

void CrossBow::GoExit()
{
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
        hud->SetCrosshairStyle(1);
    EnterState(m_drawState == kLoaded ? kExitB : kExitA);
}

void CrossBow::GoIdle()
{
    EnterState(m_drawState == kLoaded ? kIdleB : kIdleA);
}

bool CrossBow::CanFire()
{
    return Weapon::CanFire() && InState({kIdleA, kIdleB});
}

void CrossBow::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kExitA:
    case kExitB:
        ExitSnipeMode();
        OnExitDone();
        break;
    case kPullBack:
        // Set before GoIdle, which reads it; the other way round a loaded crossbow would idle in
        // IdleA.
        m_drawState = kLoaded;
        GoIdle();
        RestartState();
        break;
    case kRelease:
    case kSnipeFire:
        m_drawState = kUnloaded;
        GoIdle();
        break;
    case kSnipeEnterA:
    case kSnipeEnterB:
        ShowSnipeView();
        GoIdle();
        break;
    default:
        // A bolt type switch that took the place of the shot's animation
        // leaves the crossbow unloaded, ready to cock again.
        if (m_drawState == kFired)
            m_drawState = kUnloaded;
        // The restart loops the idle animations. Enter, DefaultIdle and the type switches also end
        // here, which brings them to IdleA or IdleB, the two states CanFire accepts.
        GoIdle();
        RestartState();
        break;
    }
}
