#include "tools/SamplePlayerDeath.h"

#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

constexpr const char* kHazardType = "$/Data/Actors/Hazard/Hazard.atr";

} // namespace

void AddPlayerDeath(ActorTypeDescription& player)
{
    player.variables.push_back(PropertyNode::Float("Density", 1.0f));
    LinkBlock died;
    died.cause = "Died";
    // 0x80 unload all, 0x8 clear the queue, 0x4 queue this level; without a
    // name the queued level is taken.
    died.events = {LinkEntry{"Level", {LinkKey::Float("eD", kRestartDelay), LinkKey::Int("Do", 0x8C)}}};
    player.links.push_back(died);
}

std::vector<std::pair<std::string, ActorTypeDescription>> PlayerDeathTypes()
{
    ActorTypeDescription corpse;
    corpse.name = kCorpseType;
    corpse.code = "DeadPlayer";
    corpse.mesh = FigureMesh(FigureKind::kPerson);
    corpse.meshBounds = FigureMeshBounds(FigureKind::kPerson);
    // A body that falls under gravity needs something to land with: one
    // sphere resting on its feet, so it lies on the floor.
    corpse.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.5f, 0.0f}),
                              PropertyNode::Vector("Size", {0.5f, 0.5f, 0.5f}), PropertyNode::Text("Type", "S")}};
    corpse.hasVariables = true;
    corpse.variables = {PropertyNode::Text("BodyPartPrefix", "quelor"), PropertyNode::Int("Collides", 2)};
    // Hot point 1 is the camera's point on the body.
    corpse.hotPoints = {TypeHotPoint{"Root", 0, {0.0f, 0.0f, 0.0f}}, TypeHotPoint{"Chest", 0, {0.0f, 1.0f, 0.0f}}};
    corpse.modes = {SampleMode("Die", "FigureSway", 1)};

    ActorTypeDescription hazard;
    hazard.name = kHazardType;
    hazard.code = "BoxRegion";
    hazard.hasVariables = true;
    hazard.variables = {PropertyNode::Int("ad_ty", 8), PropertyNode::Float("ad_ed", kMeadowHazardDamage)};
    return {{UnderDataRoot(corpse.name), corpse}, {UnderDataRoot(hazard.name), hazard}};
}

InstanceActor MeadowHazard(float floorHeight)
{
    InstanceActor hazard =
        PlacedActor(kHazardType, "hazard", {kMeadowHazardX, floorHeight + 1.0f, kMeadowHazardZ}, 60);
    hazard.properties.push_back(PropertyNode::Vector("Scale", {2, 2, 2}));
    hazard.properties.push_back(PropertyNode::Int("TurnOn", 1));
    return hazard;
}

InstanceActor FloorAbyss(float floorHeight, int32_t id)
{
    InstanceActor abyss = PlacedActor(kHazardType, "abyss", { 2, floorHeight - 38.5f, 10 }, id);
    abyss.properties.push_back(PropertyNode::Vector("Scale", { 400, 40, 400 }));
    abyss.properties.push_back(PropertyNode::Int("TurnOn", 1));
    return abyss;
}

std::string MeadowHazardScript()
{
    PadScriptWriter script;
    script.Note("The Meadow hazard: back, then left into the hazard, then stand.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, 29, {});
    script.Span(30, 79, {"kPadMoveBackward"});
    script.Span(80, 115, {"kPadMoveLeft"});
    script.Span(116, 400, {});
    return script.Str();
}

} // namespace Tools
