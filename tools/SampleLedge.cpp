/*
 * Supplies the pieces of a stone block that a player can hang from and climb, for a level built
 * elsewhere to take in. Collision faces, drawn mesh, actor types, instances and pad script come
 * from separate functions, tied together by the block's edges and the type names. The collision
 * faces use level coordinates, while the drawn block is centred on its own origin and moved into
 * place by its instance. A caller needs all the parts, given the same floor height, for what is
 * seen, touched and triggered to coincide.
 */
#include "tools/SampleLedge.h"

#include "tools/PadScriptWriter.h"
#include "tools/SampleMeshes.h"

namespace Tools {

namespace {

using V = StaticGeometryWriter::Vertex;

// MeadowLedgeTypes repeats both paths without the "$/", so a change here has to be made there too.
constexpr const char* kBlockType = "$/Data/Actors/LedgeBlock/LedgeBlock.atr";
constexpr const char* kLipType = "$/Data/Actors/LedgeLip/LedgeLip.atr";
// The lip region: over the plain half, from 1.8 below the lip to it, reaching
// 0.8 out from the face (a player standing against the face is 0.5 out; one
// put back down beside the ledge, 1 out, stays clear of it).
constexpr float kLipDepth = 1.8f;
// Lies between the two distances above: 0.5 out is inside the region, 1 out is not. At 1 or more,
// a player put back down could be caught again.
constexpr float kLipReach = 0.8f;
// Taken off at both ends of the plain half, so the region spans x 4.5 to 7.5 instead of 4 to 8 and
// keeps clear of the corner and the climbable half.
constexpr float kLipInset = 0.5f;

// A quad from the corner along u and then v; it faces along u x v.
void Quad(StaticGeometryWriter& w, V c, V u, V v, uint32_t material)
{
    // b, d and e go round the quad from c. Both triangles keep that order, so they share the
    // diagonal c to d and face the same way; swapping u and v at a call turns the quad round.
    const V b{c.x + u.x, c.y + u.y, c.z + u.z};
    const V d{b.x + v.x, b.y + v.y, b.z + v.z};
    const V e{c.x + v.x, c.y + v.y, c.z + v.z};
    w.AddTriangle(c, b, d, material);
    w.AddTriangle(c, d, e, material);
}

} // namespace

// Appends an entry to the caller's material list. The entry's place in that list is what
// AddMeadowLedgeGeometry must get as climbableMaterial.
void AddLedgeMaterial(PropertyTextWriter& materials)
{
    materials.BeginBlock("Material", "ClimbStone");
    materials.Int("Flags", 1);
    materials.EndBlock();
}

// Adds the block's faces in level coordinates, each turned outward by the order of its two edges.
// There is no underside, since it would lie at floor height. The south face is split at x 8
// because a quad carries a single material.
void AddMeadowLedgeGeometry(StaticGeometryWriter& collision, float floorHeight, uint32_t climbableMaterial)
{
    const float f = floorHeight;
    const float h = kLedgeBlockHeight;
    const float top = f + h;
    const float wide = kLedgeBlockEast - kLedgeBlockWest;
    const float deep = kLedgeBlockNorth - kLedgeBlockSouth;
    const float half = kLedgeBlockMiddle - kLedgeBlockWest;
    // The top, facing up.
    Quad(collision, {kLedgeBlockWest, top, kLedgeBlockSouth}, {0, 0, deep}, {wide, 0, 0}, 0);
    // The south face: plain under the ledge, climbable east of the middle.
    Quad(collision, {kLedgeBlockWest, f, kLedgeBlockSouth}, {0, h, 0}, {half, 0, 0}, 0);
    Quad(collision, {kLedgeBlockMiddle, f, kLedgeBlockSouth}, {0, h, 0}, {kLedgeBlockEast - kLedgeBlockMiddle, 0, 0},
         climbableMaterial);
    // The north, west and east faces.
    Quad(collision, {kLedgeBlockWest, f, kLedgeBlockNorth}, {wide, 0, 0}, {0, h, 0}, 0);
    // West takes depth then height (z by y gives -x) and east takes height then depth (y by z
    // gives +x), so both face outward.
    Quad(collision, {kLedgeBlockWest, f, kLedgeBlockSouth}, {0, 0, deep}, {0, h, 0}, 0);
    Quad(collision, {kLedgeBlockEast, f, kLedgeBlockSouth}, {0, h, 0}, {0, 0, deep}, 0);
}

// Appends without looking for existing keys, so it should run once for each variable list.
void AddPlayerClimbing(std::vector<PropertyNode>& variables)
{
    variables.push_back(PropertyNode::Float("CLIMB_SPEED", 3.0f));
    variables.push_back(PropertyNode::Float("CLIMB_HORIZVIEWANGLE", 45.0f));
}

std::vector<std::pair<std::string, ActorTypeDescription>> MeadowLedgeTypes()
{
    ActorTypeDescription block;
    block.name = kBlockType;
    block.code = "Object";
    block.mesh = "$/Data/Meshes/MeadowBlock.geo";
    // Only drawn: the Meadow's collision floor holds its faces.
    block.hasVariables = true;
    block.variables = {PropertyNode::Int("a_soff", 0x80)};
    const float halfWide = 0.5f * (kLedgeBlockEast - kLedgeBlockWest);
    const float halfDeep = 0.5f * (kLedgeBlockNorth - kLedgeBlockSouth);
    // Centre (0, 1.5, 0), then half sizes (4, 1.5, 1.5). They follow the block's constants,
    // whereas SampleMeadowBlock has its corners as plain numbers, so resizing the block means
    // changing that mesh too.
    block.meshBounds = {0.0f, 0.5f * kLedgeBlockHeight, 0.0f, halfWide, 0.5f * kLedgeBlockHeight, halfDeep,
                        0.0f, 0.0f, 0.0f};
    ActorTypeDescription lip;
    lip.name = kLipType;
    lip.code = "BoxRegion";
    return {{"Data/Actors/LedgeBlock/LedgeBlock.atr", block}, {"Data/Actors/LedgeLip/LedgeLip.atr", lip}};
}

// Places the drawn block and the lip region. The block's mesh has its foot at y 0 and its middle
// at x and z 0, so it goes to floor height at the centre (8, -11.5) of the collision faces.
void AddMeadowLedgeActors(InstanceFileWriter& writer, float floorHeight)
{
    InstanceActor block;
    block.type = kBlockType;
    block.properties = {
        PropertyNode::Text("Name", "ledge_block"),
        PropertyNode::Vector("Pos", {0.5f * (kLedgeBlockWest + kLedgeBlockEast), floorHeight,
                                     0.5f * (kLedgeBlockSouth + kLedgeBlockNorth)}),
        PropertyNode::Int("Id", 90)};
    writer.Actor(block);
    // Entered by the player: its ledge hang, which grabs the lip in front.
    const float lip = floorHeight + kLedgeBlockHeight;
    InstanceActor region;
    region.type = kLipType;
    // Centre and size are worked out together: depth 1.8 ends at the lip, reach 0.8 covers z -13.8
    // to -13 in front of the south face, and the width is 8 - 4 - 2 * 0.5 = 3.
    region.properties = {
        PropertyNode::Text("Name", "ledge_lip"),
        PropertyNode::Vector("Pos", {0.5f * (kLedgeBlockWest + kLedgeBlockMiddle), lip - 0.5f * kLipDepth,
                                     kLedgeBlockSouth - 0.5f * kLipReach}),
        PropertyNode::Int("Id", 91),
        PropertyNode::Vector("Scale", {kLedgeBlockMiddle - kLedgeBlockWest - 2.0f * kLipInset, kLipDepth, kLipReach}),
        PropertyNode::Int("TurnOn", 1)};
    LinkBlock hang;
    hang.cause = "Entered by player with";
    hang.events = {LinkEntry{"Change mode", {LinkKey::Int("SpTa", 2), LinkKey::Text("New", "LedgeHang")}}};
    region.links = {hang};
    writer.Actor(region);
}

std::vector<std::pair<std::string, std::string>> MeadowLedgeFiles()
{
    PadScriptWriter script;
    script.Note("The Meadow block: round the hazard to the foot of the ledge, jump up into the lip's hang,");
    script.Note("shimmy, back up on to the ledge; then climb the wall beside it and jump off the top.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, 29, {});
    script.Span(30, 95, {"kPadMoveLeft"});
    script.Span(96, 110, {});
    script.Span(111, 215, {"kPadMoveBackward"});
    script.Span(216, 230, {});
    script.Span(231, 314, {"kPadMoveLeft"});
    script.Span(315, 339, {});
    script.Span(340, 350, {"kPadMoveForward"});
    // The spans mix named frames with plain numbers, so a moved constant must keep its neighbours
    // in order: the jump after 351, the step up ending before 599, the climb starting after 633.
    script.Span(351, kLedgeJumpFrame - 1, {});
    script.Span(kLedgeJumpFrame, kLedgeJumpFrame + 5, {"kPadJump"});
    script.Span(kLedgeJumpFrame + 6, kLedgeShimmyFrames[0] - 1, {});
    script.Span(kLedgeShimmyFrames[0], kLedgeShimmyFrames[1] - 1, {"kPadMoveLeft"});
    script.Span(kLedgeShimmyFrames[1], kLedgeUpFrame - 1, {});
    script.Span(kLedgeUpFrame, kLedgeUpFrame + 5, {"kPadMoveBackward"});
    script.Span(kLedgeUpFrame + 6, 599, {});
    // Left is +x for a player facing +z, so this walk leads from the plain half towards the
    // climbable one.
    script.Span(600, 632, {"kPadMoveLeft"});
    script.Span(633, kLedgeClimbFrames[0] - 1, {});
    script.Span(kLedgeClimbFrames[0], kLedgeClimbFrames[1] - 1, {"kPadMoveForward"});
    script.Span(kLedgeClimbFrames[1], kLedgeLeapFrame - 1, {});
    script.Span(kLedgeLeapFrame, kLedgeLeapFrame + 5, {"kPadMoveForward", "kPadJump"});
    script.Span(kLedgeLeapFrame + 6, kLedgeLeapFrame + 30, {"kPadMoveForward"});
    script.Span(kLedgeLeapFrame + 31, kLedgeScriptEnd, {});
    const std::vector<uint8_t> mesh = SampleMeadowBlock();
    // The mesh travels in a string because the pairs hold strings; building it from a range keeps
    // zero bytes, which a plain C string would cut off at.
    return {{"Data/PadScripts/MeadowLedge.txt", script.Str()},
            {"Data/Meshes/MeadowBlock.geo", std::string(mesh.begin(), mesh.end())}};
}

} // namespace Tools
