// The inventory between levels: the weapon items of "SaveFile.hst" written
// when a level is left, and the entries rebuilt from the level's loadout
// and those items when the next one is entered.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Base/WeaponWheel.h"
#include "Game/Weapons/Types/WeaponAmmoLimits.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

constexpr const char* kSaveFile = "SaveFile.hst";

// One log line put together piece by piece, written whole.
class LogLine {
public:
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...)
    {
        char buffer[128];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        m_text += buffer;
    }
    void Flush()
    {
        if (!m_text.empty())
            LogPrintf("%s", m_text.c_str());
        m_text.clear();
    }

private:
    std::string m_text;
};

// Ammunition held with a saved count added, from none up to the mode's
// limit. A loadout or a save may hold any count: the sum is taken wide.
int32_t CarriedAmmo(int32_t held, int32_t saved, int32_t limit)
{
    return int32_t(std::clamp<int64_t>(int64_t(held) + saved, 0, limit));
}

// Item n of the file (numbered from 1); 0 without the file or the item.
int32_t Item(HistoryFile* file, int32_t item)
{
    return file ? file->GetValue(item) : 0;
}

// Written straight into the item, clamped to its maximum (no change
// notification reaches the levels).
void WriteItem(HistoryFile& file, int32_t item, int32_t value)
{
    if (!file.IsItem(item))
        return;
    NameList::Item& entry = file.GetItem(item);
    entry.value = std::min(value, entry.maximum);
}

bool IsArrowType(int32_t type)
{
    return type == kWeaponBow || type == kWeaponTechBow || type == kWeaponCrossBow;
}

bool HasSeparateAmmo(int32_t type)
{
    return IsArrowType(type) || type == kWeaponMiniGun || type == kWeaponRocketLauncher;
}

// As the level's file lies on disk (a level loaded from a file is named by
// its resolved path).
String LevelName(Player* owner)
{
    Level* level = owner ? owner->GetLevel() : nullptr;
    return level ? PathForMessage(level->GetName()) : String("");
}

// Split-screen players enter their level together: the entry is logged by
// the first player the level lists (or by a player it does not list).
bool LogsTheEntry(Player* owner)
{
    Level* level = owner ? owner->GetLevel() : nullptr;
    if (!level)
        return true;
    for (size_t i = 0; i < level->players.Count(); ++i)
        if (level->players[i] == owner)
            return i == 0;
    return true;
}

} // namespace

void WeaponInventory::SaveOnLevelExit()
{
    SaveTo(PlayerGame::FindHistory(kSaveFile));
}

void WeaponInventory::SaveForGameSave()
{
    SaveTo(PlayerGame::FindHistory(kSaveFile), false);
}

void WeaponInventory::RestoreOnLevelEnter()
{
    KavanGame* game = KavanGame::Get();
    const bool loadout = game && game->loadoutPresent == 1 && game->loadoutActor;
    const bool loaded = game && game->EntersLoadedGame(m_owner ? m_owner->GetLevel() : nullptr);
    RestoreFrom(loadout ? &game->loadoutActor->loadout : nullptr, PlayerGame::FindHistory(kSaveFile), loaded);
}

void WeaponInventory::SaveTo(HistoryFile* save, bool leaving)
{
    if (leaving)
        LogPrintf("Leaving Level %s\n", LevelName(m_owner).CStr());
    else
        LogPrintf("Game save: the weapons held in %s\n", LevelName(m_owner).CStr());
    if (!save) {
        LogPrintf("Weapons not saved: there is no \"%s\".\n", kSaveFile);
        return;
    }
    LogLine line;
    for (const WeaponEntry& entry : m_entries) {
        const int32_t t = entry.type;
        if (t == kWeaponWarClub || t < 1 || t >= kTypeCount)
            continue;
        line.Add("Saving Weapon %d   ", t);
        // Flags are only ever raised.
        if (entry.enabled) {
            WriteItem(*save, 6 * t - 5, 1);
            line.Add("Enabled   ");
        }
        if (entry.owned[1]) {
            WriteItem(*save, 6 * t - 4, 1);
            line.Add("Upgrade 1   ");
        }
        if (entry.owned[2]) {
            WriteItem(*save, 6 * t - 3, 1);
            line.Add("Upgrade 2   ");
        }
        for (int32_t m = 0; m < 3; ++m)
            WriteItem(*save, 6 * t - 2 + m, entry.ammo[m]);
        line.Add("Ammo 0 = %d   Ammo 1 = %d   Ammo 2 = %d\n", entry.ammo[0], entry.ammo[1], entry.ammo[2]);
        line.Flush();
    }
}

void WeaponInventory::RestoreFrom(const WeaponLoadout* wheel, HistoryFile* save, bool savedWhole)
{
    m_entries.clear();
    m_current = 0;
    if (LogsTheEntry(m_owner))
        LogPrintf("Entering Level %s\n", LevelName(m_owner).CStr());
    LogLine line;

    if (wheel) {
        const WeaponLoadout& loadout = *wheel;
        for (int32_t n = 0; n < WeaponLoadout::kSlotCount; ++n) {
            // The range is checked before the type is worked out: the slot may hold any 32-bit number.
            const int32_t slot = loadout.weaponSlot[n];
            if (slot < 0 || slot >= kTypeCount - 1) {
                LogPrintf("Weapon Wheel: \"WeaponSlot%d\" %d names no weapon (0 to 13); the slot adds nothing.\n", n,
                    loadout.weaponSlot[n]);
                continue;
            }
            const int32_t t = slot + 1;
            if (FirstOwning(t) != -1)
                continue;
            AddEntry(t, 0);
            WeaponEntry& entry = m_entries.back();
            entry.ammo[0] = loadout.ammoUpgrade0[n];
            entry.enabled = loadout.startsOffWithWeapon[n];
            if (IsArrowType(t)) {
                entry.sharedAmmo = 0;
                entry.owned[1] = entry.owned[2] = 1;
                entry.ammo[1] = loadout.ammoUpgrade1[n];
                entry.ammo[2] = loadout.ammoUpgrade2[n];
            } else if (HasSeparateAmmo(t)) {
                entry.sharedAmmo = 0;
                if (loadout.upgrade1[n]) {
                    entry.owned[1] = 1;
                    entry.ammo[1] = loadout.ammoUpgrade1[n];
                }
                if (loadout.upgrade2[n]) {
                    entry.owned[2] = 1;
                    entry.ammo[2] = loadout.ammoUpgrade2[n];
                }
            } else {
                entry.sharedAmmo = 1;
                if (loadout.upgrade2[n]) {
                    entry.owned[2] = 1;
                    entry.ammo[2] = loadout.ammoUpgrade2[n];
                }
                if (loadout.upgrade1[n]) {
                    entry.owned[1] = 1;
                    entry.ammo[1] = loadout.ammoUpgrade1[n];
                }
            }
            line.Add("Weapon %s    ", GetWeaponTypeName(t));
            // The saved items override the loadout, but for the club and the bow.
            if (t != kWeaponWarClub && t != kWeaponBow) {
                if (Item(save, 6 * t - 5) == 0 && entry.enabled) {
                    entry.enabled = 0;
                    line.Add("Disabled    ");
                }
                entry.owned[1] = Item(save, 6 * t - 4) != 0;
                if (entry.owned[1])
                    line.Add("Upgrade 1      ");
                entry.owned[2] = Item(save, 6 * t - 3) != 0;
                if (entry.owned[2])
                    line.Add("Upgrade 2      ");
            }
            // A loaded game's save counted the loadout's rounds already.
            for (int32_t m = 0; m < 3; ++m)
                entry.ammo[m] = CarriedAmmo(savedWhole ? 0 : entry.ammo[m], Item(save, 6 * t - 2 + m),
                                            GetAmmoLimit(t, m));
            line.Add("Ammo 0 = %d      Ammo 1 = %d      Ammo 2 = %d\n", entry.ammo[0], entry.ammo[1], entry.ammo[2]);
            line.Flush();
            entry.currentMode = 0;
            if (t == kWeaponRocketLauncher)
                entry.ammo[2] = 0;
        }
        // The weapons a loaded game's player had picked up besides the loadout.
        for (int32_t t = kWeaponWarClub + 1; savedWhole && t < kTypeCount; ++t) {
            if (Item(save, 6 * t - 5) == 0 || FirstOwning(t) != -1)
                continue;
            AddEntry(t, 0);
            WeaponEntry& entry = m_entries.back();
            entry.enabled = 1;
            entry.sharedAmmo = HasSeparateAmmo(t) ? 0 : 1;
            entry.owned[1] = IsArrowType(t) || Item(save, 6 * t - 4) != 0;
            entry.owned[2] = IsArrowType(t) || Item(save, 6 * t - 3) != 0;
            for (int32_t m = 0; m < 3; ++m)
                entry.ammo[m] = CarriedAmmo(0, Item(save, 6 * t - 2 + m), GetAmmoLimit(t, m));
            entry.currentMode = 0;
            if (t == kWeaponRocketLauncher)
                entry.ammo[2] = 0;
            line.Add("Weapon %s    Saved    Ammo 0 = %d      Ammo 1 = %d      Ammo 2 = %d\n", GetWeaponTypeName(t),
                     entry.ammo[0], entry.ammo[1], entry.ammo[2]);
            line.Flush();
        }
    } else {
        int32_t unnamed = 0;
        int32_t repeated = 0;
        for (int32_t r = 1; r < WeaponTypeRecord::kCount; ++r) {
            const int32_t t = WeaponTypeRecord::Get(r).weapon;
            if (t < 1 || t >= kTypeCount) {
                ++unnamed;
                continue;
            }
            // One entry a type, as the loadout's slots make them.
            if (FirstOwning(t) != -1) {
                ++repeated;
                continue;
            }
            AddEntry(t, 0);
            WeaponEntry& entry = m_entries.back();
            entry.ammo[0] = 0;
            entry.enabled = 0;
            if (IsArrowType(t))
                entry.owned[1] = entry.owned[2] = 1;
            entry.sharedAmmo = HasSeparateAmmo(t) ? 0 : 1;
            if (t != kWeaponWarClub) {
                if (Item(save, 6 * t - 4) != 0)
                    entry.owned[1] = 1;
                if (Item(save, 6 * t - 3) != 0)
                    entry.owned[2] = 1;
                entry.ammo[0] = CarriedAmmo(0, Item(save, 6 * t - 2), GetAmmoLimit(t, 0));
                entry.ammo[1] = CarriedAmmo(entry.ammo[1], Item(save, 6 * t - 1), GetAmmoLimit(t, 1));
                entry.ammo[2] = CarriedAmmo(entry.ammo[2], Item(save, 6 * t), GetAmmoLimit(t, 2));
            }
            entry.currentMode = 0;
            if (t == kWeaponRocketLauncher)
                entry.ammo[2] = 0;
        }
        if (unnamed)
            LogPrintf("Entering Level: %d weapon records name no weapon type (their files were not read); no "
                      "entries for them.\n",
                unnamed);
        if (repeated)
            LogPrintf("Entering Level: %d weapon records name a weapon type an earlier record named; no entries for "
                      "them.\n",
                repeated);
        if (!m_entries.empty())
            m_entries.front().enabled = 1;
    }
    PoolArrowAmmo();
}

void WeaponInventory::PoolArrowAmmo()
{
    int64_t sums[3] = {0, 0, 0};
    for (const WeaponEntry& entry : m_entries)
        if (IsArrowType(entry.type))
            for (int32_t m = 0; m < 3; ++m)
                sums[m] += entry.ammo[m];
    const int32_t limits[3] = {40, 15, 10};
    for (WeaponEntry& entry : m_entries)
        if (IsArrowType(entry.type))
            for (int32_t m = 0; m < 3; ++m)
                entry.ammo[m] = int32_t(std::min<int64_t>(sums[m], limits[m]));
}
