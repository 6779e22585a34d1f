// The Meadow's weapons in the running game: the loadout before the player
// arms it (the war club in the hand, the pistol, the shotgun and the
// launcher listed; the shotgun pickup read from its text type file), the
// pad script MeadowArms switches to the pistol and fires it at the target,
// the rounds left are saved as a level change leaves the Meadow and
// carried into the Meadow loaded again, the launcher's rocket blows up the
// target, the player stepping onto the dancing shotgun takes it and
// shoots the target with it, and a death, a new game or a way there and
// back gives the Meadow's loadout again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "GameFixture.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleArms.h"
#include "tools/SampleDataWriter.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleSavePoint.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleWays.h"

namespace {

using Tools::SampleArms;

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

// The live particles of the level drawn with the texture, within `reach`
// of `near` (anywhere when reach is 0).
int32_t LiveParticles(Level* level, const char* texture, const Vec3& near = Vec3{0.0f, 0.0f, 0.0f}, float reach = 0.0f)
{
    WorldParticles* particles = level ? level->particles : nullptr;
    ParticleManager* manager = particles ? particles->GetManager() : nullptr;
    int32_t count = 0;
    for (Particle* p = manager ? manager->GetFirstRoot() : nullptr; p; p = p->m_nextSibling)
        if (p->IsAlive() && p->GetDefinition() && std::strstr(p->GetDefinition()->m_textureName.CStr(), texture) &&
            (reach == 0.0f || (p->GetPosition() - near).Length() < reach))
            ++count;
    return count;
}

class SampleWorldArms : public GameFixture {
protected:
    void UseScript(const char* name)
    {
        std::string error;
        ASSERT_TRUE(script.LoadFile(dir.Path() + "/" + (name + 2), &error)) << error;
        InstallPadScript(&script);
    }

    // The game started and run to the Meadow's first frame with a player.
    Player* ToTheMeadow()
    {
        CalibrateTimeStampClock();
        Start();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        if (!RunUntil([] { return IsMeadow(g_game->GetTopLevel()); }, 10.0f))
            return nullptr;
        meadow = g_game->GetTopLevel();
        return Player::FindFirstInLevel(meadow);
    }

    PadScript script;
    Level* meadow = nullptr;
};

TEST_F(SampleWorldArms, TheLoadoutArmsThePlayer)
{
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    Frame(20);
    WeaponInventory& inventory = player->GetInventory();
    struct Expected {
        int32_t type;
        int32_t enabled;
        int32_t rounds;
    };
    const Expected entries[] = {{kWeaponWarClub, 1, 0}, {kWeaponShotgun, 0, 0},
        {kWeaponSniperPistol, 1, SampleArms::kPistolRounds}, {kWeaponRocketLauncher, 1, SampleArms::kRockets}};
    ASSERT_EQ(inventory.GetEntryCount(), 4) << "slots naming a listed weapon add nothing";
    for (int32_t i = 0; i < 4; ++i) {
        const WeaponEntry* entry = inventory.GetEntry(i);
        EXPECT_EQ(entry->type, entries[i].type) << i;
        EXPECT_EQ(entry->enabled, entries[i].enabled) << i;
        EXPECT_EQ(entry->ammo[0], entries[i].rounds) << i;
    }
    Weapon* held = inventory.GetWeaponActor();
    ASSERT_NE(held, nullptr) << "the club in the hand";
    EXPECT_EQ(held->GetType(), kWeaponWarClub);
    EXPECT_NE(held->GetStateId(), 0) << "the club plays its states";
    EXPECT_EQ(meadow->FindActorByName(SampleArms::kLoadoutName), nullptr) << "the loadout removed itself";
    Hud* hud = player->GetHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->m_ammoIcon, nullptr);
    EXPECT_EQ(hud->m_ammoIcon->visible, 0) << "no ammunition icon for the club";
    // The shotgun pickup beside the start, read from its text type file.
    KavanPickup* pickup = AsKavanPickup(meadow->FindActorByName(SampleArms::kPickupName));
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->GetPickupType(), SampleArms::kPickupType);
    EXPECT_EQ(pickup->GetAmmoAmount(), SampleArms::kPickupRounds);
    EXPECT_EQ(pickup->dances, 1);
    EXPECT_STREQ(pickup->GetPickupText(), SampleArms::kShotgunTaken) << "the pickups' text table";
    EXPECT_STREQ(pickup->GetRefusedText(), SampleArms::kShotgunRefused);
}

TEST_F(SampleWorldArms, ThePadScriptFiresThePistolAtTheTarget)
{
    UseScript(SampleArms::kArmsScript);
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    Actor* target = meadow->FindActorByName(SampleArms::kTargetName);
    ASSERT_NE(target, nullptr);
    WeaponInventory& inventory = player->GetInventory();

    bool clubExited = false, pistolUp = false;
    int32_t sparks = 0, flashes = 0, iconFrame = -1;
    std::vector<std::string> counts;
    for (int frame = 0; frame < SampleArms::kSecondNextFrame; ++frame) {
        Frame();
        Weapon* held = inventory.GetWeaponActor();
        if (held && held->GetType() == kWeaponWarClub && held->GetStateId() == WarClubObject::kExit)
            clubExited = true;
        if (held && held->GetType() == kWeaponSniperPistol)
            pistolUp = true;
        // At the board, not the muzzle's flash.
        sparks = std::max(sparks, LiveParticles(meadow, "glow", target->position + Vec3{0.0f, 1.5f, 0.0f}, 1.5f));
        flashes = std::max(flashes, LiveParticles(meadow, "glow", player->position + Vec3{0.0f, 1.3f, 0.0f}, 1.5f));
        Hud* hud = player->GetHud();
        if (pistolUp && hud && hud->m_ammoIcon && hud->m_ammoIcon->visible) {
            iconFrame = hud->m_ammoIcon->currentFrame;
            if (counts.empty() || counts.back() != hud->m_lastAmmoText)
                counts.push_back(hud->m_lastAmmoText);
        }
    }
    EXPECT_TRUE(clubExited) << "the switch plays the club's exit";
    ASSERT_TRUE(pistolUp);
    const int32_t left = inventory.GetAmmo(kWeaponSniperPistol, 0);
    const int32_t shots = SampleArms::kPistolRounds - left;
    EXPECT_GE(shots, 3) << "a shot at each fire animation while the button is held";
    EXPECT_LE(shots, 6);
    EXPECT_EQ(target->GetHealth(), SampleArms::kTargetHealth - float(shots) * SampleArms::kBulletDamage)
        << "every bullet hit the target";
    EXPECT_GT(sparks, 1) << "sparks and a puff where the bullets struck";
    EXPECT_GT(flashes, 0) << "the muzzle's flash";
    EXPECT_EQ(iconFrame, 0) << "the bullet icon";
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts.front(), std::to_string(SampleArms::kPistolRounds));
    EXPECT_EQ(counts.back(), std::to_string(left)) << "the count falls with each shot";
}

TEST_F(SampleWorldArms, ARocketBlowsUpTheTarget)
{
    UseScript(SampleArms::kRocketScript);
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    Actor* target = meadow->FindActorByName(SampleArms::kTargetName);
    ASSERT_NE(target, nullptr);
    const Vec3 at = target->position;
    WeaponInventory& inventory = player->GetInventory();
    std::vector<int32_t> states;
    int32_t blasts = 0;
    bool pistolHeld = false;
    for (int frame = 0; frame < SampleArms::kRocketFireFrom + 120; ++frame) {
        Frame();
        Weapon* held = inventory.GetWeaponActor();
        pistolHeld = pistolHeld || (held && held->GetType() == kWeaponSniperPistol);
        if (held && held->GetType() == kWeaponRocketLauncher && (states.empty() || states.back() != held->GetStateId()))
            states.push_back(held->GetStateId());
        WorldParticles* particles = meadow->particles;
        for (Particle* p = particles ? particles->GetManager()->GetFirstRoot() : nullptr; p; p = p->m_nextSibling)
            if (p->IsAlive() && std::strstr(p->GetDefinition()->m_textureName.CStr(), "glow") &&
                (p->GetPosition() - at).Length() < 3.0f)
                ++blasts;
    }
    EXPECT_FALSE(pistolHeld) << "the two steps make one switch, past the pistol";
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], RocketLauncher::kEnter);
    EXPECT_EQ(states[1], RocketLauncher::kEmptyToRocket);
    EXPECT_EQ(states[2], RocketLauncher::kRocketDefaultIdle);
    EXPECT_NE(std::find(states.begin(), states.end(), int32_t(RocketLauncher::kRocketFire)), states.end());
    EXPECT_EQ(inventory.GetAmmo(kWeaponRocketLauncher, 0), SampleArms::kRockets - 1) << "one rocket in a second";
    EXPECT_GT(blasts, 0) << "the explosion blooms at the target";
    Actor* after = meadow->FindActorByName(SampleArms::kTargetName);
    ASSERT_NE(after, nullptr);
    EXPECT_LE(after->GetHealth(), 0.0f) << "the blast killed the target";
    EXPECT_FALSE(after->IsVisible()) << "its death link hides it";
}

TEST_F(SampleWorldArms, TheWeaponsCarryOver)
{
    UseScript(SampleArms::kArmsScript);
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    // Once the script has played (the pistol fired), the Meadow is left as
    // the game's level changes leave it: the player's state kept
    // (KavanGame::SavePlayerState), the top level unloaded, the next
    // requested; the next is the menu, whose lack of a player leaves the
    // saved values to be read.
    ASSERT_TRUE(RunUntil(
        [&] { return player->GetInventory().GetAmmo(kWeaponSniperPistol, 0) < SampleArms::kPistolRounds; }, 20.0f));
    Frame(240);  // the rest of the script: the fire held a second, the next weapon
    KavanGame::Get()->SavePlayerState();
    g_game->UnloadTopLevel();
    g_game->RequestLevel(Tools::SampleFrontEnd::kBackground, 0, 0, nullptr);
    int32_t left = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            Level* top = g_game->GetTopLevel();
            if (IsMeadow(top)) {
                left = player->GetInventory().GetAmmo(kWeaponSniperPistol, 0);
                return false;
            }
            return top != nullptr;
        },
        30.0f));
    ASSERT_GE(left, 0);
    ASSERT_LT(left, SampleArms::kPistolRounds) << "the script fired the pistol";
    HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst");
    ASSERT_NE(save, nullptr);
    const int32_t pistol = 6 * kWeaponSniperPistol, shotgun = 6 * kWeaponShotgun;
    EXPECT_EQ(save->GetValue(pistol - 5), 1) << "enabled";
    EXPECT_EQ(save->GetValue(pistol - 2), left) << "the rounds left";
    EXPECT_EQ(save->GetValue(shotgun - 5), 0) << "a disabled weapon raises no flag";
    EXPECT_EQ(save->GetValue(6 * kWeaponRocketLauncher - 2), SampleArms::kRockets);

    // The Meadow again: its loadout's rounds and the saved ones.
    g_game->UnloadTopLevel();
    g_game->RequestLevel(Tools::SampleDataSet::kFirstLevel, 0, 0, nullptr);
    ASSERT_TRUE(RunUntil([] { return IsMeadow(g_game->GetTopLevel()); }, 10.0f));
    Frame(2);
    Player* again = Player::FindFirstInLevel(g_game->GetTopLevel());
    ASSERT_NE(again, nullptr);
    WeaponInventory& inventory = again->GetInventory();
    EXPECT_EQ(inventory.GetAmmo(kWeaponSniperPistol, 0),
        std::min(SampleArms::kPistolRounds + left, WeaponInventory::GetAmmoLimit(kWeaponSniperPistol, 0)));
    EXPECT_EQ(inventory.GetEntry(inventory.FindEntry(kWeaponShotgun, 0))->enabled, 0);
}

TEST_F(SampleWorldArms, ThePadScriptPicksUpTheShotgun)
{
    UseScript(SampleArms::kPickupScript);
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    Actor* target = meadow->FindActorByName(SampleArms::kTargetName);
    ASSERT_NE(target, nullptr);
    KavanPickup* pickup = AsKavanPickup(meadow->FindActorByName(SampleArms::kPickupName));
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->GetPickupType(), SampleArms::kPickupType) << "read from its text type file";
    EXPECT_STREQ(pickup->GetPickupText(), SampleArms::kShotgunTaken) << "the pickups' text table";
    EXPECT_EQ(pickup->dances, 1);
    WeaponInventory& inventory = player->GetInventory();
    int32_t popups = 0, iconFrame = -1;
    bool taken = false, shotgunHeld = false;
    for (int frame = 0; frame < SampleArms::kPickupNextFrame; ++frame) {
        Frame();
        if (!taken && !meadow->FindActorByName(SampleArms::kPickupName)) {
            taken = true;
            popups = CountTextPopups(KavanPickup::kPopupKind);
        }
        Weapon* held = inventory.GetWeaponActor();
        shotgunHeld = shotgunHeld || (held && held->GetType() == kWeaponShotgun);
        Hud* hud = player->GetHud();
        if (held && held->GetType() == kWeaponShotgun && hud && hud->m_ammoIcon && hud->m_ammoIcon->visible)
            iconFrame = hud->m_ammoIcon->currentFrame;
    }
    EXPECT_TRUE(taken) << "the pickup is gone";
    EXPECT_EQ(popups, 1) << "its text shown";
    const WeaponEntry* shotgun = inventory.GetEntry(inventory.FindEntry(kWeaponShotgun, 0));
    ASSERT_NE(shotgun, nullptr);
    EXPECT_EQ(shotgun->enabled, 1) << "the pickup gives the shotgun";
    EXPECT_TRUE(shotgunHeld) << "and switches to it";
    EXPECT_EQ(iconFrame, 3) << "the shells icon";
    EXPECT_LT(target->GetHealth(), SampleArms::kTargetHealth) << "the pellets hit the target";
}

// The ways back into the Meadow, each taken before and after 20 s in it:
// every one gives the start loadout's rounds, never the loadout added to
// what an earlier Meadow left, and no level is logged as left while the
// Meadow goes on; nor after the game was saved at the save point there.
enum class BackIn { kDeath, kQuitThenStart, kWayOnAndBack, kSaveThenDeath };

struct MeadowAgain {
    const char* what;
    BackIn way;
    int32_t frames;  // in the Meadow first
};

void PrintTo(const MeadowAgain& c, std::ostream* os)
{
    *os << c.what;
}

class SampleWorldArmsAgain : public SampleWorldArms, public ::testing::WithParamInterface<MeadowAgain> {
protected:
    // Steps the player onto the exit named `exit` of the top level and runs
    // until `to` is on top with a player; that player.
    Player* TakeExit(const char* exit, const char* to)
    {
        Level* level = g_game->GetTopLevel();
        Player* player = Player::FindFirstInLevel(level);
        Actor* way = level->FindActorByName(exit);
        EXPECT_TRUE(player && way) << exit;
        if (!player || !way)
            return nullptr;
        player->SetPosition(way->position + Vec3 {0.0f, 0.1f, 0.0f});
        Player* there = nullptr;
        RunUntil(
            [&] { return TopLevelIs(to) && (there = Player::FindFirstInLevel(g_game->GetTopLevel())) != nullptr; },
            10.0f);
        return there;
    }
};

TEST_P(SampleWorldArmsAgain, TheMeadowGivesItsLoadoutAgain)
{
    const MeadowAgain& c = GetParam();
    // "Quit to menu" and "Start" by the pad: the pause, down to the second
    // item, select, and the menu's first item selected.
    if (c.way == BackIn::kQuitThenStart) {
        const int32_t at = c.frames;
        ASSERT_TRUE(script.Parse("1 kPadKeyConfirm\nafter Meadow\n" + std::to_string(at) + " kPadPause\n" +
                                     std::to_string(at + 30) + " kPadKeyDown\n" + std::to_string(at + 50) +
                                     " kPadKeyConfirm\n" + std::to_string(at + 120) + " kPadKeyConfirm\n",
                                 nullptr));
        InstallPadScript(&script);
    }
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetInventory().GetAmmo(kWeaponSniperPistol, 0), SampleArms::kPistolRounds);
    h->ClearStdout();
    Frame(c.frames);
    ASSERT_EQ(g_game->GetTopLevel(), meadow) << "the Meadow went on";
    Player* again = nullptr;
    switch (c.way) {
    case BackIn::kSaveThenDeath: {
        Actor* point = meadow->FindActorByName(Tools::SampleSavePoint::kName);
        ASSERT_NE(point, nullptr);
        player->SetPosition(point->position);
        // Its counter 1 is 1 while its save runs.
        auto saving = [point] {
            ActorExtras* extras = point->GetExtras();
            return extras && extras->counters && extras->counters->Count() >= 1 && (*extras->counters)[0].value == 1;
        };
        ASSERT_TRUE(RunUntil(saving, 2.0f)) << "no save began";
        ASSERT_TRUE(RunUntil([&] { return !saving(); }, 5.0f)) << "the save never ended";
        EXPECT_NE(h->Stdout().find("Saving Weapon 5   Enabled   Ammo 0 = 24 "), std::string::npos)
            << "the pistol saved with the game";
        [[fallthrough]];
    }
    case BackIn::kDeath:
        // Into the hazard, south of the start; the level starts again 3 s on.
        player->SetPosition(Vec3 {Tools::kMeadowHazardX, Tools::kMeadowFloorHeight + 0.2f, Tools::kMeadowHazardZ});
        break;
    case BackIn::kQuitThenStart: {
        // Rounds carried in "SaveFile.hst", as a loaded game leaves them:
        // a new game starts without them.
        HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst");
        ASSERT_NE(save, nullptr);
        save->GetItem(6 * kWeaponSniperPistol - 2).value = 12;
        break;
    }
    case BackIn::kWayOnAndBack:
        ASSERT_NE(TakeExit(Tools::SampleSoldier::kExitName, "Grotto"), nullptr) << "into the Grotto";
        again = TakeExit(Tools::SampleWays::kMeadowExitName, "Meadow");
        break;
    }
    if (!again) {
        ASSERT_TRUE(RunUntil(
            [&] {
                Level* top = g_game->GetTopLevel();
                return top != meadow && IsMeadow(top) && (again = Player::FindFirstInLevel(top)) != nullptr;
            },
            15.0f))
            << "no Meadow again";
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInventory().GetAmmo(kWeaponSniperPistol, 0), SampleArms::kPistolRounds);
    EXPECT_EQ(again->GetInventory().GetAmmo(kWeaponRocketLauncher, 0), SampleArms::kRockets);
    EXPECT_EQ(h->Stdout().find("Leaving Level"), std::string::npos) << "no save for a level to come";
}

// 300 frames are 5 s; 1,300 are past the 20 s at which an earlier Meadow
// still saved the weapons for a level change it no longer makes.
const MeadowAgain kMeadowAgain[] = {
    {"DeathAt5s", BackIn::kDeath, 300},
    {"DeathAt22s", BackIn::kDeath, 1300},
    {"QuitThenStartAt5s", BackIn::kQuitThenStart, 300},
    {"QuitThenStartAt22s", BackIn::kQuitThenStart, 1300},
    {"WayOnAndBackAt5s", BackIn::kWayOnAndBack, 300},
    {"WayOnAndBackAt22s", BackIn::kWayOnAndBack, 1300},
    {"SaveThenDeathAt22s", BackIn::kSaveThenDeath, 1300},
};

INSTANTIATE_TEST_SUITE_P(Ways, SampleWorldArmsAgain, ::testing::ValuesIn(kMeadowAgain),
                         [](const ::testing::TestParamInfo<MeadowAgain>& info) { return info.param.what; });

} // namespace

namespace {

// A sprite's drawn rectangle in a view of w x h pixels (top-left hot point).
struct Rect {
    float left, top, right, bottom;
    bool Holds(const Rect& inner) const
    {
        return inner.left >= left && inner.top >= top && inner.right <= right && inner.bottom <= bottom;
    }
};

Rect Drawn(const CScreenSprite& sprite, float w, float h)
{
    const CScreenSprite::Frame& frame = sprite.GetFrame(sprite.currentFrame < 0 ? 0 : sprite.currentFrame);
    const float left = sprite.x * w, top = sprite.y * h;
    return {left, top, left + float(frame.width) * sprite.scaleX, top + float(frame.height) * sprite.scaleY};
}

} // namespace

// The sample's HUD pictures are as large as the HUD's layout makes room for:
// the health panel holds the health number, the cross, the ammunition
// number and its icon, each of them big enough to read (they were 16-texel
// pictures once, the panel a box smaller than the number on it).
TEST_F(SampleWorldArms, TheHudPanelHoldsItsNumbersAndPictures)
{
    UseScript(SampleArms::kArmsScript);
    Player* player = ToTheMeadow();
    ASSERT_NE(player, nullptr);
    for (int frame = 0; frame < 80 && !HasFatalFailure(); ++frame)
        Frame();
    Hud* hud = player->GetHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->m_healthPanel && hud->m_cross && hud->m_ammoIcon && hud->m_font);
    ASSERT_NE(hud->m_lastAmmoText[0], '\0') << "the pistol's count is drawn";
    const float w = float(ScreenDraw::ScreenWidth()), h = float(ScreenDraw::ScreenHeight());
    const Rect panel = Drawn(*hud->m_healthPanel, w, h);
    auto number = [&](const float* at, const char* text) {
        float tw = 0.0f, th = 0.0f;
        hud->m_font->MeasureText(text, &tw, &th);
        return Rect{at[0] * w, at[1] * h, at[0] * w + tw, at[1] * h + th};
    };
    const struct {
        const char* what;
        Rect rect;
        float least;  // its height at the least
    } parts[] = {
        {"the health number", number(hud->m_healthNumberPosition, "100"), 10.0f},
        {"the ammunition number", number(hud->m_ammoNumberPosition, hud->m_lastAmmoText), 10.0f},
        {"the cross", Drawn(*hud->m_cross, w, h), 16.0f},
        {"the ammunition icon", Drawn(*hud->m_ammoIcon, w, h), 16.0f},
    };
    for (const auto& part : parts) {
        EXPECT_TRUE(panel.Holds(part.rect)) << part.what << " (" << part.rect.left << ", " << part.rect.top << ", "
                                            << part.rect.right << ", " << part.rect.bottom << ") off the panel ("
                                            << panel.left << ", " << panel.top << ", " << panel.right << ", "
                                            << panel.bottom << ")";
        EXPECT_GE(part.rect.bottom - part.rect.top, part.least) << part.what;
    }
}
