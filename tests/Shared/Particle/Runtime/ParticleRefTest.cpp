// Weak references to particles: they read null once the particle's slot is
// freed (reaped, killed with its effect, or dropped with its manager), so a
// slot handed out again is never taken for the particle that held it.
#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Runtime/ParticleRef.h"

using RuntimeTest::World;

TEST(ParticleRef, ReferencesReadNullOnceTheSlotIsFreed)
{
    World world(8);
    world.AddParticle("spark", 100.0f);
    world.AddEffect("one", {{"spark", nullptr}});
    Particle* spark = world.Spawn("one");
    ASSERT_NE(spark, nullptr);
    ParticleRef first(spark);
    ParticleRef second(spark);
    {
        ParticleRef gone(spark);
    }
    EXPECT_TRUE(spark->HasFlag(PF_WATCHED));
    ParticleRef copy(first);
    EXPECT_EQ(copy.Get(), spark);
    spark->SetAlive(false);
    EXPECT_EQ(first.Get(), spark) << "dead but not yet reaped";
    world.Frame();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    Particle* next = world.Spawn("one");
    ASSERT_EQ(next, spark) << "the same slot again";
    EXPECT_FALSE(next->HasFlag(PF_WATCHED));
    EXPECT_EQ(ParticleRef::WatchedCount(), 0);
    second.Set(next);
    second.Clear();
    EXPECT_FALSE(next->HasFlag(PF_WATCHED)) << "the last reference takes the flag away";
}

TEST(ParticleRef, APoolMadeAfreshTakesItsParticlesReferencesWithIt)
{
    World world(8);
    world.AddParticle("spark", 100.0f);
    world.AddEffect("one", {{"spark", nullptr}});
    ParticleRef ref(world.Spawn("one"));
    ASSERT_NE(ref.Get(), nullptr);
    // A new pool drops the old block without killing what was in it.
    world.manager.Init(&world.library, nullptr, nullptr, &world.list, &world.level, 8);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ParticleRef::WatchedCount(), 0);
}
