#include "Shared/World/Simulation/Collision/StaticGeometry.h"

#include <cstring>
#include <memory>
#include <new>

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

StaticGeometry::Totals g_totals{};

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

float At(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Whether the segment from start to end meets the box. Planes are tried in
// the order min x, max x, min z, max z, min y, max y; `skipStill` leaves
// out the axes along which the segment does not move.
bool SegmentHitsBox(const Vec3& start, const Vec3& motion, const Bounds& box, bool skipStill)
{
    Vec3 end = start + motion;
    if (box.Contains(start) || box.Contains(end))
        return true;
    static const int kAxes[3] = {0, 2, 1};
    for (int axis : kAxes) {
        if (skipStill && At(motion, axis) == 0.0f)
            continue;
        int u = (axis + 1) % 3;
        int v = (axis + 2) % 3;
        float s = At(start, axis);
        float e = At(end, axis);
        for (int side = 0; side < 2; ++side) {
            float plane = side == 0 ? At(box.min, axis) : At(box.max, axis);
            if ((s < plane && e > plane) || (s > plane && e < plane)) {
                float f = (plane - s) / (e - s);
                float pu = At(start, u) + At(motion, u) * f;
                float pv = At(start, v) + At(motion, v) * f;
                if (pu >= At(box.min, u) && pu <= At(box.max, u) && pv >= At(box.min, v) && pv <= At(box.max, v))
                    return true;
            }
            bool beyond = side == 0 ? (s < plane && e < plane) : (s > plane && e > plane);
            if (beyond)
                return false;
        }
    }
    return false;
}

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

// With e = E1 - E0 and w = P - E0.
bool StaticGeometry::PointInsideEdgeWithin(const Vec3& p, const Vec3& e0, const Vec3& e1, const Vec3& n,
                                           float tolerance)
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

bool StaticGeometry::SegmentHitsGrownBox(const SweepSphere& sweep, const Bounds& box)
{
    return SegmentHitsBox(sweep.start, sweep.motion, box.Grown(sweep.radius), false);
}

bool StaticGeometry::RayHitsGrownBox(const Vec3& start, const Vec3& motion, const Bounds& box)
{
    return SegmentHitsBox(start, motion, box.Grown(kFaceTolerance), true);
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
}

void StaticGeometry::Free()
{
    if (m_counted)
        AddToTotals(-1);
    m_counted = false;
    MemFree(m_vertices);
    MemFree(m_faces);
    MemFree(m_faceList);
    MemFree(m_nodes);
    for (SurfaceType* surface : m_surfaceTypes)
        delete surface;
    m_surfaceTypes.Erase(0, m_surfaceTypes.Count());
    m_vertices = nullptr;
    m_faces = nullptr;
    m_faceList = nullptr;
    m_nodes = nullptr;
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
        const uint8_t* record = data.At(4 + int64_t(i) * kFaceRecordBytes);
        StaticGeometryFace& face = m_faces[i];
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
    }
    m_faceCount = count;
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
    if (!contact.m_face)
        return;
    uint32_t material = contact.m_face->Material();
    if (material == 0 || material > m_surfaceTypes.Count())
        return;
    contact.m_surfaceType = m_surfaceTypes[material - 1];
    contact.m_surface = contact.m_surfaceType->GetKind();
}

bool StaticGeometry::PointInFaceWithin(const Vec3& p, const StaticGeometryFace& face, float tolerance)
{
    return PointInsideEdgeWithin(p, face.A(), face.B(), face.normal, tolerance) &&
           PointInsideEdgeWithin(p, face.B(), face.C(), face.normal, tolerance) &&
           PointInsideEdgeWithin(p, face.C(), face.A(), face.normal, tolerance);
}

bool StaticGeometry::SweepSphereVsFace(const StaticGeometryFace& face, ContactRecord& out, const SweepSphere& s)
{
    return SweepFace(face, out, s, kNoLimit);
}

bool StaticGeometry::SweepFace(const StaticGeometryFace& face, ContactRecord& out, const SweepSphere& s, float limit)
{
    ++CollisionStatistics::Get().faceSweeps;
    const Vec3& n = face.normal;
    float r = s.radius;
    float g = Dot(s.start - face.A(), n);
    if (g < 0.0f)
        return false;
    float l = Dot(n, s.motion);
    if (l >= 0.0f || l + g >= r)
        return false;
    HitInfo hit;
    if (g <= r) {
        hit.t = 0.0f;
        hit.point = s.start - n * g;
    } else {
        hit.t = (r - g) / l;
        hit.point = s.start + s.motion * hit.t - n * r;
    }
    // Nothing on the face is touched before its plane.
    if (hit.t >= limit)
        return false;
    if (PointInFaceWithin(hit.point, face, kFaceTolerance)) {
        hit.normal = n;
        out.Set(&hit, &face);
        return true;
    }

    // Every edge or vertex touch lies on the triangle, so the centre's path
    // must come within the radius of its box; the rest are spared the edge
    // tests (with some room for rounding).
    Bounds box{face.A(), face.A()};
    for (int k = 1; k < 3; ++k) {
        const Vec3& v = *face.vertices[k];
        box.min = Vec3{v.x < box.min.x ? v.x : box.min.x, v.y < box.min.y ? v.y : box.min.y,
                       v.z < box.min.z ? v.z : box.min.z};
        box.max = Vec3{v.x > box.max.x ? v.x : box.max.x, v.y > box.max.y ? v.y : box.max.y,
                       v.z > box.max.z ? v.z : box.max.z};
    }
    if (!SegmentHitsGrownBox(SweepSphere{s.start, r + 2.0f * kFaceTolerance, s.motion}, box))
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
        if (!SweepSphereVsEdge(edge, s.start, s.motion, r, *face.vertices[i], *face.vertices[next]))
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
        out.Set(&bestEdge.hit, &face);
        out.m_edge = bestEdgeIndex;
        return true;
    }

    HitInfo bestVertex{};
    int bestVertexIndex = -1;
    for (int i = 0; i < 3; ++i) {
        if (!candidate[i] || (face.flags & StaticGeometryFace::HiddenVertexBit(i)))
            continue;
        HitInfo vertex;
        if (SweepSphereVsPoint(vertex, s.start, s.motion, r, *face.vertices[i]) &&
            (bestVertexIndex < 0 || vertex.t < bestVertex.t)) {
            bestVertex = vertex;
            bestVertexIndex = i;
        }
    }
    if (bestVertexIndex < 0)
        return false;
    out.Set(&bestVertex, &face);
    out.m_vertex = bestVertexIndex;
    return true;
}

bool StaticGeometry::RayVsFace(const StaticGeometryFace& face, ContactRecord& out, const Vec3& s, const Vec3& m)
{
    return RayFace(face, out, s, m, kNoLimit);
}

bool StaticGeometry::RayFace(const StaticGeometryFace& face, ContactRecord& out, const Vec3& s, const Vec3& m,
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
        if (PointInFaceWithin(s - n * g, face, kFaceTolerance)) {
            hit.t = 0.0f;
            hit.point = s;
            inside = true;
        }
    } else {
        // Where the ray comes within reach of the plane.
        float t = (kFaceTolerance - g) / l;
        Vec3 near = s + m * t;
        if (PointInFaceWithin(near - n * Dot(near - face.A(), n), face, kFaceTolerance)) {
            hit.t = t;
            hit.point = near;
            inside = true;
        }
    }
    if (!inside && g >= 0.0f && g + l < 0.0f) {
        float t = -g / l;
        Vec3 crossing = s + m * t;
        if (PointInFaceWithin(crossing, face, kFaceTolerance)) {
            hit.t = t;
            hit.point = crossing;
            inside = true;
        }
    }
    if (!inside)
        return false;
    out.Set(&hit, &face);
    return true;
}

void StaticGeometry::SweepNode(const StaticGeometryNode* node, ContactRecord& out, const SweepSphere& s,
                               const Bounds& box, float& best, bool& found) const
{
    ++CollisionStatistics::Get().nodesVisited;
    if (!node->bounds.Overlaps(box) || !SegmentHitsGrownBox(s, node->bounds))
        return;
    ContactRecord contact;
    if (node->childCount == 0) {
        for (int32_t i = 0; i < node->faceCount; ++i) {
            if (!SweepFace(*node->faces[i], contact, s, best) || !(contact.m_hit.t < best))
                continue;
            out = contact;
            best = contact.m_hit.t;
            found = true;
            // A touch at the start ends the search.
            if (best <= 0.0f)
                return;
        }
        return;
    }
    for (const StaticGeometryNode* child : node->children) {
        if (child)
            SweepNode(child, out, s, box, best, found);
        if (best <= 0.0f)
            return;
    }
}

bool StaticGeometry::SweepQuery(ContactRecord& out, const SweepSphere& sweep) const
{
    ++CollisionStatistics::Get().geometrySweeps;
    float best = kNoHit;
    bool found = false;
    if (m_root)
        SweepNode(m_root, out, sweep, Bounds::FromSweep(sweep), best, found);
    if (found)
        ResolveFaceMaterial(out);
    return found;
}

void StaticGeometry::RayNode(const StaticGeometryNode* node, ContactRecord& out, const Vec3& start,
                             const Vec3& motion, float& best, bool& found) const
{
    ++CollisionStatistics::Get().nodesVisited;
    if (!RayHitsGrownBox(start, motion, node->bounds))
        return;
    ContactRecord contact;
    if (node->childCount == 0) {
        for (int32_t i = 0; i < node->faceCount; ++i) {
            if (RayFace(*node->faces[i], contact, start, motion, best) && contact.m_hit.t < best) {
                out = contact;
                best = contact.m_hit.t;
                found = true;
            }
        }
        return;
    }
    for (const StaticGeometryNode* child : node->children) {
        if (child)
            RayNode(child, out, start, motion, best, found);
    }
}

bool StaticGeometry::RayQuery(ContactRecord& out, const Vec3& start, const Vec3& motion) const
{
    ++CollisionStatistics::Get().geometryRays;
    // The first hit always becomes the best.
    float best = kNoLimit;
    bool found = false;
    if (m_root)
        RayNode(m_root, out, start, motion, best, found);
    if (found)
        ResolveFaceMaterial(out);
    return found;
}

float StaticGeometry::DistanceToFaces(const StaticGeometryNode* node, const Vec3& p, float limit) const
{
    float reach = Fabs(limit);
    const Bounds& b = node->bounds;
    if (b.min.x - p.x >= reach || p.x - b.max.x >= reach || b.min.z - p.z >= reach || p.z - b.max.z >= reach ||
        b.min.y - p.y >= reach || p.y - b.max.y >= reach)
        return limit;
    float best = limit;
    if (node->childCount > 0) {
        for (const StaticGeometryNode* child : node->children) {
            if (child)
                best = DistanceToFaces(child, p, best);
        }
        return best;
    }
    for (int32_t i = 0; i < node->faceCount; ++i) {
        const StaticGeometryFace& face = *node->faces[i];
        float h = Dot(p - face.A(), face.normal);
        if (!(Fabs(h) < reach))
            continue;
        Vec3 q = p - face.normal * h;
        bool outside = false;
        for (int k = 0; k < 3 && !outside; ++k) {
            const Vec3& e0 = *face.vertices[k];
            const Vec3& e1 = *face.vertices[(k + 1) % 3];
            Vec3 e = e1 - e0;
            float t = Dot(CrossOf(e, face.normal), q - e0);
            if (t <= 0.0f)
                continue;
            outside = true;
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
        }
        if (!outside) {
            best = h;
            reach = Fabs(h);
        }
    }
    return best;
}

float StaticGeometry::SphereDistance(const Vec3& p) const
{
    ++CollisionStatistics::Get().geometryDistances;
    return m_root ? DistanceToFaces(m_root, p, 1e30f) : 1e30f;
}
