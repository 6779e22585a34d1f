#pragma once
// What the events raised inside a particle's sweep read: the particle being
// swept, how many responses the step has solved and how much of the step is
// left. One sweep runs at a time, on the game thread.
#include <cstdint>

class Particle;

struct ParticleCollisionContext {
    Particle* sweptParticle = nullptr;
    int32_t responsesSolved = 0;
    // -1 once a contact was passed without solving its contact time.
    float timeLeft = 0.0f;

    static ParticleCollisionContext& Get();
};
