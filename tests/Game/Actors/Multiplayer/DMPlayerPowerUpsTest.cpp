// The multiplayer player's equipment: which pickups it accepts, the jump
// boots, the death helmet, regeneration, the cloak and the levels the modes
// set.
#include <gtest/gtest.h>

#include "../../Shell/Rules/MatchTestSupport.h"
#include "../../Weapons/WeaponEffects.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

// A fresh match with one rule set of the given mode and one player. The mode goes in before the
// player is added, so the player joins a match whose rules already exist. The mode and player
// pointers only borrow: nothing in this struct deletes them, and they are of no use once the match
// member is gone.
template <class Mode>
struct Arena {
    Arena()
    {
        mode = match.Install(new Mode);
        player = match.AddPlayer("taker", {0.0f, 0.0f, 0.0f});
        player->SetMaxHealth(100.0f);
        player->SetHealth(100.0f, false, false);
        player->SetMode0(Player::kIdle);
    }

    // Each call puts another new pickup into the level, so a test may ask about the same type
    // repeatedly without reusing one that was taken. It stands at (20, 0, 20), about 28 units from
    // the player at the origin. The tests hand it over by direct calls rather than by a walk.
    KavanPickup* Pickup(int32_t type, int32_t ammo = 5)
    {
        auto* pickup = new KavanPickup("pickup", "KavanPickup", nullptr);
        pickup->pickupType = type;
        pickup->ammoAmount = ammo;
        match.level->AddActor(pickup, nullptr);
        pickup->SetPosition(Vec3 {20.0f, 0.0f, 20.0f});
        return pickup;
    }

    // Runs the two steps in their order: the question first, the taking only after a yes. The
    // result is the answer of CanTake alone. It does not say that the pickup gave anything, as the
    // bow test shows for a raptor.
    bool Offer(int32_t type, int32_t ammo = 5)
    {
        KavanPickup* pickup = Pickup(type, ammo);
        const bool took = player->CanTake(pickup);
        if (took)
            player->OnTookActor(pickup);
        return took;
    }

    Match match;
    Mode* mode = nullptr;
    RecordingPlayer* player = nullptr;
};

using Deathmatch = Arena<ClassicDeathmatchMode>;

TEST(MultiplayerPowerUps, EachPickupIsRefusedWhileItsEquipmentIsOn)
{
    struct Case {
        const char* what;
        int32_t type;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one sets up a single condition, so a refusal can be traced to it.
        void (*prepare)(DMPlayer*);
        bool accepted;
    };
    // The neighbouring shield rows fix the limit: 99 still accepts and 100 refuses. Boots are
    // refused with a single charge left, and regeneration is refused once its level is 5.
    const Case cases[] = {
        {"boots", 44, [](DMPlayer*) {}, true},
        {"boots with charges left", 44, [](DMPlayer* p) { p->m_powerUpLevels[DMPlayer::kJumpBootsLevel] = 1; },
            false},
        {"a second cloak", 45, [](DMPlayer* p) { p->SetCloaked(true); }, false},
        {"shield at 99", 46, [](DMPlayer* p) { p->m_shieldEnergy = 99.0f; }, true},
        {"shield at 100", 46, [](DMPlayer* p) { p->m_shieldEnergy = 100.0f; }, false},
        {"a second plate", 47, [](DMPlayer* p) { p->m_empathyPlate = 1; }, false},
        {"a second helmet", 48, [](DMPlayer* p) { p->m_deathHelmet = 1; }, false},
        {"speed at 2", 49, [](DMPlayer* p) { p->m_speedFactor = 2.0f; }, false},
        {"health at the ceiling", 50, [](DMPlayer* p) { p->SetMaxHealth(200.0f); }, false},
        {"power at 2", 51, [](DMPlayer* p) { p->SetDamageFactor(2.0f); }, false},
        {"a sixth regeneration", 52, [](DMPlayer* p) { p->m_powerUpLevels[DMPlayer::kRegenerationLevel] = 5; },
            false},
        {"regeneration under the helmet", 52, [](DMPlayer* p) { p->m_helmetTimer.Start(); }, false},
        {"the predator token outside the predator mode", 53, [](DMPlayer*) {}, false},
        {"a weapon", 30, [](DMPlayer*) {}, true},
        {"a weapon for a raptor", 30, [](DMPlayer* p) { p->SetRaptor(true); }, false},
        {"anything while celebrating", 46,
            [](DMPlayer* p) { p->SetMode0(DMPlayer::kCelebrateState); }, false},
    };
    for (const Case& c : cases) {
        // A new arena for each row keeps one row's cloak, helmet or state from deciding the next.
        Deathmatch arena;
        c.prepare(arena.player);
        EXPECT_EQ(arena.player->CanTake(arena.Pickup(c.type)), c.accepted) << c.what;
    }
}

TEST(MultiplayerPowerUps, ThePlayerOptionSpacesWeaponPickupsByFiveSeconds)
{
    struct Case {
        int32_t playerOption;
        uint32_t options;
        bool secondAccepted;
    };
    const Case cases[] = {
        {1, 0, false},
        {0, 0, true},
        {0, 0x100, true}, // the team markers' switch spaces nothing
    };
    for (const Case& c : cases) {
        Deathmatch arena;
        arena.mode->playerOption = c.playerOption;
        arena.mode->options = c.options;
        // This first weapon has to be really taken, not just asked about, since the taking is what
        // starts the wait that the next line measures.
        ASSERT_TRUE(arena.Offer(32)) << c.playerOption;
        // Only asks. The pickup is not taken, so the wait is not started anew and the 5.01 s below
        // are enough to end it.
        EXPECT_EQ(arena.player->CanTake(arena.Pickup(30)), c.secondAccepted) << c.playerOption << " " << c.options;
        arena.player->m_weaponPickupCooldown.Advance(5.01f);
        EXPECT_TRUE(arena.player->CanTake(arena.Pickup(30))) << "after 5 s";
        EXPECT_TRUE(arena.player->CanTake(arena.Pickup(46))) << "equipment never waits";
    }
}

// Accepting and giving are separate decisions. A raptor passes the player's rule and even starts
// the wait between weapons, yet ends with no enabled bow and no ammo.
TEST(MultiplayerPowerUps, TheBowPickupGivesTheBowAsTheOtherWeaponPickupsDo)
{
    for (bool raptor : {false, true}) {
        Deathmatch arena;
        arena.mode->playerOption = 1;
        arena.player->SetRaptor(raptor);
        // The amount is 7 instead of the default 5, so the ammo check below proves that the
        // pickup's own amount arrives.
        ASSERT_TRUE(arena.Offer(24, 7)) << "the player's own rule accepts it";
        const WeaponInventory& inventory = arena.player->GetInventory();
        const WeaponEntry* bow = inventory.GetEntry(inventory.FindEntry(2, 0));
        // A missing entry counts as not enabled, so the raptor row holds whether the inventory has
        // no bow entry or a disabled one.
        EXPECT_EQ(bow && bow->enabled, !raptor) << "raptor " << raptor;
        EXPECT_EQ(inventory.GetAmmo(2, 0), raptor ? 0 : 7) << "raptor " << raptor;
        EXPECT_TRUE(arena.player->m_weaponPickupCooldown.IsRunning()) << "raptor " << raptor;
    }
}

TEST(MultiplayerPowerUps, ThePredatorTakesWeaponsAndTokensButNoEquipment)
{
    Arena<PredatorMode> arena;
    // At 50 of 100 the player has room for health. The refusals further down therefore come from
    // being the predator and not from being full.
    arena.player->SetHealth(50.0f, false, false);
    EXPECT_TRUE(arena.player->CanTake(arena.Pickup(53))) << "any player takes the token";
    EXPECT_TRUE(arena.player->CanTake(arena.Pickup(22))) << "health, while not the predator";
    arena.mode->SetPredator(arena.player);
    // None of these is refused for equipment already worn, because nothing has been taken in this
    // arena. The health type 22 was accepted a moment ago, so the change of answer comes from
    // SetPredator.
    for (int32_t type : {46, 49, 50, 51, 21, 22})
        EXPECT_FALSE(arena.player->CanTake(arena.Pickup(type))) << type;
    EXPECT_TRUE(arena.player->CanTake(arena.Pickup(32)));
    EXPECT_TRUE(arena.player->CanTake(arena.Pickup(53)));
}

TEST(MultiplayerPowerUps, BootsGiveThreeDoubleJumpsThenTheNormalOne)
{
    Deathmatch arena;
    WeaponTest::EffectScope effects;
    const char* smoke = "\\Data\\Particle\\ovel\\Multiplayer\\JUMP_BOOTS\\BOOT_SMOKE.eff";
    DMPlayer* player = arena.player;
    // The base and the current velocity start equal, so both the doubling (2 x 11.8 = 23.6) and
    // the later return to 11.8 are measured from one number.
    player->m_baseJumpVelocity = 11.8f;
    player->Properties().jumpVelocity = 11.8f;
    ASSERT_TRUE(arena.Offer(44));
    EXPECT_FLOAT_EQ(player->GetProperties().jumpVelocity, 23.6f);
    for (int32_t jump = 1; jump <= 3; ++jump) {
        // Puts the player back to idle, so each press starts from the same state and not from the
        // jump before it.
        player->SetMode0(Player::kIdle);
        player->OnJumpPressed(0.0f, 1.0f);
        EXPECT_FLOAT_EQ(player->GetProperties().jumpVelocity, 23.6f) << jump;
        // The charge is spent by the jump itself: the level reads 2, 1, 0. The third jump is still
        // boosted although it leaves the level at 0; the velocity falls back only on the fourth
        // press.
        EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kJumpBootsLevel), 3 - jump);
        EXPECT_EQ(effects.effects.Count(smoke), jump) << "each boosted jump smokes";
    }
    player->SetMode0(Player::kIdle);
    player->OnJumpPressed(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(player->GetProperties().jumpVelocity, 11.8f);
    EXPECT_EQ(effects.effects.Count(smoke), 3) << "the normal jump does not";
    EXPECT_TRUE(arena.Offer(44)) << "boots can be taken again";
}

TEST(MultiplayerPowerUps, TheDeathHelmetTriplesDamageAndKillsAfterThirtyFiveSeconds)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    // Power and regeneration are taken before the helmet so that it has something to cancel. The
    // other order would not work for regeneration, which is refused while the helmet's timer runs.
    ASSERT_TRUE(arena.Offer(51));
    ASSERT_TRUE(arena.Offer(52));
    ASSERT_TRUE(arena.Offer(48));
    EXPECT_FLOAT_EQ(player->GetDamageFactor(), 3.0f);
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kPowerLevel), 0);
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kRegenerationLevel), 0);
    EXPECT_FALSE(player->m_regenerationTimer.IsRunning());
    // The helmet takes 15 health every 5 s. After 34 s six ticks have passed, 100 - 6 x 15 = 10.
    // The tick at 35 s takes the remaining 10.
    for (int32_t second = 1; second <= 34; ++second)
        player->AdvanceLifeTimers(1.0f);
    EXPECT_FLOAT_EQ(player->GetHealth(), 10.0f) << "six ticks of 15";
    EXPECT_FALSE(player->IsDeadFlagSet());
    player->AdvanceLifeTimers(1.0f);
    EXPECT_TRUE(player->IsDeadFlagSet()) << "the seventh tick kills";
    EXPECT_EQ(player->GetScoreRecord()->kills, -1) << "a sourceless death is a suicide";
}

TEST(MultiplayerPowerUps, RegenerationHealsTwoASecondUpToTheMaximum)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    player->SetHealth(97.0f, false, false);
    ASSERT_TRUE(arena.Offer(52));
    player->AdvanceLifeTimers(1.0f);
    EXPECT_FLOAT_EQ(player->GetHealth(), 99.0f);
    player->AdvanceLifeTimers(1.0f);
    // A full step would give 99 + 2 = 101, so this second shows the cap at the maximum of 100.
    EXPECT_FLOAT_EQ(player->GetHealth(), 100.0f);
    player->AdvanceLifeTimers(1.0f);
    EXPECT_FLOAT_EQ(player->GetHealth(), 100.0f);
    EXPECT_TRUE(player->m_regenerationTimer.IsRunning()) << "it never stops by itself";
    // Setting the level to 0 is what ends regeneration: it stops the timer as well as clearing the
    // number.
    player->SetPowerUpLevel(DMPlayer::kRegenerationLevel, 0);
    EXPECT_FALSE(player->m_regenerationTimer.IsRunning());
}

TEST(MultiplayerPowerUps, TheCloakLastsThirtySeconds)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    ASSERT_TRUE(arena.Offer(45));
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kCloakLevel), 5);
    EXPECT_FALSE(player->IsVisible());
    // The two steps straddle the limit: 29.9 s leaves the cloak at full level, and 0.2 s more
    // makes 30.1 s and ends it. After that a new cloak is accepted, which a cloaked player would
    // refuse.
    player->AdvanceLifeTimers(29.9f);
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kCloakLevel), 5);
    player->AdvanceLifeTimers(0.2f);
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kCloakLevel), 0);
    EXPECT_TRUE(arena.Offer(45));
}

TEST(MultiplayerPowerUps, ALevelOutsideTheNineStoresNothing)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    // Fills the levels with 1 to 9, all different and none 0, so a stray write of 0 to a wrong
    // slot would show in the comparison below.
    for (int32_t i = 0; i < DMPlayer::kPowerUpCount; ++i)
        player->m_powerUpLevels[i] = i + 1;
    player->m_cloakTimer.Start();
    // The first two values lie directly outside the valid range 0 to 8. The index comes back
    // unchanged even when nothing is stored, so the return value cannot be used to detect a
    // refusal.
    for (int32_t index : {-1, 9, 100})
        EXPECT_EQ(player->SetPowerUpLevel(index, 0), index);
    for (int32_t i = 0; i < DMPlayer::kPowerUpCount; ++i)
        EXPECT_EQ(player->GetPowerUpLevel(i), i + 1);
    EXPECT_TRUE(player->m_cloakTimer.IsRunning());
    EXPECT_EQ(player->SetPowerUpLevel(DMPlayer::kDeathHelmetLevel, 0), DMPlayer::kDeathHelmetLevel);
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kDeathHelmetLevel), 0);
}

TEST(MultiplayerPowerUps, SettingAPowerUpTimeToZeroEndsItsEffectAsTheLevelDoes)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    ASSERT_TRUE(arena.Offer(52));
    ASSERT_TRUE(player->m_regenerationTimer.IsRunning());
    // Despite its name the call writes the same number that GetPowerUpLevel reads: 7 goes in as a
    // time and comes out as the level.
    EXPECT_EQ(player->SetPowerUpTime(DMPlayer::kJumpBootsLevel, 7), DMPlayer::kJumpBootsLevel);
    EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kJumpBootsLevel), 7);
    EXPECT_EQ(player->SetPowerUpTime(DMPlayer::kRegenerationLevel, 0), DMPlayer::kRegenerationLevel);
    EXPECT_FALSE(player->m_regenerationTimer.IsRunning());
    EXPECT_EQ(player->SetPowerUpTime(9, 5), 9) << "outside the nine: nothing stored";
}

TEST(MultiplayerPowerUps, DeathStripsTheEquipment)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    for (int32_t type : {44, 46, 47, 49, 50})
        ASSERT_TRUE(arena.Offer(type)) << type;
    // Reset has to undo more than the level table: the shield, the maximum health, the speed
    // factor and the plate are kept in fields of their own and are checked one by one.
    player->Reset();
    for (int32_t i = 0; i < DMPlayer::kPowerUpCount; ++i)
        EXPECT_EQ(player->GetPowerUpLevel(i), 0) << i;
    EXPECT_FLOAT_EQ(player->GetShieldEnergy(), 0.0f);
    EXPECT_FLOAT_EQ(player->GetMaxHealth(), 100.0f);
    EXPECT_FLOAT_EQ(player->m_speedFactor, 1.0f);
    EXPECT_FALSE(player->m_empathyPlate);
}

} // namespace

namespace {

TEST(MultiplayerPowerUps, TheCloakLevelFallsFromFiveToOne)
{
    Deathmatch arena;
    DMPlayer* player = arena.player;
    player->SetCloaked(true);
    player->m_cloakTimer.Start();
    // The three samples fit a loss of one level per 7.5 s: none lost at 3.75 s, one at 7.5 s (5 -
    // 1 = 4), four at 30 s (5 - 4 = 1).
    for (const auto& [t, level] : {std::pair {3.75f, 5}, std::pair {7.5f, 4}, std::pair {30.0f, 1}}) {
        // Writing the elapsed time directly skips the expiry that advancing the life timers would
        // bring, so the level of 1 can still be read at 30 s.
        player->m_cloakTimer.elapsed = t;
        player->ShowCloakLevel();
        EXPECT_EQ(player->GetPowerUpLevel(DMPlayer::kCloakLevel), level) << t;
    }
}

} // namespace
