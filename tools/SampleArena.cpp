#include "tools/SampleArena.h"

#include "tools/ActorTypeWriter.h"
#include "tools/DdsWriter.h"
#include "tools/IffWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/MaterialSectionWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/MultiplayerTables.h"
#include "tools/PadScriptWriter.h"
#include "tools/StaticGeometryWriter.h"

namespace Tools {

namespace {

constexpr const char* kInstances = "$/Data/Levels/Arena/Arena.ati";
constexpr const char* kGeometry = "$/Data/Meshes/ArenaFloor.geo";
constexpr const char* kSpawnPointType = "$/Data/Actors/Multiplayer/SpawnPoint/SpawnPoint.atr";
constexpr const char* kSpawnerType = "$/Data/Actors/Multiplayer/PickupSpawner/PickupSpawner.atr";
constexpr const char* kMarkerType = "$/Data/Actors/Multiplayer/FocusMarker/FocusMarker.atr";

using FileList = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

std::string Relative(const std::string& dollarName)
{
    return dollarName.substr(2);
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string PickupType(int32_t pickupType)
{
    return "$/Data/Actors/Multiplayer/Pickups/Pickup" + std::to_string(pickupType) + ".atr";
}

// The floor and its four walls, drawn and colliding: the floor faces up,
// the walls face the middle.
std::vector<uint8_t> ArenaGeometry()
{
    const float s = SampleArena::kHalfSize;
    const float h = SampleArena::kWallHeight;
    using V = StaticGeometryWriter::Vertex;
    struct Quad {
        V a, b, c, d;  // counter-clockwise seen from the side that faces the arena
        int32_t material;
    };
    const Quad quads[] = {
        {{-s, 0, -s}, {-s, 0, s}, {s, 0, s}, {s, 0, -s}, 0},
        {{-s, 0, -s}, {s, 0, -s}, {s, h, -s}, {-s, h, -s}, 1},
        {{s, 0, s}, {-s, 0, s}, {-s, h, s}, {s, h, s}, 1},
        {{-s, 0, s}, {-s, 0, -s}, {-s, h, -s}, {-s, h, s}, 1},
        {{s, 0, -s}, {s, 0, s}, {s, h, s}, {s, h, -s}, 1},
    };
    StaticGeometryWriter collision;
    MeshFileWriter mesh;
    MaterialSectionWriter& materials = mesh.Materials();
    for (const char* texture : {"$/Data/Textures/stone_dxt1.dds", "$/Data/Textures/brick_argb.dds"}) {
        MaterialSectionWriter::Stage stage;
        stage.texture = materials.AddTexture(texture);
        MaterialSectionWriter::Pass pass;
        pass.stages.push_back(materials.AddStage(stage));
        pass.effectKey = 1;  // Diffuse.fx
        MaterialSectionWriter::Material material;
        material.passes.push_back(materials.AddPass(pass));
        materials.AddMaterial(material);
    }
    materials.AddEffect(1);
    std::vector<MeshFileWriter::Geom> geoms;
    for (const Quad& q : quads) {
        collision.AddTriangle(q.a, q.b, q.c);
        collision.AddTriangle(q.a, q.c, q.d);
        // The texture repeats every 4 units.
        const float across = 2 * s / 4, up = q.material ? h / 4 : across;
        const std::vector<MeshFileWriter::Vertex> corners{{{q.a.x, q.a.y, q.a.z}, {0, 0}},
                                                          {{q.b.x, q.b.y, q.b.z}, {across, 0}},
                                                          {{q.c.x, q.c.y, q.c.z}, {across, up}},
                                                          {{q.d.x, q.d.y, q.d.z}, {0, up}}};
        geoms.push_back(MeshFileWriter::TriangleList(q.material, q.material, corners, {0, 1, 2, 0, 2, 3}));
    }
    const float lo[3] = {-s, 0, -s}, hi[3] = {s, h, s};
    for (int i = 0; i < 3; ++i) {
        mesh.Root().min[i] = lo[i];
        mesh.Root().max[i] = hi[i];
    }
    mesh.Root().children.push_back(MeshFileWriter::Leaf(lo, hi, geoms));
    IffWriter file;
    file.BeginForm("FILE");
    mesh.Write(file);
    collision.Write(file);
    file.EndForm();
    return file.Build();
}

InstanceActor Placed(const std::string& type, const std::string& name, std::vector<float> position, int32_t id)
{
    InstanceActor actor;
    actor.type = type;
    actor.properties = {PropertyNode::Text("Name", name), PropertyNode::Vector("Pos", std::move(position)),
                        PropertyNode::Int("Id", id)};
    return actor;
}

std::string ArenaInstances()
{
    InstanceFileWriter writer;
    int32_t id = 1;
    for (const SampleArena::Point& point : SampleArena::kSpawnPoints) {
        InstanceActor actor = Placed(kSpawnPointType, point.name, {point.x, 0.0f, point.z}, id++);
        // Each faces across the floor: yaw 0 looks along -z.
        const float yaw = point.z > 0 ? 0.0f : 180.0f;
        actor.properties.push_back(PropertyNode::Vector("Rot", {0, yaw, 0}));
        if (point.modeFlags)
            actor.properties.push_back(PropertyNode::Int("ModeFlags", point.modeFlags));
        writer.Actor(actor);
    }
    for (const SampleArena::Spawner& spawner : SampleArena::kSpawners) {
        InstanceActor actor = Placed(kSpawnerType, spawner.name, {spawner.x, 0.5f, spawner.z}, id++);
        actor.properties.push_back(PropertyNode::Text("PreferredPickup1", PickupType(spawner.pickupType)));
        actor.properties.push_back(PropertyNode::Float("RespawnTime", SampleArena::kRespawnSeconds));
        writer.Actor(actor);
    }
    writer.Actor(Placed(kMarkerType, "EndGameCameraFocusMarker", {0.0f, SampleArena::kFocusY, 0.0f}, id++));
    // Input from the devices; a sun and a dim ambient light.
    InstanceActor world = Placed("$/Data/Actors/World/World.atr", "arena_world", {0, 0, 0}, id++);
    world.properties.push_back(PropertyNode::Int("iTyp", 3));
    writer.Actor(world);
    InstanceActor sun = Placed("$/Data/Actors/Lights/SunLight.atr", "arena_sun", {0.3f, 1, 0.2f}, id++);
    sun.properties.push_back(PropertyNode::Int("Status", 1));
    sun.properties.push_back(PropertyNode::Int("LightColor", 0xE0F0FF));
    sun.properties.push_back(PropertyNode::Float("LightIntensity", 0.7f));
    writer.Actor(sun);
    InstanceActor sky = Placed("$/Data/Actors/Lights/AmbientLight.atr", "arena_sky", {0, 10, 0}, id++);
    sky.properties.push_back(PropertyNode::Int("LightColor", 0x504840));
    sky.properties.push_back(PropertyNode::Float("LightIntensity", 1.0f));
    writer.Actor(sky);
    return writer.Text();
}

// The multiplayer player on foot: the sample player's movement, eye and
// health.
ActorTypeDescription ArenaPlayer()
{
    ActorTypeDescription player;
    player.name = MultiplayerTables::kArenaPlayer;
    player.code = "DMPlayer";
    player.hasVariables = true;
    player.variables = {PropertyNode::Int("PLAYERTYPE", 0),         PropertyNode::Float("EYEHEIGHT", 1.3f),
                        PropertyNode::Float("CROUCHEYEHEIGHT", 0.7f), PropertyNode::Float("MAXRUNSPEED", 6.0f),
                        PropertyNode::Float("MAXSTRAFESPEED", 5.0f),  PropertyNode::Float("MAXCROUCHRUNSPEED", 2.5f),
                        PropertyNode::Float("MAXCROUCHSTRAFESPEED", 2.0f), PropertyNode::Float("JUMPVELOCITY", 11.8f),
                        PropertyNode::Float("TURNSPEED", 180.0f),    PropertyNode::Float("Health", 100.0f),
                        PropertyNode::Float("MaxHealth", 100.0f),    PropertyNode::Int("Collides", 2),
                        PropertyNode::Int("Type", 1)};
    return player;
}

ActorTypeDescription Plain(const std::string& name, const std::string& code)
{
    ActorTypeDescription type;
    type.name = name;
    type.code = code;
    return type;
}

// The pickups are binary types: the pickup reads its type as a plain number.
std::vector<uint8_t> Pickup(int32_t pickupType)
{
    ActorTypeDescription type = Plain(PickupType(pickupType), "KavanPickup");
    type.hasVariables = true;
    type.variables = {PropertyNode::Int("PickupType", pickupType)};
    return ActorTypeBinary({type});
}

// The multiplayer HUD's pictures, the scoreboard's and the loading
// picture of the way back to the menu: small squares, one colour each.
void HudPictures(FileList& files)
{
    const char* const names[] = {
        "Multiplayer/HUD/OSG_ts_PlayHUD", "MainScreen/osg_dl_healthHud", "MainScreen/osg_bh_cross",
        "Multiplayer/HUD/OSG_ts_Speed", "Multiplayer/HUD/OSG_ts_Health", "Multiplayer/HUD/OSG_ts_power",
        "Multiplayer/HUD/OSG_ts_Regenerate", "Multiplayer/HUD/OSG_meter_1_5", "Multiplayer/HUD/OSG_meter_2_5",
        "Multiplayer/HUD/OSG_meter_3_5", "Multiplayer/HUD/OSG_meter_4_5", "Multiplayer/HUD/OSG_meter_5_5",
        "Multiplayer/HUD/OSG_ts_Jumpboots1_3", "Multiplayer/HUD/OSG_ts_Jumpboots2_3",
        "Multiplayer/HUD/OSG_ts_JumpbootsFull", "Multiplayer/HUD/OSG_ts_Shield_Belt",
        "Multiplayer/HUD/OSG_ts_EmpathyPlate", "Multiplayer/HUD/OSG_ts_Death_Helmet_inact",
        "Multiplayer/HUD/OSG_ts_Death_Helmet_act", "Multiplayer/HUD/OSG_ts_Poisoning", "Multiplayer/HUD/OSG_ts_rage",
        "Multiplayer/HUD/OSG_ts_CTFNeutral", "Multiplayer/HUD/OSG_bw_LemurTag", "MainScreen/osg_dl_tophit",
        "MainScreen/osg_dl_righthit", "MainScreen/osg_dl_lefthit", "MainScreen/osg_dl_bothit",
        "FrontEnd/Controls/OSG_bf_a", "FrontEnd/Controls/OSG_bf_RTrig", "FinalLevelLoad/OSG_dl_GeneralLOAD",
        "Multiplayer/OSG_bh_Multitimer"};
    uint32_t shade = 0;
    for (const char* name : names) {
        const uint32_t colour = 0xFF000000u | (0x40u + shade * 37u % 0xC0u) << 16 | (0x80u + shade * 53u % 0x80u) << 8 |
                                (0x60u + shade * 71u % 0xA0u);
        // An outline: the view stays visible through the picture.
        std::vector<uint32_t> texels(16 * 16, 0u);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                if (x < 2 || y < 2 || x >= 14 || y >= 14)
                    texels[y * 16 + x] = colour;
        files.push_back({std::string("Data/Textures/OnScreenGraphics/") + name + ".dds", MakeDdsArgb(16, 16, texels)});
        ++shade;
    }
}

// Pad 0 selects "Versus" (one down from "Start"), then both pads stand.
std::string DuelScript()
{
    PadScriptWriter script;
    script.Note("The arena duel: pad 0 picks Versus on the menu; both players stand in the arena.");
    script.Frame(1, {"kPadKeyDown"});
    script.Frame(3, {"kPadKeyConfirm"});
    script.After("Arena");
    script.Pad(0);
    script.Span(0, 59, {});
    script.Pad(1);
    script.Span(0, 59, {});
    return script.Str();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleArena::Files()
{
    FileList files;
    ActorTypeDescription arena;
    arena.name = MultiplayerTables::kArena;
    arena.instances = {kInstances};
    arena.mesh = kGeometry;
    arena.hasVariables = true;
    arena.variables = {PropertyNode::Int("a_son", 0x80)};
    files.push_back({Relative(arena.name), Bytes(ActorTypeText({arena}))});
    files.push_back({Relative(kInstances), Bytes(ArenaInstances())});
    files.push_back({Relative(kGeometry), ArenaGeometry()});
    files.push_back({Relative(MultiplayerTables::kArenaPlayer), Bytes(ActorTypeText({ArenaPlayer()}))});
    files.push_back({Relative(kSpawnPointType), Bytes(ActorTypeText({Plain(kSpawnPointType, "SpawnPoint")}))});
    files.push_back({Relative(kSpawnerType), Bytes(ActorTypeText({Plain(kSpawnerType, "MPPickup")}))});
    files.push_back({Relative(kMarkerType), Bytes(ActorTypeText({Plain(kMarkerType, "Actor")}))});
    for (const Spawner& spawner : kSpawners)
        files.push_back({Relative(PickupType(spawner.pickupType)), Pickup(spawner.pickupType)});
    HudPictures(files);
    for (const MultiplayerTable& table : MultiplayerTables::Tables())
        files.push_back({"Data/Text/" + table.fileName, Bytes(MultiplayerTables::Text(table).Str())});
    files.push_back({Relative(kDuelScript), Bytes(DuelScript())});
    return files;
}

std::vector<std::string> SampleArena::TextIndex()
{
    std::vector<std::string> names;
    for (const MultiplayerTable& table : MultiplayerTables::Tables())
        names.push_back(MultiplayerTables::IndexName(table));
    return names;
}

} // namespace Tools
