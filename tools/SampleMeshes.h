#pragma once
// The sample data's meshes and animations: the lantern (a static mesh), the
// skinned figure (a dynamic mesh of two bones) with its two looping
// animations, the Meadow's far wall and the Grotto's floor.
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

} // namespace Tools
