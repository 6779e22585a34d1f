// The level's queries over its actors (rays, sweeps, the touch pass,
// candidates and query stamps, volumes at a point) and the area effects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/Game/CastRaysTogether.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Engine/Core/Data/Iff.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

using MovementTest::AddFloor;
using MovementTest::Recorder;
using MovementTest::TestLevel;
using Tools::StaticGeometryWriter;

namespace {

StaticGeometryWriter Floor()
{
    StaticGeometryWriter w;
    AddFloor(w, 0.0f, 50.0f);
    return w;
}

class LevelQueries : public ::testing::Test {
protected:
    TestLevel world{Floor()};
};

// The sweeps of actors as they were before they wrote their first hit
// straight into the caller's record: every layer kept its best in a record
// of its own and copied it out at the end.
bool OldShapeListSweep(CollisionShapeList& list, ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion,
                       float radius, bool masked, uint32_t mask)
{
    if (list.m_primitives.IsEmpty() || !owner)
        return false;
    bool localReady = false;
    Vec3 localStart{0.0f, 0.0f, 0.0f};
    Vec3 localMotion{0.0f, 0.0f, 0.0f};
    bool found = false;
    int32_t bestIndex = -1;
    ContactRecord best;
    for (size_t i = 0; i < list.m_primitives.Count(); ++i) {
        CollisionPrimitive* p = list.m_primitives[i];
        if (!p->m_enabled || !p->m_solid)
            continue;
        if (masked ? (mask != 0 && (p->m_part.flags & (mask & 0xFF)) == 0)
                   : (p->m_part.flags & CollisionPart::kFlagShorthandPlayers) != 0)
            continue;
        EXPECT_LT(p->m_part.resolvedBone, 0);  // the run has no hot points
        if (!localReady) {
            const Matrix& toLocal = owner->UpdateWorldTransformIfDirty();
            toLocal.TransformPoint(localStart, start);
            toLocal.TransformVector(localMotion, motion);
            localReady = true;
        }
        bool hit = p->SweepTest(c, localStart - p->m_part.position, localMotion, radius);
        if (hit)
            c.GetPoint() += p->m_part.position;
        if (hit && (!found || c.m_hit.t < best.m_hit.t)) {
            best = c;
            bestIndex = int32_t(i);
            found = true;
        }
    }
    if (!found)
        return false;
    c = best;
    c.m_otherPrimitive = bestIndex;
    return true;
}

bool OldTestPartsAgainst(Actor* self, ContactRecord& contact, Actor* other, const Vec3& motion)
{
    if (!self->IsCollidable() || !other || !other->IsCollidable())
        return false;
    bool found = false;
    ContactRecord best;
    ContactRecord c;
    for (int32_t i = 0; i < self->collisionShapes->Count(); ++i) {
        if (!self->collisionShapes->Get(i)->m_enabled)
            continue;
        if (self->TestPartAgainst(c, i, 1, false, other, motion) && (!found || c.IsEarlierThan(best))) {
            best = c;
            found = true;
        }
    }
    if (found)
        contact = best;
    return found;
}

bool OldSweepAgainstActors(Level& level, ContactRecord& out, Actor* mover, const Vec3& motion,
                           const PtrVector<Actor>& candidates)
{
    if (!mover->IsCollidable() || mover->collideMask == 0)
        return false;
    const Vec3& s = mover->position;
    float r = mover->boundingRadius;
    Vec3 lower{s.x + (motion.x < 0.0f ? motion.x : 0.0f) - r, s.y + (motion.y < 0.0f ? motion.y : 0.0f) - r,
               s.z + (motion.z < 0.0f ? motion.z : 0.0f) - r};
    Vec3 upper{s.x + (motion.x > 0.0f ? motion.x : 0.0f) + r, s.y + (motion.y > 0.0f ? motion.y : 0.0f) + r,
               s.z + (motion.z > 0.0f ? motion.z : 0.0f) + r};
    uint32_t stamp = level.NextQueryStamp();
    bool found = false;
    ContactRecord best;
    ContactRecord c;
    for (size_t i = 0; i < candidates.Count(); ++i) {
        Actor* a = candidates[i];
        if (!a || a->queryStamp == stamp || a == mover || !mover->CanCollideWith(a))
            continue;
        const Vec3& p = a->position;
        float ar = a->boundingRadius;
        if (!(p.x - ar < upper.x && p.x + ar > lower.x && p.y - ar < upper.y && p.y + ar > lower.y &&
              p.z - ar < upper.z && p.z + ar > lower.z))
            continue;
        a->queryStamp = stamp;
        if (OldTestPartsAgainst(mover, c, a, motion) && (!found || c.IsEarlierThan(best))) {
            best = c;
            found = true;
        }
    }
    if (!found)
        return false;
    best.SetActors(mover, best.m_other, mover->position, motion);
    out = best;
    return true;
}

// A record of arbitrary numbers, as a caller may hand in one used before.
ContactRecord Scribbled(std::mt19937& random)
{
    std::uniform_real_distribution<float> any(-100.0f, 100.0f);
    ContactRecord c;
    c.m_hitFlag = 7;
    c.m_hit.t = any(random);
    c.m_hit.point = Vec3{any(random), any(random), any(random)};
    c.m_hit.normal = Vec3{any(random), any(random), any(random)};
    c.m_start = Vec3{any(random), any(random), any(random)};
    c.m_motion = Vec3{any(random), any(random), any(random)};
    c.m_velocity = Vec3{any(random), any(random), any(random)};
    c.m_surface = 5;
    c.m_vertex = 2;
    c.m_edge = 1;
    c.m_ownPrimitive = 3;
    c.m_otherPrimitive = 4;
    return c;
}

bool SameRecord(const ContactRecord& a, const ContactRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST_F(LevelQueries, CastRaySkipsTheIgnoredActorAndKeepsTheNearest)
{
    Recorder* near = world.AddBall({2, 2, 0}, 0.5f, 0.0f);
    Recorder* far = world.AddBall({6, 2, 0}, 0.5f, 0.0f);
    ContactRecord c;
    ASSERT_TRUE(world.level.CastRay(&c, nullptr, 1, {0, 2, 0}, {10, 0, 0}, 0.0f));
    EXPECT_EQ(c.m_other, near);
    EXPECT_NEAR(c.m_hit.t, 0.15f, 0.002f);
    EXPECT_NEAR(c.GetPoint().x, 2.0f, 0.01f);  // a sphere's contact point is its centre
    ASSERT_TRUE(world.level.CastRay(&c, near, 1, {0, 2, 0}, {10, 0, 0}, 0.0f));
    EXPECT_EQ(c.m_other, far);
    // A sphere of radius 1 touches sooner.
    ASSERT_TRUE(world.level.CastRay(&c, nullptr, 1, {0, 2, 0}, {10, 0, 0}, 1.0f));
    EXPECT_NEAR(c.m_hit.t, 0.05f, 0.002f);
    // Other categories, and an empty mask, find nothing.
    EXPECT_FALSE(world.level.CastRay(&c, nullptr, 4, {0, 2, 0}, {10, 0, 0}, 0.0f));
    uint32_t sweeps = CollisionStatistics::Get().sphereSweeps;
    uint32_t stamp = world.level.queryCounter;
    EXPECT_FALSE(world.level.CastRay(&c, nullptr, 0, {0, 2, 0}, {10, 0, 0}, 0.0f));
    EXPECT_EQ(CollisionStatistics::Get().sphereSweeps, sweeps);
    EXPECT_EQ(world.level.queryCounter, stamp);  // no query ran
    // The level geometry answers rays of its category.
    ASSERT_TRUE(world.level.CastRay(&c, nullptr, 2, {0, 5, 0}, {0, -10, 0}, 0.0f));
    EXPECT_EQ(c.m_other, world.root);
    EXPECT_NEAR(c.GetPoint().y, 0.0f, 0.02f);
}

TEST_F(LevelQueries, EachActorIsTestedOncePerQuery)
{
    Recorder* ball = world.AddBall({2, 2, 0}, 0.5f, 0.0f);
    PtrVector<Actor> twice;
    twice.PushBack(ball);
    twice.PushBack(ball);
    uint32_t sweeps = CollisionStatistics::Get().sphereSweeps;
    ContactRecord c;
    ASSERT_TRUE(world.level.FirstHitInList(c, twice, nullptr, 1, {0, 2, 0}, {10, 0, 0}, 0.0f));
    EXPECT_EQ(CollisionStatistics::Get().sphereSweeps, sweeps + 1);
    EXPECT_EQ(ball->queryStamp, world.level.queryCounter);
    // A new query stamps again.
    ASSERT_TRUE(world.level.FirstHitInList(c, twice, nullptr, 1, {0, 2, 0}, {10, 0, 0}, 0.0f));
    EXPECT_EQ(CollisionStatistics::Get().sphereSweeps, sweeps + 2);
}

TEST_F(LevelQueries, PlayersBeforeTheRootAndTheNearestWins)
{
    Recorder* player = world.AddBall({0, 1, 0}, 0.5f, 0.0f, 8);
    Actor* storage[8];
    ActorQueryResult list(storage, 8);
    EXPECT_EQ(world.level.GetCandidates(list, {-1, -1, -1}, {1, 3, 1}, 10), 2);
    EXPECT_EQ(list[0], player);
    EXPECT_EQ(list[1], world.root);
    ContactRecord c;
    ASSERT_TRUE(world.level.CastRay(&c, nullptr, 10, {0, 5, 0}, {0, -10, 0}, 0.0f));
    EXPECT_EQ(c.m_other, player);
    ASSERT_TRUE(world.level.CastRay(&c, nullptr, 10, {3, 5, 0}, {0, -10, 0}, 0.0f));
    EXPECT_EQ(c.m_other, world.root);
    // Mask 2: the root alone, wherever the box.
    ActorQueryResult rootOnly(storage, 8);
    EXPECT_EQ(world.level.GetCandidates(rootOnly, {100, 100, 100}, {101, 101, 101}, 2), 1);
    EXPECT_EQ(rootOnly[0], world.root);
}

TEST_F(LevelQueries, SweepsSkipTheMoverAndTouchThePassedActors)
{
    Recorder* mover = world.AddBall({0, 2, 0}, 0.5f, 1.0f, 1, 2 | 4);
    mover->touchMask = 0x40;
    Recorder* wall = world.AddBall({4, 2, 0}, 0.5f, 0.0f, 4, 2);
    Recorder* trigger = world.AddBall({2, 2, 0}, 0.5f, 0.0f, 0x40, 0);
    trigger->touchMask = 1;
    trigger->SetBoundingRadius(0.5f, true);  // collides: it has a touch mask

    SweepQuery query;
    query.SetBox({2, 2, 0}, 5.0f);
    query.Run(&world.level, 0x7F);
    ContactRecord c;
    ASSERT_TRUE(world.level.SweepAgainstActors(c, mover, {6, 0, 0}, query.results));
    EXPECT_EQ(c.m_self, mover);
    EXPECT_EQ(c.m_other, wall);  // not itself, and the trigger only touches
    EXPECT_NEAR(c.m_hit.t, 3.0f / 6.0f, 0.005f);

    mover->SweepTest({6, 0, 0}, &c, nullptr, &query);
    EXPECT_NEAR(mover->position.x, 3.0f, 0.01f);
    ASSERT_EQ(trigger->touchedBy.size(), 1u);
    EXPECT_EQ(trigger->touchedBy[0], mover);
    // The wall's contact first, then the touch pass's (which does not count:
    // the mover does not collide with the trigger).
    ASSERT_EQ(mover->collidedWith.size(), 2u);
    EXPECT_EQ(mover->collidedWith[0], wall);
    EXPECT_EQ(mover->collidedWith[1], trigger);
    EXPECT_TRUE(mover->contactFlags & 0x8);
    EXPECT_TRUE(wall->touchedBy.empty());  // the wall does not collide with movers
}

TEST_F(LevelQueries, TheTouchPassDispatchesTheHitOfEveryPart)
{
    Recorder* mover = world.AddBall({0, 2, 0}, 0.5f, 1.0f, 1, 2);
    mover->touchMask = 0x40;
    mover->collisionShapes->DeleteAll();
    mover->collisionShapes->AddSphereAt(0.5f, Vec3{0, 0, 0.6f});
    mover->collisionShapes->AddSphereAt(0.5f, Vec3{0, 0, -0.6f});
    mover->RecomputeShapes();
    Recorder* trigger = world.AddBall({3, 2, 0}, 1.0f, 0.0f, 0x40, 0);
    trigger->touchMask = 1;
    trigger->SetBoundingRadius(1.0f, true);

    SweepQuery query;
    query.SetBox({3, 2, 0}, 6.0f);
    query.Run(&world.level, 0x7F);
    world.level.TouchActors(mover, {6, 0, 0}, query.results, nullptr);
    EXPECT_EQ(trigger->touchedBy.size(), 2u);  // one per part that met it
    // A part switched off meets nothing.
    mover->collisionShapes->Get(1)->m_enabled = 0;
    world.level.TouchActors(mover, {6, 0, 0}, query.results, nullptr);
    EXPECT_EQ(trigger->touchedBy.size(), 3u);
}

TEST_F(LevelQueries, VolumesAtAPoint)
{
    Recorder* on = world.AddVolume({0, 0, 0}, {4, 4, 4}, 0.0f);
    Recorder* off = world.AddVolume({0, 0, 0}, {6, 6, 6}, 0.0f);
    off->TurnOff();
    EXPECT_EQ(world.level.FindActorAt({1, 1, 1}), on);
    EXPECT_EQ(world.level.FindActorAt({2.5f, 0, 0}), nullptr);
    List<ActorRef> found;
    EXPECT_EQ(world.level.CollectActorsAtPoint(found, {1, 1, 1}, nullptr, nullptr), 1);
    EXPECT_EQ(world.level.CollectActorsAtPoint(found, {1, 1, 1}, nullptr, nullptr), 0);  // already held
    EXPECT_EQ(world.level.CollectActorsAtPoint(found, {1, 1, 1}, nullptr, on), 0);        // ignored
    EXPECT_EQ(found.Count(), 1u);
}

TEST_F(LevelQueries, RadiusDamageFallsOffWithTheSquaredDistance)
{
    Recorder* source = world.AddBall({0, 10, 0}, 0.5f, 0.0f);
    struct Case {
        float distance;
        bool alive;
        bool invulnerable;
        std::vector<float> expect;
    };
    const Case cases[] = {
        {5.0f, true, false, {75.0f}},  // half the radius: 100 + (0 - 100) / 4
        {0.0f, true, false, {100.0f}},
        {10.0f, true, false, {0.0f}},  // at the radius: the edge value
        {10.5f, true, false, {}},
        {5.0f, false, false, {}},
        {5.0f, true, true, {}},
    };
    for (const Case& c : cases) {
        Recorder* target = world.AddBall({c.distance, 10, 0}, 0.5f, 0.0f);
        target->alive = c.alive ? 1 : 0;
        if (c.invulnerable)
            target->stateFlags |= Actor::kStateInvulnerable;
        world.level.ApplyRadiusDamage(source, 10.0f, 100.0f, 0.0f, 1, true, false, -1, 3, nullptr);
        EXPECT_EQ(target->damage_, c.expect) << c.distance;
        target->Destroy();
        world.level.ProcessDeleteList();
    }
    EXPECT_TRUE(source->damage_.empty());  // hit source off
    // Equal centre and edge values: the same everywhere inside.
    Recorder* target = world.AddBall({7, 10, 0}, 0.5f, 0.0f);
    EXPECT_TRUE(world.level.ApplyRadiusDamage(source, 10.0f, 30.0f, 30.0f, 0, false, true, -1, 3, nullptr));
    ASSERT_EQ(source->damage_.size(), 1u);
    EXPECT_EQ(source->damage_[0], 30.0f);
    EXPECT_TRUE(target->damage_.empty());  // others off
}

// A particle's blast: centred on the particle, its owner named as the
// source and the particle kept in the record; whoever the owner is, it is
// hit like any other actor.
TEST_F(LevelQueries, ParticleRadiusDamageCentresOnTheParticle)
{
    WorldTest::BehaviourScope behaviour;
    Recorder* owner = world.AddBall({20, 10, 0}, 0.5f, 0.0f);
    WorldTest::FakeParticle blast;
    blast.request.position = Vec3{20, 10, 0};
    blast.request.owner = owner;
    Particle* particle = reinterpret_cast<Particle*>(&blast);
    struct Case {
        float distance;
        bool alive;
        bool invulnerable;
        uint32_t category;
        std::vector<float> expect;
    };
    const Case cases[] = {
        {5.0f, true, false, 1, {75.0f}},
        {10.0f, true, false, 1, {0.0f}},
        {10.5f, true, false, 1, {}},
        {5.0f, false, false, 1, {}},
        {5.0f, true, true, 1, {}},
        {5.0f, true, false, 4, {}},  // not of the mask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        owner->damage_.clear();
        owner->damageBy_.clear();
        Recorder* target = world.AddBall({20 + c.distance, 10, 0}, 0.5f, 0.0f, c.category);
        target->alive = c.alive ? 1 : 0;
        if (c.invulnerable)
            target->stateFlags |= Actor::kStateInvulnerable;
        // Neither selection flag is used by this form.
        EXPECT_TRUE(world.level.ApplyRadiusDamageFromParticle(particle, 10.0f, 100.0f, 0.0f, 1, false, false, 3,
                                                              nullptr));
        EXPECT_EQ(target->damage_, c.expect);
        if (!c.expect.empty()) {
            EXPECT_EQ(target->damageBy_[0], (std::pair<Actor*, void*>{owner, particle}));
        }
        EXPECT_EQ(owner->damage_, std::vector<float>{100.0f});
        target->Destroy();
        world.level.ProcessDeleteList();
    }
    owner->damage_.clear();
    EXPECT_FALSE(world.level.ApplyRadiusDamageFromParticle(particle, 10.0f, 100.0f, 0.0f, 1, 3, owner));
    EXPECT_TRUE(owner->damage_.empty());  // ignored
}

TEST_F(LevelQueries, DamageAllSkipsTheInvulnerableButNotTheDead)
{
    Recorder* dead = world.AddBall({3, 1, 0}, 0.5f, 0.0f);
    dead->alive = 0;
    Recorder* invulnerable = world.AddBall({6, 1, 0}, 0.5f, 0.0f);
    invulnerable->stateFlags |= Actor::kStateInvulnerable;
    Recorder* other = world.AddBall({9, 1, 0}, 0.5f, 0.0f, 4);
    EXPECT_TRUE(world.level.DamageAll(nullptr, 5.0f, 1, true, false, 2, nullptr));
    EXPECT_EQ(dead->damage_, std::vector<float>{5.0f});
    EXPECT_TRUE(invulnerable->damage_.empty());
    EXPECT_TRUE(other->damage_.empty());  // not of the mask
    EXPECT_TRUE(world.level.DamageAll(nullptr, 5.0f, 0, true, false, 2, dead));
    EXPECT_EQ(other->damage_, std::vector<float>{5.0f});
    EXPECT_EQ(dead->damage_.size(), 1u);  // ignored
}

TEST_F(LevelQueries, RumbleNearAPoint)
{
    Recorder* player = world.AddBall({0, 1, 0}, 0.5f, 0.0f, 8);
    player->controller = WorldNew<ControllerBinding>();
    struct Case {
        float radius;
        float edge;
        float x;
        const char* expect;  // the strength logged, or null for none
    };
    const Case cases[] = {
        {0.0f, 0.5f, 100.0f, "0.8"},  // radius 0: the given strength anywhere
        {10.0f, 1.0f, 5.0f, "0.8"},   // edge factor 1: the given strength
        {10.0f, 0.5f, 5.0f, "0.875"}, // 0.5 + (100 - 25) / 100 x 0.5
        {10.0f, 0.5f, 11.0f, nullptr},
        {10.0f, 0.0f, 10.0f, nullptr},  // strength 0 at the edge
    };
    for (const Case& c : cases) {
        WorldTest::LogLines log;
        world.level.RumbleNear(0.8f, 2.0f, c.radius, c.edge, {c.x, 1, 0});
        if (c.expect)
            EXPECT_EQ(log.Count(std::string("rumble: ") + c.expect), 1) << c.radius << " " << c.x;
        else
            EXPECT_EQ(log.Count("rumble:"), 0) << c.radius << " " << c.x;
    }
    player->controller->active = 0;
    WorldTest::LogLines log;
    world.level.RumbleNear(0.8f, 2.0f, 0.0f, 1.0f, {0, 1, 0});
    EXPECT_EQ(log.Count("rumble:"), 0);
}

TEST_F(LevelQueries, CollisionProbeStepsAlongItsBasis)
{
    Recorder* post = world.AddBall({0, 2, 5}, 0.5f, 0.0f);
    CollisionProbe probe;
    // u along z, v along y, w along -x.
    probe.Init(&world.level, 0.5f, 1, Vec3{0, 0, 1}, Vec3{0, 1, 0}, Vec3{-1, 0, 0});
    probe.m_position = Vec3{0, 2, 0};
    EXPECT_TRUE(probe.TryMoveLocal(1, 0, 0));
    EXPECT_NEAR(probe.m_position.z, 1.0f, 1e-5f);
    EXPECT_FALSE(probe.TryMoveLocal(4, 0, 0));  // the post: the probe stays
    EXPECT_NEAR(probe.m_position.z, 1.0f, 1e-5f);
    EXPECT_EQ(probe.m_contact.m_other, post);
    EXPECT_FALSE(probe.MoveLocalToContact(4, 0, 0));  // up to the post
    EXPECT_NEAR(probe.m_position.z, 4.0f, 0.01f);
    EXPECT_FALSE(probe.MoveLocalToContact(1, 0, 0));  // touching: t = 0, stays
    EXPECT_NEAR(probe.m_position.z, 4.0f, 0.01f);
    probe.MoveLocal(0, 0, 2);  // without collision
    EXPECT_NEAR(probe.m_position.x, -2.0f, 1e-5f);
    EXPECT_TRUE(probe.MoveLocalToContact(4, 0, 0));
    EXPECT_NEAR(probe.m_position.z, 8.0f, 0.01f);
}

TEST_F(LevelQueries, TheLevelGeometryIsPlacedInTheRebuiltGrid)
{
    // The grid is built when the level's geometry is known; the root, placed
    // before, is placed again and found by the grid's box query.
    EXPECT_NE(world.root->spatialHandle, 0u);
    Actor* storage[8];
    ActorQueryResult out(storage, 8);
    world.level.GetCandidates(out, Vec3{-1, -1, -1}, Vec3{1, 1, 1}, 3);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], world.root);
}

TEST_F(LevelQueries, UpdatesBorrowTheLevelsSweepQueriesAndGiveThemBackEmpty)
{
    // Nested updates get queries of their own; one given back is empty and
    // boxless, as a new one, and is lent again with its room.
    world.AddBall({2, 2, 0}, 0.5f, 0.0f);
    SweepQuery* first;
    {
        SweepQueryLease outer(&world.level);
        first = &outer.Query();
        first->SetBox({2, 2, 0}, 5.0f);
        ASSERT_GT(first->Run(&world.level, 0x7F), 0);
        {
            SweepQueryLease inner(&world.level);
            EXPECT_NE(&inner.Query(), first);
            EXPECT_TRUE(inner.Query().results.IsEmpty());
        }
        EXPECT_EQ(world.level.sweepQueriesLent, 1u);
    }
    EXPECT_EQ(world.level.sweepQueriesLent, 0u);
    SweepQueryLease again(&world.level);
    EXPECT_EQ(&again.Query(), first);
    EXPECT_TRUE(again.Query().results.IsEmpty());
    EXPECT_FALSE(again.Query().Contains({1, 1, 1}));
    EXPECT_TRUE(again.Query().Contains({0, 0, 0}));
    SweepQueryLease alone(nullptr);
    EXPECT_TRUE(alone.Query().results.IsEmpty());
}

// Writing the first hit straight into the caller's record changes no
// answer, nor what a record holds after a miss: random sweeps of balls of
// several parts (turned, offset, switched off, of equal places and so of
// equal fractions) against each other and the floor, from records that
// were used before.
TEST_F(LevelQueries, SweepsAgainstActorsKeepEveryAnswer)
{
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Actor*> balls;
    for (int i = 0; i < 14; ++i) {
        Vec3 at{4.0f * unit(random), 1.5f + 1.2f * unit(random), 4.0f * unit(random)};
        if (i % 7 == 6)
            at = balls.back()->position;  // a twin: equal fractions
        Actor* ball = world.AddBall(at, 0.4f + 0.3f * (unit(random) + 1.0f), 0.0f, i % 3 == 0 ? 4 : 1, 1 | 2 | 4);
        CollisionShapeList* list = ball->collisionShapes;
        uint8_t flags = list->Get(0)->m_part.flags;
        if (i % 2 == 0) {
            Vec3 offset{0.6f * unit(random), 0.6f * unit(random), 0.6f * unit(random)};
            list->AddSphereAt(0.3f, offset);
            if (i % 4 == 0)
                list->AddSphereAt(0.3f, offset);  // a twin part
        }
        if (i % 3 == 1)
            list->AddBox(Vec3{0.8f, 0.5f, 0.6f});
        if (i % 4 == 1)
            list->AddSphereAt(0.2f, Vec3{0.5f, 0, 0})->m_enabled = 0;
        if (i % 5 == 2)
            list->AddSphereAt(0.25f, Vec3{0, 0.5f, 0})->m_part.flags = CollisionPart::kFlagShorthandPlayers;
        for (int32_t k = 1; k < list->Count(); ++k)
            if (list->Get(k)->m_part.flags != CollisionPart::kFlagShorthandPlayers)
                list->Get(k)->m_part.flags = flags;
        ball->UpdateBoundingRadius();
        if (i % 3 == 2)
            ball->SetRotationEuler(Vec3{unit(random), 2.0f * unit(random), unit(random)});
        balls.push_back(ball);
    }
    int hits = 0;
    int listHits = 0;
    for (int n = 0; n < 3000; ++n) {
        Actor* mover = balls[size_t(random() % balls.size())];
        float length = n % 5 == 0 ? 0.05f : 6.0f;
        Vec3 motion{length * unit(random), length * unit(random), length * unit(random)};
        SweepQuery query;
        query.SetBox(mover->position, motion.Length() + mover->boundingRadius + 0.2f);
        query.Run(&world.level, 0x7F);

        ContactRecord before = Scribbled(random);
        ContactRecord expected = before;
        ContactRecord actual = before;
        bool old = OldSweepAgainstActors(world.level, expected, mover, motion, query.results);
        ASSERT_EQ(world.level.SweepAgainstActors(actual, mover, motion, query.results), old) << n;
        ASSERT_TRUE(SameRecord(actual, expected)) << n;
        hits += old ? 1 : 0;

        // Each candidate's shape list, plain and masked, from the mover's
        // centre.
        for (size_t k = 0; k < query.results.Count(); ++k) {
            Actor* a = query.results[k];
            for (uint32_t mask : {0u, 0x10u, 0x2u, 0x100u}) {
                bool masked = mask != 0x100u;
                ContactRecord oldList = before;
                ContactRecord newList = before;
                bool was = OldShapeListSweep(*a->collisionShapes, oldList, a, mover->position, motion, 0.3f, masked,
                                             mask);
                bool is = masked ? a->collisionShapes->SweepTestMasked(newList, a, mover->position, motion, 0.3f,
                                                                       mask)
                                 : a->collisionShapes->SweepTest(newList, a, mover->position, motion, 0.3f);
                ASSERT_EQ(is, was) << n << " " << k << " " << mask;
                ASSERT_TRUE(SameRecord(newList, oldList)) << n << " " << k << " " << mask;
                listHits += was ? 1 : 0;
            }
        }
    }
    // Both kinds of answer were asked often.
    EXPECT_GT(hits, 600);
    EXPECT_LT(hits, 2700);
    EXPECT_GT(listHits, 3000);
}

// Casts fanning out from one point, as an orbiting camera's probes do, give
// together what each gives alone, bit for bit, from records used before:
// from the floor (touches at the start), among walls, posts and balls of
// the mask and of another category, against a turned and scaled actor
// whose shape is a static geometry as well, rays and sweeps, up to eight.
TEST_F(LevelQueries, CastsTogetherGiveEachCastItsOwnAnswer)
{
    std::mt19937 random(58);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    StaticGeometryWriter room;
    AddFloor(room, 0.0f, 12.0f);
    MovementTest::AddWallX(room, 6.0f, true, 4.0f, 12.0f);
    MovementTest::AddWallX(room, -6.0f, false, 4.0f, 12.0f);
    MovementTest::AddWallZ(room, 8.0f, true, 3.0f, 12.0f);
    for (int i = 0; i < 5; ++i)
        MovementTest::AddQuad(room, Vec3{4.0f * unit(random), 0.0f, 4.0f * unit(random)}, Vec3{0.5f, 0, 0.5f},
                              Vec3{0, 2.5f, 0});
    TestLevel walled{room};
    for (int i = 0; i < 6; ++i)
        walled.AddBall({4.0f * unit(random), 1.0f + unit(random), 4.0f * unit(random)}, 0.5f, 0.0f, i % 3 ? 256 : 1);
    // A shape of its own frame, turned, scaled and moved.
    StaticGeometryWriter block;
    MovementTest::AddQuad(block, Vec3{-1, -1, -1}, Vec3{2, 0, 0}, Vec3{0, 2, 0});
    MovementTest::AddQuad(block, Vec3{-1, -1, 1}, Vec3{0, 2, 0}, Vec3{2, 0, 0});
    std::vector<uint8_t> bytes = block.BuildFile();
    Iff file;
    file.openMemory("block.geo", bytes.data(), bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    std::unique_ptr<StaticGeometry> geometry(StaticGeometry::LoadNew(file));
    auto* turned = new Actor("turned", "", "");
    turned->collisionShapes = new CollisionShapeList();
    auto* primitive = new CollisionStaticGeometry(geometry.get());
    primitive->ComputeBoundingRadius();
    turned->collisionShapes->Add(primitive);
    turned->category = 256;
    turned->stateFlags |= Actor::kStateCollides;
    Level::AddAndInitialiseActor(&walled.level, turned, nullptr);
    turned->SetPosition({-3.0f, 1.5f, -3.0f});
    turned->SetRotationEuler({0.3f, 0.8f, 0.0f});
    turned->SetScale(1.5f, 1.5f, 1.5f);
    turned->UpdateBoundingRadius();

    int hits = 0;
    for (int n = 0; n < 400; ++n) {
        Vec3 start{5.0f * unit(random), 1.5f + 1.5f * unit(random), 5.0f * unit(random)};
        if (n % 4 == 0)
            start.y = 0.2f;  // resting on the floor
        const float distance = n % 3 == 0 ? 3.0f : 12.0f + 10.0f * unit(random);
        const float turn = n % 5 == 0 ? 0.0f : 0.3f * unit(random);
        const float radius = n % 7 == 0 ? 0.0f : n % 2 ? 0.3f : 0.25f;
        const uint32_t mask = n % 6 == 5 ? 2u : 258u;
        const int count = 1 + n % 8;
        const float heading = 3.2f * unit(random);
        const float rise = 0.5f * unit(random);
        Vec3 motions[8];
        for (int k = 0; k < count; ++k) {
            const float angle = heading + turn * float(k + 1);
            motions[k] = Vec3{std::sin(angle), rise, std::cos(angle)} * distance;
        }
        ContactRecord before = Scribbled(random);
        ContactRecord together[8];
        bool found[8];
        for (int k = 0; k < count; ++k)
            together[k] = before;
        CastRaysTogether(walled.level, together, found, nullptr, mask, start, motions, count, radius);
        for (int k = 0; k < count; ++k) {
            ContactRecord alone = before;
            bool hit = walled.level.CastRay(&alone, nullptr, mask, start, motions[k], radius);
            ASSERT_EQ(found[k], hit) << n << " " << k;
            ASSERT_TRUE(SameRecord(together[k], alone)) << n << " " << k;
            hits += hit ? 1 : 0;
        }
    }
    // Both answers were asked often.
    EXPECT_GT(hits, 300);
    EXPECT_LT(hits, 1700);
}

// A moved actor neither turned nor scaled sweeps its parts from the centres
// the brought-up-to-date transform gives, bit for bit; a camera, a parent
// and a child still bring their transforms up to date as they sweep.
TEST_F(LevelQueries, PartsOfMovedActorsSweepFromTheCentresOfTheirTransforms)
{
    Actor plain("plain", "", "");
    Actor turned("turned", "", "");
    turned.SetRotationEuler(Vec3{0.3f, 1.1f, -0.2f});
    Actor scaled("scaled", "", "");
    scaled.SetScale(2.0f, 2.0f, 2.0f);
    Actor parent("parent", "", "");
    parent.SetRotationEuler(Vec3{0, 0.7f, 0});
    Actor* child = new Actor("child", "", "");
    parent.AttachChild(child);
    Camera camera("camera", "", "");
    Actor* const actors[] = {&plain, &turned, &scaled, &parent, child, &camera};
    for (Actor* a : actors) {
        a->collisionShapes = new CollisionShapeList();
        a->collisionShapes->AddSphereAt(0.25f, Vec3{0.4f, -0.3f, -0.0f});
        a->collisionShapes->AddSphereAt(0.25f, Vec3{-0.0f, 0.0f, 0.0f});
    }
    const Vec3 places[] = {{1.5f, 0.9f, -2.0f}, {-0.0f, 0.6f, 3.25f}, {7.0f, 0.2f, -0.0f}};
    const Vec3 motions[] = {{0, -2, 0}, {0.5f, -0.1f, 0.25f}, {0, 1, 0}};
    int hits = 0;
    for (Actor* a : actors) {
        for (const Vec3& at : places) {
            for (const Vec3& motion : motions) {
                for (int32_t part = 0; part < 2; ++part) {
                    SCOPED_TRACE(testing::Message() << a->GetName() << " " << at.x << " " << motion.y << " " << part);
                    a->SetPosition(at);
                    ContactRecord moved;
                    bool hitMoved = a->TestPartAgainst(moved, part, 1, false, world.root, motion);
                    bool keptUp = a->transformDirty == 0;
                    a->SetPosition(at);
                    a->UpdateWorldTransform();
                    ContactRecord updated;
                    bool hitUpdated = a->TestPartAgainst(updated, part, 1, false, world.root, motion);
                    ASSERT_EQ(hitMoved, hitUpdated);
                    EXPECT_TRUE(SameRecord(moved, updated));
                    hits += hitMoved ? 1 : 0;
                    if (a != &plain) {
                        EXPECT_TRUE(keptUp);
                    }
                }
            }
        }
    }
    EXPECT_GT(hits, 12);
}
