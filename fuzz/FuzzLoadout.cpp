// The weapons' carry-over over any bytes: the input up to its first NUL is
// a "Weapon Wheel" loadout's text, the rest the items of "SaveFile.hst" as
// little-endian {value, maximum} pairs (at most 100 items). The first byte
// after the NUL switches the two ammunition cheats. A player's inventory is
// rebuilt from both, stepped through selections and ammunition changes, and
// saved. Checked: every entry is a weapon type (1 to 14) listed once, the
// current index stays inside the entries, and every saved item keeps its
// maximum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Text/StringArray.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Base/WeaponWheel.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckLoadout(bool condition)
{
    if (!condition)
        std::abort();
}

int32_t Word(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void CheckEntries(const WeaponInventory& inventory)
{
    bool seen[WeaponInventory::kTypeCount] = {};
    for (const WeaponEntry& entry : inventory.m_entries) {
        CheckLoadout(entry.type >= 1 && entry.type < WeaponInventory::kTypeCount);
        CheckLoadout(!seen[entry.type]);
        seen[entry.type] = true;
    }
    CheckLoadout(inventory.m_entries.empty() || (inventory.GetCurrentIndex() >= 0
                                             && inventory.GetCurrentIndex() < inventory.GetEntryCount()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = nul ? size_t(nul - data) : size;
    const uint8_t* rest = nul ? nul + 1 : data + size;
    const size_t restSize = nul ? size - textSize - 1 : 0;

    WeaponWheel wheel("wheel", "Weapon Wheel", nullptr);
    TextPropertyReader reader;
    if (textSize > 0 && reader.OpenMemory(data, int32_t(textSize))) {
        int entries = 0;
        while (reader.Next() && !reader.AtEnd() && entries++ < 10000)
            wheel.ReadProperty(reader);
    }

    StringArray names;
    names.PushBackCopy(String("SaveFile"));
    const size_t items = restSize > 1 ? (restSize - 1) / 8 < 100 ? (restSize - 1) / 8 : 100 : 0;
    for (size_t i = 0; i < items; ++i)
        names.PushBackCopy(String(("Item" + std::to_string(i + 1)).c_str()));
    HistoryFile save(1, "SaveFile.hst", names);
    for (size_t i = 0; i < items; ++i) {
        NameList::Item& item = save.GetItem(int32_t(i + 1));
        item.value = Word(rest + 1 + 8 * i);
        item.maximum = Word(rest + 5 + 8 * i);
    }

    WeaponTypeRecord::ResetAll();
    for (int32_t type = 0; type < WeaponTypeRecord::kCount; ++type)
        WeaponTypeRecord::Get(type).weapon = restSize > 0 && (rest[0] & 0x10) ? type : int32_t(size % 20) - 2;
    {
        Player player("player", "Player", nullptr, 0, 0);
        player.GetWeaponState()->infiniteAmmo = restSize > 0 ? rest[0] & 1 : 0;
        player.GetWeaponState()->singleAmmo = restSize > 0 ? (rest[0] >> 1) & 1 : 0;
        WeaponInventory& inventory = player.GetInventory();
        const bool useWheel = restSize == 0 || !(rest[0] & 0x20);
        inventory.RestoreFrom(useWheel ? &wheel.loadout : nullptr, items ? &save : nullptr);
        CheckEntries(inventory);
        for (size_t i = 0; i < restSize && i < 64; ++i) {
            const int32_t type = rest[i] % 16;
            const int32_t mode = (rest[i] >> 4) % 4;
            switch (i % 6) {
            case 0: inventory.SetAmmo(int32_t(rest[i]) - 64, type, mode); break;
            case 1: inventory.SelectIndex(type); break;
            case 2: inventory.GiveWeapon(type, mode, rest[i]); break;
            case 3: inventory.EnableMode(type, mode); break;
            case 4: inventory.CanFire(type, mode); inventory.CanSelectType(type, mode); break;
            default:
                inventory.m_steps = int32_t(rest[i] % 7) - 3;
                inventory.m_stepTimer = 0.1f;
                inventory.Update(0.3f);
                break;
            }
            CheckEntries(inventory);
        }
        inventory.SaveTo(items ? &save : nullptr);
        for (size_t i = 0; i < items; ++i) {
            const NameList::Item& item = save.GetItem(int32_t(i + 1));
            CheckLoadout(item.value == Word(rest + 1 + 8 * i) || item.value <= item.maximum);
        }
    }
    WeaponTypeRecord::ResetAll();
    return 0;
}
