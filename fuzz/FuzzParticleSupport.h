#pragma once
// The particle targets' common ground: the platform and memory they run on,
// the input as the disk's files, resources that always load, and the
// input read as a particle pack or as the text of every particle file.
#include <cstddef>
#include <cstdint>

#include "Shared/Particle/Definitions/ParticleResources.h"

class ParticleLibrary;
class ParticleLoader;

namespace Fuzz {

// Every texture loads (the count of those held is kept), no mesh does.
class FuzzParticleResources : public ParticleResources {
public:
    int32_t FindEffectIndex(uint32_t, uint32_t, uint32_t) override { return 1; }
    int32_t LoadTextureByName(const char*, int32_t) override { return ++loaded; }
    void ReleaseTexture(int32_t) override { --loaded; }
    AsyncResourceHandle* CreateMesh(const char*) override { return nullptr; }
    int32_t loaded = 0;
};

// The headless platform, a quiet log and the frame scratch memory; the input
// is every file of the disk, and every other name asked for exists (so that
// each texture set stops after one texture). Until RemoveMemoryDisk.
void InstallParticleInput(const uint8_t* data, size_t size);

// A tree file is read as a pack ("\data\particle\a.parx", "a.emi", "a.eff"
// and the same for "b" and "c"); any other input as the text of a particle
// "a", an emitter "b" and an effect "c".
void LoadParticleInput(ParticleLibrary& library, ParticleLoader& loader, const uint8_t* data, size_t size);

} // namespace Fuzz
