// The sample data's particle library in the running game: the meadow's
// precache list reads it from its pack, the director's script spawns the
// fountain, and its sparks, trails and sub-particles live until the game
// unloads the level.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SwooshRef.h"

namespace {

TEST_F(SampleWorld, TheMeadowsParticleFountainLivesWithItsTrails)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(meadow->particles, nullptr);
    WorldParticles& particles = *meadow->particles;
    // Read by the precache list from the pack before anything spawned.
    EXPECT_EQ(particles.GetLibrary()->ParticleCount(), 5u);
    // The mesh particle's mesh, built from its geometry file.
    AsyncResourceHandle* pebble = particles.GetLoader()->FindMesh(NameHash::Compute("meadow_pebble.geo"));
    ASSERT_NE(pebble, nullptr);
    EXPECT_NE(pebble->GetMeshInstance(), nullptr);
    EXPECT_EQ(particles.GetManager()->m_liveCount, 0);

    // 120 frames, then on to a second of the fountain (spawned at half a
    // second of level time).
    Frame(120);
    for (int i = 0; i < 2000 && meadow->time < 1.5f; ++i)
        Frame();
    ParticleManager& manager = *particles.GetManager();
    SwooshManager& trails = *particles.GetSwooshManager();
    int32_t subEmitters = 0, liveSubParticles = 0;
    for (int32_t priority = 0; priority < ParticleManager::kPriorities; ++priority) {
        Particle* tail = manager.PriorityTail(priority, true);
        for (Particle* p = manager.PriorityHead(priority, true)->m_priorityNext; p != tail; p = p->m_priorityNext) {
            if (p->HasFlag(PF_SUB_EMITTER)) {
                ++subEmitters;
                liveSubParticles += static_cast<SubParticleEmitter*>(p)->m_liveEmittedCount;
            }
        }
    }
    EXPECT_GT(manager.m_liveCount, 4);
    EXPECT_EQ(particles.CountEmitters(), 2);
    EXPECT_GE(trails.CountTrails(), 2);
    EXPECT_EQ(subEmitters, 1);
    EXPECT_GT(liveSubParticles, 0);
    ASSERT_GT(trails.CountTrails(), 0);
    EXPECT_GT(trails.GetTrail(0)->SampleCount(), 2);

    // Unloading the game frees the effect with its trails.
    SwooshRef trail(trails.GetTrail(0));
    SendMessageA(app->Window(), WM_CLOSE, 0, 0);
    app.reset();
    EXPECT_FALSE(trail.IsLive());
}

} // namespace
