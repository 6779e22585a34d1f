// Apart from the rest of the library: it reaches the particle runtime.
#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"

Particle* ParticleLibrary::SpawnEffect(const String& name, ParticleManager* manager, float time,
    int32_t hasTransform, const Matrix* transform, Particle* parent, int32_t index, EffectHandle* handle)
{
    EffectDefinition* effect = FindEffectDefinition(NameHash::Compute(name.CStr()));
    if (!effect)
        return nullptr;
    return effect->Spawn(manager, time, hasTransform, transform, parent, index, handle);
}
