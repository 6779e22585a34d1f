/*
 * Builds the files of a level for flying players: the level's actor type, the text of its placed
 * actors, the player's type, and a type and a mesh for each pillar. Files is the way in; its
 * caller names the level's path and a floor mesh, which is referred to but not written here. The
 * spawn points and pillars come from the tables of SampleArenaSky. Pillar paths come from the same
 * two helpers wherever they are needed, so a placed pillar, its type and its files agree.
 */
#include "tools/SampleArenaSky.h"

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/SampleArena.h"
#include "tools/SampleArenaFigure.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleSky.h"

namespace Tools {

namespace {

using S = SampleArenaSky;

constexpr const char* kInstances = "$/Data/Levels/SkyArena/SkyArena.ati";
constexpr const char* kSpawnPointType = "$/Data/Actors/Multiplayer/SpawnPoint/SpawnPoint.atr";
constexpr const char* kMarkerType = "$/Data/Actors/Multiplayer/FocusMarker/FocusMarker.atr";
constexpr const char* kFigureMesh = SampleArenaFigure::kMesh;

// Pillar names must differ, or two pillars would be stored under the same path.
std::string PillarType(const S::Pillar& pillar)
{
    return std::string("$/Data/Actors/SkyArena/") + pillar.name + ".atr";
}
std::string PillarMesh(const S::Pillar& pillar)
{
    return std::string("$/Data/Meshes/SkyArena/") + pillar.name + ".geo";
}

// Drawn only: a flier passes through.
ActorTypeDescription PillarTypeDescription(const S::Pillar& pillar)
{
    ActorTypeDescription type;
    type.name = PillarType(pillar);
    type.code = "Object";
    type.mesh = PillarMesh(pillar);
    // Half the height stands in two places, so the bounds follow the height that Files also gives
    // to SamplePillarMesh.
    type.meshBounds = {0.0f, 0.5f * pillar.height, 0.0f, 1.0f, 0.5f * pillar.height, 1.0f, 0.0f, 0.0f, 0.0f};
    type.hasVariables = true;
    type.variables = {PropertyNode::Int("a_soff", 0x80)};
    return type;
}

std::string Instances()
{
    InstanceFileWriter writer;
    // One counter numbers the whole level in the order of placement, so adding a spawn point
    // shifts the ids after it.
    int32_t id = 1;
    for (const S::Point& point : S::kSpawnPoints) {
        InstanceActor actor = PlacedActor(kSpawnPointType, point.name, {point.x, S::kSpawnHeight, point.z}, id++);
        actor.properties.push_back(PropertyNode::Vector("Rot", {0, point.yaw, 0}));
        writer.Actor(actor);
    }
    writer.Actor(PlacedActor(kMarkerType, "EndGameCameraFocusMarker", {0.0f, S::kSpawnHeight, 0.0f}, id++));
    for (const InstanceActor& actor : ArenaWorldAndLights("sky_arena", 30.0f, id))
        writer.Actor(actor);
    // Sets aside three ids for the actors numbered from id just above. If that call comes to use
    // more, this step has to grow with it, or the backdrop would repeat an id.
    id += 3;
    InstanceActor backdrop = PlacedActor(kSkyBackdropType, S::kBackdropName, {0.0f, S::kSpawnHeight, 0.0f}, id++);
    backdrop.properties.push_back(PropertyNode::Vector("Scale", {S::kBackdropScale, S::kBackdropScale, S::kBackdropScale}));
    writer.Actor(backdrop);
    for (const S::Pillar& pillar : S::kPillars)
        writer.Actor(PlacedActor(PillarType(pillar), pillar.name, {pillar.x, 0.0f, pillar.z}, id++));
    return writer.Text();
}

// The flying player: the arena figure on the Sky flier's flight values,
// one body sphere for the hits, the arena's corpse and snapshot, the team
// meshes and the equipment sounds.
ActorTypeDescription FlyingPlayer()
{
    ActorTypeDescription player;
    player.name = S::kPlayerType;
    player.code = "DMPlayer";
    player.mesh = kFigureMesh;
    player.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
    // Both are on bone 0, the root, and 2 units out, well past the arms at 0.56, so swinging arms
    // do not move them.
    player.hotPoints = {TypeHotPoint{"RWingTip", 0, {2.0f, 1.0f, 0.0f}}, TypeHotPoint{"LWingTip", 0, {-2.0f, 1.0f, 0.0f}}};
    // A diameter of 2 centred at 1 covers the heights 0 to 2, nearly the whole figure.
    player.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 1.0f, 0.0f}), PropertyNode::Vector("Size", {2.0f, 2.0f, 2.0f}),
                              PropertyNode::Text("Type", "S"), PropertyNode::Text("c_n", "Chest")}};
    player.hasVariables = true;
    player.variables = {PropertyNode::Int("PLAYERTYPE", 3), PropertyNode::Float("EYEHEIGHT", 1.3f),
        PropertyNode::Float("Health", 100.0f), PropertyNode::Float("MaxHealth", 100.0f),
        PropertyNode::Int("Collides", 2), PropertyNode::Int("Type", 1), PropertyNode::Int("Touches", 0x200)};
    // Appended after the assignment above, which would have replaced them.
    for (const PropertyNode& value : SkyFlightValues())
        player.variables.push_back(value);
    player.variables.push_back(PropertyNode::Text("DeadPlayerActor", SampleArena::kCorpseType));
    player.variables.push_back(PropertyNode::Text("Snapshot", SampleArena::kSnapshot));
    player.variables.push_back(PropertyNode::Text("GreenTeamMesh", SampleArenaFigure::kGreenMesh));
    player.variables.push_back(PropertyNode::Text("YellowTeamMesh", SampleArenaFigure::kYellowMesh));
    AddArenaPlayerSounds(player.variables);
    return player;
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleArenaSky::Files(const std::string& level,
                                                                                 const std::string& floor)
{
    ActorTypeDescription sky;
    sky.name = level;
    // The instance text is stored under this same constant below, which is how the level is tied
    // to its actors.
    sky.instances = {kInstances};
    sky.mesh = floor;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {UnderDataRoot(level), TextBytes(ActorTypeText({sky}))},
        {UnderDataRoot(kInstances), TextBytes(Instances())},
        {UnderDataRoot(kPlayerType), TextBytes(ActorTypeText({FlyingPlayer()}))}};
    // Adds two files for each pillar to the three above, so n pillars give 3 + 2n entries.
    for (const Pillar& pillar : kPillars) {
        files.push_back({UnderDataRoot(PillarType(pillar)), TextBytes(ActorTypeText({PillarTypeDescription(pillar)}))});
        files.push_back({UnderDataRoot(PillarMesh(pillar)), SamplePillarMesh(pillar.height, pillar.cap)});
    }
    return files;
}

} // namespace Tools
