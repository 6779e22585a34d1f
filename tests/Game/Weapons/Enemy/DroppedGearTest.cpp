// What a creature's weapon and its accessories share: riding the owner's
// hot point, falling loose and being held again, and which contact is the
// landing that plays the drop sound.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/Core/Math/Matrix.h"
#include "Game/Weapons/Enemy/DroppedGear.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::World;

namespace {

// Either gear, with its own names for dropping and taking it back.
struct Gear {
    const char* what;
    // Adds the gear to the world and attaches it to the owner at hot point 0, the one the test
    // reads back.
    std::function<Actor*(World&, Actor* owner)> make;
    std::function<void(Actor*)> drop;
    std::function<void(Actor*)> hold;
    std::function<void(Actor*)> follow;
};

// The casts hold only because each row's functions are handed the actor that the same row's make
// returned; never mix functions of two rows.
const Gear kGears[] = {
    {"weapon",
        [](World& world, Actor* owner) {
            auto* weapon = world.Add(new EnemyWeapon("weapon", "EnemyWeapon", ""), Vec3 {0, 1, 0});
            weapon->AttachTo(owner, 0, -1);
            return weapon;
        },
        [](Actor* a) { static_cast<EnemyWeapon*>(a)->Drop(); },
        [](Actor* a) { static_cast<EnemyWeapon*>(a)->PickUp(); },
        [](Actor* a) { static_cast<EnemyWeapon*>(a)->FollowOwner(); }},
    {"accessory",
        [](World& world, Actor* owner) {
            auto* gear = world.Add(new EnemyAccessory("gear", "EnemyAccessory", ""), Vec3 {0, 1, 0});
            gear->AttachTo(owner, 0);
            return gear;
        },
        [](Actor* a) { static_cast<EnemyAccessory*>(a)->Drop(); },
        [](Actor* a) { static_cast<EnemyAccessory*>(a)->Reattach(); },
        [](Actor* a) { static_cast<EnemyAccessory*>(a)->FollowOwner(); }},
};

TEST(DroppedGear, EachGearRidesItsOwnerFallsLooseAndIsHeldAgain)
{
    for (const Gear& g : kGears) {
        SCOPED_TRACE(g.what);
        World world;
        Actor* owner = world.Add(new Actor("owner", "", ""), Vec3 {6, 0, 2});
        Actor* gear = g.make(world, owner);
        world.GiveSphere(gear, 0.25f, 0x4);
        // Turned off beforehand, so that being collidable after the drop is the drop's own doing.
        gear->SetCollidable(false);
        g.follow(gear);
        Matrix bone;
        // Row 3 of the matrix holds the position. The owner stands at x 6 and z 2 while the gear
        // was added at 0 and 0, so the match shows that following moved it.
        owner->GetHotPointMatrix(0, bone);
        EXPECT_EQ(gear->position.x, bone.m[3][0]);
        EXPECT_EQ(gear->position.z, bone.m[3][2]);
        EXPECT_EQ(gear->transformDirty, 0);

        // Scale and speed are set to values the drop has to change: the gear takes the owner's 2,
        // and its upward speed of 2 becomes 0.
        owner->SetScaleVector(Vec3 {2, 2, 2});
        gear->SetVelocity(Vec3 {1, 2, 3});
        g.drop(gear);
        EXPECT_EQ(gear->scale.x, 2.0f) << "the owner's scale";
        EXPECT_TRUE(gear->IsCollidable());
        EXPECT_EQ(gear->GetGravity(), 1.0f);
        EXPECT_EQ(gear->GetVelocity().y, 0.0f);
        ASSERT_NE(gear->GetPhysicsBody(), nullptr);
        EXPECT_EQ(gear->GetMass(), 5.0f);

        // Holding undoes the drop: no collision, no gravity, and the mass goes from 5 back to 0,
        // so the gear rides the hot point and does not fall.
        g.hold(gear);
        EXPECT_FALSE(gear->IsCollidable());
        EXPECT_EQ(gear->GetGravity(), 0.0f);
        EXPECT_EQ(gear->GetMass(), 0.0f);
    }
}

TEST(DroppedGear, OnlyALandingOnWorldGeometryPlaysTheDropSound)
{
    World world;
    Actor* gear = world.Add(new Actor("gear", "", ""), Vec3 {0, 0, 0});
    Actor* ground = world.Add(new Actor("ground", "", ""), Vec3 {0, -1, 0});
    Actor* crate = world.Add(new Actor("crate", "", ""), Vec3 {0, -1, 2});
    // The two actors are told apart by category: the crate is refused below even with a surface
    // and a contact.
    ground->category = 0x2;
    crate->category = 0x1;
    SurfaceType stone("stone");
    SoundRef sound;
    struct Case {
        const char* what;
        Actor* other;
        bool surface;
        bool contact;
        bool landed;
    };
    // The first case meets every condition. Each of the others takes away just one of them, so a
    // wrong answer points to the check that failed.
    const Case cases[] = {
        {"the ground with a surface", ground, true, true, true},
        {"the ground without a surface", ground, false, true, false},
        {"another actor", crate, true, true, false},
        {"nothing", nullptr, true, true, false},
        {"no contact", ground, true, false, false},
    };
    for (const Case& c : cases) {
        ContactRecord contact;
        contact.m_surfaceType = c.surface ? &stone : nullptr;
        // Null stands for a touch without a contact record. Land has to answer false for it, and
        // for a null other actor, without reading through either.
        const ContactRecord* landing = c.contact ? &contact : nullptr;
        EXPECT_EQ(DroppedGear::Land(*gear, sound, c.other, landing), c.landed) << c.what;
    }
}

} // namespace
