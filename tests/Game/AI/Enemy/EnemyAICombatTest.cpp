// How a creature fights: the weighted range band (with the faults of an
// empty weighing mended), weapons made at set-up (another class refused),
// chosen by range and fired in bursts, the conditions of an attack, the
// stance, the attack movements' hysteresis and the long band's medium
// measure, Hunt and Pause, the critical reaction once a life, fleeing and
// ducking from a turret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Math/Random.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Game/Shell/World/GameNavLink.h"
#include "tools/PropertyNode.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;
using Tools::PropertyNode;

namespace {

// Fills a slot directly instead of letting the set-up make the weapon from a type name, so a test
// can arm a creature that is already in the world. The state follows the slot: slot 1 gives
// kAttack itself and slot 2 the state after it. SelectWeapon runs last, so after several calls the
// slot armed last is the chosen one, and a test that needs another must select it again.
EnemyWeapon* Arm(World& world, EnemyAI* ai, int32_t slot, float range, int32_t minFires = 1, int32_t maxFires = 1)
{
    auto* weapon = world.Add(new EnemyWeapon("weapon", "EnemyWeapon", ""), ai->position);
    weapon->AttachTo(ai, -1, -1);
    // Equal bounds, as in the defaults, pin the burst to one shot; a test of the burst length
    // passes a wider pair.
    weapon->GetKeys().minFires = int8_t(minFires);
    weapon->GetKeys().maxFires = int8_t(maxFires);
    ai->m_weaponSlots[slot].weapon.Set(weapon);
    ai->m_weaponSlots[slot].present = 1;
    ai->m_weaponSlots[slot].range = range;
    ai->m_weaponSlots[slot].attackStateId = EnemyAI::kAttack - 1 + slot;
    ai->m_hasWeapons = 1;
    ai->SelectWeapon(slot);
    return weapon;
}

// A fighter at the origin facing -z with its prey ahead.
struct Fight {
    // Sight is set by hand because no frame runs here to work it out. The prey is told to ignore
    // the player and do nothing, so it stays where a test puts it and the distance is the one the
    // test chose.
    explicit Fight(float preyZ = -2.0f) : ground(AITest::Ground()), world(&ground)
    {
        ai = Creature(world, {0, 0, 0});
        prey = Creature(world, {0, 0, preyZ});
        prey->m_ignorePlayer = 1;
        prey->ForceBehaviour(EnemyAI::kDoNothing);
        ai->SetTarget(prey);
        ai->m_targetVisible = 1;
    }
    // Must stay declared before the world, which is built with its address: members are
    // initialised in this order and destroyed in reverse, so the geometry outlives its user.
    Tools::StaticGeometryWriter ground;
    World world;
    EnemyAI* ai;
    EnemyAI* prey;
};

// Answers the aiming question from a flag, so the duck test can turn the threat on and off without
// posing a real turret and its target.
class AimingTurret : public TurretObject {
public:
    AimingTurret() : TurretObject("turret", "TurretObject", "") {}
    bool AimedAt(Actor*) override { return aiming; }
    bool aiming = true;
};

} // namespace

// With weights 1, 0 and 3 the draw runs from 0 to 3: 0 falls to the close band and 1, 2 and 3 to
// the long one, while the medium band has no share. A total of 0 leaves nothing to draw from,
// which is why the later cases need a fixed answer.
TEST(EnemyAICombat, TheWeightedBandFollowsTheDrawAndAnEmptyWeighingGivesClose)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->m_closeRangeChance = 1;
    ai->m_mediumRangeChance = 0;
    ai->m_longRangeChance = 3;
    // Counts how often each draw came up, so the loop cannot pass on seeds that happen to miss one
    // side of the boundary between 0 and 1.
    int32_t seen[4] = {0, 0, 0, 0};
    for (int32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        const int32_t draw = RandomInt(0, 3);
        // Seeding again with the same value replays the draw just read. This works as long as
        // WeightedRangeBand takes its number first and over the same range; another random call
        // before it would shift the result away from the prediction.
        SeedRandom(seed);
        const int32_t band = ai->WeightedRangeBand();
        EXPECT_EQ(band, draw == 0 ? EnemyAI::kCloseBand : EnemyAI::kLongBand) << "draw " << draw;
        ++seen[draw];
    }
    for (int32_t draw = 0; draw < 4; ++draw)
        EXPECT_GT(seen[draw], 0) << "every draw met";

    // Weights whose usable sum is 0, be it from zeros, from negative numbers or from both.
    struct Case {
        int16_t close, medium, far;
    };
    for (const Case c : {Case{0, 0, 0}, Case{-5, -1, 0}, Case{-3, 0, -2}}) {
        ai->m_closeRangeChance = c.close;
        ai->m_mediumRangeChance = c.medium;
        ai->m_longRangeChance = c.far;
        EXPECT_EQ(ai->WeightedRangeBand(), EnemyAI::kCloseBand) << c.close << " " << c.medium << " " << c.far;
    }
    // Added up raw, these make -3 and would look like an empty weighing. With the negative one
    // taken as 0 the total is 1, and the medium band holds all of it.
    ai->m_closeRangeChance = -4;
    ai->m_mediumRangeChance = 1;
    ai->m_longRangeChance = 0;
    EXPECT_EQ(ai->WeightedRangeBand(), EnemyAI::kMediumBand) << "a negative weight counts 0";
    // The weights still allow the medium band alone, so the close band found below can come from
    // the kamikaze flag and not from the draw.
    ai->m_kamikaze = 1;
    ai->RepickRangeBand();
    EXPECT_EQ(ai->m_rangeBand, EnemyAI::kCloseBand);
}

// Four slots cover the ways a slot gets its weapon: slot 1 becomes the primary, slot 2 names a
// class that is refused, slot 3 borrows the primary, and slot 4 gets a second weapon from the same
// file as slot 1.
TEST(EnemyAICombat, WeaponsAreMadeAtSetUpAndAnotherClassIsRefusedWithALogLine)
{
    World world;
    const std::string claw = world.WriteType("types/claw.atr", "EnemyWeapon");
    const std::string rock = world.WriteType("types/rock.atr", "Thing");
    // Must exist before the creature is made, since the refusal is logged during the set-up.
    WorldTest::LogLines log;
    // The slots are filled in the callback because the weapons are made from them at set-up; names
    // written after Creature returns would come too late.
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [&](EnemyAI& a) {
        a.m_weaponSlots[1].weaponName = String(claw.c_str());
        a.m_weaponSlots[1].range = 3.0f;
        a.m_weaponSlots[2].weaponName = String(rock.c_str());
        a.m_weaponSlots[3].usePrimary = 1;
        a.m_weaponSlots[4].weaponName = String(claw.c_str());
    });
    EXPECT_EQ(ai->m_hasWeapons, 1);
    EnemyWeapon* primary = ai->GetPrimaryWeapon();
    ASSERT_NE(primary, nullptr);
    EXPECT_STREQ(primary->GetName(), "PrimaryWeapon");
    EXPECT_EQ(primary->GetOwner(), ai);
    EXPECT_EQ(ai->m_weaponSlots[1].attackStateId, EnemyAI::kAttack);
    EXPECT_EQ(ai->m_weaponSlots[2].present, 0) << "a rock is no weapon";
    EXPECT_EQ(log.Count("'" + rock + "' is no EnemyWeapon"), 1);
    EXPECT_EQ(ai->GetSlotWeapon(3), primary) << "slot 3 fires the primary";
    // Slot 3 takes the primary's state and not one of its own, because the weapon it fires is the
    // same object as in slot 1.
    EXPECT_EQ(ai->m_weaponSlots[3].attackStateId, EnemyAI::kAttack);
    ASSERT_NE(ai->GetSlotWeapon(4), nullptr);
    EXPECT_STREQ(ai->GetSlotWeapon(4)->GetName(), "Weapon");
    EXPECT_EQ(ai->m_weaponSlots[4].attackStateId, EnemyAI::kFourthAttack);
    EXPECT_EQ(ai->m_weaponIndex, 1);
    ai->SelectWeapon(3);
    // The alternate use is a mark on the shared weapon, not on the slot. Selecting slot 1 again
    // therefore has to clear it, or the primary would go on firing in its secondary way.
    EXPECT_TRUE(primary->IsSecondary()) << "the primary's alternate use";
    ai->SelectWeapon(1);
    EXPECT_FALSE(primary->IsSecondary());
    // Dropping and removing are two steps: the weapon is first marked as dropped, and the
    // creature's primary is null once RemoveWeapon has taken it out.
    ai->DropWeapon();
    EXPECT_TRUE(primary->IsDropped());
    EXPECT_EQ(ai->m_weaponDropped, 1);
    ai->RemoveWeapon(primary);
    EXPECT_EQ(ai->GetPrimaryWeapon(), nullptr);
}

TEST(EnemyAICombat, TypesThatSpawnThemselvesStopNestingWithOneLine)
{
    // A creature whose weapon is its own type, a mount that rides its own
    // type, and a creature armed with a mount that rides the creature: the
    // set-up spawns nest until the bound, each spawned creature is then
    // refused as a weapon, and one line names the type that was not spawned.
    struct Case {
        const char* name;
        const char* placed;  // "self weapon", "self rider" or "cycle"
        int32_t creatures;    // made in all, the placed one included
        int32_t notWeapons;
    };
    // The bound is 4, so each chain makes the placed creature and four spawned ones, 5 in all.
    // With a creature as its own weapon, the four spawned are each refused. In the cycle the order
    // is creature, mount, creature, mount, creature: the two mounts were asked for as weapons and
    // are refused, while the other two came in as riders, which gives 4 / 2.
    const Case cases[] = {
        {"weapon names itself", "self weapon", Level::kMaxSpawnNesting + 1, Level::kMaxSpawnNesting},
        {"mount rides itself", "self rider", Level::kMaxSpawnNesting + 1, 0},
        {"creature and mount name each other", "cycle", Level::kMaxSpawnNesting + 1, Level::kMaxSpawnNesting / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        WorldTest::LogLines log;
        const std::string creature = "$/types/creature.atr";
        const std::string mount = "$/types/mount.atr";
        const std::string placed = std::string(c.placed) == "self rider" ? mount : creature;
        if (std::string(c.placed) == "self weapon")
            world.WriteType("types/creature.atr", "EnemyAI", {PropertyNode::Text("WeaponName1", creature)});
        else if (std::string(c.placed) == "self rider")
            world.WriteType("types/mount.atr", "MountAI", {PropertyNode::Text("RiderName", mount)});
        else {
            world.WriteType("types/creature.atr", "EnemyAI", {PropertyNode::Text("WeaponName1", mount)});
            world.WriteType("types/mount.atr", "MountAI", {PropertyNode::Text("RiderName", creature)});
        }
        // Made from the type file like a placed actor, so the nested spawns start from the set-up
        // that world.Add below brings about.
        Actor* first = Level::CreateActorFromTypeFile(&world.level, "placed", placed.c_str());
        ASSERT_NE(first, nullptr);
        world.Add(first, Vec3{0, 0, 0});
        int32_t made = 0;
        // Counts by class key, as the chain may mix both classes; the comparison adds 1 or 0.
        for (const std::string& key : world.game.made)
            made += key == "EnemyAI" || key == "MountAI";
        EXPECT_EQ(made, c.creatures);
        // The fourth spawn of each chain is of the placed one's type again.
        // The set-up's start and the type at the bound are named by their
        // files as they are on disk.
        const std::string placedOnDisk = world.dir.Path() + "/" + placed.substr(2);
        EXPECT_EQ(log.Count("not spawned: spawns made while setting up '"), 1);
        EXPECT_EQ(log.Count("'" + placedOnDisk + "' nest deeper than 4 ('" + placedOnDisk + "' at that depth spawns it;"),
                  1);
        EXPECT_EQ(log.Count("is no EnemyWeapon"), c.notWeapons);
        if (auto* ai = AsEnemyAI(first)) {
            // A weapon that was spawned and then refused must not leave the creature believing it
            // is armed.
            EXPECT_EQ(ai->m_hasWeapons, 0);
        }
        world.Frame(1.0f / 30.0f);  // the spawned ones run a frame
    }
}

// Nine slots naming their own type stay within the depth and would make
// 9 + 81 + 729 + 6,561 spawns: one set-up makes at most its count.
TEST(EnemyAICombat, ASetUpMakesAtMostItsCountOfSpawnsWithOneLine)
{
    World world;
    WorldTest::LogLines log;
    const std::string mount = "$/types/fan.atr";
    std::vector<PropertyNode> slots;
    // Weapon, accessory and rider keys are mixed on purpose: the count is shared by the whole
    // set-up, whichever kind of slot asks for the spawn.
    for (const char* key : {"WeaponName1", "WeaponName2", "WeaponName3", "WeaponName4", "WeaponName5",
                            "AccessoryName1", "AccessoryName2", "AccessoryName3", "RiderName"})
        slots.push_back(PropertyNode::Text(key, mount));
    world.WriteType("types/fan.atr", "MountAI", slots);
    Actor* first = Level::CreateActorFromTypeFile(&world.level, "placed", mount.c_str());
    ASSERT_NE(first, nullptr);
    world.Add(first, Vec3{0, 0, 0});
    int32_t made = 0;
    for (const std::string& key : world.game.made)
        made += key == "MountAI";
    // The bound is 32, so 33 mounts exist with the placed one, far below the 7,380 that the nine
    // slots would make within the depth.
    EXPECT_EQ(made, Level::kMaxSpawnsPerSetUp + 1) << "the placed one and its count";
    EXPECT_EQ(log.Count("fan.atr' has made 32 spawns, the most one set-up may make"), 1);
    // The first slot's chain reaches the depth before the count is made.
    EXPECT_EQ(log.Count("nest deeper than 4"), 1);
    // One line for the depth and one for the count, however many spawns are refused after that.
    EXPECT_EQ(log.Count("not spawned:"), 2);
    world.Frame(1.0f / 30.0f);
}

// A chain of mounts, each riding the next and armed with a claw: the line
// names the type at the depth bound and the chain's start, not the first
// type it refuses (the claw).
TEST(EnemyAICombat, TheDeepSpawnLineNamesTheTypeAtTheBoundAndTheChainsStart)
{
    World world;
    WorldTest::LogLines log;
    const std::string claw = world.WriteType("types/claw.atr", "EnemyWeapon");
    // With a bound of 4 this makes six types. The placed chain1 is the start, chain2 to chain5 are
    // spawned at depths 1 to 4, and chain6 would be one too deep. The last type names no rider, so
    // the chain ends by itself and is no cycle.
    const int32_t kTypes = Level::kMaxSpawnNesting + 2;
    for (int32_t k = 1; k <= kTypes; ++k) {
        std::vector<PropertyNode> keys = {PropertyNode::Text("WeaponName1", claw)};
        if (k < kTypes)
            keys.push_back(PropertyNode::Text("RiderName", "$/types/chain" + std::to_string(k + 1) + ".atr"));
        world.WriteType("types/chain" + std::to_string(k) + ".atr", "MountAI", keys);
    }
    Actor* first = Level::CreateActorFromTypeFile(&world.level, "placed", "$/types/chain1.atr");
    ASSERT_NE(first, nullptr);
    world.Add(first, Vec3{0, 0, 0});
    // One more than the bound, because numbering starts at 1 with the placed mount: chain5 stands
    // at depth 4, and it is its own spawns that are refused.
    const std::string atBound = world.dir.Path() + "/types/chain" + std::to_string(Level::kMaxSpawnNesting + 1) + ".atr";
    EXPECT_EQ(log.Count("/types/chain1.atr' nest deeper than 4 ('" + atBound + "' at that depth spawns it;"), 1);
    EXPECT_EQ(log.Count("not spawned:"), 1);
}

// The prey is 4 away. Slot 4 reaches 3 and is out, slot 1 reaches 10 but is longer than needed,
// and slots 2 and 3 tie at 5, so slot 2 wins.
TEST(EnemyAICombat, TheSmallestRangeThatReachesIsChosenTheLowerSlotOnATie)
{
    Fight f(-4.0f);
    f.ai->ForceBehaviour(EnemyAI::kAttackBehaviour);
    Arm(f.world, f.ai, 1, 10.0f);
    Arm(f.world, f.ai, 2, 5.0f);
    Arm(f.world, f.ai, 3, 5.0f);
    Arm(f.world, f.ai, 4, 3.0f);
    // Arm left slot 4 selected. Starting from slot 1, a valid but not the best choice, shows that
    // the chooser changes the weapon even when the present one reaches.
    f.ai->SelectWeapon(1);
    f.ai->ChooseWeaponForRange();
    EXPECT_EQ(f.ai->m_weaponIndex, 2);
    // At 20 even the range of 10 falls short. The choice is kept and not cleared, so a weapon is
    // still selected when the prey comes back.
    f.prey->SetPosition(Vec3{0, 0, -20});
    f.ai->ChooseWeaponForRange();
    EXPECT_EQ(f.ai->m_weaponIndex, 2) << "nothing reaches: the choice stays";
}

// Every case starts from a fight in which all conditions hold and spoils one of them, with the
// untouched case as the control. Without that control a fixture that never attacks would pass the
// rest.
TEST(EnemyAICombat, AnAttackStartsOnlyWhenEveryConditionHolds)
{
    struct Case {
        const char* broken;
        // A plain function pointer, so the lambdas may capture nothing and work on the fight and
        // weapon they are handed.
        void (*breakIt)(Fight&, EnemyWeapon*);
    };
    // The positions isolate their condition. At 9 ahead the prey is beyond the range of 3 but
    // still in front; at (2, -1) it is about 2.24 away and so in range, but about 63 degrees off
    // the facing, which leaves the angle as the reason to refuse.
    const Case cases[] = {
        {"none", [](Fight&, EnemyWeapon*) {}},
        {"not in combat", [](Fight& f, EnemyWeapon*) { f.ai->ForceBehaviour(EnemyAI::kPatrol); }},
        {"not visible", [](Fight& f, EnemyWeapon*) { f.ai->m_targetVisible = 0; }},
        {"no stance", [](Fight& f, EnemyWeapon*) { f.ai->m_stance = 0; }},
        {"cooling down", [](Fight& f, EnemyWeapon*) { f.ai->m_attackCooldown = 1.0f; }},
        {"out of range", [](Fight& f, EnemyWeapon*) { f.prey->SetPosition(Vec3{0, 0, -9}); }},
        {"reloading", [](Fight&, EnemyWeapon* w) { w->SetMode0(EnemyWeapon::kStateReload); }},
        {"turned away", [](Fight& f, EnemyWeapon*) { f.prey->SetPosition(Vec3{2, 0, -1}); }},
    };
    for (const Case& c : cases) {
        Fight f;
        // Pause counts as being in combat, so the control case can start its attack from here.
        f.ai->ForceBehaviour(EnemyAI::kPause);
        EnemyWeapon* weapon = Arm(f.world, f.ai, 1, 3.0f, 2, 4);
        f.ai->m_stance = EnemyAI::kStanding;
        // Has to come after the arming and the stance, which would otherwise overwrite what the
        // case breaks.
        c.breakIt(f, weapon);
        f.ai->TryWeaponAttack();
        const bool started = f.ai->GetStateId() == EnemyAI::kAttack;
        EXPECT_EQ(started, std::string(c.broken) == "none") << c.broken;
        if (started) {
            // The length is drawn between the weapon's minFires and maxFires, here 2 and 4, both
            // ends allowed.
            EXPECT_GE(f.ai->m_burstLength, 2);
            EXPECT_LE(f.ai->m_burstLength, 4);
        }
    }
}

// The order of precedence shown here is water first, then a slot with an attack state of its own,
// then the stance, which decides among the primary's attacks.
TEST(EnemyAICombat, TheAttackStateByStanceSlotAndWater)
{
    Fight f;
    Arm(f.world, f.ai, 1, 3.0f);
    struct Case {
        int32_t stance;
        int32_t state;
    };
    for (const Case c : {Case{EnemyAI::kStanding, EnemyAI::kAttack}, Case{EnemyAI::kCrouching, EnemyAI::kCrouchAttack},
                         Case{EnemyAI::kProne, EnemyAI::kProneAttack}}) {
        // Back to idle before each attack, so that the state read afterwards is the one this call
        // chose and not what the previous case left behind.
        f.ai->SetMode0(EnemyAI::kIdle);
        f.ai->m_stance = c.stance;
        f.ai->StartAttack();
        EXPECT_EQ(f.ai->GetStateId(), c.state) << c.stance;
    }
    // The stance set last in the loop was prone, yet the second slot's own state is expected: the
    // stance does not reach slots beyond the primary's attack.
    Arm(f.world, f.ai, 2, 3.0f);
    f.ai->SetMode0(EnemyAI::kIdle);
    f.ai->StartAttack();
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kSecondAttack) << "a slot of its own";
    // Written by hand and not through Arm, which would create a new weapon; this slot has to point
    // at the very object that is the primary.
    f.ai->m_weaponSlots[3].usePrimary = 1;
    f.ai->m_weaponSlots[3].present = 1;
    f.ai->m_weaponSlots[3].weapon.Set(f.ai->GetPrimaryWeapon());
    f.ai->m_weaponSlots[3].attackStateId = EnemyAI::kAttack;
    f.ai->SelectWeapon(3);
    // Needed because this slot is treated as the primary, so a stance left at prone would lead to
    // the prone attack instead.
    f.ai->m_stance = EnemyAI::kStanding;
    f.ai->SetMode0(EnemyAI::kIdle);
    f.ai->StartAttack();
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kAttack) << "the primary's slot attacks as the primary";
    f.ai->m_underwater = 1;
    f.ai->SetMode0(EnemyAI::kIdle);
    f.ai->StartAttack();
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kSwimmingAttack);
}

// The counter follows the calls that have a target, not the projectiles: the first call has no
// weapon at all and still counts, which lets a shot limit be reached by an unarmed creature.
TEST(EnemyAICombat, EveryFireCountsAShotWithOrWithoutAWeapon)
{
    Fight f;
    f.ai->FireWeapon(-1);
    EXPECT_EQ(f.ai->m_shotsFired, 1);
    EnemyWeapon* weapon = Arm(f.world, f.ai, 1, 3.0f);
    f.ai->FireWeapon(-1);
    EXPECT_EQ(f.ai->m_shotsFired, 2);
    EXPECT_FALSE(weapon->IsIdle()) << "it reloads after a shot";
    // Without a target the call ends before the count, so the number stays at 2.
    f.ai->DropTarget();
    f.ai->FireWeapon(-1);
    EXPECT_EQ(f.ai->m_shotsFired, 2) << "nothing aimed at";
}

// With a close range of 2 the creature holds when the squared distance is below 4 and chases when
// it is above 10. In between, the flag of the last decision is used, which stops it from switching
// to and fro at one boundary. The flag is static, so every creature reads and writes the same one,
// and a test must set it before relying on it.
TEST(EnemyAICombat, TheCloseAttackHoldsOrChasesByOneSharedFlag)
{
    // 2.9 squared is 8.41, inside the undecided band from 4 to 10.
    Fight f(-2.9f);
    EnemyAI* other = Creature(f.world, {10, 0, 0});
    Creature(f.world, {10, 0, -2.9f});
    f.ai->m_closeRangeDist = 2.0f;
    other->m_closeRangeDist = 2.0f;
    const float dt = 1.0f / 30.0f;
    // Between R² (4) and R² + 6: the last decision of any AI decides.
    EnemyAI::SetCloseHoldFlag(1);
    f.ai->AttackClose(dt);
    EXPECT_NE(f.ai->GetStateId(), EnemyAI::kRun) << "held after someone held";
    EnemyAI::SetCloseHoldFlag(0);
    f.ai->SetMode0(EnemyAI::kIdle);
    f.ai->AttackClose(dt);
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kRun) << "chased after someone chased";
    // The squared distance is now 1, below 4: the creature holds whatever the flag was, and
    // records it for all.
    f.prey->SetPosition(Vec3{0, 0, -1.0f});
    f.ai->AttackClose(dt);
    EXPECT_EQ(EnemyAI::GetCloseHoldFlag(), 1);
    // 25 is above 10, so this decision to chase overwrites the shared flag with 0.
    f.prey->SetPosition(Vec3{0, 0, -5.0f});
    f.ai->AttackClose(dt);
    EXPECT_EQ(EnemyAI::GetCloseHoldFlag(), 0);
    f.ai->m_targetVisible = 0;
    f.ai->AttackClose(dt);
    EXPECT_STREQ(f.ai->GetCurrentBehaviourName(), "Hunt") << "lost from sight";
}

TEST(EnemyAICombat, TheLongBandMeasuresWithTheMediumRange)
{
    // At 7 the prey is inside both ranges, so the first step cannot tell which one is measured.
    // The second, at 12, lies between 8 and 30 and does.
    Fight f(-7.0f);
    f.ai->m_mediumRangeDist = 8.0f;
    f.ai->m_longRangeDist = 30.0f;
    f.ai->m_keepAttackDistance = 0;
    f.ai->m_stance = EnemyAI::kStanding;
    f.ai->AttackLong(1.0f / 30.0f);
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kAlertIdle) << "within 8: it holds and aims, as the medium band would";
    f.prey->SetPosition(Vec3{0, 0, -12.0f});
    f.ai->AttackLong(1.0f / 30.0f);
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kRun) << "beyond 8 it closes in, though 12 is well within 30";
}

TEST(EnemyAICombat, HuntAttacksWithinTheBandAndPauseReturnsAfterASecond)
{
    // Hunt turns into Attack within 1.1 times the range of the current band, here 4.4. The first
    // distance, 5, is outside it; the later 4.3 is beyond the plain range of 4 and passes through
    // the margin alone.
    Fight f(-5.0f);
    f.ai->m_rangeBand = EnemyAI::kMediumBand;
    f.ai->m_mediumRangeDist = 4.0f;
    f.ai->ForceBehaviour(EnemyAI::kHunt);
    f.ai->UpdateHunt(1.0f / 30.0f);
    EXPECT_STREQ(f.ai->GetCurrentBehaviourName(), "Hunt") << "5 is beyond 1.1 x 4";
    f.prey->SetPosition(Vec3{0, 0, -4.3f});
    f.ai->UpdateHunt(1.0f / 30.0f);
    EXPECT_STREQ(f.ai->GetCurrentBehaviourName(), "Attack");
    f.ai->ForceBehaviour(EnemyAI::kPause);
    // The clock is set by hand and the update gets a step of 0, so 0.9 and 1.1 are compared as
    // they stand on either side of the one second.
    f.ai->m_behaviour.time = 0.9f;
    f.ai->UpdatePause(0.0f);
    EXPECT_STREQ(f.ai->GetCurrentBehaviourName(), "Pause");
    f.ai->m_behaviour.time = 1.1f;
    f.ai->UpdatePause(0.0f);
    EXPECT_STREQ(f.ai->GetCurrentBehaviourName(), "Attack") << "back to where it paused from";
}

// Two reactions have a weight of 1 each, so about 30 of the 60 seeds should give either one. The
// bound of 15 leaves room for chance but fails if one of them is hardly ever drawn.
TEST(EnemyAICombat, TheCriticalReactionRunsOnceAndKamikazeHoldsTheCloseBand)
{
    int32_t kamikazes = 0;
    int32_t unchanged = 0;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        World world;
        EnemyAI* ai = Creature(world, {0, 0, 0});
        ai->m_critNoChange = 1;
        ai->m_critKamikaze = 1;
        ai->m_criticalThreshold = 30.0f;
        ai->m_attackResetTime = 5.0f;
        // Gives the medium band a weight, so that the close band found later comes from the
        // kamikaze reaction and not from an ordinary pick.
        ai->m_mediumRangeChance = 1;
        // Seeded after the creature is made, so random numbers used by its set-up cannot shift the
        // draw of the reaction.
        SeedRandom(seed);
        ai->SetHealth(20.0f, false, false);
        ai->CheckCritical();
        // Set whichever reaction was drawn, also when nothing changes, since the mark and not the
        // reaction is what stops a second run.
        EXPECT_EQ(ai->m_criticalHandled, 1);
        if (ai->m_kamikaze) {
            ++kamikazes;
            EXPECT_EQ(ai->m_rangeBand, EnemyAI::kCloseBand);
            EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Hunt");
            EXPECT_FLOAT_EQ(ai->m_attackResetTime, -1.0f);
            // Puts in a band that differs from the one kamikaze chose, so a repick during the
            // reset would show.
            ai->m_rangeBand = EnemyAI::kMediumBand;
            ai->OnAttackReset();
            EXPECT_EQ(ai->m_rangeBand, EnemyAI::kMediumBand) << "no reset changes it once handled";
        } else {
            ++unchanged;
            EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Patrol");
        }
        // Clears the result but leaves m_criticalHandled set. Health is still 20, below the
        // threshold of 30, so a second reaction would be possible if the mark were not checked.
        ai->m_kamikaze = 0;
        ai->CheckCritical();
        EXPECT_EQ(ai->m_kamikaze, 0) << "once a life";
    }
    EXPECT_GT(kamikazes, 15);
    EXPECT_GT(unchanged, 15);
}

// A new goal is worked out when the old one is nearer than m_fleeReplan, here 20. The goal at 50
// is kept and the one at 1 is replaced. The target stands at z -3, so straight away from it is +z
// and the new goal lies 5 from the creature.
TEST(EnemyAICombat, FleeingKeepsAFarGoalAndRunsFromTheTarget)
{
    Fight f(-3.0f);
    f.ai->m_fleeReplan = 20.0f;
    f.ai->SetMoveGoal(Vec3{0, 0, 50});
    f.ai->FleeStep();
    EXPECT_FLOAT_EQ(f.ai->m_goalPoint.z, 50.0f) << "far from its goal: kept";
    f.ai->SetMoveGoal(Vec3{0, 0, 1});
    f.ai->FleeStep();
    EXPECT_FLOAT_EQ(f.ai->m_goalPoint.z, 5.0f) << "5 straight away from the target without a graph";
    f.ai->DropTarget();
    // The goal left from the last step is 5 away, within 20, so this step plans again; without a
    // target it picks the creature's own place.
    f.ai->FleeStep();
    EXPECT_FLOAT_EQ(f.ai->m_goalPoint.z, 0.0f) << "no target: stay";
}

TEST(EnemyAICombat, TheFleePointIsTheNeighbourFarthestFromTheTarget)
{
    Fight f(-3.0f);
    auto* graph = new NavData;
    // Node 0 is the creature's place and the others are its neighbours. From the target at z -3
    // they are 9, about 6.7 and 3 away, so the node at z 6 should win.
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{0, 0, 6}, Vec3{6, 0, 0}, Vec3{0, 0, -6}}) {
        auto* node = new NavNode;
        node->position = p;
        graph->AddNode(node);
    }
    for (int32_t end : {1, 2, 3}) {
        auto* link = new GameNavLink;
        link->startNode = 0;
        link->endNode = end;
        // AddLink's result is taken as the new number of links, so the index of the link just
        // added is one less.
        const int32_t index = graph->AddLink(link) - 1;
        // The index goes into both end nodes, so the link can be found from either of them.
        graph->GetNode(0)->AddConnection(index);
        graph->GetNode(end)->AddConnection(index);
    }
    f.world.level.navData = graph;
    Vec3 flee = f.ai->ComputeFleePoint();
    EXPECT_FLOAT_EQ(flee.z, 5.0f) << "without a current node: the formula without a graph";
    // The graph alone is not enough: neighbours are looked up from the creature's current node,
    // which is set by hand here. The answer moves from 5, the fixed step, to 6, the position of a
    // node.
    f.ai->m_navNode = 0;
    flee = f.ai->ComputeFleePoint();
    EXPECT_FLOAT_EQ(flee.z, 6.0f);
    EXPECT_FLOAT_EQ(flee.x, 0.0f);
}

// DuckFromTurret remembers the threat, ChooseStance acts on it, and the frame update drops it
// again once the turret no longer aims at the creature.
TEST(EnemyAICombat, ACreatureDucksFromATurretAndStandsWhenItTurnsAway)
{
    Fight f;
    auto* turret = f.world.Add(new AimingTurret, Vec3{0, 0, 10});
    f.ai->m_canCrawl = 1;
    f.ai->DuckFromTurret(turret);
    // Starts from standing after the threat is known, so the prone stance can only be the choice
    // made by the next call.
    f.ai->m_stance = EnemyAI::kStanding;
    f.ai->ChooseStance();
    EXPECT_EQ(f.ai->m_stance, EnemyAI::kProne);
    Frames(f.world, 1);
    EXPECT_EQ(f.ai->m_ducking, 1);
    turret->aiming = false;
    Frames(f.world, 1);
    EXPECT_EQ(f.ai->m_ducking, 0);
    EXPECT_EQ(f.ai->m_turretThreat, 0);
}

TEST(EnemyAICombat, ShootFiresAtItsObjectUntilTheLimit)
{
    // The post is 6 away and the weapon reaches 3, yet the attack below starts: shooting at a set
    // object does not wait for the weapon's range.
    Fight f(-6.0f);
    EnemyWeapon* weapon = Arm(f.world, f.ai, 1, 3.0f);
    auto* post = f.world.Add(new Actor("post", "", ""), Vec3{0, 0, -6});
    f.ai->SetShootTarget(post);
    f.ai->SetShotLimit(2);
    f.ai->ForceBehaviour(EnemyAI::kShoot);
    EXPECT_EQ(f.ai->GetAlertLevel(), 2);
    f.ai->UpdateShoot(1.0f / 30.0f);
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kAttack);
    f.ai->FireWeapon(0);
    EXPECT_EQ(weapon->IsIdle(), false);
    // Sets the counter to the limit directly, as no further burst is played out here.
    f.ai->m_shotsFired = 2;
    f.ai->SetMode0(EnemyAI::kIdle);
    // The last shot left the weapon reloading. With it and the creature both idle again, the shot
    // limit is what remains to stop the next attack.
    weapon->SetMode0(EnemyWeapon::kStateIdle);
    f.ai->UpdateShoot(1.0f / 30.0f);
    EXPECT_EQ(f.ai->GetStateId(), EnemyAI::kIdle) << "the limit is reached";
}
