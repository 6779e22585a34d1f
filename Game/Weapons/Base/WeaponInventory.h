#pragma once
// The player's weapons, embedded in the player: the entries by weapon type,
// the held weapon actor and the wheel display that steps through them.
// Declared here with the operations the player calls, over the simplest
// inventory they describe: one entry a type (its index is the type), which
// GiveWeapon enables and Select makes current. The weapons' issue fills in
// the loadout, the modes, the ammunition limits, the switch and the wheel.
#include <cstdint>

class Level;
class Player;
class Weapon;
struct WeaponWheelDisplay;

class WeaponInventory {
public:
    // Weapon types 1 (war club) to 14 (crossbow).
    static constexpr int32_t kTypeCount = 15;

    WeaponInventory();
    ~WeaponInventory();
    WeaponInventory(const WeaponInventory&) = delete;
    WeaponInventory& operator=(const WeaponInventory&) = delete;

    void SetOwner(Player* owner) { m_owner = owner; }
    Player* GetOwner() const { return m_owner; }
    // The wheel display and the placed-object slots of the level.
    void Setup(Level* level);
    // The inventory for the level from its start loadout and the saved values.
    void RestoreOnLevelEnter();
    // The current weapon's actor ("Weapon") added to the level; removed.
    void CreateWeaponActor(Level* level);
    void RemoveWeaponActor();
    void Update(float dt);

    // The held weapon actor (null when none) and its type (0 when empty).
    Weapon* GetWeaponActor() const { return m_weaponActor; }
    void SetWeaponActor(Weapon* weapon) { m_weaponActor = weapon; }
    int32_t GetCurrentType() const { return m_currentType; }
    // The index of the entry of the type that owns the mode; -1 when none.
    int32_t FindEntry(int32_t type, int32_t mode) const;
    // The entry of (type, mode) enabled, with the amount added; -1 when none.
    int32_t GiveWeapon(int32_t type, int32_t mode, int32_t amount);
    void AddAmmo(int32_t amount, int32_t type, int32_t mode);
    int32_t GetAmmo(int32_t type) const;
    bool CanSelect(int32_t entry) const;
    bool CanSelectType(int32_t type, int32_t mode) const;
    void Select(int32_t type, int32_t mode);

    WeaponWheelDisplay* GetWheelDisplay() const { return m_wheelDisplay; }
    void SetWheelDisplay(WeaponWheelDisplay* display) { m_wheelDisplay = display; }
    // The steps the wheel timer performs and the timer (seconds).
    int32_t m_wheelSteps = 0;
    float m_wheelTimer = 0.0f;
    // 1 while a thrown guided device is out.
    int32_t m_guidedDeviceOut = 0;

private:
    struct Entry {
        int32_t enabled = 0;
        int32_t ammo = 0;
    };

    Player* m_owner = nullptr;
    Weapon* m_weaponActor = nullptr;
    int32_t m_currentType = 0;
    WeaponWheelDisplay* m_wheelDisplay = nullptr;
    Entry m_entries[kTypeCount];
};
