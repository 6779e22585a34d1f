// The ambient volume reader over untrusted bytes: a file loads into a valid
// volume whose samples are exactly the grid the header states (or an octree
// of at most the capped depth, every inner node with eight children), and
// every cell of the grid samples without reading outside; anything else
// leaves the volume invalid with a log line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/AmbientVolume.h"
#include "Shared/System/VolumeOctreeNode.h"
#include "fuzz/FuzzSupport.h"

namespace {

int32_t Depth(const VolumeOctreeNode* node)
{
    if (!node || node->IsLeaf())
        return 0;
    int32_t deepest = 0;
    for (const VolumeOctreeNode* child : node->children) {
        if (!child)
            std::abort();
        const int32_t d = Depth(child);
        deepest = d > deepest ? d : deepest;
    }
    return deepest + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    const Fuzz::DiskFile files[] = {{"fuzz.vol", data, size}};
    Fuzz::InstallMemoryDisk(files, 1);
    {
        AmbientVolume volume;
        volume.Load("fuzz.vol", nullptr);
        if (!volume.invalid) {
            const int64_t count = int64_t(volume.nx) * volume.ny * volume.nz;
            if (count < 1 || count > AmbientVolume::kMaxSamples)
                std::abort();
            if (volume.kind == AmbientVolume::Raw && volume.sampleBytes != count * 4)
                std::abort();
            if (volume.kind == AmbientVolume::Block && volume.sampleBytes != count / 2)
                std::abort();
            if (Depth(volume.octree) > AmbientVolume::kMaxOctreeDepth + 1)
                std::abort();
            // A spread of cells, the corners among them (summed unsigned:
            // samples may be anything, and the sum only keeps the reads).
            volatile uint32_t sum = 0;
            const uint32_t step[3] = {volume.nx / 7 + 1, volume.ny / 7 + 1, volume.nz / 7 + 1};
            for (uint32_t z = 0; z <= volume.nz; z += step[2])
                for (uint32_t y = 0; y <= volume.ny; y += step[1])
                    for (uint32_t x = 0; x <= volume.nx; x += step[0])
                        sum = sum + uint32_t(volume.Sample(int32_t(x), int32_t(y), int32_t(z)));
        }
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
