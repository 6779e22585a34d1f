/*
 * Turns presses, holds and releases of the fire button into swings, combos and a charged blow.
 * Swing decides what a press or release means in the current state, Update runs the charge clock,
 * and OnAnimationEnd moves each swing on to its return or to the next combo. They share
 * m_comboRequested, which is used up at the next animation end, and m_chargeTime, which is -1
 * while no hold is being timed. Hit marks are kept apart from this, as bits that choose the frame
 * of a texture channel.
 */
#include "Game/Weapons/Held/WarClubObject.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

const ClassInfo WarClubObject::s_classInfo = {&Weapon::s_classInfo};

const ModeTableRow WarClubObject::s_clubTable[] = {
    {kIdleRelax, "IdleRelax", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdleRelaxEnter, "IdleRelaxEnter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdleRelaxExit, "IdleRelaxExit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, &WarClubObject::IdleUpdate, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFireReturn, "FireReturn", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCombo1, "Combo1", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCombo1Return, "Combo1Return", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCombo2, "Combo2", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCombo2Return, "Combo2Return", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCombo3, "Combo3", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCombo3Return, "Combo3Return", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kCharge, "Charge", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kChargeReturn, "ChargeReturn", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain WarClubObject::s_clubChain = {WarClubObject::s_clubTable, &Weapon::s_modeChain};

WarClubObject::WarClubObject(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponWarClub);
}

WarClubObject::~WarClubObject() = default;

const ClassInfo* WarClubObject::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* WarClubObject::GetModeTable()
{
    return s_clubTable;
}

const ModeTableChain* WarClubObject::GetModeTableChain()
{
    return &s_clubChain;
}

bool WarClubObject::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("RelaxDelay")) {
        reader.GetFloat(&m_relaxDelay);
        return true;
    }
    return Weapon::ReadProperty(reader);
}

void WarClubObject::Initialise()
{
    OnPropertiesRead();
    m_suspendedCopy = nullptr;
}

void WarClubObject::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    // The base must take the model first, as the channel is then looked up on it.
    Weapon::SetVisualAndBounds(handle);
    OnModelSet();
    GoEnter();
}

void WarClubObject::OnModelSet()
{
    // A negative result means the model has no such channel; the code that sets a frame tests for
    // this.
    m_textureChannel = FindAnimation("club_texture");
    if (m_textureChannel >= 0)
        SetAnimTime(m_textureChannel, 0.0f);
}

void WarClubObject::Update(float dt)
{
    Weapon::Update(dt);
    if (m_chargeTime >= 0.0f) {
        m_chargeTime += dt;
        // m_charging lets the charge state be entered once per hold, not on each frame after the
        // first second.
        if (m_chargeTime > kChargeStart && !m_charging) {
            m_charging = 1;
            EnterState(kCharge);
        }
    }
}

void WarClubObject::Draw()
{
    // With the owner's head under water the marks wash off. Testing m_hitFlags too means the frame
    // is reset once, not on every draw.
    if (m_owner && (m_owner->GetMovementFlags() & 0x200u) && m_hitFlags) {
        m_hitFlags = 0;
        if (m_textureChannel >= 0)
            SetAnimFrame(m_textureChannel, 0, 0);
    }
    if (SuspensionChanged() && !m_suspended) {
        // The club has no "DefaultIdle" to go to when lowered; raised again
        // it forgets a charge.
        m_charging = 0;
        m_chargeTime = -1.0f;
    }
    Weapon::Draw();
}

void WarClubObject::IdleUpdate(Actor* actor, float)
{
    // The cast holds because this function is named only in the club's own table, in its "Idle"
    // row.
    static_cast<WarClubObject*>(actor)->ClassOperation();
}

void WarClubObject::ClassOperation()
{
    if (GetTimeInState() > m_relaxDelay)
        EnterState(kIdleRelaxEnter);
}

bool WarClubObject::CanFire()
{
    const int32_t state = GetStateId();
    return Weapon::CanFire()
        && (state == kIdleRelax || state == kIdleRelaxEnter || state == kIdleRelaxExit || state == kIdle);
}

void WarClubObject::Swing(bool release)
{
    // A release at 1.2 seconds is too early for the blow: it falls to the other branch, where the
    // charge state fails CanFire and the club goes back to idle.
    if (release && m_charging && m_chargeTime > kChargeBlow) {
        UseAmmo(-1);
        EnterState(kChargeReturn);
        m_charging = 0;
    } else {
        const int32_t state = GetStateId();
        if (state == kFire || state == kCombo1 || state == kCombo2 || state == kCombo3) {
            // The running swing is not cut short; the request waits for its animation end.
            m_comboRequested = 1;
        } else if (!CanFire()) {
            GoIdle();
        } else if (state == kIdleRelax || state == kIdleRelaxEnter) {
            // The club is raised from the relaxed pose first. The swing and its UseAmmo follow
            // when that animation ends, so nothing is used here.
            EnterState(kIdleRelaxExit);
        } else {
            UseAmmo(-1);
            EnterState(kFire);
            m_comboRequested = 0;
        }
    }
    if (release) {
        m_charging = 0;
        m_chargeTime = -1.0f;
    }
}

void WarClubObject::Fire()
{
    Swing(false);
}

void WarClubObject::FireRelease()
{
    Swing(true);
}

void WarClubObject::AltFire()
{
    // Only the exact -1 marker starts the clock, so repeated calls during a hold leave the time
    // already counted alone.
    if (m_chargeTime == -1.0f)
        m_chargeTime = 0.0f;
}

void WarClubObject::GoExit()
{
    EnterState(kExit);
}

void WarClubObject::GoEnter()
{
    m_charging = 0;
    m_chargeTime = -1.0f;
    EnterState(kEnter);
    // Only the crosshair bit is cleared; the other bits of the display mask stay as they were.
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
        hud->SetDisplayMask(hud->GetDisplayMask() & ~Hud::kCrosshairAllowed);
    m_ready = 1;
}

void WarClubObject::GoIdle()
{
    EnterState(kIdle);
}

void WarClubObject::SetHitFlags(int32_t front, int32_t back)
{
    // Marks add up: a front hit (1) after a back hit (2) gives 3, and that number is also the
    // frame shown.
    m_hitFlags |= (front ? 1 : 0) | (back ? 2 : 0);
    if (m_textureChannel >= 0)
        SetAnimFrame(m_textureChannel, m_hitFlags, 0);
}

void WarClubObject::OnAnimationEnd()
{
    const int32_t ended = GetStateId();
    // Taken and cleared before any state change, so a request counts for the swing that has just
    // ended and cannot leak into a later one.
    const int32_t combo = m_comboRequested;
    m_comboRequested = 0;
    switch (ended) {
    case kIdleRelax:
    case kIdle:
        RestartState();
        break;
    case kIdleRelaxEnter:
        EnterState(kIdleRelax);
        break;
    case kIdleRelaxExit:
        UseAmmo(-1);
        EnterState(kFire);
        break;
    case kEnter:
    case kFireReturn:
    case kCombo1Return:
    case kCombo2Return:
    case kCombo3Return:
    case kChargeReturn:
        EnterState(kIdle);
        break;
    case kExit:
        OnExitDone();
        break;
    case kFire:
        EnterState(combo ? kCombo1 : kFireReturn);
        break;
    case kCombo1:
        EnterState(combo ? kCombo2 : kCombo1Return);
        break;
    case kCombo2:
        EnterState(combo ? kCombo3 : kCombo2Return);
        break;
    case kCombo3:
        // The third combo leads back to the second, so steady pressing gives 1, 2, 3, 2, 3 and so
        // on. Chained swings call no UseAmmo here.
        EnterState(combo ? kCombo2 : kCombo3Return);
        break;
    default:
        break;
    }
}
