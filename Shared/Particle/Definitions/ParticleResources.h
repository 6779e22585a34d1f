#pragma once
// What the particle loader needs of the renderer: particle textures through
// the material manager, and meshes. The program installs the material
// manager's; tests install a double that records the calls.
#include <cstdint>

class AsyncResourceHandle;

class ParticleResources {
public:
    virtual ~ParticleResources() = default;

    // The shader effect registered under the 64-bit key whose mask shares a
    // bit with `mask` (its count raised), 0 when none.
    virtual int32_t FindEffectIndex(uint32_t keyLow, uint32_t keyHigh, uint32_t mask) = 0;
    // Loads (or shares) the texture of the file; its material index.
    virtual int32_t LoadTextureByName(const char* fileName, int32_t effectIndex) = 0;
    // Drops one reference.
    virtual void ReleaseTexture(int32_t materialIndex) = 0;
    // A synchronous mesh handle of the geometry file, null when none can be
    // made; deleted by the loader.
    virtual AsyncResourceHandle* CreateMesh(const char* path);
};
