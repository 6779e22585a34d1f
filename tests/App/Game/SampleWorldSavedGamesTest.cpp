// Saved games in the running game: the player walks into the Meadow's save
// point, which saves the game to the slot of the game in play; the program
// is started again on the same install folder (the save copied into the
// third slot too), the menu's "Load" lists the slots as the save device's
// space check finds them, and the chosen slot comes back as the saved level
// with the saved items and becomes the game's slot. A slot without a save
// says so and stays on the screen; "Back" returns to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "App/Save/SaveJob.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "GameFixture.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleArms.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SampleSavePoint.h"
#include "tools/SaveBufferWriter.h"
#include "tools/SaveSlotWriter.h"

namespace {

using Tools::SampleFrontEnd;
using Tools::SampleSavePoint;

// The game's slot files: a 28-byte header, then the save buffer.
constexpr size_t kSlotHeader = 28;

// A player's weapons as a save keeps them: per type, whether it is usable
// and each mode's rounds.
std::vector<std::string> Arms(const WeaponInventory& inventory)
{
    std::vector<std::string> arms;
    for (int32_t i = 0; i < inventory.GetEntryCount(); ++i) {
        const WeaponEntry* e = inventory.GetEntry(i);
        arms.push_back(std::to_string(e->type) + (e->enabled ? " enabled" : " disabled") + " " +
                       std::to_string(e->ammo[0]) + "/" + std::to_string(e->ammo[1]) + "/" +
                       std::to_string(e->ammo[2]));
    }
    std::sort(arms.begin(), arms.end());
    return arms;
}

// The save point's counter 1: 1 while its save runs.
int32_t Saving(Actor* point)
{
    ActorExtras* extras = point->GetExtras();
    return extras && extras->counters && extras->counters->Count() >= 1 ? (*extras->counters)[0].value : -1;
}

class SampleWorldSavedGames : public SampleWorld {
protected:
    void Customise() override
    {
        passMenu = false;
        CalibrateTimeStampClock();
    }
    void TearDown() override
    {
        if (GetPadScript() == &m_script)
            InstallPadScript(nullptr);
        SampleWorld::TearDown();
    }

    void Script(const std::string& text)
    {
        ASSERT_TRUE(m_script.Parse(text, nullptr));
        InstallPadScript(&m_script);
    }

    static Level* Top() { return g_game ? g_game->GetTopLevel() : nullptr; }
    static bool TopIs(const char* name) { return Top() && PadScript::NamesLevel(name, Top()->GetName()); }
    static Widget* Find(const char* name)
    {
        Actor* actor = Top() ? Top()->FindActorByName(name) : nullptr;
        return actor ? AsWidget(actor) : nullptr;
    }
    static std::string TextOf(const std::string& name)
    {
        Widget* widget = Find(name.c_str());
        const char* text = widget ? widget->GetText() : nullptr;
        return text ? text : "(none)";
    }
    static HistoryFile* History(const char* name) { return KavanGame::Get()->FindHistoryFile(name); }
    static std::vector<int32_t> Items(const HistoryFile* file)
    {
        std::vector<int32_t> items;
        for (int32_t i = 1; i <= file->Count(); ++i)
            items.push_back(file->GetValue(i));
        return items;
    }
    // The level's screen flashes of pure green.
    static int32_t GreenFlashes(Level* level)
    {
        int32_t count = 0;
        level->ForEachActor([&](Actor* actor) {
            auto* flash = dynamic_cast<ScreenFlash*>(actor);
            count += flash && (flash->ColourFor(1.0f) & 0xFFFFFFu) == 0x00FF00u;
        });
        return count;
    }
    bool DeviceIdle() const { return g_game && g_game->GetMemoryUnit() && !g_game->GetMemoryUnit()->Busy(); }

    // The menu's way to "Load", the third item.
    static Tools::PadScriptWriter ToTheLoadScreen()
    {
        Tools::PadScriptWriter w;
        w.Frame(3, { "kPadKeyDown" }).Frame(6, { "kPadKeyDown" }).Frame(9, { "kPadKeyConfirm" });
        return w;
    }

    std::vector<uint8_t> SlotFile(int32_t slot)
    {
        std::ifstream in(dir.Path() + "/save/Save Game " + std::to_string(slot + 1), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    PadScript m_script;
};

TEST_F(SampleWorldSavedGames, TheSavePointSavesAndTheMenuLoadsItInTheNextRun)
{
    // Through the doorway and into the save point; the save runs while the
    // player stands there.
    std::string error;
    ASSERT_TRUE(m_script.LoadFile(dir.Path() + "/" + SampleSavePoint::kPadScript, &error)) << error;
    InstallPadScript(&m_script);
    Start();
    ASSERT_TRUE(RunUntil([] { return TopIs("Meadow"); }, 2.0f));
    Level* meadow = Top();
    Actor* point = meadow->FindActorByName(SampleSavePoint::kName);
    ASSERT_NE(point, nullptr);
    Player* player = Player::FindFirstInLevel(meadow);
    ASSERT_NE(player, nullptr);
    // Hurt on the way, so that the saved health is not the default one.
    player->SetHealth(63.5f, false, false);
    // The items as the frame before the save held them.
    std::vector<int32_t> before;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Saving(point) == 1)
                return true;
            before = Items(History("SaveFile.hst"));
            return false;
        },
        12.0f))
        << "the player never reached the save point";
    const std::vector<std::string> armsSaved = Arms(player->GetInventory());
    EXPECT_TRUE(g_game->GetMemoryUnit()->Busy()) << "the save runs";
    EXPECT_TRUE(Shows(meadow, "Saving the game"));
    EXPECT_EQ(g_game->GetLastQueuedLevelName(), nullptr) << "the queue is empty again";
    ASSERT_TRUE(RunUntil([&] { return Saving(point) == 0; }, 5.0f)) << "the save never ended";
    ASSERT_TRUE(TopIs("Meadow"));
    EXPECT_TRUE(Shows(meadow, "Game saved"));
    EXPECT_EQ(GreenFlashes(meadow), 1) << "seen wherever the player looks";
    EXPECT_FALSE(Shows(meadow, "The game could not be saved"));
    HistoryFile* save = History("SaveFile.hst");
    ASSERT_NE(save, nullptr);
    // The Meadow goes on: the game in play keeps what it entered the level
    // with (a restart reads it again); the player's state went into the save.
    EXPECT_EQ(Items(save), before);
    // The slot file holds a game save: 1, the Meadow's path, 0, the items.
    const std::vector<uint8_t> file = SlotFile(0);
    ASSERT_GT(file.size(), kSlotHeader + 2);
    const uint8_t* data = file.data() + kSlotHeader;
    EXPECT_EQ(data[0], 1);
    const std::string level(reinterpret_cast<const char*>(data + 1));
    EXPECT_TRUE(PadScript::NamesLevel("Meadow", level.c_str())) << level;
    EXPECT_EQ(level.rfind("$/", 0), 0u) << "named under the install folder, as the data names it: " << level;
    ASSERT_GE(file.size(), kSlotHeader + 2 + level.size() + before.size());
    std::vector<int32_t> saved;
    for (size_t i = 0; i < before.size(); ++i)
        saved.push_back(data[2 + level.size() + i]);
    EXPECT_EQ(saved[84], 63) << "the health when the save began, truncated";
    const int32_t pistolAmmo = saved[size_t(6 * kWeaponSniperPistol - 3)];
    EXPECT_GT(pistolAmmo, 0) << "the pistol's rounds are among the items";
    // Beside the weapons' and the health's items (7 to 85) the items as the
    // game held them.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (i + 1 < 7 || i + 1 > 85) {
            EXPECT_EQ(saved[i], before[i] & 0xFF) << "item " << i + 1;
        }
    }
    EXPECT_TRUE(SlotFile(1).empty()) << "the other slots stay empty";
    // The same game in the third slot as well, as a second game would be.
    std::ofstream(dir.Path() + "/save/Save Game 3", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    // The program again on the same folder: "Load", the third slot.
    RunAgain();
    Tools::PadScriptWriter w = ToTheLoadScreen();
    w.After("LoadGame")
        .Frame(30, { "kPadKeyDown" })
        .Frame(33, { "kPadKeyDown" })
        .Frame(36, { "kPadKeyConfirm" });
    Script(w.Str());
    Start();
    ASSERT_TRUE(RunUntil([] { return TopIs("LoadGame"); }, 1.0f));
    Frame(29);
    ASSERT_TRUE(TopIs("LoadGame"));
    const char* const shown[SampleFrontEnd::kSlots]
        = { "Slot 1: saved game", "Slot 2: empty", "Slot 3: saved game", "Slot 4: empty" };
    for (int32_t slot = 0; slot < SampleFrontEnd::kSlots; ++slot)
        EXPECT_EQ(TextOf(SampleFrontEnd::SlotWidget(slot)), shown[slot]) << "as the space check found them";
    EXPECT_EQ(TextOf(SampleFrontEnd::kLoadStatus), "Saved games: 2");
    EXPECT_NE(Items(History("SaveFile.hst")), saved) << "a new run starts from the defaults";
    ASSERT_TRUE(RunUntil([] { return TopIs("Meadow"); }, 5.0f)) << "the load never went on";
    EXPECT_EQ(Items(History("SaveFile.hst")), saved);
    EXPECT_EQ(History("MemoryUnit.hst")->GetValue(SampleFrontEnd::kContinueSlotItem), 2)
        << "the loaded slot is the game's, saved to next";
    Frame();
    Player* again = Player::FindFirstInLevel(Top());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetHealth(), float(saved[84])) << "the saved health";
    // The weapons and rounds that were saved: the save counted the
    // loadout's rounds already, so they are not added again.
    WeaponInventory& inventory = again->GetInventory();
    EXPECT_EQ(inventory.GetAmmo(kWeaponSniperPistol, 0), pistolAmmo);
    EXPECT_EQ(Arms(inventory), armsSaved);
}

// Back (Escape) on any item leaves the screen for the menu, as "Back" does.
TEST_F(SampleWorldSavedGames, EscapeReturnsToTheMenu)
{
    Tools::PadScriptWriter w = ToTheLoadScreen();
    w.After("LoadGame").Frame(10, { "kPadKeyDown" }).Frame(13, { "kPadKeyEscape" });
    Script(w.Str());
    Start();
    ASSERT_TRUE(RunUntil([] { return TopIs("LoadGame"); }, 1.0f));
    ASSERT_TRUE(RunUntil([] { return TopIs("FrontEndBackground"); }, 1.0f));
    EXPECT_EQ(History("MemoryUnit.hst")->GetValue(SampleFrontEnd::kContinueSlotItem), 0) << "no slot chosen";
}

TEST_F(SampleWorldSavedGames, AnEmptySlotSaysSoAndBackReturnsToTheMenu)
{
    Tools::PadScriptWriter w = ToTheLoadScreen();
    w.After("LoadGame").Frame(10, { "kPadKeyDown" }).Frame(13, { "kPadKeyConfirm" });
    w.Frame(16, { "kPadKeyDown" })
        .Frame(19, { "kPadKeyDown" })
        .Frame(22, { "kPadKeyDown" })
        .Frame(25, { "kPadKeyConfirm" });
    Script(w.Str());
    Start();
    ASSERT_TRUE(RunUntil([] { return TopIs("LoadGame"); }, 1.0f));
    Frame(12);
    ASSERT_TRUE(TopIs("LoadGame"));
    for (int32_t slot = 0; slot < SampleFrontEnd::kSlots; ++slot)
        EXPECT_EQ(TextOf(SampleFrontEnd::SlotWidget(slot)), "Slot " + std::to_string(slot + 1) + ": empty");
    EXPECT_EQ(TextOf(SampleFrontEnd::kLoadStatus), "Saved games: 0");
    EXPECT_EQ(TextOf(SampleFrontEnd::kLoadMessage), "(none)");
    EXPECT_TRUE(DeviceIdle()) << "the space check is over";
    EXPECT_EQ(Top()->GetFocus(0), Find(SampleFrontEnd::SlotWidget(1).c_str()));
    // The second slot selected: no load, the screen stays and says so.
    Frame(2);
    EXPECT_TRUE(TopIs("LoadGame"));
    EXPECT_TRUE(DeviceIdle());
    EXPECT_EQ(TextOf(SampleFrontEnd::kLoadMessage), "That slot holds no saved game");
    EXPECT_EQ(TextOf(SampleFrontEnd::kLoadStatus), "Saved games: 0");
    EXPECT_EQ(History("MemoryUnit.hst")->GetValue(SampleFrontEnd::kContinueSlotItem), 0)
        << "the game's slot stays";
    // Down to "Back": the menu again, the one a player comes back to.
    ASSERT_TRUE(RunUntil([] { return TopIs("FrontEndBackground"); }, 1.0f));
    EXPECT_NE(Find(SampleFrontEnd::kLoad), nullptr);
}

// A user's damaged saves: a slot file cut short, emptied, overwritten,
// zeroed or grown is listed as damaged, with one line naming the file and
// what is wrong, and selecting it loads nothing and says so; a sound file
// naming a level that is not there, one outside the game's data or a file
// that is no level is listed as a save, refused when loaded (one line
// naming the file, the level and why), and then listed as damaged. The
// menu's levels stay throughout.
TEST_F(SampleWorldSavedGames, ADamagedSaveIsListedDamagedAndItsFileNamed)
{
    std::vector<int32_t> items(86, 0);
    const std::vector<uint8_t> intact
        = Tools::SaveSlotFile(Tools::SaveBufferWriter::GameSave("$/Data/Levels/Meadow/Meadow.atr", items),
                              250);
    std::vector<uint8_t> grown = intact;
    grown.resize(102400, 0x41);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* line;     // in the space check's line (or the load's)
        bool listedDamaged;   // by the space check
    };
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(intact.begin(), intact.begin() + 100), "it holds 100 bytes, not 250",
         true},
        {"empty", {}, "it holds 0 bytes, not 250", true},
        {"random bytes", std::vector<uint8_t>(250, 0xA7), "its header gives a length of", true},
        {"zeroed", std::vector<uint8_t>(250, 0), "its header gives a length of 0, not 250", true},
        {"100 KB", grown, "it holds 102400 bytes, not 250", true},
        {"naming a missing level",
         Tools::SaveSlotFile(Tools::SaveBufferWriter::GameSave("$/Data/Levels/Gone/Gone.atr", items), 250),
         "the level it names, '$/Data/Levels/Gone/Gone.atr', is missing", false},
        // Files that are there but are no level to enter, or lie outside the game's data.
        {"naming a level outside the data root",
         Tools::SaveSlotFile(Tools::SaveBufferWriter::GameSave("$/../../outside.atr", items), 250),
         "Game save of Slot 2 not restored: the level it names, '$/../../outside.atr', lies outside the data root",
         false},
        {"naming an instance file",
         Tools::SaveSlotFile(Tools::SaveBufferWriter::GameSave("$/Data/Levels/Meadow/Meadow.ati", items), 250),
         "Game save of Slot 2 not restored: the file it names as its level, '", false},
        {"naming a sound bank",
         Tools::SaveSlotFile(Tools::SaveBufferWriter::GameSave("$/Data/sound/sound.ad6", items), 250),
         "/Data/sound/sound.ad6', is no level: it holds no actor type", false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first)
            RunAgain();
        first = false;
        dir.Write("save/Save Game 2", c.file);
        Tools::PadScriptWriter w = ToTheLoadScreen();
        w.After("LoadGame").Frame(10, { "kPadKeyDown" }).Frame(13, { "kPadKeyConfirm" });
        Script(w.Str());
        h->ClearStdout();
        Start();
        ASSERT_TRUE(RunUntil([] { return TopIs("LoadGame"); }, 1.0f));
        Frame(12);
        ASSERT_TRUE(TopIs("LoadGame"));
        EXPECT_EQ(TextOf(SampleFrontEnd::SlotWidget(1)),
                  c.listedDamaged ? "Slot 2: damaged" : "Slot 2: saved game");
        EXPECT_EQ(TextOf(SampleFrontEnd::kLoadStatus), "Saved games: 1");
        // Selected: a damaged slot says so; the other is loaded and refused.
        ASSERT_TRUE(
            RunUntil([this] { return DeviceIdle() && TextOf(SampleFrontEnd::kLoadMessage) != "(none)"; }, 6.0f));
        EXPECT_TRUE(TopIs("LoadGame")) << "the menu's levels stay";
        EXPECT_EQ(TextOf(SampleFrontEnd::kLoadMessage),
                  c.listedDamaged ? "That saved game is damaged" : "The saved game could not be loaded");
        EXPECT_EQ(TextOf(SampleFrontEnd::SlotWidget(1)), "Slot 2: damaged");
        const std::string out = h->Stdout();
        // The device's scan lists the name too ("savegame(3): Save Game 2").
        int naming = 0;
        for (size_t at = 0; (at = out.find("Save Game 2'", at)) != std::string::npos; ++at)
            ++naming;
        EXPECT_EQ(naming, 1) << "one line names the file:\n" << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        Frame(30);
        EXPECT_TRUE(TopIs("LoadGame"));
    }
}

} // namespace
