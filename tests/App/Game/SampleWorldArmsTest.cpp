// The Meadow's weapons in the running game: the loadout before the player
// arms it (the war club in the hand, the pistol, the shotgun and the
// launcher listed; the shotgun pickup read from its text type file), the
// pad script MeadowArms switches to the pistol and fires it at the target,
// the rounds left are saved before the director leaves the Meadow and
// carried into the Meadow loaded again, and the launcher's rocket blows up
// the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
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
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleArms.h"

namespace {

using Tools::SampleArms;

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

// The live particles of the level drawn with the texture.
int32_t LiveParticles(Level* level, const char* texture)
{
    WorldParticles* particles = level ? level->particles : nullptr;
    ParticleManager* manager = particles ? particles->GetManager() : nullptr;
    int32_t count = 0;
    for (Particle* p = manager ? manager->GetFirstRoot() : nullptr; p; p = p->m_nextSibling)
        if (p->IsAlive() && p->GetDefinition() && std::strstr(p->GetDefinition()->m_textureName.CStr(), texture))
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
    int32_t sparks = 0, iconFrame = -1;
    std::vector<std::string> counts;
    for (int frame = 0; frame < SampleArms::kSecondNextFrame; ++frame) {
        Frame();
        Weapon* held = inventory.GetWeaponActor();
        if (held && held->GetType() == kWeaponWarClub && held->GetStateId() == WarClubObject::kExit)
            clubExited = true;
        if (held && held->GetType() == kWeaponSniperPistol)
            pistolUp = true;
        sparks = std::max(sparks, LiveParticles(meadow, "glow"));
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
    EXPECT_GT(sparks, 0) << "sparks where the bullets struck";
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
    // The director saves the weapons, then leaves the Meadow for the Grotto.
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

} // namespace
