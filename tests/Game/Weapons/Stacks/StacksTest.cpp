// Piles: the keys, the budget that counts damage to any piece, the one
// topple with its push by distance in the pile, the axis of the tumble,
// the tumble itself and the damage the pieces do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Game/Weapons/Stacks/Stackable.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "../../AI/Animals/AnimalTestSupport.h"
#include "tools/ActorTypeWriter.h"

using AITest::Frames;
using GameTest::World;
using Tools::PropertyNode;

namespace {

// Builds small piles and checks how a blow to one piece becomes a topple of them all. A shot first
// leaves its direction on a piece; damage to that piece is then charged to the manager's shared
// budget, and once this is spent a strong enough blow with a known direction sends every piece
// falling. At that moment the manager's settings pass to the pieces, so the tests change them on
// the manager before the blow. After it, the tests call tumbling and collisions directly on a
// piece.
struct Pile {
    StackManager* manager = nullptr;
    std::vector<Stackable*> pieces;
};

// Stacks the pieces one unit apart along Y, each with 100 health. Budget and power are parameters
// because together they decide when the pile goes and how hard it is pushed.
Pile MakePile(World& world, int32_t count, float budget, float power)
{
    Pile pile;
    pile.manager = world.Add(new StackManager, Vec3{0, 0, 0});
    pile.manager->damageBudget = budget;
    pile.manager->impactPower = power;
    for (int32_t i = 0; i < count; ++i) {
        auto* piece = world.Add(new Stackable, Vec3{0, float(i), 0});
        World::GiveHealth(piece, 100.0f);
        piece->on = 1;
        pile.manager->AddStackable(piece);
        // Written after AddStackable so that the number is certain to be the place in the pile;
        // distance and odd or even are reckoned from it.
        piece->index = i;
        pile.pieces.push_back(piece);
    }
    return pile;
}

// Only tells the piece which way it was hit. It takes no health and topples nothing; that needs a
// TakeDamage call afterwards.
void Shoot(Stackable* piece, const Vec3& motion)
{
    ContactRecord contact;
    contact.m_motion = motion;
    piece->OnParticleCollision(nullptr, &contact);
}

} // namespace

TEST(Stacks, KeysAndStartValues)
{
    World world;
    const std::string type = world.WriteType(
        "types/stack.atr", "StackManager",
        {PropertyNode::Int("UDmass", 1), PropertyNode::Float("Imppwr", 6.0f), PropertyNode::Float("DMass", 3.0f),
         PropertyNode::Int("UCog", 1), PropertyNode::Float("MDmg", 20.0f), PropertyNode::Float("MRss", 0.8f),
         PropertyNode::Float("TDam", 4.0f)});
    auto* manager = KindCast<StackManager>(Level::CreateActorFromTypeFile(&world.level, "stack", type.c_str()));
    ASSERT_NE(manager, nullptr);
    // Creating the actor from its type file does not put it into the world, so it is added here
    // before its values and mode are read.
    world.Add(manager, Vec3{0, 0, 0});
    EXPECT_EQ(manager->useDefaultMass, 1);
    EXPECT_FLOAT_EQ(manager->impactPower, 6.0f);
    EXPECT_FLOAT_EQ(manager->defaultMass, 3.0f);
    EXPECT_EQ(manager->useCog, 1);
    EXPECT_FLOAT_EQ(manager->impactDamage, 20.0f);
    EXPECT_FLOAT_EQ(manager->spinFactor, 0.8f);
    EXPECT_FLOAT_EQ(manager->damageBudget, 4.0f);
    EXPECT_EQ(manager->FindMode("Idle"), nullptr) << "no device states";
    EXPECT_STREQ(manager->GetModeName(), "Setup");

    // Made without a type file, so these are the values a manager has when no key is given.
    StackManager plain;
    EXPECT_FLOAT_EQ(plain.damageBudget, 1.0f);
    EXPECT_EQ(plain.useCog, 0);
    auto* piece = world.Add(new Stackable, Vec3{0, 0, 0});
    EXPECT_STREQ(piece->GetModeName(), "Setup");
    EXPECT_FLOAT_EQ(piece->spinFactor, 0.5f);
    EXPECT_EQ(piece->stateFlags & Actor::kStateVelocityMoves, 0u) << "it stands still";
}

TEST(Stacks, TheBudgetCountsDamageAndASmallBlowDoesNotTopple)
{
    World world;
    // The budget of 0.004 is less than the first blow of 0.005, so that blow spends it and still
    // stays below the 0.01 a topple needs.
    Pile pile = MakePile(world, 4, 0.004f, 2.0f);
    Shoot(pile.pieces[1], Vec3{1, 0, 0});
    pile.pieces[1]->TakeDamage(DamageInfo(0.005f, 0), true);
    EXPECT_LE(pile.manager->damageBudget, 0.0f) << "spent";
    EXPECT_EQ(pile.manager->fallen, 0) << "below 0.01: no topple";
    EXPECT_NE(pile.pieces[1]->a_fl & 0x2u, 0u);
    // This blow is strong enough and the budget is already spent, but piece 3 has no shot
    // direction and the damage names no source, so there is no way to push.
    pile.pieces[3]->TakeDamage(DamageInfo(0.01f, 0), true);
    EXPECT_EQ(pile.manager->fallen, 0) << "a piece that no shot hit and no source: no push";
    // No new shot is needed: piece 1 still remembers the one from the start. A blow of exactly
    // 0.01 is enough.
    pile.pieces[1]->TakeDamage(DamageInfo(0.01f, 0), true);
    EXPECT_EQ(pile.manager->fallen, 1);
    for (Stackable* piece : pile.pieces)
        EXPECT_EQ(piece->GetStateId(), Stackable::kFalling);

    // Damage to the manager itself is not the pile's.
    Pile other = MakePile(world, 2, 1.0f, 2.0f);
    other.manager->TakeDamage(DamageInfo(5.0f, 0), true);
    EXPECT_FLOAT_EQ(other.manager->damageBudget, 1.0f);
}

TEST(Stacks, ThePushWeakensWithDistanceInThePile)
{
    World world;
    Pile pile = MakePile(world, 6, 1.0f, 2.0f);
    // These settings differ from a piece's start values and are read back from every piece below,
    // which shows that the topple hands them on. The mass passes on because useDefaultMass is set.
    pile.manager->spinFactor = 0.7f;
    pile.manager->impactDamage = 12.0f;
    pile.manager->useDefaultMass = 1;
    pile.manager->defaultMass = 4.0f;
    // The shot is 5 long but the push comes out as 3, so only its direction counts and not its
    // length.
    Shoot(pile.pieces[2], Vec3{5, 0, 0});
    pile.pieces[2]->TakeDamage(DamageInfo(10.0f, 0), true);
    // (10 x 0.1 + 2) = 3 along the shot, over the distance in the pile.
    const float expected[] = {1.5f, 3.0f, 3.0f, 3.0f, 1.5f, 1.0f};
    // The divisor is the distance from the struck piece 2, but never less than 1. Piece 0 is two
    // away and gets 3 / 2 = 1.5, piece 5 is three away and gets 3 / 3 = 1, and the struck piece
    // itself gets the full 3.
    for (int32_t i = 0; i < 6; ++i) {
        Stackable* piece = pile.pieces[size_t(i)];
        EXPECT_NEAR(piece->GetVelocity().x, expected[i], 1e-5f) << i;
        EXPECT_NE(piece->stateFlags & (Actor::kStateGravity | Actor::kStateVelocityMoves), 0u);
        EXPECT_FLOAT_EQ(piece->spinFactor, 0.7f);
        EXPECT_FLOAT_EQ(piece->impactDamage, 12.0f);
        EXPECT_FLOAT_EQ(piece->GetPhysicsBody()->mass, 4.0f);
        EXPECT_FLOAT_EQ(piece->wake.radius, 0.0f);
    }
    // Once only.
    pile.pieces[0]->TakeDamage(DamageInfo(10.0f, 0), true);
    // A second push would have added to the 1.5, so an unchanged speed shows that a fallen pile is
    // not toppled again.
    EXPECT_NEAR(pile.pieces[0]->GetVelocity().x, 1.5f, 1e-5f);
}

TEST(Stacks, WithoutAShotThePushIsTheWorldsBackInTheSourcesFrame)
{
    World world;
    Pile pile = MakePile(world, 2, 1.0f, 2.0f);
    auto* shooter = world.Add(new Stackable, Vec3{0, 0, 5});
    // Turned a quarter about Y: the world's (0, 0, -1) is (1, 0, 0) in its frame.
    shooter->SetRotationEuler(Vec3{0, kPi * 0.5f, 0});
    DamageInfo blow(10.0f, 0);
    // The source stands in for the missing shot; without either of them the pile would stay up.
    blow.source = shooter;
    pile.pieces[0]->TakeDamage(blow, true);
    ASSERT_EQ(pile.manager->fallen, 1);
    Vec3 back;
    // The expected direction comes from the shooter's own transform, so the test does not depend
    // on which sign a quarter turn gives. The check on its x below makes sure the turn had an
    // effect at all.
    shooter->WorldToLocalDirectionUnscaled(back, Vec3{0, 0, -1});
    EXPECT_NEAR(pile.pieces[0]->firstHitMotion.x, back.x, 1e-5f);
    EXPECT_NEAR(pile.pieces[0]->firstHitMotion.z, back.z, 1e-5f);
    EXPECT_NEAR(std::fabs(back.x), 1.0f, 1e-3f) << "the frame is turned";
    // (10 x 0.1 + 2) = 3 along it.
    EXPECT_NEAR(pile.pieces[0]->GetVelocity().x, 3.0f * back.x, 3e-3f);
    EXPECT_NEAR(pile.pieces[0]->GetVelocity().z, 3.0f * back.z, 3e-3f);
}

TEST(Stacks, InFixedAxisModeOddPiecesTurnTheOtherWayAndAGivenAxisStays)
{
    World world;
    Pile pile = MakePile(world, 3, 1.0f, 1.0f);
    pile.manager->useCog = 1;
    // Piece 2 was touched before the topple: its axis is given.
    pile.pieces[2]->GetPhysicsBody()->velocity = Vec3{0, 0, 2};
    pile.pieces[2]->OnTouched(pile.pieces[1], nullptr);
    Shoot(pile.pieces[0], Vec3{0, 0, -1});
    pile.pieces[0]->TakeDamage(DamageInfo(1.0f, 0), true);
    EXPECT_NEAR(pile.pieces[0]->spinAxis.z, -1.0f, 1e-5f);
    EXPECT_NEAR(pile.pieces[1]->spinAxis.z, 1.0f, 1e-5f) << "odd: reversed";
    EXPECT_NEAR(pile.pieces[2]->spinAxis.z, 1.0f, 1e-5f) << "its touch axis stays";
    // The topple has fixed the axis, so a new one along X is ignored.
    pile.pieces[0]->SetSpinAxis(Vec3{1, 0, 0});
    EXPECT_NEAR(pile.pieces[0]->spinAxis.z, -1.0f, 1e-5f) << "fixed from now on";
}

TEST(Stacks, ASpinAxisGivenByItsThreeComponentsIsNormalisedAndReversedOnOddPiecesInFixedMode)
{
    const struct {
        int32_t fixedMode, piece, alreadyFixed;
        // The first two rows have the mode off: the axis is only brought to length 1, even on the
        // odd piece. With the mode on, -2 along Z becomes -1 on piece 0 and +1 on piece 1. The
        // last two rows start with the axis already fixed, which holds it only while the mode is
        // on.
        float x, y, z, expectX, expectZ;
    } cases[] = {{0, 0, 0, 0, 0, 3, 0, 1},  {0, 1, 0, 4, 0, 0, 1, 0},   {1, 0, 0, 0, 0, -2, 0, -1},
                 {1, 1, 0, 0, 0, -2, 0, 1}, {0, 0, 1, 0, 0, -2, 0, -1}, {1, 0, 1, 0, 0, -2, 1, 0}};
    for (const auto& c : cases) {
        World world;
        Pile pile = MakePile(world, 2, 1.0f, 1.0f);
        Stackable* piece = pile.pieces[c.piece];
        piece->fixedAxisMode = c.fixedMode;
        piece->axisFixed = c.alreadyFixed;
        // A known axis to start from: the last case expects exactly this one back, since a fixed
        // axis must not change.
        piece->spinAxis = Vec3{1, 0, 0};
        piece->SetSpinAxis(c.x, c.y, c.z);
        EXPECT_NEAR(piece->spinAxis.x, c.expectX, 1e-5f) << c.fixedMode << " " << c.piece << " " << c.alreadyFixed;
        EXPECT_NEAR(piece->spinAxis.z, c.expectZ, 1e-5f) << c.fixedMode << " " << c.piece << " " << c.alreadyFixed;
    }
}

TEST(Stacks, PiecesTumbleWhileTheyMoveAndHurtOnlyWhatTheyRunInto)
{
    World world;
    Pile pile = MakePile(world, 2, 1.0f, 4.0f);
    pile.manager->impactDamage = 7.0f;
    pile.manager->spinFactor = 0.5f;
    Shoot(pile.pieces[0], Vec3{1, 0, 0});
    pile.pieces[0]->TakeDamage(DamageInfo(1.0f, 0), true);
    Stackable* piece = pile.pieces[0];
    // Replaces the push of 1 x 0.1 + 4 = 4.1 with a round speed, so that the angle below is easy
    // to work out.
    piece->SetVelocity(Vec3{4, 0, 0});
    piece->Tumble(0.5f);
    // The angle grows by speed x spin factor x time, here 4 x 0.5 x 0.5 = 1.
    EXPECT_NEAR(piece->spinAngle, 4.0f * 0.5f * 0.5f, 1e-4f);
    const Vec3 turned = piece->GetEulerAngles();
    EXPECT_GT(Fabs(turned.z) + Fabs(turned.x) + Fabs(turned.y), 0.1f) << "turned";
    // Below 0.6 it stops turning.
    const Vec3 before = piece->GetEulerAngles();
    piece->SetVelocity(Vec3{0.5f, 0, 0});
    piece->Tumble(0.5f);
    EXPECT_FLOAT_EQ(piece->GetEulerAngles().z, before.z);

    auto* guard = world.Add(new Actor("guard", "Thing", ""), Vec3{3, 0, 0});
    // Guard and wall have the same health and differ in category, and that decides who is hurt:
    // the guard drops from 50 by the impact damage of 7 to 43, the wall keeps its 50.
    guard->category = 0x1;
    World::GiveHealth(guard, 50.0f);
    auto* wall = world.Add(new Actor("wall", "Thing", ""), Vec3{3, 0, 0});
    wall->category = 0x2;
    World::GiveHealth(wall, 50.0f);
    piece->SetVelocity(Vec3{2, 0, 0});
    piece->OnCollision(guard, nullptr, nullptr);
    piece->OnCollision(wall, nullptr, nullptr);
    piece->OnCollision(pile.pieces[1], nullptr, nullptr);
    EXPECT_FLOAT_EQ(guard->GetHealth(), 43.0f);
    EXPECT_FLOAT_EQ(wall->GetHealth(), 50.0f);
    EXPECT_FLOAT_EQ(pile.pieces[1]->GetHealth(), 100.0f) << "never each other";
    // The guard was hurt at speed 2, so at 0.05 only the speed can be what spares it.
    piece->SetVelocity(Vec3{0.05f, 0, 0});
    piece->OnCollision(guard, nullptr, nullptr);
    EXPECT_FLOAT_EQ(guard->GetHealth(), 43.0f) << "too slow to hurt";
}

TEST(Stacks, APieceWithoutAPileTakesItsDamagePlainly)
{
    World world;
    auto* loose = world.Add(new Stackable, Vec3{0, 0, 0});
    World::GiveHealth(loose, 10.0f);
    // Without a manager there is no budget to charge and nothing to topple. The shot costs
    // nothing, the damage comes off the piece's own health, 10 - 4 = 6, and it stays in its setup
    // state.
    Shoot(loose, Vec3{1, 0, 0});
    loose->TakeDamage(DamageInfo(4.0f, 0), true);
    EXPECT_FLOAT_EQ(loose->GetHealth(), 6.0f);
    EXPECT_EQ(loose->GetStateId(), Stackable::kSetup);
}
