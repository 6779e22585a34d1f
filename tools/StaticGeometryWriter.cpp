/*
 * Gathers vertices and faces in memory, then turns them into nested IFF forms with an octree over
 * the faces. Write first asks Tree for the face list, the nodes and the cube; Tree hands back a
 * tree set by the caller or has Build split the faces recursively. Each part is then encoded, low
 * byte first, into its own buffer and passed through Chunk, the one place where replaced and
 * omitted tags take effect. Writing is const, so it leaves the gathered geometry unchanged.
 */
#include "tools/StaticGeometryWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Engine/Core/Runtime/ByteOrder.h"

namespace Tools {

namespace {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& out, uint32_t value)
{
    uint8_t bytes[4];
    StoreU32LE(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void PutF32(Bytes& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// Only the low 16 bits are kept. The face records rely on this: index 0x012345 goes out here as 45
// 23 and its top byte 01 follows separately.
void PutU16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU24(Bytes& out, uint32_t value)
{
    PutU16(out, value);
    out.push_back(uint8_t(value >> 16));
}

float At(const StaticGeometryWriter::Vertex& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Bits 0, 1 and 2 of i choose the upper half in x, y and z, so octant 5 is upper x, lower y, upper
// z. The side is measured along x alone, so the box must be a cube.
StaticGeometryWriter::Box Octant(const StaticGeometryWriter::Box& cube, int i)
{
    float half = (cube.max.x - cube.min.x) * 0.5f;
    StaticGeometryWriter::Vertex low{cube.min.x + ((i & 1) ? half : 0.0f), cube.min.y + ((i & 2) ? half : 0.0f),
                                     cube.min.z + ((i & 4) ? half : 0.0f)};
    return {low, {low.x + half, low.y + half, low.z + half}};
}

// Six floats in the order min x, max x, min y, max y, min z, max z.
Bytes BoxBytes(const StaticGeometryWriter::Box& box)
{
    Bytes out;
    for (int axis = 0; axis < 3; ++axis) {
        PutF32(out, At(box.min, axis));
        PutF32(out, At(box.max, axis));
    }
    return out;
}

} // namespace

uint32_t StaticGeometryWriter::AddVertex(float x, float y, float z)
{
    m_vertices.push_back(Vertex{x, y, z});
    return uint32_t(m_vertices.size() - 1);
}

// The vertices may be added after the face, but they must exist before the tree is built, because
// Build looks them up by these indices.
void StaticGeometryWriter::AddFace(uint32_t a, uint32_t b, uint32_t c, uint32_t flags)
{
    if (a > 0xFFFFFF || b > 0xFFFFFF || c > 0xFFFFFF)
        throw std::invalid_argument("StaticGeometryWriter: vertex index beyond 24 bits");
    m_faces.push_back(Face{flags, {a, b, c}});
}

void StaticGeometryWriter::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, uint32_t flags)
{
    uint32_t first = AddVertex(a.x, a.y, a.z);
    AddVertex(b.x, b.y, b.z);
    AddVertex(c.x, c.y, c.z);
    AddFace(first, first + 1, first + 2, flags);
}

// The tree is kept as given and written without being checked against the faces. The cube still
// comes from SetCube or the bounds.
void StaticGeometryWriter::SetTree(const std::vector<uint32_t>& faceList, const std::vector<Node>& nodes)
{
    m_tree = std::make_pair(faceList, nodes);
}

// An override wins over the vertices. Otherwise every vertex counts, even one that no face uses,
// and with no vertices the box is all zeros.
StaticGeometryWriter::Box StaticGeometryWriter::Bounds() const
{
    if (m_bounds)
        return *m_bounds;
    if (m_vertices.empty())
        return Box{{0, 0, 0}, {0, 0, 0}};
    Box box{m_vertices[0], m_vertices[0]};
    for (const Vertex& v : m_vertices) {
        box.min = Vertex{std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
        box.max = Vertex{std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
    }
    return box;
}

// Fills the existing node at index: either a leaf holding the faces, or an inner node whose
// non-empty octants are built recursively. The node is passed by index, not by reference, because
// adding children can reallocate the vector.
void StaticGeometryWriter::Build(std::vector<uint32_t>& faceList, std::vector<Node>& nodes, const Box& cube,
                                 const std::vector<uint32_t>& faces, int depth, size_t index) const
{
    if (faces.size() > m_maxLeafFaces && depth < m_maxDepth) {
        // Widens each octant by a ten-thousandth of the cube's side, 0.01 for a side of 100, so
        // that rounding does not drop a face lying on a boundary.
        float slack = (cube.max.x - cube.min.x) * 1e-4f;
        std::array<std::vector<uint32_t>, 8> inOctant;
        for (uint32_t f : faces) {
            const Face& face = m_faces[f];
            for (int i = 0; i < 8; ++i) {
                Box child = Octant(cube, i);
                bool overlaps = true;
                // Compares the face's bounding box with the octant, not the triangle itself. A
                // face can therefore land in several octants, and in one that its box touches but
                // its surface does not.
                for (int axis = 0; axis < 3 && overlaps; ++axis) {
                    float low = At(m_vertices[face.v[0]], axis);
                    float high = low;
                    for (int k = 1; k < 3; ++k) {
                        low = std::min(low, At(m_vertices[face.v[k]], axis));
                        high = std::max(high, At(m_vertices[face.v[k]], axis));
                    }
                    overlaps = high >= At(child.min, axis) - slack && low <= At(child.max, axis) + slack;
                }
                if (overlaps)
                    inOctant[size_t(i)].push_back(f);
            }
        }
        // If no octant took a face, as can happen when a cube set by the caller lies away from the
        // geometry, the node stays a leaf and its faces are kept.
        bool any = false;
        for (const auto& list : inOctant)
            any = any || !list.empty();
        if (any) {
            nodes[index].leaf = false;
            for (int i = 0; i < 8; ++i) {
                if (inOctant[size_t(i)].empty())
                    continue;
                // The child's index is its place at the end of the vector, so it must be read
                // before the push. The child's whole subtree follows it before the next sibling is
                // added.
                size_t child = nodes.size();
                nodes[index].children[size_t(i)] = int32_t(child);
                nodes.push_back(Node{});
                Build(faceList, nodes, Octant(cube, i), inOctant[size_t(i)], depth + 1, child);
            }
            return;
        }
    }
    nodes[index].leaf = true;
    // The slice starts at the current end of the shared list. A face that reached several leaves
    // is listed once in each of them.
    nodes[index].firstEntry = uint32_t(faceList.size());
    nodes[index].faceCount = uint32_t(faces.size());
    faceList.insert(faceList.end(), faces.begin(), faces.end());
}

void StaticGeometryWriter::Tree(std::vector<uint32_t>& faceList, std::vector<Node>& nodes, Box& cube) const
{
    if (m_cube) {
        cube = *m_cube;
    } else {
        Box bounds = Bounds();
        // The longest extent sets the side, and the cube grows from the minimum corner: bounds of
        // 10 by 4 by 2 give 10 * 1.001 + 0.001 = 10.011. The added constant keeps the side above
        // zero for a single point.
        float side = std::max({bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y,
                               bounds.max.z - bounds.min.z});
        // A little larger, so that no vertex lies on the far faces.
        side = side * 1.001f + 0.001f;
        cube = Box{bounds.min, {bounds.min.x + side, bounds.min.y + side, bounds.min.z + side}};
    }
    if (m_tree) {
        faceList = m_tree->first;
        nodes = m_tree->second;
        return;
    }
    faceList.clear();
    // The root is node 0 and must exist before Build runs, since Build fills a node and does not
    // create its own.
    nodes.assign(1, Node{});
    std::vector<uint32_t> all(m_faces.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = uint32_t(i);
    Build(faceList, nodes, cube, all, 0, 0);
}

// Omission is checked first, so a tag that is both omitted and replaced is left out. A replacement
// for "Vect" is used for every "Vect" chunk written.
void StaticGeometryWriter::Chunk(IffWriter& w, const std::string& tag, const Bytes& bytes) const
{
    if (m_omitted.count(tag))
        return;
    auto replaced = m_replaced.find(tag);
    w.Chunk(tag, replaced != m_replaced.end() ? replaced->second : bytes);
}

void StaticGeometryWriter::Write(IffWriter& w) const
{
    std::vector<uint32_t> faceList;
    std::vector<Node> nodes;
    Box cube;
    Tree(faceList, nodes, cube);

    w.BeginForm("COLL");
    if (!m_materials.empty() || m_replaced.count("MTRL"))
        Chunk(w, "MTRL", Bytes(m_materials.begin(), m_materials.end()));
    w.BeginForm("STAT");
    // At least 1, so that the loop below moves forward. Five vertices at two per chunk give chunks
    // of 2, 2 and 1; with no vertices, the test for first == 0 still lets one empty chunk through.
    size_t perChunk = m_verticesPerChunk ? m_verticesPerChunk : std::max<size_t>(m_vertices.size(), 1);
    for (size_t first = 0; first < m_vertices.size() || first == 0; first += perChunk) {
        Bytes vertices;
        for (size_t i = first; i < std::min(m_vertices.size(), first + perChunk); ++i) {
            PutF32(vertices, m_vertices[i].x);
            PutF32(vertices, m_vertices[i].y);
            PutF32(vertices, m_vertices[i].z);
        }
        Chunk(w, "Vect", vertices);
        if (m_vertices.empty())
            break;
    }
    Chunk(w, "Boun", BoxBytes(Bounds()));
    Chunk(w, "SBou", BoxBytes(cube));

    Bytes faces;
    PutU32(faces, uint32_t(m_faces.size()));
    for (const Face& face : m_faces) {
        // A face takes 13 bytes: the flags, the low 16 bits of its three indices, then their three
        // high bytes together.
        PutU32(faces, face.flags);
        for (uint32_t v : face.v)
            PutU16(faces, v);
        for (uint32_t v : face.v)
            faces.push_back(uint8_t(v >> 16));
    }
    Chunk(w, "Face", faces);

    Bytes list;
    PutU32(list, uint32_t(faceList.size()));
    // The width depends on the number of faces, not on the length of the list, which can be longer
    // because of repeats. It holds for the whole chunk.
    bool wideFaces = m_faces.size() > 0xFFFF;
    for (uint32_t f : faceList) {
        if (wideFaces)
            PutU24(list, f);
        else
            PutU16(list, f);
    }
    Chunk(w, "FaLi", list);

    Bytes records;
    PutU32(records, uint32_t(nodes.size()));
    for (const Node& node : nodes) {
        if (node.leaf) {
            // A leaf takes 8 bytes. Its face count is split, with the low 16 bits here and the
            // next 8 after the entry index, which leaves the upper half of this word zero where an
            // inner node has its child count and mask.
            PutU32(records, node.faceCount & 0xFFFFu);
            PutU24(records, node.firstEntry);
            records.push_back(uint8_t(node.faceCount >> 16));
            continue;
        }
        uint32_t mask = 0;
        uint32_t count = 0;
        // Chosen per node: a single child index above 0xFFFF makes all of this node's indices 3
        // bytes wide.
        bool wide = m_wideChildren;
        for (int i = 0; i < 8; ++i) {
            if (node.children[size_t(i)] >= 0) {
                mask |= 1u << i;
                ++count;
                wide = wide || node.children[size_t(i)] > 0xFFFF;
            }
        }
        // An override changes the count field alone; the mask and the indices that follow still
        // describe the real children.
        uint32_t written = node.childCount ? *node.childCount : count;
        // Children in octants 0 and 2 give count 2 and mask 5, so 0x20050000, or 0x21050000 with
        // wide indices.
        PutU32(records, written << 28 | (wide ? 1u << 24 : 0u) | mask << 16);
        for (int32_t child : node.children) {
            if (child < 0)
                continue;
            if (wide)
                PutU24(records, uint32_t(child));
            else
                PutU16(records, uint32_t(child));
        }
    }
    Chunk(w, "OcNo", records);
    w.EndForm();
    w.EndForm();
}

std::vector<uint8_t> StaticGeometryWriter::BuildFile() const
{
    IffWriter w;
    w.BeginForm("FILE");
    Write(w);
    w.EndForm();
    return w.Build();
}

} // namespace Tools
