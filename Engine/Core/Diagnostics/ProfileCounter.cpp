/*
 * Keeps the chain of profile counters and defines the frame's own set. Each constructor puts its
 * object at the head and the destructor takes it out again, while the parent pointers describe a
 * tree that is separate from the chain order. A walk starts at First and follows Next until null.
 */
#include "Engine/Core/Diagnostics/ProfileCounter.h"

#include "Engine/Core/Containers/UnlinkFromChain.h"

namespace {

// Constant-initialised, so it is null before any constructor runs and counters in other source
// files can join in whatever order they are built.
ProfileCounter* g_firstCounter = nullptr;

} // namespace

// m_next takes the old head before the body replaces it. The name is kept as a pointer, so its
// text must outlive the counter.
ProfileCounter::ProfileCounter(const char* name, ProfileCounter* parent)
    : m_value(0), m_name(name), m_parent(parent), m_timingA{0, 0}, m_next(g_firstCounter), m_timingB{0, 0},
      m_mark(-1), m_spare(0)
{
    g_firstCounter = this;
}

ProfileCounter::~ProfileCounter()
{
    Unregister();
}

void ProfileCounter::Unregister()
{
    UnlinkFromChain(g_firstCounter, this, &ProfileCounter::m_next);
}

ProfileCounter* ProfileCounter::First()
{
    return g_firstCounter;
}

// The frame's measured areas, in this order (the list runs the other way).
namespace {

ProfileCounter g_perFrame("Per frame", nullptr);
ProfileCounter g_collision("Collision", &g_perFrame);
ProfileCounter g_regionPointTests("Region point tests", &g_collision);
ProfileCounter g_actorToActor("Actor->Actor", &g_collision);
ProfileCounter g_actorToActorQuick("Actor->Actor (quick)", &g_collision);
ProfileCounter g_octreeListings("Octree listings", &g_collision);
ProfileCounter g_rayToFace("Ray->Face", &g_collision);
ProfileCounter g_rayToFaceQuick("Ray->Face (quick)", &g_collision);
ProfileCounter g_actor("Actor", &g_perFrame);
ProfileCounter g_actorInRegionTests("Actor in region tests", &g_collision);
ProfileCounter g_updates("Updates", &g_actor);
ProfileCounter g_renders("Renders", &g_actor);
ProfileCounter g_particle("Particle", &g_perFrame);
ProfileCounter g_particleSystems("Particle Systems", &g_particle);
ProfileCounter g_particleAlways("Particle Always", &g_particle);
ProfileCounter g_particleHigh("Particle High", &g_particle);
ProfileCounter g_particleAvg("Particle Avg", &g_particle);
ProfileCounter g_particleLow("Particle Low", &g_particle);
ProfileCounter g_particleNone("Particle None", &g_particle);

} // namespace
