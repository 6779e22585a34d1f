/*
 * Keeps the weapon types a player holds with their ammunition per mode, and the one weapon actor
 * in the hand. A switch has two halves: SelectIndex notes the pending entry and starts the held
 * weapon's exit, then CompleteSwitch, called when that exit ends or at once with an empty hand,
 * makes the entry current and builds its actor. Lookups go through FindEntry, where one of the
 * owner's cheat flags changes which mode is looked for. The current, pending and stowed weapons
 * are remembered as indices, so entries must keep their places in the list.
 */
#include "Game/Weapons/Base/WeaponInventory.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponWheelDisplay.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Types/WeaponAmmoLimits.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// The rocket launcher's third mode is never touched by the cheats.
bool IsRocketMode2(int32_t type, int32_t mode)
{
    return type == kWeaponRocketLauncher && mode == 2;
}

// Type 0 is a type like the others (the super shotgun's), of one mode.
bool ValidMode(int32_t type, int32_t mode)
{
    // The type's range is tested before the limits are looked up with it.
    return type >= 0 && type < WeaponInventory::kTypeCount && mode >= 0 && mode <= 2
        && mode <= WeaponAmmoLimits::Get(type).highestMode;
}

int32_t ShotCost(int32_t type, int32_t mode)
{
    return WeaponTypeRecord::Get(type).sections[mode >= 0 && mode < 3 ? mode : 0].ammoUsedPerShot;
}

} // namespace

WeaponInventory::WeaponInventory() = default;

WeaponInventory::~WeaponInventory() = default;

// ---- The owner's flags ----

bool WeaponInventory::CheatAllWeapons() const
{
    // With this flag EntryAmmo answers kCheatAmmo instead of the real count, and CanSelect no
    // longer asks for ammunition.
    return m_owner && m_owner->GetWeaponState()->infiniteAmmo != 0;
}

bool WeaponInventory::CheatAllModes() const
{
    // With this flag FindEntry looks for the first mode whichever was asked, and SetAmmo fills the
    // mode to its limit instead of writing the value.
    return m_owner && m_owner->GetWeaponState()->singleAmmo != 0;
}

bool WeaponInventory::IsMultiplayer() const
{
    return m_owner && m_owner->IsMultiplayer();
}

bool WeaponInventory::OwnerUsesTurret() const
{
    return m_owner && m_owner->GetCurrentStateIdOrZero() == Player::kUsingTurret;
}

// ---- Entries ----

WeaponEntry* WeaponInventory::GetEntry(int32_t index)
{
    // Null for an index out of range, so FindEntry's -1 can be passed straight in. The pointer
    // goes into the vector and must not be kept across AddEntry, which may move the entries.
    return index >= 0 && index < GetEntryCount() ? &m_entries[size_t(index)] : nullptr;
}

const WeaponEntry* WeaponInventory::GetEntry(int32_t index) const
{
    return index >= 0 && index < GetEntryCount() ? &m_entries[size_t(index)] : nullptr;
}

int32_t WeaponInventory::FirstOwning(int32_t type) const
{
    // A new entry owns its first mode from the start, so this finds a type's entry whatever
    // upgrades it has. With two entries of one type the first one wins.
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        if (m_entries[size_t(i)].type == type && m_entries[size_t(i)].owned[0])
            return i;
    return -1;
}

int32_t WeaponInventory::FindEntry(int32_t type, int32_t mode) const
{
    // Mode 0 stands in before the range test, so under the cheat even a mode the type lacks finds
    // the entry.
    if (CheatAllModes() && !IsRocketMode2(type, mode))
        mode = 0;
    if (!ValidMode(type, mode))
        return -1;
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        if (m_entries[size_t(i)].type == type && m_entries[size_t(i)].owned[mode])
            return i;
    return -1;
}

int32_t WeaponInventory::EntryAmmo(const WeaponEntry& entry, int32_t mode) const
{
    if (CheatAllWeapons() && !IsRocketMode2(entry.type, mode))
        return kCheatAmmo;
    return entry.sharedAmmo ? entry.ammo[0] : entry.ammo[mode];
}

int32_t WeaponInventory::GetAmmo(int32_t type, int32_t mode) const
{
    // The entry may have been found through mode 0 under the cheat, but the count read is still
    // that of the mode asked for.
    const WeaponEntry* entry = GetEntry(FindEntry(type, mode));
    return entry && mode >= 0 && mode < 3 ? EntryAmmo(*entry, mode) : 0;
}

int32_t WeaponInventory::GetAmmoLimit(int32_t type, int32_t mode)
{
    return WeaponAmmoLimits::GetAmmoLimit(type, mode);
}

bool WeaponInventory::HasAmmoForShot(int32_t type, int32_t mode, int32_t extra) const
{
    // Answers before ownership is looked at, so under the cheat a type not held passes too;
    // CanFire looks for the entry itself.
    if (CheatAllWeapons())
        return true;
    if (FindEntry(type, mode) < 0)
        return false;
    const int32_t cost = ShotCost(type, mode);
    // With a cost of 3 and 2 rounds left the shot is refused, but an extra of 1 makes 3 and allows
    // it. A cost of zero or less needs no rounds.
    return cost <= 0 || GetAmmo(type, mode) + extra >= cost;
}

// Each change of a count by SpendAmmo, AddAmmo and GiveWeapon ends here, where it is held between
// 0 and the type's limit. The result is 1 on every path, so it doesn't tell whether a count was
// written.
int32_t WeaponInventory::SetAmmo(int32_t value, int32_t type, int32_t mode)
{
    value = std::max(value, 0);
    WeaponEntry* entry = GetEntry(FindEntry(type, mode));
    if (!entry || mode < 0 || mode > 2)
        return 1;
    // SpendAmmo writes through here as well, so under the cheat a shot leaves the mode full.
    if (CheatAllModes() && !IsRocketMode2(type, mode)) {
        entry->ammo[mode] = GetAmmoLimit(type, mode);
        return 1;
    }
    // A sharing entry has one supply in the first slot, and the first mode's limit applies to it.
    // With a limit of 50, a value of 70 is stored as 50.
    const int32_t slot = entry->sharedAmmo ? 0 : mode;
    const int32_t written = std::min(value, GetAmmoLimit(type, slot));
    entry->ammo[slot] = written;
    // The arrows are one supply: the copies go straight into the other
    // bows' entries (through SetAmmo they would copy back and forth for
    // ever), unclamped by the receiving type's limits.
    auto copyTo = [&](int32_t index) {
        if (WeaponEntry* other = GetEntry(index))
            other->ammo[slot] = written;
    };
    // Whichever of the three bows was written, the other two receive the same count in the same
    // slot. A bow the player does not hold gives -1 and is passed over.
    if (type == kWeaponCrossBow || type == kWeaponTechBow)
        copyTo(FindEntry(kWeaponBow, 0));
    if (type == kWeaponBow || type == kWeaponCrossBow)
        copyTo(FindEntry(kWeaponTechBow, 0));
    if (type == kWeaponBow || type == kWeaponTechBow)
        copyTo(FirstOwning(kWeaponCrossBow));
    return 1;
}

namespace {

// A count and a change that data may set anywhere in 32 bits: summed wide,
// then held to 32 bits (SetAmmo holds the result within its limits).
int32_t AmmoAfterChange(int32_t count, int64_t change)
{
    // In 32 bits 2147483647 plus 1 would overflow; here the sum is exact and then comes down to
    // 2147483647.
    const int64_t sum = int64_t(count) + change;
    return sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

} // namespace

// With 10 rounds, spending 3 asks SetAmmo for 7, and spending 12 asks for -2, which it stores as
// 0. The amount is widened before its sign is turned, because the lowest 32-bit value has no
// positive twin.
void WeaponInventory::SpendAmmo(int32_t n, int32_t type, int32_t mode)
{
    // Read as GetAmmo reads: a mode that shares the first mode's rounds
    // spends from them.
    if (const WeaponEntry* entry = GetEntry(FindEntry(type, mode)); entry && mode >= 0 && mode < 3)
        SetAmmo(AmmoAfterChange(entry->ammo[entry->sharedAmmo ? 0 : mode], -int64_t(n)), type, mode);
}

void WeaponInventory::AddAmmo(int32_t n, int32_t type, int32_t mode)
{
    if (const WeaponEntry* entry = GetEntry(FindEntry(type, mode)); entry && mode >= 0 && mode < 3)
        SetAmmo(AmmoAfterChange(entry->ammo[entry->sharedAmmo ? 0 : mode], n), type, mode);
}

int32_t WeaponInventory::GetCurrentType() const
{
    const WeaponEntry* entry = GetEntry(m_current);
    // Type 0 is a real type, so a result of 0 doesn't by itself tell that nothing is held.
    return entry ? entry->type : 0;
}

int32_t WeaponInventory::GetCurrentMode() const
{
    const WeaponEntry* entry = GetEntry(m_current);
    return entry ? entry->currentMode : 0;
}

int32_t WeaponInventory::GetCurrentAmmo() const
{
    const WeaponEntry* entry = GetEntry(m_current);
    return entry ? GetAmmo(entry->type, entry->currentMode) : 0;
}

bool WeaponInventory::HasMode(int32_t mode) const
{
    return !m_entries.empty() && FindEntry(GetCurrentType(), mode) != -1;
}

// ---- Ownership ----

void WeaponInventory::AddEntry(int32_t type, int32_t mode)
{
    WeaponEntry entry;
    entry.type = type;
    // Type 0 starts disabled, and CanSelect refuses it until GiveWeapon or the cheat enables it.
    entry.enabled = type != 0 ? 1 : 0;
    m_entries.push_back(entry);
    // The entry must be in the list before this call, because EnableMode finds it by searching
    // there.
    EnableMode(type, mode);
}

// Handles a mode already owned, then one being gained. An owned mode always becomes its entry's
// mode in use, but the result is 1 only when the type is the current one. A gained mode returns 1
// for any type.
int32_t WeaponInventory::EnableMode(int32_t type, int32_t mode)
{
    if (mode < 0 || mode > 2)
        return 0;
    const int32_t found = FindEntry(type, mode);
    if (WeaponEntry* entry = GetEntry(found)) {
        // Not always a repeat: under the all-modes cheat the entry was found through mode 0, and
        // the mode asked for may not be owned yet.
        entry->owned[mode] = 1;
        entry->currentMode = uint8_t(mode);
        if (entry->type == GetCurrentType()) {
            m_current = found;
            return 1;
        }
        return 0;
    }
    if (!ValidMode(type, mode))
        return 0;
    const int32_t base = FirstOwning(type);
    WeaponEntry* entry = GetEntry(base);
    if (!entry)
        return 0;
    entry->owned[mode] = 1;
    // The hand moves to a newly gained mode only when its rounds cover one shot. With a cost of 2
    // and 1 round the mode is owned but the old one stays in use.
    if (entry->type == GetCurrentType() && entry->ammo[mode] >= ShotCost(type, mode)) {
        m_current = base;
        entry->currentMode = uint8_t(mode);
    }
    return 1;
}

int32_t WeaponInventory::GiveWeapon(int32_t type, int32_t mode, int32_t amount)
{
    // No entry owns a mode past the third, not even under the all-modes
    // cheat (which finds mode 0 for any).
    if (mode < 0 || mode > 2)
        return -1;
    const int32_t found = FindEntry(type, mode);
    WeaponEntry* entry = GetEntry(found);
    if (!entry)
        return -1;
    // Also brings back an entry that DisableEntry had turned off, even when no ammunition comes
    // with it.
    entry->enabled = 1;
    // Added to the rounds the mode counts from, as AddAmmo adds (taken wide:
    // SetAmmo clamps the sum).
    if (amount != 0) {
        const int64_t sum = int64_t(entry->ammo[entry->sharedAmmo ? 0 : mode]) + amount;
        SetAmmo(int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)), type, mode);
    }
    return found;
}

void WeaponInventory::DisableEntry(int32_t index)
{
    if (WeaponEntry* entry = GetEntry(index))
        entry->enabled = 0;
}

void WeaponInventory::EnableAllWithCheat()
{
    if (!CheatAllWeapons() || IsMultiplayer())
        return;
    // Run before the stepping loops, so that they can stop on entries that were disabled.
    for (WeaponEntry& entry : m_entries)
        entry.enabled = 1;
}

// ---- Selection ----

bool WeaponInventory::AllowedWhileStowed(int32_t index) const
{
    const WeaponEntry* entry = GetEntry(index);
    if (!entry)
        return false;
    // The minigun serves only in its first mode while a weapon is stowed; the war club serves in
    // any.
    if (index == FirstOwning(kWeaponMiniGun))
        return entry->currentMode == 0;
    return index == FirstOwning(kWeaponWarClub);
}

bool WeaponInventory::CanSelect(int32_t index) const
{
    const WeaponEntry* entry = GetEntry(index);
    if (!entry || OwnerUsesTurret())
        return false;
    // The current entry passes even when disabled or empty. SelectIndex then leaves it alone, as
    // there is nothing to switch to.
    if (index == m_current)
        return true;
    if (m_stowedIndex != -1 && !AllowedWhileStowed(index))
        return false;
    if (!entry->enabled)
        return false;
    if (CheatAllWeapons() || index == FirstOwning(kWeaponWarClub))
        return true;
    // Looks from the mode in use and wraps round: from mode 2 the order is 2, 0, 1. GetAmmo gives
    // 0 for a mode not owned, so rounds kept for a locked mode don't count.
    for (int32_t k = 0; k < 3; ++k)
        if (GetAmmo(entry->type, (entry->currentMode + k) % 3) > 0)
            return true;
    return false;
}

bool WeaponInventory::CanSelectType(int32_t type, int32_t mode) const
{
    return CanSelect(FindEntry(type, mode));
}

bool WeaponInventory::CanFire(int32_t type, int32_t mode, int32_t extra) const
{
    const int32_t found = FindEntry(type, mode);
    const WeaponEntry* entry = GetEntry(found);
    if (!entry || !entry->enabled)
        return false;
    if (CheatAllWeapons()) {
        // Even with the cheat this one mode needs real rounds, so the stored count is read
        // directly.
        if (IsRocketMode2(type, mode))
            return entry->ammo[2] > 0;
    } else if (!HasAmmoForShot(type, mode, extra)) {
        return false;
    }
    // While a weapon is stowed the same two weapons may fire that AllowedWhileStowed names, but
    // here the mode tested is the one being fired, not the entry's.
    if (m_stowedIndex == -1)
        return true;
    if (found == FirstOwning(kWeaponMiniGun))
        return mode == 0;
    return found == FirstOwning(kWeaponWarClub);
}

int32_t WeaponInventory::SelectIndex(int32_t index)
{
    if (!CanSelect(index) || index == m_current)
        return 0;
    WeaponEntry& entry = m_entries[size_t(index)];
    // If the mode in use is empty, the switch goes to the next one with rounds: from an empty mode
    // 1 with 5 rounds in mode 2, the weapon comes up in mode 2. The war club may be chosen without
    // ammunition, so its mode is left alone.
    if (entry.type != kWeaponWarClub) {
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t mode = (entry.currentMode + k) % 3;
            if (GetAmmo(entry.type, mode) > 0) {
                entry.currentMode = uint8_t(mode);
                break;
            }
        }
    }
    m_switchMode = entry.currentMode;
    // Noted before the exit starts, since CompleteSwitch reads it when the exit ends.
    m_pendingIndex = index;
    // Without a held weapon there is no exit to wait for.
    if (Weapon* weapon = GetWeaponActor())
        weapon->GoExit();
    else
        CompleteSwitch();
    return 1;
}

int32_t WeaponInventory::Select(int32_t type, int32_t mode)
{
    const int32_t found = FindEntry(type, mode);
    return found < 0 ? 0 : SelectIndex(found);
}

// Finds the entry without switching to it, so that Update can chain several steps. It returns 0
// when nothing fits, which is also the first entry's index; SelectIndex tests the answer again
// before using it.
int32_t WeaponInventory::FindNextSelectable(int32_t start, bool forward)
{
    EnableAllWithCheat();
    const int32_t count = GetEntryCount();
    if (OwnerUsesTurret() || count == 0)
        return 0;
    const int32_t currentType = GetCurrentType();
    int32_t index = start;
    for (int32_t step = 0; step < count; ++step) {
        // Adding the count keeps the backward step from going negative: from 0 of 5 entries it
        // goes to 4.
        index = forward ? (index + 1) % count : (index - 1 + count) % count;
        if (index >= 0 && CanSelect(index) && m_entries[size_t(index)].type != currentType)
            return index;
    }
    return 0;
}

int32_t WeaponInventory::SelectNextPrevious(bool forward)
{
    EnableAllWithCheat();
    const int32_t count = GetEntryCount();
    if (OwnerUsesTurret() || count == 0)
        return 0;
    const int32_t currentType = GetCurrentType();
    int32_t index = m_current;
    // One full turn at most. The last step lands on the starting entry again, and its type is
    // refused as the current one.
    for (int32_t step = 0; step < count; ++step) {
        index = forward ? (index + 1) % count : (index - 1 + count) % count;
        if (index >= 0 && CanSelect(index) && m_entries[size_t(index)].type != currentType)
            return SelectIndex(index);
    }
    return 0;
}

void WeaponInventory::CompleteSwitch()
{
    // A call with no switch waiting does nothing, nor does one whose pending entry isn't in the
    // list.
    if (m_pendingIndex == m_current || !GetEntry(m_pendingIndex))
        return;
    const int32_t previous = m_current;
    const int32_t oldType = GetCurrentType();
    Level* level = m_owner ? m_owner->GetLevel() : nullptr;
    m_current = m_pendingIndex;
    // The pending entry stays: the next step goes on from the one that failed.
    if (!CreateWeaponActor(level)) {
        m_current = previous;
        // The old weapon removed itself at the end of its exit, so after a failure it has to be
        // built again or the hand would stay empty. The owner is still told below, with the same
        // type as old and new.
        CreateWeaponActor(level);
    }
    if (m_owner)
        m_owner->OnWeaponChanged(oldType, GetCurrentType());
}

// Remembers the current entry, which at once limits what CanSelect and CanFire allow, and brings
// the held weapon out of an action it can't keep up. The actor itself is not removed here.
void WeaponInventory::StowWeapon()
{
    m_stowedIndex = m_current;
    Weapon* weapon = GetWeaponActor();
    if (!weapon)
        return;
    switch (GetCurrentType()) {
    case kWeaponMiniGun:
        // Only the flechettes serve under water.
        if (MiniGun* gun = AsMiniGun(weapon); gun && gun->GetMode() != 0)
            gun->ToFlechette();
        if (weapon->sounds)
            weapon->sounds->StopByKey(5, -1.0f);
        break;
    case kWeaponFlameThrower:
        // The flame is ended the same way as when the player lets the button go.
        weapon->FireRelease();
        break;
    case kWeaponSniperPistol:
        if (SniperPistol* pistol = AsSniperPistol(weapon); pistol && pistol->IsScoped()) {
            pistol->ExitSnipeMode();
            pistol->EnterState(SniperPistol::kSnipeExit);
            if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
                hud->SetDisplayMask(hud->GetDisplayMask() | Hud::kCrosshairAllowed);
        }
        break;
    case kWeaponTechBow:
        if (TechBow* bow = AsTechBow(weapon))
            bow->Stow();
        break;
    default:
        break;
    }
}

// Returns 1 when no weapon was stowed and 0 when one was. If the stowed entry is still the current
// one, SelectIndex changes nothing.
int32_t WeaponInventory::RestoreStowedWeapon()
{
    if (TechBow* bow = AsTechBow(GetWeaponActor()))
        bow->Unstow();
    if (m_stowedIndex == -1)
        return 1;
    const int32_t stowed = m_stowedIndex;
    m_stowedIndex = -1;
    SelectIndex(stowed);
    return 0;
}

// ---- The frame ----

void WeaponInventory::Update(float dt)
{
    // Steps are gathered in m_steps while the timer runs, then taken together as one switch. With
    // m_steps at -2 the search goes back twice from the pending entry, and only the last stop is
    // selected. A timer of exactly 0 means that no steps are waiting.
    if (m_switchDelay == 0.0f && m_stepTimer != 0.0f && !m_holdSteps) {
        m_stepTimer -= dt;
        if (m_stepTimer <= 0.0f) {
            int32_t index = m_pendingIndex;
            const int32_t steps = m_steps < 0 ? -m_steps : m_steps;
            for (int32_t i = 0; i < steps; ++i)
                index = FindNextSelectable(index, m_steps > 0);
            SelectIndex(index);
            m_steps = 0;
            m_stepTimer = 0.0f;
        }
    }
    m_switchDelay = std::max(m_switchDelay - dt, 0.0f);
    // Exactly -1 marks a countdown that isn't running, so any value below zero is set to it: 0.01
    // less a frame of 0.016 gives -0.006, stored as -1.
    for (float* countdown : {&m_cubeCountdown, &m_rocketCountdown}) {
        if (*countdown != -1.0f) {
            *countdown -= dt;
            if (*countdown < 0.0f)
                *countdown = -1.0f;
        }
    }
    // Surfaced: the weapon put away returns (the index cleared first, or
    // the stowed rules would refuse it).
    if (m_owner && !(m_owner->GetMovementFlags() & 0x200u) && m_stowedIndex != -1) {
        const int32_t stowed = m_stowedIndex;
        m_stowedIndex = -1;
        SelectIndex(stowed);
    }
    if (!PlayerGame::FlightGame()) {
        // Copies the shared rounds to the other two slots, so code that reads a slot directly, as
        // EnableMode does for its cost test, sees the same count.
        if (WeaponEntry* entry = GetEntry(m_current); entry && entry->sharedAmmo)
            entry->ammo[1] = entry->ammo[2] = entry->ammo[0];
    }
}

// ---- The held weapon ----

Weapon* WeaponInventory::GetWeaponActor() const
{
    return AsWeapon(m_weaponLink.Get());
}

void WeaponInventory::SetWeaponActor(Weapon* weapon)
{
    m_weaponLink.Set(weapon);
}

Weapon* WeaponInventory::CreateWeaponActor(Level* level)
{
    // Only the link is dropped. In a switch the old actor has already destroyed itself in
    // OnExitDone; elsewhere RemoveWeaponActor ends it.
    m_weaponLink.Clear();
    const WeaponEntry* entry = GetEntry(m_current);
    if (!level || !entry)
        return nullptr;
    const char* file = WeaponTypeRecord::Get(entry->type).actorFile;
    // A missing file would make a plain actor of the name: no weapon then.
    String resolved(Game::ResolvePathStatic(file));
    if (resolved.IsEmpty() || !g_fileHooks.Exists(resolved.CStr())) {
        LogPrintf("Weapon %s: no weapon file \"%s\".\n", GetWeaponTypeName(entry->type), file);
        return nullptr;
    }
    Actor* made = Level::CreateActorFromTypeFile(level, "Weapon", file);
    Weapon* weapon = AsWeapon(made);
    if (!weapon) {
        if (made)
            LogPrintf("Weapon %s: \"%s\" makes no weapon.\n", GetWeaponTypeName(entry->type), file);
        // The actor has not been handed to AddAndInitialiseActor yet, so it is deleted directly
        // rather than through Destroy.
        delete made;
        return nullptr;
    }
    if (m_owner && m_owner->GetPlayerType() == Player::kFlying) {
        delete weapon;
        return nullptr;
    }
    m_weaponLink.Set(weapon);
    // The owner comes before the mode, because Weapon::SetMode passes the mode on to the owner's
    // inventory. Both come before the weapon is initialised, since OnPropertiesRead picks its
    // section by the mode.
    weapon->SetOwner(m_owner);
    weapon->SetMode(entry->currentMode);
    weapon->SetVisible(m_weaponVisible != 0);
    Level::AddAndInitialiseActor(level, weapon, nullptr);
    return weapon;
}

void WeaponInventory::RemoveWeaponActor()
{
    if (Weapon* weapon = GetWeaponActor())
        weapon->Destroy();
    m_weaponLink.Clear();
}

void WeaponInventory::SetWeaponVisible(int32_t visible)
{
    // Kept as well as applied, so that the next weapon made starts with the same visibility.
    m_weaponVisible = visible;
    if (Weapon* weapon = GetWeaponActor())
        weapon->SetVisible(visible != 0);
}

// ---- Level start ----

void WeaponInventory::Setup(Level* level)
{
    if (level) {
        // If memory runs out the inventory goes on without a wheel display.
        if (auto* display = new (std::nothrow) WeaponWheelDisplay()) {
            Level::AddAndInitialiseActor(level, display, nullptr);
            m_wheelDisplay = display;
        }
    }
    m_pendingIndex = 0;
    m_switchMode = 0;
    m_shotgunShells = 0;
    m_placedObjects.clear();
    // Room for the full list is taken once, so adding objects up to the capacity doesn't move the
    // storage.
    m_placedObjects.reserve(size_t(IsMultiplayer() ? kPlacedCapacityMultiplayer : kPlacedCapacity));
}

// ---- Placed objects ----

Actor* WeaponInventory::GetPlacedObject(int32_t slot) const
{
    // Null for a slot out of range and also for one that has been emptied, so callers must test
    // each result.
    return slot >= 0 && slot < GetPlacedCount() ? m_placedObjects[size_t(slot)].Get() : nullptr;
}

// Below capacity the new object goes to the front. In a full list it takes the first empty slot,
// and with none empty the last object is dropped to make room.
void WeaponInventory::AddPlacedObject(Actor* actor)
{
    const size_t capacity = size_t(IsMultiplayer() ? kPlacedCapacityMultiplayer : kPlacedCapacity);
    if (m_placedObjects.size() < capacity) {
        m_placedObjects.insert(m_placedObjects.begin(), ActorRef(actor));
        return;
    }
    for (ActorRef& slot : m_placedObjects) {
        if (!slot.Get()) {
            slot.Set(actor);
            return;
        }
    }
    // Read before its slot is removed. Its effect starts only after the list holds the new object.
    Actor* oldest = m_placedObjects.back().Get();
    m_placedObjects.pop_back();
    m_placedObjects.insert(m_placedObjects.begin(), ActorRef(actor));
    if (GameActor* placed = AsGameActor(oldest))
        placed->SpawnAttachedEffect();
}

void WeaponInventory::RemovePlacedObject(Actor* actor)
{
    // The slot is emptied but stays in the list, where AddPlacedObject can fill it again once the
    // list is full. The null test keeps a null actor from matching slots that are already empty.
    for (ActorRef& slot : m_placedObjects)
        if (actor && slot.Get() == actor)
            slot.Clear();
}
