/*
 * Passes effect lookups, texture loads and releases to the material manager, each call tolerating
 * its absence, and allocates mesh handles.
 */
#include "Shared/Particle/Definitions/ParticleResources.h"

#include <new>

#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/System/MaterialManager.h"

int32_t ParticleResources::FindEffectIndex(uint32_t keyLow, uint32_t keyHigh, uint32_t mask)
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials)
        return 0;
    const int32_t index = materials->MapStateKeyA(keyLow, keyHigh, int32_t(mask));
    // A negative result becomes 0, so callers cannot tell a failed lookup from effect 0.
    return index < 0 ? 0 : index;
}

int32_t ParticleResources::LoadTextureByName(const char* fileName, int32_t effectIndex)
{
    // The effect index is narrowed to 16 bits, so it must not exceed 32767.
    MaterialManager* materials = MaterialManager::Get();
    return materials ? materials->LoadTextureByName(fileName, int16_t(effectIndex)) : -1;
}

void ParticleResources::ReleaseTexture(int32_t materialIndex)
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->ReleaseTexture(materialIndex);
}

AsyncResourceHandle* ParticleResources::CreateMesh(const char* path)
{
    // Null when memory runs out; no pointer is kept here.
    return new (std::nothrow) AsyncResourceHandle(path, 0, 0, nullptr);
}
