#pragma once
// A weak reference to a particle: it reads null once the particle's slot is
// freed (reaped, killed, or dropped with its manager), so a slot that a new
// particle takes later is never mistaken for the old one. A particle that
// has references carries the flag PF_WATCHED; freeing it clears them.
// Main thread only.
#include "Shared/Particle/Runtime/Particle.h"

class ParticleManager;

class ParticleRef {
public:
    ParticleRef() = default;
    explicit ParticleRef(Particle* particle) { Set(particle); }
    ParticleRef(const ParticleRef& other) : ParticleRef(other.Get()) {}
    ParticleRef& operator=(const ParticleRef& other)
    {
        Set(other.Get());
        return *this;
    }
    ~ParticleRef() { Clear(); }

    void Set(Particle* particle);
    Particle* Get() const { return m_particle; }
    void Clear() { Set(nullptr); }

    // The particle leaves its slot: every reference to it reads null.
    static void ForgetParticle(Particle* particle);
    // The manager goes with its particles' slots.
    static void ForgetManager(ParticleManager* manager);
    // How many particles have references (for tests).
    static int WatchedCount();

private:
    Particle* m_particle = nullptr;
    ParticleRef* m_next = nullptr;
    ParticleRef* m_previous = nullptr;
};
