// The raptor and its rider: the raptor's seat under the rider, its yaw lag
// the short way round, its bite and the bite's end, the weak links between
// the two, and the rider's six states with the raptor state each requests.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Input/PadState.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

using PlayerTest::PlayerWorld;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTwoPi = 6.28318531f;

int32_t StateOf(const Actor* actor)
{
    return actor->modeState ? actor->modeState->modeId : 0;
}

// The angle brought into [0, 2 pi).
float Wrapped(float a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

class RidingRaptor : public ::testing::Test {
protected:
    RidingRaptor()
    {
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        player = world.AddPlayer({0, 0.2f, 0}, [](PlayerProperties& p) {
            p.maxRunSpeed = 6.0f;
            p.maxStrafeSpeed = 5.0f;
            p.raptorMaxRunSpeed = 12.0f;
            p.raptorMaxStrafeSpeed = 8.0f;
            p.raptorJumpVelocity = 14.0f;
            p.raptorEyeZOffset = 1.5f;
            p.raptorTurnLag = 0.1f;
            p.turnSpeed = 180.0f;
            p.fallDamageMinSpeed = 20.0f;
            p.fallDamageMaxSpeed = 30.0f;
        });
        raptor = new RidingRaptorAI("raptor", "RidingRaptorAI", nullptr);
        Level::AddAndInitialiseActor(world.level, raptor, nullptr);
        player->m_movementFlags |= Player::kRiding;
        player->SetRidingRaptor(raptor);
        // Idle again, now riding: the raptor's idle.
        player->SetMode0(Player::kIdleNoControl);
        player->SetMode0(Player::kIdle);
        world.Step(kDt);
    }

    // Something the raptor may bite (category 32), at the point.
    Actor* AddStone(const Vec3& at)
    {
        auto* stone = new Actor("stone", nullptr, nullptr);
        stone->collisionShapes = new CollisionShapeList();
        stone->collisionShapes->AddSphere(0.5f);
        stone->UpdateBoundingRadius();
        stone->category = 0x20;
        stone->stateFlags |= Actor::kStateCollides;
        Level::AddAndInitialiseActor(world.level, stone, nullptr);
        stone->SetPosition(at);
        return stone;
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }

    PlayerWorld world;
    Player* player = nullptr;
    RidingRaptorAI* raptor = nullptr;
};

TEST(RidingRaptorClass, IsMadeForItsKeyIdleAndLateInTheFrame)
{
    PlayerWorld world;
    Actor* made = world.game->CreateActor(world.level, "raptor", "RidingRaptorAI", nullptr);
    RidingRaptorAI* raptor = AsRidingRaptorAI(made);
    ASSERT_NE(raptor, nullptr);
    EXPECT_EQ(raptor->GetRider(), nullptr);
    EXPECT_EQ(RidingRaptorAI::GetFirst(), raptor);
    Level::AddAndInitialiseActor(world.level, raptor, nullptr);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);
    EXPECT_STREQ(raptor->GetModeName(), "RaptorRideIdle");
    EXPECT_EQ(raptor->updateOrder, 127);
    EXPECT_EQ(raptor->GetStateIdCount(), 10);
    // Riderless, it only runs the game actor's update: it stays put.
    raptor->SetPosition(Vec3 {3, 4, 5});
    world.Step(kDt);
    EXPECT_EQ(raptor->position.x, 3.0f);
    EXPECT_EQ(raptor->position.z, 5.0f);
    // A second raptor heads the list; each leaves it when it goes.
    auto* second = new RidingRaptorAI("second", "RidingRaptorAI", nullptr);
    EXPECT_EQ(RidingRaptorAI::GetFirst(), second);
    EXPECT_EQ(second->GetNext(), raptor);
    delete second;
    EXPECT_EQ(RidingRaptorAI::GetFirst(), raptor);
}

TEST_F(RidingRaptor, TheRaptorSitsUnderItsRiderAndTurnsTheShortWayOnlyWhileRunning)
{
    raptor->groundOffset = 1.0f;
    raptor->SetScale(1.0f, 2.0f, 1.0f);
    player->SetPosition(Vec3 {1, 2, 3});
    player->SetRotationEuler(Vec3 {0.0f, 0.5f, 0.0f});
    raptor->Update(kDt);
    EXPECT_NEAR(raptor->position.x, 1.0f + 1.5f * std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(raptor->position.y, 2.0f - 2.0f + 0.2f, 1e-5f);
    EXPECT_NEAR(raptor->position.z, 3.0f + 1.5f * std::cos(0.5f), 1e-5f);

    const struct {
        int32_t state;
        float riderYaw, raptorYaw, expected;
    } cases[] = {
        // Upward through 2 pi, not down the long way.
        {RidingRaptorAI::kRunState, 0.1f, 6.2f, 6.2f + 0.1f * (0.1f + kTwoPi - 6.2f)},
        {RidingRaptorAI::kTurnLeftRunState, 6.2f, 0.1f, 0.1f + kTwoPi + 0.1f * (6.2f - 0.1f - kTwoPi)},
        {RidingRaptorAI::kTurnRightRunState, 1.0f, 0.5f, 0.5f + 0.1f * 0.5f},
        {RidingRaptorAI::kIdleState, 1.0f, 0.5f, 0.5f},
        {RidingRaptorAI::kTurnLeftState, 1.0f, 0.5f, 0.5f},
        {RidingRaptorAI::kJumpState, 1.0f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        player->SetRotationEuler(Vec3 {0.0f, c.riderYaw, 0.0f});
        raptor->SetRotationEuler(Vec3 {0.0f, c.raptorYaw, 0.0f});
        raptor->SetMode0(c.state);
        raptor->Update(kDt);
        EXPECT_NEAR(Wrapped(raptor->GetEulerAngles().y), Wrapped(c.expected), 1e-4f) << c.state;
    }
}

TEST_F(RidingRaptor, SomethingInReachIsBittenByBothAndTheBitesEndReturnsBothToIdle)
{
    // The raptor sits 1.5 behind its rider's point, facing -z: its bite
    // reaches from z 1.5 to -0.5 with a radius of 1.
    Actor* far = AddStone(Vec3 {0, 0.5f, -2.6f});
    world.Step(kDt);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState) << "out of reach";
    far->Destroy();
    Actor* stone = AddStone(Vec3 {0, 0.5f, -1.5f});
    world.Step(kDt);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kBiteState);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideBiteAttack);
    // While something is in reach the bite repeats; its end returns both.
    raptor->OnAnimationEnd();
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideIdle);
    stone->Destroy();
    Steps(2);
    ASSERT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);

    // Neither the raptor nor its rider is bitten.
    raptor->collisionShapes = new CollisionShapeList();
    raptor->collisionShapes->AddSphere(1.0f);
    raptor->UpdateBoundingRadius();
    raptor->category |= 0x20;
    player->category |= 0x20;
    Steps(2);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideIdle);
    EXPECT_EQ(player->category & 0x20u, 0x20u);
}

TEST_F(RidingRaptor, RaptorAndRiderForgetEachOtherWhenOneGoes)
{
    raptor->Destroy();
    Steps(1);
    EXPECT_EQ(player->GetRidingRaptor(), nullptr);
    // Riding goes on without a raptor.
    world.Pad(kPadMoveForward);
    Steps(5);
    world.Pad(kPadJump);
    Steps(1);
    world.Pad(0);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideJump);

    auto* mount = new RidingRaptorAI("mount", "RidingRaptorAI", nullptr, player);
    Level::AddAndInitialiseActor(world.level, mount, nullptr);
    player->Destroy();
    Steps(2);
    EXPECT_EQ(mount->GetRider(), nullptr);
    // Riderless, it stays where it is.
    mount->SetPosition(Vec3 {7, 8, 9});
    Steps(1);
    EXPECT_EQ(mount->position.x, 7.0f);
    EXPECT_EQ(mount->position.z, 9.0f);
}

TEST_F(RidingRaptor, TheRidersStatesSetTheRaptorsStates)
{
    // A forward push: the frame that starts the run still sets the raptor
    // idle; the run sets it running from the next frame.
    ASSERT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideIdle);
    world.Pad(kPadMoveForward);
    world.Step(kDt);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideRun);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);
    Steps(30);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kRunState);
    // At the raptor's speed, without head bob or footsteps.
    EXPECT_NEAR(player->GetVelocity().z, -12.0f, 0.05f);
    EXPECT_EQ(player->GetWeaponOffset().y, 0.0f);
    EXPECT_EQ(player->m_footstepTimer, 0.0f);

    // The rider's yaw ahead of the raptor's by more than 0.1 turns it.
    const struct {
        float riderYaw, raptorYaw;
        int32_t state;
    } turns[] = {
        {0.1f, 0.0f, RidingRaptorAI::kRunState},
        {0.2f, 0.0f, RidingRaptorAI::kTurnLeftRunState},
        {0.0f, 0.2f, RidingRaptorAI::kTurnRightRunState},
        {0.1f, 6.2f, RidingRaptorAI::kTurnLeftRunState},
        {6.2f, 0.1f, RidingRaptorAI::kTurnRightRunState},
    };
    for (const auto& t : turns) {
        player->SetRotationEuler(Vec3 {0.0f, t.riderYaw, 0.0f});
        raptor->SetRotationEuler(Vec3 {0.0f, t.raptorYaw, 0.0f});
        player->UpdateRaptorRideRun(kDt);
        EXPECT_EQ(StateOf(raptor), t.state) << t.riderYaw << " " << t.raptorYaw;
    }
    player->SetRotationEuler(Vec3 {0.0f, 0.0f, 0.0f});
    world.Pad(0);
    Steps(30);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideIdle);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);

    // Crouching does nothing; a jump is the raptor's, and lands in idle.
    world.Pad(kPadDuck);
    Steps(2);
    EXPECT_EQ(player->GetMovementFlags() & Player::kCrouched, 0u);
    world.Pad(kPadJump);
    world.Step(kDt);
    world.Pad(0);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideJump);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kJumpState);
    EXPECT_GT(player->GetVelocity().y, 13.0f);
    Steps(120);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideIdle);
    EXPECT_EQ(StateOf(raptor), RidingRaptorAI::kIdleState);

    // The states entered by name or by a fall request theirs.
    const struct {
        const char* name;
        int32_t player, raptor;
    } named[] = {
        {"RaptorRideIdleNoControl", Player::kRaptorRideIdleNoControl, RidingRaptorAI::kIdleNoControlState},
        {"RaptorRideBiteAttack", Player::kRaptorRideBiteAttack, RidingRaptorAI::kBiteState},
        {"Fall", Player::kRaptorRideFall, RidingRaptorAI::kFallState},
    };
    for (const auto& n : named) {
        player->SetModeByName0(n.name);
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), n.player) << n.name;
        EXPECT_EQ(StateOf(raptor), n.raptor) << n.name;
    }
    // Falling lands in idle.
    Steps(5);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kRaptorRideIdle);
}

} // namespace
