#pragma once
// A list of particle definitions spawned together, each with an optional
// emitter and a local transform. The first entry's particle is the parent
// of the others. Held by value in the particle library.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/Particle/Definitions/EffectEntry.h"

class EffectHandle;
class Particle;
class ParticleManager;

class EffectDefinition {
public:
    // The id of the empty name, no entries.
    EffectDefinition();

    void AddEntry(const EffectEntry& entry);
    // Drops the entries and takes the id of the empty name.
    void Clear();

    // Spawns the effect into the manager (the particle runtime builds it);
    // the root particle or null.
    Particle* Spawn(ParticleManager* manager, float time, int32_t hasTransform, const Matrix* transform,
        Particle* parent, int32_t index, EffectHandle* handle);

    uint32_t m_id = 0;
    int32_t m_entryCount = 0;
    // Storage from the container allocation hooks.
    Vector<EffectEntry> m_entries;
};
