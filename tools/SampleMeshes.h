#pragma once
// The sample data's meshes and animations: the lantern (a static mesh), the
// skinned figure (a dynamic mesh of two bones) with its two looping
// animations, the Meadow's far wall and the Grotto's floor, the ways'
// archway and a landmark pillar.
#include <cstdint>
#include <vector>

namespace Tools {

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
// yellow; a person walks through it along z.
inline constexpr float kArchHalfWidth = 1.7f;
inline constexpr float kArchHeight = 3.2f;
std::vector<uint8_t> SampleArchMesh();
// A stone pillar `height` high on its foot's middle, under a capital of
// the colour `cap` (0xAARRGGBB).
std::vector<uint8_t> SamplePillarMesh(float height, uint32_t cap);

} // namespace Tools
