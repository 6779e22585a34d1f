// The heavy weapons' script events: "TechWeaponCollide" starts the chain
// shock of the game actor a sphere swept on from the shot meets; "Nuke"
// kills the other multiplayer players within 75 of the blast.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Events/Kinds/Weapons/TechWeaponCollideEvent.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/RuntimeTestSupport.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Events/Script/Event.h"
#include "../../../Actors/Player/PlayerTestSupport.h"
#include "../../../Shell/Rules/MatchTestSupport.h"

namespace {

// A game actor with a sphere of radius 1 that the sweep meets.
GameActor* Body(Level& level, const Vec3& at)
{
    auto* actor = new GameActor("body", "GameActor", nullptr);
    actor->SetPosition(at);
    Level::AddAndInitialiseActor(&level, actor, nullptr);
    actor->category |= Actor::kCategoryWorld1;
    actor->SetBoundingRadius(1.0f, true);
    actor->stateFlags |= Actor::kStateCollides;
    return actor;
}

// The sweeps need a level with geometry: the player's small world's, with
// particles of a kinematic "bolt_effect" flying in it.
struct BoltWorld {
    BoltWorld()
    {
        sparks.manager.m_world = world.level;
        sparks.AddParticle("bolt", 100.0f)->m_flags |= PDF_KINEMATIC;
        sparks.AddEffect("bolt_effect", {{"bolt", nullptr}});
    }
    PlayerTest::PlayerWorld world;
    RuntimeTest::World sparks;
};

TEST(HeavyWeaponEvents, TechWeaponCollideShocksTheGameActorTheSweepMeets)
{
    BoltWorld bolts;
    PlayerTest::PlayerWorld& world = bolts.world;
    RuntimeTest::World& sparks = bolts.sparks;
    GameActor* near = Body(*world.level, {0, 1, 0});
    GameActor* far = Body(*world.level, {5, 1, 0});

    std::unique_ptr<Event> event(GameEventFactory::Create("TechWeaponCollide"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetKindId(), 119);
    static_cast<TechWeaponCollideEvent*>(event.get())->level = 0x1203;

    struct Case {
        Vec3 at;
        Vec3 velocity;
        bool shocked;
    };
    const Case cases[] = {
        {{0, 1, 2.5f}, {0, 0, -3}, true},    // the swept sphere reaches it within the unit
        {{0, 1, 3.5f}, {0, 0, -3}, false},   // one unit short
        {{0, 1, 2.5f}, {0, 0, 3}, false},    // moving away
        {{0, 1, 2.5f}, {0, 0, 0}, false},    // no direction of motion
    };
    for (const Case& c : cases) {
        near->m_chainTimer = GameActor::kNoChain;
        Particle* shot = sparks.Spawn("bolt_effect", c.at);
        ASSERT_NE(shot, nullptr);
        shot->m_velocity = c.velocity;
        event->ExecuteAtPoint(shot);
        EXPECT_EQ(near->m_chainTimer == TechWeaponCollideEvent::kChainTime, c.shocked) << c.at.z << " " << c.velocity.z;
        if (c.shocked) {
            EXPECT_EQ(near->m_chainLevel, 3) << "the low byte of Level";
        }
        EXPECT_EQ(far->m_chainTimer, GameActor::kNoChain);
    }
}

TEST(HeavyWeaponEvents, TechWeaponCollideGivesTheChainTheShotsGroupActorWhileItLives)
{
    BoltWorld bolts;
    PlayerTest::PlayerWorld& world = bolts.world;
    RuntimeTest::World& sparks = bolts.sparks;
    GameActor* near = Body(*world.level, {0, 1, 0});
    std::unique_ptr<Event> event(GameEventFactory::Create("TechWeaponCollide"));
    ASSERT_NE(event, nullptr);
    auto fire = [&](Actor* group) {
        near->m_chainTimer = GameActor::kNoChain;
        near->m_chainSource.Clear();
        Particle* shot = sparks.Spawn("bolt_effect", {0, 1, 2.5f});
        EXPECT_NE(shot, nullptr);
        if (!shot)
            return shot;
        shot->m_velocity = Vec3 {0, 0, -3};
        shot->SetGroupActor(group);
        return shot;
    };
    // The shooter stands far off the shot's way.
    auto* shooter = new GameActor("shooter", "GameActor", nullptr);
    shooter->SetPosition({30, 1, 0});
    Level::AddAndInitialiseActor(world.level, shooter, nullptr);
    Particle* shot = fire(shooter);
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(shot->GetOwnerActor(), shooter);
    event->ExecuteAtPoint(shot);
    EXPECT_EQ(near->m_chainTimer, TechWeaponCollideEvent::kChainTime);
    EXPECT_EQ(near->m_chainSource.Get(), shooter);

    // A shooter that is gone leaves the chain without a source.
    shot = fire(shooter);
    ASSERT_NE(shot, nullptr);
    world.level->RemoveActor(shooter);
    delete shooter;
    event->ExecuteAtPoint(shot);
    EXPECT_EQ(near->m_chainTimer, TechWeaponCollideEvent::kChainTime);
    EXPECT_EQ(near->m_chainSource.Get(), nullptr);
}

TEST(HeavyWeaponEvents, TheNukeKillsTheOtherMultiplayerPlayersWithin75)
{
    MatchTest::Match match;
    match.Install(new ClassicDeathmatchMode);  // players are hurt only while a match runs
    DMPlayer* shooter = match.AddPlayer("shooter", {0, 0, 0});
    DMPlayer* inside = match.AddPlayer("inside", {74.9f, 0, 0});
    DMPlayer* outside = match.AddPlayer("outside", {0, 0, 75.0f});
    shooter->GetExtras()->owner = shooter;
    for (DMPlayer* player : {shooter, inside, outside}) {
        player->SetMaxHealth(100.0f);
        player->SetHealth(100.0f, false, false);
    }
    ParticleManager manager;
    manager.m_world = match.level;
    ParticleEmitter blast;
    blast.m_manager = &manager;
    blast.m_attachment.m_owner = shooter;
    blast.m_transform.SetIdentity();

    std::unique_ptr<Event> event(GameEventFactory::Create("Nuke"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetKindId(), 124);
    event->ExecuteAtPoint(&blast);
    EXPECT_FLOAT_EQ(shooter->GetHealth(), 100.0f) << "never its own source";
    EXPECT_LE(inside->GetHealth(), 0.0f);
    EXPECT_FLOAT_EQ(outside->GetHealth(), 100.0f);
    event->ExecuteAtPoint(nullptr);
    blast.m_manager = nullptr;
}

} // namespace
