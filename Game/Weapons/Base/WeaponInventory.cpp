#include "Game/Weapons/Base/WeaponInventory.h"

WeaponInventory::WeaponInventory() = default;

WeaponInventory::~WeaponInventory() = default;

void WeaponInventory::Setup(Level*) { }

void WeaponInventory::RestoreOnLevelEnter() { }

void WeaponInventory::CreateWeaponActor(Level*) { }

void WeaponInventory::RemoveWeaponActor() { }

void WeaponInventory::Update(float) { }

int32_t WeaponInventory::FindEntry(int32_t type, int32_t mode) const
{
    if (type <= 0 || type >= kTypeCount || mode != 0 || !m_entries[type].enabled)
        return -1;
    return type;
}

int32_t WeaponInventory::GiveWeapon(int32_t type, int32_t mode, int32_t amount)
{
    if (type <= 0 || type >= kTypeCount || mode != 0)
        return -1;
    m_entries[type].enabled = 1;
    if (amount != 0)
        AddAmmo(amount, type, mode);
    return type;
}

void WeaponInventory::AddAmmo(int32_t amount, int32_t type, int32_t mode)
{
    const int32_t entry = FindEntry(type, mode);
    if (entry >= 0)
        m_entries[entry].ammo += amount;
}

int32_t WeaponInventory::GetAmmo(int32_t type) const
{
    return type > 0 && type < kTypeCount ? m_entries[type].ammo : 0;
}

bool WeaponInventory::CanSelect(int32_t entry) const
{
    return entry > 0 && entry < kTypeCount && m_entries[entry].enabled;
}

bool WeaponInventory::CanSelectType(int32_t type, int32_t mode) const
{
    return CanSelect(FindEntry(type, mode));
}

void WeaponInventory::Select(int32_t type, int32_t mode)
{
    if (CanSelectType(type, mode))
        m_currentType = type;
}
