#pragma once
// A particle as a world holder keeps it from one frame to the next (a
// lightning bolt's). Made by the particle service: the level's reads null
// once the particle is freed (it died by itself, was killed, or went with
// the level's particles), so a slot that a new particle takes later is
// never mistaken for it. This base, for a service that cannot tell, keeps
// the pointer as given.
class Particle;

class ParticleWatch {
public:
    explicit ParticleWatch(Particle* particle) : m_particle(particle) {}
    virtual ~ParticleWatch() = default;
    ParticleWatch(const ParticleWatch&) = delete;
    ParticleWatch& operator=(const ParticleWatch&) = delete;

    virtual Particle* Get() const { return m_particle; }

private:
    Particle* m_particle;
};
