#pragma once
// Writes the static geometry of a geometry file: the "COLL" form with its
// optional "MTRL" text of surface types and the "STAT" form ("Vect",
// "Boun", "SBou", "Face", "FaLi", "OcNo"). The octree is built from the
// faces (a cube around the bounds, split while a leaf holds too many faces)
// unless a hand-made one is given. Chunks can be replaced or left out to
// make malformed files.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/IffWriter.h"

namespace Tools {

class StaticGeometryWriter {
public:
    struct Vertex {
        float x, y, z;
    };
    struct Box {
        Vertex min, max;
    };
    // One octree node as the file stores it: a leaf's slice of the face
    // list, or an inner node's children by octant (-1 for none).
    struct Node {
        bool leaf = true;
        uint32_t firstEntry = 0;
        uint32_t faceCount = 0;
        std::array<int32_t, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};
        // Written as the child count when set (for malformed files).
        std::optional<uint32_t> childCount;
    };

    uint32_t AddVertex(float x, float y, float z);
    // Vertex indices are 24-bit; the flags word keeps the surface material
    // in its low 16 bits and the hidden edge and vertex bits above.
    void AddFace(uint32_t a, uint32_t b, uint32_t c, uint32_t flags = 0);
    // Three new vertices and a face over them.
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, uint32_t flags = 0);

    // The "MTRL" text ("Material" entries); none when empty.
    void SetMaterials(const std::string& text) { m_materials = text; }
    // Vertices per "Vect" chunk (0: all in one).
    void SetVerticesPerChunk(size_t count) { m_verticesPerChunk = count; }
    // Limits of the built octree.
    void SetMaxLeafFaces(size_t count) { m_maxLeafFaces = count; }
    void SetMaxDepth(int depth) { m_maxDepth = depth; }
    // Overrides of the bounds and the cube written (default: the vertices'
    // bounds and a cube around them).
    void SetBounds(const Box& bounds) { m_bounds = bounds; }
    void SetCube(const Box& cube) { m_cube = cube; }
    // A hand-made octree in place of the built one.
    void SetTree(const std::vector<uint32_t>& faceList, const std::vector<Node>& nodes);
    // Child indices written with 3 bytes even when 2 would do.
    void SetWideChildIndices(bool wide) { m_wideChildren = wide; }
    // Replaces a chunk's bytes ("MTRL" or one of "STAT"), or leaves it out.
    void ReplaceChunk(const std::string& tag, const std::vector<uint8_t>& bytes) { m_replaced[tag] = bytes; }
    void OmitChunk(const std::string& tag) { m_omitted.insert(tag); }

    // The "COLL" form, into an open writer.
    void Write(IffWriter& w) const;
    // A geometry file: "FILE" { "COLL" }.
    std::vector<uint8_t> BuildFile() const;

    size_t VertexCount() const { return m_vertices.size(); }
    size_t FaceCount() const { return m_faces.size(); }
    // The tree that Write uses (built or given).
    void Tree(std::vector<uint32_t>& faceList, std::vector<Node>& nodes, Box& cube) const;
    Box Bounds() const;

private:
    struct Face {
        uint32_t flags;
        uint32_t v[3];
    };
    void Build(std::vector<uint32_t>& faceList, std::vector<Node>& nodes, const Box& cube,
               const std::vector<uint32_t>& faces, int depth, size_t index) const;
    void Chunk(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const;

    std::vector<Vertex> m_vertices;
    std::vector<Face> m_faces;
    std::string m_materials;
    size_t m_verticesPerChunk = 0;
    size_t m_maxLeafFaces = 16;
    int m_maxDepth = 10;
    std::optional<Box> m_bounds;
    std::optional<Box> m_cube;
    std::optional<std::pair<std::vector<uint32_t>, std::vector<Node>>> m_tree;
    bool m_wideChildren = false;
    std::map<std::string, std::vector<uint8_t>> m_replaced;
    std::set<std::string> m_omitted;
};

} // namespace Tools
