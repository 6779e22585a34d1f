/*
 * Builds a playable level purely as data: actor types, their placed instances, a pad script and a
 * crate mesh, returned as paths with bytes. Each type function fills one ActorTypeDescription, and
 * GroveInstances places those types through the same path constants, so a type and its instances
 * meet only through these strings. Links inside the instances find their targets by actor name.
 * The shared positions, ranges and frames come from SampleGrove, which keeps the scripted walk in
 * step with the scenery. Nothing is kept between calls.
 */
#include "tools/SampleGrove.h"

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleMeshes.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleWildWays.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

using N = PropertyNode;

// These names serve twice: as written they are what other data refers to, and UnderDataRoot cuts
// their first two characters to get the file's path. The "$/" in front must therefore stay.
constexpr const char* kInstances = "$/Data/Levels/Grove/Grove.ati";
constexpr const char* kWalker = "$/Data/Levels/Grove/Walker.atr";
constexpr const char* kGrazer = "$/Data/Levels/Grove/Grazer.atr";
constexpr const char* kBush = "$/Data/Levels/Grove/Bush.atr";
constexpr const char* kTree = "$/Data/Levels/Grove/Tree.atr";
constexpr const char* kPile = "$/Data/Levels/Grove/Pile.atr";
constexpr const char* kCrate = "$/Data/Levels/Grove/Crate.atr";
constexpr const char* kRegion = "$/Data/Levels/Grove/Region.atr";
// The category of the bush: the walker touches it, nothing collides with it.
constexpr int32_t kBushCategory = 0x100;

std::vector<PropertyNode> Part(std::vector<float> at, std::vector<float> size, const char* type)
{
    // Both vectors are taken by value and moved on, so a caller can pass braced numbers without a
    // further copy.
    return {N::Vector("Pos", std::move(at)), N::Vector("Size", std::move(size)), N::Text("Type", type)};
}

// The Meadow's player, touching the bush as it walks through it.
ActorTypeDescription Walker()
{
    ActorTypeDescription walker;
    walker.name = kWalker;
    walker.code = "Player";
    walker.hasVariables = true;
    walker.variables = MeadowPlayerVariables();
    // The walker and the bush name each other: Touches here is the bush's Type (0x100), and the
    // Type 1 here is the bush's Touches. Changing one side alone breaks the pair. The shared
    // Meadow variables hold neither key, so nothing is entered twice.
    walker.variables.insert(walker.variables.end(), {N::Int("Touches", kBushCategory), N::Int("Type", 1),
        // It tracks the volumes it stands in: the region sees it enter.
        N::Int("a_son", 0x20)});
    // Its death (the abyss under the floor) starts the Grove again.
    AddPlayerDeath(walker);
    return walker;
}

// A grazer: a herd animal on the figure's mesh that sees all round.
ActorTypeDescription Grazer()
{
    ActorTypeDescription grazer;
    grazer.name = kGrazer;
    grazer.code = "GroupAnimalAI";
    // Mesh and bounds are asked for with the same FigureKind; change both together, or the bounds
    // describe another figure.
    grazer.mesh = FigureMesh(FigureKind::kGrazer);
    grazer.meshBounds = FigureMeshBounds(FigureKind::kGrazer);
    grazer.collisionParts = {Part({0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, "S")};
    grazer.hasVariables = true;
    // GAMinNumbers is a plain 3 that equals kGrazers, so a change of the herd's size has to be
    // made here as well. FleeR (8) lies inside SIGHTRADIUS (12), which leaves a band of 4 units
    // where the player is within sight range but not yet within flee range.
    grazer.variables = {N::Int("Type", 0x21), N::Int("Collides", 2), N::Float("Mass", 60.0f), N::Float("Gravity", 1.0f),
        N::Float("Health", 30.0f), N::Float("MaxHealth", 30.0f), N::Float("VisionEyeHeight", 1.2f),
        N::Text("GAGroupName", "grazers"), N::Int("GAMinNumbers", 3), N::Float("FleeR", SampleGrove::kFleeRange),
        N::Float("SIGHTRADIUS", SampleGrove::kSightRadius), N::Float("SOUNDRADIUS", 10.0f), N::Int("CONEVISION", 0),
        N::Float("TurningSpeed", 180.0f), N::Int("KavanAIType", 1)};
    // Standing and moving modes loop (play 0), while CallOut and Death play once. Calm and alert
    // modes share their animations.
    grazer.modes = {SampleMode("Idle", "FigureSway", 0), SampleMode("AlertIdle", "FigureSway", 0), SampleMode("Walk", "CreatureWalk", 0),
        SampleMode("AlertWalk", "CreatureWalk", 0), SampleMode("Run", "CreatureRun", 0), SampleMode("AlertRun", "CreatureRun", 0),
        SampleMode("Eat", "FigureNod", 0), SampleMode("CallOut", "FigureNod", 1), SampleMode("Death", "CreatureFall", 1)};
    // Comes after the modes are set, because it copies their names; called earlier it would list
    // none.
    ListUserModes(grazer);
    return grazer;
}

// The bush uses the same code as the tree but has no fall keys. It carries the slowdown instead,
// and no Collides entry.
ActorTypeDescription Bush()
{
    ActorTypeDescription bush;
    bush.name = kBush;
    bush.code = "SwayingTreeAI";
    bush.mesh = "$/Data/Meshes/Lantern.geo";
    // Centred at 0.75 with a height of 1.5, the part runs from the bush's foot to 1.5 above it.
    // Its depth of 2 about kBushZ (14) covers z 13 to 15 of the path.
    bush.collisionParts = {Part({0.0f, 0.75f, 0.0f}, {2.0f, 1.5f, 2.0f}, "B")};
    bush.hasVariables = true;
    bush.variables = {N::Int("Type", kBushCategory), N::Int("Touches", 1), N::Int("STType", 1),
        N::Float("STSpdR", SampleGrove::kSlowdown), N::Float("STSAmn", 0.3f), N::Float("STSSpd", 2.0f),
        N::Float("STSpd", 1.0f), N::Float("STAmn", 0.02f)};
    return bush;
}

// The tree stands beside the path and falls by its own variables; no link in the level triggers
// it.
ActorTypeDescription Tree()
{
    ActorTypeDescription tree;
    tree.name = kTree;
    tree.code = "SwayingTreeAI";
    tree.mesh = FigureMesh(FigureKind::kTree);
    tree.meshBounds = FigureMeshBounds(FigureKind::kTree);
    // The 3 here and the divisor in the collision part below belong together: 6 / 3 gives a part 2
    // high, and 2 times 3 is the 6 of kTreeHeight again. With another scale the divisor must
    // follow.
    tree.scale = {1.0f, 3.0f, 1.0f};
    // One part, the trunk: its height times the scale is the tree's height.
    tree.collisionParts = {Part({0.0f, 1.0f, 0.0f}, {0.4f, SampleGrove::kTreeHeight / 3.0f, 0.4f}, "B")};
    tree.hasVariables = true;
    // The path runs along x 0 and the tree stands at x 1.8, so a passing player comes within
    // STFRad (2.5). Moving the tree further than 2.5 from the path would leave it standing.
    tree.variables = {N::Int("Type", 1), N::Float("Health", 10.0f), N::Float("MaxHealth", 10.0f),
        N::Float("STSpd", 1.5f), N::Float("STAmn", SampleGrove::kTreeSway), N::Int("STFall", 1),
        N::Float("STFSpd", 3.0f), N::Float("STFBnc", 0.3f), N::Float("STFRSpd", 0.0f),
        N::Float("STDFan", SampleGrove::kTreeFallAngle), N::Int("STADef", 1),
        N::Float("STFRad", SampleGrove::kTreeFallRadius)};
    return tree;
}

// The pile has neither mesh nor collision part: what is seen and hit are the crates, which it
// gathers through its instance's "Setup" links.
ActorTypeDescription Pile()
{
    ActorTypeDescription pile;
    pile.name = kPile;
    pile.code = "StackManager";
    pile.hasVariables = true;
    pile.variables = {N::Float("Imppwr", SampleGrove::kImpactPower), N::Float("TDam", 1.0f), N::Float("MRss", 0.5f)};
    return pile;
}

// One crate of the stack. Its collision centre is half a unit up, matching a mesh whose foot is at
// y 0.
ActorTypeDescription Crate()
{
    ActorTypeDescription crate;
    crate.name = kCrate;
    crate.code = "Stackable";
    crate.mesh = "$/Data/Meshes/Crate.geo";
    crate.collisionParts = {Part({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, "S")};
    crate.hasVariables = true;
    // Health of 1000 stands far above the region's blow of 5.
    crate.variables = {N::Int("Type", 1), N::Int("Collides", 3), N::Int("a_son", 0x80), N::Float("Mass", 10.0f), N::Float("Gravity", 1.0f),
        N::Float("Friction", 2.0f), N::Float("Health", 1000.0f), N::Float("MaxHealth", 1000.0f)};
    return crate;
}

// The type carries no size; the instance gives it with "Scale", so one type can serve regions of
// different sizes.
ActorTypeDescription Region()
{
    ActorTypeDescription region;
    region.name = kRegion;
    region.code = "BoxRegion";
    return region;
}

// Placement, the pile's links and the region's hit all take crate names from here, so they can't
// drift apart. Index 1 gives "crate1", the second from the bottom.
std::string CrateName(int32_t index)
{
    return "crate" + std::to_string(index);
}

// Writes the instances with fixed ids: ground 1, player 2, grazers from 10, bush 20, tree 21, pile
// 29, crates from 30, region 40. More than ten grazers or crates would run into the next actor's
// id.
std::string GroveInstances()
{
    const float y = SampleGrove::kFloor;
    InstanceFileWriter writer;
    writer.Actor(PlacedActor("$/Data/Actors/Ground/Ground.atr", "ground", {0, y, 0}, 1));
    InstanceActor player = PlacedActor(kWalker, "player", {0, y, 0}, 2);
    // Half a turn about y makes the player face north (+z), the way the script then walks it.
    player.properties.push_back(N::Vector("Rot", {0, 180, 0}));
    writer.Actor(player);
    for (int32_t i = 0; i < SampleGrove::kGrazers; ++i) {
        InstanceActor grazer =
            PlacedActor(kGrazer, "grazer" + std::to_string(i), {SampleGrove::kGrazerX[i], y, SampleGrove::kGrazerZ[i]}, 10 + i);
        grazer.properties.push_back(N::Int("TurnOn", 1));
        writer.Actor(grazer);
    }
    writer.Actor(PlacedActor(kBush, "bush", {0, y, SampleGrove::kBushZ}, 20));
    writer.Actor(PlacedActor(kTree, "tree", {SampleGrove::kTreeX, y, SampleGrove::kTreeZ}, 21));
    // The crates first, so that they are there when the pile gathers them.
    for (int32_t i = 0; i < SampleGrove::kCrates; ++i)
        writer.Actor(PlacedActor(kCrate, CrateName(i), {SampleGrove::kPileX, y + float(i), SampleGrove::kPileZ}, 30 + i));
    InstanceActor pile = PlacedActor(kPile, "pile", {SampleGrove::kPileX, y, SampleGrove::kPileZ}, 29);
    LinkBlock gather;
    gather.cause = "Setup";
    // One event per crate, with its place in the stack as "Index". The count comes from the same
    // constant as the placement, so no link names a crate that was not placed.
    for (int32_t i = 0; i < SampleGrove::kCrates; ++i)
        gather.events.push_back(LinkEntry{"StackMngr", {LinkKey::Int("Index", i), LinkKey::Int("eS", 21),
                                                        LinkKey::Text("eA", CrateName(i))}});
    pile.links = {gather};
    writer.Actor(pile);
    // With edges at 21 and 24 the depth is 3 and the centre z 22.5. Vertically the centre is y 0
    // and the height 4, which spans -2 to 2 around a floor at -1.5.
    const float depth = SampleGrove::kRegionZ1 - SampleGrove::kRegionZ0;
    // Half a unit into the ground: a region holds the points of its bottom face only by rounding, and the
    // player's position is at its feet.
    InstanceActor region =
        PlacedActor(kRegion, "region", {0, y + 1.5f, 0.5f * (SampleGrove::kRegionZ0 + SampleGrove::kRegionZ1)}, 40);
    region.properties.push_back(N::Vector("Scale", {4, 4, depth}));
    region.properties.push_back(N::Int("TurnOn", 1));
    // Turned half round: its "Damage" pushes the pile along the world's back in its frame, away from it.
    region.properties.push_back(N::Vector("Rot", {0, 180, 0}));
    LinkBlock hit;
    hit.cause = "Entered by player with";
    // The blow is sent to the second crate by name, not to the pile, so renaming crates must go
    // through CrateName.
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", SampleGrove::kBlow),
                                       LinkKey::Int("eS", 21), LinkKey::Text("eA", CrateName(1))}}};
    region.links = {hit};
    writer.Actor(region);
    writer.Actor(FloorAbyss(y, 50));
    // The way on to the Sky.
    for (const InstanceActor& way : GroveSkyWay(y))
        writer.Actor(way);
    return writer.Text();
}

std::string GroveWalkScript()
{
    PadScriptWriter script;
    script.Note("The Grove walk: stand 5 s, walk past the herd, through the bush, past the tree, into the region.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Grove");
    // Both ends of a span are included and each starts one frame after the last: 0 to 299, 300 to
    // 529, 530 to 719. The 230 walking frames at 60 a second and a top speed of 6 give 23 units,
    // less what the bush takes off; the region ends at z 24.
    script.Span(0, SampleGrove::kWalkStart - 1, {});
    script.Span(SampleGrove::kWalkStart, SampleGrove::kWalkEnd, {"kPadMoveForward"});
    script.Span(SampleGrove::kWalkEnd + 1, SampleGrove::kScriptEnd, {});
    return script.Str();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleGroveFiles()
{
    // The Meadow's collision floor, level with its ground.
    const ActorTypeDescription grove = MeadowLevelType(SampleGrove::kLevel, kInstances);
    // The pad script and the mesh already have paths under the data root, so they skip
    // UnderDataRoot, and the mesh is already bytes.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {UnderDataRoot(SampleGrove::kLevel), TextBytes(ActorTypeText({grove}))},
        {UnderDataRoot(kInstances), TextBytes(GroveInstances())},
        {SampleGrove::kPadScript, TextBytes(GroveWalkScript())}, {"Data/Meshes/Crate.geo", SampleCrateMesh()}};
    // Each file's path comes from the type's own name, the same constant its instances use. A new
    // type has to be added to this list, or its instances name a file that isn't made.
    for (const ActorTypeDescription& type : {Walker(), Grazer(), Bush(), Tree(), Pile(), Crate(), Region()})
        files.push_back({UnderDataRoot(type.name), TextBytes(ActorTypeText({type}))});
    return files;
}

} // namespace Tools
