#pragma once
// A data root in a temporary folder for the particle files, the game's path
// resolution onto it, frame scratch memory, the log lines, and a double of
// the renderer's particle resources that records its calls.
#include <cstdint>
#include <string>
#include <vector>

#include "Shared/Particle/Definitions/ParticleResources.h"
#include "Support/TempDir.h"

namespace ParticleTest {

class RecordingResources : public ParticleResources {
public:
    int32_t FindEffectIndex(uint32_t keyLow, uint32_t keyHigh, uint32_t mask) override;
    int32_t LoadTextureByName(const char* fileName, int32_t effectIndex) override;
    void ReleaseTexture(int32_t materialIndex) override;
    AsyncResourceHandle* CreateMesh(const char* path) override;

    std::vector<std::string> calls;
    std::vector<std::string> textures; // the file names loaded, in order
    bool failMeshes = false;
};

// While it lives: "\data\..." names resolve into the folder, scratch memory
// is set up and log lines are kept.
class DataRoot {
public:
    DataRoot();
    ~DataRoot();
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;

    // Writes a file under the root, the name in the game's form
    // ("\data\particle\spark.parx"); returns its path on disk.
    std::string Write(const std::string& name, const std::string& text) const;
    void WriteTextures(const std::string& base, int count, const std::string& extension = ".dds") const;
    std::string Resolve(const std::string& name) const;

    const std::vector<std::string>& Log() const;
    void ClearLog();
    // Lines that contain the text.
    int Count(const std::string& text) const;

    TestSupport::TempDir folder;
};

} // namespace ParticleTest
