// The held weapon's base: its fields and set-up from the type record, its
// place in the owner's view, holstering, the weapon's half of a switch,
// ammunition spending and the auto-aim cone with its ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Data/HistoryFile.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Shared/System/CameraView.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// A weapon that notes its state calls.
class TestWeapon : public Weapon {
public:
    // The type is set in the constructor's body, after the Weapon base is complete. Both pointers
    // given to the base are null, so the weapon starts with no type record object or similar
    // passed in.
    explicit TestWeapon(int32_t type = kWeaponSniperPistol)
        : Weapon("Weapon", nullptr, nullptr)
    {
        SetWeaponType(type);
    }
    // The state calls are only noted, so an exit never ends by itself here: a test calls
    // OnExitDone when it wants the exit to be over.
    void GoExit() override { calls.push_back("Exit"); }
    void GoEnter() override { calls.push_back("Enter"); }
    void GoIdle() override { calls.push_back("Idle"); }
    std::vector<std::string> calls;
};

// Fixture with one player at the origin whose inventory starts empty. Held puts a noting weapon in
// the player's hands; entries for ammunition and modes are added by each test that needs them.
class WeaponBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        // Whatever the player started with is dropped, so the first entry a test adds has index 0
        // and is the current one.
        player->GetInventory().m_entries.clear();
    }
    // Makes a held weapon in the order owner, level, inventory, so the owner is known when the
    // level initialises it. No inventory entry is added: the weapon actor and the entries are
    // separate things.
    TestWeapon* Held(int32_t type = kWeaponSniperPistol)
    {
        auto* weapon = new TestWeapon(type);
        weapon->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, weapon, nullptr);
        player->GetInventory().SetWeaponActor(weapon);
        return weapon;
    }

    // Declared before the world, so the records are filled before the world exists and outlive it.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
};

TEST_F(WeaponBase, ConstructionAndSetUpTakeTheModesSection)
{
    // Section 1 belongs to mode 1. The reference writes into the shared record, so the values are
    // in place before the weapon is constructed.
    WeaponTypeSection& section = WeaponTypeRecord::Get(kWeaponSniperPistol).sections[1];
    section.positionX = 0.25f;
    section.positionY = -0.5f;
    section.positionZ = 1.5f;
    section.scale = 2.0f;
    TestWeapon weapon;
    // Checked before mode 1 is chosen and before OnPropertiesRead has run, so it shows what
    // construction alone gives.
    EXPECT_EQ(weapon.m_offset.y, 0.5f);
    EXPECT_FALSE(weapon.IsCollidable());
    EXPECT_TRUE(weapon.IsVisible());
    EXPECT_EQ(weapon.drawLayer, Weapon::kDrawLayer);
    EXPECT_EQ(weapon.IsReady(), 1);
    EXPECT_NE(AsWeapon(&weapon), nullptr);
    GamePlainActor plain("a", "Actor", nullptr);
    EXPECT_EQ(AsWeapon(&plain), nullptr);

    // The mode must be set first, because OnPropertiesRead takes the section of the current mode:
    // x 0.25, z 1.5 and scale 2 are those written to section 1.
    weapon.m_mode = 1;
    weapon.OnPropertiesRead();
    // The whole list is compared, so it also shows that construction made no state call of its
    // own.
    EXPECT_EQ(weapon.calls, std::vector<std::string> {"Enter"});
    EXPECT_EQ(weapon.m_offset.x, 0.25f);
    EXPECT_EQ(weapon.m_offset.z, 1.5f);
    EXPECT_EQ(weapon.scale.x, 2.0f);
    EXPECT_EQ(weapon.updateOrder, Weapon::kUpdateOrder);
    EXPECT_STREQ(weapon.GetShotName(), "Undefined");
    EXPECT_EQ(weapon.m_muzzleHotPoint, -1);
    weapon.SetOwner(player);
    EXPECT_EQ(weapon.GetRootParent(), player);
}

// Every player weapon class made by its key: a weapon of its type, with a
// record of its own under the weapon's (the bite and the super shotgun use
// the weapon's), the crosshair but for the guided device and the club, and
// its states chained to the weapon's empty table.
TEST_F(WeaponBase, EveryWeaponClassIsAWeaponOfItsTypeOverTheWeaponsStates)
{
    // What is expected of one factory key. The type alone does not identify a class: "DinoBite"
    // and "SuperShotgun" both have kWeaponNone.
    struct Row {
        const char* key;
        int32_t type;
        bool ownRecord;
        bool crosshair;
        int32_t states; // -1: given by the class's own tests
    };
    const Row rows[] = {
        {"RocketLauncher", kWeaponRocketLauncher, true, true, -1},
        {"GravityDisrupter", kWeaponGravityDisrupter, true, true, -1},
        {"TechWeapon", kWeaponTechWeapon, true, true, -1},
        {"FlameThrower", kWeaponFlameThrower, true, true, -1},
        {"SpikedMine", kWeaponSpikedMine, true, true, -1},
        {"SniperPistol", kWeaponSniperPistol, true, true, 12},
        {"GuidedDevice", kWeaponGuidedDevice, true, false, -1},
        {"DinoBite", kWeaponNone, false, true, 5},
        {"CrossBow", kWeaponCrossBow, true, true, -1},
        {"TechBow", kWeaponTechBow, true, true, -1},
        {"MiniGun", kWeaponMiniGun, true, true, -1},
        {"DarkMatterCube", kWeaponDarkMatterCube, true, true, -1},
        {"SuperShotgun", kWeaponNone, false, true, 5},
        {"Shotgun", kWeaponShotgun, true, true, 11},
        {"BowObject", kWeaponBow, true, true, -1},
        {"WarClubObject", kWeaponWarClub, true, false, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The row and its create function are both checked before the call, so an unknown key
        // fails the test instead of crashing it.
        const GameActorFactoryRow* made = GameActorFactory::Find(row.key);
        ASSERT_TRUE(made && made->create);
        // The actor is not added to a level, so the unique_ptr remains its only owner.
        std::unique_ptr<Actor> actor(made->create("Weapon", row.key, nullptr));
        Weapon* weapon = AsWeapon(actor.get());
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetType(), row.type);
        // Class records are compared by address: a class without its own record returns the very
        // object of Weapon, and one with its own must name Weapon's as its direct parent.
        const ClassInfo* info = weapon->GetClassInfo();
        if (row.ownRecord) {
            EXPECT_NE(info, &Weapon::s_classInfo);
            EXPECT_EQ(info->m_parent, &Weapon::s_classInfo);
        } else {
            EXPECT_EQ(info, &Weapon::s_classInfo);
        }
        // Compares two truth values, so the cast must succeed for the launcher and give null for
        // the other fifteen rows.
        EXPECT_EQ(AsRocketLauncher(weapon) != nullptr, row.type == kWeaponRocketLauncher);
        EXPECT_EQ(weapon->ShowsCrosshair(), row.crosshair);
        if (row.states >= 0) {
            EXPECT_EQ(weapon->GetStateIdCount(), row.states);
        }
        // The chain must have exactly two links: the class's own table, then the weapon's, then
        // null. A first row without a name marks the second table as empty.
        const ModeTableChain* chain = weapon->GetModeTableChain();
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->table, weapon->GetModeTable());
        ASSERT_NE(chain->next, nullptr) << "the weapon's descriptor follows the class's own";
        EXPECT_EQ(chain->next->table[0].name, nullptr) << "an empty table";
        EXPECT_EQ(chain->next->next, nullptr);
    }
    EXPECT_EQ(Weapon::s_classInfo.m_parent, &Actor::s_classInfo);
}

TEST_F(WeaponBase, TheClassWritesItsTypeIntoItsRecordUntilTheRecordsAreLoaded)
{
    // Starts from reset records, so the type found after the first construction can only have been
    // written by the weapon.
    WeaponTypeRecord::ResetAll();
    TestWeapon first(kWeaponShotgun);
    EXPECT_EQ(WeaponTypeRecord::Get(kWeaponShotgun).weapon, kWeaponShotgun);
    // Zeroed by hand so that a second write would show: with the records marked as loaded,
    // constructing another shotgun must leave the 0 alone.
    WeaponTypeRecord::Get(kWeaponShotgun).weapon = 0;
    WeaponTypeRecord::SetRecordsLoaded(true);
    TestWeapon second(kWeaponShotgun);
    EXPECT_EQ(WeaponTypeRecord::Get(kWeaponShotgun).weapon, 0);
}

TEST_F(WeaponBase, HolsterAndUnholster)
{
    TestWeapon* weapon = Held();
    // Drops the calls noted while the weapon was set up, so that the exact comparison below covers
    // only the holstering.
    weapon->calls.clear();
    weapon->Unholster(); // ready, not holstering: nothing
    // The list of one "Exit" proves two things at once: the Unholster before it did nothing, and
    // the second Holster did not start another exit.
    weapon->Holster();
    weapon->Holster(); // under way: once
    EXPECT_EQ(weapon->calls, std::vector<std::string> {"Exit"});
    // OnExitDone has two endings, chosen by whether Holster started the exit. Here the weapon
    // stays alive and idle, waiting for Unholster; without a holster it would be destroyed.
    weapon->OnExitDone(); // after a holster: idle, unready, not destroyed
    EXPECT_EQ(weapon->calls.back(), "Idle");
    EXPECT_EQ(weapon->IsReady(), 0);
    EXPECT_FALSE(weapon->CanFire());
    EXPECT_TRUE(weapon->IsAlive());
    weapon->Unholster();
    EXPECT_EQ(weapon->calls.back(), "Enter");
    EXPECT_EQ(weapon->IsReady(), 1);
    // The mark of holstering is cleared again, which is what lets a later exit count as a switch.
    EXPECT_EQ(weapon->m_holstering, 0);
}

TEST_F(WeaponBase, AnExitWithoutHolsterEndsTheSwitch)
{
    WeaponInventory& inventory = player->GetInventory();
    // The club is entry 0 and so current; the pistol is entry 1, the one selected below.
    WeaponTest::AddEntry(inventory, kWeaponWarClub, 0);
    WeaponTest::AddEntry(inventory, kWeaponSniperPistol, 10);
    WeaponTest::WriteWeaponFile(world, kWeaponSniperPistol, "SniperPistol");
    TestWeapon* club = Held(kWeaponWarClub);
    // Selecting only starts the club's exit. The answer of 1 means the switch was accepted, not
    // that it is complete.
    EXPECT_EQ(inventory.SelectIndex(1), 1);
    EXPECT_EQ(club->calls.back(), "Exit");
    EXPECT_EQ(inventory.GetCurrentIndex(), 0) << "the old weapon is held until its exit ends";
    // The exit's end completes the switch: the club dies, the index moves from 0 to 1 and a pistol
    // with the same owner takes its place. The club can still be asked IsAlive afterwards, so its
    // memory is not released inside the call.
    club->OnExitDone();
    EXPECT_FALSE(club->IsAlive());
    EXPECT_EQ(inventory.GetCurrentIndex(), 1);
    ASSERT_NE(inventory.GetWeaponActor(), nullptr);
    EXPECT_EQ(inventory.GetWeaponActor()->GetType(), kWeaponSniperPistol);
    EXPECT_EQ(inventory.GetWeaponActor()->GetOwner(), player);

    // Without an owner the weapon only goes.
    TestWeapon loose;
    // The weapon lives on the stack, so OnExitDone may only mark it as dead; deleting it there
    // would be an error.
    loose.OnExitDone();
    EXPECT_FALSE(loose.IsAlive());
}

TEST_F(WeaponBase, UseAmmoSpendsTheModesCostThroughTheInventory)
{
    WeaponInventory& inventory = player->GetInventory();
    WeaponTest::AddEntry(inventory, kWeaponSniperPistol, 10);
    TestWeapon* weapon = Held();
    // A negative count stands for the mode's own cost per shot, here 1, so 10 becomes 9. The
    // explicit 3 that follows is taken as given and leaves 6.
    weapon->UseAmmo(-1);
    EXPECT_EQ(inventory.GetAmmo(kWeaponSniperPistol, 0), 9);
    weapon->UseAmmo(3);
    EXPECT_EQ(inventory.GetAmmo(kWeaponSniperPistol, 0), 6);
    WeaponTypeRecord::Get(kWeaponSniperPistol).sections[0].ammoUsedPerShot = 0;
    weapon->UseAmmo(-1);
    EXPECT_EQ(inventory.GetAmmo(kWeaponSniperPistol, 0), 6) << "a cost of 0 spends nothing";
    // The entry owns mode 0 only. Spending for mode 1 must neither fail nor draw on the ammunition
    // of mode 0.
    weapon->m_mode = 1; // not owned: nothing changes
    weapon->UseAmmo(5);
    EXPECT_EQ(inventory.GetAmmo(kWeaponSniperPistol, 0), 6);
    weapon->m_mode = 0;
    EXPECT_TRUE(weapon->CanFire());
    // CanFire was true with 6 rounds; now there are none. The cost is put back to 1 as well,
    // because it was set to 0 earlier and an empty weapon whose shots are free is a different
    // case.
    inventory.m_entries[0].ammo[0] = 0;
    WeaponTypeRecord::Get(kWeaponSniperPistol).sections[0].ammoUsedPerShot = 1;
    EXPECT_FALSE(weapon->CanFire());
}

// HasMode and SetMode speak of the inventory's current entry, whatever the
// weapon's own type; SetMode keeps the low byte.
TEST_F(WeaponBase, ModesAreThoseOfTheInventorysCurrentEntry)
{
    WeaponInventory& inventory = player->GetInventory();
    // The order matters: the launcher comes first and is the current entry, while the weapon in
    // hand is a pistol.
    WeaponTest::AddEntry(inventory, kWeaponRocketLauncher, 5);
    WeaponTest::AddEntry(inventory, kWeaponSniperPistol, 5);
    TestWeapon* weapon = Held(kWeaponSniperPistol); // the launcher is current
    EXPECT_TRUE(weapon->HasMode(0));
    EXPECT_FALSE(weapon->HasMode(1));
    // 0x101 is 257, and its low byte is 1, so the mode becomes 1. Setting it also marks that mode
    // as owned in the current entry, which is why HasMode(1) changes from false to true.
    weapon->SetMode(0x101);
    EXPECT_EQ(weapon->GetMode(), 1);
    EXPECT_TRUE(weapon->HasMode(1));
    EXPECT_EQ(inventory.m_entries[0].owned[1], 1) << "the current entry's type";
    EXPECT_EQ(inventory.m_entries[1].owned[1], 0);
    EXPECT_FALSE(weapon->HasMode(2));
    weapon->SetMode(2);
    EXPECT_TRUE(weapon->HasMode(2));
    EXPECT_FALSE(weapon->HasMode(3));
}

TEST_F(WeaponBase, TheWeaponHangsInTheOwnersViewOnlyWhileTheOwnerLives)
{
    TestWeapon* weapon = Held();
    // One step updates the weapon through the world; its time of 1/60 s is noted in m_lastDt and
    // used as a marker further down.
    world.Step();
    CameraView* view = player->GetView();
    Matrix eye;
    view->GetCameraToWorld(&eye);
    // Row 3 of the matrix holds the translation, here the eye's place. The owner's weapon offset
    // has not been touched, so the weapon sits exactly there.
    EXPECT_NEAR(weapon->position.x, eye.m[3][0], 1e-4f);
    EXPECT_NEAR(weapon->position.y, eye.m[3][1], 1e-4f);
    EXPECT_NEAR(weapon->position.z, eye.m[3][2], 1e-4f);
    EXPECT_EQ(weapon->m_lastDt, 1.0f / 60.0f);

    // A dead owner, a cinema or no owner: nothing moves.
    weapon->SetPosition(Vec3 {5, 5, 5});
    // The health is zeroed directly and the weapon updated by hand, without a world step, so that
    // nothing but this Update could move it.
    player->SetHealth(0.0f, false, false);
    weapon->Update(0.1f);
    EXPECT_EQ(weapon->position.x, 5.0f);
    weapon->SetOwner(nullptr);
    weapon->Update(0.1f);
    EXPECT_EQ(weapon->position.x, 5.0f);
    // Still 1/60 and not 0.1: Update returned before noting its time, both for the dead owner and
    // for none.
    EXPECT_EQ(weapon->m_lastDt, 1.0f / 60.0f);
}

TEST_F(WeaponBase, TheOwnersWeaponOffsetIsAnEighthWithUpDownAndTurnedByTheView)
{
    TestWeapon* weapon = Held();
    struct Case {
        Vec3 bodyAngles; // radians
        float viewPitch; // degrees
        Vec3 offset;
    };
    // The first three cases move one axis each by 8, which makes 1 unit after the division,
    // downwards for y. The last two mix the axes and add yaw and pitch: {2, 4, -6} becomes {0.25,
    // -0.5, -0.75} before the turn.
    const Case cases[] = {
        {{0, 0, 0}, 0, {8, 0, 0}},
        {{0, 0, 0}, 0, {0, 8, 0}},
        {{0, 0, 0}, 0, {0, 0, 8}},
        {{0, 0.7f, 0}, 0, {2, 4, -6}},
        {{0, -2.0f, 0}, 20, {-3, 1, 5}},
    };
    for (const Case& c : cases) {
        player->SetRotationEuler(c.bodyAngles);
        // AddViewAngles adds to the present pitch, so it is reset first; otherwise the angles of
        // one case would carry over to the next.
        player->m_viewPitch = 0.0f;
        player->AddViewAngles(c.viewPitch, 0.0f, 0.0f);
        world.Step();
        // Set after the step and applied by an Update of zero time, so the weapon is placed with
        // the same view that is read back just below.
        player->m_weaponOffset = c.offset;
        weapon->Update(0.0f);
        Matrix eye;
        player->GetView()->GetCameraToWorld(&eye);
        Vec3 turned {c.offset.x * 0.125f, c.offset.y * -0.125f, c.offset.z * 0.125f};
        const Vec3 plain = turned;
        player->GetViewRotation(turned, true, true, true);
        // Checks the case itself: if the turn hardly changed the offset, the comparison would also
        // pass for a weapon that ignores the view.
        if (c.bodyAngles.y != 0.0f) { // the view's turn is in play
            EXPECT_GT(std::fabs(turned.x - plain.x) + std::fabs(turned.z - plain.z), 0.5f);
        }
        const Vec3 expected {eye.m[3][0] + turned.x, eye.m[3][1] + turned.y, eye.m[3][2] + turned.z};
        const std::string label = std::to_string(c.offset.x) + "," + std::to_string(c.offset.y) + ","
            + std::to_string(c.offset.z) + " yaw " + std::to_string(c.bodyAngles.y);
        EXPECT_NEAR(weapon->position.x, expected.x, 1e-4f) << label;
        EXPECT_NEAR(weapon->position.y, expected.y, 1e-4f) << label;
        EXPECT_NEAR(weapon->position.z, expected.z, 1e-4f) << label;
        // Hides the fixture's world for the rest of the loop body, so calls such as world.Step()
        // have to stay ahead of it. The matrix must already hold the new position, without another
        // update.
        const Matrix& world = weapon->GetWorldMatrix();
        EXPECT_EQ(world.m[3][0], weapon->position.x) << label;
        EXPECT_EQ(world.m[3][2], weapon->position.z) << label;
    }
}

// ---- Auto-aim ----

class WeaponAutoAim : public WeaponBase {
protected:
    // The base's set-up has to come first, since it makes the player. The cone is 10 degrees to
    // each side, and the muzzle is brought to (0, 1, 0), the point from which the distances and
    // bearings in these tests are reckoned.
    void SetUp() override
    {
        WeaponBase::SetUp();
        player->Properties().easyAimRadius = 10.0f;
        weapon = Held();
        weapon->m_autoAim = 1;
        weapon->SetPosition(Vec3 {0, 1, 0});
        // The position was changed by hand, so the cached transform is marked to be worked out
        // again before the muzzle point is taken from it.
        weapon->MarkTransformDirty();
    }
    // A creature of the AI type at the point, with a sphere the ray meets.
    EnemyAI* Creature(const Vec3& at, int32_t aiType = 1)
    {
        // Makes a living candidate. It needs the category bit 0x20, an AI type the scan accepts
        // and health above 0 to be considered, and the collision mask, sphere and collide flag to
        // be met by the ray.
        auto* creature = new EnemyAI("creature", "EnemyAI", nullptr);
        creature->SetMaxHealth(50.0f);
        creature->SetHealth(50.0f, false, false);
        creature->category |= 0x20;
        creature->collideMask |= 2;
        creature->SetBoundingRadius(0.5f, true);
        creature->stateFlags |= Actor::kStateCollides;
        creature->SetKavanAIType(aiType);
        Level::AddAndInitialiseActor(world.level, creature, nullptr);
        creature->SetPosition(at);
        return creature;
    }
    TestWeapon* weapon = nullptr;
};

TEST_F(WeaponAutoAim, TheNearestCandidateInTheConeThatTheRayReachesIsTheTarget)
{
    // The far one is added first and is dead ahead at 12. The near one is about 8.01 away and some
    // 2 degrees aside, well inside the cone, so distance decides and not the smaller angle.
    EnemyAI* far = Creature({0, 1, -12});
    EnemyAI* near = Creature({0.3f, 1, -8});
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), near);
    // Equal distances: the first met in the game-actor list (the newest first).
    near->SetPosition(Vec3 {0, 1, -12});
    far->SetPosition(Vec3 {0, 1, -12});
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), GameActor::FindFirstInLevel(world.level) == near ? near : far);
}

TEST_F(WeaponAutoAim, CandidatesOutsideTheConeOrOfOtherKindsAreSkipped)
{
    struct Case {
        Vec3 at;
        int32_t aiType;
        bool taken;
        const char* what;
    };
    // With a cone of 10 degrees, {10, 1, -10} has a bearing of 45 degrees and is out. The first
    // six share one place straight ahead, so their AI type alone decides.
    const Case cases[] = {
        {{0, 1, -10}, 1, true, "hostile ahead"},
        {{0, 1, -10}, 4, true, "type 4"},
        {{0, 1, -10}, 5, true, "type 5"},
        {{0, 1, -10}, 2, false, "type 2"},
        {{0, 1, -10}, 3, false, "type 3"},
        {{0, 1, -10}, 6, false, "type 6"},
        {{10, 1, -10}, 1, false, "45 degrees aside"},
        {{0, 1, 10}, 1, false, "behind"},
    };
    for (const Case& c : cases) {
        EnemyAI* creature = Creature(c.at, c.aiType);
        weapon->UpdateAutoAim();
        EXPECT_EQ(weapon->GetAimTarget() == creature, c.taken) << c.what;
        // Killing the creature takes it out of the later cases and also shows that a target is
        // cleared, not kept, once no candidate is left.
        creature->SetHealth(0.0f, false, false);
        weapon->UpdateAutoAim();
        EXPECT_EQ(weapon->GetAimTarget(), nullptr) << c.what << ", dead";
    }
    // Exactly on the cone's edge: not taken.
    EnemyAI* edge = Creature({0, 1, -10});
    weapon->UpdateAutoAim();
    ASSERT_EQ(weapon->GetAimTarget(), edge);
    // The correction is in radians and the cone in degrees. Setting the cone to the larger of the
    // two errors puts the creature exactly on the edge, and the comparison is strict, so it must
    // drop out.
    const float yawError = std::fabs(weapon->m_aimCorrection.y) * 57.295776f;
    const float pitchError = std::fabs(weapon->m_aimCorrection.x) * 57.295776f;
    player->Properties().easyAimRadius = std::fmax(yawError, pitchError);
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), nullptr);
}

// The pitch reference is the second of the owner's aim angles, compared
// with the pitch of muzzle - aim point.
TEST_F(WeaponAutoAim, ThePitchIsMeasuredAgainstTheSecondAimAngle)
{
    EnemyAI* creature = Creature({0, 1, -10});
    // Had the first angle been the reference, 30 degrees would lie outside the cone of 10 and
    // there would be no target.
    player->m_viewPitch = 30.0f; // the first angle plays no part
    weapon->UpdateAutoAim();
    ASSERT_EQ(weapon->GetAimTarget(), creature);
    EXPECT_NEAR(weapon->m_aimCorrection.x, 0.0f, 1e-6f);
    EXPECT_NEAR(weapon->m_aimCorrection.y, 0.0f, 1e-6f);

    player->m_viewPitch = 0.0f;
    // This field feeds the second aim angle: the same 30 degrees now puts the creature out of the
    // cone.
    player->m_viewYawOffset = 30.0f;
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), nullptr) << "30 degrees off the pitch reference";

    // Above the muzzle by 30 degrees: muzzle - aim falls, a pitch of +30.
    const float above = std::tan(30.0f * 0.017453292f) * 10.0f;
    creature->SetPosition(Vec3 {0, 1 + above, -10});
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), creature);
    EXPECT_NEAR(weapon->m_aimCorrection.x, 0.0f, 1e-5f);
}

// The auto-aim's choice made the plain way: every game actor of the level
// in list order through the full angle test, then the line test.
struct PlainChoice {
    Actor* target = nullptr;
    Vec3 correction;
};

// The slow reference for UpdateAutoAim: filter, cone and distance for each candidate, then one ray
// to the winner. It changes nothing in the weapon, so both can be run on the same layout.
PlainChoice PlainAutoAim(Weapon* weapon, Player* owner, Level* level)
{
    // Begins with the weapon's present correction, because a scan that finds nobody leaves it as
    // it was; the comparison afterwards covers those layouts too.
    PlainChoice choice {nullptr, weapon->m_aimCorrection};
    Vec3 angles;
    owner->GetRotationEuler(angles);
    const float yawReference = angles.y;
    const float pitchReference = owner->GetAimAngles().y * 0.017453292f;
    const float cone = owner->Properties().easyAimRadius;
    // Also the limit of range: a candidate 1000 or farther away is never chosen.
    float best = 1000.0f;
    for (GameActor* c = GameActor::FindFirstInLevel(level); c; c = c->GetNext()) {
        // Skips the owner, actors of another level and the dead. The health field is tested before
        // GetHealth is called.
        if (c->GetLevel() != level || c == owner || !c->IsAlive() || !c->health || c->GetHealth() <= 0.0f)
            continue;
        const uint32_t kind = c->GetCategory();
        if (!(kind & (Actor::kCategoryPlayer | 0x20u)))
            continue;
        // The AI type is asked only of those with bit 0x20; other players pass without it.
        if ((kind & 0x20u) && c->GetKavanAIType() != 1 && c->GetKavanAIType() != 4 && c->GetKavanAIType() != 5)
            continue;
        // Guards an assumption of this scan: with a "FireBone" hot point the aim point would not
        // be the actor's position, and the two results could differ for that reason alone.
        EXPECT_EQ(c->GetType() ? c->GetType()->FindHotPoint("FireBone") : -1, -1) << "aimed at the position";
        // Taken from candidate to muzzle, so an owner facing -z with yaw 0 fits: for a candidate
        // at (0, 1, -10) the difference is (0, 0, 10) and its yaw is 0.
        const Vec3 d = weapon->MuzzlePoint() - c->position;
        const float yaw = ATan2(d.x, d.z);
        const float pitch = d.Pitch();
        // The larger of the yaw and pitch errors counts, so the cone is square in angles: 9
        // degrees off in both still fits a radius of 10.
        const float error = std::fmax(std::fabs(AngleDifference(yaw, yawReference)),
                                std::fabs(AngleDifference(pitch, pitchReference)))
            * 57.295776f;
        const float distance = d.Length();
        // Both comparisons are strict: an error equal to the cone is out, and at equal distance
        // the earlier one in the list stays.
        if (error < cone && distance < best) {
            best = distance;
            choice.correction = Vec3 {pitchReference - pitch, yawReference - yaw, 0.0f};
            choice.target = c;
        }
    }
    // Only the nearest candidate gets a ray. If it is blocked there is no second choice, and the
    // correction already stored stays even though the target is dropped.
    if (choice.target) {
        const Vec3 start = weapon->MuzzlePoint();
        ContactRecord contact;
        // The ray runs a tenth past the aim point, 11 units for a target at 10. It is enough that
        // the first thing met is some EnemyAI; it need not be the chosen one.
        if (!level->CastRay(&contact, owner, 0x4000002bu, start, (choice.target->position - start) * 1.1f, 0.0f)
            || !contact.m_other || !KindCast<EnemyAI>(contact.m_other))
            choice.target = nullptr;
    }
    return choice;
}

TEST_F(WeaponAutoAim, TheChoiceIsThePlainScansOnLayoutsWithTiesAndCandidatesOnTheConesEdge)
{
    // Bearings off the owner's yaw (degrees past the cone's edge, or, for
    // the last ones, plain degrees), kinds, deaths and list places shuffled.
    const float pastEdge[] = {0.0f, 1e-4f, -1e-4f, 0.003f, -0.003f, 0.3f, 0.57f, 0.58f, 0.7f, -0.6f, 3.0f};
    // Straight ahead, to the side, almost behind and behind at an angle, taken as they are and not
    // added to the cone.
    const float plain[] = {0.0f, 90.0f, 179.0f, -120.0f};
    // -2.9 and 3.1 lie close to half a turn, so bearings around them cross from +180 to -180
    // degrees and the difference of angles has to wrap.
    const float yaws[] = {0.0f, 0.7f, -2.9f, 3.1f};
    const float cones[] = {10.0f, 0.5f, 45.0f};
    std::vector<EnemyAI*> crowd;
    // 34 creatures serve each layout: 11 by the edge, 4 at plain bearings, 8 in pairs and 3
    // overhead make 26, and the remaining 8 are scattered.
    for (int i = 0; i < 34; ++i)
        crowd.push_back(Creature({0, 1, 5}));
    // The seed is fixed so that a failure can be repeated. The shuffle's result may still differ
    // between standard libraries, which is why the totals at the end are lower bounds.
    std::mt19937 random(59);
    int layouts = 0, taken = 0, ties = 0;
    for (const float yaw : yaws) {
        player->SetRotationEuler(Vec3 {0, yaw, 0});
        // The yaw is read back from the player, so the places are worked out from the angle the
        // weapon will see and not from the value that was set.
        Vec3 angles;
        player->GetRotationEuler(angles);
        for (const float cone : cones) {
            player->Properties().easyAimRadius = cone;
            for (int layout = 0; layout < 3; ++layout, ++layouts) {
                // Shuffles who gets which place; the level's own list is untouched, so a role
                // falls on an early or a late list entry by chance.
                std::shuffle(crowd.begin(), crowd.end(), random);
                size_t next = 0;
                // At a bearing and distance from the muzzle (0, 1, 0), the
                // bearing of muzzle - candidate (the owner faces -z).
                const auto place = [&](float degrees, float distance, float x, float height) {
                    // Takes the next unused creature, so the calls in one layout must not exceed
                    // the size of the crowd.
                    EnemyAI* c = crowd[next++];
                    const float a = angles.y + degrees * 0.017453292f;
                    // With the sine and cosine negated, muzzle minus candidate is distance times
                    // (sin a, cos a), whose bearing is a. The x shift comes after the turn and
                    // height counts from the muzzle's 1.
                    c->SetPosition(Vec3 {-distance * std::sin(a) + x, 1.0f + height, -distance * std::cos(a)});
                    // Five of the six draws give a type that can be aimed at; type 2 is refused.
                    // Along with the one in seven that is dead, this mixes unfit candidates among
                    // the near ones.
                    const int32_t kinds[] = {1, 1, 1, 4, 5, 2};
                    c->SetKavanAIType(kinds[random() % 6]);
                    c->SetHealth(random() % 7 == 0 ? 0.0f : 50.0f, false, false);
                };
                // The draws one to a statement: the order of a call's
                // arguments is the compiler's to choose.
                for (const float past : pastEdge) {
                    const float side = random() % 2 ? 1.0f : -1.0f;
                    const float height = float(random() % 3) * 0.2f;
                    const float distance = 6.0f + float(random() % 3) * 2.0f;
                    // A positive past lies outside the cone and a negative one inside, on either
                    // side: cone 10 with past 0.3 gives 10.3 or -10.3 degrees.
                    place(side * (cone + past), distance, 0.0f, height);
                }
                for (const float degrees : plain)
                    place(degrees, 8.0f, 0.0f, 0.0f);
                // Mirrored pairs and a pair on one spot: distances tied bit
                // for bit, the list order decides.
                for (int pair = 0; pair < 4; ++pair) {
                    // These places are in world axes and do not turn with the owner. Pair 1 stands
                    // at (0.4, 1.3, -8) and (-0.4, 1.3, -8), in front of an owner with yaw 0 but
                    // behind one with yaw 3.1.
                    const float x = float(pair) * 0.4f, z = -7.0f - float(pair);
                    EnemyAI* a = crowd[next++];
                    EnemyAI* b = crowd[next++];
                    a->SetPosition(Vec3 {x, 1.3f, z});
                    b->SetPosition(Vec3 {pair == 3 ? x : -x, 1.3f, z});
                    for (EnemyAI* c : {a, b}) {
                        // Pairs are made fit and alive without a draw, so a tie is not spoilt by
                        // one half being refused.
                        c->SetKavanAIType(1);
                        c->SetHealth(50.0f, false, false);
                    }
                }
                // Straight above or almost: the bearing is not to be judged.
                place(0.0f, 0.0f, 2e-7f, 3.0f);
                place(0.0f, 0.0f, 5e-4f, 2.5f);
                place(0.0f, 0.0f, 2e-3f, 2.0f);
                // Gives every creature left over a new place, so none keeps its position from the
                // layout before.
                while (next < crowd.size()) {
                    const float distance = 4.0f + float(random() % 20);
                    place(float(random() % 360), distance, 0.0f, 0.0f);
                }

                // Must run before UpdateAutoAim, which overwrites the correction the plain scan
                // starts from.
                const PlainChoice plainChoice = PlainAutoAim(weapon, player, world.level);
                weapon->UpdateAutoAim();
                SCOPED_TRACE("yaw " + std::to_string(yaw) + " cone " + std::to_string(cone));
                ASSERT_EQ(weapon->GetAimTarget(), plainChoice.target) << "layout " << layout;
                // Compared bit for bit, not within a tolerance: a change in the order of the float
                // operations in UpdateAutoAim can fail here even if the target is right.
                EXPECT_EQ(weapon->m_aimCorrection.x, plainChoice.correction.x);
                EXPECT_EQ(weapon->m_aimCorrection.y, plainChoice.correction.y);
                taken += plainChoice.target != nullptr;
                // Recognises a member of a pair by its place: the height of 1.3 is used for
                // nothing else in the layout, as the edge group stands at 1, 1.2 or 1.4.
                ties += plainChoice.target && plainChoice.target->position.z <= -7.0f
                    && plainChoice.target->position.y == 1.3f;
            }
        }
    }
    // Four yaws, three cones and three layouts of each: 36. The lower bounds after it keep the
    // comparison from passing on layouts where both sides find nobody.
    EXPECT_EQ(layouts, 36);
    EXPECT_GE(taken, 24) << "most layouts aim at someone";
    EXPECT_GE(ties, 4) << "some at a tied pair";
}

TEST_F(WeaponAutoAim, ACandidateBehindSomethingElseIsDropped)
{
    Creature({0, 1, -10});
    auto* wall = new GamePlainActor("wall", "Actor", nullptr);
    wall->category |= 0x2;
    wall->SetBoundingRadius(1.0f, true);
    wall->stateFlags |= Actor::kStateCollides;
    Level::AddAndInitialiseActor(world.level, wall, nullptr);
    // Halfway along the straight line to the creature, so the sphere of radius 1 is met about 4
    // units from the muzzle and the creature itself is not reached.
    wall->SetPosition(Vec3 {0, 1, -5});
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), nullptr);
}

// In a match the other players are the targets, and the ray must reach a
// player first: one standing behind a wall is not aimed at.
TEST_F(WeaponAutoAim, InAMatchAPlayerBehindAWallIsNoTarget)
{
    // The match rules are installed before the second player is added, so that player joins under
    // them.
    world.game->InstallRules(new ClassicDeathmatchMode);
    Player* other = world.AddPlayer({0, 0, -10});
    other->collideMask |= 2;
    other->SetBoundingRadius(2.0f, true); // a body the ray to its eyes meets
    weapon->UpdateAutoAim();
    // The same layout without the wall has to yield a target first; otherwise the null at the end
    // would prove nothing about the wall.
    ASSERT_EQ(weapon->GetAimTarget(), other) << "alive, in the cone, nothing between";

    auto* wall = new GamePlainActor("wall", "Actor", nullptr);
    wall->category |= 0x2;
    wall->SetBoundingRadius(1.0f, true);
    wall->stateFlags |= Actor::kStateCollides;
    Level::AddAndInitialiseActor(world.level, wall, nullptr);
    wall->SetPosition(Vec3 {0, 1.3f, -5});
    weapon->UpdateAutoAim();
    EXPECT_EQ(weapon->GetAimTarget(), nullptr);
}

TEST_F(WeaponAutoAim, ShotsOfTheShotNameBendOnlyWithATargetAndTheOption)
{
    // One unit aside at 10 is about 5.7 degrees, inside the cone of 10 but with a yaw to correct.
    Creature({1, 1, -10});
    weapon->SetShotName("PistolBullet");
    weapon->UpdateAutoAim();
    ASSERT_NE(weapon->GetAimTarget(), nullptr);
    // A copy is needed, since AdjustAim writes the roll and the scaled pitch back into the
    // weapon's own correction.
    const Vec3 correction = weapon->m_aimCorrection;
    weapon->m_aimRollFromPitch = 1;
    weapon->m_aimPitchScale = 0.5f;
    // The name matches without regard to case. With no particle given, only the weapon's
    // correction is worked out; the roll takes the pitch before the scale halves it.
    weapon->AdjustAim(nullptr, "pistolbullet");
    EXPECT_EQ(weapon->m_aimCorrection.z, correction.x) << "the roll takes the pitch";
    EXPECT_EQ(weapon->m_aimCorrection.x, correction.x * 0.5f);
    const Vec3 before = weapon->m_aimCorrection;
    weapon->AdjustAim(nullptr, "Arrow"); // another effect: untouched
    EXPECT_EQ(weapon->m_aimCorrection.x, before.x);
    weapon->m_autoAim = 0;
    weapon->UpdateAutoAim();
    ASSERT_NE(player->GetHud(), nullptr);
    EXPECT_TRUE(player->GetHud()->GetDisplayMask() & Hud::kCrosshairAllowed);
    // The name matches again, but the auto-aim is off, so the pitch must not be scaled a second
    // time.
    weapon->AdjustAim(nullptr, "PistolBullet");
    EXPECT_EQ(weapon->m_aimCorrection.x, before.x);
}

// The auto-aim option ("Options.hst" item 1) off: a target once found bends
// no shot, the crosshair sits at the centre and the HUD is told it may show
// it; on, the shot bends and the layout flag is left alone.
TEST_F(WeaponAutoAim, WithTheOptionOffNoShotBendsAndTheCrosshairIsCentred)
{
    world.StartGame({{"Options.hst", {1, 1, 1, 0}}});
    HistoryFile* options = world.game->FindHistoryFile("Options.hst");
    ASSERT_NE(options, nullptr);
    Hud* hud = player->GetHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->m_crosshair, nullptr);
    Creature({1, 1.8f, -10});
    weapon->SetShotName("PistolBullet");
    for (const int32_t option : {1, 0}) {
        // The option is switched on first so that a target is found in both rounds. The round with
        // the option off then starts with a target in place, the case that could still bend a
        // shot.
        options->SetValue(1, 1);
        weapon->UpdateAutoAim();
        ASSERT_NE(weapon->GetAimTarget(), nullptr);
        options->SetValue(1, option);
        ASSERT_EQ(world.game->IsOption1On(), option == 1);
        // The crosshair is moved off the centre and the flag cleared, so the checks see what the
        // next UpdateAutoAim writes and not what was left from before.
        hud->SetCrosshairPosition(0.25f, 0.75f);
        hud->SetDisplayMask(hud->GetDisplayMask() & ~Hud::kCrosshairAllowed);
        weapon->UpdateAutoAim();
        EXPECT_EQ(hud->m_crosshair->x, 0.5f) << option;
        EXPECT_EQ(hud->m_crosshair->y, 0.5f) << option;
        EXPECT_EQ((hud->GetDisplayMask() & Hud::kCrosshairAllowed) != 0, option == 0) << option;
        Particle shot;
        shot.m_velocity = Vec3 {0.0f, 0.0f, -10.0f};
        weapon->AdjustAim(&shot, "PistolBullet");
        // The shot starts along -z alone, so an x or y other than 0 means it was bent.
        EXPECT_EQ(shot.m_velocity.x != 0.0f || shot.m_velocity.y != 0.0f, option == 1) << option;
    }
}

// The shot's velocity turned by the factor times the corrections, the roll
// taking the pitch first when asked; the factor's sign turns it the other way.
TEST_F(WeaponAutoAim, AShotOfTheShotNameIsTurnedByTheScaledCorrection)
{
    // One unit aside and 0.8 up at 10 is about 5.7 degrees of yaw and 4.6 of pitch: inside the
    // cone, with both corrections different from 0.
    Creature({1, 1.8f, -10});
    weapon->SetShotName("PistolBullet");
    struct Case {
        float scale;
        int32_t rollFromPitch;
    };
    for (const Case& c : {Case {1.0f, 0}, Case {-1.0f, 0}, Case {-1.0f, 1}, Case {0.5f, 1}}) {
        // The correction is found afresh for each case, because AdjustAim of the case before may
        // have written into it.
        weapon->UpdateAutoAim();
        ASSERT_NE(weapon->GetAimTarget(), nullptr);
        const Vec3 correction = weapon->m_aimCorrection;
        // With a correction of 0 the shot would keep its course for any factor, and the case would
        // pass without testing the turn.
        ASSERT_NE(correction.x, 0.0f);
        ASSERT_NE(correction.y, 0.0f);
        weapon->m_aimScale = c.scale;
        weapon->m_aimRollFromPitch = c.rollFromPitch;
        Particle shot;
        shot.m_velocity = Vec3 {0.0f, 0.0f, -10.0f};
        weapon->AdjustAim(&shot, "PistolBullet");
        Vec3 expected {0.0f, 0.0f, -10.0f};
        // The roll takes the unscaled pitch, and the factor is then applied to all three angles
        // alike: with 0.5 each turns by half.
        const float roll = c.rollFromPitch ? correction.x : 0.0f;
        expected.RotateXYZ(Vec3 {c.scale * correction.x, c.scale * correction.y, c.scale * roll});
        EXPECT_FLOAT_EQ(shot.m_velocity.x, expected.x) << c.scale;
        EXPECT_FLOAT_EQ(shot.m_velocity.y, expected.y) << c.scale;
        EXPECT_FLOAT_EQ(shot.m_velocity.z, expected.z) << c.scale;
    }
    // Another effect keeps its course.
    Particle other;
    other.m_velocity = Vec3 {0.0f, 0.0f, -10.0f};
    // "Bullet" is only the end of "PistolBullet": the whole name has to match, not a part of it.
    weapon->AdjustAim(&other, "Bullet");
    EXPECT_EQ(other.m_velocity.z, -10.0f);
    EXPECT_EQ(other.m_velocity.x, 0.0f);
}

// Not ready, the weapon neither draws nor aims: the last target stays.
TEST_F(WeaponAutoAim, AWeaponThatIsNotReadyDoesNotAim)
{
    EnemyAI* creature = Creature({0, 1, -10});
    // Draw runs the aiming as well, which is how the target comes to be set without a call to
    // UpdateAutoAim.
    weapon->Draw();
    ASSERT_EQ(weapon->GetAimTarget(), creature);
    // The creature dies before the weapon is made unready, so a scan at the next Draw would clear
    // the target; that it stays shows no scan was made. Once ready again, the weapon drops it.
    creature->SetHealth(0.0f, false, false);
    weapon->SetReady(0);
    weapon->Draw();
    EXPECT_EQ(weapon->GetAimTarget(), creature);
    weapon->SetReady(1);
    weapon->Draw();
    EXPECT_EQ(weapon->GetAimTarget(), nullptr);
}

} // namespace
