#include "Shared/World/Simulation/Collision/StaticGeometry.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define KAVAN_WIDE_RAY_BOXES 1
#endif

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/OwnedBuffer.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

namespace {

constexpr int32_t kVertexBytes = 12;
constexpr int32_t kFaceRecordBytes = 13;
constexpr int64_t kSurfaceTypeBytes = 44;
constexpr float kNoHit = 100000.0f;
constexpr float kNoLimit = 1e30f;
constexpr float kFaceTolerance = 0.01f;
// A short ray tries a leaf's faces one by one up to this many.
constexpr int32_t kShortRayLeafFaces = 64;

StaticGeometry::Totals g_totals{};

// The counts are all 32-bit counters: taken and added as one array.
constexpr size_t kCounters = sizeof(CollisionStatistics) / sizeof(uint32_t);
static_assert(kCounters * sizeof(uint32_t) == sizeof(CollisionStatistics));

CollisionStatistics CountsSince(const CollisionStatistics& before, const CollisionStatistics& now)
{
    uint32_t a[kCounters];
    uint32_t b[kCounters];
    std::memcpy(a, &before, sizeof a);
    std::memcpy(b, &now, sizeof b);
    for (size_t i = 0; i < kCounters; ++i)
        b[i] -= a[i];
    CollisionStatistics added;
    std::memcpy(&added, b, sizeof b);
    return added;
}

void AddCounts(CollisionStatistics& counts, const CollisionStatistics& added)
{
    uint32_t a[kCounters];
    uint32_t b[kCounters];
    std::memcpy(a, &counts, sizeof a);
    std::memcpy(b, &added, sizeof b);
    for (size_t i = 0; i < kCounters; ++i)
        a[i] += b[i];
    std::memcpy(&counts, a, sizeof a);
}

// The bytes of the current chunk, freed with the holder.
class ChunkData {
public:
    explicit ChunkData(Iff& file)
    {
        m_size = file.chunkLength();
        m_bytes = static_cast<uint8_t*>(MemAlloc(size_t(m_size > 0 ? m_size : 1)));
        if (m_bytes && m_size > 0)
            file.readBytes(m_bytes, m_size);
    }
    ~ChunkData() { MemFree(m_bytes); }
    ChunkData(const ChunkData&) = delete;
    ChunkData& operator=(const ChunkData&) = delete;

    bool Valid() const { return m_bytes != nullptr; }
    int32_t Size() const { return m_size; }
    const uint8_t* At(int64_t offset) const { return m_bytes + offset; }
    bool Has(int64_t offset, int64_t bytes) const { return offset >= 0 && bytes >= 0 && offset + bytes <= m_size; }

private:
    uint8_t* m_bytes = nullptr;
    int32_t m_size = 0;
};

float LoadF32LE(const uint8_t* bytes)
{
    uint32_t word = LoadU32LE(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

uint32_t LoadU16LE(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t LoadU24LE(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
}

// Six floats in the order min x, max x, min y, max y, min z, max z.
bool ReadBoundsChunk(Iff& file, const char* tag, Bounds& out)
{
    file.seekChunk(tag, 1);
    ChunkData data(file);
    file.exitChunk();
    if (!data.Valid() || !data.Has(0, 24))
        return false;
    out.min.x = LoadF32LE(data.At(0));
    out.max.x = LoadF32LE(data.At(4));
    out.min.y = LoadF32LE(data.At(8));
    out.max.y = LoadF32LE(data.At(12));
    out.min.z = LoadF32LE(data.At(16));
    out.max.z = LoadF32LE(data.At(20));
    return true;
}

template <class T>
T* AllocArray(int64_t count)
{
    void* block = MemAlloc(size_t(count > 0 ? count : 1) * sizeof(T));
    if (block)
        std::memset(block, 0, size_t(count > 0 ? count : 1) * sizeof(T));
    return static_cast<T*>(block);
}

template <int Axis>
float Get(const Vec3& v)
{
    if constexpr (Axis == 0)
        return v.x;
    else if constexpr (Axis == 1)
        return v.y;
    else
        return v.z;
}

// One axis of the segment test: 1 for a hit, 0 for a miss, -1 to go on.
template <int Axis>
int SegmentAxis(const Vec3& start, const Vec3& motion, const Vec3& end, const Bounds& box, bool skipStill)
{
    constexpr int u = (Axis + 1) % 3;
    constexpr int v = (Axis + 2) % 3;
    if (skipStill && Get<Axis>(motion) == 0.0f)
        return -1;
    float s = Get<Axis>(start);
    float e = Get<Axis>(end);
    for (int side = 0; side < 2; ++side) {
        float plane = side == 0 ? Get<Axis>(box.min) : Get<Axis>(box.max);
        if ((s < plane && e > plane) || (s > plane && e < plane)) {
            float f = (plane - s) / (e - s);
            float pu = Get<u>(start) + Get<u>(motion) * f;
            float pv = Get<v>(start) + Get<v>(motion) * f;
            if (pu >= Get<u>(box.min) && pu <= Get<u>(box.max) && pv >= Get<v>(box.min) && pv <= Get<v>(box.max))
                return 1;
        }
        bool beyond = side == 0 ? (s < plane && e < plane) : (s > plane && e > plane);
        if (beyond)
            return 0;
    }
    return -1;
}

// Whether the segment from start to end meets the box. Planes are tried in
// the order min x, max x, min z, max z, min y, max y; `skipStill` leaves
// out the axes along which the segment does not move.
bool SegmentHitsBox(const Vec3& start, const Vec3& motion, const Bounds& box, bool skipStill)
{
    Vec3 end = start + motion;
    if (box.Contains(start) || box.Contains(end))
        return true;
    int answer = SegmentAxis<0>(start, motion, end, box, skipStill);
    if (answer < 0)
        answer = SegmentAxis<2>(start, motion, end, box, skipStill);
    if (answer < 0)
        answer = SegmentAxis<1>(start, motion, end, box, skipStill);
    return answer > 0;
}

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}


} // namespace

// An inner node of the walks' copy of the tree, a cache line long. It holds
// the boxes its children's faces can be touched in, so that a query orders
// and passes over its children without reading them.
struct StaticGeometryWalkNode {
    // Per octant: the box of the child's reach in 255ths of this node's
    // reference box (low x, y, z, then high x, y, z; low x above high x
    // for a child without faces). A child's reference box is its box
    // here, read back.
    uint8_t box[6][8];
    // The first inner child and the first leaf child; each kind follows in
    // octant order.
    uint32_t firstNode;
    uint32_t firstLeaf;
    // The octants of the children, and of those that are leaves.
    uint8_t octants;
    uint8_t leaves;
    // Children (by octant) never passed over: faces too thin to bound
    // below them, or no box.
    uint8_t loose;
    // Children (by octant) without a box.
    uint8_t unboxed;
    // Children (by octant) with faces: their boxes' low x is not above
    // their high x.
    uint8_t filled;
    uint8_t spare[3];
};
static_assert(sizeof(StaticGeometryWalkNode) == 64, "one cache line");

// A leaf of the walks' copy of the tree.
struct StaticGeometryWalkLeaf {
    // Its slice of the face list.
    uint32_t first;
    uint32_t count;
};

// What the walks keep of a face beside the face itself: how far its box of
// reach lies beyond the box of its corners, and where the rays' entries of
// the leaves that list it start (they end where the next face's start).
struct StaticGeometryFaceReach {
    // Infinite for a face without a box of reach (always tried).
    float margin;
    uint32_t firstEntry;
};

// A node a short sweep can start from, with its cube.
struct StaticGeometrySweepStart {
    Bounds cube;
    uint32_t index;
    // Bit 0: a leaf. Bits 1-3: along x, y, z its cube's low side is the
    // root's (no sibling lies below it at any level); bits 4-6: its high side.
    uint32_t flags;
};

// A node of the rays' tree, two cache lines long: up to eight children side
// by side with the boxes their faces can be touched in, in steps of the
// tree's frame (low x, y, z, then high x, y, z). Eight a node keep the tree
// shallow: a ray waits for memory about once a level.
struct StaticGeometryRayNode {
    static constexpr int kWidth = 8;
    // A child that is a face (its place among the faces), not a node.
    static constexpr uint32_t kFace = 0x80000000u;
    // No child.
    static constexpr uint32_t kNone = UINT32_MAX;
    uint16_t box[6][kWidth];
    uint32_t child[kWidth];
};
static_assert(sizeof(StaticGeometryRayNode) == 128, "two cache lines");

#ifdef KAVAN_WIDE_RAY_BOXES
namespace {

// What a ray's test of a node's children's boxes takes, per axis: its
// start, the inverse of its motion, the tree's frame, and the room for
// rounding.
struct RayBoxFrame {
    float from[3];
    float inverse[3];
    float base[3];
    float step[3];
    float room;
    // Where the children are read from.
    const StaticGeometryFace* faces;
    const StaticGeometryFaceReach* reaches;
    const StaticGeometryRayNode* nodes;
};

bool WideRayBoxesAvailable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Whether rays try the eight children in one pass where the processor has
// eight lanes (half the instructions of two passes of four).
bool g_wideRayBoxes = WideRayBoxesAvailable();

// The children whose boxes the ray meets before `best` (bit per child),
// and where it enters each of them (read only for those): the four-lane
// test's arithmetic lane by lane, every step rounded as there (no fused
// steps), so that the same children are passed over.
__attribute__((target("avx2"))) uint32_t WideRayLanes(const StaticGeometryRayNode& node, const RayBoxFrame& frame,
                                                      float best, float* enter)
{
    __m256i children = _mm256_load_si256(reinterpret_cast<const __m256i*>(node.child));
    __m256i none = _mm256_cmpeq_epi32(children, _mm256_set1_epi32(-1));
    uint32_t some = ~uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(none))) & 0xFFu;
    // Every child is fetched while the boxes are tried: a node's two lines
    // (128 bytes from `nodes`), or the lines a face may lie across (40 from
    // `faces`) and its reach (8 from `reaches`, where its entries start). A
    // missing child fetches the first face.
    static_assert(sizeof(StaticGeometryFace) == 40 && sizeof(StaticGeometryRayNode) == 128 &&
                      sizeof(StaticGeometryFaceReach) == 8,
                  "the sizes below");
    __m256i face = _mm256_srai_epi32(children, 31);
    __m256i index = _mm256_andnot_si256(none, _mm256_and_si256(children, _mm256_set1_epi32(0x7FFFFFFF)));
    __m256i faces = _mm256_set1_epi64x(int64_t(reinterpret_cast<uintptr_t>(frame.faces)));
    __m256i reaches = _mm256_set1_epi64x(int64_t(reinterpret_cast<uintptr_t>(frame.reaches)));
    __m256i nodes = _mm256_set1_epi64x(int64_t(reinterpret_cast<uintptr_t>(frame.nodes)));
    alignas(32) uint64_t at[8];
    alignas(32) uint64_t then[8];
    for (int half = 0; half < 2; ++half) {
        __m256i wide =
            _mm256_cvtepu32_epi64(half ? _mm256_extracti128_si256(index, 1) : _mm256_castsi256_si128(index));
        __m256i isFace =
            _mm256_cvtepi32_epi64(half ? _mm256_extracti128_si256(face, 1) : _mm256_castsi256_si128(face));
        __m256i size = _mm256_blendv_epi8(_mm256_set1_epi64x(128), _mm256_set1_epi64x(40), isFace);
        __m256i first = _mm256_add_epi64(_mm256_blendv_epi8(nodes, faces, isFace), _mm256_mul_epu32(wide, size));
        __m256i second = _mm256_blendv_epi8(_mm256_add_epi64(first, _mm256_set1_epi64x(64)),
                                            _mm256_add_epi64(reaches, _mm256_slli_epi64(wide, 3)), isFace);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at + 4 * half), first);
        _mm256_store_si256(reinterpret_cast<__m256i*>(then + 4 * half), second);
    }
    for (int k = 0; k < 8; ++k) {
        const char* first = reinterpret_cast<const char*>(uintptr_t(at[k]));
        __builtin_prefetch(first);
        __builtin_prefetch(first + sizeof(StaticGeometryFace) - 1);
        __builtin_prefetch(reinterpret_cast<const char*>(uintptr_t(then[k])));
    }
    __m256 room = _mm256_set1_ps(frame.room);
    __m256 enters = _mm256_setzero_ps();
    __m256 exits = _mm256_set1_ps(2.0f);
    for (int axis = 0; axis < 3; ++axis) {
        __m256 base = _mm256_set1_ps(frame.base[axis]);
        __m256 step = _mm256_set1_ps(frame.step[axis]);
        __m256 from = _mm256_set1_ps(frame.from[axis]);
        __m256 inverse = _mm256_set1_ps(frame.inverse[axis]);
        __m256 lq = _mm256_cvtepi32_ps(
            _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(node.box[axis]))));
        __m256 hq = _mm256_cvtepi32_ps(
            _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(node.box[3 + axis]))));
        __m256 l = _mm256_add_ps(base, _mm256_mul_ps(lq, step));
        __m256 h = _mm256_add_ps(base, _mm256_mul_ps(hq, step));
        __m256 t0 = _mm256_mul_ps(_mm256_sub_ps(_mm256_sub_ps(l, room), from), inverse);
        __m256 t1 = _mm256_mul_ps(_mm256_sub_ps(_mm256_add_ps(h, room), from), inverse);
        enters = _mm256_max_ps(_mm256_min_ps(t1, t0), enters);
        exits = _mm256_min_ps(_mm256_max_ps(t0, t1), exits);
    }
    some &= uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(enters, exits, _CMP_LE_OS)));
    some &= ~uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(enters, _mm256_set1_ps(best), _CMP_GT_OS)));
    _mm256_storeu_ps(enter, enters);
    return some;
}

} // namespace
#endif

// A leaf of the octree as the rays read it: the octants from the root down
// to it, three bits a level and 21 levels a word, the first in the low bits.
struct StaticGeometryRayLeaf {
    static constexpr int kLevelsPerWord = 21;
    uint64_t path[4];
    int32_t depth;
    uint32_t spare;

    int Octant(int32_t level) const
    {
        return int(path[(level - 1) / kLevelsPerWord] >> (3 * ((level - 1) % kLevelsPerWord)) & 7u);
    }
};
static_assert(4 * StaticGeometryRayLeaf::kLevelsPerWord >= StaticGeometry::kMaxTreeDepth, "every level has room");

// Per leaf in walk order: for a leaf at most kShallow levels deep, its path
// (the depth from bit kDepthShift, the octants as in the leaf's first word
// below); for a deeper one, kDeep and its place among the deep leaves.
struct StaticGeometryRayPath {
    static constexpr int32_t kShallow = 9;
    static constexpr int kDepthShift = 3 * kShallow;
    static constexpr uint32_t kDeep = 0x80000000u;
    uint32_t path;

    bool Deep() const { return (path & kDeep) != 0; }
    uint32_t DeepPlace() const { return path & ~kDeep; }
    StaticGeometryRayLeaf Leaf() const
    {
        StaticGeometryRayLeaf leaf{};
        leaf.path[0] = path & ((uint32_t(1) << kDepthShift) - 1);
        leaf.depth = int32_t(path >> kDepthShift);
        return leaf;
    }
};
static_assert(StaticGeometryRayPath::kShallow < (1 << (31 - StaticGeometryRayPath::kDepthShift)), "the depth fits");

namespace {

const Vec3& Corner(const StaticGeometryFace& face, int k)
{
    return *face.vertices[k];
}

// StaticGeometry::PointInsideEdgeWithin, inline: a ray's face test takes
// three. With e = E1 - E0 and w = P - E0.
inline bool InsideEdgeWithin(const Vec3& p, const Vec3& e0, const Vec3& e1, const Vec3& n, float tolerance)
{
    Vec3 e = e1 - e0;
    Vec3 w = p - e0;
    float c = Dot(CrossOf(e, n), w);
    if (c <= 0.0f)
        return true;
    if (c * c > tolerance * tolerance * e.LengthSquared() || Dot(e, w) < 0.0f)
        return false;
    return Dot(e, p - e1) <= 0.0f || (p - e1).LengthSquared() <= tolerance * tolerance;
}

template <class Face>
bool InFaceWithin(const Vec3& p, const Face& face, float tolerance)
{
    return InsideEdgeWithin(p, face.A(), face.B(), face.normal, tolerance) &&
           InsideEdgeWithin(p, face.B(), face.C(), face.normal, tolerance) &&
           InsideEdgeWithin(p, face.C(), face.A(), face.normal, tolerance);
}

// The box of the face's corners.
template <class Face>
Bounds CornerBox(const Face& face)
{
    Bounds box{face.A(), face.A()};
    for (int k = 1; k < 3; ++k) {
        const Vec3& v = Corner(face, k);
        box.min = Vec3{v.x < box.min.x ? v.x : box.min.x, v.y < box.min.y ? v.y : box.min.y,
                       v.z < box.min.z ? v.z : box.min.z};
        box.max = Vec3{v.x > box.max.x ? v.x : box.max.x, v.y > box.max.y ? v.y : box.max.y,
                       v.z > box.max.z ? v.z : box.max.z};
    }
    return box;
}

constexpr Bounds kNowhere{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};

void Include(Bounds& box, const Bounds& other)
{
    box.min = Vec3{std::fmin(box.min.x, other.min.x), std::fmin(box.min.y, other.min.y),
                   std::fmin(box.min.z, other.min.z)};
    box.max = Vec3{std::fmax(box.max.x, other.max.x), std::fmax(box.max.y, other.max.y),
                   std::fmax(box.max.z, other.max.z)};
}

// Where a ray can touch the face: within the tolerance of the triangle
// that its inside tests, made of rounded edges and a rounded normal, draw.
// Rounding moves those edges by about the coordinates' rounding over the
// square of the triangle's shape (twice its area over its longest edge
// squared); a triangle so thin that it turns them by a tenth of its
// smallest angle, or one without a unit normal, has no box: the margin
// beyond the box of its corners, infinite for none.
float ReachMargin(const StaticGeometryFace& face)
{
    double corner[3][3];
    double largest = 0.0;
    for (int k = 0; k < 3; ++k) {
        corner[k][0] = Corner(face, k).x;
        corner[k][1] = Corner(face, k).y;
        corner[k][2] = Corner(face, k).z;
        for (double c : corner[k])
            largest = std::fmax(largest, std::fabs(c));
    }
    double longest = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double* a = corner[k];
        const double* b = corner[(k + 1) % 3];
        double squared = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]);
        longest = std::fmax(longest, squared);
    }
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = corner[1][i] - corner[0][i];
        v[i] = corner[2][i] - corner[0][i];
    }
    double area2 = std::sqrt((u[1] * v[2] - u[2] * v[1]) * (u[1] * v[2] - u[2] * v[1]) +
                             (u[2] * v[0] - u[0] * v[2]) * (u[2] * v[0] - u[0] * v[2]) +
                             (u[0] * v[1] - u[1] * v[0]) * (u[0] * v[1] - u[1] * v[0]));
    double normalSquared = double(face.normal.LengthSquared());
    double shape = area2 / longest;
    double rounding = 2.5e-7 * largest;
    if (!(largest < 1e30) || !(normalSquared > 0.999 && normalSquared < 1.001) || !(shape > 0.0) ||
        7.0 * rounding / (shape * std::sqrt(longest)) > 0.1 * shape)
        return INFINITY;
    return float(0.05 + 20.0 * rounding / (shape * shape) + 1e-4 * largest);
}

// The face's box of reach, false for none.
bool FaceReach(const StaticGeometryFace& face, float margin, Bounds& out)
{
    if (!(margin < INFINITY))
        return false;
    out = CornerBox(face).Grown(margin);
    return true;
}

// The next float above a fraction (0 or more).
float Above(float t)
{
    if (!(t > 0.0f))
        return FLT_TRUE_MIN;
    uint32_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    ++bits;
    std::memcpy(&t, &bits, sizeof bits);
    return t;
}

float AxisOf(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool IsEmpty(const Bounds& box)
{
    return !(box.min.x <= box.max.x);
}

// A box stored in 255ths of a reference box, read back as the walk reads it.
Bounds Unpack(const Bounds& reference, const uint8_t low[3], const uint8_t high[3])
{
    Vec3 step = (reference.max - reference.min) * (1.0f / 255.0f);
    return Bounds{{reference.min.x + float(low[0]) * step.x, reference.min.y + float(low[1]) * step.y,
                   reference.min.z + float(low[2]) * step.z},
                  {reference.min.x + float(high[0]) * step.x, reference.min.y + float(high[1]) * step.y,
                   reference.min.z + float(high[2]) * step.z}};
}

// The 255ths of the reference whose box, read back, holds `exact`; false
// when there are none (a reference not finite or too flat, or `exact`
// outside it).
bool Pack(const Bounds& exact, const Bounds& reference, uint8_t low[3], uint8_t high[3])
{
    Vec3 step = (reference.max - reference.min) * (1.0f / 255.0f);
    for (int axis = 0; axis < 3; ++axis) {
        double from = AxisOf(reference.min, axis);
        double size = AxisOf(step, axis);
        if (!(size > 0.0 && size < FLT_MAX && from > -FLT_MAX && from < FLT_MAX))
            return false;
        double a = std::floor((AxisOf(exact.min, axis) - from) / size);
        double b = std::ceil((AxisOf(exact.max, axis) - from) / size);
        low[axis] = uint8_t(std::fmin(std::fmax(a, 0.0), 255.0));
        high[axis] = uint8_t(std::fmin(std::fmax(b, 0.0), 255.0));
    }
    // Rounding of the read-back is settled by trying it.
    for (int axis = 0; axis < 3; ++axis) {
        while (AxisOf(Unpack(reference, low, high).min, axis) > AxisOf(exact.min, axis)) {
            if (low[axis] == 0)
                return false;
            --low[axis];
        }
        while (AxisOf(Unpack(reference, low, high).max, axis) < AxisOf(exact.max, axis)) {
            if (high[axis] == 255)
                return false;
            ++high[axis];
        }
    }
    return true;
}

// The face tests, told that only hits strictly before `limit` count: a face
// that cannot touch earlier is passed over without its edge tests. They
// answer what the full tests answer for every such hit. `source` is the
// face the contact names.
// The plane part comes first, on its own so that walks can keep it in
// their loops: where the sphere first touches the face's plane, false when
// it does not (or not before the limit).
template <class Face>
bool PlaneHit(const Face& face, const SweepSphere& s, float limit, HitInfo& hit)
{
    const Vec3& n = face.normal;
    float r = s.radius;
    float g = Dot(s.start - face.A(), n);
    if (g < 0.0f)
        return false;
    float l = Dot(n, s.motion);
    if (l >= 0.0f || l + g >= r)
        return false;
    if (g <= r) {
        hit.t = 0.0f;
        hit.point = s.start - n * g;
    } else {
        hit.t = (r - g) / l;
        hit.point = s.start + s.motion * hit.t - n * r;
    }
    // Nothing on the face is touched before its plane.
    return !(hit.t >= limit);
}

// The rest, from the plane's touch: inside the face, or its edges and corners.
template <class Face>
bool SweepFaceFromPlane(const Face& face, const StaticGeometryFace* source, ContactRecord& out, const SweepSphere& s,
                        HitInfo& hit)
{
    const Vec3& n = face.normal;
    float r = s.radius;
    if (InFaceWithin(hit.point, face, kFaceTolerance)) {
        hit.normal = n;
        out.Set(&hit, source);
        return true;
    }

    // Every edge or vertex touch lies on the triangle, so the centre's path
    // must come within the radius of its box; the rest are spared the edge
    // tests (with some room for rounding).
    Bounds box = CornerBox(face);
    if (!StaticGeometry::SegmentHitsGrownBox(SweepSphere{s.start, r + 2.0f * kFaceTolerance, s.motion}, box))
        return false;

    bool candidate[3] = {false, false, false};
    EdgeHitInfo bestEdge{};
    int bestEdgeIndex = -1;
    for (int i = 0; i < 3; ++i) {
        int next = (i + 1) % 3;
        if (face.flags & StaticGeometryFace::HiddenEdgeBit(i)) {
            candidate[i] = candidate[next] = true;
            continue;
        }
        EdgeHitInfo edge;
        if (!SweepSphereVsEdge(edge, s.start, s.motion, r, Corner(face, i), Corner(face, next)))
            continue;
        if (edge.parameter < 0.0f) {
            if (edge.withinReach)
                candidate[i] = true;
        } else if (edge.parameter > 1.0f) {
            if (edge.withinReach)
                candidate[next] = true;
        } else if (bestEdgeIndex < 0 || edge.hit.t < bestEdge.hit.t) {
            bestEdge = edge;
            bestEdgeIndex = i;
        }
    }
    if (bestEdgeIndex >= 0) {
        out.Set(&bestEdge.hit, source);
        out.m_edge = bestEdgeIndex;
        return true;
    }

    HitInfo bestVertex{};
    int bestVertexIndex = -1;
    for (int i = 0; i < 3; ++i) {
        if (!candidate[i] || (face.flags & StaticGeometryFace::HiddenVertexBit(i)))
            continue;
        HitInfo vertex;
        if (SweepSphereVsPoint(vertex, s.start, s.motion, r, Corner(face, i)) &&
            (bestVertexIndex < 0 || vertex.t < bestVertex.t)) {
            bestVertex = vertex;
            bestVertexIndex = i;
        }
    }
    if (bestVertexIndex < 0)
        return false;
    out.Set(&bestVertex, source);
    out.m_vertex = bestVertexIndex;
    return true;
}

template <class Face>
bool SweepFace(const Face& face, const StaticGeometryFace* source, ContactRecord& out, const SweepSphere& s,
               float limit)
{
    ++CollisionStatistics::Get().faceSweeps;
    HitInfo hit;
    return PlaneHit(face, s, limit, hit) && SweepFaceFromPlane(face, source, out, s, hit);
}

template <class Face>
bool RayFace(const Face& face, const StaticGeometryFace* source, ContactRecord& out, const Vec3& s, const Vec3& m,
             float limit)
{
    ++CollisionStatistics::Get().faceRays;
    const Vec3& n = face.normal;
    float g = Dot(s - face.A(), n);
    float l = Dot(n, m);
    if (l >= 0.0f || l + g >= kFaceTolerance || g < -kFaceTolerance)
        return false;
    // The earliest the ray can answer is where it comes within reach of the plane.
    if ((g < kFaceTolerance ? 0.0f : (kFaceTolerance - g) / l) >= limit)
        return false;
    HitInfo hit;
    hit.normal = n;
    bool inside = false;
    if (g < kFaceTolerance) {
        // Within reach of the plane at the start.
        if (InFaceWithin(s - n * g, face, kFaceTolerance)) {
            hit.t = 0.0f;
            hit.point = s;
            inside = true;
        }
    } else {
        // Where the ray comes within reach of the plane.
        float t = (kFaceTolerance - g) / l;
        Vec3 near = s + m * t;
        if (InFaceWithin(near - n * Dot(near - face.A(), n), face, kFaceTolerance)) {
            hit.t = t;
            hit.point = near;
            inside = true;
        }
    }
    if (!inside && g >= 0.0f && g + l < 0.0f) {
        float t = -g / l;
        Vec3 crossing = s + m * t;
        if (InFaceWithin(crossing, face, kFaceTolerance)) {
            hit.t = t;
            hit.point = crossing;
            inside = true;
        }
    }
    if (!inside)
        return false;
    out.Set(&hit, source);
    return true;
}

// The rays' tree stores boxes in steps of a frame around all of them, with
// room beyond each side.
constexpr float kFrameSteps = 65000.0f;

struct RayFrame {
    float base[3];
    float step[3];
};

bool FrameOf(const Bounds& all, RayFrame& frame)
{
    for (int axis = 0; axis < 3; ++axis) {
        float low = AxisOf(all.min, axis);
        float step = (AxisOf(all.max, axis) - low) / kFrameSteps;
        frame.base[axis] = low - 200.0f * step;
        frame.step[axis] = step;
        if (!(step > 0.0f && step < FLT_MAX && frame.base[axis] > -FLT_MAX && frame.base[axis] < FLT_MAX))
            return false;
    }
    return true;
}

// A step number read back as the walk reads it.
float Unstep(const RayFrame& frame, int axis, uint16_t q)
{
    return frame.base[axis] + float(q) * frame.step[axis];
}

// The steps whose box, read back, holds `exact` with a step to spare on
// every side (so that a read back rounded otherwise still holds it).
bool PackInFrame(const Bounds& exact, const RayFrame& frame, uint16_t low[3], uint16_t high[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        double a = std::floor((double(AxisOf(exact.min, axis)) - frame.base[axis]) / frame.step[axis]) - 1.0;
        double b = std::ceil((double(AxisOf(exact.max, axis)) - frame.base[axis]) / frame.step[axis]) + 1.0;
        if (!(a >= 0.0 && b <= 65535.0))
            return false;
        int32_t l = int32_t(a);
        int32_t h = int32_t(b);
        while (l > 0 && !(Unstep(frame, axis, uint16_t(l + 1)) <= AxisOf(exact.min, axis)))
            --l;
        while (h < 65535 && !(Unstep(frame, axis, uint16_t(h - 1)) >= AxisOf(exact.max, axis)))
            ++h;
        if (!(Unstep(frame, axis, uint16_t(l + 1)) <= AxisOf(exact.min, axis)) ||
            !(Unstep(frame, axis, uint16_t(h - 1)) >= AxisOf(exact.max, axis)))
            return false;
        low[axis] = uint16_t(l);
        high[axis] = uint16_t(h);
    }
    return true;
}


} // namespace

bool StaticGeometry::PointInsideEdgeWithin(const Vec3& p, const Vec3& e0, const Vec3& e1, const Vec3& n,
                                           float tolerance)
{
    return InsideEdgeWithin(p, e0, e1, n, tolerance);
}

bool StaticGeometry::SegmentHitsGrownBox(const SweepSphere& sweep, const Bounds& box)
{
    return SegmentHitsBox(sweep.start, sweep.motion, box.Grown(sweep.radius), false);
}

bool StaticGeometry::UseWideRayBoxes(bool use)
{
#ifdef KAVAN_WIDE_RAY_BOXES
    g_wideRayBoxes = use && WideRayBoxesAvailable();
    return g_wideRayBoxes;
#else
    (void)use;
    return false;
#endif
}

bool StaticGeometry::RayHitsGrownBox(const Vec3& start, const Vec3& motion, const Bounds& box)
{
    return SegmentHitsBox(start, motion, box.Grown(kFaceTolerance), true);
}

void StaticGeometry::PackedList::Allocate(int64_t count, int32_t bytesEach)
{
    Free();
    width = bytesEach;
    mask = bytesEach == 3 ? 0xFFFFFFu : UINT32_MAX;
    bytes = AllocArray<uint8_t>(count * bytesEach + 1);
}

void StaticGeometry::PackedList::Free()
{
    MemFree(bytes);
    bytes = nullptr;
}

void StaticGeometry::PackedList::Set(size_t index, uint32_t value)
{
    uint8_t* at = bytes + index * size_t(width);
    for (int32_t k = 0; k < width; ++k)
        at[k] = uint8_t(value >> (8 * k));
}

int64_t StaticGeometry::PackedList::Bytes(int64_t count) const
{
    return bytes ? count * width + 1 : 0;
}

StaticGeometry::StaticGeometry() = default;

StaticGeometry::~StaticGeometry()
{
    Free();
}

void* StaticGeometry::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void StaticGeometry::operator delete(void* block)
{
    EngineFree(block);
}

const StaticGeometry::Totals& StaticGeometry::GetTotals()
{
    return g_totals;
}

void StaticGeometry::AddToTotals(int64_t sign) const
{
    int64_t surfaceTypes = int64_t(m_surfaceTypes.Count());
    g_totals.faceCount += sign * m_faceCount;
    g_totals.faceBytes += sign * int64_t(m_faceCount) * int64_t(sizeof(StaticGeometryFace));
    g_totals.faceListBytes += sign * int64_t(m_faceListCount) * int64_t(sizeof(StaticGeometryFace*));
    g_totals.nodeBytes += sign * int64_t(m_nodeCount) * int64_t(sizeof(StaticGeometryNode));
    g_totals.surfaceTypeBytes += sign * surfaceTypes * kSurfaceTypeBytes;
    g_totals.vertexCount += sign * m_vertexCount;
    g_totals.vertexBytes += sign * int64_t(m_vertexCount) * int64_t(sizeof(Vec3));
    g_totals.walkBytes += sign * (int64_t(m_walkNodeCount + 1) * int64_t(sizeof(StaticGeometryWalkNode)) +
                                  int64_t(m_walkLeafCount) * int64_t(sizeof(StaticGeometryWalkLeaf)) +
                                  (m_faceReach ? int64_t(m_faceCount + 1) * int64_t(sizeof(StaticGeometryFaceReach)) : 0) +
                                  int64_t(m_rayLooseCount) * int64_t(sizeof(uint32_t)) +
                                  int64_t(m_sweepStartCount) * int64_t(sizeof(StaticGeometrySweepStart)) +
                                  (m_sweepGridLevels > 0 ? int64_t(sizeof(uint32_t)) << (3 * m_sweepGridLevels) : 0) +
                                  int64_t(m_rayNodeCount + 1) * int64_t(sizeof(StaticGeometryRayNode)) +
                                  m_rayEntries.Bytes(m_rayEntryCount) +
                                  int64_t(m_rayPathCount) * int64_t(sizeof(StaticGeometryRayPath)) +
                                  int64_t(m_rayLeafCount) * int64_t(sizeof(StaticGeometryRayLeaf)));
}

void StaticGeometry::Free()
{
    m_lastRay.known = false;
    if (m_counted)
        AddToTotals(-1);
    m_counted = false;
    MemFree(m_vertices);
    MemFree(m_faces);
    MemFree(m_faceList);
    MemFree(m_nodes);
    MemFree(m_walkNodeBlock);
    MemFree(m_walkLeaves);
    MemFree(m_faceReach);
    MemFree(m_rayLoose);
    MemFree(m_sweepStarts);
    MemFree(m_sweepGrid);
    MemFree(m_rayNodeBlock);
    m_rayEntries.Free();
    MemFree(m_rayPaths);
    MemFree(m_rayLeaves);
    for (SurfaceType* surface : m_surfaceTypes)
        delete surface;
    m_surfaceTypes.Erase(0, m_surfaceTypes.Count());
    m_vertices = nullptr;
    m_faces = nullptr;
    m_faceList = nullptr;
    m_nodes = nullptr;
    m_walkNodeBlock = nullptr;
    m_walkNodes = nullptr;
    m_walkLeaves = nullptr;
    m_faceReach = nullptr;
    m_rayLoose = nullptr;
    m_sweepStarts = nullptr;
    m_sweepGrid = nullptr;
    m_sweepStartCount = m_sweepGridLevels = 0;
    m_sweepGridScale = 0.0f;
    m_walkNodeCount = m_walkLeafCount = 0;
    m_rayNodeBlock = nullptr;
    m_rayNodes = nullptr;
    m_rayTree = false;
    m_rayPaths = nullptr;
    m_rayLeaves = nullptr;
    m_rayNodeCount = m_rayLooseCount = m_rayEntryCount = m_rayLeafCount = m_rayPathCount = 0;
    m_raySliceBits = 0;
    m_root = nullptr;
    m_vertexCount = m_faceCount = m_nodeCount = m_faceListCount = 0;
    m_bounds = Bounds{};
    m_cube = Bounds{};
}

StaticGeometry* StaticGeometry::LoadNew(Iff& file)
{
    std::unique_ptr<StaticGeometry> geometry(new StaticGeometry());
    if (!geometry || !geometry->Load(file))
        return nullptr;
    return geometry.release();
}

bool StaticGeometry::Load(Iff& file)
{
    Free();
    const char* reason = "out of memory";
    int32_t depth = file.depth();
    if (!LoadContents(file, &reason)) {
        LogPrintf("StaticGeometry: '%s' refused: %s\n", file.fileName(), reason);
        while (file.depth() > depth)
            file.exitForm();
        Free();
        return false;
    }
    AddToTotals(1);
    m_counted = true;
    return true;
}

bool StaticGeometry::LoadContents(Iff& file, const char** reason)
{
    ReadMaterials(file);
    file.seekForm("STAT", 1);
    if (!ReadVertices(file, reason))
        return false;
    if (!ReadBoundsChunk(file, "Boun", m_bounds) || !ReadBoundsChunk(file, "SBou", m_cube)) {
        *reason = "bounds chunk shorter than six floats";
        return false;
    }
    if (!ReadFaces(file, reason) || !ReadFaceList(file, reason) || !ReadNodes(file, reason))
        return false;
    if (m_nodeCount > 0) {
        m_root = &m_nodes[0];
        if (!ComputeNodeBounds(m_root, m_cube, 0)) {
            *reason = "octree deeper than the limit";
            return false;
        }
        if (!BuildFaceReach() || !BuildRayTree() || !BuildWalkTree())
            return false;
        BuildSweepGrid();
        // Twice the tolerance, and some 64 units in the last place of the
        // cube's largest coordinate: the cubes' rounding down 64 levels and
        // the box tests'.
        float extent = 0.0f;
        for (float c : {m_cube.min.x, m_cube.min.y, m_cube.min.z, m_cube.max.x, m_cube.max.y, m_cube.max.z})
            extent = std::max(extent, std::fabs(c));
        m_shortRayMargin = 2.0f * kFaceTolerance + extent * 8e-6f;
        if (!ChooseShortRayWidth())
            return false;
    }
    file.exitForm();
    return true;
}

void StaticGeometry::ReadMaterials(Iff& file)
{
    if (!file.seekChunk("MTRL", 0))
        return;
    int32_t length = file.chunkLength();
    OwnedBuffer buffer(MemAlloc(size_t(length) + 1));
    char* text = static_cast<char*>(buffer.Get());
    if (!text) {
        file.exitChunk();
        return;
    }
    if (length > 0)
        file.readBytes(text, length);
    text[length] = 0;
    file.exitChunk();
    {
        TextPropertyReader reader;
        reader.OpenMemory(text, length);
        reader.Next();
        while (!reader.AtEnd() && reader.IsKey("Material")) {
            if (SurfaceType* surface = ReadSurfaceTypeEntry(reader))
                m_surfaceTypes.PushBack(surface);
        }
    }
}

bool StaticGeometry::ReadVertices(Iff& file, const char** reason)
{
    int64_t count = 0;
    if (file.seekFirstChunk("Vect", 0)) {
        do {
            count += file.chunkLength() / kVertexBytes;
            file.exitChunk();
        } while (file.seekNextChunk("Vect", 0));
    }
    if (count > INT32_MAX) {
        *reason = "too many vertices";
        return false;
    }
    m_vertices = AllocArray<Vec3>(count);
    if (!m_vertices)
        return false;
    int64_t at = 0;
    if (count > 0 && file.seekFirstChunk("Vect", 0)) {
        do {
            ChunkData data(file);
            if (!data.Valid())
                return false;
            for (int32_t offset = 0; data.Has(offset, kVertexBytes) && at < count; offset += kVertexBytes, ++at)
                m_vertices[at] = Vec3{LoadF32LE(data.At(offset)), LoadF32LE(data.At(offset + 4)),
                                      LoadF32LE(data.At(offset + 8))};
            file.exitChunk();
        } while (file.seekNextChunk("Vect", 0));
    }
    m_vertexCount = int32_t(count);
    return true;
}

bool StaticGeometry::ReadFaces(Iff& file, const char** reason)
{
    file.seekChunk("Face", 1);
    ChunkData data(file);
    file.exitChunk();
    if (!data.Valid())
        return false;
    if (!data.Has(0, 4)) {
        *reason = "face chunk without a count";
        return false;
    }
    int32_t count = LoadI32LE(data.At(0));
    if (count < 0 || !data.Has(4, int64_t(count) * kFaceRecordBytes)) {
        *reason = "face count does not fit its chunk";
        return false;
    }
    m_faces = AllocArray<StaticGeometryFace>(count);
    if (!m_faces)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!BuildFace(m_faces[i], data.At(4 + int64_t(i) * kFaceRecordBytes), reason))
            return false;
    }
    m_faceCount = count;
    return true;
}

bool StaticGeometry::BuildFace(StaticGeometryFace& face, const uint8_t* record, const char** reason) const
{
    face.flags = LoadU32LE(record);
    for (int k = 0; k < 3; ++k) {
        uint32_t index = LoadU16LE(record + 4 + 2 * k) | uint32_t(record[10 + k]) << 16;
        if (index >= uint32_t(m_vertexCount)) {
            *reason = "face vertex index out of range";
            return false;
        }
        face.vertices[k] = &m_vertices[index];
    }
    Vec3 normal;
    Cross(normal, face.B() - face.A(), face.C() - face.A());
    // A degenerate face keeps its unnormalised cross product.
    NormalizeChecked(normal);
    face.normal = normal;
    return true;
}

bool StaticGeometry::ReadFaceList(Iff& file, const char** reason)
{
    file.seekChunk("FaLi", 1);
    ChunkData data(file);
    file.exitChunk();
    if (!data.Valid())
        return false;
    if (!data.Has(0, 4)) {
        *reason = "face list chunk without a count";
        return false;
    }
    int32_t count = LoadI32LE(data.At(0));
    int32_t width = m_faceCount <= 0xFFFF ? 2 : 3;
    if (count < 0 || !data.Has(4, int64_t(count) * width)) {
        *reason = "face list count does not fit its chunk";
        return false;
    }
    m_faceList = AllocArray<StaticGeometryFace*>(count);
    if (!m_faceList)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data.At(4 + int64_t(i) * width);
        uint32_t index = width == 2 ? LoadU16LE(entry) : LoadU24LE(entry);
        if (index >= uint32_t(m_faceCount)) {
            *reason = "face list index out of range";
            return false;
        }
        m_faceList[i] = &m_faces[index];
    }
    m_faceListCount = count;
    return true;
}

bool StaticGeometry::ReadNodes(Iff& file, const char** reason)
{
    file.seekChunk("OcNo", 1);
    ChunkData data(file);
    file.exitChunk();
    if (!data.Valid())
        return false;
    if (!data.Has(0, 4)) {
        *reason = "node chunk without a count";
        return false;
    }
    int32_t count = LoadI32LE(data.At(0));
    // Every record takes four bytes at least.
    if (count < 0 || !data.Has(4, int64_t(count) * 4)) {
        *reason = "node count does not fit its chunk";
        return false;
    }
    m_nodes = AllocArray<StaticGeometryNode>(count);
    uint8_t* hasParent = AllocArray<uint8_t>(count);
    if (!m_nodes || !hasParent) {
        MemFree(hasParent);
        return false;
    }
    m_nodeCount = count;
    int64_t offset = 4;
    const char* failure = nullptr;
    for (int32_t i = 0; i < count && !failure; ++i) {
        StaticGeometryNode& node = m_nodes[i];
        if (!data.Has(offset, 4)) {
            failure = "node record past the end of its chunk";
            break;
        }
        uint32_t word = LoadU32LE(data.At(offset));
        int32_t children = int32_t(word >> 28);
        if (children == 0) {
            if (!data.Has(offset, 8)) {
                failure = "node record past the end of its chunk";
                break;
            }
            int64_t faces = int64_t(word & 0xFFFFu) | int64_t(*data.At(offset + 7)) << 16;
            int64_t first = LoadU24LE(data.At(offset + 4));
            if (first + faces > m_faceListCount) {
                failure = "leaf faces outside the face list";
                break;
            }
            node.faceCount = int32_t(faces);
            node.faces = m_faceList + first;
            offset += 8;
            continue;
        }
        uint32_t octants = (word >> 16) & 0xFFu;
        int32_t width = (word >> 24) & 0xFu ? 3 : 2;
        if (__builtin_popcount(octants) != children) {
            failure = "child count does not match the octant mask";
            break;
        }
        if (!data.Has(offset + 4, int64_t(children) * width)) {
            failure = "node record past the end of its chunk";
            break;
        }
        const uint8_t* indices = data.At(offset + 4);
        for (int octant = 0; octant < 8; ++octant) {
            if (!(octants & (1u << octant)))
                continue;
            uint32_t child = width == 3 ? LoadU24LE(indices) : LoadU16LE(indices);
            indices += width;
            // The root is no child and no node has two parents: a walk from
            // the root can then never come back to a node (the records may
            // list a child before its parent).
            if (child == 0 || child >= uint32_t(count) || hasParent[child]) {
                failure = "child node index is the root, out of range or shared";
                break;
            }
            hasParent[child] = 1;
            node.children[octant] = &m_nodes[child];
        }
        node.childCount = children;
        offset += 4 + int64_t(children) * width;
    }
    MemFree(hasParent);
    if (failure) {
        *reason = failure;
        return false;
    }
    return true;
}

bool StaticGeometry::ComputeNodeBounds(StaticGeometryNode* node, const Bounds& cube, int32_t depth)
{
    if (depth > kMaxTreeDepth)
        return false;
    node->bounds = cube;
    for (int octant = 0; octant < 8; ++octant) {
        if (node->children[octant] && !ComputeNodeBounds(node->children[octant], cube.Octant(octant), depth + 1))
            return false;
    }
    return true;
}

bool StaticGeometry::BuildWalkTree()
{
    int32_t innerCount = 0;
    for (int32_t i = 0; i < m_nodeCount; ++i)
        innerCount += m_nodes[i].childCount > 0;
    int32_t leafCount = m_nodeCount - innerCount;
    // Inner nodes start on a cache line.
    m_walkNodeBlock = MemAlloc(size_t(innerCount + 1) * sizeof(StaticGeometryWalkNode));
    m_walkLeaves = AllocArray<StaticGeometryWalkLeaf>(leafCount);
    // Per face: its box of reach as FaceReach makes it, whether it has one.
    Bounds* reaches = AllocArray<Bounds>(m_faceCount);
    uint8_t* reached = AllocArray<uint8_t>(m_faceCount);
    // Per node: the box of its bounded faces' reach, the box it is read
    // against, and whether it has faces, faces without a box, a reference.
    struct Reach {
        Bounds exact;
        Bounds reference;
        bool faces;
        bool loose;
        bool referenced;
    };
    Reach* nodeReach = AllocArray<Reach>(innerCount);
    Reach* leafReach = AllocArray<Reach>(leafCount);
    auto done = [&](bool ok) {
        MemFree(nodeReach);
        MemFree(leafReach);
        MemFree(reaches);
        MemFree(reached);
        return ok;
    };
    if (!m_walkNodeBlock || !m_walkLeaves || !nodeReach || !leafReach || !reaches || !reached)
        return done(false);
    m_walkNodes = reinterpret_cast<StaticGeometryWalkNode*>((reinterpret_cast<uintptr_t>(m_walkNodeBlock) + 63) &
                                                            ~uintptr_t(63));
    std::memset(m_walkNodes, 0, size_t(innerCount) * sizeof(StaticGeometryWalkNode));
    for (int32_t k = 0; k < m_faceCount; ++k)
        reached[k] = FaceReach(m_faces[k], m_faceReach[k].margin, reaches[k]);
    // Depth first, children in octant order: the order of the walks. The
    // file's tree was checked to have no shared nodes and a bounded depth.
    struct Step {
        const StaticGeometryNode* node;
        uint32_t index;
    };
    Step stack[8 * (kMaxTreeDepth + 2)];
    int32_t depth = 0;
    bool rootLeaf = m_root->childCount == 0;
    stack[depth++] = Step{m_root, 0};
    (rootLeaf ? m_walkLeafCount : m_walkNodeCount) = 1;
    while (depth > 0) {
        Step step = stack[--depth];
        const StaticGeometryNode* node = step.node;
        if (node->childCount == 0) {
            m_walkLeaves[step.index] =
                StaticGeometryWalkLeaf{uint32_t(node->faces - m_faceList), uint32_t(node->faceCount)};
            continue;
        }
        StaticGeometryWalkNode& walk = m_walkNodes[step.index];
        for (int octant = 0; octant < 8; ++octant) {
            const StaticGeometryNode* child = node->children[octant];
            walk.octants |= uint8_t(child ? 1u << octant : 0u);
            walk.leaves |= uint8_t(child && child->childCount == 0 ? 1u << octant : 0u);
        }
        int leaves = __builtin_popcount(walk.leaves);
        walk.firstNode = uint32_t(m_walkNodeCount);
        walk.firstLeaf = uint32_t(m_walkLeafCount);
        m_walkNodeCount += node->childCount - leaves;
        m_walkLeafCount += leaves;
        // Pushed last to first, so that the first octant is copied first.
        uint32_t nextNode = uint32_t(m_walkNodeCount);
        uint32_t nextLeaf = uint32_t(m_walkLeafCount);
        for (int octant = 7; octant >= 0; --octant) {
            const StaticGeometryNode* child = node->children[octant];
            if (child)
                stack[depth++] = Step{child, child->childCount == 0 ? --nextLeaf : --nextNode};
        }
    }

    // The reach is gathered from the leaves up (children follow their
    // parents) and packed from the root down.
    for (int32_t i = 0; i < m_walkLeafCount; ++i) {
        const StaticGeometryWalkLeaf& leaf = m_walkLeaves[i];
        Reach& r = leafReach[i];
        r = Reach{kNowhere, kNowhere, leaf.count > 0, false, false};
        for (uint32_t k = 0; k < leaf.count; ++k) {
            size_t face = size_t(m_faceList[leaf.first + k] - m_faces);
            if (reached[face])
                Include(r.exact, reaches[face]);
            else
                r.loose = true;
        }
    }
    for (int32_t i = m_walkNodeCount - 1; i >= 0; --i) {
        const StaticGeometryWalkNode& walk = m_walkNodes[i];
        Reach& r = nodeReach[i];
        r = Reach{kNowhere, kNowhere, false, false, false};
        uint32_t nextNode = walk.firstNode;
        uint32_t nextLeaf = walk.firstLeaf;
        for (int octant = 0; octant < 8; ++octant) {
            uint32_t bit = 1u << octant;
            if (!(walk.octants & bit))
                continue;
            const Reach& c = walk.leaves & bit ? leafReach[nextLeaf++] : nodeReach[nextNode++];
            if (!IsEmpty(c.exact))
                Include(r.exact, c.exact);
            r.faces = r.faces || c.faces;
            r.loose = r.loose || c.loose;
        }
    }
    Reach& root = rootLeaf ? leafReach[0] : nodeReach[0];
    m_walkReach = root.exact;
    root.reference = root.exact;
    root.referenced = !IsEmpty(root.exact);
    for (int32_t i = 0; i < m_walkNodeCount; ++i) {
        StaticGeometryWalkNode& walk = m_walkNodes[i];
        const Reach& r = nodeReach[i];
        uint32_t nextNode = walk.firstNode;
        uint32_t nextLeaf = walk.firstLeaf;
        for (int octant = 0; octant < 8; ++octant) {
            uint32_t bit = 1u << octant;
            if (!(walk.octants & bit))
                continue;
            Reach& c = walk.leaves & bit ? leafReach[nextLeaf++] : nodeReach[nextNode++];
            uint8_t low[3] = {0, 0, 0};
            uint8_t high[3] = {255, 255, 255};
            if (!c.faces) {
                low[0] = 255;
                high[0] = 0;
            } else if (IsEmpty(c.exact) || !r.referenced || !Pack(c.exact, r.reference, low, high)) {
                walk.loose |= uint8_t(bit);
                walk.unboxed |= uint8_t(bit);
            } else {
                c.reference = Unpack(r.reference, low, high);
                c.referenced = true;
                if (c.loose)
                    walk.loose |= uint8_t(bit);
            }
            for (int axis = 0; axis < 3; ++axis) {
                walk.box[axis][octant] = low[axis];
                walk.box[3 + axis][octant] = high[axis];
            }
            if (walk.box[0][octant] <= walk.box[3][octant])
                walk.filled |= uint8_t(bit);
        }
    }
    return done(true);
}

namespace {

// Deeper than this the rays' tree is not built; it parts its faces in
// eighths a level, so that it never is.
constexpr int32_t kMaxRayTreeDepth = 40;

// The sizes of the children of a node of the rays' tree over `count` faces
// (more than a node holds): near an eighth each, all but the last of 7k + 1
// faces, which fill their subtrees' nodes (every node but the last child's
// holds eight), so that the tree has few nodes and levels to read.
void RayGroups(uint32_t count, uint32_t size[StaticGeometryRayNode::kWidth])
{
    constexpr uint32_t kWidth = StaticGeometryRayNode::kWidth;
    uint32_t share = count / kWidth;
    uint32_t part = 1 + (kWidth - 1) * ((2 * share + kWidth - 3) / (2 * (kWidth - 1)));
    if ((kWidth - 1) * part >= count)
        part = (count - 1) / (kWidth - 1);
    for (uint32_t k = 0; k + 1 < kWidth; ++k)
        size[k] = part;
    size[kWidth - 1] = count - (kWidth - 1) * part;
}

// The nodes of the rays' tree over `count` faces.
int64_t RayNodeCount(uint32_t count)
{
    if (count <= uint32_t(StaticGeometryRayNode::kWidth))
        return 1;
    uint32_t size[StaticGeometryRayNode::kWidth];
    RayGroups(count, size);
    int64_t nodes = 1;
    for (uint32_t part : size)
        nodes += part > 1 ? RayNodeCount(part) : 0;
    return nodes;
}

float Centre(const Bounds& box, int axis)
{
    return (AxisOf(box.min, axis) + AxisOf(box.max, axis)) * 0.5f;
}

// Puts the `before` faces of the range whose boxes' centres lie lowest
// along the range's longest axis first, the rest after them.
void SplitAt(uint32_t* order, const Bounds* boxes, uint32_t first, uint32_t count, uint32_t before)
{
    Bounds centres = kNowhere;
    for (uint32_t i = first; i < first + count; ++i) {
        const Bounds& box = boxes[order[i]];
        Vec3 c{Centre(box, 0), Centre(box, 1), Centre(box, 2)};
        Include(centres, Bounds{c, c});
    }
    Vec3 extent = centres.max - centres.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    std::nth_element(order + first, order + first + before, order + first + count,
                     [boxes, axis](uint32_t a, uint32_t b) { return Centre(boxes[a], axis) < Centre(boxes[b], axis); });
}

// Parts the range into the groups size[from, to) in halves of the groups,
// each along its own longest axis.
void SplitGroups(uint32_t* order, const Bounds* boxes, uint32_t first, const uint32_t* size, int from, int to)
{
    if (to - from < 2)
        return;
    int middle = (from + to) / 2;
    uint32_t before = 0;
    uint32_t after = 0;
    for (int k = from; k < to; ++k)
        (k < middle ? before : after) += size[k];
    SplitAt(order, boxes, first, before + after, before);
    SplitGroups(order, boxes, first, size, from, middle);
    SplitGroups(order, boxes, first + before, size, middle, to);
}

// A node of the rays' tree while it is built: its children's boxes as they are.
struct ExactRayNode {
    Bounds box[StaticGeometryRayNode::kWidth];
    uint32_t child[StaticGeometryRayNode::kWidth];
    uint32_t count;
};

// Builds the node over the faces order[first, first + count), their boxes
// by face, into nodes[next++] and on; -1 when it grows deeper than
// kMaxRayTreeDepth.
int32_t BuildRayNodes(ExactRayNode* nodes, int32_t& next, uint32_t* order, const Bounds* boxes, uint32_t first,
                      uint32_t count, int32_t depth, Bounds& box)
{
    int32_t index = next++;
    constexpr uint32_t kWidth = StaticGeometryRayNode::kWidth;
    uint32_t size[kWidth];
    for (uint32_t& part : size)
        part = 1;
    uint32_t groups = count;
    if (count > kWidth) {
        groups = kWidth;
        RayGroups(count, size);
        SplitGroups(order, boxes, first, size, 0, int(kWidth));
    }
    ExactRayNode node{};
    node.count = groups;
    box = kNowhere;
    uint32_t at = first;
    for (uint32_t k = 0; k < groups; ++k) {
        if (size[k] == 1) {
            // The face keeps its place in `order` from here on.
            node.box[k] = boxes[order[at]];
            node.child[k] = StaticGeometryRayNode::kFace | at;
        } else {
            int32_t below = BuildRayNodes(nodes, next, order, boxes, at, size[k], depth + 1, node.box[k]);
            if (below < 0)
                return -1;
            node.child[k] = uint32_t(below);
        }
        at += size[k];
        Include(box, node.box[k]);
    }
    nodes[index] = node;
    return depth > kMaxRayTreeDepth ? -1 : index;
}

} // namespace

bool StaticGeometry::BuildRayTree()
{
    // The leaves depth first, children in octant order: the octree walk's
    // order. The file's tree was checked to have no shared nodes and a
    // bounded depth.
    uint32_t leafCount = 0;
    int64_t entryCount = 0;
    for (int32_t i = 0; i < m_nodeCount; ++i)
        leafCount += m_nodes[i].childCount == 0;
    m_rayLeaves = AllocArray<StaticGeometryRayLeaf>(leafCount);
    uint32_t* leaves = AllocArray<uint32_t>(leafCount);
    uint32_t* starts = AllocArray<uint32_t>(int64_t(m_faceCount) + 1);
    uint32_t* next = AllocArray<uint32_t>(m_faceCount);
    uint32_t* order = AllocArray<uint32_t>(m_faceCount);
    Bounds* boxes = AllocArray<Bounds>(m_faceCount);
    uint32_t* keys = nullptr;
    auto done = [&](bool ok) {
        MemFree(leaves);
        MemFree(starts);
        MemFree(next);
        MemFree(order);
        MemFree(boxes);
        MemFree(keys);
        return ok;
    };
    if (!m_rayLeaves || !leaves || !starts || !next || !order || !boxes)
        return done(false);
    struct Step {
        const StaticGeometryNode* node;
        StaticGeometryRayLeaf path;
    };
    Step* stack = AllocArray<Step>(8 * (kMaxTreeDepth + 2));
    if (!stack)
        return done(false);
    int32_t depth = 0;
    uint32_t rank = 0;
    uint32_t widest = 0;
    stack[depth++] = Step{m_root, StaticGeometryRayLeaf{}};
    while (depth > 0) {
        Step step = stack[--depth];
        const StaticGeometryNode* node = step.node;
        if (node->childCount == 0) {
            leaves[rank] = uint32_t(node - m_nodes);
            m_rayLeaves[rank++] = step.path;
            for (int32_t i = 0; i < node->faceCount; ++i)
                ++starts[node->faces[i] - m_faces];
            entryCount += node->faceCount;
            widest = std::max(widest, uint32_t(node->faceCount));
            continue;
        }
        int32_t level = step.path.depth + 1;
        for (int octant = 7; octant >= 0; --octant) {
            if (const StaticGeometryNode* child = node->children[octant]) {
                Step below = step;
                below.node = child;
                below.path.depth = level;
                below.path.path[(level - 1) / StaticGeometryRayLeaf::kLevelsPerWord] |=
                    uint64_t(octant) << (3 * ((level - 1) % StaticGeometryRayLeaf::kLevelsPerWord));
                stack[depth++] = below;
            }
        }
    }
    MemFree(stack);
    m_rayLeafCount = int32_t(rank);
    // The bits of a slice's places and of the leaves' ranks.
    auto bitsFor = [](uint32_t count) { return count > 1 ? 32 - __builtin_clz(count - 1) : 0; };
    m_raySliceBits = bitsFor(widest);
    // Leaves that share slices of the face list could make more entries
    // than the file holds, without bound, and keys must fit their word:
    // those files keep the octree walk.
    if (entryCount > m_faceListCount || m_raySliceBits + bitsFor(rank) > 32) {
        MemFree(m_rayLeaves);
        m_rayLeaves = nullptr;
        m_rayLeafCount = 0;
        return done(true);
    }
    uint32_t at = 0;
    for (int32_t f = 0; f < m_faceCount; ++f) {
        uint32_t count = starts[f];
        starts[f] = next[f] = at;
        at += count;
    }
    starts[m_faceCount] = at;
    // The keys, faces in the file's order, each face's in walk order.
    keys = AllocArray<uint32_t>(entryCount);
    m_rayEntries.Allocate(entryCount, m_raySliceBits + bitsFor(rank) <= 24 ? 3 : 4);
    m_rayPaths = AllocArray<StaticGeometryRayPath>(rank);
    if (!keys || !m_rayEntries.bytes || !m_rayPaths)
        return done(false);
    m_rayEntryCount = int32_t(entryCount);
    m_rayPathCount = int32_t(rank);
    // The deep leaves keep their records, in walk order.
    uint32_t deep = 0;
    for (uint32_t leaf = 0; leaf < rank; ++leaf) {
        const StaticGeometryNode& node = m_nodes[leaves[leaf]];
        const StaticGeometryRayLeaf record = m_rayLeaves[leaf];
        uint32_t path = uint32_t(record.depth) << StaticGeometryRayPath::kDepthShift | uint32_t(record.path[0]);
        if (record.depth > StaticGeometryRayPath::kShallow) {
            m_rayLeaves[deep] = record;
            path = StaticGeometryRayPath::kDeep | deep++;
        }
        m_rayPaths[leaf] = StaticGeometryRayPath{path};
        for (int32_t i = 0; i < node.faceCount; ++i)
            keys[next[node.faces[i] - m_faces]++] = leaf << m_raySliceBits | uint32_t(i);
    }
    StaticGeometryRayLeaf* kept = deep > 0 ? AllocArray<StaticGeometryRayLeaf>(deep) : nullptr;
    if (kept)
        std::memcpy(kept, m_rayLeaves, size_t(deep) * sizeof(StaticGeometryRayLeaf));
    MemFree(m_rayLeaves);
    m_rayLeaves = kept;
    m_rayLeafCount = kept ? int32_t(deep) : 0;
    if (deep > 0 && !kept)
        return done(false);

    // Every face some leaf lists: those with a box of reach in the tree,
    // the rest tried by every ray.
    uint32_t boxed = 0;
    uint32_t loose = 0;
    for (int32_t f = 0; f < m_faceCount; ++f) {
        if (starts[f + 1] == starts[f])
            continue;
        if (FaceReach(m_faces[f], m_faceReach[f].margin, boxes[f]))
            order[boxed++] = uint32_t(f);
        else
            ++loose;
    }
    if (loose > 0) {
        m_rayLoose = AllocArray<uint32_t>(loose);
        if (!m_rayLoose)
            return done(false);
        for (int32_t f = 0; f < m_faceCount; ++f) {
            if (starts[f + 1] > starts[f] && !(m_faceReach[f].margin < INFINITY))
                m_rayLoose[m_rayLooseCount++] = uint32_t(f);
        }
    }
    if (boxed > 0) {
        int64_t nodes = RayNodeCount(boxed);
        ExactRayNode* exact = AllocArray<ExactRayNode>(nodes);
        m_rayNodeBlock = MemAlloc(size_t(nodes + 1) * sizeof(StaticGeometryRayNode));
        int32_t built = 0;
        bool allocated = exact && m_rayNodeBlock;
        Bounds all;
        RayFrame frame{};
        bool packed = allocated && BuildRayNodes(exact, built, order, boxes, 0, boxed, 0, all) >= 0 &&
                      FrameOf(all, frame);
        m_rayBase = Vec3{frame.base[0], frame.base[1], frame.base[2]};
        m_rayStep = Vec3{frame.step[0], frame.step[1], frame.step[2]};
        if (packed) {
            m_rayNodes = reinterpret_cast<StaticGeometryRayNode*>(
                (reinterpret_cast<uintptr_t>(m_rayNodeBlock) + 127) & ~uintptr_t(127));
            m_rayNodeCount = built;
            for (int32_t i = 0; i < built && packed; ++i) {
                const ExactRayNode& from = exact[i];
                StaticGeometryRayNode& to = m_rayNodes[i];
                for (uint32_t k = 0; k < uint32_t(StaticGeometryRayNode::kWidth); ++k) {
                    // A face's place in `order` becomes the face.
                    uint32_t child = k < from.count ? from.child[k] : StaticGeometryRayNode::kNone;
                    if (k < from.count && (child & StaticGeometryRayNode::kFace))
                        child = StaticGeometryRayNode::kFace | order[child & ~StaticGeometryRayNode::kFace];
                    to.child[k] = child;
                    uint16_t low[3] = {0, 0, 0};
                    uint16_t high[3] = {0, 0, 0};
                    if (k < from.count)
                        packed = packed && PackInFrame(from.box[k], frame, low, high);
                    for (int axis = 0; axis < 3; ++axis) {
                        to.box[axis][k] = low[axis];
                        to.box[3 + axis][k] = high[axis];
                    }
                }
            }
        }
        MemFree(exact);
        // Boxes too large or too flat to store: the octree walk stays.
        if (!packed) {
            bool ok = allocated;
            MemFree(m_rayNodeBlock);
            m_rayEntries.Free();
            MemFree(m_rayPaths);
            MemFree(m_rayLeaves);
            MemFree(m_rayLoose);
            m_rayNodeBlock = nullptr;
            m_rayNodes = nullptr;
            m_rayPaths = nullptr;
            m_rayLeaves = nullptr;
            m_rayLoose = nullptr;
            m_rayNodeCount = m_rayLooseCount = m_rayEntryCount = m_rayLeafCount = m_rayPathCount = 0;
            return done(ok);
        }
    }
    // Each face's entries, faces in the file's order.
    for (int32_t f = 0; f <= m_faceCount; ++f)
        m_faceReach[f].firstEntry = starts[f];
    for (uint32_t i = 0; i < uint32_t(entryCount); ++i)
        m_rayEntries.Set(i, keys[i]);
    m_rayTree = true;
    return done(true);
}

bool StaticGeometry::BuildFaceReach()
{
    m_faceReach = AllocArray<StaticGeometryFaceReach>(int64_t(m_faceCount) + 1);
    if (!m_faceReach)
        return false;
    for (int32_t f = 0; f < m_faceCount; ++f)
        m_faceReach[f].margin = ReachMargin(m_faces[f]);
    return true;
}

float StaticGeometry::BoundingRadius() const
{
    float largest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? m_bounds.max.x : m_bounds.min.x, (i & 2) ? m_bounds.max.y : m_bounds.min.y,
                    (i & 4) ? m_bounds.max.z : m_bounds.min.z};
        float squared = corner.LengthSquared();
        if (squared > largest)
            largest = squared;
    }
    return Sqrt(largest);
}

void StaticGeometry::ResolveFaceMaterial(ContactRecord& contact) const
{
    if (contact.m_face)
        ResolveMaterial(contact, contact.m_face->Material());
}

void StaticGeometry::ResolveMaterial(ContactRecord& contact, uint32_t material) const
{
    if (material == 0 || material > m_surfaceTypes.Count())
        return;
    contact.m_surfaceType = m_surfaceTypes[material - 1];
    contact.m_surface = contact.m_surfaceType->GetKind();
}

bool StaticGeometry::PointInFaceWithin(const Vec3& p, const StaticGeometryFace& face, float tolerance)
{
    return InFaceWithin(p, face, tolerance);
}

bool StaticGeometry::SweepSphereVsFace(const StaticGeometryFace& face, ContactRecord& out, const SweepSphere& s)
{
    return SweepFace(face, &face, out, s, kNoLimit);
}

bool StaticGeometry::RayVsFace(const StaticGeometryFace& face, ContactRecord& out, const Vec3& s, const Vec3& m)
{
    return RayFace(face, &face, out, s, m, kNoLimit);
}

// A segment against the boxes of reach: from its start over its motion,
// with the room for rounding of points along it, the boxes grown by `grow`
// (a sweep's radius).
struct StaticGeometry::Probe {
    float start[3];
    float inverse[3];
    // Negative when the segment is not finite: nothing is passed over.
    float pad;

    // Passes over nothing.
    Probe() : start{0.0f, 0.0f, 0.0f}, inverse{0.0f, 0.0f, 0.0f}, pad(-1.0f) {}
    Probe(const Vec3& from, const Vec3& motion, float grow)
        : start{from.x, from.y, from.z}, inverse{1.0f / motion.x, 1.0f / motion.y, 1.0f / motion.z},
          pad(PadOf(from, motion, grow))
    {
    }
    static float PadOf(const Vec3& from, const Vec3& motion, float grow)
    {
        float extent =
            LargerMagnitude(LargerMagnitude(std::fabs(from.x), std::fabs(from.y)), std::fabs(from.z)) +
            LargerMagnitude(LargerMagnitude(std::fabs(motion.x), std::fabs(motion.y)), std::fabs(motion.z));
        return extent <= FLT_MAX && grow <= FLT_MAX ? 1e-5f * extent + grow * 1.0001f : -1.0f;
    }

    void Slab(int axis, float low, float high, float& enter, float& exit) const
    {
        float t0 = (low - pad - start[axis]) * inverse[axis];
        float t1 = (high + pad - start[axis]) * inverse[axis];
        float nearer = t0 > t1 ? t1 : t0;
        float farther = t0 > t1 ? t0 : t1;
        enter = nearer > enter ? nearer : enter;
        exit = farther < exit ? farther : exit;
    }

};

namespace {

// The set bits of each byte (no popcount instruction is assumed).
constexpr std::array<uint8_t, 256> kBitCounts = [] {
    std::array<uint8_t, 256> counts{};
    for (int i = 1; i < 256; ++i)
        counts[size_t(i)] = uint8_t(counts[size_t(i / 2)] + (i & 1));
    return counts;
}();

// By the axes along which the lower (bits 0-2) and the upper (bits 3-5)
// halves of a cube overlap a box: the octants that overlap it.
constexpr std::array<uint8_t, 64> kOctantsWithin = [] {
    std::array<uint8_t, 64> within{};
    const uint32_t lower[3] = {0x55u, 0x33u, 0x0Fu};
    const uint32_t upper[3] = {0xAAu, 0xCCu, 0xF0u};
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t octants = 0xFFu;
        for (int axis = 0; axis < 3; ++axis)
            octants &= ((i >> axis) & 1u ? lower[axis] : 0u) | ((i >> (3 + axis)) & 1u ? upper[axis] : 0u);
        within[i] = uint8_t(octants);
    }
    return within;
}();

} // namespace

// The sweep walks in octant order; a touch at the start ends it. Children
// and faces the centre's path cannot come within the radius of are passed
// over (a touch is never further from the face than that).
struct StaticGeometry::SweepState {
    const SweepSphere& sweep;
    Bounds box;
    ContactRecord& out;
    float best;
    bool found;
    // A short sweep's box already keeps the walk to a few cubes: reading
    // the boxes of reach would cost more than it spares (its probe passes
    // over nothing).
    Probe probe;
    // A short sweep's box grown by the probe's pad; a face whose box of
    // reach lies outside it is passed over (when `nearFaces`).
    float nearLow[4] = {0.0f, 0.0f, 0.0f, -1.0f};
    float nearHigh[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool nearFaces = false;
    uint32_t visited = 0;

    // Tries one face (callers count it); true once a touch at the start
    // ends the walk. A face whose plane the sphere touches no earlier than
    // the best is passed over, unless it has no box of reach: the rounding
    // of its edges' and corners' tests (coordinates beyond 1e30, sizes or
    // normals out of shape) may put their touch before its plane's.
    bool TryFace(const StaticGeometryFace& face, float margin, ContactRecord& contact)
    {
        HitInfo hit;
        if (!PlaneHit(face, sweep, margin < INFINITY ? best : kNoLimit, hit) ||
            !SweepFaceFromPlane(face, &face, contact, sweep, hit) ||
            !(contact.m_hit.t < best))
            return false;
        out = contact;
        best = contact.m_hit.t;
        found = true;
        return best <= 0.0f;
    }

    void SetNear(float pad)
    {
        nearFaces = pad >= 0.0f;
        if (!nearFaces)
            return;
        nearLow[0] = box.min.x - pad;
        nearLow[1] = box.min.y - pad;
        nearLow[2] = box.min.z - pad;
        nearHigh[0] = box.max.x + pad;
        nearHigh[1] = box.max.y + pad;
        nearHigh[2] = box.max.z + pad;
    }
    // The start lies in the cube grown by the radius, where the segment
    // test answers yes at once (the same sums and comparisons).
    bool StartsWithin(const Bounds& cube) const
    {
#ifdef __SSE2__
        __m128 r = _mm_set1_ps(sweep.radius);
        __m128 p = _mm_setr_ps(sweep.start.x, sweep.start.y, sweep.start.z, 0.0f);
        __m128 low = _mm_sub_ps(_mm_setr_ps(cube.min.x, cube.min.y, cube.min.z, 0.0f), r);
        __m128 high = _mm_add_ps(_mm_setr_ps(cube.max.x, cube.max.y, cube.max.z, 0.0f), r);
        __m128 in = _mm_and_ps(_mm_cmpge_ps(p, low), _mm_cmple_ps(p, high));
        return (_mm_movemask_ps(in) & 7) == 7;
#else
        return cube.Grown(sweep.radius).Contains(sweep.start);
#endif
    }
    // The octants of the cube (as Octant makes them) that overlap the box.
    uint32_t Within(const Bounds& cube) const
    {
        float half = (cube.max.x - cube.min.x) * 0.5f;
#ifdef __SSE2__
        __m128 low = _mm_setr_ps(cube.min.x, cube.min.y, cube.min.z, 0.0f);
        __m128 step = _mm_set1_ps(half);
        __m128 middle = _mm_add_ps(low, step);
        __m128 top = _mm_add_ps(middle, step);
        __m128 boxLow = _mm_setr_ps(box.min.x, box.min.y, box.min.z, 0.0f);
        __m128 boxHigh = _mm_setr_ps(box.max.x, box.max.y, box.max.z, 0.0f);
        int lower = _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(low, boxHigh), _mm_cmpgt_ps(middle, boxLow))) & 7;
        int upper = _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(middle, boxHigh), _mm_cmpgt_ps(top, boxLow))) & 7;
        return kOctantsWithin[size_t(lower | upper << 3)];
#else
        auto sides = [half](float low, float boxLow, float boxHigh, uint32_t lower, uint32_t upper) {
            float middle = low + half;
            return (low < boxHigh && middle > boxLow ? lower : 0u) |
                   (middle < boxHigh && middle + half > boxLow ? upper : 0u);
        };
        return sides(cube.min.x, box.min.x, box.max.x, 0x55u, 0xAAu) &
               sides(cube.min.y, box.min.y, box.max.y, 0x33u, 0xCCu) &
               sides(cube.min.z, box.min.z, box.max.z, 0x0Fu, 0xF0u);
#endif
    }
    // The test Reaches starts with, on a face's box of reach as floats,
    // against the near box held where a loop keeps it (everywhere without
    // `nearFaces`).
    struct NearBox {
#ifdef __SSE2__
        __m128 low;
        __m128 high;
        bool Holds(const StaticGeometryFace& face, float margin) const
        {
            __m128 reachLow;
            __m128 reachHigh;
            ReachOf(face, margin, reachLow, reachHigh);
            __m128 apart = _mm_or_ps(_mm_cmpgt_ps(reachLow, high), _mm_cmplt_ps(reachHigh, low));
            return (_mm_movemask_ps(apart) & 7) == 0;
        }
#else
        float low[4];
        float high[4];
        bool Holds(const StaticGeometryFace& face, float margin) const
        {
            Bounds reach = CornerBox(face).Grown(margin);
            const float reachLow[3] = {reach.min.x, reach.min.y, reach.min.z};
            const float reachHigh[3] = {reach.max.x, reach.max.y, reach.max.z};
            for (int axis = 0; axis < 3; ++axis)
                if (reachLow[axis] > high[axis] || reachHigh[axis] < low[axis])
                    return false;
            return true;
        }
#endif
    };
#ifdef __SSE2__
    // The face's box of reach as FaceReach makes it (a face without one
    // reaches everywhere), in the first three lanes.
    static void ReachOf(const StaticGeometryFace& face, float margin, __m128& low, __m128& high)
    {
        __m128 a = Lanes(face.A());
        __m128 b = Lanes(face.B());
        __m128 c = Lanes(face.C());
        __m128 grow = _mm_set1_ps(margin);
        low = _mm_sub_ps(_mm_min_ps(_mm_min_ps(a, b), c), grow);
        high = _mm_add_ps(_mm_max_ps(_mm_max_ps(a, b), c), grow);
    }
    // A vertex in the first three lanes (the last vertex of the array has
    // nothing after it to load).
    static __m128 Lanes(const Vec3& v)
    {
        return _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(&v.x))),
                             _mm_load_ss(&v.z));
    }
#endif
    // Whether a long sweep's path comes within the radius of the face's box
    // of reach (as Reaches tests a child's).
    bool ReachesFace(const StaticGeometryFace& face, float margin) const
    {
        return probe.pad < 0.0f || !(margin < INFINITY) || Reaches(ReachOf(face, margin));
    }
    NearBox NearBoxOf() const
    {
        if (!nearFaces) {
#ifdef __SSE2__
            return NearBox{_mm_set1_ps(-INFINITY), _mm_set1_ps(INFINITY)};
#else
            return NearBox{{-INFINITY, -INFINITY, -INFINITY, -INFINITY}, {INFINITY, INFINITY, INFINITY, INFINITY}};
#endif
        }
#ifdef __SSE2__
        return NearBox{_mm_loadu_ps(nearLow), _mm_loadu_ps(nearHigh)};
#else
        return NearBox{{nearLow[0], nearLow[1], nearLow[2], nearLow[3]}, {nearHigh[0], nearHigh[1], nearHigh[2], nearHigh[3]}};
#endif
    }
    // A child's box of reach, stored in 255ths of its parent's reference,
    // read back once for every sweep that tests it (as Unpack and
    // Probe::Entry read it: the same sums on the same numbers).
#ifdef __SSE2__
    struct Packed {
        Vec3 base;
        Vec3 size;
    };
    static Packed Reference(const Bounds& reference)
    {
        return Packed{reference.min, (reference.max - reference.min) * (1.0f / 255.0f)};
    }
    struct Reach {
        __m128 low;
        __m128 high;
    };
    static Reach ReachOf(const Packed& packed, const uint8_t* q)
    {
        // The six bytes joined in a register: the walk has just stored them
        // one by one, and one wide load of them would wait for the stores.
        uint64_t joined = uint64_t(q[0]) | uint64_t(q[1]) << 8 | uint64_t(q[2]) << 16 | uint64_t(q[3]) << 24 |
                          uint64_t(q[4]) << 32 | uint64_t(q[5]) << 40;
        __m128i zero = _mm_setzero_si128();
        __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(joined)), zero);
        __m128 base = _mm_setr_ps(packed.base.x, packed.base.y, packed.base.z, 0.0f);
        __m128 size = _mm_setr_ps(packed.size.x, packed.size.y, packed.size.z, 0.0f);
        __m128 low = _mm_cvtepi32_ps(_mm_unpacklo_epi16(bytes, zero));
        __m128 high = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_srli_si128(bytes, 6), zero));
        return Reach{_mm_add_ps(base, _mm_mul_ps(low, size)), _mm_add_ps(base, _mm_mul_ps(high, size))};
    }
    // The box of reach lies apart from the box grown by the pad.
    static bool Apart(const Reach& reach, const Bounds& box, float pad)
    {
        __m128 room = _mm_set1_ps(pad);
        __m128 apart =
            _mm_or_ps(_mm_cmpgt_ps(reach.low, _mm_add_ps(_mm_setr_ps(box.max.x, box.max.y, box.max.z, 0.0f), room)),
                      _mm_cmplt_ps(reach.high, _mm_sub_ps(_mm_setr_ps(box.min.x, box.min.y, box.min.z, 0.0f), room)));
        return (_mm_movemask_ps(apart) & 7) != 0;
    }
#else
    struct Packed {
        const Bounds* reference;
    };
    static Packed Reference(const Bounds& reference) { return Packed{&reference}; }
    struct Reach {
        Bounds box;
    };
    static Reach ReachOf(const Packed& packed, const uint8_t* q) { return Reach{Unpack(*packed.reference, q, q + 3)}; }
    static bool Apart(const Reach& reach, const Bounds& box, float pad)
    {
        const Bounds& r = reach.box;
        return r.min.x > box.max.x + pad || r.max.x < box.min.x - pad || r.min.y > box.max.y + pad ||
               r.max.y < box.min.y - pad || r.min.z > box.max.z + pad || r.max.z < box.min.z - pad;
    }
#endif
    // A face's box of reach, as FaceReach makes it.
    static Reach ReachOf(const StaticGeometryFace& face, float margin)
    {
#ifdef __SSE2__
        Reach reach;
        ReachOf(face, margin, reach.low, reach.high);
        return reach;
#else
        return Reach{CornerBox(face).Grown(margin)};
#endif
    }
    // Whether the centre's path comes within the radius of the box of
    // reach: the sweep's box first, which is cheap, then the path itself.
    // A still axis divides by zero: the start is then within the slab or
    // the slab is empty, and 0 x infinity narrows nothing.
    bool Reaches(const Reach& reach) const
    {
        if (probe.pad < 0.0f)
            return true;
        if (Apart(reach, box, probe.pad))
            return false;
        float enter = 0.0f;
        float exit = 2.0f;
#ifdef __SSE2__
        __m128 room = _mm_set1_ps(probe.pad);
        __m128 from = _mm_setr_ps(probe.start[0], probe.start[1], probe.start[2], 0.0f);
        __m128 inv = _mm_setr_ps(probe.inverse[0], probe.inverse[1], probe.inverse[2], 0.0f);
        __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(reach.low, room), from), inv);
        __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(reach.high, room), from), inv);
        // The fourth lane narrows nothing.
        __m128 nearer = _mm_and_ps(_mm_min_ps(t1, t0), _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
        __m128 farther = _mm_max_ps(t0, t1);
        alignas(16) float n[4];
        alignas(16) float f[4];
        _mm_store_ps(n, nearer);
        _mm_store_ps(f, farther);
        for (int axis = 0; axis < 3; ++axis) {
            enter = n[axis] > enter ? n[axis] : enter;
            exit = f[axis] < exit ? f[axis] : exit;
        }
#else
        probe.Slab(0, reach.box.min.x, reach.box.max.x, enter, exit);
        probe.Slab(1, reach.box.min.y, reach.box.max.y, enter, exit);
        probe.Slab(2, reach.box.min.z, reach.box.max.z, enter, exit);
#endif
        return enter <= exit;
    }
};

// Long sweeps walking the tree together, or one alone (a group of one).
// Each keeps its own state and takes its own tests in its own walk's order;
// in a larger group the group's box and pad (the sweeps' boxes together,
// their largest pad) first pass over, once for all, the children and faces
// whose boxes of reach lie apart from that box: apart from it, they lie
// apart from every sweep's. Every member passes over by its probe (none
// with a negative pad joins a larger group).
template <int32_t kSize>
struct StaticGeometry::SweepGroup {
    SweepState* states[kSize];
    int32_t count = 0;
    Bounds box = kNowhere;
    float pad = 0.0f;

    void Add(SweepState& state)
    {
        states[count++] = &state;
        Include(box, state.box);
        pad = state.probe.pad > pad ? state.probe.pad : pad;
    }
    // Calls visit(i) for each sweep i in the mask, the lowest first.
    template <class Visit>
    static void Each(uint32_t mask, Visit visit)
    {
        if constexpr (kSize == 1) {
            if (mask)
                visit(0);
        } else {
            for (uint32_t rest = mask; rest; rest &= rest - 1)
                visit(__builtin_ctz(rest));
        }
    }
    // As ReachesFace's first test, on the group's box and pad.
    bool FaceApart(const StaticGeometryFace& face, float margin) const
    {
        return margin < INFINITY && SweepState::Apart(SweepState::ReachOf(face, margin), box, pad);
    }
};

template <int32_t kSize>
void StaticGeometry::SweepNode(uint32_t index, bool leaf, const Bounds& cube, const Bounds* reference,
                               SweepGroup<kSize>& group, uint32_t active) const
{
    using Group = SweepGroup<kSize>;
    // A group of one has nothing to pass over for all: its own tests follow.
    constexpr bool kShared = kSize > 1;
    uint32_t entering = 0;
    Group::Each(active, [&](int i) {
        const SweepState& state = *group.states[i];
        ++CollisionStatistics::Get().nodesVisited;
        if (cube.Overlaps(state.box) && SegmentHitsGrownBox(state.sweep, cube))
            entering |= 1u << i;
    });
    if (!entering)
        return;
    if (leaf) {
        const StaticGeometryWalkLeaf& node = m_walkLeaves[index];
        // Each sweep's own record for the leaf, made when it first tries a
        // face.
        std::optional<ContactRecord> contacts[kSize];
        uint32_t tried = 0;
        for (uint32_t k = 0; k < node.count && entering; ++k) {
            const StaticGeometryFace& face = *m_faceList[node.first + k];
            const float margin = m_faceReach[&face - m_faces].margin;
            if (kShared && group.FaceApart(face, margin))
                continue;
            Group::Each(entering, [&](int i) {
                SweepState& state = *group.states[i];
                if (!state.ReachesFace(face, margin))
                    return;
                ++tried;
                // A touch at the start ends that sweep's walk.
                if (!contacts[i])
                    contacts[i].emplace();
                if (state.TryFace(face, margin, *contacts[i]))
                    entering &= ~(1u << i);
            });
        }
        CollisionStatistics::Get().faceSweeps += tried;
        return;
    }
    // Children one by one: a touch at the start often ends the walk early.
    const StaticGeometryWalkNode& node = m_walkNodes[index];
    // Without a reference every child is unboxed and loose.
    bool prune = reference != nullptr;
    SweepState::Packed packed = prune ? SweepState::Reference(*reference) : SweepState::Packed{};
    uint32_t nextNode = node.firstNode;
    uint32_t nextLeaf = node.firstLeaf;
    for (int octant = 0; octant < 8; ++octant) {
        uint32_t bit = 1u << octant;
        if (!(node.octants & bit))
            continue;
        bool leafChild = node.leaves & bit;
        uint32_t child = leafChild ? nextLeaf++ : nextNode++;
        if (node.box[0][octant] > node.box[3][octant])
            continue;
        if (!prune) {
            SweepNode(child, leafChild, cube.Octant(octant), nullptr, group, entering);
        } else {
            uint8_t q[6] = {node.box[0][octant], node.box[1][octant], node.box[2][octant],
                            node.box[3][octant], node.box[4][octant], node.box[5][octant]};
            Bounds childCube = cube.Octant(octant);
            // The group's box, or a lone sweep's own, before the box of
            // reach is read.
            if (!childCube.Overlaps(kShared ? group.box : group.states[0]->box))
                continue;
            bool boxed = !(node.unboxed & bit);
            bool tested = boxed && !(node.loose & bit);
            SweepState::Reach reach = tested ? SweepState::ReachOf(packed, q) : SweepState::Reach{};
            if (kShared && tested && SweepState::Apart(reach, group.box, group.pad))
                continue;
            uint32_t reaching = 0;
            Group::Each(entering, [&](int i) {
                const SweepState& state = *group.states[i];
                if (childCube.Overlaps(state.box) && (!tested || state.Reaches(reach)))
                    reaching |= 1u << i;
            });
            if (!reaching)
                continue;
            Bounds box;
            if (boxed)
                box = Unpack(*reference, q, q + 3);
            SweepNode(child, leafChild, childCube, boxed ? &box : nullptr, group, reaching);
        }
        Group::Each(entering, [&](int i) {
            if (group.states[i]->best <= 0.0f)
                entering &= ~(1u << i);
        });
        if (!entering)
            return;
    }
}

void StaticGeometry::BuildSweepGrid()
{
    // As many levels as the tree has inner ones, four at most (16 KB).
    int32_t levels = 0;
    uint32_t index = 0;
    bool leaf = m_walkNodeCount == 0;
    // Inner nodes follow their parents.
    uint8_t* level = AllocArray<uint8_t>(m_walkNodeCount);
    if (!level)
        return;
    for (int32_t i = 0; i < m_walkNodeCount && levels < 4; ++i) {
        const StaticGeometryWalkNode& node = m_walkNodes[i];
        uint32_t children = kBitCounts[node.octants & ~node.leaves];
        for (uint32_t k = 0; k < children; ++k)
            level[node.firstNode + k] = uint8_t(std::min(level[i] + 1, 4));
        levels = std::max(levels, level[i] + 1);
    }
    MemFree(level);
    levels = std::min(levels, 4);
    float size = m_cube.max.x - m_cube.min.x;
    if (levels == 0 || leaf || !(size > 0.0f && size < FLT_MAX))
        return;
    int64_t starts = 0;
    for (int32_t k = 0; k <= levels; ++k)
        starts += int64_t(1) << (3 * k);
    starts = std::min<int64_t>(starts, int64_t(m_walkNodeCount) + m_walkLeafCount);
    m_sweepStarts = AllocArray<StaticGeometrySweepStart>(starts);
    m_sweepGrid = AllocArray<uint32_t>(int64_t(1) << (3 * levels));
    if (!m_sweepStarts || !m_sweepGrid) {
        MemFree(m_sweepStarts);
        MemFree(m_sweepGrid);
        m_sweepStarts = nullptr;
        m_sweepGrid = nullptr;
        return;
    }
    m_sweepGridLevels = levels;
    m_sweepGridScale = float(1u << levels) / size;
    const uint32_t origin[3] = {0, 0, 0};
    FillSweepGrid(index, leaf, m_cube, 0, origin, 0x7Eu);
}

void StaticGeometry::FillSweepGrid(uint32_t index, bool leaf, const Bounds& cube, int32_t level, const uint32_t cell[3],
                                   uint32_t edges)
{
    uint32_t start = uint32_t(m_sweepStartCount++);
    m_sweepStarts[start] = StaticGeometrySweepStart{cube, index, edges | (leaf ? 1u : 0u)};
    uint32_t span = 1u << (m_sweepGridLevels - level);
    uint32_t side = 1u << m_sweepGridLevels;
    for (uint32_t z = cell[2]; z < cell[2] + span; ++z)
        for (uint32_t y = cell[1]; y < cell[1] + span; ++y)
            for (uint32_t x = cell[0]; x < cell[0] + span; ++x)
                m_sweepGrid[(z * side + y) * side + x] = start;
    if (leaf || level == m_sweepGridLevels)
        return;
    const StaticGeometryWalkNode& node = m_walkNodes[index];
    for (int octant = 0; octant < 8; ++octant) {
        uint32_t bit = 1u << octant;
        Bounds child = cube.Octant(octant);
        // A child without faces ends the walk here; one whose cube rounds
        // outside this one is left to the walk from the root.
        if (!(node.filled & bit) || child.min.x < cube.min.x || child.min.y < cube.min.y ||
            child.min.z < cube.min.z || child.max.x > cube.max.x || child.max.y > cube.max.y ||
            child.max.z > cube.max.z)
            continue;
        uint32_t half = span / 2;
        const uint32_t inner[3] = {cell[0] + (octant & 1 ? half : 0u), cell[1] + (octant & 2 ? half : 0u),
                                   cell[2] + (octant & 4 ? half : 0u)};
        bool leafChild = node.leaves & bit;
        // An upper half has a sibling below it, a lower half one above.
        uint32_t upper = uint32_t(octant) & 7u;
        uint32_t childEdges = edges & ~(upper << 1) & ~((~upper & 7u) << 4);
        FillSweepGrid(leafChild ? node.firstLeaf + kBitCounts[node.leaves & (bit - 1)]
                                : node.firstNode + kBitCounts[node.octants & ~node.leaves & (bit - 1)],
                      leafChild, child, level + 1, inner, childEdges);
    }
}

inline void StaticGeometry::SweepLeaf(uint32_t index, SweepState& state) const
{
    const StaticGeometryWalkLeaf& node = m_walkLeaves[index];
    const uint32_t end = node.first + node.count;
    const SweepState::NearBox near = state.NearBoxOf();
    ContactRecord contact;
    uint32_t tried = 0;
    for (uint32_t i = node.first; i < end; ++i) {
        const StaticGeometryFace& face = *m_faceList[i];
        const float margin = m_faceReach[&face - m_faces].margin;
        if (!near.Holds(face, margin))
            continue;
        ++tried;
        if (state.TryFace(face, margin, contact))
            break;
    }
    CollisionStatistics::Get().faceSweeps += tried;
}

// The caller has found the cube overlapping the sweep's box. A node with
// one such child goes on to it in the loop, as a call would.
void StaticGeometry::SweepShort(uint32_t index, bool leaf, const Bounds& from, SweepState& state) const
{
    Bounds cube = from;
    for (;;) {
        ++state.visited;
        if (!state.StartsWithin(cube) && !SegmentHitsGrownBox(state.sweep, cube))
            return;
        if (leaf) {
            SweepLeaf(index, state);
            return;
        }
        // Only the children whose cubes overlap the sweep's box, worked out
        // on the cubes Octant makes, in octant order.
        const StaticGeometryWalkNode& node = m_walkNodes[index];
        uint32_t within = state.Within(cube) & node.filled;
        auto childOf = [&node](uint32_t bit) {
            return node.leaves & bit ? node.firstLeaf + kBitCounts[node.leaves & (bit - 1)]
                                     : node.firstNode + kBitCounts[node.octants & ~node.leaves & (bit - 1)];
        };
        if (within == 0)
            return;
        if ((within & (within - 1)) == 0) {
            int octant = __builtin_ctz(within);
            uint32_t bit = 1u << octant;
            leaf = node.leaves & bit;
            index = childOf(bit);
            cube = cube.Octant(octant);
            continue;
        }
        while (within) {
            int octant = __builtin_ctz(within);
            within &= within - 1;
            uint32_t bit = 1u << octant;
            SweepShort(childOf(bit), node.leaves & bit, cube.Octant(octant), state);
            if (state.best <= 0.0f)
                return;
        }
        return;
    }
}

// The walk from the root comes straight down to the node of the start's
// cell when the start lies in its cube (and so in every cube above it,
// whose segment tests pass at once), the box overlaps its cube, and the
// box reaches no sibling of it or of a cube above it: on each side with
// siblings beyond, the box stays within the cube.
const StaticGeometrySweepStart* StaticGeometry::SweepStartOf(const SweepSphere& sweep, const Bounds& box) const
{
    if (!m_sweepGrid || !(sweep.radius >= 0.0f))
        return nullptr;
    float side = float(1u << m_sweepGridLevels);
    const float at[3] = {(sweep.start.x - m_cube.min.x) * m_sweepGridScale,
                         (sweep.start.y - m_cube.min.y) * m_sweepGridScale,
                         (sweep.start.z - m_cube.min.z) * m_sweepGridScale};
    if (!(at[0] >= 0.0f && at[0] < side && at[1] >= 0.0f && at[1] < side && at[2] >= 0.0f && at[2] < side))
        return nullptr;
    uint32_t cells = 1u << m_sweepGridLevels;
    const StaticGeometrySweepStart& start =
        m_sweepStarts[m_sweepGrid[(uint32_t(at[2]) * cells + uint32_t(at[1])) * cells + uint32_t(at[0])]];
    return SweepFitsCube(sweep, box, start.cube, start.flags) ? &start : nullptr;
}

bool StaticGeometry::SweepFitsCube(const SweepSphere& sweep, const Bounds& box, const Bounds& cube, uint32_t flags)
{
#ifdef __SSE2__
    // The scalar tests below, three lanes at a time; the fourth lane of
    // each load (another field of the same record) is masked off.
    __m128 from = _mm_loadu_ps(&sweep.start.x);
    __m128 cubeLow = _mm_loadu_ps(&cube.min.x);
    // min.z, max.x, max.y, max.z turned to max.x, max.y, max.z, min.z.
    __m128 cubeHigh = _mm_loadu_ps(&cube.min.z);
    cubeHigh = _mm_shuffle_ps(cubeHigh, cubeHigh, _MM_SHUFFLE(0, 3, 2, 1));
    __m128 boxLow = _mm_loadu_ps(&box.min.x);
    __m128 boxHigh = _mm_loadu_ps(&box.min.z);
    boxHigh = _mm_shuffle_ps(boxHigh, boxHigh, _MM_SHUFFLE(0, 3, 2, 1));
    __m128 contains = _mm_and_ps(_mm_cmpge_ps(from, cubeLow), _mm_cmple_ps(from, cubeHigh));
    __m128 overlaps = _mm_and_ps(_mm_cmplt_ps(cubeLow, boxHigh), _mm_cmpgt_ps(cubeHigh, boxLow));
    if ((_mm_movemask_ps(_mm_and_ps(contains, overlaps)) & 7) != 7)
        return false;
    uint32_t below = uint32_t(_mm_movemask_ps(_mm_cmplt_ps(boxLow, cubeLow))) & ~(flags >> 1);
    uint32_t above = uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(boxHigh, cubeHigh))) & ~(flags >> 4);
    return ((below | above) & 7u) == 0;
#else
    if (!cube.Contains(sweep.start) || !cube.Overlaps(box))
        return false;
    return !((!(flags & 2u) && box.min.x < cube.min.x) || (!(flags & 4u) && box.min.y < cube.min.y) ||
             (!(flags & 8u) && box.min.z < cube.min.z) || (!(flags & 16u) && box.max.x > cube.max.x) ||
             (!(flags & 32u) && box.max.y > cube.max.y) || (!(flags & 64u) && box.max.z > cube.max.z));
#endif
}

bool StaticGeometry::SweepQuery(ContactRecord& out, const SweepSphere& sweep) const
{
    ++CollisionStatistics::Get().geometrySweeps;
    float reach = sweep.radius + 1.0f;
    bool prune = sweep.motion.LengthSquared() > reach * reach;
    SweepState state{sweep, Bounds::FromSweep(sweep), out, kNoHit, false,
                     prune ? Probe(sweep.start, sweep.motion, sweep.radius) : Probe()};
    if (HasTree() && prune) {
        SweepGroup<1> alone;
        alone.Add(state);
        SweepNode(0, m_walkNodeCount == 0, m_cube, IsEmpty(m_walkReach) ? nullptr : &m_walkReach, alone, 1u);
    } else if (HasTree()) {
        state.SetNear(Probe::PadOf(sweep.start, sweep.motion, sweep.radius));
        const StaticGeometrySweepStart* start = SweepStartOf(sweep, state.box);
        if (start)
            SweepShort(start->index, (start->flags & 1u) != 0, start->cube, state);
        else if (m_cube.Overlaps(state.box))
            SweepShort(0, m_walkNodeCount == 0, m_cube, state);
        else
            state.visited = 1;
        CollisionStatistics::Get().nodesVisited += state.visited;
    }
    if (state.found)
        ResolveFaceMaterial(out);
    return state.found;
}

void StaticGeometry::SweepQueries(const SweepSphere* sweeps, int32_t count, ContactRecord* out, bool* found) const
{
    // The long sweeps with room for rounding (as SweepQuery tells them)
    // walk in groups; the rest alone.
    alignas(SweepState) unsigned char storage[kSweepGroupSize][sizeof(SweepState)];
    int32_t next = 0;
    while (next < count) {
        SweepGroup<kSweepGroupSize> group;
        int32_t members[kSweepGroupSize];
        for (; next < count && group.count < kSweepGroupSize; ++next) {
            const SweepSphere& sweep = sweeps[next];
            float reach = sweep.radius + 1.0f;
            float pad = Probe::PadOf(sweep.start, sweep.motion, sweep.radius);
            if (!HasTree() || !(sweep.motion.LengthSquared() > reach * reach) || pad < 0.0f) {
                found[next] = SweepQuery(out[next], sweep);
                continue;
            }
            members[group.count] = next;
            group.Add(*new (storage[group.count])
                          SweepState{sweep, Bounds::FromSweep(sweep), out[next], kNoHit, false,
                                     Probe(sweep.start, sweep.motion, sweep.radius)});
        }
        if (group.count == 0)
            continue;
        CollisionStatistics::Get().geometrySweeps += uint32_t(group.count);
        SweepNode(0, m_walkNodeCount == 0, m_cube, IsEmpty(m_walkReach) ? nullptr : &m_walkReach, group,
                  (1u << group.count) - 1u);
        for (int32_t k = 0; k < group.count; ++k) {
            found[members[k]] = group.states[k]->found;
            if (group.states[k]->found)
                ResolveFaceMaterial(out[members[k]]);
        }
    }
}

// The ray takes the nearer of the tree's children first and passes over
// what cannot be touched before the best hit so far. A hit counts from the
// first of its face's leaves (in walk order) whose cubes, from the root
// down, the ray meets; at equal fractions the hit of the leaf met first in
// walk order stays (the smaller key), so the answer is the octree walk's.
struct StaticGeometry::RayState {
    const Vec3& start;
    const Vec3& motion;
    // The end as the box test finds it.
    Vec3 end;
    ContactRecord& out;
    float best;
    uint64_t bestKey;
    bool found;
    uint32_t material;
    Probe probe;
    ContactRecord contact;
    // The leaf whose cubes were tried last: its path, the cubes down to it
    // (the root's first), how many levels below the root it reaches and
    // the level it misses at (0 for none).
    StaticGeometryRayLeaf last;
    Bounds* cubes;
    int32_t reached;
    int32_t missed;
};

bool StaticGeometry::Reaches(const StaticGeometryRayLeaf& leaf, RayState& state)
{
    // The levels the leaf shares with the last one.
    int32_t shared = leaf.depth < state.last.depth ? leaf.depth : state.last.depth;
    for (int word = 0; word < 4; ++word) {
        uint64_t differ = leaf.path[word] ^ state.last.path[word];
        if (differ) {
            int32_t same = word * StaticGeometryRayLeaf::kLevelsPerWord + __builtin_ctzll(differ) / 3;
            shared = same < shared ? same : shared;
            break;
        }
    }
    if (state.missed > 0 && state.missed <= shared)
        return false;
    int32_t level = shared < state.reached ? shared : state.reached;
    state.last = leaf;
    state.missed = 0;
#ifdef __SSE2__
    // Per octant, the axes on which it takes the upper half.
    static const __m128 kUpper[8] = {
        _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, 0)),   _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0)),
        _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0)),  _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0)),
        _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0)),  _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, 0)),
        _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, 0)), _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0))};
    __m128 start = _mm_setr_ps(state.start.x, state.start.y, state.start.z, 0.0f);
    __m128 end = _mm_setr_ps(state.end.x, state.end.y, state.end.z, 0.0f);
    __m128 tolerance = _mm_set1_ps(kFaceTolerance);
    const Bounds& above = state.cubes[level];
    __m128 low = _mm_setr_ps(above.min.x, above.min.y, above.min.z, 0.0f);
    __m128 high = _mm_setr_ps(above.max.x, above.max.y, above.max.z, 0.0f);
#endif
    for (++level; level <= leaf.depth; ++level) {
        Bounds& cube = state.cubes[level];
#ifdef __SSE2__
        // Bounds::Octant, then Bounds::Grown and Bounds::Contains: the box
        // test's own first step, without the call.
        __m128 half = _mm_set1_ps((_mm_cvtss_f32(high) - _mm_cvtss_f32(low)) * 0.5f);
        low = _mm_add_ps(low, _mm_and_ps(half, kUpper[leaf.Octant(level)]));
        high = _mm_add_ps(low, half);
        alignas(16) float corners[2][4];
        _mm_store_ps(corners[0], low);
        _mm_store_ps(corners[1], high);
        cube = Bounds{{corners[0][0], corners[0][1], corners[0][2]}, {corners[1][0], corners[1][1], corners[1][2]}};
        __m128 grownLow = _mm_sub_ps(low, tolerance);
        __m128 grownHigh = _mm_add_ps(high, tolerance);
        int holdsStart = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(start, grownLow), _mm_cmple_ps(start, grownHigh)));
        int holdsEnd = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(end, grownLow), _mm_cmple_ps(end, grownHigh)));
        if ((holdsStart & 7) == 7 || (holdsEnd & 7) == 7)
            continue;
#else
        cube = state.cubes[level - 1].Octant(leaf.Octant(level));
        // The box test's own first step, without the call.
        Bounds grown = cube.Grown(kFaceTolerance);
        if (grown.Contains(state.start) || grown.Contains(state.end))
            continue;
#endif
        if (!RayHitsGrownBox(state.start, state.motion, cube)) {
            state.reached = level - 1;
            state.missed = level;
            return false;
        }
    }
    state.reached = leaf.depth;
    return true;
}

void StaticGeometry::RayFaceOf(uint32_t index, RayState& state) const
{
    const StaticGeometryFace& face = m_faces[index];
    const uint32_t first = m_faceReach[index].firstEntry;
    // The leaves that list it are fetched while it is tried.
    __builtin_prefetch(m_rayEntries.At(first));
    // Hits at the best fraction itself are answered in full too.
    if (!RayFace(face, &face, state.contact, state.start, state.motion, Above(state.best)))
        return;
    float t = state.contact.m_hit.t;
    if (!(t <= state.best))
        return;
    const uint32_t end = m_faceReach[index + 1].firstEntry;
    for (uint32_t entry = first; entry < end; ++entry) {
        uint32_t key = m_rayEntries[entry];
        if (t == state.best && key >= state.bestKey)
            return;
        uint32_t rank = key >> m_raySliceBits;
        const StaticGeometryRayPath& path = m_rayPaths[rank];
        if (!(path.Deep() ? Reaches(m_rayLeaves[path.DeepPlace()], state)
                                                        : Reaches(path.Leaf(), state)))
            continue;
        state.out = state.contact;
        state.best = t;
        state.bestKey = key;
        state.found = true;
        state.material = face.Material();
        return;
    }
}

void StaticGeometry::RayTree(RayState& state) const
{
    for (int32_t i = 0; i < m_rayLooseCount; ++i)
        RayFaceOf(m_rayLoose[i], state);
    if (m_rayNodeCount == 0)
        return;
#ifdef KAVAN_WIDE_RAY_BOXES
    // A segment that is not finite takes the four-lane walk, which passes
    // over nothing.
    if (g_wideRayBoxes && state.probe.pad >= 0.0f) {
        RayNodes<true>(state);
        return;
    }
#endif
    RayNodes<false>(state);
}

template <bool kWide>
void StaticGeometry::RayNodes(RayState& state) const
{
    struct Pending {
        uint32_t child;
        float entry;
    };
    constexpr int kWidth = StaticGeometryRayNode::kWidth;
    // Each node taken leaves at most kWidth - 1 more than it found.
    Pending stack[(kWidth - 1) * kMaxRayTreeDepth + kWidth];
    int top = 0;
    stack[top++] = Pending{0, 0.0f};
    uint32_t visited = 0;
    const Probe& probe = state.probe;
    // A segment that is not finite passes over nothing.
    bool prune = probe.pad >= 0.0f;
    const float base[3] = {m_rayBase.x, m_rayBase.y, m_rayBase.z};
    const float size[3] = {m_rayStep.x, m_rayStep.y, m_rayStep.z};
#ifdef __SSE2__
    __m128 from[3];
    __m128 inv[3];
    __m128 bases[3];
    __m128 sizes[3];
    for (int axis = 0; axis < 3; ++axis) {
        from[axis] = _mm_set1_ps(probe.start[axis]);
        inv[axis] = _mm_set1_ps(probe.inverse[axis]);
        bases[axis] = _mm_set1_ps(base[axis]);
        sizes[axis] = _mm_set1_ps(size[axis]);
    }
    __m128 room = _mm_set1_ps(probe.pad);
    __m128i zero = _mm_setzero_si128();
#endif
#ifdef KAVAN_WIDE_RAY_BOXES
    const RayBoxFrame frame{{probe.start[0], probe.start[1], probe.start[2]},
                            {probe.inverse[0], probe.inverse[1], probe.inverse[2]},
                            {base[0], base[1], base[2]},
                            {size[0], size[1], size[2]},
                            probe.pad,
                            m_faces,
                            m_faceReach,
                            m_rayNodes};
#endif
    while (top > 0) {
        Pending pending = stack[--top];
        if (pending.entry > state.best)
            continue;
        if (pending.child & StaticGeometryRayNode::kFace) {
            RayFaceOf(pending.child & ~StaticGeometryRayNode::kFace, state);
            continue;
        }
        const StaticGeometryRayNode& node = m_rayNodes[pending.child];
        ++visited;
        // Every child is fetched while the node's boxes are tried: the
        // nearest of those touched is read next.
        for (uint32_t child : node.child) {
            if (kWide || child == StaticGeometryRayNode::kNone)
                break;
            if (child & StaticGeometryRayNode::kFace) {
                const StaticGeometryFace* face = m_faces + (child & ~StaticGeometryRayNode::kFace);
                __builtin_prefetch(face);
                __builtin_prefetch(reinterpret_cast<const char*>(face) + sizeof *face - 1);
                __builtin_prefetch(m_faceReach + (child & ~StaticGeometryRayNode::kFace));
            } else {
                __builtin_prefetch(m_rayNodes + child);
                __builtin_prefetch(reinterpret_cast<const char*>(m_rayNodes + child) + 64);
            }
        }
        // Read only for the children touched (all of them, at 0, when
        // nothing is passed over).
        alignas(16) float enter[kWidth];
        if constexpr (!kWide)
            std::fill(enter, enter + kWidth, 0.0f);
        uint32_t lanes = 0;
#ifdef __SSE2__
#ifdef KAVAN_WIDE_RAY_BOXES
        if constexpr (kWide)
            lanes = WideRayLanes(node, frame, state.best, enter);
#endif
        for (int half = 0; half < kWidth && !kWide; half += 4) {
            __m128i children = _mm_loadu_si128(reinterpret_cast<const __m128i*>(node.child + half));
            uint32_t some =
                ~uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(children, _mm_set1_epi32(-1))))) & 15u;
            if (some == 0)
                break;
            if (prune) {
                // Each box read back as Unstep reads it, each entry as Probe::Slab finds it.
                __m128 enters = _mm_setzero_ps();
                __m128 exits = _mm_set1_ps(2.0f);
                for (int axis = 0; axis < 3; ++axis) {
                    __m128i lq = _mm_unpacklo_epi16(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(node.box[axis] + half)), zero);
                    __m128i hq = _mm_unpacklo_epi16(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(node.box[3 + axis] + half)), zero);
                    __m128 l = _mm_add_ps(bases[axis], _mm_mul_ps(_mm_cvtepi32_ps(lq), sizes[axis]));
                    __m128 h = _mm_add_ps(bases[axis], _mm_mul_ps(_mm_cvtepi32_ps(hq), sizes[axis]));
                    __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(l, room), from[axis]), inv[axis]);
                    __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(h, room), from[axis]), inv[axis]);
                    enters = _mm_max_ps(_mm_min_ps(t1, t0), enters);
                    exits = _mm_min_ps(_mm_max_ps(t0, t1), exits);
                }
                some &= uint32_t(_mm_movemask_ps(_mm_cmple_ps(enters, exits)));
                some &= ~uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(enters, _mm_set1_ps(state.best))));
                _mm_store_ps(enter + half, enters);
            }
            lanes |= some << half;
        }
#else
        for (uint32_t lane = 0; lane < uint32_t(kWidth); ++lane) {
            if (node.child[lane] == StaticGeometryRayNode::kNone)
                continue;
            float exit = 2.0f;
            for (int axis = 0; axis < 3 && prune; ++axis) {
                float low = base[axis] + float(node.box[axis][lane]) * size[axis];
                float high = base[axis] + float(node.box[3 + axis][lane]) * size[axis];
                probe.Slab(axis, low, high, enter[lane], exit);
            }
            if (!prune || (enter[lane] <= exit && !(enter[lane] > state.best)))
                lanes |= 1u << lane;
        }
#endif
        // The corners of the faces touched are fetched before any is tried.
        for (uint32_t rest = lanes; rest; rest &= rest - 1) {
            uint32_t child = node.child[__builtin_ctz(rest)];
            if (child & StaticGeometryRayNode::kFace) {
                const StaticGeometryFace& face = m_faces[child & ~StaticGeometryRayNode::kFace];
                __builtin_prefetch(face.vertices[0]);
                __builtin_prefetch(face.vertices[1]);
                __builtin_prefetch(face.vertices[2]);
            }
        }
        // Farthest first onto the stack (the first lane of equals), so that
        // the nearest is taken next. Mostly one or two are touched.
        while (lanes) {
            int pick = __builtin_ctz(lanes);
            for (uint32_t rest = lanes & (lanes - 1); rest; rest &= rest - 1) {
                int lane = __builtin_ctz(rest);
                if (enter[lane] > enter[pick])
                    pick = lane;
            }
            stack[top++] = Pending{node.child[pick], enter[pick]};
            lanes &= ~(1u << pick);
        }
    }
    CollisionStatistics::Get().nodesVisited += visited;
}

void StaticGeometry::RayOctree(const StaticGeometryNode* node, RayState& state) const
{
    ++CollisionStatistics::Get().nodesVisited;
    if (!RayHitsGrownBox(state.start, state.motion, node->bounds))
        return;
    for (int32_t i = 0; i < node->faceCount && node->childCount == 0; ++i) {
        const StaticGeometryFace& face = *node->faces[i];
        if (RayFace(face, &face, state.contact, state.start, state.motion, state.best) &&
            state.contact.m_hit.t < state.best) {
            state.out = state.contact;
            state.best = state.contact.m_hit.t;
            state.found = true;
            state.material = face.Material();
        }
    }
    for (const StaticGeometryNode* child : node->children) {
        if (child)
            RayOctree(child, state);
    }
}

bool StaticGeometry::ChooseShortRayWidth()
{
    // The widths of the leaves' cubes a short ray may take, found as the walk
    // down finds them.
    struct Step {
        const StaticGeometryNode* node;
        Bounds cube;
    };
    Step* steps = AllocArray<Step>(int64_t(m_nodeCount));
    float* widths = AllocArray<float>(int64_t(m_nodeCount));
    if (!steps || !widths) {
        MemFree(steps);
        MemFree(widths);
        return false;
    }
    int32_t top = 0;
    int32_t count = 0;
    if (m_root->childCount > 0)
        steps[top++] = Step{m_root, m_cube};
    while (top > 0) {
        const Step step = steps[--top];
        for (int octant = 0; octant < 8; ++octant) {
            const StaticGeometryNode* child = step.node->children[octant];
            if (!child)
                continue;
            const Bounds cube = step.cube.Octant(octant);
            if (child->childCount > 0)
                steps[top++] = Step{child, cube};
            else if (child->faceCount <= kShortRayLeafFaces)
                widths[count++] =
                    std::max({cube.max.x - cube.min.x, cube.max.y - cube.min.y, cube.max.z - cube.min.z});
        }
    }
    // The usual leaf is the one a ray most likely starts in: the median
    // width by the leaves' volumes. A ray whose box is wider than a quarter
    // of it often fails to lie wholly in one leaf: it walks the rays' tree at
    // once (the same answer) rather than reading the nodes down to where it
    // fails to fit.
    m_shortRayWidth = 0.0f;
    if (count > 0) {
        std::sort(widths, widths + count);
        double total = 0.0;
        for (int32_t i = 0; i < count; ++i)
            total += double(widths[i]) * double(widths[i]) * double(widths[i]);
        double volume = 0.0;
        int32_t median = 0;
        for (; median < count - 1; ++median) {
            volume += double(widths[median]) * double(widths[median]) * double(widths[median]);
            if (2.0 * volume >= total)
                break;
        }
        m_shortRayWidth = 0.25f * widths[median];
    }
    MemFree(steps);
    MemFree(widths);
    return true;
}

bool StaticGeometry::IsShortRay(const Vec3& start, const Vec3& end) const
{
    const float m = m_shortRayMargin;
    return !(std::max(start.x, end.x) + m - (std::min(start.x, end.x) - m) > m_shortRayWidth ||
             std::max(start.y, end.y) + m - (std::min(start.y, end.y) - m) > m_shortRayWidth ||
             std::max(start.z, end.z) + m - (std::min(start.z, end.z) - m) > m_shortRayWidth);
}

bool StaticGeometry::ShortRayLeaf(const Vec3& start, const Vec3& end, uint32_t& leaf, bool& empty) const
{
    const float m = m_shortRayMargin;
    const float low[3] = {std::min(start.x, end.x) - m, std::min(start.y, end.y) - m, std::min(start.z, end.z) - m};
    const float high[3] = {std::max(start.x, end.x) + m, std::max(start.y, end.y) + m, std::max(start.z, end.z) + m};
    const float from[3] = {start.x, start.y, start.z};
    // Bits 0-2: the cube's low x, y, z sides are the root's; bits 3-5: its
    // high ones. Beyond those lies no other cube, so the box may leave it there.
    auto holds = [&](const Bounds& cube, uint32_t rootSides) {
        const float cubeLow[3] = {cube.min.x, cube.min.y, cube.min.z};
        const float cubeHigh[3] = {cube.max.x, cube.max.y, cube.max.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (!(from[axis] - m > cubeLow[axis] && from[axis] + m < cubeHigh[axis]))
                return false;
            if (!((rootSides & (1u << axis)) || low[axis] > cubeLow[axis]) ||
                !((rootSides & (8u << axis)) || high[axis] < cubeHigh[axis]))
                return false;
        }
        return true;
    };
    // The walks' copy mirrors the file's tree.
    bool isLeaf = m_walkNodeCount == 0;
    bool isRoot = true;
    Bounds cube = m_cube;
    uint32_t sides = 0x3Fu;
    uint32_t index = 0;
    if (!holds(cube, sides))
        return false;
    while (!isLeaf) {
        float half = (cube.max.x - cube.min.x) * 0.5f;
        uint32_t octant = (start.x >= cube.min.x + half ? 1u : 0u) | (start.y >= cube.min.y + half ? 2u : 0u) |
                          (start.z >= cube.min.z + half ? 4u : 0u);
        // An upper half leaves the root's low side on that axis, a lower half its high side.
        uint32_t innerSides = sides & ~octant & ~((~octant & 7u) << 3);
        Bounds inner = cube.Octant(int(octant));
        if (!holds(inner, innerSides))
            return false;
        cube = inner;
        sides = innerSides;
        if (!(m_walkNodes[index].octants & (1u << octant))) {
            empty = true;
            return true;
        }
        index = WalkChild(index, octant, isLeaf);
        isRoot = false;
    }
    leaf = index;
    return !isRoot && m_walkLeaves[index].count <= uint32_t(kShortRayLeafFaces);
}

void StaticGeometry::RayLeaf(uint32_t index, RayState& state) const
{
    // The leaf's own box test passes: the start lies within its cube.
    ++CollisionStatistics::Get().nodesVisited;
    const Probe& probe = state.probe;
    // The segment's box with the room for rounding of points along it (none
    // passed over for a segment that is not finite).
    const float pad = probe.pad;
    const Bounds box{{std::min(state.start.x, state.end.x) - pad, std::min(state.start.y, state.end.y) - pad,
                      std::min(state.start.z, state.end.z) - pad},
                     {std::max(state.start.x, state.end.x) + pad, std::max(state.start.y, state.end.y) + pad,
                      std::max(state.start.z, state.end.z) + pad}};
    const StaticGeometryWalkLeaf& leaf = m_walkLeaves[index];
    const uint32_t end = leaf.first + leaf.count;
    for (uint32_t i = leaf.first; i < end; ++i) {
        const StaticGeometryFace& face = *m_faceList[i];
        Bounds reach;
        if (pad >= 0.0f && FaceReach(face, m_faceReach[&face - m_faces].margin, reach) &&
            (box.min.x > reach.max.x || box.max.x < reach.min.x || box.min.y > reach.max.y ||
             box.max.y < reach.min.y || box.min.z > reach.max.z || box.max.z < reach.min.z))
            continue;
        if (RayFace(face, &face, state.contact, state.start, state.motion, state.best) &&
            state.contact.m_hit.t < state.best) {
            state.out = state.contact;
            state.best = state.contact.m_hit.t;
            state.found = true;
            state.material = face.Material();
        }
    }
}

bool StaticGeometry::RayQuery(ContactRecord& out, const Vec3& start, const Vec3& motion) const
{
    CollisionStatistics& counts = CollisionStatistics::Get();
    ++counts.geometryRays;
    // Only short rays are kept: the ones an actor standing still asks again
    // (its ground probe); a long ray neither reads nor writes the record.
    const bool shortRay = HasTree() && IsShortRay(start, start + motion);
    LastRay& last = m_lastRay;
    if (shortRay && last.known && std::memcmp(&last.start, &start, sizeof start) == 0 &&
        std::memcmp(&last.motion, &motion, sizeof motion) == 0) {
        AddCounts(counts, last.counted);
        if (!last.found)
            return false;
        out = last.contact;
        ResolveMaterial(out, last.material);
        return true;
    }
    // The key as asked (the walk may write where they lie) and the counts
    // before the walk, for a ray that is kept.
    Vec3 askedStart{};
    Vec3 askedMotion{};
    CollisionStatistics before{};
    if (shortRay) {
        askedStart = start;
        askedMotion = motion;
        before = counts;
    }
    // The first hit always becomes the best.
    Bounds cubes[kMaxTreeDepth + 1];
    cubes[0] = m_cube;
    RayState state{start, motion, start + motion, out, kNoLimit, UINT64_MAX, false, 0, Probe(start, motion, 0.0f),
                   {}, {}, cubes, 0, 0};
    bool empty = false;
    uint32_t leaf = 0;
    if (shortRay && ShortRayLeaf(start, state.end, leaf, empty)) {
        if (empty)
            ++CollisionStatistics::Get().nodesVisited;
        else
            RayLeaf(leaf, state);
    } else if (HasTree() && RayHitsGrownBox(start, motion, m_cube)) {
        if (m_rayTree)
            RayTree(state);
        else
            RayOctree(m_root, state);
    }
    if (shortRay) {
        last.known = true;
        last.start = askedStart;
        last.motion = askedMotion;
        last.found = state.found;
        last.material = state.material;
        if (state.found)
            last.contact = out;
        last.counted = CountsSince(before, counts);
    }
    if (state.found)
        ResolveMaterial(out, state.material);
    return state.found;
}

uint32_t StaticGeometry::WalkChild(uint32_t index, uint32_t octant, bool& leaf) const
{
    const StaticGeometryWalkNode& walk = m_walkNodes[index];
    uint32_t bit = 1u << octant;
    leaf = (walk.leaves & bit) != 0;
    return leaf ? walk.firstLeaf + kBitCounts[walk.leaves & (bit - 1)]
                : walk.firstNode + kBitCounts[walk.octants & ~walk.leaves & (bit - 1)];
}

void StaticGeometry::NearerFace(const StaticGeometryFace& face, const Vec3& p, float& best, float& reach)
{
    float h = Dot(p - face.A(), face.normal);
    if (!(Fabs(h) < reach))
        return;
    Vec3 q = p - face.normal * h;
    for (int k = 0; k < 3; ++k) {
        const Vec3& e0 = *face.vertices[k];
        const Vec3& e1 = *face.vertices[(k + 1) % 3];
        Vec3 e = e1 - e0;
        float t = Dot(CrossOf(e, face.normal), q - e0);
        if (t <= 0.0f)
            continue;
        // Beyond this edge: the nearest point is on it or a corner.
        float u = Dot(q - e0, e);
        float edgeSquared = e.LengthSquared();
        float candidate;
        if (u <= 0.0f)
            candidate = (p - e0).Length();
        else if (u >= edgeSquared)
            candidate = (p - e1).Length();
        else
            candidate = Sqrt(h * h + t * t / edgeSquared);
        if (candidate * candidate < best * best) {
            best = h < 0.0f ? -candidate : candidate;
            reach = candidate;
        }
        return;
    }
    best = h;
    reach = Fabs(h);
}

float StaticGeometry::DistanceToFaces(uint32_t index, bool leaf, const Bounds& cube, const Vec3& p,
                                      float limit) const
{
    float reach = Fabs(limit);
    const Bounds& b = cube;
    if (b.min.x - p.x >= reach || p.x - b.max.x >= reach || b.min.z - p.z >= reach || p.z - b.max.z >= reach ||
        b.min.y - p.y >= reach || p.y - b.max.y >= reach)
        return limit;
    float best = limit;
    if (!leaf) {
        const uint32_t octants = m_walkNodes[index].octants;
        for (uint32_t octant = 0; octant < 8; ++octant) {
            if (!(octants & (1u << octant)))
                continue;
            bool childLeaf = false;
            uint32_t child = WalkChild(index, octant, childLeaf);
            best = DistanceToFaces(child, childLeaf, cube.Octant(int(octant)), p, best);
        }
        return best;
    }
    const StaticGeometryWalkLeaf& faces = m_walkLeaves[index];
    for (uint32_t i = 0; i < faces.count; ++i)
        NearerFace(*m_faceList[faces.first + i], p, best, reach);
    return best;
}

float StaticGeometry::SphereDistance(const Vec3& p) const
{
    ++CollisionStatistics::Get().geometryDistances;
    return HasTree() ? DistanceToFaces(0, m_walkNodeCount == 0, m_cube, p, kNoLimit) : kNoLimit;
}
