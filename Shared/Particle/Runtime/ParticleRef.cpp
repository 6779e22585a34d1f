/*
 * Keeps a doubly linked list of references for each particle, with a map from the particle to the
 * head of its list. Set moves one reference between lists, and ForgetParticle empties a whole list
 * at once. A particle has a map entry exactly while it has references, and PF_WATCHED follows the
 * entry.
 */
#include "Shared/Particle/Runtime/ParticleRef.h"

#include <unordered_map>
#include <vector>

namespace {

// The first reference of each watched particle; the others hang off it.
std::unordered_map<Particle*, ParticleRef*>& Watched()
{
    static std::unordered_map<Particle*, ParticleRef*> watched;
    return watched;
}

} // namespace

void ParticleRef::Set(Particle* particle)
{
    if (particle == m_particle)
        return;
    if (m_particle) {
        auto& watched = Watched();
        if (m_previous) {
            m_previous->m_next = m_next;
        } else {
            // No previous link means this reference is the head, so the map entry passes to the
            // next one, or goes with the last.
            auto it = watched.find(m_particle);
            if (m_next)
                it->second = m_next;
            else {
                watched.erase(it);
                m_particle->m_flags &= ~PF_WATCHED;
            }
        }
        if (m_next)
            m_next->m_previous = m_previous;
        m_next = m_previous = nullptr;
    }
    m_particle = particle;
    if (particle) {
        ParticleRef*& first = Watched()[particle];
        m_next = first;
        if (first)
            first->m_previous = this;
        first = this;
        particle->m_flags |= PF_WATCHED;
    }
}

void ParticleRef::ForgetParticle(Particle* particle)
{
    auto& watched = Watched();
    auto it = watched.find(particle);
    if (it == watched.end())
        return;
    for (ParticleRef* ref = it->second; ref;) {
        ParticleRef* next = ref->m_next;
        ref->m_particle = nullptr;
        ref->m_next = ref->m_previous = nullptr;
        ref = next;
    }
    watched.erase(it);
    // Its holders' view marks go with their references.
    particle->m_flags &= ~(PF_WATCHED | PF_VIEW_MARKS);
}

void ParticleRef::ForgetManager(ParticleManager* manager)
{
    // Collected first because ForgetParticle erases map entries, which would invalidate the
    // iterator of a loop over the map.
    std::vector<Particle*> gone;
    for (const auto& entry : Watched())
        if (entry.first->GetManager() == manager)
            gone.push_back(entry.first);
    for (Particle* particle : gone)
        ForgetParticle(particle);
}

int ParticleRef::WatchedCount()
{
    return int(Watched().size());
}
