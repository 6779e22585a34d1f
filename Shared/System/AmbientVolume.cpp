/*
 * Loads a grid of ambient light colours from a chunked file and answers which packed colour a cell
 * holds. Load reads the file into memory, checks its chunk table and passes it to ReadFile, which
 * validates the header before it drops the old contents, then fills a flat sample buffer or an
 * octree. `sampler` is set to the function that reads the chosen layout and Sample calls through
 * it, so sides, buffer, kind and sampler must change together. A file refused at either stage
 * leaves no samples, no sampler and `invalid` at 1.
 */
#include "Shared/System/AmbientVolume.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/VolumeOctreeNode.h"

namespace {

constexpr float kDefaultAmbient = 0.1f;

uint32_t ReadWord(const uint8_t* bytes)
{
    // Assembled byte by byte, lowest first, so the address needs no alignment.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// 5:6:5 fields into 8-bit channels without bit replication.
int32_t Expand565(uint32_t colour)
{
    const uint32_t red = (colour >> 11) & 31, green = (colour >> 5) & 63, blue = colour & 31;
    // White, 0xFFFF, becomes 0xF8FCF8. The top byte stays 0, so a decoded colour can't be mistaken
    // for the -1 that means no sample.
    return int32_t(red << 19 | green << 10 | blue << 3);
}

} // namespace

AmbientVolume::AmbientVolume() = default;

AmbientVolume::~AmbientVolume()
{
    FreeSamples();
    DeleteOctree();
}

void AmbientVolume::FreeSamples()
{
    // Pointer and size are cleared with the buffer: a second call does nothing, and SampleRaw and
    // SampleBlock then answer -1.
    delete[] samples;
    samples = nullptr;
    sampleBytes = 0;
}

void AmbientVolume::DeleteOctree()
{
    delete octree;
    octree = nullptr;
}

void AmbientVolume::SetBounds(const float* low, const float* high, uint32_t x, uint32_t y, uint32_t z)
{
    const uint32_t n[3] = {x, y, z};
    nx = x;
    ny = y;
    nz = z;
    largestCellSize = 0.0f;
    for (int i = 0; i < 3; ++i) {
        minimum[i] = low[i];
        maximum[i] = high[i];
        const float extent = high[i] - low[i];
        offset[i] = -low[i];
        scale[i] = 1.0f / extent;
        samplesPerUnit[i] = float(n[i] - 1) / extent;
        cellSize[i] = extent / float(n[i]);
        if (cellSize[i] > largestCellSize)
            largestCellSize = cellSize[i];
    }
    offset[3] = 0.0f;
    scale[3] = 1.0f;
}

void AmbientVolume::ResetVolume()
{
    const float low[3] = {0, 0, 0}, high[3] = {1, 1, 1};
    DeleteOctree();
    FreeSamples();
    SetBounds(low, high, 4, 4, 4);
    // 64 samples of 4 bytes, 256 in all.
    sampleBytes = 4 * 4 * 4 * 4;
    samples = new uint8_t[size_t(sampleBytes)];
    std::memset(samples, 0xFF, size_t(sampleBytes));
    kind = Raw;
    sampler = SampleRaw;
    ambient[0] = ambient[1] = ambient[2] = 0.0f;
    invalid = 0;
}

void AmbientVolume::OnLevelDestroyed(Level* level)
{
    if (level == owner)
        ResetVolume();
    // Must follow the reset, which sets the ambient colour to black.
    ambient[0] = ambient[1] = ambient[2] = kDefaultAmbient;
}

void AmbientVolume::Load(const char* name, Level* level)
{
    owner = level;
    if (!name || !*name)
        return;
    // Read whole and checked first: a damaged chunk table is the file's
    // fault, not a reason to stop the game as Iff's own open would.
    FileHandleRef handle = g_fileHooks.Open(ResolveGamePath(name), "rb");
    if (!handle)
        return;
    const int32_t length = g_fileHooks.Length(handle);
    // A length of zero or less, or above the cap, leaves the vector empty; `read` is then false
    // and the file is refused below.
    std::vector<uint8_t> bytes(length > 0 && length <= kMaxFileBytes ? size_t(length) : 0);
    const bool read = !bytes.empty() && g_fileHooks.Read(handle, bytes.data(), length) == length;
    // Closed before the result is judged, so both outcomes release the handle.
    g_fileHooks.Close(handle);
    int32_t imageSize = 0;
    Iff file;
    if (!read || !Iff::checkImage(bytes.data(), bytes.size(), &imageSize)) {
        LogPrintf("AmbientVolume: '%s' refused: %s\n", name,
                  length > kMaxFileBytes ? "the file is longer than 64 MiB" : "its chunk table is damaged");
        FreeSamples();
        DeleteOctree();
        kind = None;
        sampler = nullptr;
        invalid = 1;
        return;
    }
    file.openMemory(name, bytes.data(), bytes.size());
    if (!ReadFile(file, name)) {
        // What the file holds cannot be trusted: the fallback is drawn.
        FreeSamples();
        DeleteOctree();
        kind = None;
        sampler = nullptr;
        invalid = 1;
    }
    file.close();
}

bool AmbientVolume::ReadFile(Iff& file, const char* name)
{
    auto refuse = [name](const char* reason) {
        LogPrintf("AmbientVolume: '%s' refused: %s\n", name, reason);
        return false;
    };
    if (!file.seekForm("FILE", 0))
        return refuse("no FILE form");
    if (!file.seekChunk("HEAD", 0))
        return refuse("no HEAD chunk");
    int32_t headKind = 0, n[3] = {0, 0, 0};
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    {
        ChunkFields fields(file);
        fields.Int(&headKind);
        for (float& v : low)
            fields.Float(&v);
        for (float& v : high)
            fields.Float(&v);
        for (int32_t& v : n)
            fields.Int(&v);
        // The chunk is left before the length is judged, so a refusal does not skip the exit.
        file.exitChunk();
        if (fields.IsShort())
            return refuse("HEAD is shorter than its fields");
    }
    // SetBounds divides by the extents and the sides, so they are checked here. The negated
    // comparison also refuses a box of no thickness.
    for (int i = 0; i < 3; ++i) {
        if (n[i] < 1)
            return refuse("a grid side is below 1");
        if (!std::isfinite(low[i]) || !std::isfinite(high[i]) || !(high[i] > low[i]))
            return refuse("the bounds are not a box");
    }
    // Two sides at most fill 62 bits; the third is only taken on below the cap.
    int64_t count = int64_t(n[0]) * n[1];
    // The first test stops an oversized product before it is multiplied again. 2048 x 2048 x 1 is
    // exactly the cap and passes; with a third side of 2 it is refused.
    if (count > kMaxSamples || count * n[2] > kMaxSamples)
        return refuse("the grid holds too many samples");
    count *= n[2];
    // From here on the previous contents are gone, so a later refusal relies on Load to clear what
    // was partly filled.
    FreeSamples();
    DeleteOctree();
    kind = None;
    sampler = nullptr;
    SetBounds(low, high, uint32_t(n[0]), uint32_t(n[1]), uint32_t(n[2]));
    ambient[0] = ambient[1] = ambient[2] = 0.0f;
    // AMBI is optional: without it the ambient colour stays black.
    if (file.seekChunk("AMBI", 0)) {
        ChunkFields fields(file);
        float colour[3] = {0, 0, 0};
        for (float& c : colour)
            fields.Float(&c);
        file.exitChunk();
        if (fields.IsShort())
            return refuse("AMBI is shorter than its colour");
        std::memcpy(ambient, colour, sizeof colour);
    }
    if (headKind == Octree) {
        octree = new VolumeOctreeNode;
        // Only the root gets its bounds from the volume; ReadOctreeNode derives the others by
        // halving.
        std::memcpy(octree->minimum, minimum, sizeof minimum);
        std::memcpy(octree->maximum, maximum, sizeof maximum);
        if (file.seekForm("LVNO", 0)) {
            int32_t total = 0;
            const bool read = ReadOctreeNode(file, octree, 0, &total);
            file.exitForm();
            if (!read)
                return refuse("the octree does not hold its nodes");
            // Leaves add 64 each to the total, so this holds 32 per leaf: eight leaves give 512,
            // then 256.
            octreeSampleCount = total / 2;
        }
        kind = Octree;
        sampler = SampleOctree;
    } else {
        int64_t bytes = count * 4;
        if (headKind == Block) {
            if (n[0] % 4 || n[1] % 4 || n[2] % 4)
                return refuse("block-compressed sides must be multiples of 4");
            // Half a byte per sample: a 4 x 4 x 4 block takes 32 bytes where raw samples take 256.
            bytes = count / 2;
        }
        if (!file.seekChunk("BHVO", 0))
            return refuse("no BHVO chunk");
        // The exact match is what lets the read below fill the buffer without overrunning it or
        // leaving a rest.
        if (file.chunkLength() != bytes) {
            file.exitChunk();
            return refuse("BHVO does not hold the grid's samples");
        }
        samples = new uint8_t[size_t(bytes)];
        sampleBytes = bytes;
        file.readBytes(samples, int32_t(bytes));
        file.exitChunk();
        // Kind 0 keeps its samples for point queries but draws with the
        // white fallback; the other unknown kinds are raw samples.
        kind = headKind == Block ? Block : headKind == None ? None : Raw;
        sampler = headKind == Block ? SampleBlock : SampleRaw;
        // An override finds the bounds, samples, kind and sampler already set.
        Upload();
    }
    file.exitForm();
    invalid = 0;
    return true;
}

// Reads the node's own block, then either finds no child form and makes it a leaf, or requires
// eight children and recurses. The caller has already entered the node's form and leaves it again;
// `total` grows by the samples of the leaves below.
bool AmbientVolume::ReadOctreeNode(Iff& file, VolumeOctreeNode* node, int32_t depth, int32_t* total)
{
    // The nesting comes from the file, so this bounds the recursion: depth 10 is read, 11 refuses
    // the file.
    if (depth > kMaxOctreeDepth)
        return false;
    if (!file.seekChunk("LHVO", 0))
        return false;
    // The block has a fixed size, so any other chunk length is refused before the read.
    if (file.chunkLength() != int32_t(sizeof node->block)) {
        file.exitChunk();
        return false;
    }
    file.readBytes(node->block, int32_t(sizeof node->block));
    file.exitChunk();
    if (!file.seekNextForm("LVNO", 0)) {
        node->sampleCount = 64;
        node->cellsPerEdge = 4;
        *total += 64;
        return true;
    }
    int32_t sum = 0;
    for (int32_t k = 0; k < 8; ++k) {
        // The search above has already entered the first child's form, so only the other seven are
        // sought here.
        if (k > 0 && !file.seekNextForm("LVNO", 0))
            return false;
        auto* child = new VolumeOctreeNode;
        // Linked before it is read, so a failure further down leaves no node outside the tree.
        node->children[k] = child;
        // Bits 0, 1 and 2 choose the upper half in x, y and z: child 5 is upper x, lower y, upper
        // z. SampleOctree numbers its octants the same way.
        const int bits[3] = {k & 1, (k >> 1) & 1, (k >> 2) & 1};
        for (int i = 0; i < 3; ++i) {
            const float half = (node->minimum[i] + node->maximum[i]) * 0.5f;
            child->minimum[i] = bits[i] ? half : node->minimum[i];
            child->maximum[i] = bits[i] ? node->maximum[i] : half;
        }
        int32_t childTotal = 0;
        const bool read = ReadOctreeNode(file, child, depth + 1, &childTotal);
        file.exitForm();
        if (!read)
            return false;
        sum += childTotal;
    }
    // Leaves are recognised by their first child.
    for (VolumeOctreeNode* child : node->children)
        if (!child)
            return false;
    node->sampleCount = sum;
    *total += sum;
    return true;
}

int32_t AmbientVolume::SampleRaw(const AmbientVolume& v, int32_t x, int32_t y, int32_t z)
{
    if (!v.samples || x < 0 || y < 0 || z < 0 || uint32_t(x) >= v.nx || uint32_t(y) >= v.ny || uint32_t(z) >= v.nz)
        return -1;
    // x runs fastest, then y, then z. With nx 8 and ny 4, cell (3, 2, 1) is 3 + (2 + 4) * 8 = 51,
    // at byte 204.
    const int64_t index = x + (int64_t(y) + int64_t(z) * v.ny) * v.nx;
    if ((index + 1) * 4 > v.sampleBytes)
        return -1;
    return int32_t(ReadWord(v.samples + index * 4));
}

int32_t AmbientVolume::SampleBlock(const AmbientVolume& v, int32_t x, int32_t y, int32_t z)
{
    if (!v.samples || x < 0 || y < 0 || z < 0)
        return -1;
    // Counted in 32-bit words. A block is four z slices of two words, a row of blocks 2 * nx
    // words, and a layer four cells deep nx * ny / 2. With nx and ny 8, cell (5, 6, 3) gives 0 +
    // 14 + 16 = 30.
    const int64_t index = int64_t(v.nx) * v.ny / 2 * (z / 4) + 2 * ((x / 4) * 4 + z % 4) + 2 * int64_t(v.nx) * (y / 4);
    const int64_t words = int64_t(v.nx) * v.ny * v.nz / 8;
    if (!(index + 1 < words) || (index + 2) * 4 > v.sampleBytes)
        return -1;
    const uint32_t colours = ReadWord(v.samples + index * 4);
    const uint32_t selectors = ReadWord(v.samples + (index + 1) * 4);
    const uint32_t shift = 2 * uint32_t((x % 4) + 4 * (y % 4));
    return Expand565((selectors >> shift) != 0 ? colours & 0xFFFF : colours >> 16);
}

int32_t AmbientVolume::DecodeBlock(const uint8_t* block, int32_t x, int32_t y, int32_t z)
{
    if (x < 0 || x > 3 || y < 0 || y > 3 || z < 0 || z > 3)
        return -1;
    // Each z slice takes 8 bytes, colours first and selectors 4 bytes on: z = 2 reads bytes 16 to
    // 23.
    const uint32_t colours = ReadWord(block + z * 8);
    const uint32_t selectors = ReadWord(block + z * 8 + 4);
    const uint32_t shift = 2 * uint32_t(x + 4 * y);
    return Expand565((selectors >> shift) != 0 ? colours & 0xFFFF : colours >> 16);
}

int32_t AmbientVolume::SampleOctree(const AmbientVolume& v, int32_t x, int32_t y, int32_t z)
{
    const VolumeOctreeNode* node = v.octree;
    if (!node || x < 0 || y < 0 || z < 0 || uint32_t(x) >= v.nx || uint32_t(y) >= v.ny || uint32_t(z) >= v.nz)
        return -1;
    int32_t extent[3] = {int32_t(v.nx), int32_t(v.ny), int32_t(v.nz)};
    int32_t p[3] = {x, y, z};
    // Each step halves the extent and makes p relative to the chosen child. In a grid of side 16
    // with one split, cell (10, 3, 8) goes to octant 5 with p = (2, 3, 0).
    while (!node->IsLeaf()) {
        int32_t octant = 0;
        for (int i = 0; i < 3; ++i) {
            extent[i] /= 2;
            // A side of 1 halves to 0; it then stays in the lower half.
            if (extent[i] > 0 && p[i] >= extent[i]) {
                octant |= 1 << i;
                p[i] -= extent[i];
            }
        }
        node = node->children[octant];
    }
    int32_t cell[3];
    for (int i = 0; i < 3; ++i) {
        // Scales the position in the leaf to its 4 cells per edge: an extent of 8 gives step 2, so
        // (2, 3, 0) reads cell (1, 1, 0). The step is at least 1 and a zero extent skips the
        // modulo, so neither divides by zero.
        const int32_t step = extent[i] / 4 > 0 ? extent[i] / 4 : 1;
        cell[i] = (extent[i] > 0 ? p[i] % extent[i] : 0) / step;
    }
    return DecodeBlock(node->block, cell[0], cell[1], cell[2]);
}
