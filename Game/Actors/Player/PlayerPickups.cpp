// The pickups the player takes: the take test by pickup type (ammunition
// below its limit, health below its cap, upgrades not yet owned) and what
// each type gives. Other pickups go to the actor's own rules.
#include <algorithm>

#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Held/Shotgun.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/Actor/ActorModeState.h"

namespace {

// Serves both as the bound of the take test and as the clamp when missiles are given, so the count
// cannot pass 20 through a pickup.
constexpr int32_t kMaxFlightMissiles = 20;
constexpr float kRapidFireSeconds = 20.0f;
constexpr float kHealthPackHealth = 100.0f;
// Type-19 health is refused this long after the last one.
constexpr uint64_t kHealthPickupSpacingMs = 2000;

// A pickup type's weapon (type, mode) for ammunition to an owned weapon
// (types 1, 4-8, 10, 11, 15, 16); false for other pickup types.
bool AmmoTarget(int32_t pickupType, int32_t* type, int32_t* mode)
{
    struct Row {
        int32_t pickup, type, mode;
    };
    static constexpr Row kRows[] = {{1, kWeaponFlameThrower, 0}, {5, kWeaponSniperPistol, 0},
        {6, kWeaponRocketLauncher, 0}, {7, kWeaponShotgun, 0}, {8, kWeaponTechWeapon, 0},
        {10, kWeaponMiniGun, 0}, {15, kWeaponGravityDisrupter, 0}, {4, kWeaponMiniGun, 1},
        {11, kWeaponRocketLauncher, 2}, {16, kWeaponRocketLauncher, 1}};
    // Each row names its pickup type, so the rows may stand in any order. When none matches, the
    // outputs keep the caller's values.
    for (const Row& row : kRows) {
        if (row.pickup == pickupType) {
            *type = row.type;
            *mode = row.mode;
            return true;
        }
    }
    return false;
}

// The weapon a pickup type gives (or fills, when owned); 0 for none.
int32_t GivenWeapon(int32_t pickupType)
{
    // The callers use the result as a condition, so 0 must stay free to mean that the type gives
    // no weapon.
    switch (pickupType) {
    case 0:
    case 26: return kWeaponDarkMatterCube;
    case 2:
    case 9:
    case 34: return kWeaponSpikedMine;
    case 3:
    case 28: return kWeaponGuidedDevice;
    case 23: return kWeaponWarClub;
    case 24: return kWeaponBow;
    case 25: return kWeaponCrossBow;
    case 27: return kWeaponFlameThrower;
    case 29: return kWeaponMiniGun;
    case 30: return kWeaponSniperPistol;
    case 31: return kWeaponRocketLauncher;
    case 32: return kWeaponShotgun;
    case 33: return kWeaponTechWeapon;
    case 36: return kWeaponGravityDisrupter;
    default: return 0;
    }
}

// An upgrade pickup (37-43): the weapon, the mode it grants and the mode its
// ammunition goes to; false for other pickup types.
bool UpgradeOf(int32_t pickupType, int32_t* type, int32_t* mode, int32_t* ammoMode)
{
    struct Row {
        int32_t type, mode, ammoMode;
    };
    // Indexed by pickup type less 37, so the order of the rows matters. Type 41 reads row 4:
    // rocket launcher, mode 2, ammunition to mode 2. The pistol and shotgun upgrades grant mode 1
    // but fill mode 0.
    static constexpr Row kRows[] = {{kWeaponMiniGun, 1, 1}, {kWeaponSniperPistol, 1, 0},
        {kWeaponRocketLauncher, 1, 1}, {kWeaponShotgun, 1, 0}, {kWeaponRocketLauncher, 2, 2},
        {kWeaponTechWeapon, 2, 2}, {kWeaponTechWeapon, 1, 1}};
    // Keeps the index below within the seven rows; the outputs are left untouched for other types.
    if (pickupType < 37 || pickupType > 43)
        return false;
    const Row& row = kRows[pickupType - 37];
    *type = row.type;
    *mode = row.mode;
    *ammoMode = row.ammoMode;
    return true;
}

// An actor without a mode state counts as being in state 0.
int32_t StateOf(const Actor* actor)
{
    return actor->modeState ? actor->modeState->modeId : 0;
}

uint64_t NowMilliseconds()
{
    return uint64_t(GetTimeSeconds() * 1000.0);
}

} // namespace

// A missing or disabled entry is refused with the pickup's message, while full ammunition is
// refused silently.
bool Player::CanTakeAmmo(int32_t type, int32_t mode, KavanPickup* pickup)
{
    const WeaponEntry* entry = m_inventory.GetEntry(m_inventory.FindEntry(type, mode));
    if (!entry || !entry->enabled) {
        pickup->ShowRefusedMessage(this);
        return false;
    }
    return m_inventory.GetAmmo(type, mode) < WeaponInventory::GetAmmoLimit(type, mode);
}

// Ownership is judged by the weapon's mode 0 entry, since the upgrade mode is what the pickup
// would add. Only a missing weapon shows the message; a disabled one or a mode already owned is
// refused without it.
bool Player::CanTakeUpgrade(int32_t type, int32_t mode, KavanPickup* pickup)
{
    const WeaponEntry* entry = m_inventory.GetEntry(m_inventory.FindEntry(type, 0));
    if (!entry) {
        pickup->ShowRefusedMessage(this);
        return false;
    }
    return entry->enabled && !entry->owned[mode];
}

// The first of the bow (never for the third arrow mode), the tech bow and
// the crossbow whose entry of the mode exists; 0 for none.
int32_t Player::ArrowWeaponFor(int32_t mode, bool needEnabled)
{
    // The order of the list is the priority: the first weapon that passes gets the arrows.
    for (int32_t type : {kWeaponBow, kWeaponTechBow, kWeaponCrossBow}) {
        if (type == kWeaponBow && mode == 2)
            continue;
        const WeaponEntry* entry = m_inventory.GetEntry(m_inventory.FindEntry(type, mode));
        if (entry && (!needEnabled || entry->enabled))
            return type;
    }
    return 0;
}

// Only decides and shows refusals; ApplyPickup does the giving and does not repeat these tests. A
// pickup type that gives something must therefore be handled in both.
bool Player::CanTake(Actor* item)
{
    auto* pickup = KindCast<KavanPickup>(item);
    if (!pickup)
        return GameActor::CanTake(item);
    if (IsDead() || GetCurrentStateIdOrZero() == kDead || StateOf(pickup) == KavanPickup::kExit)
        return false;
    const int32_t kind = pickup->GetPickupType();
    int32_t type = 0;
    int32_t mode = 0;
    int32_t ammoMode = 0;
    // The two table lookups come first, so types 1, 4-8, 10, 11, 15, 16 and 37-43 never reach the
    // switch.
    if (AmmoTarget(kind, &type, &mode))
        return CanTakeAmmo(type, mode, pickup);
    if (UpgradeOf(kind, &type, &mode, &ammoMode))
        return CanTakeUpgrade(type, mode, pickup);
    const float health = GetHealth();
    switch (kind) {
    case 0:
    case 26:
    case 2:
    case 9:
    case 34:
    case 3:
    case 28: {
        // The thrown weapons come with their first pickup.
        const int32_t weapon = GivenWeapon(kind);
        // No entry is asked for, so a player without the weapon can take it. Only a full mode 0
        // count refuses it.
        return m_inventory.GetAmmo(weapon, 0) < WeaponInventory::GetAmmoLimit(weapon, 0);
    }
    case 12:
    case 13:
    case 14: {
        // Types 12, 13 and 14 are arrow modes 0, 1 and 2. For type 14 the plain bow is passed
        // over, so the tech bow or the crossbow must be enabled.
        const int32_t arrows = kind - 12;
        const int32_t bow = ArrowWeaponFor(arrows, true);
        if (bow == 0) {
            pickup->ShowRefusedMessage(this);
            return false;
        }
        return m_inventory.GetAmmo(bow, arrows) < WeaponInventory::GetAmmoLimit(bow, arrows);
    }
    case 19:
        // The flag lets the first pickup through before any time is stored. After that the gap
        // must exceed the spacing: 2000 ms is still refused, 2001 ms is accepted.
        return health < m_healthLimit
            && (!m_healthPickupTaken || NowMilliseconds() - m_lastHealthPickupMs > kHealthPickupSpacingMs);
    case 20:
        return health < m_healthLimit;
    case 21:
    case 22:
        // These two types are held to GetMaxHealth(), not to the m_healthLimit that bounds types
        // 19 and 20.
        return health < GetMaxHealth();
    case 54:
        return health < kHealthPackHealth;
    case 56:
        return m_lockOnDisplay && m_lockOnDisplay->m_missileCount < kMaxFlightMissiles;
    case 23:
    case 24:
    case 25:
    case 27:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 35:
    case 36:
    case 55:
        // Weapons are accepted even when owned, because GiveWeaponOrAmmo then turns them into
        // ammunition.
        return true;
    default:
        return false;
    }
}

void Player::GiveWeaponOrAmmo(int32_t type, KavanPickup* pickup)
{
    const int32_t amount = pickup->GetAmmoAmount();
    const WeaponEntry* entry = m_inventory.GetEntry(m_inventory.FindEntry(type, 0));
    // An enabled weapon is only filled, and the player's current selection stays as it is.
    if (entry && entry->enabled) {
        m_inventory.AddAmmo(amount, type, 0);
        return;
    }
    // A negative result means that the weapon was not given, so it must not be selected.
    if (m_inventory.GiveWeapon(type, 0, amount) >= 0)
        m_inventory.Select(type, 0);
}

void Player::OnTookActor(Actor* item)
{
    // The gift is applied before the base class handles the taking; items of other kinds go
    // straight to the base class.
    if (auto* pickup = KindCast<KavanPickup>(item))
        ApplyPickup(pickup);
    GameActor::OnTookActor(item);
}

void Player::ApplyPickup(KavanPickup* pickup)
{
    const int32_t kind = pickup->GetPickupType();
    const int32_t amount = pickup->GetAmmoAmount();
    const float health = pickup->GetHealthAmount();
    int32_t type = 0;
    int32_t mode = 0;
    int32_t ammoMode = 0;
    // GivenWeapon, AmmoTarget and UpgradeOf share no pickup type, so at most one of these branches
    // applies. A type added to two of them would be handled by the first alone.
    if (const int32_t weapon = GivenWeapon(kind)) {
        GiveWeaponOrAmmo(weapon, pickup);
        return;
    }
    if (AmmoTarget(kind, &type, &mode)) {
        AddAmmoForType(type, amount, pickup);
        return;
    }
    if (UpgradeOf(kind, &type, &mode, &ammoMode)) {
        // The granted mode and the filled mode can differ: type 38 grants pistol mode 1, yet its
        // ammunition goes to mode 0.
        KavanPickup::GrantUpgrade(this, type, mode);
        m_inventory.AddAmmo(amount, type, ammoMode);
        // The upgrade is started on the weapon actor only when that weapon type is the current
        // one. Each cast picks out one class, and the first match ends the chain.
        if (m_inventory.GetCurrentType() == type) {
            Weapon* held = m_inventory.GetWeaponActor();
            if (auto* shotgun = KindCast<Shotgun>(held))
                shotgun->StartUpgrade();
            else if (auto* pistol = KindCast<SniperPistol>(held))
                pistol->StartUpgrade();
            else if (MiniGun* minigun = AsMiniGun(held))
                minigun->StartUpgrade();
            else if (RocketLauncher* launcher = AsRocketLauncher(held))
                launcher->StartUpgrade();
            else if (TechWeapon* tech = AsTechWeapon(held))
                tech->StartUpgrade();
        }
        return;
    }
    switch (kind) {
    case 12:
    case 13:
    case 14:
        if (const int32_t bow = ArrowWeaponFor(kind - 12, false))
            m_inventory.AddAmmo(amount, bow, kind - 12);
        break;
    case 35:
        // An enabled tech bow takes only mode 0 ammunition. Otherwise all three modes are enabled
        // and given, with the whole amount in mode 0 and none in modes 1 and 2.
        if (const WeaponEntry* entry = m_inventory.GetEntry(m_inventory.FindEntry(kWeaponTechBow, 0));
            entry && entry->enabled) {
            m_inventory.AddAmmo(amount, kWeaponTechBow, 0);
        } else {
            for (int32_t m = 0; m < 3; ++m)
                m_inventory.EnableMode(kWeaponTechBow, m);
            m_inventory.GiveWeapon(kWeaponTechBow, 0, amount);
            m_inventory.GiveWeapon(kWeaponTechBow, 1, 0);
            m_inventory.GiveWeapon(kWeaponTechBow, 2, 0);
            // Looked up afresh after the giving, since the entry may not have existed before. The
            // bow then starts in mode 0, matching the selection below.
            if (WeaponEntry* bow = m_inventory.GetEntry(m_inventory.FindEntry(kWeaponTechBow, 0)))
                bow->currentMode = 0;
            m_inventory.Select(kWeaponTechBow, 0);
        }
        break;
    case 19:
    case 20:
        // With 90 health, a gift of 25 and a limit of 100 the result is 100. The clamp would lower
        // health already above the limit, so this relies on CanTake refusing such a player.
        SetHealth(std::min(GetHealth() + health, m_healthLimit), false, false);
        // Only type 19 starts the spacing that CanTake checks; type 20 can follow at once.
        if (kind == 19) {
            m_lastHealthPickupMs = NowMilliseconds();
            m_healthPickupTaken = 1;
        }
        break;
    case 21:
    case 22:
    case 54:
        SetHealth(std::min(GetHealth() + health, GetMaxHealth()), false, false);
        break;
    case 55:
        // The time is set, not added: a second pickup puts it back to 20 seconds whatever is left.
        if (m_lockOnDisplay)
            m_lockOnDisplay->m_rapidFireTime = kRapidFireSeconds;
        break;
    case 56:
        // Any excess is lost: 18 missiles and a pickup of 5 make 20.
        if (m_lockOnDisplay)
            m_lockOnDisplay->m_missileCount = std::min(m_lockOnDisplay->m_missileCount + amount, kMaxFlightMissiles);
        break;
    default:
        break;
    }
}
