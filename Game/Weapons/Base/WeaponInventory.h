#pragma once
// The weapons of one player, embedded in it: which types it has and which
// of their modes (upgrades), the ammunition of every mode, the entry in the
// hand and the two-phase switch to another (the held weapon plays its exit,
// then asks for the next), the stepped next/previous choice, the weapon put
// away under water, the placed mines, the closed wheel display and the
// countdowns single weapon classes keep here. Between levels the state
// goes through "SaveFile.hst" (WeaponInventoryCarryOver.cpp).
#include <cstdint>
#include <vector>

#include "Game/Weapons/Base/WeaponEntry.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;
class HistoryFile;
class Level;
class Player;
class Weapon;
struct WeaponLoadout;
struct WeaponWheelDisplay;

class WeaponInventory {
public:
    // Weapon types 1 (war club) to 14 (crossbow).
    static constexpr int32_t kTypeCount = 15;
    // Cheat ammunition.
    static constexpr int32_t kCheatAmmo = 999;
    // Placed mines kept at once.
    static constexpr int32_t kPlacedCapacity = 30;
    static constexpr int32_t kPlacedCapacityMultiplayer = 5;
    // Next and previous presses gathered this long into one switch.
    static constexpr float kStepDelay = 0.2f;

    WeaponInventory();
    virtual ~WeaponInventory();
    WeaponInventory(const WeaponInventory&) = delete;
    WeaponInventory& operator=(const WeaponInventory&) = delete;

    void SetOwner(Player* owner) { m_owner = owner; }
    Player* GetOwner() const { return m_owner; }

    // ---- Level start and end ----
    // The closed wheel display added to the level; the switch fields reset.
    void Setup(Level* level);
    // The entries rebuilt from the level's loadout and the saved items.
    void RestoreOnLevelEnter();
    // The weapon items of "SaveFile.hst" written (raised flags, clamped ammunition).
    void SaveOnLevelExit();
    // The same for a game save made while the level goes on: logged as the
    // weapons held in the level, not as the level left.
    void SaveForGameSave();
    // The same on the loadout (null: none) and the save file (null: every
    // item reads 0, nothing is written). With `savedWhole` (the level of a
    // loaded game, whose save holds what the loadout gave) the saved
    // ammunition replaces the loadout's, and saved weapons the loadout lacks
    // are listed too.
    void RestoreFrom(const WeaponLoadout* loadout, HistoryFile* save, bool savedWhole = false);
    void SaveTo(HistoryFile* save, bool leaving = true);
    // The arrows of the bow, tech bow and crossbow added up and shared.
    void PoolArrowAmmo();

    // ---- The held weapon ----
    // The current entry's weapon ("Weapon") made from its type's file; null
    // when that makes no weapon.
    Weapon* CreateWeaponActor(Level* level);
    void RemoveWeaponActor();
    Weapon* GetWeaponActor() const;
    // A weapon the tests (and the player's stand-ins) hold directly.
    void SetWeaponActor(Weapon* weapon);
    void SetWeaponVisible(int32_t visible);
    void Update(float dt);

    // ---- Lookup and ammunition ----
    int32_t FindEntry(int32_t type, int32_t mode) const;
    int32_t GetAmmo(int32_t type, int32_t mode) const;
    static int32_t GetAmmoLimit(int32_t type, int32_t mode);
    // `extra` rounds counted as if held (the shotgun's loaded shells).
    bool HasAmmoForShot(int32_t type, int32_t mode, int32_t extra = 0) const;
    // Always 1; see the .cpp.
    int32_t SetAmmo(int32_t value, int32_t type, int32_t mode);
    void SpendAmmo(int32_t n, int32_t type, int32_t mode);
    void AddAmmo(int32_t n, int32_t type, int32_t mode);
    int32_t GetCurrentAmmo() const;
    // The current entry's type, 0 without entries.
    int32_t GetCurrentType() const;
    int32_t GetCurrentMode() const;
    bool HasMode(int32_t mode) const;

    // ---- Ownership ----
    void AddEntry(int32_t type, int32_t mode);
    int32_t EnableMode(int32_t type, int32_t mode);
    int32_t GiveWeapon(int32_t type, int32_t mode, int32_t amount);
    void DisableEntry(int32_t index);
    void EnableAllWithCheat();

    // ---- Selection ----
    bool CanSelect(int32_t index) const;
    bool CanSelectType(int32_t type, int32_t mode) const;
    bool CanFire(int32_t type, int32_t mode, int32_t extra = 0) const;
    int32_t SelectIndex(int32_t index);
    int32_t Select(int32_t type, int32_t mode);
    int32_t SelectNextPrevious(bool forward);
    int32_t FindNextSelectable(int32_t start, bool forward);
    // The old weapon has played its exit: the pending entry's weapon made.
    void CompleteSwitch();
    void StowWeapon();
    int32_t RestoreStowedWeapon();

    // ---- Placed objects (weak: a mine that goes empties its slot) ----
    void AddPlacedObject(Actor* actor);
    void RemovePlacedObject(Actor* actor);
    int32_t GetPlacedCount() const { return int32_t(m_placedObjects.size()); }
    Actor* GetPlacedObject(int32_t slot) const;

    // ---- Reads of the entries ----
    int32_t GetEntryCount() const { return int32_t(m_entries.size()); }
    // Null out of range.
    WeaponEntry* GetEntry(int32_t index);
    const WeaponEntry* GetEntry(int32_t index) const;
    int32_t GetCurrentIndex() const { return m_current; }
    int32_t GetPendingIndex() const { return m_pendingIndex; }
    int32_t GetStowedIndex() const { return m_stowedIndex; }
    uint8_t GetSwitchMode() const { return m_switchMode; }
    int32_t GetWeaponVisible() const { return m_weaponVisible; }
    WeaponWheelDisplay* GetWheelDisplay() const { return m_wheelDisplay; }
    void SetWheelDisplay(WeaponWheelDisplay* display) { m_wheelDisplay = display; }

    // ---- Fields, in their order ----
    std::vector<WeaponEntry> m_entries;
    int32_t m_current = 0;
    WeaponWheelDisplay* m_wheelDisplay = nullptr; // an actor of the level
    float m_switchDelay = 0.0f;
    int32_t m_steps = 0;         // pending next (+) and previous (-) steps
    float m_stepTimer = 0.0f;    // seconds until they are applied
    int32_t m_holdSteps = 0;     // while set the step timer waits
    int32_t m_stowedIndex = -1;
    uint8_t m_switchMode = 0;
    uint8_t m_shotgunShells = 0; // kept while the shotgun is not in the hand
    std::vector<ActorRef> m_placedObjects;
    Player* m_owner = nullptr;
    ActorRef m_weaponLink;
    int32_t m_pendingIndex = 0;
    float m_cubeCountdown = -1.0f;
    float m_rocketCountdown = -1.0f;
    int32_t m_weaponVisible = 1;
    // 1 while a thrown guided device is out (the player's).
    int32_t m_guidedDeviceOut = 0;

private:
    bool CheatAllWeapons() const;
    bool CheatAllModes() const;
    bool IsMultiplayer() const;
    bool OwnerUsesTurret() const;
    // The first entry of the type owning mode 0, -1 when none.
    int32_t FirstOwning(int32_t type) const;
    // The entry's ammunition of the mode, as GetAmmo reads it.
    int32_t EntryAmmo(const WeaponEntry& entry, int32_t mode) const;
    // The stowed rules: only these two may be chosen or fired.
    bool AllowedWhileStowed(int32_t index) const;
};
