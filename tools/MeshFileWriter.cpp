/*
 * Turns a mesh held in memory into nested chunks passed to an IffWriter. Build opens the outer
 * form and calls Write, which picks the static or the dynamic path by m_type; the static path
 * walks the node tree recursively, the dynamic one writes skeleton, materials, vertices, chunks
 * and levels in that order. The helpers for static meshes only fill plain structs that the caller
 * places in the tree, whereas AddSkinnedBox appends straight to the shared m_vertices.
 * Replacements and omissions are looked up by tag in Put, so chunks sent directly to the writer
 * ignore them, apart from the omission tests in WriteDynamic.
 */
#include "tools/MeshFileWriter.h"

#include <algorithm>
#include <cstring>

#include "tools/LittleEndian.h"

namespace Tools {

namespace {

std::vector<uint8_t> I32Bytes(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        PutI32(out, v);
    return out;
}

} // namespace

MeshFileWriter::Geom MeshFileWriter::TriangleList(int32_t texture, int32_t group, const std::vector<Vertex>& vertices,
                                                  const std::vector<uint32_t>& indices, bool index32)
{
    Geom g;
    g.texture = texture;
    g.group = group;
    // Indices above 65535 need index32: with 101 WriteNode keeps only the low 16 bits, so 65536
    // would be written as 0.
    g.indexFormat = index32 ? 102 : 101;
    g.vertexCount = int32_t(vertices.size());
    g.indexCount = int32_t(indices.size());
    // Integer division drops an incomplete triangle: 7 indices give 2 primitives while indexCount
    // stays 7.
    g.primitiveCount = int32_t(indices.size() / 3);
    // Position 12, normal 12, colour 4 and texture coordinate 8 bytes make 36, the default stride
    // of Geom; a field added here needs a new stride and format.
    for (const Vertex& v : vertices) {
        for (float p : v.position)
            PutF32(g.vertices, p);
        // The normal faces the viewer of a floor.
        PutF32(g.vertices, 0.0f);
        PutF32(g.vertices, 1.0f);
        PutF32(g.vertices, 0.0f);
        PutI32(g.vertices, int32_t(v.colour));
        PutF32(g.vertices, v.uv[0]);
        PutF32(g.vertices, v.uv[1]);
    }
    g.indices = indices;
    return g;
}

MeshFileWriter::Ageo MeshFileWriter::Triangles(int32_t texture, int32_t group, int32_t count)
{
    Ageo a;
    a.count = count;
    a.texture = texture;
    a.group = group;
    for (int32_t t = 0; t < count; ++t) {
        // There are 39 words per triangle, so k fits in the low 8 bits and the triangle number
        // sits above it: word 5 of triangle 2 is 0x205.
        for (uint32_t k = 0; k < uint32_t(kTriangleBytes / 4); ++k)
            a.words.push_back(uint32_t(t) << 8 | k);
    }
    return a;
}

// Lays the record out as bytes first, then appends it as 39 words. The first 4 and last 8 bytes
// are not set by any step and stay zero from the initialiser.
void MeshFileWriter::AddTriangle(Ageo& set, const float a[3], const float b[3], const float c[3], const uint8_t rgba[4])
{
    // Byte offsets of the record's fields.
    constexpr size_t kPositions = 4, kColours = 40, kUv0 = 52, kUv1 = 76, kNormals = 100, kSortPoint = 136;
    uint8_t r[kTriangleBytes] = {};
    const float* corners[3] = {a, b, c};
    for (int v = 0; v < 3; ++v) {
        std::memcpy(r + kPositions + 12 * v, corners[v], 12);
        std::memcpy(r + kColours + 4 * v, rgba, 4);
        const float normal[3] = {0, 0, -1};
        std::memcpy(r + kNormals + 12 * v, normal, 12);
    }
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    std::memcpy(r + kUv0, uv, sizeof uv);
    std::memcpy(r + kUv1, uv, sizeof uv);
    const float centroid[3] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
    std::memcpy(r + kSortPoint, centroid, sizeof centroid);
    // Packs low byte first, so the little-endian output in WriteNode restores the byte order:
    // colour bytes 1, 2, 3, 4 become 0x04030201 and are written as 1, 2, 3, 4 again.
    for (size_t k = 0; k < sizeof r; k += 4) {
        uint32_t word = uint32_t(r[k]) | uint32_t(r[k + 1]) << 8 | uint32_t(r[k + 2]) << 16 | uint32_t(r[k + 3]) << 24;
        set.words.push_back(word);
    }
    // WriteNode writes count as it stands, without comparing it with words, so both must grow
    // together.
    ++set.count;
}

MeshFileWriter::Node MeshFileWriter::Leaf(const float min[3], const float max[3], std::vector<Geom> geoms,
                                          std::vector<Ageo> sets)
{
    Node n;
    std::copy(min, min + 3, n.min);
    std::copy(max, max + 3, n.max);
    n.geoms = std::move(geoms);
    n.sets = std::move(sets);
    return n;
}

// Omission is tested first, so a tag that is both omitted and replaced is left out. The key is the
// bare tag: replacing "BBOX" changes the box of every node in the tree.
void MeshFileWriter::Put(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const
{
    if (m_omitted.count(tag))
        return;
    auto replaced = m_replaced.find(tag);
    w.Chunk(tag, replaced != m_replaced.end() ? replaced->second : bytes);
}

void MeshFileWriter::AddSkinnedBox(std::vector<uint16_t>& list, uint16_t& count, const float lo[3],
                                   const float hi[3], uint16_t bone)
{
    AddSkinnedBox(list, count, lo, hi, bone, SkinnedJoint{});
}

// Each of the six faces gets its own four vertices, because a vertex holds only one normal; a box
// therefore adds 24 vertices and 72 indices. On entry count must equal the size of m_vertices,
// since the indices are built from it and not from the vector.
void MeshFileWriter::AddSkinnedBox(std::vector<uint16_t>& list, uint16_t& count, const float lo[3],
                                   const float hi[3], uint16_t bone, const SkinnedJoint& joint)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // The two axes that span the face, taken cyclically: axis 1 gives u = 2 and v = 0.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint16_t first = count;
            for (int corner = 0; corner < 4; ++corner) {
                // Corners 0 to 3 go round the face as (lo, lo), (hi, lo), (hi, hi), (lo, hi), so
                // triangles 0-1-2 and 0-2-3 cover it without overlap.
                const bool cu = corner == 1 || corner == 2, cv = corner >= 2;
                SkinnedVertex vertex;
                vertex.position[axis] = side ? hi[axis] : lo[axis];
                vertex.position[u] = cu ? hi[u] : lo[u];
                vertex.position[v] = cv ? hi[v] : lo[v];
                vertex.normal[0] = vertex.normal[1] = vertex.normal[2] = 0.0f;
                vertex.normal[axis] = side ? 1.0f : -1.0f;
                vertex.uv[0] = cu ? 1.0f : 0.0f;
                vertex.uv[1] = cv ? 1.0f : 0.0f;
                vertex.bones[0] = uint16_t(bone * 7);
                const float end = joint.side ? hi[joint.axis] : lo[joint.axis];
                // Exact comparison works because the position was copied unchanged from lo or hi.
                // Each of the four box corners at that end occurs in three faces, so 12 of the 24
                // vertices blend; all 24 do if the box has no extent along the joint's axis.
                if (joint.parent >= 0 && vertex.position[joint.axis] == end) {
                    vertex.bones[1] = uint16_t(joint.parent * 7);
                    vertex.weights[0] = 0.5f;
                    vertex.weights[1] = 0.5f;
                }
                AddVertex(vertex);
                ++count;
            }
            // The last six indices repeat the two triangles with reversed winding. With first = 8
            // the face gives 8, 9, 10, 8, 10, 11 and then 8, 10, 9, 8, 11, 10.
            for (uint16_t i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
                list.push_back(uint16_t(first + i));
        }
    }
}

// Children are nested inside the parent's form and come before its own geometry. Only "VSID" and
// "BBOX" go through Put; the contents of "GEOM" and "AGEO" cannot be replaced or omitted by tag.
void MeshFileWriter::WriteNode(IffWriter& w, const Node& node) const
{
    w.BeginForm("NODE");
    Put(w, "VSID", I32Bytes({node.vsid}));
    std::vector<uint8_t> box;
    for (float v : node.min)
        PutF32(box, v);
    for (float v : node.max)
        PutF32(box, v);
    Put(w, "BBOX", box);
    for (const Node& child : node.children)
        WriteNode(w, child);
    for (const Geom& g : node.geoms) {
        w.BeginForm("GEOM");
        w.Chunk("INFO", I32Bytes({g.texture, g.group, g.vertexType, g.format, g.indexFormat, g.stride,
                                  g.primitiveType, g.primitiveCount, g.vertexCount, g.indexCount}));
        if (g.writeVertices)
            w.Chunk("VRTS", g.vertices);
        // Leaving the data out does not touch "INFO", which still states the index count.
        if (g.writeIndices) {
            std::vector<uint8_t> bytes;
            for (uint32_t i : g.indices) {
                if (g.indexFormat == 101)
                    PutU16(bytes, uint16_t(i));
                else
                    PutI32(bytes, int32_t(i));
            }
            w.Chunk("INDX", bytes);
        }
        w.EndForm();
    }
    for (const Ageo& a : node.sets) {
        w.BeginForm("AGEO");
        w.Chunk("SIZE", I32Bytes({a.count}));
        w.Chunk("MTRL", I32Bytes({a.texture}));
        // Below version 3.0 the set's group is not written at all.
        if (m_version >= 3.0f)
            w.Chunk("SUBS", I32Bytes({a.group}));
        std::vector<uint8_t> bytes;
        for (uint32_t word : a.words)
            PutI32(bytes, int32_t(word));
        w.Chunk("TRIS", bytes);
        w.EndForm();
    }
    w.EndForm();
}

void MeshFileWriter::WriteStatic(IffWriter& w) const
{
    // Tests whether a time was set, not its value, so a time of 0 is still written.
    if (m_time)
        Put(w, "TIME", I32Bytes({*m_time}));
    std::vector<uint8_t> version;
    PutF32(version, m_version);
    Put(w, "VERS", version);
    // 2.0 and 3.0 are exact as floats, so direct comparison is reliable; a version such as 2.5
    // gets the date chunk.
    if (m_version != 2.0f && m_version != 3.0f)
        Put(w, "DATE", {'2', '0', '0', '2', 0});
    // Calling Materials() is enough to set this flag, even if the caller adds nothing to the
    // section.
    if (m_hasMaterials) {
        w.BeginForm("MTRL");
        m_materials.Write(w);
        w.EndForm();
    }
    WriteNode(w, m_root);
}

void MeshFileWriter::WriteChunks(IffWriter& w, const std::vector<Chunk>& chunks) const
{
    for (const Chunk& c : chunks) {
        w.BeginForm("CHNK");
        w.Chunk("HDR", I32Bytes({int32_t(c.subs.size())}));
        for (const SubChunk& s : c.subs) {
            std::vector<uint8_t> bytes;
            PutI32(bytes, s.texture);
            // An explicit mapCount changes only the stated number: a map of two bones with
            // mapCount 5 writes 5 followed by two entries.
            PutI32(bytes, s.mapCount ? *s.mapCount : int32_t(s.boneMap.size()));
            for (int16_t b : s.boneMap)
                PutU16(bytes, uint16_t(b));
            // The strip comes before the list. An empty part is just its zero count, 4 bytes,
            // while three indices take 4 + 8 + 6 = 18 bytes.
            for (const std::vector<uint16_t>* part : {&s.strip, &s.list}) {
                PutI32(bytes, int32_t(part->size()));
                if (part->empty())
                    continue;
                // Minimum index and range: the reader computes its own.
                PutI32(bytes, 0);
                PutI32(bytes, 0);
                for (uint16_t i : *part)
                    PutU16(bytes, i);
            }
            w.Chunk("SUBC", bytes);
        }
        w.EndForm();
    }
}

namespace {

int32_t IndexCount(const std::vector<MeshFileWriter::Chunk>& chunks)
{
    int32_t n = 0;
    for (const MeshFileWriter::Chunk& c : chunks) {
        for (const MeshFileWriter::SubChunk& s : c.subs)
            n += int32_t(s.strip.size() + s.list.size());
    }
    return n;
}

} // namespace

void MeshFileWriter::WriteDynamic(IffWriter& w) const
{
    std::vector<uint8_t> version;
    PutF32(version, m_version);
    Put(w, "VERS", version);
    Put(w, "DATE", {'2', '0', '0', '2', 0});
    Put(w, "TGET", I32Bytes({0}));
    // The skeleton writes itself without Put, so omitting "SKEL" works here but replacing it has
    // no effect.
    if (!m_omitted.count("SKEL"))
        m_skeleton.Write(w);
    if (m_hasMaterials) {
        w.BeginForm("MTRL");
        m_materials.Write(w);
        w.EndForm();
    }
    std::vector<uint8_t> vertices;
    PutI32(vertices, m_vertexCount ? *m_vertexCount : int32_t(m_vertices.size()));
    // Fields are written one by one without padding: 12 + 12 + 8 + 6 + 12 = 50 bytes per vertex,
    // which a copy of the whole struct would not guarantee.
    for (const SkinnedVertex& v : m_vertices) {
        for (float f : v.position)
            PutF32(vertices, f);
        for (float f : v.normal)
            PutF32(vertices, f);
        for (float f : v.uv)
            PutF32(vertices, f);
        for (uint16_t b : v.bones)
            PutU16(vertices, b);
        for (float f : v.weights)
            PutF32(vertices, f);
    }
    Put(w, "VRTS", vertices);
    if (!m_omitted.count("CNKS")) {
        w.BeginForm("CNKS");
        // This is the only "HDR" that goes through Put, so replacing that tag leaves the headers
        // of the single chunks and the levels alone.
        Put(w, "HDR", I32Bytes({int32_t(m_chunks.size()),
                                m_chunkIndexCount ? *m_chunkIndexCount : IndexCount(m_chunks)}));
        WriteChunks(w, m_chunks);
        w.EndForm();
    }
    for (const Lod& lod : m_lods) {
        w.BeginForm("LOD");
        std::vector<uint8_t> header;
        PutI32(header, int32_t(lod.chunks.size()));
        PutI32(header, lod.indexCount ? *lod.indexCount : IndexCount(lod.chunks));
        PutF32(header, lod.distance);
        PutI32(header, lod.limit);
        w.Chunk("HDR", header);
        WriteChunks(w, lod.chunks);
        w.EndForm();
    }
    if (m_morph) {
        w.BeginForm("MORPH");
        w.Chunk("INFO", I32Bytes({0}));
        w.EndForm();
    }
}

// A type other than 1 or 2 yields a form holding just "TYPE". Replacing the "TYPE" chunk changes
// the written bytes but not the branch taken, which follows m_type.
void MeshFileWriter::Write(IffWriter& w) const
{
    w.BeginForm("MESH");
    Put(w, "TYPE", I32Bytes({m_type}));
    if (m_type == 2)
        WriteDynamic(w);
    else if (m_type == 1)
        WriteStatic(w);
    w.EndForm();
}

std::vector<uint8_t> MeshFileWriter::Build() const
{
    IffWriter w;
    w.BeginForm("FILE");
    Write(w);
    w.EndForm();
    return w.Build();
}

} // namespace Tools
