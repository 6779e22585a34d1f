#pragma once
// Writes the mesh part of a geometry file (FORM "FILE" holding FORM "MESH"):
// a static mesh (the "NODE" tree of "GEOM" chunks and "AGEO" translucent
// sets) or a dynamic mesh ("SKEL", "VRTS", "CNKS", "LOD" levels, "MORPH").
// Counts and indices are written as given unless left to the writer, so
// malformed files are as easy to make as sound ones.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/IffWriter.h"
#include "tools/MaterialSectionWriter.h"
#include "tools/SkeletonWriter.h"

namespace Tools {

class MeshFileWriter {
public:
    // Bytes of a static vertex of each vertex type (0-5).
    static constexpr int32_t kStrides[6] = {36, 72, 80, 44, 52, 60};
    // Position, normal, diffuse colour, one texture coordinate.
    static constexpr int32_t kType0Format = 0x152;
    static constexpr int32_t kTriangleBytes = 156;

    // ---- Static meshes ----
    struct Geom {
        int32_t texture = -1;
        int32_t group = -1;
        int32_t vertexType = 0;
        int32_t format = kType0Format;
        int32_t indexFormat = 101;
        int32_t stride = 36;
        int32_t primitiveType = 4;
        int32_t primitiveCount = 0;
        int32_t vertexCount = 0;
        int32_t indexCount = 0;
        std::vector<uint8_t> vertices;
        // Written as 16 bits with index format 101, else 32.
        std::vector<uint32_t> indices;
        bool writeVertices = true;
        bool writeIndices = true;
    };
    struct Ageo {
        int32_t count = 0;
        int32_t texture = -1;
        int32_t group = -1;
        // 39 words per triangle.
        std::vector<uint32_t> words;
    };
    struct Node {
        int32_t vsid = 0;
        float min[3] = {-1, -1, -1};
        float max[3] = {1, 1, 1};
        std::vector<Node> children;
        std::vector<Geom> geoms;
        std::vector<Ageo> sets;
    };
    struct Vertex {
        float position[3];
        float uv[2];
        uint32_t colour = 0xFFFFFFFF;
    };

    // A type-0 chunk over the vertices and a triangle list of the indices;
    // every count follows from them.
    static Geom TriangleList(int32_t texture, int32_t group, const std::vector<Vertex>& vertices,
                             const std::vector<uint32_t>& indices, bool index32 = false);
    // `count` triangles whose words are the triangle's number and word index.
    static Ageo Triangles(int32_t texture, int32_t group, int32_t count);
    // Appends a triangle as the translucent sorter reads it: corners, one
    // colour (bytes red, green, blue, alpha), texture coordinates (0, 0),
    // (1, 0), (0, 1), a normal facing -z and the centroid as its sort point.
    static void AddTriangle(Ageo& set, const float a[3], const float b[3], const float c[3], const uint8_t rgba[4]);
    // A node whose box holds its children's or chunks' vertices is up to
    // the caller.
    static Node Leaf(const float min[3], const float max[3], std::vector<Geom> geoms, std::vector<Ageo> sets = {});

    // ---- Dynamic meshes ----
    struct SkinnedVertex {
        float position[3] = {0, 0, 0};
        float normal[3] = {0, 1, 0};
        float uv[2] = {0, 0};
        uint16_t bones[3] = {0, 0, 0};  // as the file holds them: 7 x the bone map's index
        float weights[3] = {1, 0, 0};
    };
    struct SubChunk {
        int32_t texture = 0;
        std::vector<int16_t> boneMap;
        std::vector<uint16_t> strip;
        std::vector<uint16_t> list;
        std::optional<int32_t> mapCount;
    };
    struct Chunk {
        std::vector<SubChunk> subs;
    };
    struct Lod {
        float distance = 0.0f;
        int32_t limit = 10;
        std::vector<Chunk> chunks;
        std::optional<int32_t> indexCount;
    };

    // ---- The file ----
    void SetType(int32_t type) { m_type = type; }
    void SetVersion(float version) { m_version = version; }
    void SetTime(int32_t time) { m_time = time; }
    MaterialSectionWriter& Materials()
    {
        m_hasMaterials = true;
        return m_materials;
    }
    // Static.
    Node& Root() { return m_root; }
    // Dynamic.
    SkeletonWriter& Skeleton() { return m_skeleton; }
    void AddVertex(const SkinnedVertex& v) { m_vertices.push_back(v); }
    // Where a skinned box meets its parent bone: the corners on the box's low
    // (side 0) or high (side 1) end along `axis` blend half into `parent`.
    struct SkinnedJoint {
        int32_t parent = -1;  // -1: no blend
        int32_t axis = 0;
        int32_t side = 0;
    };
    // A box of skinned vertices on `bone` (the bone map's index), each face
    // drawn both ways so it is seen from any side; `count` is the number of
    // vertices written so far.
    void AddSkinnedBox(std::vector<uint16_t>& list, uint16_t& count, const float lo[3], const float hi[3],
                       uint16_t bone, const SkinnedJoint& joint);
    void AddSkinnedBox(std::vector<uint16_t>& list, uint16_t& count, const float lo[3], const float hi[3],
                       uint16_t bone);
    void AddChunk(const Chunk& chunk) { m_chunks.push_back(chunk); }
    void AddLod(const Lod& lod) { m_lods.push_back(lod); }
    void SetVertexCount(int32_t count) { m_vertexCount = count; }
    void SetChunkIndexCount(int32_t count) { m_chunkIndexCount = count; }
    void SetMorph(bool morph) { m_morph = morph; }

    void ReplaceChunk(const std::string& tag, const std::vector<uint8_t>& bytes) { m_replaced[tag] = bytes; }
    void OmitChunk(const std::string& tag) { m_omitted.insert(tag); }

    // The "MESH" form into an open writer.
    void Write(IffWriter& w) const;
    // FORM "FILE" { FORM "MESH" }.
    std::vector<uint8_t> Build() const;

private:
    void WriteNode(IffWriter& w, const Node& node) const;
    void WriteStatic(IffWriter& w) const;
    void WriteDynamic(IffWriter& w) const;
    void WriteChunks(IffWriter& w, const std::vector<Chunk>& chunks) const;
    void Put(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const;

    int32_t m_type = 1;
    float m_version = 3.0f;
    std::optional<int32_t> m_time;
    bool m_hasMaterials = false;
    MaterialSectionWriter m_materials;
    Node m_root;
    SkeletonWriter m_skeleton;
    std::vector<SkinnedVertex> m_vertices;
    std::vector<Chunk> m_chunks;
    std::vector<Lod> m_lods;
    std::optional<int32_t> m_vertexCount;
    std::optional<int32_t> m_chunkIndexCount;
    bool m_morph = false;
    std::map<std::string, std::vector<uint8_t>> m_replaced;
    std::set<std::string> m_omitted;
};

} // namespace Tools
