/*
 * Drives lightning one update at a time and checks its points, its particle trails and its end.
 * Each update draws a bolt anew with a fresh particle, whose trail receives the points as timed
 * samples, while the previous particle is killed and its trail finished. The particle double
 * records this by particle, so the tests can compare bolt and trail and can catch a kill that
 * comes too late. Lightning that has ended is only marked at first, and the level deletes it when
 * it works through its delete list.
 */
#include "Shared/World/Simulation/WorldActors/Lightning.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Lighting/LightingTestSupport.h"

namespace {

// Particles with a trail each, recording samples by particle.
class TrailParticles : public WorldTest::FakeParticles {
public:
    struct Sample {
        float time;
        Vec3 point;
    };
    // Carries its particle so that Of can get from a trail reference back to the key of the maps
    // below.
    struct Trail : ListLinkOwner {
        Particle* particle = nullptr;
    };
    // Makes the trail on the first request and returns the same one afterwards. The map owns it,
    // so erasing the entry destroys the trail and the references to it read null.
    SwooshRef GetSwoosh(Particle* particle) override
    {
        std::unique_ptr<Trail>& trail = trails[particle];
        if (!trail) {
            trail = std::make_unique<Trail>();
            trail->particle = particle;
        }
        return SwooshRef(trail.get());
    }
    // The reference must be live: the trail is used without a null check.
    static Particle* Of(const SwooshRef& ref) { return ref.Get<Trail>()->particle; }
    void SetSwooshDrivenBySamples(const SwooshRef& trail) override { sampled[Of(trail)] = true; }
    void AddSwooshSample(const SwooshRef& trail, float time, const Vec3& point, const Vec3& scale) override
    {
        // Runs for each sample, so any test that draws a bolt also checks that its trail is not
        // scaled in x.
        EXPECT_EQ(scale.x, 1.0f);
        samples[Of(trail)].push_back({time, point});
    }
    void FinishSwoosh(const SwooshRef& trail) override { finished[Of(trail)] = true; }
    // A level's particles are gone once it resets them.
    void ResetLevel(Level*) override { reset = true; }
    void Kill(Particle* particle) override
    {
        // Both counters are taken before the base class acts. The flag adds 1 for a kill after the
        // reset and 0 before it, and the set's count adds 1 for a particle that was already freed.
        killsAfterReset += reset;
        killsOfFreed += int32_t(freed.count(particle));
        FakeParticles::Kill(particle);
    }
    // A particle that died by itself and left its slot: a watch on it reads
    // null, and a kill through it would end whatever took the slot.
    void Free(Particle* particle)
    {
        // The flag is cleared directly and not through Kill, so a death by itself does not show in
        // the kill counters.
        FakeParticles::Of(particle)->alive = false;
        freed.insert(particle);
    }
    // Holds a reference to the set, not a copy, so a particle freed after the watch was made still
    // reads as gone. The watch must therefore not outlive the TrailParticles that made it.
    struct FreedWatch : ParticleWatch {
        FreedWatch(Particle* particle, const std::set<Particle*>& gone) : ParticleWatch(particle), freed(gone) {}
        Particle* Get() const override
        {
            Particle* particle = ParticleWatch::Get();
            return freed.count(particle) ? nullptr : particle;
        }
        const std::set<Particle*>& freed;
    };
    std::unique_ptr<ParticleWatch> Watch(Particle* particle) override
    {
        return std::make_unique<FreedWatch>(particle, freed);
    }

    // Dead particles stay in the spawned list, so its size tells how many were ever made and this
    // tells how many still live.
    int32_t AliveCount() const
    {
        int32_t n = 0;
        for (const auto& p : spawned)
            n += p->alive;
        return n;
    }

    std::map<Particle*, std::unique_ptr<Trail>> trails;
    std::map<Particle*, bool> sampled;
    std::map<Particle*, bool> finished;
    std::map<Particle*, std::vector<Sample>> samples;
    bool reset = false;
    int32_t killsAfterReset = 0;
    std::set<Particle*> freed;
    int32_t killsOfFreed = 0;
};

class LightningBolts : public ::testing::Test {
protected:
    LightningBolts()
    {
        GetWorldServices().particles = &particles;
        // A fixed seed gives the same random bolts on each run, so a failure can be repeated.
        SeedRandom(1234);
        start = Level::AddAndInitialiseActor(&level, new Actor("start", "", ""), nullptr);
        end = Level::AddAndInitialiseActor(&level, new Actor("end", "", ""), nullptr);
        start->SetPosition({0, 0, 0});
        end->SetPosition({10, 0, 0});
    }
    // Runs before the members are destroyed, so the level deletes its remaining actors with no
    // particle service set.
    ~LightningBolts() override { GetWorldServices().particles = nullptr; }

    Lightning* Make(int32_t life, bool branches)
    {
        // The settings are made before the level initialises the actor. From then on the level
        // owns it, and the tests do not delete it themselves.
        Lightning* bolt = new Lightning;
        bolt->SetActors(start, end);
        bolt->SetEffect("bolt.eff");
        bolt->SetLife(life);
        bolt->SetBranches(branches);
        Level::AddAndInitialiseActor(&level, bolt, nullptr);
        return bolt;
    }

    LightingTest::LightingScope services;
    TrailParticles particles;
    WorldTest::TestGame game;
    // Declared after the particles, so it is destroyed before them.
    Level level{"stormy"};
    Actor* start = nullptr;
    Actor* end = nullptr;
};

TEST_F(LightningBolts, OneBoltRunsFromStartToEndAsTimedSamples)
{
    Lightning* lightning = Make(-1, false);
    // An arch would lift the points and change the step lengths that are bounded below.
    lightning->SetArch(0.0f);
    EXPECT_STREQ(lightning->GetName(), "LIGHTNING_INSTANCE");
    level.time = 5.0f;
    for (int update = 0; update < 20; ++update) {
        lightning->Update(0.01f);
        ASSERT_EQ(lightning->GetBoltCount(), 1);
        const LightningBolt* bolt = lightning->GetBolt(0);
        ASSERT_GE(bolt->count, 2);
        ASSERT_LE(bolt->count, Lightning::kMainSegments);
        EXPECT_EQ(bolt->segments[0].position.x, 0.0f);
        EXPECT_EQ(bolt->segments[size_t(bolt->count) - 1].position.x, 10.0f);
        // Each step is a segment length, 0.35 give or take 0.15.
        for (int32_t i = 1; i + 1 < bolt->count; ++i) {
            // The loop leaves out the last step, since that one ends exactly on the end actor and
            // may be shorter than the others.
            const Vec3 step = bolt->segments[size_t(i)].position - bolt->segments[size_t(i) - 1].position;
            EXPECT_LE(step.Length(), 0.5f + 1e-4f) << i;
            EXPECT_GE(step.Length(), 0.2f - 1e-4f) << i;
        }
        // One particle alive; its trail got count + 1 samples.
        EXPECT_EQ(particles.AliveCount(), 1);
        ASSERT_TRUE(bolt->trail.IsLive());
        Particle* trail = TrailParticles::Of(bolt->trail);
        EXPECT_TRUE(particles.sampled[trail]);
        const std::vector<TrailParticles::Sample>& samples = particles.samples[trail];
        ASSERT_EQ(samples.size(), size_t(bolt->count) + 1);
        // The level's clock is never advanced here, so the first sample lies one frame after it:
        // 5.0 + 0.01.
        EXPECT_NEAR(samples[0].time, 5.01f, 1e-5f);
        EXPECT_NEAR(samples.back().time - samples[samples.size() - 2].time, 0.01f, 1e-5f);
        // The extra sample repeats the last point one frame later.
        EXPECT_EQ(samples.back().point.x, samples[samples.size() - 2].point.x);
    }
    // Every earlier particle was killed and its trail finished.
    for (size_t i = 0; i + 1 < particles.spawned.size(); ++i)
        EXPECT_TRUE(particles.finished[reinterpret_cast<Particle*>(particles.spawned[i].get())]) << i;
    // The loop above skips the newest particle, because the bolt is still drawing with it and its
    // trail is not finished yet.
    EXPECT_EQ(particles.spawned[0]->name, "bolt.eff");
}

// A bolt far longer than 200 segments reach stops at its 200 points, and
// without branches it stays the only bolt.
TEST_F(LightningBolts, ALongBoltKeepsItsTwoHundredPoints)
{
    // With steps of at most 0.5, 199 steps cover less than 100 units, so the end at 1000 stays out
    // of reach whatever the random lengths are.
    end->SetPosition({1000, 0, 0});
    Lightning* lightning = Make(-1, false);
    for (int update = 0; update < 50; ++update) {
        lightning->Update(0.01f);
        ASSERT_EQ(lightning->GetBoltCount(), 1) << update;
        EXPECT_EQ(lightning->GetBolt(0)->count, Lightning::kMainSegments) << update;
        EXPECT_EQ(lightning->GetBolt(0)->segments.Count(), size_t(Lightning::kMainSegments)) << update;
    }
}

TEST_F(LightningBolts, TheArchRaisesTheMiddleOfTheMainBolt)
{
    Lightning* lightning = Make(-1, false);
    lightning->SetArch(2.0f);
    // Without jitter and length variation the steps are even, so the middle point by count also
    // lies near the middle of the distance. The tolerance below covers a count that does not halve
    // exactly.
    lightning->SetJitter(0.0f);
    lightning->SetLengthVariation(0.0f);
    lightning->Update(0.01f);
    const LightningBolt* bolt = lightning->GetBolt(0);
    const int32_t middle = bolt->count / 2;
    EXPECT_NEAR(bolt->segments[size_t(middle)].position.y, 2.0f, 0.05f);
    EXPECT_EQ(bolt->segments[0].position.y, 0.0f);
}

TEST_F(LightningBolts, ABoltOfLifeThreeIsGoneOnTheFifthUpdate)
{
    Lightning* lightning = Make(3, false);
    for (int update = 1; update <= 3; ++update) {
        lightning->Update(0.01f);
        EXPECT_EQ(lightning->GetBoltCount(), 1) << update;
        // One new particle per update, since each redraw replaces the one before.
        EXPECT_EQ(particles.spawned.size(), size_t(update));
    }
    lightning->Update(0.01f);
    EXPECT_EQ(lightning->GetBoltCount(), 0);
    EXPECT_EQ(particles.AliveCount(), 0);
    // The fourth update removes the bolt but leaves the actor; only an update that finds no bolts
    // left asks for its deletion.
    EXPECT_FALSE(lightning->deletePending);
    lightning->Update(0.01f);
    EXPECT_TRUE(lightning->deletePending);
    // The mark alone does not lower the live count. That happens when the level deletes the actor.
    EXPECT_EQ(Lightning::GetLiveCount(), 1);
    level.ProcessDeleteList();
    EXPECT_EQ(Lightning::GetLiveCount(), 0);
}

TEST_F(LightningBolts, TheBranchesEndWithTheirMainBolt)
{
    Lightning* lightning = Make(30, true);
    // Branches that live 100 updates cannot run out within the 31 made here, so only the end of
    // the main bolt can take them away.
    lightning->SetBranchLifeRange(100, 100);
    for (int update = 1; update <= 30; ++update)
        lightning->Update(0.01f);
    // Without a live branch at this point the zero counts below would prove nothing.
    ASSERT_GT(lightning->GetLiveBranches(), 0);
    lightning->Update(0.01f);
    EXPECT_EQ(lightning->GetBoltCount(), 0);
    EXPECT_EQ(lightning->GetLiveBranches(), 0);
    EXPECT_EQ(particles.AliveCount(), 0);
    lightning->Update(0.01f);
    EXPECT_TRUE(lightning->deletePending);
}

TEST_F(LightningBolts, BranchesStayAtThreeWithinTheirRanges)
{
    Lightning* lightning = Make(-1, true);
    lightning->SetBranchLifeRange(30, 10);       // put in order
    lightning->SetBranchSegmentRange(-5, 300);  // kept within 1 to 200
    bool sawThree = false;
    for (int update = 0; update < 200; ++update) {
        lightning->Update(0.01f);
        ASSERT_LE(lightning->GetLiveBranches(), 3);
        // The main bolt is number 0 and the branches follow it, so the loop below starts at 1.
        ASSERT_EQ(lightning->GetBoltCount(), lightning->GetLiveBranches() + 1);
        // The upper limit alone would also hold if no branch ever appeared, so the test remembers
        // whether the full three were reached.
        sawThree = sawThree || lightning->GetLiveBranches() == 3;
        for (int32_t b = 1; b < lightning->GetBoltCount(); ++b) {
            const LightningBolt* branch = lightning->GetBolt(b);
            ASSERT_GE(branch->segments.Count(), 1u);
            ASSERT_LE(branch->segments.Count(), 200u);
            ASSERT_LE(branch->life, 30);
            // The origin is an index into the main bolt's points. The main bolt changes its count
            // with each redraw, so the index has to be valid for the current points.
            ASSERT_LT(branch->origin, lightning->GetBolt(0)->count);
            // A branch starts on the main bolt.
            const Vec3 from = lightning->GetBolt(0)->segments[size_t(branch->origin)].position;
            // An exact match shows that the branch was drawn from this update's main bolt and not
            // from an earlier one.
            EXPECT_EQ(branch->segments[0].position.x, from.x);
        }
    }
    EXPECT_TRUE(sawThree);
    EXPECT_EQ(particles.AliveCount(), lightning->GetBoltCount());
}

TEST_F(LightningBolts, AGoneEndActorEndsTheLightning)
{
    Lightning* lightning = Make(-1, false);
    lightning->Update(0.01f);
    // The actor is taken out of the level before it is deleted, so the level does not keep a
    // dangling pointer.
    level.RemoveActor(end);
    delete end;
    end = nullptr;
    lightning->Update(0.01f);
    EXPECT_TRUE(lightning->deletePending);
    EXPECT_EQ(particles.AliveCount(), 0);

    // The event's "turnon" 0 ends the bolts that start at an actor.
    end = Level::AddAndInitialiseActor(&level, new Actor("end", "", ""), nullptr);
    Lightning* other = Make(-1, false);
    other->Update(0.01f);
    // The actor given here is the end of the bolt, not its start, so nothing is ended.
    Lightning::EndBoltsFrom(end);
    EXPECT_FALSE(other->deletePending);
    Lightning::EndBoltsFrom(start);
    EXPECT_TRUE(other->deletePending);
}

TEST_F(LightningBolts, HotPointsGiveTheEndsOfTheBolt)
{
    Lightning* lightning = Make(-1, false);
    lightning->SetArch(0.0f);
    // Moving the start off the origin tells the two possible starts apart: z 0 from the hot point,
    // z 30 from the actor.
    start->SetPosition({0, 0, 30});
    // The start actor's type has no hot point 0: its matrix is the
    // identity, so the bolt starts at the origin, not at the actor.
    lightning->SetHotPoints(0, -1);
    lightning->Update(0.01f);
    const LightningBolt* bolt = lightning->GetBolt(0);
    EXPECT_EQ(bolt->segments[0].position.z, 0.0f);
    // The -1 asks for no hot point at this end, so the bolt still ends at the actor's own
    // position.
    EXPECT_EQ(bolt->segments[size_t(bolt->count) - 1].position.x, 10.0f);
    EXPECT_EQ(lightning->position.z, 30.0f);  // the actor itself stays with its start actor
}

} // namespace

namespace {

TEST_F(LightningBolts, ATrailDeletedByTheParticlesIsLeftAlone)
{
    Lightning* lightning = Make(-1, false);
    level.time = 5.0f;
    lightning->Update(0.01f);
    const LightningBolt* bolt = lightning->GetBolt(0);
    ASSERT_TRUE(bolt->trail.IsLive());
    Particle* first = TrailParticles::Of(bolt->trail);
    // The particles delete the trail (it aged out): the bolt's reference
    // reads null and its next emission does not finish it.
    particles.trails.erase(first);
    EXPECT_FALSE(bolt->trail.IsLive());
    lightning->Update(0.01f);
    // A particle without an entry reads false here, so this holds only if FinishSwoosh was never
    // called for its trail.
    EXPECT_FALSE(particles.finished[first]);
    EXPECT_TRUE(bolt->trail.IsLive()) << "the new particle's trail";
}

TEST_F(LightningBolts, ABoltParticleThatDiedByItselfIsNotKilledAgain)
{
    // Branches are on so that their particles go through the same check as the main bolt's.
    Lightning* lightning = Make(-1, true);
    lightning->Update(0.01f);
    Particle* first = TrailParticles::Of(lightning->GetBolt(0)->trail);
    // Its life ran out before the next frame: its slot may be another's now.
    particles.Free(first);
    lightning->Update(0.01f);
    EXPECT_EQ(particles.killsOfFreed, 0);
    // The trail is a separate object that is still live, so it has to be finished even though its
    // particle is not killed.
    EXPECT_TRUE(particles.finished[first]) << "its trail still ends";
    EXPECT_NE(TrailParticles::Of(lightning->GetBolt(0)->trail), first);
    for (int update = 0; update < 20; ++update) {
        // Freeing changes only a flag and the freed set, never the spawned list, so the loop may
        // free while it walks. Updates 0, 3, 6 and so on free all living particles, and the
        // updates between draw normally.
        for (const auto& spawned : particles.spawned)
            if (spawned->alive && update % 3 == 0)
                particles.Free(reinterpret_cast<Particle*>(spawned.get()));
        lightning->Update(0.01f);
    }
    lightning->Destroy();
    EXPECT_EQ(particles.killsOfFreed, 0);
    // Destroy has to kill the particles that are still alive while passing over the freed ones.
    EXPECT_EQ(particles.AliveCount(), 0);
}

TEST_F(LightningBolts, ALevelDeletedWithLiveBoltsLeavesTheirParticlesToIt)
{
    // The level resets its particles before it deletes its actors: a bolt
    // still drawing must not reach for its particle then.
    auto stormy = std::make_unique<Level>("gone");
    Actor* from = Level::AddAndInitialiseActor(stormy.get(), new Actor("from", "", ""), nullptr);
    Actor* to = Level::AddAndInitialiseActor(stormy.get(), new Actor("to", "", ""), nullptr);
    to->SetPosition({10, 0, 0});
    Lightning* lightning = new Lightning;
    lightning->SetActors(from, to);
    lightning->SetEffect("bolt.eff");
    lightning->SetBranches(true);
    Level::AddAndInitialiseActor(stormy.get(), lightning, nullptr);
    for (int update = 0; update < 5; ++update)
        lightning->Update(0.01f);
    // Makes sure a bolt is drawing when the level goes; otherwise no kill could be missed or
    // counted.
    ASSERT_GE(particles.AliveCount(), 1);
    stormy.reset();
    EXPECT_TRUE(particles.reset);
    EXPECT_EQ(particles.killsAfterReset, 0);
    // Shows that the lightning really was deleted with the level, so the zero above does not come
    // from a destructor that never ran.
    EXPECT_EQ(Lightning::GetLiveCount(), 0);
}

} // namespace
