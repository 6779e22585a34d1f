// The creatures' carried weapons and gear: which effect a shot spawns and
// where it leaves, the thrown shot's speed by the target's distance, the
// reload, dropping and picking up, and weapons and accessories that go
// with their owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::World;

namespace {

// Particles that note each effect spawned with its transform; a thrown
// shot starts at -20 along its own z.
class Shots : public WorldTest::FakeParticles {
public:
    // A shot's address is what the weapon receives as its Particle pointer. It is no real
    // particle, so the handle can only be used by passing it back to this class, where GetVelocity
    // and SetVelocity cast it to Shot again.
    struct Shot {
        std::string name;
        Matrix transform;
        Vec3 velocity{0.0f, 0.0f, -20.0f};
    };
    // Notes the name and transform and ignores the level, the request and the last argument, so
    // the tests see where a shot starts but not what it is tied to.
    Particle* SpawnEffectWithTransform(Level*, const char* name, const Matrix& transform, const EffectSpawnRequest&,
                                       Particle*) override
    {
        shots.push_back(std::make_unique<Shot>(Shot{name, transform}));
        return reinterpret_cast<Particle*>(shots.back().get());
    }
    Vec3 GetVelocity(Particle* p) override { return reinterpret_cast<Shot*>(p)->velocity; }
    void SetVelocity(Particle* p, const Vec3& v) override { reinterpret_cast<Shot*>(p)->velocity = v; }
    // Matches the whole name; each comparison adds 1 or 0.
    int32_t Count(const std::string& name) const
    {
        int32_t n = 0;
        for (const auto& shot : shots)
            n += shot->name == name;
        return n;
    }
    // Held by pointer so that each Shot keeps its address while the vector grows; handles returned
    // earlier would dangle if the shots were stored by value.
    std::vector<std::unique_ptr<Shot>> shots;
};

// Installed for the test's life in place of the world's fake.
struct ShotScope {
    // The old pointer is saved before it is overwritten. The destructor puts it back before the
    // member shots is destroyed, so the services are not left pointing at a dead object.
    ShotScope() : saved(GetWorldServices().particles) { GetWorldServices().particles = &shots; }
    ~ShotScope() { GetWorldServices().particles = saved; }
    Shots shots;
    ParticleServices* saved;
};

// An owner at the origin with a weapon one unit above it. The world is declared before the scope:
// the scope therefore replaces the particles the world set up, and on the way out gives them back
// before the world goes.
struct Armed {
    Armed()
    {
        owner = world.Add(new Actor("owner", "", ""), Vec3{0, 0, 0});
        weapon = world.Add(new EnemyWeapon("weapon", "EnemyWeapon", ""), Vec3{0, 1, 0});
        // The second argument is the owner's hot point that the weapon follows: the dropping test
        // passes 0 and then finds the weapon at GetHotPointMatrix(0).
        weapon->AttachTo(owner, -1, -1);
        EnemyWeapon::Keys& keys = weapon->GetKeys();
        keys.shotName = String("shot");
        keys.alternativeShotName = String("alt");
        keys.flashName = String("flash");
    }
    World world;
    ShotScope scope;
    Actor* owner = nullptr;
    EnemyWeapon* weapon = nullptr;
};

// Row 3 of the matrix holds the position and row 2 the z axis, which Heading negates.
Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The way the shot leaves: its transform's -z.
Vec3 Heading(const Matrix& m)
{
    return Vec3{-m.m[2][0], -m.m[2][1], -m.m[2][2]};
}

} // namespace

// Both chances count in tenths: 10 means every shot and 0 none. An alternative shot takes the
// place of the normal one, so the two counts add up to the 100 calls.
TEST(EnemyWeapons, AlternativeShotsAndFlashesByTheirChances)
{
    struct Case {
        int8_t altChance, flashChance;
        int32_t altLow, altHigh, flashes;
    };
    // A chance of 3 should give about 30 alternative shots in 100, and 20 to 40 is accepted; the
    // chances 0 and 10 leave nothing to luck, so their bounds are exact.
    for (const Case c : {Case{3, 10, 20, 40, 100}, Case{0, 0, 0, 0, 0}, Case{10, 10, 100, 100, 100}}) {
        Armed a;
        a.weapon->GetKeys().alternativeChance = c.altChance;
        a.weapon->GetKeys().flashChance = c.flashChance;
        // A fixed seed gives the same draws on every run, so the 20 to 40 range cannot fail now
        // and then.
        SeedRandom(11);
        for (int i = 0; i < 100; ++i)
            a.weapon->Fire(Vec3{0, 1, -10}, -1);
        const int32_t alt = a.scope.shots.Count("alt");
        EXPECT_GE(alt, c.altLow) << int(c.altChance);
        EXPECT_LE(alt, c.altHigh) << int(c.altChance);
        EXPECT_EQ(alt + a.scope.shots.Count("shot"), 100);
        EXPECT_EQ(a.scope.shots.Count("flash"), c.flashes) << int(c.flashChance);
    }
    // The secondary keys stand apart from the primary ones: the shot takes secondaryShotName, and
    // the primary flash name set by Armed is not used.
    Armed secondary;
    secondary.weapon->GetKeys().secondaryShotName = String("second");
    secondary.weapon->SetSecondary(true);
    secondary.weapon->Fire(Vec3{0, 1, -10}, -1);
    EXPECT_EQ(secondary.scope.shots.Count("second"), 1);
    EXPECT_EQ(secondary.scope.shots.Count("flash"), 0) << "the secondary flash is named apart";
}

TEST(EnemyWeapons, AShotLeavesAtMostFortyFiveDegreesOffTheFacingAndTheHorizontal)
{
    struct Case {
        const char* label;
        Vec3 target;
        Vec3 heading;
    };
    // The sine and cosine of 45 degrees, the parts of a unit vector turned to the limit.
    const float h = 0.70710677f;
    // The weapon sits at (0, 1, 0) and faces -z. A target at (1, 1, 10) is almost straight behind,
    // so the turn stops at 45 degrees on the target's side, giving (h, 0, -h). The last target is
    // 49 up and 1 ahead, about 89 degrees of climb, cut to 45 as well.
    const Case cases[] = {
        {"ahead", {0, 1, -10}, {0, 0, -1}},
        {"behind, a little right", {1, 1, 10}, {h, 0, -h}},
        {"behind, a little left", {-1, 1, 10}, {-h, 0, -h}},
        {"straight above", {0, 50, -1}, {0, h, -h}},
    };
    for (const Case& c : cases) {
        Armed a;
        a.weapon->Fire(c.target, -1);
        ASSERT_EQ(a.scope.shots.Count("shot"), 1) << c.label;
        // The shot is spawned before its flash, so index 0 is the shot.
        const Vec3 heading = Heading(a.scope.shots.shots[0]->transform);
        EXPECT_NEAR(heading.x, c.heading.x, 0.02f) << c.label;
        EXPECT_NEAR(heading.y, c.heading.y, 0.02f) << c.label;
        EXPECT_NEAR(heading.z, c.heading.z, 0.02f) << c.label;
    }
}

TEST(EnemyWeapons, AThrownShotSlowsForNearTargetsButKeepsFive)
{
    struct Case {
        float distance, throwDistance, speed;
    };
    // The speed is 20 * distance / throwDistance, held between 5 and 20. For 20 of 40 that is 10;
    // 4 of 40 would give 2 and is raised to 5; 80 of 40 would give 40 and stays at 20. A throw
    // distance of 0 or below leaves the speed as spawned, which also avoids dividing by zero.
    for (const Case c : {Case{10, 40, -5}, Case{80, 40, -20}, Case{20, 40, -10}, Case{4, 40, -5}, Case{10, 0, -20},
                         Case{10, -3, -20}}) {
        Armed a;
        a.weapon->GetKeys().scaleSpeed = 1;
        a.weapon->GetKeys().throwDistance = c.throwDistance;
        // The target is level with the weapon and straight ahead, so the distance between them is
        // exactly the case's.
        a.weapon->Fire(Vec3{0, 1, -c.distance}, -1);
        ASSERT_EQ(a.scope.shots.Count("shot"), 1);
        EXPECT_FLOAT_EQ(a.scope.shots.shots[0]->velocity.z, c.speed) << c.distance << " " << c.throwDistance;
    }
}

TEST(EnemyWeapons, AMuzzleHotPointTheTypeLacksIsTheWeaponsOrTheOwnersPosition)
{
    Armed a;
    // Owner and weapon share x and z and differ only in height, 0 against 1.5, so y tells which
    // position was used.
    a.owner->SetPosition(Vec3{3, 0, 4});
    a.weapon->SetPosition(Vec3{3, 1.5f, 4});
    // Without a muzzle hot point (-1) the shot leaves from the weapon itself; the next call names
    // point 5, which the type lacks, and falls back to the owner.
    a.weapon->Fire(Vec3{3, 1, -10}, -1);
    a.weapon->Fire(Vec3{3, 1, -10}, 5);
    ASSERT_EQ(a.scope.shots.shots.size(), 4u);  // shot and flash each
    // Each call adds a shot and then a flash, so the two shots are at 0 and 2.
    const Vec3 own = Translation(a.scope.shots.shots[0]->transform);
    const Vec3 owners = Translation(a.scope.shots.shots[2]->transform);
    EXPECT_FLOAT_EQ(own.y, 1.5f) << "the weapon's position";
    EXPECT_FLOAT_EQ(owners.x, 3.0f) << "the owner's position";
    EXPECT_FLOAT_EQ(owners.y, 0.0f);
    EXPECT_FLOAT_EQ(owners.z, 4.0f);
}

TEST(EnemyWeapons, FiringReloadsForTheReloadTime)
{
    Armed a;
    a.weapon->GetKeys().reloadTime = 0.5f;
    EXPECT_TRUE(a.weapon->IsIdle());
    a.weapon->Fire(Vec3{0, 1, -10}, -1);
    EXPECT_FALSE(a.weapon->IsIdle());
    // After 0.3 of the 0.5 seconds the weapon is still busy; the second step brings the total to
    // 0.6 and frees it.
    a.weapon->UpdateReload(0.3f);
    EXPECT_FALSE(a.weapon->IsIdle());
    a.weapon->UpdateReload(0.3f);
    EXPECT_TRUE(a.weapon->IsIdle());
}

TEST(EnemyWeapons, ADroppedWeaponNeitherFiresNorFollowsUntilPickedUp)
{
    Armed a;
    // Attached again, this time to hot point 0, so that there is a hand to return to.
    a.weapon->AttachTo(a.owner, 0, -1);
    // Owner and weapon are set apart in x: had the dropped weapon followed, its x would no longer
    // be 0.
    a.owner->SetPosition(Vec3{6, 0, 0});
    a.weapon->SetPosition(Vec3{0, 2, 0});
    a.weapon->Drop();
    EXPECT_TRUE(a.weapon->IsDropped());
    EXPECT_NE(a.weapon->GetPhysicsBody(), nullptr);
    a.weapon->Fire(Vec3{0, 1, -10}, -1);
    EXPECT_TRUE(a.scope.shots.shots.empty());
    a.weapon->FollowOwner();
    EXPECT_FLOAT_EQ(a.weapon->position.x, 0.0f);
    // Picking up lets FollowOwner work again, and a single call covers the whole distance to the
    // hand.
    a.weapon->PickUp();
    a.weapon->FollowOwner();
    Matrix hand;
    a.owner->GetHotPointMatrix(0, hand);
    EXPECT_FLOAT_EQ(a.weapon->position.x, hand.m[3][0]) << "on the hand at once";
    EXPECT_FLOAT_EQ(a.weapon->position.z, hand.m[3][2]);
}

TEST(EnemyWeapons, WeaponsAndGearGoWithTheirOwner)
{
    World world;
    Actor* owner = world.Add(new Actor("owner", "", ""), Vec3{0, 0, 0});
    auto* weapon = world.Add(new EnemyWeapon("weapon", "EnemyWeapon", ""), Vec3{0, 0, 0});
    auto* gear = world.Add(new EnemyAccessory("gear", "EnemyAccessory", ""), Vec3{0, 0, 0});
    weapon->AttachTo(owner, -1, -1);
    gear->AttachTo(owner, -1);
    // Both must be found after a normal frame first, or their absence later would prove nothing.
    world.Frame(0.1f);
    EXPECT_NE(world.level.directory.FindByName("weapon"), nullptr);
    EXPECT_NE(world.level.directory.FindByName("gear"), nullptr);
    owner->Destroy();
    // Two frames are allowed for the owner's removal to reach what it carries; the test does not
    // fix in which of them each one goes.
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(world.level.directory.FindByName("weapon"), nullptr);
    EXPECT_EQ(world.level.directory.FindByName("gear"), nullptr);
}

// The owner's death only marks the carried gear dead: its effects are not
// paused; the owner's next draw revives it when the owner lives again.
TEST(EnemyWeapons, TheCarriedGearIsAliveWhileItsOwnerIs)
{
    World world;
    Actor* owner = world.Add(new Actor("owner", "", ""), Vec3{0, 0, 0});
    auto* weapon = world.Add(new EnemyWeapon("weapon", "EnemyWeapon", ""), Vec3{0, 0, 0});
    auto* gear = world.Add(new EnemyAccessory("gear", "EnemyAccessory", ""), Vec3{0, 0, 0});
    weapon->AttachTo(owner, -1, -1);
    gear->AttachTo(owner, -1);
    // The casts give the list one element type, so weapon and accessory run through the same
    // checks.
    for (Actor* carried : {static_cast<Actor*>(weapon), static_cast<Actor*>(gear)}) {
        SCOPED_TRACE(carried->GetName());
        owner->alive = 0;
        // The carried actor's own Update takes over the owner's alive flag, in both directions, so
        // no world frame is needed here.
        carried->Update(0.1f);
        EXPECT_EQ(carried->alive, 0);
        EXPECT_EQ(carried->effectsPaused, 0);
        owner->alive = 1;
        carried->Update(0.1f);
        EXPECT_EQ(carried->alive, 1);
    }
}

// Gear knocked off settles as it lands: each contact stops its spin and
// takes three tenths off its tilt (the first Euler angle) alone.
TEST(EnemyWeapons, LandingGearStopsSpinningAndLosesThreeTenthsOfItsTilt)
{
    World world;
    Actor* ground = world.Add(new Actor("ground", "", ""), Vec3{0, -1, 0});
    auto* gear = world.Add(new EnemyAccessory("gear", "EnemyAccessory", ""), Vec3{0, 0, 0});
    auto* weapon = world.Add(new EnemyWeapon("weapon", "EnemyWeapon", ""), Vec3{0, 0, 0});
    struct Case {
        Vec3 angles;
        float tiltAfterOne;
    };
    // A tilt of 0.5 becomes 0.5 * 0.7 = 0.35, a negative one shrinks toward zero in the same way,
    // and zero stays zero whatever the other two angles are.
    const Case cases[] = {
        {{0.5f, 0.25f, -0.125f}, 0.35f},
        {{-1.0f, 0.0f, 0.0f}, -0.7f},
        {{0.0f, 1.0f, 2.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles.x);
        ContactRecord contact;
        // Tilt and spin are set anew for each case, since the contacts of the case before have
        // changed them.
        gear->SetRotationEuler(c.angles);
        *gear->GetExtrasFirst() = Vec3{1.0f, 2.0f, 3.0f};
        gear->OnCollision(ground, &contact, nullptr);
        Vec3 angles = gear->GetEulerAngles();
        EXPECT_FLOAT_EQ(angles.x, c.tiltAfterOne);
        EXPECT_EQ(angles.y, c.angles.y);
        EXPECT_EQ(angles.z, c.angles.z);
        const Vec3 spin = *gear->GetExtrasFirst();
        EXPECT_EQ(spin.x, 0.0f);
        EXPECT_EQ(spin.y, 0.0f);
        EXPECT_EQ(spin.z, 0.0f);
        gear->OnCollision(ground, &contact, nullptr);
        // The loss is taken from what is left, not from the first tilt: 0.5 goes to 0.35 and then
        // to 0.245.
        EXPECT_FLOAT_EQ(gear->GetEulerAngles().x, c.tiltAfterOne * 0.7f) << "again on the next contact";

        // A dropped weapon keeps its tilt.
        weapon->SetRotationEuler(c.angles);
        weapon->OnCollision(ground, &contact, nullptr);
        EXPECT_EQ(weapon->GetEulerAngles().x, c.angles.x);
    }
}
