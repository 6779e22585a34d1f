// The steering missiles: the turn toward the target, the launch from the
// player's view with the held weapon's lock, the pick-up in flight, the
// trail that is the missile's life, the bore that sits on its target and
// the smart bullet's straight flight and hit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Missiles/Rocket3Actor.h"
#include "Game/Weapons/Missiles/SmartBullet.h"
#include "Game/Weapons/Missiles/SwarmBore.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "tools/PropertyNode.h"
#include "MissileTestSupport.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Node = Tools::PropertyNode;

namespace {

// Radians in one degree: 90 * kDegrees is about 1.5708.
constexpr float kDegrees = 0.017453292f;

// A held weapon of a given type that does nothing of its own.
struct Holder : Weapon {
    // The type is a plain constructor argument and stays writable, so a test can switch one holder
    // between 8 and 9 to make or break the link with a missile.
    explicit Holder(int32_t type) : Weapon("Weapon", "Weapon", nullptr) { m_type = type; }
    void GoExit() override {}
    void GoEnter() override {}
    void GoIdle() override {}
};

// A missile of the rocket launcher's type with the base flight only.
struct Plain : Missile {
    Plain() : Missile("missile", "Missile", nullptr) {}
    // The launch tests rely on this 8 matching the type of the fixture's holder. Once the holder
    // is changed to 9, the same launch yields neither a weapon nor a target.
    void OnLaunch() override
    {
        m_weaponType = 8;
        AcquireTarget();
    }
    // Counts the updates that got as far as the flight step, which tells an update that flew from
    // one that ended the missile first.
    void UpdateFlight(float) override { ++flights; }
    int32_t flights = 0;
};

// Compares each component on its own, not the distance between the points. A NaN component makes
// its comparison false, so a 0 / 0 in the steering fails the check instead of slipping through.
bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

std::string Text(const Vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The keys offered one by one; the ones the actor refused (as the reader
// gives them, in capitals).
std::string Refused(Actor& actor, const std::vector<Tools::PropertyNode>& nodes)
{
    // The nodes are written out as text and read back, so the actor sees keys just as a text
    // reader delivers them. The reader is given a pointer into this string, which therefore stays
    // a named local for the whole loop.
    const std::string text = Tools::PropertyNode::DocumentText(nodes);
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    std::string refused;
    // Each refused key is followed by a space, so a single refusal reads "KAVANAITYPE " and an
    // empty result means that no key read was refused.
    for (size_t i = 0; i < nodes.size() && reader.Next(); ++i)
        if (!actor.ReadProperty(reader))
            refused += std::string(reader.GetKey()) + " ";
    return refused;
}

TEST(Missiles, SteeringTurnsByMaxTurnOverTheDistance)
{
    struct Case {
        Vec3 aim;
        float maxTurn;
        bool unscaled;
        Vec3 expected;
    };
    // Steering mixes (1 - k) of the old direction with k of the direction to the aim, then
    // normalises. With k = 0.2 the mix of -z and +x is (0.2, 0, -0.8), of length 0.8246, so n is
    // about 1.2127 and the result about (0.2425, 0, -0.9701).
    const float n = 1.0f / std::sqrt(0.2f * 0.2f + 0.8f * 0.8f);
    const Case cases[] = {
        {{10, 0, 0}, 2.0f, false, {0.2f * n, 0, -0.8f * n}},  // k = 2 / 10
        {{1, 0, 0}, 2.0f, false, {1, 0, 0}},                  // k = 2 / 1, at most 1
        {{10, 0, 0}, 0.2f, true, {0.2f * n, 0, -0.8f * n}},   // the factor itself
        {{0, 0, -10}, 0.5f, false, {0, 0, -1}},               // already on the way
        {{0, 0, 0}, 0.0f, false, {0, 0, 0}},                  // reached: k = 1, never 0 / 0
        {{0, 0, 0}, 2.0f, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 turned = Missile::Steer(Vec3 {0, 0, -1}, Vec3 {0, 0, 0}, c.aim, c.maxTurn, c.unscaled);
        EXPECT_TRUE(Near(turned, c.expected)) << Text(c.aim) << " " << c.maxTurn << " gave " << Text(turned);
    }
}

class MissileFlight : public ::testing::Test {
protected:
    // The inventory is emptied first, so the holder is what the player has in hand, and the holder
    // gets its owner before it joins the level. The target type is written here so that each test
    // can call AddTarget straight away.
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        player->GetInventory().m_entries.clear();
        held = new Holder(8);
        held->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, held, nullptr);
        player->GetInventory().SetWeaponActor(held);
        MissileTest::WriteTargetType(world);
    }
    template <class T>
    T* Launch(T* missile, const Vec3& at = Vec3 {0, 1, 0})
    {
        // The position is set first because the launch runs inside AddAndInitialiseActor; target,
        // direction and even a pending deletion can be checked as soon as this returns.
        missile->SetPosition(at);
        Level::AddAndInitialiseActor(world.level, missile, nullptr);
        return missile;
    }
    // Plain makes no trail of its own, and a missile without one ends at its first update, so a
    // test that wants it to fly needs the trail attached here.
    Plain* LaunchPlain(bool withTrail = true)
    {
        Plain* missile = Launch(new Plain);
        if (withTrail)
            missile->SetTrail(effects.Make(missile->position));
        return missile;
    }

    WeaponTest::FilledRecords records;
    PlayerWorld world;
    // Declared after world, so it is destroyed before it: the saved particle service is put back
    // before the world is torn down.
    MissileTest::Effects effects;
    Player* player = nullptr;
    Holder* held = nullptr;
};

TEST_F(MissileFlight, ALaunchTakesThePlayersViewItsHeldWeaponAndThatWeaponsLock)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 0, -20});
    ASSERT_NE(target, nullptr);
    held->m_lockTarget = target;
    // The body's yaw is given in radians but m_viewPitch in degrees. The launch rotation holds
    // both in radians, here about (0.5236, 1.5708, 0).
    player->SetRotationEuler(Vec3 {0.0f, 90.0f * kDegrees, 0.0f});
    player->m_viewPitch = 30.0f;
    Plain* missile = LaunchPlain();
    EXPECT_TRUE(Near(missile->m_launchRotation, Vec3 {30.0f * kDegrees, 90.0f * kDegrees, 0.0f}));
    Vec3 expected {0, 0, -1};
    expected.RotateXYZ(missile->m_launchRotation);
    // The engine's normalising is close, not exact.
    EXPECT_TRUE(Near(missile->GetDirection(), expected, 1e-3f)) << Text(missile->GetDirection()) << Text(expected);
    EXPECT_EQ(missile->GetWeapon(), held);
    EXPECT_EQ(missile->GetTarget(), target);

    // A weapon of another type is not linked, and gives no target.
    held->m_type = 9;
    Plain* other = LaunchPlain();
    EXPECT_EQ(other->GetWeapon(), nullptr);
    EXPECT_EQ(other->GetTarget(), nullptr);

    // A player of another owner record launches nothing: no rotation, the
    // old direction kept.
    held->m_type = 8;
    Plain* stranger = new Plain;
    // The owner is replaced before Launch because the launch reads it. The holder is back at type
    // 8 and its lock is still set, so the missing target below comes from the owner alone.
    stranger->GetExtras()->owner = target;
    stranger->SetDirection(Vec3 {1, 0, 0});
    Launch(stranger);
    EXPECT_TRUE(Near(stranger->m_launchRotation, Vec3 {0, 0, 0}));
    EXPECT_TRUE(Near(stranger->GetDirection(), Vec3 {1, 0, 0}));
    EXPECT_EQ(stranger->GetTarget(), nullptr);
}

TEST_F(MissileFlight, AtSpeedZeroItStaysButTurnsItsTrailTowardTheTarget)
{
    EnemyAI* target = MissileTest::AddTarget(world, {10, 0, 0});
    held->m_lockTarget = target;
    Plain* missile = LaunchPlain();
    // The aim is about 10.01 units away, so 100 / 10.01 is capped at 1 and a single update turns
    // the missile fully onto the target.
    missile->m_maxTurn = 100.0f;
    missile->Update(0.1f);
    EXPECT_TRUE(Near(missile->position, Vec3 {0, 1, 0}));
    EXPECT_EQ(missile->flights, 1);
    // The target's "FireBone" is 1.5 up: the aim is (10, 1.5) from (0, 1).
    Vec3 toBone {10.0f, 0.5f, 0.0f};
    toBone.Normalize();
    EXPECT_TRUE(Near(missile->GetDirection(), toBone)) << Text(missile->GetDirection());
    EXPECT_TRUE(Near(missile->GetTrail()->m_rotation, Missile::FacingAngles(toBone)));
    // Facing +x is three quarters of a turn about y: pi + pi / 2, about 4.712.
    EXPECT_NEAR(missile->GetTrail()->m_rotation.y, 3.141592f + 1.5707964f, 1e-3f);

    // The update of 0.1 s covers the full 2 units, not 0.2, which takes the missile to about
    // (1.998, 1.1, 0).
    missile->m_speed = 2.0f;
    missile->Update(0.1f);
    EXPECT_TRUE(Near(missile->position, Vec3 {0, 1, 0} + toBone * 2.0f, 1e-3f)) << Text(missile->position);
}

TEST_F(MissileFlight, ATargetIsPickedUpInFlightOnlyWithinTwentyDegreesAheadAndAlive)
{
    struct Case {
        float degrees;  // off the flight direction (-z), about the y axis
        bool dead;
        uint8_t flags;
        bool taken;
    };
    const Case cases[] = {
        {10.0f, false, 0, true},
        {19.0f, false, 0, true},
        {21.0f, false, 0, false},
        {180.0f, false, 0, false},  // behind
        {10.0f, true, 0, false},
        {10.0f, false, Missile::kNoPickUp, false},
    };
    for (const Case& c : cases) {
        const float a = c.degrees * kDegrees;
        // Twenty units away at the missile's own height of 1; 10 degrees gives about (3.47, 1,
        // -19.70).
        EnemyAI* target = MissileTest::AddTarget(world, {20.0f * std::sin(a), 1, -20.0f * std::cos(a)});
        if (c.dead)
            target->SetHealth(0.0f, false, false);
        // The lock is still null at this launch, so the missile starts without a target and the
        // update's pick-up has to supply one.
        Plain* missile = LaunchPlain();
        missile->parent = held;  // spawned under the weapon
        held->m_lockTarget = target;
        missile->m_flags |= c.flags;
        missile->Update(0.1f);
        EXPECT_EQ(missile->GetTarget() == target, c.taken) << c.degrees << " dead " << c.dead;
        // Both links are undone for the next case: a lock left set could hand the next missile a
        // target at its launch, and the pick-up would no longer be what is tested.
        missile->parent = nullptr;
        held->m_lockTarget = nullptr;
    }
}

TEST_F(MissileFlight, TheMissileGoesWithItsTrailAndNeverTouchesAParticleThatTookItsSlot)
{
    Plain* missile = LaunchPlain();
    missile->Update(0.1f);
    EXPECT_FALSE(missile->deletePending);
    Particle* trail = missile->GetTrail();
    trail->SetAlive(false);
    effects.sparks.Frame();  // reaped
    // Made at (5, 5, 5), well away from the missile at (0, 1, 0), so a position wrongly written to
    // it would show.
    Particle* successor = effects.Make({5, 5, 5});
    ASSERT_EQ(successor, trail) << "the freed slot is taken again";
    // The address is the same as before, yet the missile reports no trail. Comparing pointers
    // alone would take the new particle for the old one, and the missile would live on and drag it
    // along.
    EXPECT_EQ(missile->GetTrail(), nullptr);
    const Vec3 rotation = successor->m_rotation;
    const Vec3 place = successor->m_position;
    missile->Update(0.1f);
    EXPECT_TRUE(missile->deletePending);
    EXPECT_TRUE(successor->IsAlive());
    EXPECT_TRUE(Near(successor->m_position, place) && Near(successor->m_rotation, rotation));

    // Detaching the trail ends it the same way; another effect does not.
    Plain* detached = LaunchPlain();
    Particle* other = effects.Make();
    detached->DetachEffect(other);
    EXPECT_FALSE(detached->deletePending);
    // The deletion is pending as soon as the trail is detached, with no update in between.
    detached->DetachEffect(detached->GetTrail());
    EXPECT_TRUE(detached->deletePending);

    // A missile launched without a trail goes at its first update.
    Plain* bare = LaunchPlain(false);
    bare->Update(0.1f);
    EXPECT_TRUE(bare->deletePending);
    // The trail is checked before the flight step, so UpdateFlight was not reached.
    EXPECT_EQ(bare->flights, 0);
}

TEST_F(MissileFlight, KeysAreTheMissilesAndTheEnginesButNotTheGameActors)
{
    Plain plain;
    // The two flight keys are taken; the AI type is refused and, as checked below, left at 0.
    EXPECT_EQ(Refused(plain, {Node::Float("Speed", 2.5f), Node::Float("MaxTurn", 0.25f), Node::Int("KavanAIType", 1)}), "KAVANAITYPE ");
    EXPECT_FLOAT_EQ(plain.m_speed, 2.5f);
    EXPECT_FLOAT_EQ(plain.m_maxTurn, 0.25f);
    EXPECT_EQ(plain.GetKavanAIType(), 0);

    Rocket3Actor rocket("rocket", "Rocket3Actor", nullptr);
    EXPECT_FLOAT_EQ(rocket.m_speed, 1.0f) << "the swarm rocket's own default";
    EXPECT_EQ(Refused(rocket,
                  {Node::Text("ExplosionName", "boom.eff"), Node::Text("BoreActorName", "bore"), Node::Float("MaxTurn", 3.0f)}), "");
    EXPECT_STREQ(rocket.m_explosionName.CStr(), "boom.eff");
    EXPECT_STREQ(rocket.m_boreActorName.CStr(), "bore");
    EXPECT_FLOAT_EQ(rocket.m_maxTurn, 3.0f);
    EXPECT_EQ(AsRocket3Actor(&rocket), &rocket);
    EXPECT_EQ(AsRocket3Actor(&plain), nullptr);

    SwarmBore bore("bore", "SwarmBore", nullptr);
    SmartBullet bullet("bullet", "SmartBullet", nullptr);
    // Speed is accepted while the explosion's name is not: that key belongs to the rocket, not to
    // what the missiles share.
    EXPECT_EQ(Refused(bore, {Node::Text("ExplosionName", "boom.eff"), Node::Float("Speed", 1.0f)}), "EXPLOSIONNAME ");
    EXPECT_EQ(Refused(bullet, {Node::Text("ExplosionName", "boom.eff"), Node::Float("Speed", 1.0f)}), "EXPLOSIONNAME ");
    // Both report the same class info as a GameActor, so it cannot tell a bore from a bullet.
    EXPECT_EQ(bore.GetClassInfo(), &GameActor::s_classInfo);
    EXPECT_EQ(bullet.GetClassInfo(), &GameActor::s_classInfo);
}

TEST_F(MissileFlight, TheBoreSitsOnItsTargetAndWithoutOneStaysInPlace)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -3});
    held->m_lockTarget = target;
    auto* bore = Launch(new SwarmBore("bore", "SwarmBore", nullptr));
    ASSERT_NE(bore->GetTrail(), nullptr);
    // The bore asks the particle service for its trail, which notes the name. Trails from
    // LaunchPlain come straight from Make and are not counted.
    EXPECT_EQ(effects.Count(SwarmBore::kTrailEffect), 1);
    EXPECT_EQ(bore->GetTarget(), target);
    // Missing keys are 0: it does not move.
    bore->Update(0.1f);
    EXPECT_TRUE(Near(bore->position, Vec3 {0, 1, 0}));
    // Negative ones become 0.3.
    bore->m_speed = -1.0f;
    bore->m_maxTurn = -1.0f;
    bore->Update(0.1f);
    EXPECT_FLOAT_EQ(bore->m_speed, 0.3f);
    EXPECT_TRUE(Near(bore->position, Vec3 {0, 1, -0.3f})) << Text(bore->position);
    EXPECT_EQ(bore->m_arrived, 0);
    // The bore is at z = -0.3 with 2.7 units left, just over one step of 2.6, so two updates are
    // run. It has to end on the target's position, not 2.5 units beyond it, and not at the
    // "FireBone" 1.5 higher.
    bore->m_speed = 2.6f;
    bore->Update(0.1f);
    bore->Update(0.1f);
    EXPECT_EQ(bore->m_arrived, 1);
    EXPECT_TRUE(Near(bore->position, target->position));

    held->m_lockTarget = nullptr;
    auto* alone = Launch(new SwarmBore("bore", "SwarmBore", nullptr), Vec3 {4, 1, 4});
    // With a speed of 1, standing still can come only from the missing target, not from a speed of
    // zero.
    alone->m_speed = 1.0f;
    alone->Update(0.1f);
    EXPECT_TRUE(Near(alone->position, Vec3 {4, 1, 4}));
    EXPECT_FALSE(alone->deletePending);
}

TEST_F(MissileFlight, TheSmartBulletFliesStraightWithoutATargetAndHitsOnlyPlayers)
{
    held->m_type = 9;
    // The muzzle level with the eye, half a unit ahead: nothing between.
    held->SetPosition(Vec3 {0.0f, player->GetEyeHeight(), -0.5f});
    auto* straight = Launch(new SmartBullet("bullet", "SmartBullet", nullptr));
    ASSERT_NE(straight->GetTrail(), nullptr);
    EXPECT_EQ(effects.Count(SmartBullet::kTrailEffect), 1);
    EXPECT_NE(straight->m_flags & Missile::kOwnFlight, 0);
    // Read back after the launch instead of taken from Launch's argument, so the check holds
    // wherever the launch puts the bullet.
    const Vec3 start = straight->position;
    straight->Update(0.1f);
    EXPECT_TRUE(Near(straight->position, start + Vec3 {0, 0, -1}, 1e-3f)) << Text(straight->position) << Text(start);
    EXPECT_TRUE(Near(straight->GetTrail()->m_position, straight->position));

    // A second player as the target: 30 on the hit, closing in by halves.
    Player* other = world.AddPlayer({0, 0, -1});
    other->GetExtras()->owner = other;  // not the launching player
    other->SetMaxHealth(100.0f);
    other->SetHealth(100.0f, false, false);
    held->m_lockTarget = other;
    auto* homing = Launch(new SmartBullet("bullet", "SmartBullet", nullptr));
    EXPECT_EQ(homing->GetTarget(), other);
    // Moved by hand to one unit above the point at half the target's eye height, close enough for
    // the next update to set m_speed to 0 and begin the final approach.
    homing->SetPosition(other->position + Vec3 {0, other->GetEyeHeight() * 0.5f + 1.0f, 0});
    homing->Update(0.1f);
    EXPECT_EQ(homing->m_speed, 0.0f);
    int32_t frames = 0;
    // At most 20 updates: a bullet that did not arrive would fail the check below instead of
    // looping for ever.
    while (!homing->deletePending && frames++ < 20)
        homing->Update(0.1f);
    EXPECT_TRUE(homing->deletePending);
    EXPECT_FLOAT_EQ(other->GetHealth(), 70.0f);

    // A creature is not hurt by the bullet itself.
    EnemyAI* creature = MissileTest::AddTarget(world, {3, 0, -3});
    held->m_lockTarget = creature;
    auto* atCreature = Launch(new SmartBullet("bullet", "SmartBullet", nullptr));
    // Just 0.05 above the creature's "FireBone" at y = 1.5, so the first update already ends the
    // flight.
    atCreature->SetPosition(Vec3 {3, 1.55f, -3});
    atCreature->Update(0.1f);
    EXPECT_TRUE(atCreature->deletePending);
    EXPECT_FLOAT_EQ(creature->GetHealth(), 100.0f);

    // A muzzle under the floor: the bullet goes at its launch.
    held->SetPosition(Vec3 {0.0f, -1.0f, 0.0f});
    auto* blocked = Launch(new SmartBullet("bullet", "SmartBullet", nullptr));
    // No update has run, so it is the launch itself that marked the bullet for deletion.
    EXPECT_TRUE(blocked->deletePending);
    EXPECT_EQ(blocked->GetTrail(), nullptr);
}

} // namespace
