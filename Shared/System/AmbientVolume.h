#pragma once
// One ambient light volume: a box of the world divided into a grid of colour
// samples that shaders read as a volume texture on stage 3, and the scene's
// ambient colour. Read from the file a mesh names ("LIVO"): raw A8R8G8B8
// samples, DXT1 blocks or an octree of 4 x 4 x 4 blocks. Files that do not
// hold what their header says leave the volume invalid, so items bind the
// white fallback.
#include <cstdint>

struct VolumeOctreeNode;
class Iff;
class Level;

class AmbientVolume {
public:
    enum Kind : int32_t { None = 0, Raw = 1, Block = 2, Octree = 3 };
    // Largest grid accepted: 4M samples (16 MB of raw samples).
    static constexpr int64_t kMaxSamples = 4 * 1024 * 1024;
    // Files are read whole; a grid of the most samples fits well within this.
    static constexpr int32_t kMaxFileBytes = 64 * 1024 * 1024;
    // Deeper octrees would split cells far below any useful size.
    static constexpr int32_t kMaxOctreeDepth = 10;

    using Sampler = int32_t (*)(const AmbientVolume& volume, int32_t x, int32_t y, int32_t z);

    AmbientVolume();
    virtual ~AmbientVolume();
    AmbientVolume(const AmbientVolume&) = delete;
    AmbientVolume& operator=(const AmbientVolume&) = delete;

    virtual void Bind(const void*, uint32_t) {}
    virtual void Rebind() {}
    // The material's vertex kind, handed on for every material drawn.
    virtual void ApplyVertexKind(int32_t) {}
    virtual bool Upload() { return false; }
    // The base makes a raw 4 x 4 x 4 volume of white samples, ambient black.
    virtual void ResetVolume();

    // A missing file keeps the previous contents (with the new owner).
    void Load(const char* name, Level* owner);
    // When the level owns the volume it is reset; the ambient colour becomes
    // 0.1 grey in every case.
    void OnLevelDestroyed(Level* level);
    // The packed sample of a cell (-1 when there is none).
    int32_t Sample(int32_t x, int32_t y, int32_t z) const { return sampler ? sampler(*this, x, y, z) : -1; }

    static int32_t SampleRaw(const AmbientVolume& volume, int32_t x, int32_t y, int32_t z);
    static int32_t SampleBlock(const AmbientVolume& volume, int32_t x, int32_t y, int32_t z);
    static int32_t SampleOctree(const AmbientVolume& volume, int32_t x, int32_t y, int32_t z);
    // A 4 x 4 x 4 block's sample: colour 0 when the selector bits are set.
    static int32_t DecodeBlock(const uint8_t* block, int32_t x, int32_t y, int32_t z);

    int32_t invalid = 1;
    float largestCellSize = 0.0f;
    float ambient[3] = {0, 0, 0};
    float scale3[3] = {1.0f, 1.0f, 1.0f};
    Level* owner = nullptr;
    uint8_t* samples = nullptr;
    int64_t sampleBytes = 0;
    float minimum[3] = {0, 0, 0};
    float maximum[3] = {1, 1, 1};
    float samplesPerUnit[3] = {0, 0, 0};
    uint32_t nx = 0, ny = 0, nz = 0;
    int32_t octreeSampleCount = 0;
    float unused = 0.0f;
    float offset[4] = {0, 0, 0, 0};
    float scale[4] = {1, 1, 1, 1};
    float cellSize[3] = {0, 0, 0};
    int32_t kind = None;
    VolumeOctreeNode* octree = nullptr;
    Sampler sampler = nullptr;

protected:
    void SetBounds(const float* low, const float* high, uint32_t x, uint32_t y, uint32_t z);
    void FreeSamples();
    void DeleteOctree();

private:
    bool ReadFile(Iff& file, const char* name);
    bool ReadOctreeNode(Iff& file, VolumeOctreeNode* node, int32_t depth, int32_t* total);
};
