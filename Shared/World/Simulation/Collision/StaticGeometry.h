#pragma once
// The collision form of a mesh that never deforms (level architecture,
// props): vertices, one-sided triangle faces with their normals and
// surface materials, and an octree of faces. Loaded from the "COLL" form of
// a geometry file; answers a swept sphere, a ray and the signed distance of
// a point, all in the geometry's own frame (the frame of its actor).
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/Bounds.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometryFace.h"
#include "Shared/World/Simulation/Collision/StaticGeometryNode.h"

class Iff;
class SurfaceType;
struct SweepSphere;
struct StaticGeometryRayLeaf;
struct StaticGeometryRayNode;
struct StaticGeometryRayPath;
struct StaticGeometryFaceReach;
struct StaticGeometryWalkLeaf;
struct StaticGeometryWalkNode;
struct StaticGeometrySweepStart;

class StaticGeometry {
public:
    // Deeper trees are refused: the cubes would be far below float
    // precision, and queries recurse once per level.
    static constexpr int32_t kMaxTreeDepth = 64;

    // The memory the loaded geometries take, program-wide.
    struct Totals {
        int64_t faceCount;
        int64_t faceBytes;
        int64_t faceListBytes;
        int64_t nodeBytes;
        int64_t surfaceTypeBytes;  // 44 per surface type
        int64_t vertexCount;
        int64_t vertexBytes;
        int64_t walkBytes;  // the walks' copies of the tree, sweeps' and rays'
    };

    StaticGeometry();
    virtual ~StaticGeometry();
    StaticGeometry(const StaticGeometry&) = delete;
    StaticGeometry& operator=(const StaticGeometry&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Reads the contents of a "COLL" form (the file positioned inside it).
    // Missing required chunks end in the chunk reader's fatal error; sizes
    // and indices that do not fit refuse the geometry with a log line and
    // leave it empty (false).
    bool Load(Iff& file);
    // A new geometry loaded from the form, or null when it was refused.
    static StaticGeometry* LoadNew(Iff& file);
    void Free();

    // Earliest touch of the moving sphere with a face.
    bool SweepQuery(ContactRecord& out, const SweepSphere& sweep) const;
    // Several sweeps at once, each answered as SweepQuery answers it (out[i]
    // filled and found[i] true on a touch, out[i] left alone without one).
    // Long sweeps walk the tree together, eight at a time: what none of
    // them can reach is passed over once for all.
    void SweepQueries(const SweepSphere* sweeps, int32_t count, ContactRecord* out, bool* found) const;
    // Earliest touch of a ray with a face. The same ray asked again gets
    // the last walk's answer (and counts) without walking.
    bool RayQuery(ContactRecord& out, const Vec3& start, const Vec3& motion) const;
    // Signed distance from p to the nearest face (negative behind it);
    // 1e30 when no face is nearer.
    float SphereDistance(const Vec3& p) const;
    // The largest distance from the origin to a corner of the bounds.
    float BoundingRadius() const;
    // With a face whose material is in the surface type list: the
    // contact's surface type and surface kind.
    void ResolveFaceMaterial(ContactRecord& contact) const;

    // One face against the moving sphere and against a ray (tolerance 0.01).
    static bool SweepSphereVsFace(const StaticGeometryFace& face, ContactRecord& out, const SweepSphere& sweep);
    static bool RayVsFace(const StaticGeometryFace& face, ContactRecord& out, const Vec3& start, const Vec3& motion);
    static bool PointInFaceWithin(const Vec3& p, const StaticGeometryFace& face, float tolerance);
    // One face of a leaf in the distance search from p: where it lies
    // nearer than the search radius `reach`, `best` becomes its distance,
    // signed by the side of its plane, and `reach` that distance's size.
    static void NearerFace(const StaticGeometryFace& face, const Vec3& p, float& best, float& reach);
    // P lies on the inner side of the edge from E0 to E1 (of a face with
    // normal n), or within the tolerance of the segment.
    static bool PointInsideEdgeWithin(const Vec3& p, const Vec3& e0, const Vec3& e1, const Vec3& n,
                                      float tolerance);
    // The tree's box tests: the sphere's centre path meets the box grown by
    // its radius; a ray meets the box grown by 0.01 (axes along which it
    // does not move are not tried).
    static bool SegmentHitsGrownBox(const SweepSphere& sweep, const Bounds& box);
    static bool RayHitsGrownBox(const Vec3& start, const Vec3& motion, const Bounds& box);
    // A short sweep may start from a cube of the sweep grid when its start
    // lies in the cube, its box overlaps the cube, and on each side not
    // marked free of siblings (flag bits 1-3: the low x, y, z sides; 4-6:
    // the high ones) the box stays within the cube.
    static bool SweepFitsCube(const SweepSphere& sweep, const Bounds& box, const Bounds& cube, uint32_t flags);
    // std::fmax of two magnitudes (a NaN loses to a number) without the
    // library call: the sweeps' room for rounding takes four a sweep.
    static float LargerMagnitude(float a, float b) { return a > b || b != b ? a : b; }
    // Whether rays try a node's children's boxes eight at a time where the
    // processor can (the default), else four at a time: the same answers,
    // which tests compare. Returns whether eight are tried from now on.
    static bool UseWideRayBoxes(bool use);

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetFaceCount() const { return m_faceCount; }
    int32_t GetNodeCount() const { return m_nodeCount; }
    int32_t GetFaceListCount() const { return m_faceListCount; }
    const Vec3* GetVertices() const { return m_vertices; }
    const StaticGeometryFace* GetFaces() const { return m_faces; }
    // The file's octree (node 0 the root) and face list, each leaf's faces
    // a slice of it, held while the geometry is.
    const StaticGeometryNode* GetNodes() const { return m_nodes; }
    StaticGeometryFace* const* GetFaceList() const { return m_faceList; }
    const StaticGeometryNode* GetRoot() const { return m_root; }
    const Bounds& GetBounds() const { return m_bounds; }
    const Bounds& GetCube() const { return m_cube; }
    int32_t GetSurfaceTypeCount() const { return int32_t(m_surfaceTypes.Count()); }
    SurfaceType* GetSurfaceType(int32_t index) const { return m_surfaceTypes[size_t(index)]; }

    static const Totals& GetTotals();

private:
    bool LoadContents(Iff& file, const char** reason);
    void ReadMaterials(Iff& file);
    bool ReadVertices(Iff& file, const char** reason);
    bool ReadFaces(Iff& file, const char** reason);
    // One 13-byte face record (flags, three 24-bit vertex indices) made a
    // face with its normal; false for an index past the vertices.
    bool BuildFace(StaticGeometryFace& face, const uint8_t* record, const char** reason) const;
    bool ReadFaceList(Iff& file, const char** reason);
    bool ReadNodes(Iff& file, const char** reason);
    bool ComputeNodeBounds(StaticGeometryNode* node, const Bounds& cube, int32_t depth);
    // Whether the geometry has a tree (every loaded geometry with nodes).
    bool HasTree() const { return m_walkNodeCount + m_walkLeafCount > 0; }
    // The child of a node of the walks' copy in that octant (which it has),
    // and whether that child is a leaf.
    uint32_t WalkChild(uint32_t index, uint32_t octant, bool& leaf) const;
    void AddToTotals(int64_t sign) const;
    // The contact's surface type and kind from a face's material.
    void ResolveMaterial(ContactRecord& contact, uint32_t material) const;

    // The walks' copy of the tree, made once at load. Inner nodes list their
    // children side by side with boxes of where their faces can be touched;
    // leaves keep their slices of the face list, whose faces the walks read
    // in place, with how far each face's reach lies beyond its corners.
    // Queries pass over what they cannot touch without reading it.
    struct Probe;
    struct RayState;
    // The last ray asked (its start and motion bit for bit) and its walk's
    // answer before the material, with the counts the walk added. A
    // geometry's data is written only while loading and freeing, and Free
    // forgets the ray: the same ray meets the same faces.
    struct LastRay {
        Vec3 start;
        Vec3 motion;
        bool known = false;
        bool found = false;
        uint32_t material = 0;
        ContactRecord contact;
        CollisionStatistics counted{};
    };
    struct SweepState;
    // Long sweeps that walk the tree together, this many at most.
    static constexpr int32_t kSweepGroupSize = 8;
    template <int32_t kSize>
    struct SweepGroup;
    // Numbers three bytes each where they are below 2^24, else four, low
    // byte first, read four bytes at a time (a spare byte ends the list).
    struct PackedList {
        uint8_t* bytes = nullptr;
        int32_t width = 4;
        uint32_t mask = UINT32_MAX;

        void Allocate(int64_t count, int32_t bytesEach);
        void Free();
        void Set(size_t index, uint32_t value);
        const uint8_t* At(size_t index) const { return bytes + index * size_t(width); }
        uint32_t operator[](size_t index) const
        {
            const uint8_t* at = At(index);
            return (uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24) & mask;
        }
        int64_t Bytes(int64_t count) const;
    };
    // Every face's margin of reach (its entries not yet placed).
    bool BuildFaceReach();
    bool BuildWalkTree();
    // The long sweeps' walk for the sweeps of the group in `active` (bit i:
    // sweep i), each deciding as its own walk alone would, in the same
    // order. A node of the copy is an inner node or a leaf by `leaf`;
    // `reference` is its box of reach, null when it has none.
    template <int32_t kSize>
    void SweepNode(uint32_t index, bool leaf, const Bounds& cube, const Bounds* reference, SweepGroup<kSize>& group,
                   uint32_t active) const;
    // The same walk for a short sweep, which reads no boxes of reach but
    // its faces': it enters only the children its box overlaps.
    void SweepShort(uint32_t index, bool leaf, const Bounds& cube, SweepState& state) const;
    // A short sweep against the faces of a leaf.
    void SweepLeaf(uint32_t index, SweepState& state) const;
    // Where a short sweep can start: per cell of a grid over the cube (16
    // KB at most), the deepest node four levels down at most whose cube
    // holds the cell and lies inside its parents' cubes. A sweep starting
    // in the cell begins there when the walk from the root would come
    // straight down to it. Without the memory there is no grid, and every
    // sweep starts at the root.
    void BuildSweepGrid();
    void FillSweepGrid(uint32_t index, bool leaf, const Bounds& cube, int32_t level, const uint32_t cell[3],
                       uint32_t edges);
    // Where the sweep (of that box) starts, null for the root.
    const StaticGeometrySweepStart* SweepStartOf(const SweepSphere& sweep, const Bounds& box) const;

    // The rays' tree, made once at load: every face the octree lists, once,
    // in a tree of boxes of where it can be touched, eight children a node.
    // Each face keeps the leaves that list it in walk order; a hit counts
    // only when the ray meets the cubes from the root down to one of them,
    // and ties go to the leaf the octree walk meets first.
    bool BuildRayTree();
    void RayTree(RayState& state) const;
    // The tree's nodes, their children's boxes tried eight at a time (the
    // processor's wide lanes) or four.
    template <bool kWide>
    void RayNodes(RayState& state) const;
    void RayFaceOf(uint32_t index, RayState& state) const;
    // The octree walk itself, for files whose leaves share their slices of
    // the face list and trees whose boxes cannot be stored in steps.
    void RayOctree(const StaticGeometryNode* node, RayState& state) const;
    // A short ray inside one leaf: the deepest node whose cube holds the
    // ray's box with room to spare (the tolerance and rounding), apart from
    // the root cube's own sides, is a leaf (its place among the walks'
    // leaves in `leaf`) or an empty octant (`empty`). The walk from the
    // root then meets no other cube, so that leaf alone gives its answer.
    // False for every other ray, and for a leaf of many faces, which the
    // rays' tree passes over better. Asked only for a short ray.
    bool ShortRayLeaf(const Vec3& start, const Vec3& end, uint32_t& leaf, bool& empty) const;
    // Whether the ray's box (with the margin) is narrow enough to look for
    // its leaf: rays wider than m_shortRayWidth walk the rays' tree at once.
    bool IsShortRay(const Vec3& start, const Vec3& end) const;
    // Sets m_shortRayWidth from the leaves' cubes; false when out of memory.
    bool ChooseShortRayWidth();
    // A short ray against the faces of a leaf of the walks' copy, in the
    // leaf's order, passing over those whose box of reach it stays clear of.
    void RayLeaf(uint32_t index, RayState& state) const;
    // Whether the ray meets the cubes from the root down to the leaf.
    static bool Reaches(const StaticGeometryRayLeaf& leaf, RayState& state);
    float DistanceToFaces(uint32_t index, bool leaf, const Bounds& cube, const Vec3& p, float limit) const;

    int32_t m_vertexCount = 0;
    int32_t m_faceCount = 0;
    int32_t m_nodeCount = 0;
    int32_t m_faceListCount = 0;
    Vec3* m_vertices = nullptr;
    StaticGeometryFace* m_faces = nullptr;
    StaticGeometryNode* m_nodes = nullptr;
    StaticGeometryFace** m_faceList = nullptr;
    PtrVector<SurfaceType> m_surfaceTypes;
    Bounds m_bounds{};
    Bounds m_cube{};
    StaticGeometryNode* m_root = nullptr;
    void* m_walkNodeBlock = nullptr;
    StaticGeometryWalkNode* m_walkNodes = nullptr;
    StaticGeometryWalkLeaf* m_walkLeaves = nullptr;
    // Per face, its margin of reach and its rays' entries, and one past the
    // last face where the last face's entries end.
    StaticGeometryFaceReach* m_faceReach = nullptr;
    StaticGeometrySweepStart* m_sweepStarts = nullptr;
    uint32_t* m_sweepGrid = nullptr;
    int32_t m_sweepStartCount = 0;
    // The grid has 2 to this power cells along each axis (0: no grid).
    int32_t m_sweepGridLevels = 0;
    // Cells per unit.
    float m_sweepGridScale = 0.0f;
    int32_t m_walkNodeCount = 0;
    int32_t m_walkLeafCount = 0;
    // The root's box of reach (empty when it has none).
    Bounds m_walkReach{};
    void* m_rayNodeBlock = nullptr;
    StaticGeometryRayNode* m_rayNodes = nullptr;
    // Whether the rays walk their own tree (else the octree).
    bool m_rayTree = false;
    // The faces some leaf lists that have no box of reach: every ray tries them.
    uint32_t* m_rayLoose = nullptr;
    // Per face, the leaves that list it in walk order:
    // each a key, the leaf's place among the leaves in walk order in the
    // high bits and the face's place in its slice in the m_raySliceBits
    // low bits, so that keys order as the walk meets the leaves.
    PackedList m_rayEntries;
    // Per leaf in walk order, its path.
    StaticGeometryRayPath* m_rayPaths = nullptr;
    // The low bits of an entry's key that hold the face's place in its slice.
    int32_t m_raySliceBits = 0;
    // The leaves too deep for their paths' word, in walk order.
    StaticGeometryRayLeaf* m_rayLeaves = nullptr;
    int32_t m_rayNodeCount = 0;
    int32_t m_rayLooseCount = 0;
    int32_t m_rayEntryCount = 0;
    int32_t m_rayLeafCount = 0;
    int32_t m_rayPathCount = 0;
    // The tree's boxes are stored in steps of this size from this base.
    // How far within a node's cube a short ray's box must lie.
    float m_shortRayMargin = 0.0f;
    // Rays whose box (with the margin) is wider than this on any axis walk
    // the rays' tree from the root, without looking for their leaf.
    float m_shortRayWidth = 0.0f;
    Vec3 m_rayBase{};
    Vec3 m_rayStep{};
    bool m_counted = false;
    // After the walks' fields, off their cache lines.
    mutable LastRay m_lastRay;
};
