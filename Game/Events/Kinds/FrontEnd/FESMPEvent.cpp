/*
 * Starts a local multiplayer match from what the menus left in history files. Execute creates the
 * mode, fills in its options and limits, installs it as the game's rules, clears the old levels,
 * adds the joined players, and last adds and starts the chosen level. Level paths, player files
 * and names come from text tables by item number. A missing history file reads as zeros
 * throughout, so each setting falls back to what 0 means for it.
 */
#include "Game/Events/Kinds/FrontEnd/FESMPEvent.h"

#include <cctype>
#include <cstdint>
#include <new>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/CreateMultiplayerMode.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Game/Shell/Session/PlayerProfile.h"

namespace {

int32_t Item(HistoryFile* file, int32_t item)
{
    return file ? file->GetValue(item) : 0;
}

// A history value that the menus step within a small range may hold any
// 32-bit number in a damaged file: clamped before any arithmetic.
int32_t ItemWithin(HistoryFile* file, int32_t item, int32_t low, int32_t high)
{
    const int32_t value = Item(file, item);
    return value < low ? low : value > high ? high : value;
}

// The largest text table item (items are numbered from 1 to 0xFFFF).
constexpr int32_t kLastTableItem = 0xFFFF;
// The flying deathmatch's levels follow 13 others in the level table.
constexpr int32_t kFlyingLevelOffset = 14;
// Time limits in minutes whose seconds a 32-bit count holds.
constexpr int32_t kMaxTimeLimitMinutes = int32_t(UINT32_MAX / 60);
// Frag limits that bag tag's seconds (60 times the limit) hold.
constexpr int32_t kMaxFragLimit = INT32_MAX / 60;

// Item n (from 1) of a loaded text table; null when the table is not loaded
// or the entry is missing.
const char* TableText(const char* table, int32_t n)
{
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    TextTable* found = texts ? texts->FindTable(table) : nullptr;
    if (!found || n < 1 || n > 0xFFFF)
        return nullptr;
    // The table's id fills the high 16 bits and the item the low 16: id 3 with item 5 gives
    // 0x30005. The range check above keeps n out of the id's bits.
    const char* text = texts->GetText(found->GetId() << 16 | uint32_t(n));
    return text && *text ? text : nullptr;
}

// A table that is found but holds no texts counts as not loaded.
bool TableLoaded(const char* table)
{
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    TextTable* found = texts ? texts->FindTable(table) : nullptr;
    return found && found->Texts().Count() > 0;
}

// Arsenal items and their weapon bits.
struct ArsenalBit {
    int32_t item;
    uint32_t bit;
};
// Items 8 and 10 have no row, so their values are ignored by both masks.
constexpr ArsenalBit kArsenal[] = {{1, 0x4},    {2, 0x8},   {3, 0x10},  {4, 0x20}, {5, 0x40},
                                   {6, 0x80},   {7, 0x1000}, {9, 0x200}, {11, 0x800}};
constexpr int32_t kExcludedOffset = 17;  // items 18 to 28

} // namespace

uint32_t FESMPEvent::ArsenalMask(HistoryFile* arsenal)
{
    uint32_t mask = 0;
    for (const ArsenalBit& row : kArsenal)
        if (Item(arsenal, row.item) == 1)
            mask |= row.bit;
    return mask;
}

uint32_t FESMPEvent::ExcludedArsenalMask(HistoryFile* arsenal)
{
    // Bit 0x1 is set whatever the file says, so this mask is never zero, unlike that of
    // ArsenalMask.
    uint32_t mask = 0x1;
    for (const ArsenalBit& row : kArsenal)
        if (Item(arsenal, row.item + kExcludedOffset) == 1)
            mask |= row.bit;
    return mask;
}

void FESMPEvent::ApplyOptions(MultiplayerMode* mode, HistoryFile* advanced, HistoryFile* arsenal)
{
    // Only the exact value 1 switches an option on; any other number reads as off.
    auto on = [&](int32_t item) { return Item(advanced, item) == 1; };
    uint32_t options = 0;
    if (on(1))
        options |= 0x1;
    if (on(3))
        options |= 0x2;
    if (on(5))
        options |= 0x8;
    if (on(6))
        options |= 0x100;
    uint32_t flags = 0;
    if (on(2))
        flags |= 0x1;
    if (on(7))
        flags |= 0x2;
    if (on(11))
        flags |= 0x4;
    uint32_t pickups = 0;
    // Items 9 and 10 work the other way round: 0 sets the bit, so without a file pickups becomes
    // 0x3.
    if (Item(advanced, 9) == 0)
        pickups |= 0x1;
    if (Item(advanced, 10) == 0)
        pickups |= 0x2;
    const bool full = on(4);
    mode->arsenalMask = full ? kFullArsenal : ArsenalMask(arsenal);
    mode->excludedArsenalMask = full ? kFullArsenal : ExcludedArsenalMask(arsenal);
    // Added after the masks are chosen, so it holds with the full arsenal too; the excluded mask
    // does not get it.
    if (on(12))
        mode->arsenalMask |= 0x2000;
    mode->advancedFlags = flags;
    mode->pickupClasses = pickups;
    mode->options = options;
    mode->playerOption = on(8) ? 1 : 0;
}

void FESMPEvent::AddLocalPlayer(int32_t n, HistoryFile* join, bool flying)
{
    LocalSession* session = LocalSession::Get();
    if (!session)
        return;
    // Each player has three items, the model at 3n - 1 and the team at 3n: 2 and 3 for player 1,
    // 11 and 12 for player 4. The clamp keeps model + 1 a valid table item.
    const int32_t model = ItemWithin(join, 3 * n - 1, 0, kLastTableItem - 1);
    String name(TableText(kModelTable, model + 1) ? TableText(kModelTable, model + 1) : "");
    // The cast matters because toupper is undefined for negative char values, which accented
    // letters can give.
    for (int32_t i = 0; i < int32_t(name.Length()); ++i)
        name.Data()[i] = char(std::toupper(static_cast<unsigned char>(name.Data()[i])));
    const char* file = LocalSession::kFlyingPlayerFile;
    if (!flying) {
        // The listed file is used when the actor table has one for this model, otherwise the
        // fallback; flying matches ignore the model here but still take the name from it.
        const char* listed = TableLoaded(kActorTable) ? TableText(kActorTable, model + 1) : nullptr;
        file = listed ? listed : kFallbackPlayer;
    }
    Team* team = Team::Get(Item(join, 3 * n) != 0 ? Team::kGreen : Team::kYellow);
    // Players count from 1 in the history file but from 0 in the profile. If the allocation fails,
    // this player is left out and the match goes on.
    if (PlayerProfile* profile = new (std::nothrow) PlayerProfile(n - 1, file, name.CStr(), team))
        session->AddPlayer(profile);
}

void FESMPEvent::Execute(Actor*, Actor*, Actor* target)
{
    KavanGame* game = KavanGame::Get();
    if (!target || !game)
        return;
    HistoryFile* setup = game->FindHistoryFile("Multiplayer.hst");
    const int32_t modeNumber = Item(setup, 1);
    // The upper bound leaves room for the larger offset added below: 65521 + 14 is 65535, the last
    // table item.
    const int32_t levelIndex = ItemWithin(setup, 2, 0, kLastTableItem - kFlyingLevelOffset);
    MultiplayerMode* mode = CreateMultiplayerMode(modeNumber);
    if (!mode)
        return;
    ApplyOptions(mode, game->FindHistoryFile("MultiAdvancedOptions.hst"), game->FindHistoryFile("MultiArsenal.hst"));
    mode->scoreLimit = ItemWithin(setup, 3, 0, kMaxFragLimit);
    // The clamp keeps the product within 32 bits: 71582788 minutes give 4294967280 seconds.
    mode->timeLimit = uint32_t(ItemWithin(setup, 4, 0, kMaxTimeLimitMinutes)) * 60u;
    mode->matchCountdown.duration = float(mode->timeLimit);
    game->InstallRules(mode);
    // Without a level table the new rules stay installed, but the loaded levels are kept and no
    // player is added.
    if (!TableLoaded(kLevelTable))
        return;
    const bool flying = mode->GetModeBit() == MultiplayerMode::kFlyingDeathmatch;
    // Index 0 means item 1, or item 14 for mode number 13.
    const char* path = TableText(kLevelTable, levelIndex + (modeNumber == 13 ? kFlyingLevelOffset : 1));
    game->UnloadAllLevels();
    game->ClearLevelQueue();
    HistoryFile* join = game->FindHistoryFile("MultiPlayerJoin.hst");
    // Items 13 to 16 tell which of the four players joined, just past the last player's team item.
    for (int32_t n = 1; n <= 4; ++n)
        if (Item(join, 12 + n) == 1)
            AddLocalPlayer(n, join, flying);
    mode->AddLevel(path ? path : "");
    mode->StartLevel(true);
}
