#include "tools/SampleRide.h"

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleLevelParts.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

constexpr const char* kRiderType = "$/Data/Actors/Rider/Rider.atr";
// Where a riding player's level start looks for its raptor.
constexpr const char* kRaptorType = "$/Data/Actors/Players/Raptor/Raptor.atr";
constexpr const char* kRideStoneType = "$/Data/Actors/RideStone/RideStone.atr";
constexpr const char* kRideInstances = "$/Data/Levels/GrottoRide/GrottoRide.ati";

ActorTypeDescription RiderType()
{
    using N = PropertyNode;
    ActorTypeDescription rider;
    rider.name = kRiderType;
    rider.code = "Player";
    rider.mesh = FigureMesh(FigureKind::kPerson);
    rider.meshBounds = FigureMeshBounds(FigureKind::kPerson);
    rider.hasVariables = true;
    rider.variables = {N::Int("PLAYERTYPE", 1), N::Float("EYEHEIGHT", 1.3f), N::Float("CROUCHEYEHEIGHT", 0.7f),
        N::Float("MAXRUNSPEED", 6.0f), N::Float("MAXSTRAFESPEED", 5.0f), N::Float("JUMPVELOCITY", 11.8f),
        N::Float("TURNSPEED", 180.0f), N::Float("FALLDAMAGEMINSPEED", 15.0f), N::Float("FALLDAMAGEMAXSPEED", 30.0f),
        N::Float("RAPTOR_EYEHEIGHT", 2.5f), N::Float("RAPTOR_MAXRUNSPEED", 9.0f),
        N::Float("RAPTOR_MAXSTRAFESPEED", 6.0f), N::Float("RAPTOR_JUMPVELOCITY", 13.0f),
        N::Float("RAPTOR_EYEZOFFSET", 1.0f), N::Float("RAPTOR_TURNLAG", 0.1f), N::Float("Health", 100.0f),
        N::Float("MaxHealth", 100.0f), N::Int("Collides", 2), N::Int("Type", 1)};
    // Its death (the abyss under the floor) starts the ride again.
    AddPlayerDeath(rider);
    return rider;
}

// The raptor: the figure's mesh, one animation for each of its ten states
// (each played once: the raptor starts its loops again itself, and the
// bite's end returns it to idle).
ActorTypeDescription RaptorType()
{
    ActorTypeDescription raptor;
    raptor.name = kRaptorType;
    raptor.code = "RidingRaptorAI";
    raptor.mesh = FigureMesh(FigureKind::kRaptor);
    raptor.meshBounds = FigureMeshBounds(FigureKind::kRaptor);
    for (const char* state : {"RaptorRideIdle", "RaptorRideIdleNoControl", "RaptorRideRun", "RaptorRideJump",
             "RaptorRideFall", "RaptorRideTurnLeft", "RaptorRideTurnRight", "RaptorRideTurnLeftRun",
             "RaptorRideTurnRightRun", "RaptorRideBiteAttack"})
        raptor.modes.push_back(SampleMode(state, "FigureSway", 1));
    return raptor;
}

// A stone the raptor bites (category 0x20), standing on the floor, drawn
// with the Grove's crate (a unit box), so that the rider sees what it meets.
ActorTypeDescription StoneType()
{
    ActorTypeDescription stone;
    stone.name = kRideStoneType;
    stone.code = "Actor";
    stone.mesh = "$/Data/Meshes/Crate.geo";
    stone.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.5f, 0.0f}),
        PropertyNode::Vector("Size", {0.5f, 0.5f, 0.5f}), PropertyNode::Text("Type", "S")}};
    stone.hasVariables = true;
    stone.variables = {PropertyNode::Int("Type", 0x20), PropertyNode::Int("Collides", 2)};
    return stone;
}

std::string RideInstances()
{
    InstanceFileWriter writer;
    // What the rider sees: the Meadow's ground on its floor and the Grotto's
    // sky round the camera. The level's mesh, the Meadow's floor, draws only
    // its two ramps: without these the view was black.
    writer.Actor(PlacedActor("$/Data/Actors/Ground/Ground.atr", "ground", { 0, kRideFloorHeight, 0 }, 3));
    writer.Actor(PlacedActor("$/Data/Actors/Soldier/GrottoSky.atr", "sky", { 0, 0, 0 }, 4));
    writer.Actor(FloorAbyss(kRideFloorHeight, 5));
    InstanceActor rider = PlacedActor(kRiderType, "rider", {kRideStartX, kRideFloorHeight, kRideStartZ}, 1);
    rider.properties.push_back(PropertyNode::Vector("Rot", {0, 0, 0}));
    writer.Actor(rider);
    writer.Actor(PlacedActor(kRideStoneType, "ride_stone", {kRideStartX, kRideFloorHeight, kRideStoneZ}, 2));
    return writer.Text();
}

} // namespace

std::vector<std::pair<std::string, std::string>> RideLevelFiles()
{
    // The Meadow's floor is the ride's ground.
    ActorTypeDescription level;
    level.name = kRideLevel;
    level.instances = {kRideInstances};
    level.mesh = "$/Data/Meshes/MeadowFloor.geo";
    level.hasVariables = true;
    level.variables = {PropertyNode::Int("a_son", 0x80)};
    return {{kRideLevel, ActorTypeText({level})}, {kRideInstances, RideInstances()},
        {kRiderType, ActorTypeText({RiderType()})}, {kRaptorType, ActorTypeText({RaptorType()})},
        {kRideStoneType, ActorTypeText({StoneType()})}};
}

std::string RideScript()
{
    PadScriptWriter script;
    script.Note("The raptor ride: stand, run north, jump, run through the stone, stand, turn left and back right.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("GrottoRide");
    script.Span(0, 19, {});
    script.Span(20, 49, {"kPadMoveForward"});
    script.Span(50, 51, {"kPadMoveForward", "kPadJump"});
    script.Span(52, 175, {"kPadMoveForward"});
    // Past the stone, standing while the bite ends.
    script.Span(176, 199, {});
    script.Span(200, 209, {"kPadMoveForward"}, -1.0f);
    script.Span(210, 214, {"kPadMoveForward"});
    script.Span(215, 229, {"kPadMoveForward"}, 1.0f);
    script.Span(230, 259, {"kPadMoveForward"});
    return script.Str();
}

} // namespace Tools
