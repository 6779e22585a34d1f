// The multiplayer player hurt and killed: the balance between attacker and
// victim, the shield, the body zones, kill credit in and out of team play,
// rage, poison, telefrags, death into its states and the respawn with the
// match's arsenal.
#include <gtest/gtest.h>

#include "../../Shell/Rules/MatchTestSupport.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Missiles/EmpathyBlast.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "tests/App/Sound/SoundScope.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

// Two players in a deathmatch that runs.
struct Duel {
    // The mode is installed before the players join. They stand 20 units apart, well outside the
    // two units of a telefrag, and both start idle with 100 of 100 health, so the losses in the
    // tables below can be read straight off the health.
    Duel()
    {
        mode = match.Install(new ClassicDeathmatchMode);
        victim = match.AddPlayer("victim", {0.0f, 0.0f, 0.0f});
        attacker = match.AddPlayer("attacker", {20.0f, 0.0f, 0.0f});
        for (DMPlayer* player : {victim, attacker}) {
            player->SetMaxHealth(100.0f);
            player->SetHealth(100.0f, false, false);
            player->SetMode0(Player::kIdle);
        }
    }

    // Sends one hit through TakeDamage, the same entry for every source. The kind is 0 for an
    // ordinary hit; the tests also use 8 for a telefrag and 9 for poison. No contact is attached,
    // so the hit counts as one on the body, zone 6, and no head shot can double it.
    static void Hit(DMPlayer* target, float amount, Actor* source, int32_t kind = 0)
    {
        DamageInfo damage(amount, kind);
        damage.source = source;
        target->TakeDamage(damage, true);
    }

    // Built before the constructor body uses it. The pointers below are borrowed from it and are
    // not deleted here.
    Match match;
    ClassicDeathmatchMode* mode = nullptr;
    RecordingPlayer* victim = nullptr;
    RecordingPlayer* attacker = nullptr;
};

TEST(MultiplayerDamage, TheBalanceBetweenThePlayersScalesTheHit)
{
    struct Case {
        float victimBalance;
        float attackerBalance;
        float damageFactor;
        float expectedLoss;
    };
    const Case cases[] = {
        {110.0f, 100.0f, 1.0f, 15.0f},  // x1.5
        {100.0f, 110.0f, 1.0f, 10.0f / 1.5f},
        {100.0f, 100.0f, 2.0f, 20.0f},  // the attacker's damage factor
    };
    for (const Case& c : cases) {
        Duel duel;
        duel.victim->SetBalance(c.victimBalance);
        duel.attacker->SetBalance(c.attackerBalance);
        duel.attacker->SetDamageFactor(c.damageFactor);
        Duel::Hit(duel.victim, 10.0f, duel.attacker);
        EXPECT_NEAR(duel.victim->GetHealth(), 100.0f - c.expectedLoss, 1e-4f) << c.victimBalance;
        // The counter goes up by one for the hit, however much the damage was scaled.
        EXPECT_EQ(duel.attacker->GetScoreRecord()->counters[1], 1) << "one hit dealt";
    }
}

// The victim starts wounded, so a hit the shield takes whole must leave the
// health as it was rather than heal it.
TEST(MultiplayerDamage, TheShieldTakesWhatItCanAndShowsAtLeastOne)
{
    struct Case {
        float shield;
        float hit;
        float health;
        float shieldAfter;
        int32_t level;
    };
    // The shield pays first and only the rest reaches the health. A hit of 50 on a shield of 40
    // leaves 10 over, so 60 becomes 50. A hit of 30 leaves the shield at 10 and the health
    // untouched. In the last case the energy is 0.5 but the level shown is 1, so a shield that
    // still has something left never reads as empty.
    const Case cases[] = {
        {40.0f, 50.0f, 50.0f, 0.0f, 0},
        {40.0f, 30.0f, 60.0f, 10.0f, 10},
        {0.5f, 0.0f, 60.0f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        Duel duel;
        duel.victim->SetHealth(60.0f, false, false);
        // The energy is written directly, without a pickup. Even the case with no damage goes
        // through Hit, so all three levels are read after the same path.
        duel.victim->m_shieldEnergy = c.shield;
        Duel::Hit(duel.victim, c.hit, duel.attacker);
        EXPECT_FLOAT_EQ(duel.victim->GetHealth(), c.health) << c.hit;
        EXPECT_FLOAT_EQ(duel.victim->GetShieldEnergy(), c.shieldAfter) << c.hit;
        EXPECT_EQ(duel.victim->GetPowerUpLevel(DMPlayer::kShieldLevel), c.level) << c.hit;
    }
}

// The plate halves what a living attacker deals (at least 1), wears down by
// the halved amount and sends that half back at the attacker.
TEST(MultiplayerDamage, TheEmpathyPlateHalvesTheHitAndSendsTheHalfBack)
{
    // A hit of 30 is halved to 15: health 85, plate 50 - 15 = 35, and a blast of 15 for the
    // attacker. A hit of 1 would halve to 0.5, is raised to 1, and so costs the health and the
    // plate 1 each.
    struct Case {
        float hit;
        float health;
        int32_t plateAfter;
    };
    const Case cases[] = {{30.0f, 85.0f, 35}, {1.0f, 99.0f, 49} /* half of 1 is raised to 1 */};
    for (const Case& c : cases) {
        Duel duel;
        // The type file has to exist before the hit, because the blast is created while the damage
        // is being dealt.
        duel.match.WriteType("Data/Actors/Multiplayer/EmpathyBlast/EmpathyBlast.atr", "EmpathyBlast");
        // The plate needs both its flag and its level. The level is what wears down.
        duel.victim->m_empathyPlate = 1;
        duel.victim->m_powerUpLevels[DMPlayer::kEmpathyPlateLevel] = 50;
        Duel::Hit(duel.victim, c.hit, duel.attacker);
        EXPECT_FLOAT_EQ(duel.victim->GetHealth(), c.health) << c.hit;
        EXPECT_EQ(duel.victim->GetPowerUpLevel(DMPlayer::kEmpathyPlateLevel), c.plateAfter) << c.hit;
        // The blast is not returned by anything, so it is found in the level by name. The
        // assertion stops the test before a null blast is read.
        EmpathyBlast* blast = AsEmpathyBlast(duel.match.level->FindActorByName("EmpathyBlast"));
        ASSERT_NE(blast, nullptr) << c.hit;
        // What the victim lost is also what the blast carries, 15 or 1, and it is aimed at the
        // player who dealt the hit.
        EXPECT_FLOAT_EQ(blast->damage, 100.0f - c.health) << c.hit;
        EXPECT_EQ(blast->GetTarget(), duel.attacker) << c.hit;
    }
}

TEST(MultiplayerDamage, AHeadShotDoublesAndHeadShotsOnlyLetsNoChestHitThrough)
{
    enum By { kPlayer, kRocket, kSwarm };
    struct Case {
        const char* part;
        uint32_t hitOptions;
        int32_t kind;
        By by;
        float health;
    };
    // Each hit is worth 10. A head shot takes 20 and leaves 80, a chest hit leaves 90. With option
    // 0x2 the chest hit is dropped and the health stays at 100, except for a telefrag and for a
    // launcher loaded with the swarm. The same launcher loaded with a plain rocket is held to the
    // rule like a player's own shot.
    const Case cases[] = {
        {"Head", 0, 0, kPlayer, 80.0f},
        {"Chest", 0, 0, kPlayer, 90.0f},
        {"Head", 0x2, 0, kPlayer, 80.0f},
        {"Chest", 0x2, 0, kPlayer, 100.0f},
        {"Chest", 0x2, 8, kPlayer, 90.0f},  // a telefrag
        {"Chest", 0x2, 0, kRocket, 100.0f},
        {"Chest", 0x2, 0, kSwarm, 90.0f},
    };
    // A launcher made without loaded records writes its type into the
    // shared record; the next tests must not see it.
    const int32_t kept = WeaponTypeRecord::Get(kWeaponRocketLauncher).weapon;
    for (const Case& c : cases) {
        Duel duel;
        duel.mode->advancedFlags = c.hitOptions;
        // The body part the shot struck.
        Actor body("body", "Actor", nullptr);
        // The struck body needs one shape, because the zone is taken from the name of the part
        // that the contact points to. Index 0 in the contact below is this sphere.
        body.collisionShapes = new CollisionShapeList();
        body.collisionShapes->AddSphere(0.5f);
        body.collisionShapes->Get(0)->m_part.name = c.part;
        ContactRecord contact;
        contact.m_other = &body;
        contact.m_otherPrimitive = 0;
        // The launcher is a source of its own, and the attacker is known only as its owner. Like
        // the body and the contact, it is a local declared after the duel and so is destroyed
        // before the match.
        RocketLauncher launcher("launcher", "RocketLauncher", nullptr);
        launcher.SetOwner(duel.attacker);
        launcher.m_loadedMode = c.by == kSwarm ? RocketLauncher::kSwarm : RocketLauncher::kRocket;
        DamageInfo damage(10.0f, c.kind);
        // The cast gives both branches of the choice one common pointer type, which the player and
        // launcher pointers do not have by themselves.
        damage.source = c.by == kPlayer ? static_cast<Actor*>(duel.attacker) : &launcher;
        // The contact reaches the victim through this field. Without it the part would be unknown
        // and the hit would count as one on the body.
        damage.unused = &contact;
        duel.victim->TakeDamage(damage, true);
        EXPECT_FLOAT_EQ(duel.victim->GetHealth(), c.health) << c.part << " " << c.hitOptions << " " << c.kind << " " << c.by;
    }
    // The loop above uses only EXPECT checks, which carry on after a failure. An ASSERT there
    // would leave the test before this line and let the changed record through to later tests.
    WeaponTypeRecord::Get(kWeaponRocketLauncher).weapon = kept;
}

// The shield's own sounds: a hit it takes plays its damage sound, and only
// the hit that empties it also its off sound.
TEST(MultiplayerDamage, AShieldEmptiedByAHitSoundsOff)
{
    struct Case {
        float shield;
        float hit;
        bool off;
    };
    // The last case marks the boundary: a hit of 40 on a shield of 40 leaves nothing over and
    // plays only the damage sound, while 50 on 40 plays the off sound too.
    const Case cases[] = {{40.0f, 50.0f, true}, {40.0f, 30.0f, false}, {40.0f, 40.0f, false}};
    for (const Case& c : cases) {
        // The scope is declared before the duel and so outlives the players whose sounds it
        // provides. It is started only once the match exists, because it needs that match's game.
        SoundTest::SoundScope scope;
        const SoundRef off = scope.Add(), damage = scope.Add();
        Duel duel;
        scope.Start(duel.match.game);
        duel.victim->m_equipmentSounds[DMPlayer::kShieldOffSound] = off;
        duel.victim->m_equipmentSounds[DMPlayer::kShieldDamageSound] = damage;
        duel.victim->m_shieldEnergy = c.shield;
        Duel::Hit(duel.victim, c.hit, duel.attacker);
        // The order is part of the check: the off sound comes before the damage sound of the same
        // hit.
        const std::vector<int32_t> expected =
            c.off ? std::vector<int32_t> {off.soundId, damage.soundId} : std::vector<int32_t> {damage.soundId};
        EXPECT_EQ(SoundTest::SoundScope::Heard(duel.victim), expected) << c.hit;
    }
}

TEST(MultiplayerDamage, ThePartAHitStrikesGivesItsZone)
{
    // Names are matched without regard to case. A name that belongs to none of the other zones,
    // such as "Pelvis", and a null name both give 6, the rest of the body, so a hit without a
    // known part still has a valid zone.
    const std::pair<const char*, int32_t> cases[] = {
        {"HEAD", 0}, {"head", 0}, {"Chest", 1}, {"lowerleftarm", 2}, {"UpperRightArm", 3},
        {"UpperLeftLeg", 4}, {"LowerRightLeg", 5}, {"Pelvis", 6}, {nullptr, 6},
    };
    for (const auto& [name, zone] : cases)
        EXPECT_EQ(DMPlayer::ZoneOfPart(name), zone) << (name ? name : "null");
}

TEST(MultiplayerDamage, AKillIsCreditedAndTheKillerIsTold)
{
    Duel duel;
    // The texts must be loaded before the kill, because the message is put together when the
    // victim dies. The killer's message is the fourth text followed by the victim's name, here
    // "You fragged" and "victim".
    duel.match.SetTexts({{"MultiDeathMessages.txm", {"You died", "Press", "to respawn", "You fragged"}}});
    Duel::Hit(duel.victim, 150.0f, duel.attacker);
    EXPECT_TRUE(duel.victim->IsDeadFlagSet());
    EXPECT_EQ(duel.attacker->GetScoreRecord()->kills, 1);
    EXPECT_EQ(duel.victim->GetScoreRecord()->kills, 0);
    Widget* shown = duel.attacker->GetMessageQueue().GetShownWidget();
    // Stops here if no message is shown, since the next line reads the widget's text.
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->GetText(), "You fragged victim");
    // Death begins in this state. The move on to the dead state comes later, with DeathUpdate.
    EXPECT_EQ(duel.victim->GetCurrentStateIdOrZero(), DMPlayer::kDeathState);
}

TEST(MultiplayerDamage, SuicidesAndTeamKillsCostFrags)
{
    struct Case {
        const char* what;
        bool teamPlay;
        bool selfKill;
        int32_t victimFrags;
        int32_t attackerFrags;
    };
    // A suicide costs the victim one frag, or two in team play, and gives the other player
    // nothing. Killing a team mate takes a frag from the killer instead of adding one, and the
    // victim's count stays at 0.
    const Case cases[] = {
        {"suicide", false, true, -1, 0},
        {"team suicide costs two", true, true, -2, 0},
        {"team mate killed", true, false, 0, -1},
    };
    for (const Case& c : cases) {
        Duel duel;
        if (c.teamPlay) {
            // Team play is a bit of the options and friendly fire a bit of the advanced flags.
            // Both are added with an OR, so whatever else the mode has set is kept.
            duel.mode->options |= MultiplayerMode::kTeamPlay;
            duel.mode->advancedFlags |= 0x1;  // friendly fire, so the team mate can be hurt
            duel.victim->SetTeam(Team::Get(Team::kGreen));
            duel.attacker->SetTeam(Team::Get(Team::kGreen));
        }
        if (c.selfKill) {
            // Its own mine is what hurts a player by its own hand.
            WeaponInventory& inventory = duel.victim->GetInventory();
            // Owning the weapon is not enough, so the inventory is also pointed at its entry,
            // which makes it the current weapon when the damage arrives.
            duel.victim->GiveWeapon(4, 1);
            inventory.m_current = inventory.FindEntry(4, 0);
        }
        Duel::Hit(duel.victim, 150.0f, c.selfKill ? static_cast<Actor*>(duel.victim) : duel.attacker);
        EXPECT_TRUE(duel.victim->IsDeadFlagSet()) << c.what;
        EXPECT_EQ(duel.victim->GetScoreRecord()->kills, c.victimFrags) << c.what;
        EXPECT_EQ(duel.attacker->GetScoreRecord()->kills, c.attackerFrags) << c.what;
        // The teams come from Team::Get and are not part of the duel, so both players leave them
        // before the duel is destroyed.
        duel.victim->SetTeam(nullptr);
        duel.attacker->SetTeam(nullptr);
    }
}

TEST(MultiplayerDamage, WithoutFriendlyFireATeamMateIsNotHurt)
{
    Duel duel;
    // Only team play is switched on. The friendly fire bit 0x1 of the advanced flags, which the
    // test above adds, stays out, and that is the whole difference between a lost frag and no
    // damage at all.
    duel.mode->options |= MultiplayerMode::kTeamPlay;
    duel.victim->SetTeam(Team::Get(Team::kYellow));
    duel.attacker->SetTeam(Team::Get(Team::kYellow));
    Duel::Hit(duel.victim, 30.0f, duel.attacker);
    EXPECT_FLOAT_EQ(duel.victim->GetHealth(), 100.0f);
    duel.victim->SetTeam(nullptr);
    duel.attacker->SetTeam(nullptr);
}

TEST(MultiplayerDamage, TheFifthKillInARowStartsRageForThirtySeconds)
{
    Duel duel;
    duel.mode->options |= 0x2;
    for (int32_t kill = 1; kill <= 5; ++kill) {
        // Checked before each kill, so in the fifth round it shows that four kills in a row are
        // not yet enough.
        EXPECT_FALSE(duel.attacker->IsRaging()) << kill;
        // The victim has to be alive again before it can be killed again. RespawnAt skips the wait
        // for a respawn, so no time passes between the kills and the whole rage period is still
        // ahead after the loop.
        duel.victim->RespawnAt(Vec3 {0.0f, 0.0f, 0.0f}, Vec3 {0.0f, 0.0f, 0.0f}, nullptr);
        duel.victim->SetMode0(Player::kIdle);
        Duel::Hit(duel.victim, 150.0f, duel.attacker);
        ASSERT_TRUE(duel.victim->IsDeadFlagSet()) << kill;
    }
    EXPECT_TRUE(duel.attacker->IsRaging());
    EXPECT_FLOAT_EQ(duel.attacker->GetDamageFactor(), 2.0f);
    // A sixth kill does not start a second rage.
    duel.victim->RespawnAt(Vec3 {0.0f, 0.0f, 0.0f}, Vec3 {0.0f, 0.0f, 0.0f}, nullptr);
    duel.victim->SetMode0(Player::kIdle);
    // The factor is already 2. A second rage on top of the first would have doubled it again, so
    // the check for 2 below would fail.
    Duel::Hit(duel.victim, 150.0f, duel.attacker);
    EXPECT_FLOAT_EQ(duel.attacker->GetDamageFactor(), 2.0f);
    // 29.9 seconds are just short of the thirty, and the further 0.2 make 30.1. The end of the
    // rage also puts the damage factor back to 1 and the kill streak to 0, so the next rage has to
    // be earned from the start.
    duel.attacker->AdvanceLifeTimers(29.9f);
    EXPECT_TRUE(duel.attacker->IsRaging());
    duel.attacker->AdvanceLifeTimers(0.2f);
    EXPECT_FALSE(duel.attacker->IsRaging());
    EXPECT_FLOAT_EQ(duel.attacker->GetDamageFactor(), 1.0f);
    EXPECT_EQ(duel.attacker->GetKillStreak(), 0);
}

TEST(MultiplayerDamage, PoisonDealsTenTicksOfFive)
{
    Duel duel;
    // The hit itself is worth 0 and only its kind matters: it starts the poison timer, and all the
    // harm comes from the ticks.
    Duel::Hit(duel.victim, 0.0f, duel.attacker, 9);
    ASSERT_TRUE(duel.victim->m_poisonTimer.IsRunning());
    // One second makes one tick of 5, so the health runs 95, 90 and so on down to 50 at the tenth.
    // The timer stops with that tick, and an eleventh second takes nothing more.
    for (int32_t tick = 1; tick <= 10; ++tick) {
        duel.victim->AdvanceLifeTimers(1.0f);
        EXPECT_FLOAT_EQ(duel.victim->GetHealth(), 100.0f - 5.0f * float(tick)) << tick;
    }
    EXPECT_FALSE(duel.victim->m_poisonTimer.IsRunning());
    duel.victim->AdvanceLifeTimers(1.0f);
    EXPECT_FLOAT_EQ(duel.victim->GetHealth(), 50.0f) << "recovered";
}

// Every tick but the last sounds the poison's damage; the last, the recovery.
TEST(MultiplayerDamage, PoisonSoundsEachTickAndTheRecoveryAtTheTenth)
{
    SoundTest::SoundScope scope;
    const SoundRef damage = scope.Add(), recover = scope.Add();
    Duel duel;
    scope.Start(duel.match.game);
    // Both sounds are in place before the poisoning, so the first tick can already play its own.
    duel.victim->m_equipmentSounds[DMPlayer::kPoisonDamageSound] = damage;
    duel.victim->m_equipmentSounds[DMPlayer::kPoisonRecoverSound] = recover;
    Duel::Hit(duel.victim, 0.0f, duel.attacker, 9);
    for (int32_t tick = 1; tick <= 10; ++tick) {
        // Cleared before every tick, so that only the sound of this tick is heard below. The
        // player may have no sound list yet, hence the test for null.
        if (duel.victim->sounds)
            duel.victim->sounds->Clear();
        duel.victim->AdvanceLifeTimers(1.0f);
        // The tenth tick plays the recovery alone, although it still takes its 5 health like the
        // others.
        EXPECT_EQ(SoundTest::SoundScope::Heard(duel.victim),
                  std::vector<int32_t> {tick < 10 ? damage.soundId : recover.soundId})
            << tick;
    }
}

// The hit options of the match: head shots only lets a body hit (no contact:
// zone 6) through only from a volume (0x80) or 0x20 source, as a telefrag or
// as a poison tick; one-hit kills finish any hit that has an attacker.
TEST(MultiplayerDamage, TheHitOptionsGateBodyHitsAndFinishTheHurt)
{
    enum Source { kAttacker, kVolume, kSideSource };
    struct Case {
        const char* what;
        uint32_t hitOptions;
        Source source;
        int32_t kind;
        float health;
    };
    // A hit of 30 leaves 70 when it gets through. With head shots only, it depends on the category
    // of the source or the kind of damage whether a body hit counts. With one-hit kills, the same
    // 30 is fatal from the attacker but costs just 30 from a volume, which has no attacker behind
    // it.
    const Case cases[] = {
        {"head shots only: a body hit does nothing", 0x2, kAttacker, 0, 100.0f},
        {"head shots only: a telefrag still hurts", 0x2, kAttacker, 8, 70.0f},
        {"head shots only: a volume still hurts", 0x2, kVolume, 0, 70.0f},
        {"head shots only: a 0x20 source still hurts", 0x2, kSideSource, 0, 70.0f},
        {"head shots only: a poison tick still hurts", 0x2, kAttacker, 9, 70.0f},
        {"one-hit kills: any hit by an attacker kills", 0x4, kAttacker, 0, 0.0f},
        {"one-hit kills: a hit without an attacker only hurts", 0x4, kVolume, 0, 70.0f},
        {"no options: a body hit hurts", 0, kAttacker, 0, 70.0f},
    };
    for (const Case& c : cases) {
        Duel duel;
        duel.mode->advancedFlags = c.hitOptions;
        // Created in every case, but used as the source only when the case does not name the
        // attacker. Its category alone tells the volume from the 0x20 source.
        Actor* other = new Actor("other", "Actor", nullptr);
        Level::AddAndInitialiseActor(duel.match.level, other, nullptr);
        other->category = c.source == kVolume ? 0x80u : 0x20u;
        Actor* source = c.source == kAttacker ? static_cast<Actor*>(duel.attacker) : other;
        Duel::Hit(duel.victim, 30.0f, source, c.kind);
        // A killing hit may leave the health below zero, so anything that is not positive is read
        // as 0 before it is compared with the table.
        EXPECT_FLOAT_EQ(duel.victim->GetHealth() > 0.0f ? duel.victim->GetHealth() : 0.0f, c.health) << c.what;
        EXPECT_EQ(duel.victim->IsDeadFlagSet(), c.health <= 0.0f) << c.what;
    }
}

TEST(MultiplayerDamage, ATelefragKillsWithinTwoUnits)
{
    // The distance is measured from the point given to TelefragAt, here the origin, so a victim at
    // 1.9 dies and one at 2.1 lives. The player who does the telefrag must never be counted among
    // its victims.
    for (const auto& [distance, dies] : {std::pair {1.9f, true}, std::pair {2.1f, false}}) {
        Duel duel;
        duel.victim->SetPosition(Vec3 {distance, 0.0f, 0.0f});
        duel.attacker->TelefragAt(Vec3 {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(duel.victim->IsDeadFlagSet(), dies) << distance;
        EXPECT_FALSE(duel.attacker->IsDeadFlagSet());
    }
}

TEST(MultiplayerDamage, OutsideAMultiplayerMatchNothingHurts)
{
    // No mode is installed, unlike in the duel. The hit of 150 would kill a player with 100 health
    // in a match, so unchanged health shows that the damage is dropped entirely.
    Match match;
    RecordingPlayer* player = match.AddPlayer("alone", {0.0f, 0.0f, 0.0f});
    player->SetMaxHealth(100.0f);
    player->SetHealth(100.0f, false, false);
    player->SetMode0(Player::kIdle);
    player->TakeDamage(DamageInfo(150.0f, 0), true);
    EXPECT_FLOAT_EQ(player->GetHealth(), 100.0f);
    EXPECT_FALSE(player->IsDeadFlagSet());
}

TEST(MultiplayerRespawn, TheDeadWaitTwoSecondsAndComeBackWithTheArsenal)
{
    Duel duel;
    // Each weapon has the bit one below its type number: 0x10 is 1 << 4 for type 5, and 0x20 is 1
    // << 5 for type 6. Type 7 would need 0x40, so it gets no ammunition below.
    duel.mode->arsenalMask = 0x10 | 0x20;  // sniper pistol, shotgun
    Duel::Hit(duel.victim, 150.0f, duel.attacker);
    ASSERT_EQ(duel.victim->GetCurrentStateIdOrZero(), DMPlayer::kDeathState);
    EXPECT_FALSE(duel.victim->IsVisible());
    // The step from the death state to the dead state is made here by hand, and it needs no time
    // to pass.
    duel.victim->DeathUpdate(0.0f);
    EXPECT_EQ(duel.victim->GetCurrentStateIdOrZero(), DMPlayer::kDeadState);
    // 1.5 seconds are too short, and one more makes 2.5, past the two seconds of the wait.
    duel.victim->AdvanceLifeTimers(1.5f);
    EXPECT_FALSE(duel.victim->CanRespawnNow());
    duel.victim->AdvanceLifeTimers(1.0f);
    EXPECT_TRUE(duel.victim->CanRespawnNow());
    duel.victim->Respawn(nullptr);
    EXPECT_EQ(duel.victim->GetCurrentStateIdOrZero(), DMPlayer::kRespawnState);
    EXPECT_FALSE(duel.victim->IsDeadFlagSet());
    EXPECT_TRUE(duel.victim->IsVisible());
    EXPECT_FLOAT_EQ(duel.victim->GetHealth(), 100.0f);
    WeaponInventory& inventory = duel.victim->GetInventory();
    // Type 1 is in hand although its bit is not in the mask: the club does not depend on the
    // arsenal.
    EXPECT_EQ(inventory.GetCurrentType(), 1) << "the war club in hand";
    EXPECT_EQ(inventory.GetAmmo(5, 0), 10);
    EXPECT_EQ(inventory.GetAmmo(6, 0), 10);
    EXPECT_EQ(inventory.GetAmmo(7, 0), 0) << "not in the arsenal";
    // When the respawn animation ends, the player goes into the fall and not straight to idle.
    duel.victim->OnAnimationEnd();
    EXPECT_EQ(duel.victim->GetCurrentStateIdOrZero(), Player::kFall);
}

TEST(MultiplayerRespawn, AFlyingPlayerLosesItsReticlesAtDeathAndGetsThemBackAtRespawn)
{
    Duel duel;
    RecordingPlayer* flier = duel.victim;
    // The type is changed before the hit, because it decides what death does: the reticles are
    // hidden and no corpse is made.
    flier->Properties().playerType = Player::kFlying;
    // The loop variable is a reference to the pointer, so each new sprite is stored in the
    // player's own slot. They all start visible, which makes the hiding at death show.
    for (CScreenSprite*& reticle : flier->m_reticles) {
        reticle = new CScreenSprite(1);
        reticle->visible = 1;
    }
    Duel::Hit(flier, 150.0f, duel.attacker);
    ASSERT_TRUE(flier->IsDeadFlagSet());
    EXPECT_EQ(flier->GetCorpse(), nullptr) << "a flier leaves no corpse";
    for (CScreenSprite* reticle : flier->m_reticles)
        EXPECT_EQ(reticle->visible, 0);
    // One frame is run while the player is dead, because a frame's update could otherwise bring
    // the reticles back before the respawn.
    flier->Update(1.0f / 60.0f);
    for (CScreenSprite* reticle : flier->m_reticles)
        EXPECT_EQ(reticle->visible, 0) << "the frames of its wait keep them hidden";
    flier->RespawnAt(Vec3 {0.0f, 10.0f, 0.0f}, Vec3 {0.0f, 0.0f, 0.0f}, nullptr);
    for (CScreenSprite* reticle : flier->m_reticles)
        EXPECT_EQ(reticle->visible, 1);
}

// A killing hit that takes the health 100 or more below zero blows the
// player up, leaving no corpse, once gore ("Options.hst" item 4) is on.
TEST(MultiplayerDamage, AHugeKillingHitExplodesThePlayerOnlyWithGoreOn)
{
    struct Case {
        int32_t gore;
        float health;
        float hit;
        int32_t state;
    };
    // The first two cases differ only in the gore option, which shows that the explosion needs it.
    // The third has gore on and still ends in the ordinary death, so the option alone is not
    // enough either.
    const Case cases[] = {
        {1, 100.0f, 150.0f, DMPlayer::kExplodeState},
        {0, 100.0f, 150.0f, DMPlayer::kDeathState},
        {1, 10.0f, 50.0f, DMPlayer::kDeathState},
    };
    for (const Case& c : cases) {
        Duel duel;
        duel.match.StartGame({{"Options.hst", {1, 1, 1, c.gore}}});
        ASSERT_EQ(duel.match.game->IsOption4On(), c.gore == 1);
        // A valid corpse type is set in every case, so a missing corpse can only be due to the
        // explosion and not to a type that makes none.
        duel.victim->m_corpseActorType = duel.match.WriteType("Data/Corpse.atr", "DeadPlayer").c_str();
        duel.victim->SetHealth(c.health, false, false);
        Duel::Hit(duel.victim, c.hit, duel.attacker);
        EXPECT_TRUE(duel.victim->IsDeadFlagSet());
        EXPECT_EQ(duel.victim->GetCurrentStateIdOrZero(), c.state) << c.gore << " " << c.hit;
        // The two go together: no corpse in the explode state, and a corpse in the ordinary death.
        EXPECT_EQ(duel.victim->GetCorpse() == nullptr, c.state == DMPlayer::kExplodeState) << c.gore << " " << c.hit;
    }
}

TEST(MultiplayerRespawn, ACorpseTypeThatMakesNoCorpseLeavesThePlayerWithoutOne)
{
    Duel duel;
    // The file names a plain Actor, so something can be created from it, but it is not a corpse.
    duel.victim->m_corpseActorType = duel.match.WriteType("Data/NotACorpse.atr", "Actor").c_str();
    EXPECT_EQ(duel.victim->CreateCorpse(), nullptr);
    // After the direct call, the same thing is tried through a real kill. Death must go on into
    // its usual state with a null corpse, so code that reads GetCorpse has to expect null even
    // when a corpse type is set.
    Duel::Hit(duel.victim, 150.0f, duel.attacker);
    EXPECT_EQ(duel.victim->GetCorpse(), nullptr);
    EXPECT_EQ(duel.victim->GetCurrentStateIdOrZero(), DMPlayer::kDeathState);
}

} // namespace
