#include "tools/SamplePlayerDeath.h"

#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleFigures.h"
#include "tools/SampleMeshes.h"

namespace Tools {

namespace {

constexpr const char* kHazardType = "$/Data/Actors/Hazard/Hazard.atr";
constexpr const char* kHazardFireType = "$/Data/Actors/Hazard/HazardFire.atr";
// The hazard's box, as large as its fire's pit and as high as its flames.
constexpr float kHazardSide = 2.0f * kFirePitHalfSide;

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

    // Drawn only: the hazard itself meets the player.
    ActorTypeDescription fire;
    fire.name = kHazardFireType;
    fire.code = "Object";
    fire.mesh = kHazardFireMesh;
    fire.meshBounds = {0.0f, 0.5f * kFirePitTop, 0.0f, kFirePitHalfSide + 0.3f, 0.5f * kFirePitTop,
                       kFirePitHalfSide + 0.3f, 0.0f, 0.0f, 0.0f};
    fire.hasVariables = true;
    fire.variables = {PropertyNode::Int("a_soff", 0x80)};
    return {{UnderDataRoot(corpse.name), corpse}, {UnderDataRoot(hazard.name), hazard},
            {UnderDataRoot(fire.name), fire}};
}

InstanceActor MeadowHazard(float floorHeight)
{
    InstanceActor hazard =
        PlacedActor(kHazardType, "hazard", {kMeadowHazardX, floorHeight + 1.0f, kMeadowHazardZ}, 60);
    hazard.properties.push_back(PropertyNode::Vector("Scale", {kHazardSide, 2, kHazardSide}));
    hazard.properties.push_back(PropertyNode::Int("TurnOn", 1));
    return hazard;
}

InstanceActor MeadowHazardFire(float floorHeight)
{
    return PlacedActor(kHazardFireType, "hazard_fire", {kMeadowHazardX, floorHeight, kMeadowHazardZ}, 101);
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
