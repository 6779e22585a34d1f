#include "Game/Weapons/Held/CrossBow.h"

#include <algorithm>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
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

#define CROSSBOW_STATE(id, name) {CrossBow::id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}

const char* const kArrowKeys[3] = {"NormalArrow", "ExplosiveArrow", "PoisonArrow"};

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
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponCrossBow);
}

// The overlay is the crossbow's, lent to the HUD while sniping: leaving the
// view (Destroy does) takes it back first.
CrossBow::~CrossBow()
{
    delete m_overlay;
}

void CrossBow::Destroy()
{
    ExitSnipeMode();
    SnipeOverlay::Remove(m_overlay, m_owner);
    Weapon::Destroy();
}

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

bool CrossBow::ReadProperty(PropertyReader& reader)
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

void CrossBow::Initialise()
{
    OnPropertiesRead();
    m_drawState = kUnloaded;
    m_requestedStep = 0;
    m_zoomTimer = 0.0f;
    SetShotName("Arrow");
    m_aimPitchScale = -1.0f;
    m_aimScale = -1.0f;
    m_autoAim = 1;
    ActorType* actorType = Actor::GetType();
    m_muzzleHotPoint = actorType ? actorType->FindHotPoint("Muzzle") : -1;
}

bool CrossBow::InState(std::initializer_list<int32_t> states) const
{
    return std::find(states.begin(), states.end(), GetStateId()) != states.end();
}

bool CrossBow::HasShot(int32_t type) const
{
    return m_owner && m_owner->GetInventory().HasAmmoForShot(kWeaponCrossBow, type);
}

// ---- The frame ----

void CrossBow::UpdateSway()
{
    const float r1 = float(RandomInt(0, 99));
    const float r2 = float(RandomInt(0, 99));
    m_sway.Step(r1 * 0.01f * m_randWobble * 0.0001f + m_baseWobble * 0.0001f,
        r2 * 0.01f * m_randWobble * 0.0002f + m_baseWobble * 0.001f);
    m_sway.Apply(m_owner);
}

void CrossBow::Update(float dt)
{
    if (m_snipeActive)
        UpdateSway();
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
}

void CrossBow::Draw()
{
    if (SuspensionChanged())
        EnterState(kDefaultIdle);
    Weapon::Draw();
}

// ---- The buttons ----

void CrossBow::AltFire()
{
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
    GoIdle();
    m_drawState = kUnloaded;
}

void CrossBow::FireArrow()
{
    UseAmmo(-1);
    EnterState(m_snipeActive ? kSnipeFire : kRelease);
    BowArrows::Loose(*this, m_arrows[m_arrowType % 3].CStr(), false);
    // An exhausted type gives way at once.
    SwitchArrow(m_arrowType);
    m_drawState = kFired;
}

void CrossBow::SwitchArrow(int32_t preferred)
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

void CrossBow::CycleMode()
{
    SwitchArrow((m_arrowType + 1) % 3);
}

void CrossBow::Zoom()
{
    if (m_drawState == kCocking)
        return;
    m_requestedStep = uint8_t((m_requestedStep + 1) % 3);
    m_zoomTimer = kZoomDelay;
}

void CrossBow::ApplyZoomStep(int32_t step)
{
    if (step == m_zoomStep)
        return;
    m_snipeActive = 1;
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    if (m_zoomStep == 0) {
        SnipeOverlay::Prepare(m_overlay, m_overlayName, m_owner);
        if (hud)
            hud->SetCrosshairStyle(0);
        EnterState(m_drawState == kLoaded ? kSnipeEnterB : kSnipeEnterA);
        m_autoAim = 0;
    } else if (step == 2 && m_zoomStep == 1) {
        if (m_owner && m_snipeFieldOfView > 0.0f)
            m_owner->SetFieldOfView(m_snipeFieldOfView * 0.2f);
    }
    if (step == 0) {
        ExitSnipeMode();
        EnterState(m_drawState == kLoaded ? kSnipeExitB : kSnipeExitA);
        m_snipeActive = 0;
        if (hud)
            hud->SetCrosshairStyle(1);
    }
    m_zoomStep = step;
}

void CrossBow::ShowSnipeView()
{
    if (!m_owner)
        return;
    // A field of view at or below 0 never reaches the camera.
    const float fieldOfView = m_zoomStep == 1 ? m_snipeFieldOfView : m_snipeFieldOfView * 0.2f;
    if (fieldOfView > 0.0f)
        m_owner->SetFieldOfView(fieldOfView);
    if (Hud* hud = m_owner->GetHud(); hud && m_overlay)
        hud->AddSprite(m_overlay);
}

void CrossBow::ExitSnipeMode()
{
    if (!m_snipeActive)
        return;
    m_snipeActive = 0;
    if (m_owner)
        m_owner->SetFieldOfView(kNormalFieldOfView);
    m_zoomStep = 0;
    m_autoAim = 1;
    SnipeOverlay::Remove(m_overlay, m_owner);
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
        hud->SetCrosshairStyle(1);
    if (FullscreenEffect* blur = Player::GetEffect(Player::kRadialBlurSlot))
        blur->SetState(0);
}

// ---- Enter, exit, idle ----

void CrossBow::GoEnter()
{
    EnterState(kEnter);
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr) {
        hud->SetDisplayMask(hud->GetDisplayMask() | Hud::kCrosshairAllowed);
        hud->SetCrosshairPosition(0.5f, 0.5f);
    }
    m_ready = 1;
    BowArrows::ShowArrow(*this, -1);
    WeaponInventory* inventory = m_owner ? &m_owner->GetInventory() : nullptr;
    if (!inventory)
        return;
    for (int32_t type : {int32_t(inventory->GetSwitchMode()), 0, 1, 2}) {
        if (type < 3 && inventory->GetAmmo(kWeaponCrossBow, type) > 0) {
            m_arrowType = uint8_t(type);
            SetMode(type);
            BowArrows::ShowArrow(*this, type);
            return;
        }
    }
}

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
        GoIdle();
        RestartState();
        break;
    }
}
