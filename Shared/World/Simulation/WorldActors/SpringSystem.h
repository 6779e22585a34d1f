#pragma once
// A mass-spring system: particles in two buffers (the current state and the
// next one, swapped after every step) and springs between pairs of them.
// A particle of inverse mass 0 stays where it is.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"

class SpringSystem {
public:
    struct Particle {
        Vec3 position{0.0f, 0.0f, 0.0f};
        Vec3 velocity{0.0f, 0.0f, 0.0f};
        Vec3 force{0.0f, 0.0f, 0.0f};
        float inverseMass = 1.0f;
        float damping = 0.0f;  // of the spring made from this particle to the next
    };
    struct Spring {
        int32_t a = 0;
        int32_t b = 0;
        float restLength = 0.0f;
        float stiffness = 0.0f;
        float damping = 0.0f;
        int32_t word = 0;
    };
    // The stiffness of the springs of a chain.
    static constexpr float kChainStiffness = 8.4f;

    SpringSystem() = default;
    SpringSystem(const SpringSystem&) = delete;
    SpringSystem& operator=(const SpringSystem&) = delete;

    // n particles in both buffers, the first at rest with inverse mass 1;
    // the springs are dropped.
    void Resize(int32_t n);
    // Rest length: the particles' current distance.
    void AddSpring(int32_t a, int32_t b, float stiffness, float damping, int32_t word);
    // The first buffer current; a spring between each particle and the next
    // with that particle's damping.
    void BuildChain();
    // The current buffer copied into the next.
    void CopyCurrentToNext();
    void ClearForces();
    void ComputeForces(Vector<Particle>& particles);
    void Integrate(float dt, const Vector<Particle>& current, Vector<Particle>& next);
    void Step(float dt);

    int32_t GetParticleCount() const { return m_particleCount; }
    int32_t GetSpringCount() const { return int32_t(m_springs.Count()); }
    // Of the current buffer; the index must be in range.
    Particle& GetParticle(int32_t index) { return (*m_current)[size_t(index)]; }
    const Spring& GetSpring(int32_t index) const { return m_springs[size_t(index)]; }

    // ---- Members, in order ----
    Vec3 gravity{0.0f, -0.02f, 0.0f};
    float damping = 0.4f;
    float stiffness = 5.0f;

private:
    Vector<Particle> m_first;
    Vector<Particle> m_second;
    Vector<Particle>* m_current = &m_first;
    Vector<Particle>* m_next = &m_second;
    int32_t m_particleCount = 0;
    Vector<Spring> m_springs;
};
