/*
 * Simulates particles joined by damped springs with explicit Euler steps. Forces are summed into
 * the current buffer, the next buffer is computed from it, and the two pointers are swapped. A
 * caller resizes, fills in the particles, builds the chain and copies the state across; after that
 * it clears the forces before each step, as Integrate carries them along.
 */
#include "Shared/World/Simulation/WorldActors/SpringSystem.h"

void SpringSystem::Resize(int32_t n)
{
    if (n < 0)
        n = 0;
    m_first.Resize(size_t(n), Particle{});
    m_second.Resize(size_t(n), Particle{});
    for (size_t i = 0; i < m_first.Count(); ++i) {
        m_first[i].velocity = Vec3{0.0f, 0.0f, 0.0f};
        m_first[i].force = Vec3{0.0f, 0.0f, 0.0f};
        m_first[i].inverseMass = 1.0f;
    }
    m_particleCount = n;
    m_springs.Resize(0, Spring{});
    m_current = &m_first;
    m_next = &m_second;
}

void SpringSystem::AddSpring(int32_t a, int32_t b, float springStiffness, float springDamping, int32_t word)
{
    Spring s;
    s.a = a;
    s.b = b;
    // The spring is at rest at the present distance, so positions must be set before this call.
    s.restLength = ((*m_current)[size_t(a)].position - (*m_current)[size_t(b)].position).Length();
    s.stiffness = springStiffness;
    s.damping = springDamping;
    s.word = word;
    m_springs.PushBack(s);
}

void SpringSystem::BuildChain()
{
    m_current = &m_first;
    m_next = &m_second;
    m_springs.Resize(0, Spring{});
    if (m_particleCount < 2)
        return;
    // Joins n particles with n - 1 springs.
    for (int32_t i = 0; i + 1 < m_particleCount; ++i)
        AddSpring(i, i + 1, kChainStiffness, m_first[size_t(i)].damping, 1);
}

void SpringSystem::CopyCurrentToNext()
{
    for (size_t i = 0; i < m_current->Count(); ++i)
        (*m_next)[i] = (*m_current)[i];
}

void SpringSystem::ClearForces()
{
    for (size_t i = 0; i < m_current->Count(); ++i)
        (*m_current)[i].force = Vec3{0.0f, 0.0f, 0.0f};
}

void SpringSystem::ComputeForces(Vector<Particle>& particles)
{
    for (size_t i = 0; i < particles.Count(); ++i) {
        Particle& p = particles[i];
        // Dividing by the inverse mass multiplies by the mass, which Integrate cancels again, so
        // all movable particles fall equally fast. Pinned ones are left out to avoid dividing by
        // zero.
        if (p.inverseMass != 0.0f)
            p.force += gravity / p.inverseMass;
        p.force -= p.velocity * damping;
    }
    for (size_t i = 0; i < m_springs.Count(); ++i) {
        const Spring& s = m_springs[i];
        Particle& a = particles[size_t(s.a)];
        Particle& b = particles[size_t(s.b)];
        Vec3 d = a.position - b.position;
        float length = d.Length();
        // Coincident particles give no direction to pull along.
        if (!(length > 0.0f))
            continue;
        Vec3 u = d / length;
        // Negative when stretched, which draws the ends together: rest length 1, length 1.5,
        // spring stiffness 8.4 and no relative speed give -4.2, and a system stiffness of 5 makes
        // that a pull of 21.
        float f = -(Dot(u, a.velocity - b.velocity) * s.damping + (length - s.restLength) * s.stiffness);
        Vec3 pull = u * (stiffness * f);
        a.force += pull;
        b.force -= pull;
    }
}

void SpringSystem::Integrate(float dt, const Vector<Particle>& current, Vector<Particle>& next)
{
    for (size_t i = 0; i < current.Count(); ++i) {
        const Particle& c = current[i];
        Particle& n = next[i];
        n.velocity = c.velocity + c.force * (dt * c.inverseMass);
        n.inverseMass = c.inverseMass;
        n.damping = c.damping;
        n.force = c.force;
        // Moves by the old velocity, so a force changes the position only from the following step
        // on.
        n.position = c.position + c.velocity * dt;
    }
}

void SpringSystem::Step(float dt)
{
    ComputeForces(*m_current);
    Integrate(dt, *m_current, *m_next);
    // GetParticle now reads the new state; a particle reference taken before the step points into
    // the old buffer.
    Vector<Particle>* swap = m_current;
    m_current = m_next;
    m_next = swap;
}
