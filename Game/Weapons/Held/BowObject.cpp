/*
 * Turns presses and releases of the fire button into shots through two linked records, the
 * animation state and m_drawState. Fire starts m_pressTimer, Update turns a long press into
 * PullBack, and the end of that animation makes the bow drawn; FireRelease then picks the shot
 * from the draw state and the timers. When the shot's animation ends, the bow idles, loads another
 * arrow or gives way to the next weapon. m_arrowType and the weapon's mode are set together
 * wherever the arrow changes, because some tests read one and some the other.
 */
#include "Game/Weapons/Held/BowObject.h"

#include <algorithm>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/BowArrows.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

namespace {

constexpr uint32_t kHeadUnderWater = 0x200u;

#define BOW_STATE(id, name) {BowObject::id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}

} // namespace

const ClassInfo BowObject::s_classInfo = {&Weapon::s_classInfo};

// State ids start at 1, which leaves 0 for the closing row. A new state needs a row here and a
// higher GetStateIdCount.
const ModeTableRow BowObject::s_bowTable[] = {
    BOW_STATE(kEnter, "Enter"),
    BOW_STATE(kExit, "Exit"),
    BOW_STATE(kIdle, "Idle"),
    BOW_STATE(kPullBack, "PullBack"),
    BOW_STATE(kHold, "Hold"),
    BOW_STATE(kRelease, "Release"),
    BOW_STATE(kReleaseDbl, "ReleaseDbl"),
    BOW_STATE(kReload, "Reload"),
    BOW_STATE(kDefaultIdle, "DefaultIdle"),
    BOW_STATE(kSnipeEnter, "SnipeEnter"),
    BOW_STATE(kSnipeExit, "SnipeExit"),
    BOW_STATE(kShortFire, "ShortFire"),
    BOW_STATE(kSwitchToExplosive, "SwitchToExplosive"),
    BOW_STATE(kSwitchToNormal, "SwitchToNormal"),
    BOW_STATE(kShortExplodeFire, "ShortExplodeFire"),
    BOW_STATE(kEmptyToLoaded, "EmptyToLoaded"),
    BOW_STATE(kFireToEmpty, "FireToEmpty"),
    BOW_STATE(kIdleEmpty, "IdleEmpty"),
    BOW_STATE(kExitEmpty, "ExitEmpty"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain BowObject::s_bowChain = {BowObject::s_bowTable, &Weapon::s_modeChain};

#undef BOW_STATE

BowObject::BowObject(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponBow);
}

BowObject::~BowObject() = default;

const ClassInfo* BowObject::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* BowObject::GetModeTable()
{
    return s_bowTable;
}

const ModeTableChain* BowObject::GetModeTableChain()
{
    return &s_bowChain;
}

bool BowObject::ReadProperty(PropertyReader& reader)
{
    struct StringKey {
        const char* key;
        String BowObject::*field;
    };
    static const StringKey kStrings[] = {
        {"SparkleParticle", &BowObject::m_sparkleParticle},
        {"NormalArrow", &BowObject::m_normalArrow},
        {"ExplosiveArrow", &BowObject::m_explosiveArrow},
    };
    struct FloatKey {
        const char* key;
        float BowObject::*field;
    };
    static const FloatKey kFloats[] = {
        {"SnipeFOV", &BowObject::m_snipeFieldOfView},
        {"HoldMod", &BowObject::m_holdMod},
        {"BaseWobble", &BowObject::m_baseWobble},
        {"RandWobble", &BowObject::m_randWobble},
    };
    // A matched key ends the search; a key in neither table is left to Weapon.
    for (const StringKey& row : kStrings) {
        if (reader.IsKey(row.key)) {
            reader.GetString(this->*row.field);
            return true;
        }
    }
    for (const FloatKey& row : kFloats) {
        if (reader.IsKey(row.key)) {
            reader.GetFloat(&(this->*row.field));
            return true;
        }
    }
    return Weapon::ReadProperty(reader);
}

void BowObject::Initialise()
{
    OnPropertiesRead();
    m_drawState = kDrawIdle;
    m_sway.Reset();
    m_sparkle = nullptr;
    // -1 marks a stopped timer: Update advances both timers only from 0 up.
    m_sparkleTimer = -1.0f;
    m_pressTimer = -1.0f;
    BowArrows::SetUpAim(*this);
}

// ---- Helpers ----

bool BowObject::HeadUnderWater() const
{
    return m_owner && (m_owner->GetMovementFlags() & kHeadUnderWater);
}

bool BowObject::InState(std::initializer_list<int32_t> states) const
{
    const int32_t state = GetStateId();
    return std::find(states.begin(), states.end(), state) != states.end();
}

int32_t BowObject::Ammo(int32_t type) const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponBow, type) : 0;
}

bool BowObject::HasShot(int32_t type) const
{
    return m_owner && m_owner->GetInventory().HasAmmoForShot(kWeaponBow, type);
}

void BowObject::NextWeapon()
{
    if (m_owner)
        m_owner->GetInventory().SelectNextPrevious(true);
}

// ---- The frame ----

void BowObject::Update(float dt)
{
    Weapon::Update(dt);
    if (m_pressTimer >= 0.0f)
        m_pressTimer += dt;
    if (m_drawState == kDrawn) {
        // The cap keeps the sway from growing any further after five seconds.
        m_holdTime = std::min(m_holdTime + dt, kMaxHoldTime);
        const float r1 = float(RandomInt(0, 99));
        const float r2 = float(RandomInt(0, 99));
        // With r1 and r2 at 50, m_holdMod 2, both wobbles 10 and five seconds held, b is 0.005 +
        // 0.001 = 0.006 and c is 0.001 + 0.01 = 0.011. Only b grows with the hold time.
        const float b = r1 * 0.01f * m_holdMod * m_holdTime * m_randWobble * 0.0001f + m_baseWobble * 0.0001f;
        const float c = r2 * 0.01f * m_randWobble * 0.0002f + m_baseWobble * 0.001f;
        m_sway.Step(b, c);
        m_sway.Apply(m_owner);
    } else if (m_pressTimer > kTapTime) {
        // Stopping the press timer below keeps this branch from starting the pull again on the
        // next frame. The sparkle timer starts here, so its window counts the PullBack animation
        // too.
        m_sparkle = nullptr;
        m_sparkleTimer = 0.0f;
        EnterState(kPullBack);
        m_drawState = kDrawing;
        m_pressTimer = -1.0f;
    }
    // The timer stands still while an explosive arrow is on the bow, so its draw never reaches the
    // double shot's window.
    if (m_sparkleTimer >= 0.0f && m_arrowType == BowArrows::kBroadHead && !InState({kExit, kExitEmpty, kSnipeExit})) {
        m_sparkleTimer += dt;
        // Testing m_sparkle gives one sparkle per draw instead of one for each frame of the
        // window.
        if (m_sparkleTimer > kDoubleFrom && m_sparkleTimer < kDoubleTo && !m_sparkle) {
            const Vec3 offset {0.26f, 0.03f, -1.0f};
            m_sparkle = SpawnEffect(m_sparkleParticle.CStr(), 0, true, false, true, false, offset,
                Vec3 {0.0f, 0.0f, 0.0f}, -1, m_owner);
        }
    }
}

void BowObject::Draw()
{
    if (SuspensionChanged()) {
        if (m_suspended) {
            // A bow on its way out keeps its exit animation, because the end of that animation
            // calls OnExitDone.
            if (!InState({kExit, kExitEmpty})) {
                EnterState(kDefaultIdle);
                m_drawState = kDrawIdle;
            }
        } else {
            EnterState(kDefaultIdle);
            m_sparkleTimer = -1.0f;
        }
    }
    Weapon::Draw();
}

// ---- The buttons ----

void BowObject::Fire()
{
    if (HeadUnderWater() || InState({kSwitchToExplosive, kSwitchToNormal}))
        return;
    // The press is only timed here; the release or Update, whichever comes first, settles whether
    // it was a tap or a draw.
    if (HasShot(m_mode))
        m_pressTimer = 0.0f;
    else
        FindLoadableArrow();
}

void BowObject::FireRelease()
{
    if (HeadUnderWater()) {
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
    } else if (m_drawState == kDrawn) {
        // Let go 3.2 seconds after the pull began, the shot is double; at 2.9 or 3.6 seconds it is
        // single.
        if (m_sparkleTimer > kDoubleFrom && m_sparkleTimer < kDoubleTo)
            ReleaseDouble();
        else
            FireArrow();
    } else if (m_pressTimer >= 0.0f && m_pressTimer < kTapTime) {
        // Stopped first, or Update would go on counting and draw the bow after the tap.
        m_pressTimer = -1.0f;
        if (Ammo(m_arrowType) > 1) {
            // A tap during a quick shot is dropped and spends nothing.
            if (!InState({kShortFire, kShortExplodeFire})) {
                UseAmmo(-1);
                m_drawState = kFired;
                EnterState(m_arrowType == BowArrows::kExplosive ? kShortExplodeFire : kShortFire);
            }
        } else {
            // The last arrow is loosed as a drawn one: the bow is empty after.
            FireArrow();
        }
    } else if (!InState({kSwitchToNormal, kSwitchToExplosive, kExit, kExitEmpty})) {
        // Reached when the button is let go before PullBack ends: the bow idles and no arrow is
        // spent. Switches and exits are left to finish.
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
    }
    m_sparkleTimer = -1.0f;
}

// The arrow is spawned here, while the quick and double shots only spend ammunition and enter
// their state.
void BowObject::FireArrow()
{
    UseAmmo(-1);
    EnterState(kFireToEmpty);
    const String& effect = m_arrowType != BowArrows::kBroadHead ? m_explosiveArrow : m_normalArrow;
    BowArrows::Loose(*this, effect.CStr(), true);
    m_drawState = kFired;
}

void BowObject::ReleaseDouble()
{
    UseAmmo(-1);
    EnterState(kReleaseDbl);
    m_drawState = kFired;
}

void BowObject::CycleMode()
{
    SwitchArrow(1 - m_arrowType);
}

void BowObject::SwitchArrow(int32_t preferred)
{
    for (int32_t type : {preferred, 1 - preferred}) {
        if (!HasShot(type))
            continue;
        // With normal arrows on and no explosive ones left, CycleMode asks for 1, the loop falls
        // back to 0 and finds it loaded already, so nothing changes.
        if (type == m_arrowType)
            return;
        EnterState(type == BowArrows::kExplosive ? kSwitchToExplosive : kSwitchToNormal);
        m_arrowType = uint8_t(type);
        SetMode(type);
        return;
    }
    NextWeapon();
}

// Starts at the current mode and flips with 1 - type: in mode 1 without explosive arrows, 1 fails
// and 0 is loaded. Unlike SwitchArrow it reloads even the same type, since the bow has no arrow on
// it.
void BowObject::FindLoadableArrow()
{
    int32_t type = m_mode == BowArrows::kExplosive ? 1 : 0;
    for (int32_t attempt = 0; attempt < 3; ++attempt, type = 1 - type) {
        if (Ammo(type) > 0) {
            LoadArrow(type);
            return;
        }
    }
    NextWeapon();
}

void BowObject::LoadArrow(int32_t type)
{
    EnterState(kEmptyToLoaded);
    m_arrowType = uint8_t(type);
    SetMode(type);
    BowArrows::ShowArrow(*this, type);
}

void BowObject::GoEnter()
{
    EnterState(kEnter);
    AllowCentredCrosshair();
    // Hidden first, so that a bow without ammunition comes up bare.
    BowArrows::ShowArrow(*this, -1);
    const int32_t chosen = m_owner ? m_owner->GetInventory().GetSwitchMode() : 0;
    for (int32_t type : {chosen, 0, 1}) {
        // The range test keeps a switch mode outside the bow's two types from being loaded.
        if (type >= 0 && type < 2 && Ammo(type) > 0) {
            m_arrowType = uint8_t(type);
            SetMode(type);
            BowArrows::ShowArrow(*this, type);
            return;
        }
    }
}

void BowObject::GoExit()
{
    EnterState(CanFire() ? kExit : kExitEmpty);
}

void BowObject::GoIdle()
{
    EnterState(kIdle);
}

bool BowObject::CanFire()
{
    return Weapon::CanFire() && InState({kIdle, kRelease, kDefaultIdle});
}

void BowObject::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kEnter:
        if (m_owner && m_owner->GetInventory().GetSwitchMode() == 1 && m_mode != 1) {
            EnterState(kSwitchToExplosive);
            m_arrowType = BowArrows::kExplosive;
            SetMode(1);
            break;
        }
        [[fallthrough]];
    case kReload:
    case kEmptyToLoaded:
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
        break;
    case kExit:
    case kExitEmpty:
        OnExitDone();
        break;
    case kPullBack:
        EnterState(kHold);
        m_drawState = kDrawn;
        // The hold time starts at the full draw, but m_sparkleTimer has run since the pull began:
        // a PullBack of one second leaves two seconds of holding before the double shot.
        m_holdTime = 0.0f;
        break;
    case kRelease:
    case kReleaseDbl:
    case kSwitchToExplosive:
    case kSwitchToNormal:
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
        // Asked for the type already on, this does nothing while that type has a shot; otherwise
        // it turns to the other type or the next weapon. Idle is entered first, so a switch
        // animation can replace it.
        SwitchArrow(m_arrowType);
        break;
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleSwitchTime)
            EnterState(kIdle);
        RestartState();
        break;
    case kIdle:
    case kIdleEmpty:
        RestartState();
        break;
    case kShortFire:
    case kShortExplodeFire:
        EnterState(kDefaultIdle);
        m_drawState = kDrawIdle;
        // Without a shot the bow idles empty, and the next press loads through FindLoadableArrow.
        if (HasShot(m_mode))
            SwitchArrow(m_arrowType);
        else
            EnterState(kIdleEmpty);
        break;
    case kFireToEmpty:
        // The drawn shot left the bow empty, so even the same type is loaded again; the end of
        // EmptyToLoaded then resets the draw state.
        FindLoadableArrow();
        break;
    default:
        break;
    }
}
