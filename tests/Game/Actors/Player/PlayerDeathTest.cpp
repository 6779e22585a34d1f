// The player hurt and dying: who may hurt it, the pain sounds, the
// invulnerable player, the shake, and the death with its follow camera;
// what it takes from pickups and the level exits it walks into.
#include <algorithm>
#include <gtest/gtest.h>

#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/AI/Devices/LevelExitObject.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "../../Weapons/WeaponTestSupport.h"
#include "tools/ActorTypeWriter.h"

using PlayerTest::PlayerWorld;

namespace {

// Starts each test with a living player at 100 health in a world stepped once. The helpers go
// straight to the player's damage, pickup and inventory calls, so a test states only what it hits,
// offers or owns.
class PlayerDeathAndPickups : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0.01f, 0});
        player->SetHealth(100.0f, false, false);
        world.Step();
    }
    void TearDown() override
    {
        // Both values are static and outlive the world; left set, they would leak into the next
        // test.
        Player::s_invulnerabilityCheat = 0;
        PlayerGame::SetPlayerDied(false);
    }
    void Hurt(float amount, int32_t kind = 0, Actor* source = nullptr)
    {
        // Goes through TakeDamage, so the player's own rules for dropping a hit apply. Without a
        // source the hit counts as someone else's.
        DamageInfo damage(amount, kind);
        damage.source = source;
        player->TakeDamage(damage, true);
    }

    // A pickup of the type, in the level, not yet taken.
    KavanPickup* Pickup(int32_t type, int32_t ammo = 5, float health = 30.0f)
    {
        auto* pickup = new KavanPickup("pickup", "KavanPickup", nullptr);
        pickup->pickupType = type;
        pickup->ammoAmount = ammo;
        pickup->healthAmount = health;
        world.level->AddActor(pickup, nullptr);
        // Far from the player at the origin, so that it is taken only when a test offers it.
        pickup->SetPosition(Vec3{20.0f, 0.0f, 20.0f});
        return pickup;
    }
    // Offered the pickup: taken (and applied) or not.
    bool Offer(KavanPickup* pickup)
    {
        // The question comes first and the effect follows only on a yes, so a refused pickup
        // leaves the player's weapons and health alone.
        const bool took = player->CanTake(pickup);
        if (took)
            player->OnTookActor(pickup);
        return took;
    }
    WeaponInventory& Weapons() { return player->GetInventory(); }
    void Own(int32_t type, int32_t ammo, bool enabled = true)
    {
        // Writes the entry for mode 0 directly, without a pickup. With enabled false the entry
        // exists but is off, which the pickup rules treat differently from a weapon that isn't
        // listed.
        Weapons().AddEntry(type, 0);
        Weapons().SetAmmo(ammo, type, 0);
        if (!enabled)
            Weapons().DisableEntry(Weapons().FindEntry(type, 0));
    }

    PlayerWorld world;
    Player* player = nullptr;
};

TEST(PlayerDeathAndPickupsPain, TheAmountChoosesThePainSound)
{
    struct Case {
        float amount;
        PlayerSound sound;
    };
    // Both limits belong to the louder sound: 30 is already heavy and 10 already medium, while
    // 29.9 and 9.9 fall just below.
    const Case cases[] = {{30.0f, kPainHeavySnd}, {29.9f, kPainMediumSnd}, {10.0f, kPainMediumSnd},
        {9.9f, kPainLightSnd}, {0.0f, kPainLightSnd}};
    for (const Case& c : cases)
        EXPECT_EQ(Player::PainSoundFor(c.amount), c.sound) << c.amount;
}

TEST_F(PlayerDeathAndPickups, ItsOwnHitsAndHitsWhileDeadOrInACinemaAreDropped)
{
    Hurt(10.0f, 0, player);
    EXPECT_EQ(player->GetHealth(), 100.0f) << "its own hit";
    player->GetInventory().GiveWeapon(4, 0, 1);
    player->GetInventory().Select(4, 0);
    // The exception for the mine applies while it is the current weapon, so it is checked only if
    // the selection took effect at once.
    if (player->GetInventory().GetCurrentType() == 4) {
        Hurt(10.0f, 0, player);
        EXPECT_EQ(player->GetHealth(), 90.0f) << "its own spiked mine hurts";
    }
    // Health is 90 or 100 here, depending on the branch above, so the rest compares with the value
    // read and not with a constant.
    const float before = player->GetHealth();
    player->SetMode0(Player::kCinema);
    Hurt(10.0f);
    EXPECT_EQ(player->GetHealth(), before);
    // The same hit counts again once the player is back in an ordinary state, which shows that the
    // state alone had blocked it.
    player->SetMode0(Player::kIdle);
    Hurt(10.0f);
    EXPECT_EQ(player->GetHealth(), before - 10.0f);
}

TEST_F(PlayerDeathAndPickups, AnInvulnerablePlayerIsHurtOnlyByFalls)
{
    struct Case {
        int32_t cheat;
        int32_t flag;
        int32_t kind;
        float lost;
    };
    // Either the cheat or the player's own flag is enough to stop a hit, but kind 8, the fall,
    // gets through both. The last row shows that kind 3 does hurt when neither is set, so the
    // second row's zero comes from the flag.
    const Case cases[] = {{1, 0, 0, 0.0f}, {0, 1, 3, 0.0f}, {1, 1, 8, 20.0f}, {0, 1, 8, 20.0f}, {0, 0, 3, 20.0f}};
    for (const Case& c : cases) {
        // Health is restored for each row, so the losses don't add up.
        player->SetHealth(100.0f, false, false);
        Player::s_invulnerabilityCheat = c.cheat;
        player->m_invulnerable = c.flag;
        Hurt(20.0f, c.kind);
        EXPECT_EQ(player->GetHealth(), 100.0f - c.lost) << c.cheat << c.flag << " " << c.kind;
    }
}

TEST_F(PlayerDeathAndPickups, AHitShakesTheViewOfAWalkerOnly)
{
    PlayerViewCamera* camera = player->GetViewCamera();
    ASSERT_NE(camera, nullptr);
    // The shake mode is drawn at random. The seed makes the draw repeatable, and the test asks
    // only that it lies from 1 to 4.
    SeedRandom(7);
    Hurt(5.0f);
    EXPECT_GE(camera->GetShakeMode(), 1);
    EXPECT_LE(camera->GetShakeMode(), 4);
    EXPECT_EQ(camera->m_shakeAmplitude, 0.02f);
    EXPECT_EQ(camera->m_shakeFrequency, 8.0f);
    // Cleared by hand, so that a shake started by the second hit would show.
    camera->m_shakeMode = 0;
    player->Properties().playerType = Player::kFlying;
    Hurt(5.0f);
    EXPECT_EQ(camera->GetShakeMode(), 0);
}

TEST_F(PlayerDeathAndPickups, DeathInstallsTheFollowCameraAndHoldsThePlayer)
{
    // 14 has the bits 8, 4 and 2. Death clears the 4, which leaves 10.
    player->GetHud()->SetDisplayFlags(14);
    // 150 is more than the 100 health, and a single hit does it.
    Hurt(150.0f, 8);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kDead);
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 10u) << "the crosshair bit goes";
    EXPECT_TRUE(PlayerGame::PlayerDied());
    EXPECT_FALSE(player->IsCollidable());
    PlayerViewCamera* camera = player->GetViewCamera();
    auto* follow = AsFollowCamera(camera->GetOverrideAttractor());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetCamera(), camera);
    EXPECT_EQ(follow->level, world.level);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr);
    // No corpse type here: the camera follows the player's own position.
    EXPECT_EQ(follow->GetFollowed(), player);
    EXPECT_EQ(follow->GetHotPoint(), -1);
    // Dead, it keeps the follow camera and takes no more damage.
    const float health = player->GetHealth();
    // Half a minute of nothing isn't needed: thirty steps are enough to show that the per-frame
    // update doesn't put the on-foot attractor back.
    for (int i = 0; i < 30; ++i)
        world.Step();
    Hurt(10.0f);
    EXPECT_EQ(player->GetHealth(), health);
    EXPECT_EQ(camera->GetOverrideAttractor(), follow);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr);
}

TEST_F(PlayerDeathAndPickups, TheCorpseDrownsWhenThePlayerDiedSwimming)
{
    Tools::ActorTypeDescription corpseType;
    // The type's name has to match the path of the file written below. With this type present the
    // follow camera gets a real corpse to follow instead of the player itself.
    corpseType.name = "\\Data\\Actors\\Multiplayer\\Players\\DeadPlayers\\DeadQuelor\\DeadQuelor.atr";
    corpseType.code = "DeadPlayer";
    world.dir.Write("Data/Actors/Multiplayer/Players/DeadPlayers/DeadQuelor/DeadQuelor.atr",
        Tools::ActorTypeText({corpseType}));
    // Both a surface and an underwater state must lead to drowning; the idle row is the
    // counterpart that dies on land.
    const struct {
        int32_t state;
        int32_t corpseState;
    } cases[] = {{Player::kWaterSurfaceIdle, DeadPlayer::kDrowningDeath},
        {Player::kUnderwaterMove, DeadPlayer::kDrowningDeath}, {Player::kIdle, DeadPlayer::kDie}};
    for (const auto& c : cases) {
        // Every row needs its own player, since the one before is dead.
        Player* dying = world.AddPlayer({0, 0.01f, 0});
        dying->SetHealth(100.0f, false, false);
        // Set before the fatal hit, because that hit replaces the state with kDead. The corpse's
        // mode therefore shows that the earlier state was taken into account.
        dying->SetMode0(c.state);
        DamageInfo damage(500.0f, 0);
        dying->TakeDamage(damage, true);
        ASSERT_EQ(dying->GetCurrentStateIdOrZero(), Player::kDead) << c.state;
        auto* follow = AsFollowCamera(dying->GetViewCamera()->GetOverrideAttractor());
        ASSERT_NE(follow, nullptr) << c.state;
        DeadPlayer* corpse = AsDeadPlayer(follow->GetFollowed());
        ASSERT_NE(corpse, nullptr) << c.state;
        ASSERT_NE(corpse->modeState, nullptr) << c.state;
        EXPECT_EQ(corpse->modeState->modeId, c.corpseState) << c.state;
    }
}

TEST_F(PlayerDeathAndPickups, DeathEndsTheSteeredGuidedDevicesControlThenDestroysIt)
{
    WeaponInventory& weapons = Weapons();
    // Cleared so that the guided device is entry 0, the index written to m_current below.
    weapons.m_entries.clear();
    Own(kWeaponGuidedDevice, 0);
    Own(kWeaponShotgun, 5);
    weapons.m_current = 0;
    weapons.m_guidedDeviceOut = 1;
    auto* device = new GuidedDeviceObject("device", "GuidedDeviceObject", nullptr);
    world.level->AddActor(device, nullptr);
    // Player and device are linked in both directions, as they would be while it is being steered.
    device->m_ownerLink.Set(player);
    player->SetGuidedDevice(device);
    player->SetMode0(Player::kUsingGuidedDevice);
    // 1 is chosen so that the order can be read from the result. Death alone would leave 1, as the
    // crosshair bit 4 isn't set; the ending's 14 after the death would stay 14. Only 14 first and
    // then the loss of 4 gives 10.
    player->GetHud()->SetDisplayFlags(1);
    Hurt(500.0f);
    EXPECT_FALSE(device->IsAlive());
    EXPECT_EQ(player->m_guidedDevice.Get(), nullptr);
    EXPECT_EQ(weapons.m_guidedDeviceOut, 0);
    // Its control ended first: the HUD took the ending's flags (14), then
    // the death took the crosshair bit away.
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 10u);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kDead);
}

TEST_F(PlayerDeathAndPickups, WithTheDeathCameraSuppressedThePlayerIsStillHeld)
{
    player->m_deathCameraSuppressed = 1;
    world.Step();
    // Read before the death, to compare with afterwards: with no follow camera installed, the same
    // attractor has to stay in place.
    CameraAttractorBase* onFoot = player->GetViewCamera()->GetPlayerAttractor();
    Hurt(500.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kDead);
    EXPECT_EQ(player->GetViewCamera()->GetOverrideAttractor(), nullptr);
    EXPECT_EQ(player->GetViewCamera()->GetPlayerAttractor(), onFoot) << "a dead player keeps its attractor";
    EXPECT_FALSE(player->IsCollidable());
}

TEST_F(PlayerDeathAndPickups, ThePickupTypesAreTakenOrRefusedByWhatThePlayerHas)
{
    // Each entry sets up a different answer: a full shotgun, a minigun that is listed but off,
    // weapons with room for more. The flamethrower and the tech weapon are left out on purpose of
    // the table's refusals.
    Own(kWeaponShotgun, WeaponInventory::GetAmmoLimit(kWeaponShotgun, 0));
    Own(kWeaponSniperPistol, 3);
    Own(kWeaponMiniGun, 0, false);
    Own(kWeaponBow, 10);
    Own(kWeaponRocketLauncher, 2);
    player->SetMaxHealth(100.0f);
    player->SetHealth(100.0f, false, false);
    // A refusal can be silent or come with a message; told is true for the second kind.
    struct Case {
        int32_t type;
        bool takes;
        bool told;
    };
    const Case cases[] = {
        {5, true, false}, // sniper ammunition
        {7, false, false}, // the shotgun is full: refused silently
        {10, false, true}, // the minigun is off
        {1, false, true}, // no flamethrower
        {4, false, true}, // the minigun's second mode is not owned
        {0, true, false}, // the cube comes with its first pickup
        {12, true, false}, // arrows for the bow
        {14, false, true}, // the third arrows skip the bow
        {20, true, false}, // below 200
        {21, false, false}, // at the maximum health
        {54, false, false}, // not below 100
        {56, false, false}, // no lock-on display on foot
        {23, true, false},
        {55, true, false},
        {39, true, false}, // rocket upgrade
        {37, false, false}, // minigun upgrade: its entry is off
        {40, true, false}, // shotgun upgrade: mode 1 not owned yet
        {41, true, false}, // rocket mode 2
        {42, false, true}, // no tech weapon
        {44, false, false},
        {53, false, false},
    };
    for (const Case& c : cases) {
        KavanPickup* pickup = Pickup(c.type);
        // Zeroed first, so a positive value afterwards can only come from the message given by
        // this offer.
        pickup->messageCooldown = 0.0f;
        // Only asked and not applied: OnTookActor isn't called, so a row gives the player nothing
        // that could change the next one.
        EXPECT_EQ(player->CanTake(pickup), c.takes) << "pickup " << c.type;
        EXPECT_EQ(pickup->messageCooldown > 0.0f, c.told) << "pickup " << c.type;
        EXPECT_EQ(player->CanPickUp(pickup), c.takes) << "pickup " << c.type;
    }
    KavanPickup* leaving = Pickup(5);
    // Type 5 was accepted in the table, so the refusal here comes from the pickup's exit mode
    // alone.
    leaving->SetMode0(KavanPickup::kExit);
    EXPECT_FALSE(player->CanTake(leaving)) << "a pickup on its way out";
    player->SetHealth(0.0f, false, false);
    EXPECT_FALSE(player->CanTake(Pickup(23))) << "a dead player takes nothing";
}

TEST_F(PlayerDeathAndPickups, APickupGivesItsWeaponItsAmmunitionOrItsHealth)
{
    // The offers below build on one another, so their order matters: the second sniper upgrade is
    // refused because the first was taken, and the second shotgun finds the weapon already on.
    Own(kWeaponSniperPistol, 3);
    Own(kWeaponRocketLauncher, 2);
    Own(kWeaponCrossBow, 4);
    Weapons().AddEntry(kWeaponShotgun, 0);
    Weapons().DisableEntry(Weapons().FindEntry(kWeaponShotgun, 0));
    player->SetMaxHealth(100.0f);
    player->SetHealth(90.0f, false, false);

    EXPECT_TRUE(Offer(Pickup(38, 4))); // sniper upgrade: its ammunition to mode 0
    // 3 + 4: the upgrade adds mode 1, but its ammunition joins that of mode 0.
    EXPECT_EQ(Weapons().GetAmmo(kWeaponSniperPistol, 0), 7);
    EXPECT_GE(Weapons().FindEntry(kWeaponSniperPistol, 1), 0);
    EXPECT_FALSE(Offer(Pickup(38, 4))) << "owned now";
    EXPECT_TRUE(Offer(Pickup(39, 3))); // rocket upgrade: its ammunition to mode 1
    // The rocket launcher differs: the 3 go to the new mode and the 2 in mode 0 stay as they were.
    EXPECT_EQ(Weapons().GetAmmo(kWeaponRocketLauncher, 1), 3);
    EXPECT_EQ(Weapons().GetAmmo(kWeaponRocketLauncher, 0), 2);
    EXPECT_TRUE(Offer(Pickup(12, 6))) << "without a bow the arrows go to the crossbow";
    EXPECT_EQ(Weapons().GetAmmo(kWeaponCrossBow, 0), 10);
    EXPECT_TRUE(Offer(Pickup(32, 8))) << "the shotgun given: its entry was off";
    EXPECT_EQ(Weapons().GetEntry(Weapons().FindEntry(kWeaponShotgun, 0))->enabled, 1);
    EXPECT_EQ(Weapons().GetAmmo(kWeaponShotgun, 0), 8);
    EXPECT_TRUE(Offer(Pickup(32, 8))) << "then only its ammunition";
    EXPECT_EQ(Weapons().GetAmmo(kWeaponShotgun, 0), 16);
    // 90 + 30 would be 120.
    EXPECT_TRUE(Offer(Pickup(22, 0, 30.0f)));
    EXPECT_EQ(player->GetHealth(), 100.0f) << "capped at the maximum";
    // The same rules by the pickups' names.
    player->SetHealth(90.0f, false, false);
    KavanPickup* health = Pickup(22, 0, 5.0f);
    // CanPickUp and PickUp must act as CanTake and OnTookActor do in Offer.
    ASSERT_TRUE(player->CanPickUp(health));
    player->PickUp(health);
    EXPECT_EQ(player->GetHealth(), 95.0f);
    player->SetHealth(100.0f, false, false);
    // This type may go past the maximum health of 100, but 100 + 150 still stops at 200.
    EXPECT_TRUE(Offer(Pickup(20, 0, 150.0f)));
    EXPECT_EQ(player->GetHealth(), 200.0f) << "capped at the upper limit";
}

TEST_F(PlayerDeathAndPickups, AmmunitionPickupsFillTheModeTheyNameOfAnOwnedWeapon)
{
    Own(kWeaponMiniGun, 1);
    // The modes must be owned before their ammunition is offered; without this the rows for mode 1
    // and mode 2 would be refused.
    Weapons().EnableMode(kWeaponMiniGun, 1);
    Own(kWeaponRocketLauncher, 1);
    Weapons().EnableMode(kWeaponRocketLauncher, 1);
    Weapons().EnableMode(kWeaponRocketLauncher, 2);
    Own(kWeaponSniperPistol, 1);
    Own(kWeaponFlameThrower, 1);
    Own(kWeaponShotgun, 1);
    Own(kWeaponTechWeapon, 1);
    Own(kWeaponGravityDisrupter, 1);
    const struct {
        int32_t pickup;
        int32_t type;
        int32_t mode;
    } cases[] = {
        {1, kWeaponFlameThrower, 0},
        {7, kWeaponShotgun, 0},
        {8, kWeaponTechWeapon, 0},
        {15, kWeaponGravityDisrupter, 0},
        {4, kWeaponMiniGun, 1},
        {16, kWeaponRocketLauncher, 1},
        {11, kWeaponRocketLauncher, 2},
        {10, kWeaponMiniGun, 0},
        {6, kWeaponRocketLauncher, 0},
        {5, kWeaponSniperPistol, 0},
    };
    for (const auto& c : cases) {
        // The counts of all three modes are kept, so ammunition that lands in the wrong mode shows
        // up too.
        int32_t before[3];
        for (int32_t m = 0; m < 3; ++m)
            before[m] = Weapons().GetAmmo(c.type, m);
        // A single round stays under the limits and makes the expected change exactly 1 in one
        // mode and 0 in the others.
        ASSERT_TRUE(Offer(Pickup(c.pickup, 1))) << "pickup " << c.pickup;
        for (int32_t m = 0; m < 3; ++m)
            EXPECT_EQ(Weapons().GetAmmo(c.type, m), before[m] + (m == c.mode ? 1 : 0))
                << "pickup " << c.pickup << ", mode " << m;
    }
}

TEST_F(PlayerDeathAndPickups, EachWeaponPickupGivesItsWeaponAndSelectsIt)
{
    // Several pickup types can give the same weapon, so the rows are not one to one.
    const struct {
        int32_t pickup;
        int32_t type;
    } cases[] = {
        {0, kWeaponDarkMatterCube}, {26, kWeaponDarkMatterCube}, {2, kWeaponSpikedMine}, {9, kWeaponSpikedMine},
        {34, kWeaponSpikedMine}, {3, kWeaponGuidedDevice}, {28, kWeaponGuidedDevice}, {23, kWeaponWarClub},
        {24, kWeaponBow}, {25, kWeaponCrossBow}, {27, kWeaponFlameThrower}, {29, kWeaponMiniGun},
        {30, kWeaponSniperPistol}, {31, kWeaponRocketLauncher}, {32, kWeaponShotgun}, {33, kWeaponTechWeapon},
        {36, kWeaponGravityDisrupter},
    };
    for (const auto& c : cases) {
        // The level's inventory: every weapon listed, none given yet.
        Weapons().m_entries.clear();
        // Runs over the weapon ids as a range, so it needs every id from the war club to the
        // crossbow to be a weapon that can be listed.
        for (int32_t type = kWeaponWarClub; type <= kWeaponCrossBow; ++type)
            Own(type, 0, false);
        ASSERT_TRUE(Offer(Pickup(c.pickup, 3))) << "pickup " << c.pickup;
        for (int32_t type = kWeaponWarClub; type <= kWeaponCrossBow; ++type)
            EXPECT_EQ(Weapons().GetEntry(Weapons().FindEntry(type, 0))->enabled, type == c.type ? 1 : 0)
                << "pickup " << c.pickup << ", weapon " << type;
        // A weapon that holds fewer than 3 ends at its limit: with a limit of 1 the expected count
        // is 1.
        EXPECT_EQ(Weapons().GetAmmo(c.type, 0), std::min(3, WeaponInventory::GetAmmoLimit(c.type, 0)))
            << "pickup " << c.pickup;
        // Selected at once: the switch to it waits only for the held weapon's exit.
        const int32_t given = Weapons().FindEntry(c.type, 0);
        // The new weapon may still be waiting for its turn or already be in hand, and either
        // counts as selected.
        EXPECT_TRUE(Weapons().GetPendingIndex() == given || Weapons().GetCurrentIndex() == given)
            << "pickup " << c.pickup << " is selected at once";
    }
}

TEST_F(PlayerDeathAndPickups, EachUpgradePickupGrantsItsModeAndFillsItsAmmunitionMode)
{
    // The mode granted and the mode filled are separate columns because they differ for the sniper
    // pistol and the shotgun, which gain mode 1 but put the ammunition in mode 0.
    const struct {
        int32_t pickup;
        int32_t type;
        int32_t mode;
        int32_t ammoMode;
    } cases[] = {
        {37, kWeaponMiniGun, 1, 1}, {38, kWeaponSniperPistol, 1, 0}, {39, kWeaponRocketLauncher, 1, 1},
        {40, kWeaponShotgun, 1, 0}, {41, kWeaponRocketLauncher, 2, 2}, {42, kWeaponTechWeapon, 2, 2},
        {43, kWeaponTechWeapon, 1, 1},
    };
    for (const auto& c : cases) {
        Weapons().m_entries.clear();
        Own(c.type, 1);
        ASSERT_TRUE(Offer(Pickup(c.pickup, 1))) << "pickup " << c.pickup;
        EXPECT_GE(Weapons().FindEntry(c.type, c.mode), 0) << "pickup " << c.pickup;
        // For pickup 38 the counts are 2, 0, 0: the round owned plus the one added. For pickup 41
        // they are 1, 0, 1.
        for (int32_t m = 0; m < 3; ++m)
            EXPECT_EQ(Weapons().GetAmmo(c.type, m), (m == 0 ? 1 : 0) + (m == c.ammoMode ? 1 : 0))
                << "pickup " << c.pickup << ", mode " << m;
        // An upgrade is refused once its mode is owned, even though there may be room for its
        // ammunition.
        EXPECT_FALSE(Offer(Pickup(c.pickup, 1))) << "pickup " << c.pickup << ": owned now";
    }
}

TEST_F(PlayerDeathAndPickups, AnUpgradeOfTheHeldHeavyWeaponStartsItsUpgrade)
{
    WeaponTest::FilledRecords records;
    const struct {
        int32_t pickup;
        int32_t type;
        const char* name;
    } cases[] = {
        {37, kWeaponMiniGun, "MiniGun"},
        {39, kWeaponRocketLauncher, "RocketLauncher"},
        {41, kWeaponRocketLauncher, "RocketLauncher"},
        {42, kWeaponTechWeapon, "TechWeapon"},
        {43, kWeaponTechWeapon, "TechWeapon"},
    };
    for (const auto& c : cases) {
        Weapons().m_entries.clear();
        WeaponTest::AddEntry(Weapons(), c.type, 5);
        Weapon* held = nullptr;
        if (c.type == kWeaponMiniGun)
            held = new MiniGun("Weapon", c.name, nullptr);
        else if (c.type == kWeaponRocketLauncher)
            held = new RocketLauncher("Weapon", c.name, nullptr);
        else
            held = new TechWeapon("Weapon", c.name, nullptr);
        held->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, held, nullptr);
        // The upgrade has to reach the weapon in hand, so the inventory needs the actor itself and
        // not just the entry.
        Weapons().SetWeaponActor(held);
        ASSERT_EQ(Weapons().GetCurrentType(), c.type);
        ASSERT_TRUE(Offer(Pickup(c.pickup, 1))) << "pickup " << c.pickup;
        // The three classes keep this flag in different places, the minigun inside its block.
        // KindCast gives null for another kind, so exactly one branch reads it.
        int32_t pending = 0;
        if (auto* minigun = KindCast<MiniGun>(held))
            pending = minigun->m_block.upgradePending;
        else if (auto* launcher = KindCast<RocketLauncher>(held))
            pending = launcher->m_upgradePending;
        else if (auto* tech = KindCast<TechWeapon>(held))
            pending = tech->m_upgradePending;
        EXPECT_EQ(pending, 1) << "pickup " << c.pickup;
        // Taken out of the inventory before it is destroyed, so that the next round doesn't start
        // with a pointer to a dead weapon.
        Weapons().SetWeaponActor(nullptr);
        held->Destroy();
    }
}

TEST_F(PlayerDeathAndPickups, HealthOfType19IsTakenAtMostEveryTwoSeconds)
{
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    // With a billion ticks a second one tick is a nanosecond, so the clock steps below read as 1.5
    // s and 0.6 s. The clock is calibrated after this, as it has to learn the new rate.
    backend.SetTimeStampFrequency(1000000000u);
    CalibrateTimeStampClock();
    player->SetHealth(10.0f, false, false);
    EXPECT_TRUE(Offer(Pickup(19, 0, 5.0f))) << "the first one, however early";
    backend.AdvanceClock(1500000000);
    EXPECT_FALSE(Offer(Pickup(19, 0, 5.0f))) << "1.5 s later";
    // The two steps make 2.1 s since the pickup that was taken, but only 0.6 s since the refused
    // one. Being accepted now shows that a refusal doesn't restart the wait.
    backend.AdvanceClock(600000000);
    EXPECT_TRUE(Offer(Pickup(19, 0, 5.0f))) << "2.1 s later";
    // 10 + 5 + 5: the refused offer added nothing.
    EXPECT_EQ(player->GetHealth(), 20.0f);
}

TEST_F(PlayerDeathAndPickups, APlayerInALevelExitGoesToItsDestination)
{
    auto* exit = new LevelExitObject("exit", "LevelExitObject", "");
    // The player starts 3 from the exit's centre, outside the radius of 1; moved to x = 3.5 it is
    // 0.5 away and inside.
    exit->levelExitRadius = 1.0f;
    exit->levelExitHeight = 2.0f;
    exit->destination = "Grotto";
    world.level->AddActor(exit, nullptr);
    exit->SetPosition(Vec3{3.0f, 0.0f, 0.0f});
    world.Step();
    EXPECT_TRUE(g_game->GetPendingRequest().name.IsEmpty()) << "3 away";
    player->SetPosition(Vec3{3.5f, 0.01f, 0.0f});
    world.Step();
    // The exit only leaves a request with the game, so the test reads the pending name and no
    // level is loaded here.
    EXPECT_STREQ(g_game->GetPendingRequest().name.CStr(), "Grotto");
}

} // namespace
