/*
 * Generates meshes and two animations in code, so that levels need no modelled assets. The static
 * meshes follow one pattern: AddSampleMaterials lists the textures, the root gets its bounds, and
 * ShadedBox pieces refer to the materials by their place in that list. Blend supplies shading from
 * foot to top in place of baked light. The figure is the exception, with a two-bone skeleton and
 * skinned boxes, and Swing animates those same two bones. Each public function builds its own
 * writer and returns finished bytes, so calls don't affect one another.
 */
#include "tools/SampleMeshes.h"

#include <cmath>
#include <cstring>

#include "tools/AnimationFileWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/SampleSoldiers.h"

namespace Tools {

namespace {

constexpr float kPi = 3.14159265f;

// 0xAARRGGBB between two colours.
uint32_t Blend(uint32_t from, uint32_t to, float t)
{
    // Alpha is set to full whatever the inputs hold. Each channel is mixed on its own and rounded:
    // 0x60 to 0xFF at a third gives 96 + 53 = 149, or 0x95. t must stay within 0 to 1, since a
    // channel outside 0 to 255 would spill into its neighbours.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float a = float(from >> shift & 0xFF), b = float(to >> shift & 0xFF);
        out |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// A sign board from `bottom` to `top`, `halfWidth` either side of x 0 and
// a tenth of a unit thick, in the material `board`; each of its faces
// along z shows the material `face` (a sign's picture) as read by a person
// facing it (whose right is -x when looking along +z).
void AddSign(std::vector<MeshFileWriter::Geom>& geoms, int32_t board, int32_t face, float bottom, float top,
             float halfWidth)
{
    const float depth = 0.05f;
    // The board reaches 0.04 past the picture on either side and so frames it.
    const float lo[3] = {-halfWidth - 0.04f, bottom, -depth}, hi[3] = {halfWidth + 0.04f, top, depth};
    geoms.push_back(ShadedBox(board, lo, hi, 0xFF806050u, 0xFFC0A080u, 1.0f));
    std::vector<MeshFileWriter::Vertex> vertices;
    std::vector<uint32_t> indices;
    for (float side : {-1.0f, 1.0f}) {
        // Seen from -z the text runs from +x to -x; from +z the other way.
        const float z = side * (depth + 0.01f), left = -side * halfWidth;
        const uint32_t first = uint32_t(vertices.size());
        vertices.push_back({{left, top, z}, {0, 0}});
        vertices.push_back({{-left, top, z}, {1, 0}});
        vertices.push_back({{-left, bottom, z}, {1, 1}});
        vertices.push_back({{left, bottom, z}, {0, 1}});
        // Each triangle is listed in both windings, so the face is drawn whichever way culling
        // goes. Indices are offset by first, because both faces share one vertex list.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
            indices.push_back(first + i);
    }
    geoms.push_back(MeshFileWriter::TriangleList(face, face, vertices, indices));
}

// A translucent triangle as the sorter reads it (39 words): its corners,
// one colour (bytes red, green, blue, alpha), texture coordinates (0, 0),
// (1, 0), (0, 1), normals facing up and its centroid as the sort point.
void AddTranslucent(MeshFileWriter::Ageo& set, const float a[3], const float b[3], const float c[3],
                    const uint8_t rgba[4])
{
    // Byte offsets within the record. Three corners of 12 bytes fill 4 to 39, three colours 40 to
    // 51, two sets of texture coordinates 52 to 99, normals 100 to 135 and the sort point 136 to
    // 147.
    constexpr size_t kPositions = 4, kColours = 40, kUv0 = 52, kUv1 = 76, kNormals = 100, kSortPoint = 136;
    // Cleared first, because the bytes before the positions and after the sort point are never
    // written and must come out as zero.
    uint8_t r[MeshFileWriter::kTriangleBytes] = {};
    const float* corners[3] = {a, b, c};
    const float normal[3] = {0, 1, 0};
    for (int v = 0; v < 3; ++v) {
        std::memcpy(r + kPositions + 12 * v, corners[v], 12);
        std::memcpy(r + kColours + 4 * v, rgba, 4);
        std::memcpy(r + kNormals + 12 * v, normal, 12);
    }
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    std::memcpy(r + kUv0, uv, sizeof uv);
    std::memcpy(r + kUv1, uv, sizeof uv);
    const float centroid[3] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
    std::memcpy(r + kSortPoint, centroid, sizeof centroid);
    // Words are assembled low byte first, so a tint of 60, 140, 220, 150 becomes 0x96DC8C3C. The
    // step of 4 relies on the record being a whole number of words.
    for (size_t k = 0; k < sizeof r; k += 4)
        set.words.push_back(uint32_t(r[k]) | uint32_t(r[k + 1]) << 8 | uint32_t(r[k + 2]) << 16 |
                            uint32_t(r[k + 3]) << 24);
    // Counts triangles, not words; it has to rise once for each record appended, or the set's
    // count and data disagree.
    ++set.count;
}

// A turn of `angle` radians about one axis.
AnimationFileWriter::Quat Turn(int axis, float angle)
{
    // A quaternion holds the cosine and sine of half the angle, which keeps its length at 1. Axis
    // 0 is x, 1 is y and any other value is z.
    AnimationFileWriter::Quat q{0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f)};
    const float s = std::sin(angle * 0.5f);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// One second of frames: `bone` swings about `axis` by up to `amplitude`,
// the other bone stays in its bind pose. The chest has no translation
// channel: the skeleton keeps it a unit above the hips, and a channel's
// translation would come on top of that.
AnimationFileWriter Swing(int32_t bone, int axis, float amplitude)
{
    // Bone must be 0 or 1, as the writer is made for two bones.
    AnimationFileWriter writer(2, 30);
    // Runs to 30 inclusive, which gives 31 frames. The sine is back at zero on the last one, so
    // the pose matches the first and a loop closes without a jump.
    for (int frame = 0; frame <= 30; ++frame) {
        // Starts from an empty frame each time, which is what leaves the other bone in its bind
        // pose.
        AnimationFileWriter::Frame f = writer.EmptyFrame();
        f.rotations[size_t(bone)] = Turn(axis, amplitude * std::sin(2.0f * kPi * float(frame) / 30.0f));
        writer.AddFrame(f);
    }
    return writer;
}

} // namespace

// Adds the materials in the order given, so the first entry is material 0. The mesh functions pass
// these positions as plain numbers to ShadedBox and AddSign, so reordering a list changes which
// texture each piece shows.
void AddSampleMaterials(MeshFileWriter& mesh, std::initializer_list<SampleMaterial> wanted)
{
    MaterialSectionWriter& materials = mesh.Materials();
    for (const auto& entry : wanted) {
        MaterialSectionWriter::Stage stage;
        // Built from the inside out: each Add call returns the index that the next level stores,
        // from texture to stage to pass to material.
        stage.texture = materials.AddTexture(entry.texture);
        MaterialSectionWriter::Pass pass;
        pass.stages.push_back(materials.AddStage(stage));
        // Diffuse.fx; a blended material's stage 0 asks for the transparent
        // technique (option 2 in bits 9-10), else alpha 1 draws it opaque.
        pass.effectKey = entry.blendMode == 2 ? 0x401 : 1;
        MaterialSectionWriter::Material material;
        material.passes.push_back(materials.AddPass(pass));
        material.blendMode = entry.blendMode;
        materials.AddMaterial(material, entry.name);
        materials.AddEffect(pass.effectKey);
    }
}

// Sets the root's box from the caller's corners. Nothing is worked out from the geometry, so a
// changed shape needs its corners changed here as well.
void SetMeshBounds(MeshFileWriter& mesh, const float lo[3], const float hi[3])
{
    for (int i = 0; i < 3; ++i) {
        mesh.Root().min[i] = lo[i];
        mesh.Root().max[i] = hi[i];
    }
}

// Makes a box of six separate faces, 24 vertices in all, since corners shared between faces could
// not carry different texture coordinates. Colour runs from low at the foot to high at the top.
// The box needs a height above zero and a tile other than zero, because both are divided by.
MeshFileWriter::Geom ShadedBox(int32_t texture, const float lo[3], const float hi[3], uint32_t low, uint32_t high,
                               float tile)
{
    std::vector<MeshFileWriter::Vertex> vertices;
    std::vector<uint32_t> indices;
    // Each face: the axis it faces along and the side.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // The other two axes in turn: a face along x spans y and z, one along y spans z and x,
            // one along z spans x and y.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint32_t first = uint32_t(vertices.size());
            for (int corner = 0; corner < 4; ++corner) {
                // Corners go round the face (low low, high low, high high, low high), which the
                // index list below depends on.
                const bool cu = corner == 1 || corner == 2, cv = corner >= 2;
                MeshFileWriter::Vertex vertex{};
                vertex.position[axis] = side ? hi[axis] : lo[axis];
                vertex.position[u] = cu ? hi[u] : lo[u];
                vertex.position[v] = cv ? hi[v] : lo[v];
                // Coordinates come from position, not from the face's own corners, so tile is the
                // length of one repeat: the crate, 1 wide with tile 0.5, shows its texture twice.
                // Boxes side by side with the same tile continue each other's pattern.
                vertex.uv[0] = vertex.position[u] / tile;
                vertex.uv[1] = -vertex.position[v] / tile;
                const float t = (vertex.position[1] - lo[1]) / (hi[1] - lo[1]);
                vertex.colour = Blend(low, high, t);
                vertices.push_back(vertex);
            }
            // Both windings again, so a box can also be seen from inside, as the sky needs.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
                indices.push_back(first + i);
        }
    }
    return MeshFileWriter::TriangleList(texture, texture, vertices, indices);
}

// The origin is not at the foot: the post runs from -1.5 to 0.3 and the lamp from 0.3 to 0.9. An
// actor with this mesh stands on ground 1.5 below its position.
std::vector<uint8_t> SampleLanternMesh()
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/bark_dxt1.dds", 0}, {"$/Data/Textures/flame2.dds", 0}});
    const float postLo[3] = {-0.12f, -1.5f, -0.12f}, postHi[3] = {0.12f, 0.3f, 0.12f};
    const float lampLo[3] = {-0.3f, 0.3f, -0.3f}, lampHi[3] = {0.3f, 0.9f, 0.3f};
    mesh.Root().min[0] = mesh.Root().min[2] = -0.3f;
    mesh.Root().max[0] = mesh.Root().max[2] = 0.3f;
    mesh.Root().min[1] = -1.5f;
    mesh.Root().max[1] = 0.9f;
    mesh.Root().geoms = {ShadedBox(0, postLo, postHi, 0xFF806050u, 0xFFFFF0E0u, 1.0f),
                         ShadedBox(1, lampLo, lampHi, 0xFFFF6020u, 0xFFFFF0A0u, 1.0f)};
    return mesh.Build();
}

std::vector<uint8_t> SampleCrateMesh()
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/bark_dxt1.dds", 0}});
    // The foot is at y 0 and the height is 1, so crates placed a unit apart stack without gaps.
    const float lo[3] = {-0.5f, 0.0f, -0.5f}, hi[3] = {0.5f, 1.0f, 0.5f};
    SetMeshBounds(mesh, lo, hi);
    mesh.Root().geoms = {ShadedBox(0, lo, hi, 0xFF704828u, 0xFFE0B070u, 0.5f)};
    return mesh.Build();
}

std::vector<uint8_t> SampleFigureMesh()
{
    MeshFileWriter mesh;
    mesh.SetType(2);
    MaterialSectionWriter& materials = mesh.Materials();
    materials.AddTexturedMaterial("$/Data/Textures/rock_uv_base.dds");
    materials.AddTexturedMaterial("$/Data/Textures/flame1.dds");
    // The root joint has to come first, as the second names it as parent 0 and sits one unit above
    // it. Their order gives the bone numbers 0 (hips) and 1 (chest) that the boxes and Swing use.
    mesh.Skeleton().AddJoint(-1, 0, 0, 0);
    mesh.Skeleton().AddJoint(0, 0, 1, 0);
    // The lists divide the boxes by material, not by bone. The head goes into the legs' list to be
    // drawn in rock, yet hangs on bone 1 and moves with the body. One count runs through all three
    // boxes, so their vertices are numbered as a single set.
    std::vector<uint16_t> legs, upper;
    uint16_t count = 0;
    const float legsLo[3] = {-0.3f, 0.0f, -0.15f}, legsHi[3] = {0.3f, 1.0f, 0.15f};
    const float bodyLo[3] = {-0.4f, 1.0f, -0.2f}, bodyHi[3] = {0.4f, 1.7f, 0.2f};
    const float headLo[3] = {-0.18f, 1.7f, -0.18f}, headHi[3] = {0.18f, 2.05f, 0.18f};
    mesh.AddSkinnedBox(legs, count, legsLo, legsHi, 0);
    mesh.AddSkinnedBox(upper, count, bodyLo, bodyHi, 1);
    mesh.AddSkinnedBox(legs, count, headLo, headHi, 1);
    MeshFileWriter::SubChunk rock, glow;
    // Texture 0 and 1 are the two materials in the order added above.
    rock.texture = 0;
    rock.boneMap = {0, 1};
    rock.list = legs;
    glow.texture = 1;
    glow.boneMap = {0, 1};
    glow.list = upper;
    mesh.AddChunk({{rock, glow}});
    return mesh.Build();
}

// Swings the hips about z by up to 0.35 radians, about 20 degrees. As the chest is their child,
// the whole figure sways.
std::vector<uint8_t> SampleFigureSway()
{
    return Swing(0, 2, 0.35f).Build(0);
}

// Tips only bone 1 about x, by up to 0.6 radians (about 34 degrees), so body and head nod while
// the legs stay still.
std::vector<uint8_t> SampleFigureNod()
{
    AnimationFileWriter writer = Swing(1, 0, 0.6f);
    writer.SetCed({});
    return writer.Build(1);
}

std::vector<uint8_t> SampleMeadowWall()
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}, {"$/Data/Textures/rock_uv_base.dds", 0}});
    mesh.Root().min[0] = -20;
    mesh.Root().max[0] = 20;
    mesh.Root().min[1] = -1.5f;
    mesh.Root().max[1] = 6.0f;
    mesh.Root().min[2] = -1;
    mesh.Root().max[2] = 1;
    // Three courses of stone under a capping of rock, darker at the foot;
    // the soldiers' doorway cuts the lower two.
    const auto shade = [](float course) { return Blend(0xFF606060u, 0xFFFFFFFFu, course / 3.0f); };
    // Each box from FarWallCourses must hold six numbers, the low corner and then the high one, as
    // &box[0] and &box[3] are read as three floats each. A foot below 0 marks the lowest course.
    // shade(1), 0xFF959595, is both the top of that course and the foot of the next, so the
    // shading runs on across the joint.
    for (const std::vector<float>& box : FarWallCourses()) {
        const float course = box[1] < 0.0f ? 0.0f : 1.0f;
        mesh.Root().geoms.push_back(ShadedBox(0, &box[0], &box[3], shade(course), shade(course + 1.0f), 2.5f));
    }
    const float lo[3] = {-18.0f, 2.5f, -0.5f}, hi[3] = {18.0f, 4.5f, 0.5f};
    mesh.Root().geoms.push_back(ShadedBox(0, lo, hi, shade(2.0f), shade(3.0f), 2.5f));
    const float capLo[3] = {-17.5f, 4.5f, -0.7f}, capHi[3] = {17.5f, 6.0f, 0.7f};
    mesh.Root().geoms.push_back(ShadedBox(1, capLo, capHi, 0xFF805030u, 0xFFFFD8A0u, 2.0f));
    return mesh.Build();
}

std::vector<uint8_t> SampleGrottoFloor()
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}, {"$/Data/Textures/water_dxt5.dds", 2}});
    mesh.Root().min[0] = -12;
    mesh.Root().min[2] = -4;
    mesh.Root().max[0] = 12;
    mesh.Root().max[2] = 20;
    mesh.Root().min[1] = -0.1f;
    mesh.Root().max[1] = 1.0f;
    // The floor is two leaves of 12 by 24 under the root, split at x 0, so the pool can belong to
    // the eastern one alone.
    for (float x0 : {-12.0f, 0.0f}) {
        const float x1 = x0 + 12.0f;
        // The leaf's box reaches up to y 1 although the rock ends at 0, because it must also hold
        // the water at 0.05.
        const float lo[3] = {x0, -0.1f, -4}, hi[3] = {x1, 1, 20};
        const float slabHi[3] = {x1, 0.0f, 20};
        std::vector<MeshFileWriter::Ageo> sets;
        // An exact comparison works here, as x0 is taken straight from the list and not
        // calculated.
        if (x0 == 0.0f) {
            // The pool: a sheet of water a little above the rock.
            MeshFileWriter::Ageo pool;
            pool.texture = 1;
            pool.group = 1;
            const uint8_t tint[4] = {60, 140, 220, 150};
            // The corners make a 6 by 6 square, x 1 to 7 and z 3 to 9, well inside the eastern
            // leaf. The two triangles share the edge from b to c and are ordered so that both face
            // up, like their normals.
            const float a[3] = {1, 0.05f, 3}, b[3] = {1, 0.05f, 9}, c[3] = {7, 0.05f, 3}, d[3] = {7, 0.05f, 9};
            AddTranslucent(pool, a, b, c, tint);
            AddTranslucent(pool, c, b, d, tint);
            sets.push_back(pool);
        }
        mesh.Root().children.push_back(
            MeshFileWriter::Leaf(lo, hi, {ShadedBox(0, lo, slabHi, 0xFF707888u, 0xFFC0C8E0u, 3.0f)}, sets));
    }
    return mesh.Build();
}

// Two halves meeting at x 0, stone to the west and rock to the east, so the climbable side can be
// told by eye. Placed at x 8, the join falls on kLedgeBlockMiddle, where the collision material
// changes.
std::vector<uint8_t> SampleMeadowBlock()
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}, {"$/Data/Textures/rock_uv_base.dds", 0}});
    const float lo[3] = {-4.0f, 0.0f, -1.5f}, hi[3] = {4.0f, 3.0f, 1.5f};
    SetMeshBounds(mesh, lo, hi);
    const float middleHi[3] = {0.0f, hi[1], hi[2]}, middleLo[3] = {0.0f, lo[1], lo[2]};
    mesh.Root().geoms = {ShadedBox(0, lo, middleHi, 0xFF707070u, 0xFFE0E0E0u, 1.5f),
                         ShadedBox(1, middleLo, hi, 0xFF705840u, 0xFFF0D0A0u, 1.5f)};
    return mesh.Build();
}

std::vector<uint8_t> SampleArchMesh(const std::string& signTexture)
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/flame2.dds", 0}, {"$/Data/Textures/bark_dxt1.dds", 0}, {signTexture.c_str(), 0}});
    // The posts are centred on the half width and reach 0.15 to each side, so the clear opening is
    // 0.3 narrower than twice kArchHalfWidth.
    const float w = kArchHalfWidth, h = kArchHeight, post = 0.15f;
    mesh.Root().min[0] = -w - post;
    mesh.Root().max[0] = w + post;
    mesh.Root().min[1] = 0.0f;
    mesh.Root().max[1] = kArchTop;
    mesh.Root().min[2] = -post;
    mesh.Root().max[2] = post;
    const float westLo[3] = {-w - post, 0.0f, -post}, westHi[3] = {-w + post, h, post};
    const float eastLo[3] = {w - post, 0.0f, -post}, eastHi[3] = {w + post, h, post};
    // The lintel rests on the posts and is 0.3 high; its low colour is the posts' top colour, so
    // the glow carries on upward.
    const float lintelLo[3] = {-w - post, h, -post}, lintelHi[3] = {w + post, h + 2.0f * post, post};
    mesh.Root().geoms = {ShadedBox(0, westLo, westHi, 0xFFFF6020u, 0xFFFFE080u, 1.0f),
                         ShadedBox(0, eastLo, eastHi, 0xFFFF6020u, 0xFFFFE080u, 1.0f),
                         ShadedBox(0, lintelLo, lintelHi, 0xFFFFE080u, 0xFFFFF0C0u, 1.0f)};
    // The sign stands on the lintel, so kArchTop has to lie more than 0.3 above kArchHeight for
    // the board to have any height.
    AddSign(mesh.Root().geoms, 1, 2, h + 2.0f * post, kArchTop, w - 0.3f);
    return mesh.Build();
}

std::vector<uint8_t> SampleSavePadMesh(const std::string& signTexture)
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/flame3.dds", 0}, {"$/Data/Textures/bark_dxt1.dds", 0}, {signTexture.c_str(), 0}});
    // The sign takes the top 0.8 and the pole ends where it begins, so a change of kSavePadTop
    // moves both.
    const float half = 0.5f * kSavePadSize, signBottom = kSavePadTop - 0.8f;
    mesh.Root().min[0] = mesh.Root().min[2] = -half;
    mesh.Root().max[0] = mesh.Root().max[2] = half;
    mesh.Root().min[1] = 0.0f;
    mesh.Root().max[1] = kSavePadTop;
    const float padLo[3] = {-half, 0.0f, -half}, padHi[3] = {half, 0.06f, half};
    const float poleLo[3] = {-0.08f, 0.0f, -0.08f}, poleHi[3] = {0.08f, signBottom, 0.08f};
    mesh.Root().geoms = {ShadedBox(0, padLo, padHi, 0xFF108020u, 0xFF40FF60u, 1.0f),
                         ShadedBox(0, poleLo, poleHi, 0xFF20C040u, 0xFFA0FFB0u, 1.0f)};
    AddSign(mesh.Root().geoms, 1, 2, signBottom, kSavePadTop, 1.6f);
    return mesh.Build();
}

// A shaft with a wider cap one unit high. The height must be more than 1, or the shaft has none
// and its shading divides by zero or runs upside down.
std::vector<uint8_t> SamplePillarMesh(float height, uint32_t cap)
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}});
    const float shaft = 0.6f, top = 1.0f;
    mesh.Root().min[0] = mesh.Root().min[2] = -top;
    mesh.Root().max[0] = mesh.Root().max[2] = top;
    mesh.Root().min[1] = 0.0f;
    mesh.Root().max[1] = height;
    const float shaftLo[3] = {-shaft, 0.0f, -shaft}, shaftHi[3] = {shaft, height - 1.0f, shaft};
    const float capLo[3] = {-top, height - 1.0f, -top}, capHi[3] = {top, height, top};
    // The cap's foot is its colour mixed 0.4 of the way to black: a channel of 255 starts at 153
    // and reaches 255 at the top.
    mesh.Root().geoms = {ShadedBox(0, shaftLo, shaftHi, 0xFF606060u, 0xFFD0D0D0u, 2.0f),
                         ShadedBox(0, capLo, capHi, Blend(cap, 0xFF000000u, 0.4f), cap, 2.0f)};
    return mesh.Build();
}

// A cube around the origin, meant to be looked at from inside, which works because ShadedBox lists
// both windings.
std::vector<uint8_t> SampleSkyMesh(const char* texture)
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{texture, 0}});
    const float lo[3] = {-kSkyHalfSide, -kSkyHalfSide, -kSkyHalfSide}, hi[3] = {kSkyHalfSide, kSkyHalfSide, kSkyHalfSide};
    SetMeshBounds(mesh, lo, hi);
    // Hazy toward the ground, clear overhead.
    mesh.Root().geoms = {ShadedBox(0, lo, hi, 0xFFA8B8C8u, 0xFFFFFFFFu, 40.0f)};
    return mesh.Build();
}

std::vector<uint8_t> SampleFirePitMesh()
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}, {"$/Data/Textures/flame0.dds", 0},
                        {"$/Data/Textures/flame1.dds", 0}, {"$/Data/Textures/flame2.dds", 0}});
    const float h = kFirePitHalfSide, rim = 0.25f;
    mesh.Root().min[0] = mesh.Root().min[2] = -h;
    mesh.Root().max[0] = mesh.Root().max[2] = h;
    mesh.Root().min[1] = 0.0f;
    mesh.Root().max[1] = kFirePitTop;
    std::vector<MeshFileWriter::Geom>& geoms = mesh.Root().geoms;
    // A ring of stones round a bed of embers.
    const float bedLo[3] = {-h, 0.0f, -h}, bedHi[3] = {h, 0.12f, h};
    geoms.push_back(ShadedBox(1, bedLo, bedHi, 0xFF801000u, 0xFFFFA040u, 1.0f));
    // Sides 0 and 1 lie along x, 2 and 3 along z, the even ones on the negative side. Each stone
    // starts as the full square with its rim and is then narrowed on its own axis: side 0 runs
    // from -h - rim to -h, side 1 from h to h + rim. The stones overlap at the corners, so the
    // ring has no gaps.
    for (int side = 0; side < 4; ++side) {
        const float sign = side % 2 ? 1.0f : -1.0f;
        float lo[3] = {-h - rim, 0.0f, -h - rim}, hi[3] = {h + rim, 0.35f, h + rim};
        const int axis = side < 2 ? 0 : 2;
        (sign < 0 ? hi : lo)[axis] = sign * h;
        (sign < 0 ? lo : hi)[axis] = sign * (h + rim);
        geoms.push_back(ShadedBox(0, lo, hi, 0xFF505050u, 0xFFA0A0A0u, 0.5f));
    }
    // Tongues of flame, red at the foot and yellow at the tip.
    const struct {
        float x, z, half, height;
        int32_t texture;
    } tongues[] = {{-0.5f, -0.4f, 0.12f, 1.1f, 2}, {0.3f, -0.6f, 0.1f, 0.8f, 3}, {0.0f, 0.1f, 0.16f, 1.6f, 2},
                   {0.6f, 0.4f, 0.12f, 1.2f, 3},   {-0.6f, 0.6f, 0.1f, 0.9f, 3}, {0.4f, -0.1f, 0.09f, 0.7f, 2},
                   {-0.2f, 0.7f, 0.11f, 1.3f, 2}};
    for (const auto& t : tongues) {
        // Tongues start at 0.1, just under the bed's top at 0.12, so none floats above the embers.
        // The height entry is the tip's y, not a length: 1.1 gives a flame 1 unit tall.
        const float lo[3] = {t.x - t.half, 0.1f, t.z - t.half}, hi[3] = {t.x + t.half, t.height, t.z + t.half};
        geoms.push_back(ShadedBox(t.texture, lo, hi, 0xFFFF4010u, 0xFFFFF0A0u, 1.0f));
    }
    return mesh.Build();
}

} // namespace Tools
