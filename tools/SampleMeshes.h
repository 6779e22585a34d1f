#pragma once
// The sample data's meshes and animations: the lantern (a static mesh), the
// skinned figure (a dynamic mesh of two bones) with its two looping
// animations, the Meadow's far wall and the Grotto's floor, the ways'
// archway, a save point's pad, a landmark pillar, a sky and a fire pit.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/MeshFileWriter.h"

namespace Tools {

// A sample material: its texture, its blend mode (2 asks for the
// transparent technique) and its name in the mesh (none: unnamed).
struct SampleMaterial {
    const char* texture;
    int32_t blendMode;
    const char* name = "";
};
// A material of one texture stage for each of `materials`, in order, on
// Diffuse.fx.
void AddSampleMaterials(MeshFileWriter& mesh, std::initializer_list<SampleMaterial> materials);
// The mesh's root bounds, from `lo` to `hi`.
void SetMeshBounds(MeshFileWriter& mesh, const float lo[3], const float hi[3]);
// A box's six faces, each drawn from both sides (the sample's materials
// cull), its colour running from `low` at min y to `high` at max y; the
// texture (the mesh's material `texture`) repeats every `tile` units along
// each face.
MeshFileWriter::Geom ShadedBox(int32_t texture, const float lo[3], const float hi[3], uint32_t low, uint32_t high,
                               float tile);

// A wooden post (bark) from y = -1.5 to 0.3 under a glowing lamp box, both
// shaded from dark at the foot to bright at the top.
std::vector<uint8_t> SampleLanternMesh();
// A crate a unit across standing on its base, in bark.
std::vector<uint8_t> SampleCrateMesh();
// A figure standing from y = 0 to 2: hips (bone 0) carry the legs and the
// chest (bone 1, one unit up) carries the body and the head.
std::vector<uint8_t> SampleFigureMesh();
// Its animations, 30 frames a second: a sway of the hips (plain) and a nod
// of the chest (CED).
std::vector<uint8_t> SampleFigureSway();
std::vector<uint8_t> SampleFigureNod();
// The Meadow's far wall: three courses of stone under a rock capping, from
// y = -1.5 to 6 and x = -20 to 20, half a unit thick.
std::vector<uint8_t> SampleMeadowWall();
// The Grotto's floor: stone slabs under a translucent pool of water, in a
// root over two leaves.
std::vector<uint8_t> SampleGrottoFloor();
// The Meadow's block (tools/SampleLedge.h) about its foot's middle: 8 along
// x, 3 along z, 3 high; the west half in stone, the climbable east half in rock.
std::vector<uint8_t> SampleMeadowBlock();
// A way on's archway about its foot's middle: two posts kArchHalfWidth
// either side along x and a lintel kArchHeight up, glowing orange to
// yellow, and on the lintel a sign board whose two faces show
// `signTexture` (a SignPicture naming where it leads) the right way round;
// a person walks through it along z. Its top is kArchTop up.
inline constexpr float kArchHalfWidth = 1.7f;
inline constexpr float kArchHeight = 3.2f;
inline constexpr float kArchTop = 4.3f;
std::vector<uint8_t> SampleArchMesh(const std::string& signTexture);
// The mark of a save point kSavePadSize across about its foot's middle: a
// green glowing pad on the floor and, in its middle, a glowing pole under a
// sign board whose faces (along z) show `signTexture`, high enough to be
// seen over a wall; its top is kSavePadTop up.
inline constexpr float kSavePadSize = 3.0f;
inline constexpr float kSavePadTop = 9.6f;
std::vector<uint8_t> SampleSavePadMesh(const std::string& signTexture);
// A stone pillar `height` high on its foot's middle, under a capital of
// the colour `cap` (0xAARRGGBB).
std::vector<uint8_t> SamplePillarMesh(float height, uint32_t cap);

// A sky: a box kSkyHalfSide either side of its middle in `texture`, hazy
// at its foot and clear at its top (a level's "Sky" keeps it round the
// camera).
inline constexpr float kSkyHalfSide = 60.0f;
std::vector<uint8_t> SampleSkyMesh(const char* texture);
// A fire in a pit kFirePitHalfSide either side of its foot's middle: a bed
// of embers in a ring of stones, under tongues of flame up to kFirePitTop.
inline constexpr float kFirePitHalfSide = 1.0f;
inline constexpr float kFirePitTop = 1.6f;
std::vector<uint8_t> SampleFirePitMesh();

} // namespace Tools
