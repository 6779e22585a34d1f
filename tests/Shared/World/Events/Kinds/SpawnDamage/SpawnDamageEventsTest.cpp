// The spawning and damage events fired from link blocks of real type and
// instance files, text and binary: "SpawnActor" by position, rotation and
// velocity kind, the spawner link with "Spawned"; "Damage" for every "Who";
// "LtngTrig"; and the point forms fired by a particle double.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Events/Kinds/SpawnDamage/DamageEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/ParticleBounceEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnActorEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnParticleEvent.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/WorldActors/Lightning.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;
using WorldTest::FakeParticle;
using WorldTest::FakeParticles;

namespace {

// The type named by the links whose spawn should succeed; the failing and filtered links of the
// later test name something else or nothing.
constexpr const char* kThing = "$/types/thing.atr";

// Compares axis by axis, not by length, so a difference of 0.0009 on all three axes still passes.
// Angles are not wrapped: a yaw of 270 degrees and one of -90 count as different. A NaN on either
// side fails, because the comparison with the tolerance is then false.
bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Used for failure messages and also to build the call notes that tests compare as exact text.
// std::to_string prints six decimals and keeps the sign of a negative zero, so "-0.000000" would
// not match "0.000000".
std::string Show(const Vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The particle double of the point forms: what a firing particle reports,
// and a note of every call the events make on it.
class PointParticles : public WorldTest::FakeParticles {
public:
    // The particle passed in is ignored, here and in the other queries below: one answer holds for
    // whichever particle asks, so a test sets the fields before firing.
    Actor* GetRootOwner(Particle*) override { return rootOwner; }
    // The vector is written even when the answer is false, so the event has to go by the return
    // value and not by the vector.
    bool GetDirection(Particle*, Vec3* out) override
    {
        *out = direction;
        return hasDirection;
    }
    // A null struck actor is how a test says that nothing was hit. The normal is written in either
    // case.
    bool GetStruckActor(Particle*, Actor** actor, Vec3* normal) override
    {
        *actor = struck;
        *normal = struckNormal;
        return struck != nullptr;
    }
    // The factors are noted as whole tenths, cut towards zero: 0.5 and 0.2 give "Bounce 5 2". The
    // suffix tells whether the event passed a contact on. Nothing is really bounced.
    void ApplyCollision(Particle*, ContactRecord* contact, float normal, float tangent) override
    {
        calls.push_back("Bounce " + std::to_string(int(normal * 10)) + " " + std::to_string(int(tangent * 10)) +
                        (contact ? " contact" : ""));
    }
    // Answers with the flag a test sets; in the sticking test a true answer is what leads to the
    // "Detach" note.
    bool CheckClearance(Particle*) override { return overhangs; }
    void Detach(Particle*) override { calls.push_back("Detach"); }
    // Only the position and the chain flag reach the note; the rotation and the float are dropped,
    // so a test on this text cannot see a change in them.
    void SetTransform(Particle*, const Vec3& at, const Vec3&, float, bool chain) override
    {
        calls.push_back("Place " + Show(at) + (chain ? " chain" : ""));
    }
    void Translate(Particle*, const Vec3& by, bool) override { calls.push_back("Move " + Show(by)); }
    // Turns the matrix form into a plain SpawnEffect, so both forms end up in the same list of
    // spawned effects and can be checked alike. The request is const, hence the copy; its position
    // is overwritten with the matrix's translation, which sits in row 3.
    Particle* SpawnEffectWithTransform(Level* level, const char* name, const Matrix& transform,
                                       const EffectSpawnRequest& request, Particle*) override
    {
        EffectSpawnRequest copy = request;
        copy.matrix = transform;
        copy.position = Vec3{transform.m[3][0], transform.m[3][1], transform.m[3][2]};
        return SpawnEffect(level, name, copy);
    }

    Actor* rootOwner = nullptr;
    Vec3 direction{0.0f, 0.0f, 1.0f};
    bool hasDirection = false;
    // Null until a test sets it, which makes GetStruckActor report no hit.
    Actor* struck = nullptr;
    Vec3 struckNormal{0.0f, 1.0f, 0.0f};
    bool overhangs = false;
    // Notes in the order the calls came. Tests compare the whole list or its size, so an extra
    // call fails them as surely as a missing one.
    std::vector<std::string> calls;
};

// Each test runs once per file format: the yard is built with the parameter, so the same links go
// through the text form and the binary form and must behave the same.
class SpawnDamageEvents : public ::testing::TestWithParam<Format> {
protected:
    SpawnDamageEvents() : holder(std::make_unique<Yard>(GetParam())) {}
    // The body runs before the members are destroyed, so the global services drop their pointer
    // while the particle double still exists.
    ~SpawnDamageEvents() override { GetWorldServices().particles = nullptr; }

    // One game at a time: a table's case replaces the test's yard.
    Yard& Fresh()
    {
        // The old yard has to go first. With the assignment alone, make_unique would build the
        // second yard while the first was still alive. Actors and levels taken from the previous
        // yard must not be used after this.
        holder.reset();
        holder = std::make_unique<Yard>(GetParam());
        return *holder;
    }
    Yard& Y() { return *holder; }

    // Every actor of the yard gets 100 health of 1000.
    static void GiveHealth(Yard& yard)
    {
        // The same four names in the same order as in Healths, which turns them into the text the
        // damage tests compare.
        for (const char* name : {"self", "target", "other", "player"}) {
            Actor* actor = yard.Get(name);
            actor->SetMaxHealth(1000.0f);
            actor->SetHealth(100.0f, false, false);
        }
    }
    // Gives self, target, other and player as rounded whole numbers, each followed by a space,
    // which is why the expected texts end in one: "100 90 90 100 ". Rounding hides small float
    // errors, but also a loss of less than half a point.
    static std::string Healths(Yard& yard)
    {
        std::string out;
        for (const char* name : {"self", "target", "other", "player"})
            out += std::to_string(int(std::lround(yard.Get(name)->GetHealth()))) + " ";
        return out;
    }

    // Installs the point double for the yard's level; a particle of it at the point.
    Particle* Spark(const Vec3& at)
    {
        // The double must point at the level of the present yard, so after Fresh this has to be
        // called again before a particle is fired.
        points.level = Y().level;
        GetWorldServices().particles = &points;
        EffectSpawnRequest request;
        request.position = at;
        // The firing particle goes through the same SpawnEffect as the effects under test and so
        // takes a place in the spawned list. When the list starts empty it is entry 0, and the
        // first effect made by an event is entry 1.
        return points.SpawnEffect(Y().level, "spark", request);
    }

    // Declared before the yard and therefore destroyed after it: the level can go down while the
    // double is still there.
    PointParticles points;
    std::unique_ptr<Yard> holder;
};

// The format's name becomes the suffix of the test name, so a failure tells which file form it
// came from.
INSTANTIATE_TEST_SUITE_P(Formats, SpawnDamageEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

// One row of a spawn table: the keys of the link and what the new actor should then have. Rotation
// keys are in degrees, while the expected angles are in radians in the order pitch, yaw, roll. Not
// each test compares all three vectors; one it skips may hold any value.
struct SpawnCase {
    const char* what;
    std::vector<LinkKey> keys;
    Vec3 position;
    Vec3 angles;
    Vec3 velocity;
};

// A case's keys spawning the thing by the name "imp".
std::vector<LinkKey> ImpKeys(std::vector<LinkKey> keys)
{
    // The list came in by value, so these are added to a copy and the case's own keys stay as they
    // were.
    keys.push_back(LinkKey::Text("Actor", kThing));
    keys.push_back(LinkKey::Text("Name", "imp"));
    return keys;
}

} // namespace

// Each case changes only a few keys, so the remaining columns show the defaults: the target's
// position, self's rotation and no velocity. All poses differ between self and target, so taking a
// value from the wrong actor shows up in the result.
TEST_P(SpawnDamageEvents, SpawnActorPlacesTurnsAndMovesByKind)
{
    // Self at the origin turned a quarter turn (yaw), target at (10, 0, 0)
    // moving at (1, 2, 3) with angles (0, 0, 0.5).
    const float quarter = 1.5707964f;
    // A quarter yaw takes +z to +x and +x to -z. So for PKind 1 the offset (0, 0, 2) becomes (2,
    // 0, 0), and from the target at 10 that gives 12. For VKind 2 three quarters take (4, 0, 0) to
    // (0, 0, 4). VKind 3 multiplies (1, 2, 3) by (2, 0, -1) and gives (2, 0, -3).
    const std::vector<SpawnCase> cases = {
        {"PKind 0 adds the offset", {LinkKey::Float("OffsetX", 1), LinkKey::Float("OffsetY", 2)},
         {11, 2, 0}, {0, quarter, 0}, {0, 0, 0}},
        {"PKind 1 turns the offset by self", {LinkKey::Int("PKind", 1), LinkKey::Float("OffsetZ", 2)},
         {12, 0, 0}, {0, quarter, 0}, {0, 0, 0}},
        {"PKind 2 is the offset", {LinkKey::Int("PKind", 2), LinkKey::Float("OffsetX", 1), LinkKey::Float("OffsetY", 2),
                                   LinkKey::Float("OffsetZ", 3)},
         {1, 2, 3}, {0, quarter, 0}, {0, 0, 0}},
        {"PKind 3 leaves the target's position", {LinkKey::Int("PKind", 3), LinkKey::Float("OffsetX", 5)},
         {10, 0, 0}, {0, quarter, 0}, {0, 0, 0}},
        {"RKind 0 adds the rotation to self's", {LinkKey::Float("RotP", 90)}, {10, 0, 0}, {quarter, quarter, 0}, {0, 0, 0}},
        {"RKind 1 is none whatever RotY says", {LinkKey::Int("RKind", 1), LinkKey::Float("RotY", 45)},
         {10, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"RKind 2 is the rotation alone", {LinkKey::Int("RKind", 2), LinkKey::Float("RotY", 45)},
         {10, 0, 0}, {0, quarter / 2, 0}, {0, 0, 0}},
        {"RKind 3 adds it to the target's", {LinkKey::Int("RKind", 3), LinkKey::Float("RotR", 90)},
         {10, 0, 0}, {0, 0, 0.5f + quarter}, {0, 0, 0}},
        {"VKind 0 is a world vector", {LinkKey::Float("VX", 4)}, {10, 0, 0}, {0, quarter, 0}, {4, 0, 0}},
        {"VKind 1 turns it by self", {LinkKey::Int("VKind", 1), LinkKey::Float("VZ", 4)}, {10, 0, 0},
         {0, quarter, 0}, {4, 0, 0}},
        {"VKind 2 turns it by the new actor", {LinkKey::Int("VKind", 2), LinkKey::Int("RKind", 2),
                                                LinkKey::Float("RotY", 270), LinkKey::Float("VX", 4)},
         {10, 0, 0}, {0, 3 * quarter, 0}, {0, 0, 4}},
        {"VKind 3 scales the target's per axis", {LinkKey::Int("VKind", 3), LinkKey::Float("VX", 2),
                                                  LinkKey::Float("VY", 0), LinkKey::Float("VZ", -1)},
         {10, 0, 0}, {0, quarter, 0}, {2, 0, -3}},
        {"VKind 4 the target's in its frame, turned by the new actor",
         {LinkKey::Int("VKind", 4), LinkKey::Int("RKind", 2), LinkKey::Float("RotY", 90), LinkKey::Float("VX", 1),
          LinkKey::Float("VY", 1), LinkKey::Float("VZ", 1)},
         {10, 0, 0}, {0, quarter, 0}, {0, 0, 0}},
        {"VKind 5 adds nothing", {LinkKey::Int("VKind", 5), LinkKey::Float("VX", 4)}, {10, 0, 0}, {0, quarter, 0},
         {0, 0, 0}},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new yard for each case, so the "imp" looked up below cannot be the one an earlier case
        // spawned.
        Yard& yard = Fresh();
        yard.Load({OnDied({At("SpawnActor", "target", ImpKeys(c.keys))})});
        // Rotations and velocity are set after loading and before firing: the event has to read
        // them when it fires, not when the link is loaded.
        yard.Get("self")->SetRotationEuler(Vec3{0, quarter, 0});
        Actor* target = yard.Get("target");
        target->SetRotationEuler(Vec3{0, 0, 0.5f});
        target->SetVelocity(Vec3{1, 2, 3});
        yard.Fire();
        Actor* imp = yard.Get("imp");
        ASSERT_NE(imp, nullptr);
        EXPECT_TRUE(Near(imp->position, c.position)) << Show(imp->position);
        EXPECT_TRUE(Near(imp->GetEulerAngles(), c.angles)) << Show(imp->GetEulerAngles());
        // A prefix test on the case's text. VKind 4 has no handy constant to compare with, so its
        // velocity column is only a filler and the expected value is worked out here. Rewording
        // that case's text would send it to the plain comparison with zero.
        if (std::string(c.what).rfind("VKind 4", 0) == 0) {
            // (1, 2, 3) turned into the target's frame, then by the new actor's quarter turn.
            Vec3 local = target->WorldDirectionToLocalScaled(Vec3{1, 2, 3});
            EXPECT_TRUE(Near(imp->GetVelocity(), imp->LocalToWorldNormal(local))) << Show(imp->GetVelocity());
            // Rules out a velocity that was merely copied: without the two turns the result would
            // still be (1, 2, 3).
            EXPECT_FALSE(Near(imp->GetVelocity(), Vec3{1, 2, 3}));
        } else {
            EXPECT_TRUE(Near(imp->GetVelocity(), c.velocity)) << Show(imp->GetVelocity());
        }
        // The link runs from the source to what it spawned: the target's spawner is the new actor,
        // not the other way round.
        EXPECT_EQ(target->GetSpawner(), imp);
    }
}

// The three rotations are summed angle by angle. For RKind 0 that is self's (0, 0.5, 0) plus its
// stored (0.25, 0, 0) plus 90 degrees of yaw, so (0.25, 2.0708, 0). Only the angles are compared
// here; the position and velocity columns are not looked at.
TEST_P(SpawnDamageEvents, SpawnActorAddsTheStoredRelativeRotation)
{
    // Self turned (0, 0.5, 0) with a stored relative rotation (0.25, 0, 0);
    // the target turned (0, 0, 0.5) with (0, 0.125, 0).
    const std::vector<SpawnCase> cases = {
        {"RKind 0: self's", {LinkKey::Float("RotY", 90)}, {10, 0, 0}, {0.25f, 0.5f + 1.5707964f, 0}, {}},
        {"RKind 3: the target's", {LinkKey::Int("RKind", 3), LinkKey::Float("RotP", 90)}, {10, 0, 0},
         {1.5707964f, 0.125f, 0.5f}, {}},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& yard = Fresh();
        yard.Load({OnDied({At("SpawnActor", "target", ImpKeys(c.keys))})});
        Actor* self = yard.Get("self");
        self->SetRotationEuler(Vec3{0, 0.5f, 0});
        self->relativeRotation = Vec3{0.25f, 0, 0};
        Actor* target = yard.Get("target");
        target->SetRotationEuler(Vec3{0, 0, 0.5f});
        target->relativeRotation = Vec3{0, 0.125f, 0};
        yard.Fire();
        Actor* imp = yard.Get("imp");
        ASSERT_NE(imp, nullptr);
        EXPECT_TRUE(Near(imp->GetEulerAngles(), c.angles)) << Show(imp->GetEulerAngles());
    }
}

// Fired at a particle, the event takes position and contact from the point, and nothing from the
// actor whose link it is. The kinds that need self or a target then give zero, or leave the
// particle's position as it is.
TEST_P(SpawnDamageEvents, SpawnActorAtAPointHasNoSelfAndNoTarget)
{
    // A particle at (0, 0, 9) owned by self; the current contact at (7, 8, 9).
    const float quarter = 1.5707964f;
    // With "F" 1 the contact (7, 8, 9) replaces the particle's position and the offset is added
    // afterwards: 7 + 5 = 12. In the actor form the contact is applied last and the offset is
    // lost. PKind 2 discards both points and leaves just the offset, (0, 2, 0).
    const std::vector<SpawnCase> cases = {
        {"the contact comes before the offset", {LinkKey::Int("F", 1), LinkKey::Float("OffsetX", 5)}, {12, 8, 9}, {}, {}},
        {"PKind 1 leaves the particle's position", {LinkKey::Int("PKind", 1), LinkKey::Float("OffsetX", 5)},
         {0, 0, 9}, {}, {}},
        {"PKind 2 replaces even the contact", {LinkKey::Int("F", 1), LinkKey::Int("PKind", 2),
                                               LinkKey::Float("OffsetY", 2)},
         {0, 2, 0}, {}, {}},
        {"RKind 0 without self is none", {LinkKey::Float("RotY", 90)}, {0, 0, 9}, {0, 0, 0}, {}},
        {"RKind 2 is the rotation", {LinkKey::Int("RKind", 2), LinkKey::Float("RotY", 90)}, {0, 0, 9},
         {0, quarter, 0}, {}},
        {"RKind 3 without a target is none", {LinkKey::Int("RKind", 3), LinkKey::Float("RotY", 90)}, {0, 0, 9},
         {0, 0, 0}, {}},
        {"VKind 0 is the velocity", {LinkKey::Float("VX", 4)}, {0, 0, 9}, {}, {4, 0, 0}},
        {"VKind 1 without self is zero", {LinkKey::Int("VKind", 1), LinkKey::Float("VX", 4)}, {0, 0, 9}, {}, {}},
        {"VKind 2 is zero here", {LinkKey::Int("VKind", 2), LinkKey::Int("RKind", 2), LinkKey::Float("RotY", 90),
                                  LinkKey::Float("VX", 4)},
         {0, 0, 9}, {0, quarter, 0}, {}},
        {"VKind 4 without a target is zero", {LinkKey::Int("VKind", 4), LinkKey::Float("VX", 4)}, {0, 0, 9}, {}, {}},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& yard = Fresh();
        std::vector<LinkKey> keys = c.keys;
        // No "Name" key here, so the new actor is looked up below as "<spawned>".
        keys.push_back(LinkKey::Text("Actor", kThing));
        yard.Load({OnDied({LinkEntry{"SpawnActor", keys}})});
        // Self is turned on purpose: if the point form used the owner's rotation after all, the
        // cases that expect no turn would fail.
        yard.Get("self")->SetRotationEuler(Vec3{0, quarter, 0});
        Particle* spark = Spark(Vec3{0, 0, 9});
        points.rootOwner = yard.Get("self");
        ContactRecord contact;
        contact.m_hit.point = Vec3{7, 8, 9};
        yard.level->currentContact = &contact;
        yard.Get("self")->GetLinkList()->FireCauseAtPoint(CauseId::Died, yard.level, spark, nullptr);
        // The contact is a local of this loop, so the level must not keep its address past the
        // firing.
        yard.level->currentContact = nullptr;
        Actor* spawned = yard.Get("<spawned>");
        ASSERT_NE(spawned, nullptr);
        EXPECT_TRUE(Near(spawned->position, c.position)) << Show(spawned->position);
        EXPECT_TRUE(Near(spawned->GetEulerAngles(), c.angles)) << Show(spawned->GetEulerAngles());
        EXPECT_TRUE(Near(spawned->GetVelocity(), c.velocity)) << Show(spawned->GetVelocity());
        // Taken out before the next case destroys the yard; Spark installs the double again.
        GetWorldServices().particles = nullptr;
    }
}

// Self's turn takes the offset (0, 0, 2) of "side" to (2, 0, 0), which added to the source at (10,
// 0, 0) gives (12, 0, 0). The hot point on a bone ignores the source and is found from self alone,
// which stands at the origin. An unknown index is no failure: the actor still appears, at the
// source.
TEST_P(SpawnDamageEvents, SpawnActorStartsAtSelfsHotPoint)
{
    // Self at the origin turned a quarter turn; the source (the target) at (10, 0, 0).
    // Hot point 0 has no bone, the yard's "tip" (index 1) is on bone 0; no visual.
    const std::vector<SpawnCase> cases = {
        {"without a bone: the source plus self's turn of the offset", {LinkKey::Int("HPX", 0)}, {12, 0, 0}, {}, {}},
        {"on a bone: the hot point of self", {LinkKey::Int("HPX", 1)}, {0, 2, 0}, {}, {}},
        {"an index self's type lacks: the source", {LinkKey::Int("HPX", 7)}, {10, 0, 0}, {}, {}},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& yard = Fresh();
        // Set before Load, because the type's hot points go into the files that Load reads. This
        // entry takes index 0 and so moves "tip" to index 1.
        yard.hotPoints = {Tools::TypeHotPoint{"side", -1, {0.0f, 0.0f, 2.0f}}};
        yard.Load({OnDied({At("SpawnActor", "target", ImpKeys(c.keys))})});
        yard.Get("self")->SetRotationEuler(Vec3{0, 1.5707964f, 0});
        yard.Fire();
        Actor* imp = yard.Get("imp");
        ASSERT_NE(imp, nullptr);
        EXPECT_TRUE(Near(imp->position, c.position)) << Show(imp->position);
    }
}

TEST_P(SpawnDamageEvents, SpawnActorNamesAndLinksTheNewActor)
{
    // Goes in as the second list of Load, which holds the target's links. Its "Set" raises bit
    // 0x10 of the flags, and that leaves a visible trace of the cause having been raised.
    LinkBlock spawned;
    spawned.cause = "Spawned";
    spawned.events = {LinkEntry{"Set", {LinkKey::Int("on", 0x10)}}};
    Yard& yard = Y();
    yard.Load({OnDied({At("SpawnActor", "target",
                          {LinkKey::Text("Actor", kThing), LinkKey::Int("F", 1), LinkKey::Float("OffsetX", 5)})})},
              {spawned});
    ContactRecord contact;
    contact.m_hit.point = Vec3{7, 8, 9};
    yard.level->currentContact = &contact;
    // Offset and contact compete here: with the offset alone the actor would stand at (15, 0, 0),
    // and with the offset added after the contact at (12, 8, 9).
    yard.Fire();
    yard.level->currentContact = nullptr;
    Actor* imp = yard.Get("<spawned>");
    ASSERT_NE(imp, nullptr);
    EXPECT_TRUE(Near(imp->position, Vec3{7, 8, 9}));  // at the current contact, which comes after the offset
    // The target raised "Spawned" with its link to the new actor set.
    Actor* target = yard.Get("target");
    EXPECT_EQ(target->GetSpawner(), imp);
    EXPECT_EQ(target->a_fl & 0x10u, 0x10u);
    // The cause is raised on the source of the spawn only; self, whose link did the spawning, does
    // not get it.
    EXPECT_EQ(yard.Get("self")->a_fl & 0x10u, 0u);
}

TEST_P(SpawnDamageEvents, SpawnActorFailingOrFilteredLeavesNoLink)
{
    Yard& yard = Y();
    // Three ways to get no actor: a type that cannot be made, a filtered name, and no "Actor" key
    // at all. The last two share "other", so if either one touched the link the check at the end
    // would fail.
    yard.Load({OnDied({At("SpawnActor", "target", {LinkKey::Text("Actor", "$/types/missing.atr")}),
                       At("SpawnActor", "other", {LinkKey::Text("Actor", "<nothing>")}),
                       At("SpawnActor", "other", {})})});
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    // Both links start out set, since otherwise a link that was cleared could not be told from one
    // that was left alone.
    target->SetSpawner(yard.Get("player"));
    other->SetSpawner(yard.Get("player"));
    yard.game.refusedTypeKey = "missing";
    // Counted after loading, so the yard's own actors are in it. An equal count afterwards shows
    // that the failed spawn left no half-made actor behind.
    const int32_t before = Actor::GetLiveCount();
    yard.Fire();
    EXPECT_EQ(Actor::GetLiveCount(), before);
    EXPECT_EQ(target->GetSpawner(), nullptr);  // the failed spawn cleared it
    EXPECT_EQ(other->GetSpawner(), yard.Get("player"));  // filtered names spawn nothing and keep it
}

namespace {

// A row of the damage table. The flag says whether a current contact is set while firing, and the
// text is compared with Healths as it stands, trailing space included.
struct DamageCase {
    const char* what;
    int32_t who;
    float radius;
    bool contact;
    std::string healths;  // self target other player
};

} // namespace

// Each hit takes exactly 10, so the table also shows how often an actor was hit: the contact's
// actor in kind 4 must end at 90, and 80 would mean that the second pass hit it again. A radius of
// 0 sets no limit, since actors 10 away are still reached.
TEST_P(SpawnDamageEvents, DamageByWho)
{
    // Damage 10; self (0,0,0), target (10,0,0), other (0,0,10) the contact's
    // second actor, player (0,0,-10) invulnerable. A radius of 11 reaches
    // all; the edge damage is 10 too.
    const std::vector<DamageCase> cases = {
        {"0 every actor but self", 0, 0, false, "100 90 90 100 "},
        {"1 self alone", 1, 0, false, "90 100 100 100 "},
        {"2 every actor", 2, 0, false, "90 90 90 100 "},
        {"3 the contact's actor", 3, 0, true, "100 100 90 100 "},
        {"3 without a contact: nothing", 3, 0, false, "100 100 100 100 "},
        {"4 the contact's actor, then the rest", 4, 0, true, "90 90 90 100 "},
        {"5 without a contact: nothing", 5, 0, false, "100 100 100 100 "},
        {"6 self directly", 6, 0, true, "90 100 100 100 "},
        {"7 the target directly", 7, 0, true, "100 90 100 100 "},
        {"0 in a radius", 0, 11, false, "100 90 90 100 "},
        {"1 in a radius", 1, 11, false, "90 100 100 100 "},
        {"2 in a radius", 2, 11, false, "90 90 90 100 "},
        {"4 in a radius", 4, 11, true, "90 90 90 100 "},
        {"2 in a radius of 5 reaches self alone", 2, 5, false, "90 100 100 100 "},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& yard = Fresh();
        // Damage and edge damage are equal, so distance makes no difference inside the radius and
        // the cases test only who is reached.
        yard.Load({OnDied({At("Damage", "target",
                              {LinkKey::Int("Who", c.who), LinkKey::Float("Damage", 10), LinkKey::Float("Radius", c.radius),
                               LinkKey::Float("EdgeDamage", 10)})})});
        GiveHealth(yard);
        // The player is among the actors reached by kinds 0, 2 and 4, yet must stay at 100; only
        // this flag keeps it there.
        yard.Get("player")->stateFlags |= Actor::kStateInvulnerable;
        ContactRecord contact;
        contact.m_other = yard.Get("other");
        // Set only for the cases that ask for it. Kinds 3 and 5 without a contact must do nothing
        // rather than fall back on some other actor.
        if (c.contact)
            yard.level->currentContact = &contact;
        yard.Fire();
        yard.level->currentContact = nullptr;
        EXPECT_EQ(Healths(yard), c.healths);
    }
}

// Damage runs from the full amount at the centre to the edge damage at the radius, by the square
// of the distance. At 5 of 10 that is 100 * (1 - 25 / 100) = 75, which leaves 25; a straight line
// would leave 50.
TEST_P(SpawnDamageEvents, DamageFallsWithTheSquaredDistance)
{
    Yard& yard = Y();
    yard.Load({OnDied({At("Damage", "target",
                          {LinkKey::Float("Damage", 100), LinkKey::Float("Radius", 10), LinkKey::Float("EdgeDamage", 0)})})});
    GiveHealth(yard);
    yard.Get("target")->SetPosition(Vec3{5, 0, 0});
    yard.Fire();
    EXPECT_FLOAT_EQ(yard.Get("target")->GetHealth(), 25.0f);  // 75 at half the radius
    EXPECT_FLOAT_EQ(yard.Get("other")->GetHealth(), 100.0f);  // on the edge: 0
}

// One link starts a bolt from self to the target, the other ends bolts by their start actor. Two
// bolts in opposite directions show that only the start counts, since both touch the target.
TEST_P(SpawnDamageEvents, LightningStartsAndEndsBoltsByTheirStart)
{
    Yard& yard = Y();
    LinkBlock off;
    off.cause = "Turned on";
    off.events = {At("LtngTrig", "target", {LinkKey::Int("turnon", 0)})};
    yard.Load({OnDied({At("LtngTrig", "target", {LinkKey::Text("pfn", "bolt.eff"), LinkKey::Int("lt", 30)})}), off});
    // A difference is checked rather than a total, so bolts already alive do not matter.
    const int32_t before = Lightning::GetLiveCount();
    yard.Fire();
    ASSERT_EQ(Lightning::GetLiveCount(), before + 1);
    // The cast is unchecked and relies on this name belonging to a bolt; a different actor of that
    // name would make the calls below undefined.
    auto* bolt = static_cast<Lightning*>(yard.level->FindActorByName("LIGHTNING_INSTANCE"));
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetStartActor(), yard.Get("self"));
    EXPECT_NEAR(bolt->GetJitter(), 0.018276f, 1e-6f);  // the sine of the default "sv" of 1.0471976 degrees
    // Ended by the bolts that start at the target: this one starts at self.
    yard.Get("self")->TurnOn();
    EXPECT_TRUE(bolt->IsAlive());
    // A bolt from the target itself ends.
    auto* second = new Lightning;
    // The ends are set before the bolt joins the level, so it already has its start actor when it
    // is initialised.
    second->SetActors(yard.Get("target"), yard.Get("self"));
    Level::AddAndInitialiseActor(yard.level, second, nullptr);
    // Self is still on from the call above, so it is turned off first and the next TurnOn is again
    // a change from off to on.
    yard.Get("self")->TurnOff();
    yard.Get("self")->TurnOn();
    EXPECT_FALSE(second->IsAlive());
    EXPECT_TRUE(bolt->IsAlive());
}

// Five events hang on one cause and run in the order listed, so their results add up: the second
// damage event works on the healths that the first one left.
TEST_P(SpawnDamageEvents, PointFormsActWhereTheParticleIs)
{
    // Self's "Died" link raised at a particle at (0, 0, 9) owned by self.
    Yard& yard = Y();
    yard.Load({OnDied({LinkEntry{"SpawnActor", {LinkKey::Text("Actor", kThing), LinkKey::Float("OffsetY", 1),
                                                LinkKey::Int("RKind", 2), LinkKey::Float("RotY", 10),
                                                LinkKey::Float("VX", 3), LinkKey::Int("F", 2)}},
                       LinkEntry{"Damage", {LinkKey::Float("Damage", 5)}},
                       LinkEntry{"Damage", {LinkKey::Int("Who", 4), LinkKey::Float("Damage", 1),
                                            LinkKey::Float("Radius", 9.5f), LinkKey::Float("EdgeDamage", 1)}},
                       LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.5f), LinkKey::Float("TangM", 0.2f)}},
                       LinkEntry{"SpawnParticle", {LinkKey::Text("Name", "smoke.eff"), LinkKey::Int("KillAfter", 1),
                                                   LinkKey::Int("AddSourceVelocity", 1)}}})});
    // The first damage leaves "100 95 95 95 ". The second takes 1 from "other", then looks within
    // 9.5 of (0, 0, 9): self is 9 away and loses 1, the target is about 13.5 away and the player
    // 19. "other" is only 1 away, but has had its share as the contact's actor.
    GiveHealth(yard);
    Particle* spark = Spark(Vec3{0, 0, 9});
    // Self is named both in the particle's own request and as the root owner, so either way of
    // asking for the owner gives the same actor.
    FakeParticles::Of(spark)->request.owner = yard.Get("self");
    points.rootOwner = yard.Get("self");
    // "F" 2 turns the new actor by the particle's direction, and that wins over the "RotY" of 10
    // degrees in the same link, which must not show in the yaw.
    points.hasDirection = true;
    points.direction = Vec3{1, 0, 0};
    ContactRecord contact;
    contact.m_other = yard.Get("other");
    yard.level->currentContact = &contact;
    yard.Get("self")->GetLinkList()->FireCauseAtPoint(CauseId::Died, yard.level, spark, nullptr);
    yard.level->currentContact = nullptr;

    Actor* spawned = yard.Get("<spawned>");
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(Near(spawned->position, Vec3{0, 1, 9}));
    // Without extras the comparison is made with null, so a missing owner is reported as a failed
    // check instead of a crash.
    EXPECT_EQ(spawned->extras ? spawned->extras->owner : nullptr, yard.Get("self"));
    EXPECT_TRUE(Near(spawned->GetVelocity(), Vec3{3, 0, 0}));
    // Facing against the particle's direction (+x): yaw pi/2 + pi.
    EXPECT_NEAR(spawned->GetEulerAngles().y, 1.5707964f + 3.1415927f, 1e-4f);
    // 5 to all but the owner (self); then 1 to the contact's actor and 1
    // within 9.5 of the particle (self alone), the contact's actor excluded.
    EXPECT_EQ(Healths(yard), "99 95 94 95 ");
    ASSERT_EQ(points.calls.size(), 2u);
    EXPECT_EQ(points.calls[0], "Bounce 5 2 contact");
    // The move comes from "AddSourceVelocity"; it is made even though the distance here is zero.
    EXPECT_EQ(points.calls[1], "Move " + Show(Vec3{0, 0, 0}));
    // Entry 0 is the firing particle and entry 1 the smoke, so neither the bounce nor the damage
    // spawned an effect.
    ASSERT_EQ(points.spawned.size(), 2u);
    EXPECT_EQ(points.spawned[1]->name, "smoke.eff");
    EXPECT_TRUE(Near(points.spawned[1]->request.position, Vec3{0, 0, 9}));
    EXPECT_EQ(points.spawned[1]->request.owner, yard.Get("self"));
    EXPECT_FALSE(points.spawned[0]->alive);  // killed after
}

// With "F" 4 the effect is tied to the struck actor and its position is given in that actor's
// space: the particle is 2 to the side of the target, whose scale is 2, so the result is (2, 0, 0)
// / 2 = (1, 0, 0).
TEST_P(SpawnDamageEvents, SpawnParticleSticksToTheStruckActor)
{
    Yard& yard = Y();
    yard.Load({OnDied({LinkEntry{"SpawnParticle", {LinkKey::Text("Name", "dart.eff"), LinkKey::Int("F", 4),
                                                   LinkKey::Int("KillAfter", 1)}}})});
    Particle* spark = Spark(Vec3{12, 0, 0});
    Actor* target = yard.Get("target");  // at (10, 0, 0)
    target->SetScale(2, 2, 2);
    points.struck = target;
    // Makes the clearance query answer true, so that the "Detach" path runs.
    points.overhangs = true;
    yard.Get("self")->GetLinkList()->FireCauseAtPoint(CauseId::Died, yard.level, spark, nullptr);
    ASSERT_EQ(points.spawned.size(), 2u);
    const FakeParticle& dart = *points.spawned[1];
    EXPECT_EQ(dart.request.spawner, target);  // follows the struck actor
    EXPECT_TRUE(dart.request.attached);
    EXPECT_TRUE(Near(dart.request.position, Vec3{1, 0, 0}));  // in its own, scaled space
    EXPECT_EQ(points.calls, std::vector<std::string>{"Detach"});  // overhanging: taken out of the lists
    EXPECT_FALSE(points.spawned[0]->alive);

    // A struck actor on its way out: nothing at all, not even the kill.
    Particle* second = Spark(Vec3{12, 0, 0});
    target->Destroy();
    yard.Get("self")->GetLinkList()->FireCauseAtPoint(CauseId::Died, yard.level, second, nullptr);
    // The three are the first particle, the dart and the second particle; a fourth would mean that
    // an effect was stuck to the destroyed actor.
    EXPECT_EQ(points.spawned.size(), 3u);
    EXPECT_TRUE(points.spawned[2]->alive);
}

TEST_P(SpawnDamageEvents, SpawnParticleOnATurnedStruckActorIsPlacedInItsSpace)
{
    // The effect's placement taken through the struck actor's own frame
    // (turned, then moved to its position) is the hit: at the particle,
    // turned to face along the collision normal.
    const Vec3 turns[] = {{0, 1.5707964f, 0}, {0.3f, 1.2f, -0.4f}, {-0.7f, 0, 0.9f}};
    // The first turn is about one axis, where the order of rotations cannot matter. The other two
    // combine axes, so a wrong order or a wrong inverse shows up in the matrix.
    for (const Vec3& turn : turns) {
        SCOPED_TRACE(Show(turn));
        Yard& yard = Fresh();
        yard.Load({OnDied({LinkEntry{"SpawnParticle", {LinkKey::Text("Name", "dart.eff"), LinkKey::Int("F", 4)}}})});
        Particle* spark = Spark(Vec3{12, 1, -2});
        Actor* target = yard.Get("target");  // at (10, 0, 0)
        target->SetRotationEuler(turn);
        points.struck = target;
        points.struckNormal = Vec3{0.6f, 0.0f, 0.8f};
        yard.Get("self")->GetLinkList()->FireCauseAtPoint(CauseId::Died, yard.level, spark, nullptr);
        ASSERT_EQ(points.spawned.size(), 2u);
        const Matrix& placed = points.spawned[1]->request.matrix;
        // The target's frame is rebuilt by hand from the turn and its position at x = 10,
        // independently of what the event computed. The scale is left at its default, unlike in
        // the test before.
        Matrix frame;
        frame.SetRotationXYZ(turn);
        frame.m[3][0] = 10.0f;
        Matrix world;
        MatrixMultiply(world, frame, placed);  // placed first, then the actor's frame
        float pitch = 0.0f;
        float yaw = 0.0f;
        // The expected facing has no roll: pitch and yaw of the normal fix the direction, and the
        // third angle is given as zero.
        points.struckNormal.ToPitchYaw(&pitch, &yaw);
        Matrix hit;
        hit.SetRotationXYZ(Vec3{pitch, yaw, 0.0f});
        hit.m[3][0] = 12.0f;
        hit.m[3][1] = 1.0f;
        hit.m[3][2] = -2.0f;
        // Rows 0 to 2 hold the rotation and row 3 the translation, so both are checked at once;
        // the fourth column is left out.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(world.m[row][col], hit.m[row][col], 2e-3f) << row << " " << col;
        GetWorldServices().particles = nullptr;
        // The double outlives the yards, so its list is emptied to make entry 1 the dart again in
        // the next round.
        points.spawned.clear();
    }
}

// Here the links fire from an actor and no particle is made first, so entry 0 is already an effect
// of the events. The third link has a filtered name and must add nothing in either firing.
TEST_P(SpawnDamageEvents, SpawnParticleFromAnActor)
{
    Yard& yard = Y();
    yard.Load({OnDied({At("SpawnParticle", "target", {LinkKey::Text("Name", "glow.eff"), LinkKey::Int("FollowActor", 1),
                                                      LinkKey::Int("MimmicSource", 1), LinkKey::Text("NN", "glow")}),
                       At("SpawnParticle", "target", {LinkKey::Text("Name", "hit.eff"), LinkKey::Int("F", 1)}),
                       At("SpawnParticle", "target", {LinkKey::Text("Name", "<hidden>")})})});
    points.level = yard.level;
    GetWorldServices().particles = &points;
    // Moves self off the origin, so the "Place" note can be told from a position left at zero and
    // from the target's (10, 0, 0).
    yard.Get("self")->SetPosition(Vec3{0, 1, 0});
    yard.Fire();  // without a current contact the second spawns nothing
    ASSERT_EQ(points.spawned.size(), 1u);
    EXPECT_EQ(points.spawned[0]->name, "glow.eff");
    EXPECT_TRUE(points.spawned[0]->request.attached);
    EXPECT_EQ(points.spawned[0]->request.spawner, yard.Get("target"));
    EXPECT_EQ(points.calls, std::vector<std::string>{"Place " + Show(Vec3{0, 1, 0})});
    EXPECT_EQ(yard.Noting("target")->notes, std::vector<std::string>{});

    ContactRecord contact;
    contact.m_hit.point = Vec3{3, 3, 3};
    yard.level->currentContact = &contact;
    yard.Fire();
    yard.level->currentContact = nullptr;
    // One effect from the first firing, then "glow.eff" again and now "hit.eff" as well, which
    // puts the latter at entry 2.
    ASSERT_EQ(points.spawned.size(), 3u);
    EXPECT_EQ(points.spawned[2]->name, "hit.eff");
    EXPECT_TRUE(Near(points.spawned[2]->request.position, Vec3{3, 3, 3}));
}

// The name is turned into an index at the first firing and the event keeps that index. An actor
// without a type has no hot points to search, so a 0 in the second request can only come from the
// first lookup.
TEST_P(SpawnDamageEvents, SpawnParticleLooksItsHotPointUpOnce)
{
    // Aimed at the instigator: first the target (type "thing", whose hot
    // point "tip" is index 0), then an actor without a type.
    Yard& yard = Y();
    yard.Load({OnDied({LinkEntry{"SpawnParticle", {LinkKey::Int("eS", 1), LinkKey::Text("Name", "spark.eff"),
                                                   LinkKey::Text("HPName", "tip")}}})});
    points.level = yard.level;
    GetWorldServices().particles = &points;
    auto* bare = new Actor("bare", "", "");
    yard.level->AddActor(bare, nullptr);
    // The order matters: the target, whose type has "tip", must come first so that there is an
    // index to keep when the bare actor follows.
    yard.Fire("self", yard.Get("target"));
    yard.Fire("self", bare);
    ASSERT_EQ(points.spawned.size(), 2u);
    EXPECT_EQ(points.spawned[0]->request.hotPoint, 0);
    EXPECT_EQ(points.spawned[1]->request.hotPoint, 0);  // the index found on the first firing
    EXPECT_EQ(points.spawned[1]->request.spawner, bare);
}
