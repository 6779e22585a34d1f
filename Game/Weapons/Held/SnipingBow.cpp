/*
 * Handles arrow choice and a two-step sniping view for a bow whose weapon type comes in through
 * the constructor. Zoom only records the wanted step and starts a timer; Update runs the timer
 * down and then lets ApplyZoomStep change the view. While the view is active Update also sways the
 * aim. The arrow type, the weapon's mode and the inventory's ammunition slot share the numbers 0
 * to 2, so SwitchArrow and GoEnter can use one value for them.
 */
#include "Game/Weapons/Held/SnipingBow.h"

#include <algorithm>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/BowArrows.h"
#include "Game/Weapons/Held/SnipeOverlay.h"

namespace {

const char* const kArrowKeys[3] = {"NormalArrow", "ExplosiveArrow", "PoisonArrow"};

} // namespace

SnipingBow::SnipingBow(const char* name, const char* typeKey, const char* meshFile, int32_t weaponType)
    : Weapon(name, typeKey, meshFile)
    , m_bowType(weaponType)
{
    SetWeaponType(weaponType);
}

SnipingBow::~SnipingBow()
{
    delete m_overlay;
}

void SnipingBow::Destroy()
{
    ExitSnipeMode();
    // ExitSnipeMode returns early when the view is off, so an overlay still held is removed here;
    // with none held the call does nothing.
    SnipeOverlay::Remove(m_overlay, m_owner);
    Weapon::Destroy();
}

bool SnipingBow::ReadProperty(PropertyReader& reader)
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

void SnipingBow::Initialise()
{
    OnPropertiesRead();
    m_drawState = kStringAtRest;
    m_requestedStep = 0;
    m_zoomTimer = 0.0f;
    BowArrows::SetUpAim(*this);
}

bool SnipingBow::InState(std::initializer_list<int32_t> states) const
{
    return std::find(states.begin(), states.end(), GetStateId()) != states.end();
}

bool SnipingBow::HasShot(int32_t type) const
{
    return m_owner && m_owner->GetInventory().HasAmmoForShot(m_bowType, type);
}

// ---- The frame ----

void SnipingBow::UpdateSway()
{
    const float r1 = float(RandomInt(0, 99));
    const float r2 = float(RandomInt(0, 99));
    // With RandWobble and BaseWobble at 10 and both draws at 50, the two values are 0.0015 and
    // 0.011. A RandWobble of 0 makes them constant.
    m_sway.Step(r1 * 0.01f * m_randWobble * 0.0001f + m_baseWobble * 0.0001f,
        r2 * 0.01f * m_randWobble * 0.0002f + m_baseWobble * 0.001f);
    m_sway.Apply(m_owner);
}

void SnipingBow::Update(float dt)
{
    if (m_snipeActive)
        UpdateSway();
    Weapon::Update(dt);
    if (m_zoomTimer != 0.0f) {
        m_zoomTimer -= dt;
        // 0 means that no step is waiting, so a countdown landing exactly on 0 is pushed below it;
        // otherwise the step would be lost.
        if (m_zoomTimer == 0.0f)
            m_zoomTimer = -0.1f;
        if (m_zoomTimer < 0.0f) {
            ApplyZoomStep(m_requestedStep);
            m_zoomTimer = 0.0f;
        }
    }
}

// ---- Arrows ----

void SnipingBow::SwitchArrow(int32_t preferred)
{
    for (int32_t i = 0; i < 3; ++i) {
        // Starts at the preferred type and wraps: 2 gives 2, 0, 1. The first type with a shot
        // decides, even when it is the one already chosen.
        const int32_t type = (preferred + i) % 3;
        if (!HasShot(type))
            continue;
        if (type == m_arrowType)
            return;
        EnterState(SwitchState(type));
        m_arrowType = uint8_t(type);
        SetMode(type);
        return;
    }
    // No type has a shot, so the inventory is asked for another weapon.
    if (m_owner)
        m_owner->GetInventory().SelectNextPrevious(true);
}

void SnipingBow::CycleMode()
{
    SwitchArrow((m_arrowType + 1) % 3);
}

// ---- The sniping view ----

void SnipingBow::Zoom()
{
    if (m_drawState == kStringPulling)
        return;
    // Presses within the delay add up and each restarts the timer. Two from step 0 go straight to
    // 2, and three come back to 0, which ApplyZoomStep ignores as no change.
    m_requestedStep = uint8_t((m_requestedStep + 1) % 3);
    m_zoomTimer = kZoomDelay;
}

void SnipingBow::ApplyZoomStep(int32_t step)
{
    if (step == m_zoomStep)
        return;
    m_snipeActive = 1;
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    if (m_zoomStep == 0) {
        SnipeOverlay::Prepare(m_overlay, m_overlayName, m_owner);
        if (hud)
            hud->SetCrosshairStyle(0);
        EnterState(SnipeEnterState());
        m_autoAim = 0;
    } else if (step == 2 && m_zoomStep == 1) {
        if (m_owner && m_snipeFieldOfView > 0.0f)
            m_owner->SetFieldOfView(m_snipeFieldOfView * 0.2f);
    }
    if (step == 0) {
        ExitSnipeMode();
        EnterState(SnipeExitState());
        if (hud)
            hud->SetCrosshairStyle(1);
    }
    // Stored last, because the branches above compare against the step being left.
    m_zoomStep = step;
}

// A SnipeFOV of 40 gives 40 at step 1 and 8 at step 2. This also covers a jump from 0 to 2, for
// which ApplyZoomStep sets no field of view.
void SnipingBow::ShowSnipeView()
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

void SnipingBow::ExitSnipeMode()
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

// ---- Enter ----

void SnipingBow::GoEnter()
{
    EnterState(kEnterState);
    AllowCentredCrosshair();
    m_ready = 1;
    BowArrows::ShowArrow(*this, -1);
    if (!m_owner)
        return;
    const WeaponInventory& inventory = m_owner->GetInventory();
    // The inventory's switch mode is tried first, then the types in order; a mode of 3 or more is
    // no arrow and is skipped. If the mode is 2 without arrows and type 0 has some, type 0 is
    // taken.
    for (int32_t type : {int32_t(inventory.GetSwitchMode()), 0, 1, 2}) {
        if (type < 3 && inventory.GetAmmo(m_bowType, type) > 0) {
            m_arrowType = uint8_t(type);
            SetMode(type);
            BowArrows::ShowArrow(*this, type);
            return;
        }
    }
}
