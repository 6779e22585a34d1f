#pragma once
// What the particle loader needs of the renderer: particle textures as slots
// of the material manager, and meshes. The operations go to the program's
// material manager (nothing is loaded without one); tests and fuzz targets
// derive doubles that record the calls.
#include <cstdint>

class AsyncResourceHandle;

class ParticleResources {
public:
    virtual ~ParticleResources() = default;

    // The shader effect registered under the 64-bit key whose mask shares a
    // bit with `mask` (its count raised), 0 when none.
    virtual int32_t FindEffectIndex(uint32_t keyLow, uint32_t keyHigh, uint32_t mask);
    // Loads (or shares) the texture of the file; its material index (-1
    // without a material manager).
    virtual int32_t LoadTextureByName(const char* fileName, int32_t effectIndex);
    // Drops one reference.
    virtual void ReleaseTexture(int32_t materialIndex);
    // A synchronous mesh handle of the geometry file, null when none can be
    // made; deleted by the loader.
    virtual AsyncResourceHandle* CreateMesh(const char* path);
};
