#include "tools/SampleArenaSky.h"

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/MultiplayerTypeKeys.h"
#include "tools/SampleArena.h"

namespace Tools {

namespace {

using S = SampleArenaSky;

constexpr const char* kInstances = "$/Data/Levels/SkyArena/SkyArena.ati";
constexpr const char* kSpawnPointType = "$/Data/Actors/Multiplayer/SpawnPoint/SpawnPoint.atr";
constexpr const char* kMarkerType = "$/Data/Actors/Multiplayer/FocusMarker/FocusMarker.atr";
constexpr const char* kFigureMesh = "$/Data/Meshes/Arena/ArenaFigure.geo";

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

InstanceActor Placed(const std::string& type, const std::string& name, std::vector<float> position, int32_t id)
{
    InstanceActor actor;
    actor.type = type;
    actor.properties = {PropertyNode::Text("Name", name), PropertyNode::Vector("Pos", std::move(position)),
                        PropertyNode::Int("Id", id)};
    return actor;
}

std::string Instances()
{
    InstanceFileWriter writer;
    int32_t id = 1;
    for (const S::Point& point : S::kSpawnPoints) {
        InstanceActor actor = Placed(kSpawnPointType, point.name, {point.x, S::kSpawnHeight, point.z}, id++);
        actor.properties.push_back(PropertyNode::Vector("Rot", {0, point.yaw, 0}));
        writer.Actor(actor);
    }
    writer.Actor(Placed(kMarkerType, "EndGameCameraFocusMarker", {0.0f, S::kSpawnHeight, 0.0f}, id++));
    InstanceActor world = Placed("$/Data/Actors/World/World.atr", "sky_arena_world", {0, 0, 0}, id++);
    world.properties.push_back(PropertyNode::Int("iTyp", 3));
    writer.Actor(world);
    InstanceActor sun = Placed("$/Data/Actors/Lights/SunLight.atr", "sky_arena_sun", {0.3f, 1, 0.2f}, id++);
    sun.properties.push_back(PropertyNode::Int("Status", 1));
    sun.properties.push_back(PropertyNode::Int("LightColor", 0xE0F0FF));
    sun.properties.push_back(PropertyNode::Float("LightIntensity", 0.7f));
    writer.Actor(sun);
    InstanceActor sky = Placed("$/Data/Actors/Lights/AmbientLight.atr", "sky_arena_sky", {0, 30, 0}, id++);
    sky.properties.push_back(PropertyNode::Int("LightColor", 0x504840));
    sky.properties.push_back(PropertyNode::Float("LightIntensity", 1.0f));
    writer.Actor(sky);
    return writer.Text();
}

// The flying player: the arena figure on the pteranodon's flight (the
// Sky's flier's handling: the drag keeps a tenth of the speed each frame),
// one body sphere for the hits, the arena's corpse, the team meshes and the
// equipment sounds.
ActorTypeDescription FlyingPlayer()
{
    ActorTypeDescription player;
    player.name = S::kPlayerType;
    player.code = "DMPlayer";
    player.mesh = kFigureMesh;
    player.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
    player.hotPoints = {TypeHotPoint{"RWingTip", 0, {2.0f, 1.0f, 0.0f}}, TypeHotPoint{"LWingTip", 0, {-2.0f, 1.0f, 0.0f}}};
    player.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 1.0f, 0.0f}), PropertyNode::Vector("Size", {2.0f, 2.0f, 2.0f}),
                              PropertyNode::Text("Type", "S"), PropertyNode::Text("c_n", "Chest")}};
    player.hasVariables = true;
    player.variables = {PropertyNode::Int("PLAYERTYPE", 3), PropertyNode::Float("EYEHEIGHT", 1.3f),
        PropertyNode::Float("Health", 100.0f), PropertyNode::Float("MaxHealth", 100.0f),
        PropertyNode::Int("Collides", 2), PropertyNode::Int("Type", 1), PropertyNode::Int("Touches", 0x200),
        PropertyNode::Float("PT_FRSDSTART", 0.5f), PropertyNode::Float("PT_FRSDMIN", 0.3f),
        PropertyNode::Float("PT_FRSDMAX", 1.5f), PropertyNode::Float("PT_FRSDACC", 0.5f),
        PropertyNode::Float("PT_FRHACC", 30.0f), PropertyNode::Float("PT_FRUACC", 30.0f),
        PropertyNode::Float("PT_FREDHACC", 45.0f), PropertyNode::Float("PT_FREDVACC", 45.0f),
        PropertyNode::Float("PT_FRHDMP", 0.9f), PropertyNode::Float("PT_FRVDMP", 0.9f),
        PropertyNode::Float("PT_LPWAV", 30.0f), PropertyNode::Float("PT_FRFGUPSPD", 0.5f),
        PropertyNode::Float("PT_FRFGDNSPD", 0.5f), PropertyNode::Float("PT_FRFGUPAMNT", 0.3f),
        PropertyNode::Float("PT_FRFGDNAMNT", 0.5f), PropertyNode::Float("PT_FRFGUPBLN", 1.0f),
        PropertyNode::Float("PT_FRFGDNBLN", 1.0f), PropertyNode::Float("PT_WEAMGD", 0.2f),
        PropertyNode::Float("PT_WEAMSD", 1.0f), PropertyNode::Float("PT_WODAM", 20.0f),
        PropertyNode::Float("PT_ACDAM", 10.0f), PropertyNode::Float("PT_WOSTN", 3.0f),
        PropertyNode::Float("PT_ACSTN", 2.0f), PropertyNode::Float("PT_CAMLCLA", 4.0f),
        PropertyNode::Float("PT_CAMLEL", 3.0f), PropertyNode::Float("PT_CAMLLAL", 4.0f),
        PropertyNode::Float("PT_CAMLETB", 8.0f), PropertyNode::Float("PT_CAM3ETB", 6.0f),
        PropertyNode::Float("PT_CAMLYEYOFF", 2.0f)};
    player.variables.push_back(PropertyNode::Text("DeadPlayerActor", SampleArena::kCorpseType));
    player.variables.push_back(PropertyNode::Text("GreenTeamMesh", kFigureMesh));
    player.variables.push_back(PropertyNode::Text("YellowTeamMesh", kFigureMesh));
    int32_t tone = 0;
    for (const char* key : DMPlayerSoundKeys())
        player.variables.push_back(PropertyNode::Text(key, "S=" + std::to_string(tone++ % 2)));
    return player;
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleArenaSky::Files(const std::string& level,
                                                                                 const std::string& floor)
{
    ActorTypeDescription sky;
    sky.name = level;
    sky.instances = {kInstances};
    sky.mesh = floor;
    return {{level.substr(2), Bytes(ActorTypeText({sky}))},
            {std::string(kInstances).substr(2), Bytes(Instances())},
            {std::string(kPlayerType).substr(2), Bytes(ActorTypeText({FlyingPlayer()}))}};
}

} // namespace Tools
