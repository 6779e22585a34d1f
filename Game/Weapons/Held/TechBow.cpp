#include "Game/Weapons/Held/TechBow.h"

#include <algorithm>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/BowArrows.h"
#include "Game/Weapons/Held/SnipeOverlay.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"

namespace {

constexpr uint32_t kHeadUnderWater = 0x200u;

#define TECHBOW_STATE(id, name) {TechBow::id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}

const char* const kArrowKeys[3] = {"NormalArrow", "ExplosiveArrow", "PoisonArrow"};

} // namespace

const ClassInfo TechBow::s_classInfo = {&Weapon::s_classInfo};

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
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponTechBow);
}

// The overlay is the bow's, lent to the HUD while sniping: leaving the view
// (Destroy does) takes it back first.
TechBow::~TechBow()
{
    delete m_overlay;
}

void TechBow::Destroy()
{
    ExitSnipeMode();
    SnipeOverlay::Remove(m_overlay, m_owner);
    Weapon::Destroy();
}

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

bool TechBow::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("SnipeFOV")) {
        reader.GetFloat(&m_snipeFieldOfView);
        return true;
    }
    if (reader.IsKey("BaseWobble")) {
        reader.GetFloat(&m_baseWobble);
        return true;
    }
    if (reader.IsKey("RandWobble")) {
        reader.GetFloat(&m_randWobble);
        return true;
    }
    if (reader.IsKey("SPOlName")) {
        reader.GetString(m_overlayName);
        return true;
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (reader.IsKey(kArrowKeys[i])) {
            reader.GetString(m_arrows[i]);
            return true;
        }
    }
    return Weapon::ReadProperty(reader);
}

void TechBow::Initialise()
{
    OnPropertiesRead();
    m_drawState = kDrawIdle;
    m_requestedStep = 0;
    m_zoomTimer = 0.0f;
    SetShotName("Arrow");
    m_aimPitchScale = -1.0f;
    m_aimScale = -1.0f;
    m_autoAim = 1;
    ActorType* actorType = Actor::GetType();
    m_muzzleHotPoint = actorType ? actorType->FindHotPoint("Muzzle") : -1;
}

bool TechBow::InState(std::initializer_list<int32_t> states) const
{
    return std::find(states.begin(), states.end(), GetStateId()) != states.end();
}

bool TechBow::HeadUnderWater() const
{
    return m_owner && (m_owner->GetMovementFlags() & kHeadUnderWater);
}

bool TechBow::HasShot(int32_t type) const
{
    return m_owner && m_owner->GetInventory().HasAmmoForShot(kWeaponTechBow, type);
}

int32_t TechBow::Ammo(int32_t type) const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponTechBow, type) : 0;
}

// ---- The frame ----

void TechBow::Update(float dt)
{
    if (m_snipeActive) {
        const float r1 = float(RandomInt(0, 99));
        const float r2 = float(RandomInt(0, 99));
        m_sway.Step(r1 * 0.01f * m_randWobble * 0.0001f + m_baseWobble * 0.0001f,
            r2 * 0.01f * m_randWobble * 0.0002f + m_baseWobble * 0.001f);
        m_sway.Apply(m_owner);
    }
    Weapon::Update(dt);
    if (m_zoomTimer != 0.0f) {
        m_zoomTimer -= dt;
        if (m_zoomTimer == 0.0f)
            m_zoomTimer = -0.1f;
        if (m_zoomTimer < 0.0f) {
            ApplyZoomStep(m_requestedStep);
            m_zoomTimer = 0.0f;
        }
    }
    if (m_snipeActive && m_zoomStep == 2 && m_owner && m_snipeFieldOfView > 0.0f)
        m_owner->SetFieldOfView(m_snipeFieldOfView * 0.2f);
}

// ---- The buttons ----

void TechBow::AltFire()
{
    if (HeadUnderWater() || InState({kSnipeEnter}))
        return;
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

void TechBow::SwitchArrow(int32_t preferred)
{
    static const int32_t kSwitchStates[3] = {kSwitchToBroadHead, kSwitchToExplosive, kSwitchToPoison};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t type = (preferred + i) % 3;
        if (!HasShot(type))
            continue;
        if (type == m_arrowType)
            return;
        EnterState(kSwitchStates[type]);
        m_arrowType = uint8_t(type);
        SetMode(type);
        return;
    }
    if (m_owner)
        m_owner->GetInventory().SelectNextPrevious(true);
}

void TechBow::CycleMode()
{
    if (InState({kSnipeEnter}))
        return;
    SwitchArrow((m_arrowType + 1) % 3);
}

void TechBow::FindLoadableArrow()
{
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

void TechBow::Zoom()
{
    if (m_drawState == kDrawing)
        return;
    m_requestedStep = uint8_t((m_requestedStep + 1) % 3);
    m_zoomTimer = kZoomDelay;
}

void TechBow::ApplyZoomStep(int32_t step)
{
    // A press during an arrow switch is dropped.
    if (step == m_zoomStep || InState({kSwitchToExplosive, kSwitchToPoison, kSwitchToBroadHead}))
        return;
    m_snipeActive = 1;
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    if (m_zoomStep == 0) {
        SnipeOverlay::Prepare(m_overlay, m_overlayName, m_owner);
        if (hud)
            hud->SetCrosshairStyle(0);
        EnterState(kSnipeEnter);
        m_autoAim = 0;
    } else if (step == 2 && m_zoomStep == 1) {
        if (m_owner && m_snipeFieldOfView > 0.0f)
            m_owner->SetFieldOfView(m_snipeFieldOfView * 0.2f);
    }
    if (step == 0) {
        ExitSnipeMode();
        EnterState(kSnipeExit);
        if (hud)
            hud->SetCrosshairStyle(1);
        m_drawState = kDrawIdle;
        m_autoAim = 1;
    }
    m_zoomStep = step;
}

void TechBow::ExitSnipeMode()
{
    if (!m_snipeActive)
        return;
    m_snipeActive = 0;
    if (m_owner)
        m_owner->SetFieldOfView(kNormalFieldOfView);
    m_zoomStep = 0;
    SnipeOverlay::Remove(m_overlay, m_owner);
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
        hud->SetCrosshairStyle(1);
}

void TechBow::Stow()
{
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

// ---- Enter, exit, idle ----

void TechBow::GoEnter()
{
    EnterState(kEnter);
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr) {
        hud->SetDisplayMask(hud->GetDisplayMask() | Hud::kCrosshairAllowed);
        hud->SetCrosshairPosition(0.5f, 0.5f);
    }
    BowArrows::ShowArrow(*this, -1);
    if (m_owner) {
        const WeaponInventory& inventory = m_owner->GetInventory();
        for (int32_t type : {int32_t(inventory.GetSwitchMode()), 0, 1, 2}) {
            if (type < 3 && inventory.GetAmmo(kWeaponTechBow, type) > 0) {
                m_arrowType = uint8_t(type);
                SetMode(type);
                BowArrows::ShowArrow(*this, type);
                break;
            }
        }
    }
    m_ready = 1;
}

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
        if (m_owner && m_owner->GetIdleTime() > kIdleSwitchTime && !m_snipeActive)
            EnterState(kIdle);
        RestartState();
        break;
    case kExit:
    case kExitEmpty:
        ExitSnipeMode();
        OnExitDone();
        break;
    case kSnipeEnter:
        if (m_owner) {
            const float fieldOfView = m_zoomStep == 1 ? m_snipeFieldOfView : m_snipeFieldOfView * 0.2f;
            if (fieldOfView > 0.0f)
                m_owner->SetFieldOfView(fieldOfView);
            if (Hud* hud = m_owner->GetHud(); hud && m_overlay)
                hud->AddSprite(m_overlay);
        }
        EnterState(kDefaultIdle);
        break;
    default:
        // "Idle", "IdleEmpty" and the held draw go on.
        RestartState();
        break;
    }
}
