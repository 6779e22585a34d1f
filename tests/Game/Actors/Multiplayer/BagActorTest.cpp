/*
 * Checks the bag of the bag tag mode through its whole round: set up, taken by a touch, dropped,
 * and sent back to its start when nobody takes it. Each test builds a BagArena, drives the bag by
 * calling OnTouched, ResetBag, Respawn or Update directly, and then compares the bag, the mode and
 * the logged effects. Time passes only through the seconds handed to Update, so the thirty second
 * wait costs no real time.
 */
#include <gtest/gtest.h>

#include "DMPlayerTestSupport.h"
#include "Game/Actors/Multiplayer/BagActor.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "tests/App/Sound/SoundScope.h"

using DMPlayerTest::Arena;

namespace {

// A match with one player and one bag. The mode must be installed before the bag is placed, since
// a bag set up outside bag tag deletes itself. The bag lies at (5, 5), away from the player at the
// origin, so x and z tell its start from the other places used.
struct BagArena {
    BagArena()
    {
        ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
        mode = arena.match.Install(new BagTagMode);
        bag = Place(Vec3 {5.0f, 0.0f, 5.0f});
    }
    BagActor* Place(const Vec3& at)
    {
        auto* made = new BagActor("Bag", "BagActor", nullptr);
        made->collisionShapes = new CollisionShapeList;
        made->SetPosition(at);
        // Set before the bag is initialised; this is where a respawn brings it back to.
        made->startPosition = at;
        Level::AddAndInitialiseActor(arena.match.level, made, nullptr);
        return made;
    }
    // One return adds two, one effect at each end of the jump.
    int32_t Teleports() const { return arena.effects.effects.Count(BagActor::kRespawnEffect); }

    Arena arena;
    DMPlayer* ash = nullptr;
    BagTagMode* mode = nullptr;
    BagActor* bag = nullptr;
};

} // namespace

TEST(BagActor, OutsideBagTagItDeletesItselfAndTheLastOneSetUpIsTheModes)
{
    BagArena m;
    EXPECT_EQ(m.mode->GetBag(), m.bag);
    EXPECT_EQ(m.bag->GetCurrentStateId(), BagActor::kIdle1);
    // Setting up a second bag replaces the first in the mode.
    BagActor* second = m.Place(Vec3 {8.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.mode->GetBag(), second);
    EXPECT_FALSE(m.bag->deletePending) << "the first only stops being the mode's";

    m.arena.match.Install(new ClassicDeathmatchMode);
    BagActor* stray = m.Place(Vec3 {0.0f, 0.0f, 8.0f});
    EXPECT_TRUE(stray->deletePending);
    // Deletion is only pending, so the bag can still be read and has entered its first state.
    EXPECT_EQ(stray->GetCurrentStateId(), BagActor::kIdle1);
}

TEST(BagActor, OnlyAMultiplayerPlayerTakesTheLyingBag)
{
    BagArena m;
    // The player bit alone (a plain player, or data) takes nothing.
    auto* plain = new GameActor("Plain", "Actor", nullptr);
    Level::AddAndInitialiseActor(m.arena.match.level, plain, nullptr);
    plain->category |= Actor::kCategoryPlayer;
    // Made collidable first, so the refusal is not down to a bag that cannot be touched and the
    // check below has something to keep.
    m.bag->SetCollidable(true);
    m.bag->OnTouched(plain, nullptr);
    EXPECT_EQ(m.mode->GetCarrier(), nullptr);
    EXPECT_EQ(m.bag->GetHolder(), nullptr);
    EXPECT_TRUE(m.bag->IsCollidable());

    // A guided device with the player bit is refused in the same way.
    auto* device = new GuidedDeviceObject("Device", "GuidedDevice", nullptr);
    Level::AddAndInitialiseActor(m.arena.match.level, device, nullptr);
    device->category |= Actor::kCategoryPlayer;
    EXPECT_FALSE(m.bag->OnTouched(device, nullptr));
    EXPECT_EQ(m.mode->GetCarrier(), nullptr);

    // Starts the return timer, so that the pickup has a running timer to stop.
    m.bag->ResetBag();
    ASSERT_TRUE(m.bag->returnTimer.IsRunning());
    m.bag->OnTouched(m.ash, nullptr);
    EXPECT_EQ(m.mode->GetCarrier(), m.ash);
    EXPECT_EQ(m.bag->GetHolder(), m.ash);
    EXPECT_FALSE(m.bag->IsCollidable());
    EXPECT_FALSE(m.bag->returnTimer.IsRunning());
}

TEST(BagActor, ADroppedBagReturnsToItsStartAfterThirtySecondsUntaken)
{
    BagArena m;
    m.bag->SetPosition(Vec3 {1.0f, 0.0f, 1.0f});
    m.bag->ResetBag();
    for (int i = 0; i < 29; ++i)
        m.bag->Update(1.0f);
    EXPECT_FLOAT_EQ(m.bag->position.x, 1.0f);
    EXPECT_EQ(m.Teleports(), 0);
    // 29 steps of 1 s leave the bag lying; 29 + 1.01 = 30.01 s is past the limit, with a margin so
    // that rounding cannot decide the result.
    m.bag->Update(1.01f);
    EXPECT_FLOAT_EQ(m.bag->position.x, 5.0f);
    EXPECT_FLOAT_EQ(m.bag->position.z, 5.0f);
    ASSERT_EQ(m.Teleports(), 2) << "where it lay and at its start";
    const auto& places = m.arena.effects.effects.places;
    // Read from the back: the last effect is at the start (x = 5), the one before it where the bag
    // lay (x = 1).
    EXPECT_FLOAT_EQ(places[places.size() - 2].x, 1.0f);
    EXPECT_FLOAT_EQ(places.back().x, 5.0f);
    EXPECT_FALSE(m.bag->returnTimer.IsRunning()) << "it waits at its start";

    // Taken after 29 s it stays with its taker.
    m.bag->SetPosition(Vec3 {2.0f, 0.0f, 2.0f});
    m.bag->ResetBag();
    for (int i = 0; i < 29; ++i)
        m.bag->Update(1.0f);
    m.bag->OnTouched(m.ash, nullptr);
    // 29 + 5 = 34 s would send the bag home if the timer still ran. The count below stays at the 2
    // from the first half.
    m.bag->Update(5.0f);
    EXPECT_FLOAT_EQ(m.bag->position.x, 2.0f);
    EXPECT_EQ(m.Teleports(), 2);
}

// Taken, dropped and back at its start after 30 s, each heard in turn.
TEST(BagActor, ItsPickupDroppedAndRespawnSoundsPlayAtTheirSteps)
{
    SoundTest::SoundScope scope;
    const SoundRef pickup = scope.Add(), dropped = scope.Add(), respawn = scope.Add();
    BagArena m;
    // The sounds are registered before the arena exists, but starting needs the arena's game.
    scope.Start(m.arena.match.game);
    m.bag->pickupSound = pickup;
    m.bag->droppedSound = dropped;
    m.bag->respawnSound = respawn;
    using Heard = std::vector<int32_t>;
    // Setting up the bag has played nothing, so the lists below hold only what the steps add.
    EXPECT_EQ(SoundTest::SoundScope::Heard(m.bag), Heard {});
    m.bag->OnTouched(m.ash, nullptr);
    EXPECT_EQ(SoundTest::SoundScope::Heard(m.bag), (Heard {pickup.soundId}));
    m.bag->ResetBag();
    EXPECT_EQ(SoundTest::SoundScope::Heard(m.bag), (Heard {pickup.soundId, dropped.soundId}));
    // One long step of 29 s counts like many short ones and is still short of the limit.
    m.bag->Update(29.0f);
    EXPECT_EQ(SoundTest::SoundScope::Heard(m.bag).size(), 2u);
    m.bag->Update(1.01f);
    EXPECT_EQ(SoundTest::SoundScope::Heard(m.bag), (Heard {pickup.soundId, dropped.soundId, respawn.soundId}));
}

TEST(BagActor, ResetDropsTheBagWhereItIs)
{
    BagArena m;
    m.bag->OnTouched(m.ash, nullptr);
    m.bag->SetPosition(Vec3 {1.0f, 0.0f, 1.0f});
    // A leftover time, so that the zero below shows Reset starting the wait afresh and not
    // resuming it.
    m.bag->returnTimer.elapsed = 7.0f;
    static_cast<Actor*>(m.bag)->Reset();
    EXPECT_EQ(m.bag->GetHolder(), nullptr);
    EXPECT_FLOAT_EQ(m.bag->position.x, 1.0f);
    EXPECT_FLOAT_EQ(m.bag->position.z, 1.0f);
    EXPECT_TRUE(m.bag->returnTimer.IsRunning());
    EXPECT_FLOAT_EQ(m.bag->returnTimer.elapsed, 0.0f);
    // A drop is no respawn, so no effect plays.
    EXPECT_EQ(m.Teleports(), 0);
}

TEST(BagActor, RespawnTeleportsTheBagToItsStartAndForgetsItsHolder)
{
    BagArena m;
    m.bag->OnTouched(m.ash, nullptr);
    ASSERT_EQ(m.bag->GetHolder(), m.ash);
    m.bag->SetPosition(Vec3 {1.0f, 0.0f, 1.0f});
    // Called directly, with the bag still held and no timer involved.
    m.bag->Respawn();
    EXPECT_EQ(m.bag->GetHolder(), nullptr);
    EXPECT_FLOAT_EQ(m.bag->position.x, 5.0f);
    EXPECT_FLOAT_EQ(m.bag->position.z, 5.0f);
    EXPECT_EQ(m.Teleports(), 2) << "where it was and at its start";
}

TEST(BagActor, ItOnlyEverFalls)
{
    BagArena m;
    PhysicsBody* body = m.bag->GetPhysicsBody();
    ASSERT_NE(body, nullptr);
    struct Case {
        Vec3 in;
        float outY;
    };
    // Sideways speed is dropped in both cases. A rise of 5 becomes 0, while a fall of 4 is kept.
    const Case cases[] = {{{1.0f, 5.0f, -2.0f}, 0.0f}, {{3.0f, -4.0f, 1.0f}, -4.0f}};
    for (const Case& c : cases) {
        // With no gravity and a step of 0 s nothing else changes the speed, so the result is the
        // bag's own limit at work.
        m.bag->SetGravity(0.0f);
        body->velocity = c.in;
        m.bag->Update(0.0f);
        EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(body->velocity.z, 0.0f);
        EXPECT_NEAR(body->velocity.y, c.outY, 1e-4f);
    }
}
