#include "tools/SampleArena.h"


#include "tools/ActorTypeWriter.h"
#include "tools/DdsWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/MaterialSectionWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/MultiplayerTables.h"
#include "tools/MultiplayerTypeKeys.h"
#include "tools/PadScriptWriter.h"
#include "tools/PixelLetters.h"
#include "tools/SampleArenaCompy.h"
#include "tools/SampleArenaFigure.h"
#include "tools/SampleArenaSky.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleMeshes.h"
#include "tools/StaticGeometryWriter.h"

namespace Tools {

namespace {

constexpr const char* kInstances = "$/Data/Levels/Arena/Arena.ati";
constexpr const char* kGeometry = "$/Data/Meshes/ArenaFloor.geo";
constexpr const char* kSpawnPointType = "$/Data/Actors/Multiplayer/SpawnPoint/SpawnPoint.atr";
constexpr const char* kSpawnerType = "$/Data/Actors/Multiplayer/PickupSpawner/PickupSpawner.atr";
constexpr const char* kMarkerType = "$/Data/Actors/Multiplayer/FocusMarker/FocusMarker.atr";
constexpr const char* kFigureMesh = SampleArenaFigure::kMesh;
constexpr const char* kClubSwing = "$/Data/Animations/Arena/ClubSwing.anm";
constexpr const char* kFlagPointType = "$/Data/Actors/Multiplayer/FlagSpawnPoint/FlagSpawnPoint.atr";
constexpr const char* kSingleFlagPointType = "$/Data/Actors/Multiplayer/SingleFlagSpawnPoint/SingleFlagSpawnPoint.atr";
constexpr const char* kBaseType = "$/Data/Actors/Multiplayer/Base/Base.atr";
constexpr const char* kBagType = "$/Data/Actors/Multiplayer/Bag/Bag.atr";
constexpr const char* kEmpathyBlastType = "$/Data/Actors/Multiplayer/EmpathyBlast/EmpathyBlast.atr";

// The figure's motions: the file and the body states (the rows' names)
// that play it; a state the type lacks keeps the motion playing before it.
struct ArenaMotion {
    const char* file;
    std::vector<uint8_t> (*bytes)();
    int32_t play;  // 0 loops, 1 once
    std::vector<const char*> states;
};

const std::vector<ArenaMotion>& ArenaMotions()
{
    using F = SampleArenaFigure;
    static const std::vector<ArenaMotion> motions = {
        {"$/Data/Animations/Arena/Idle.anm", &F::Idle, 0, {"Idle", "IdleNoControl", "OneHandIdle"}},
        {"$/Data/Animations/Arena/Ready.anm", &F::Ready, 0, {"AlertIdle", "OneHandAlertIdle"}},
        {"$/Data/Animations/Arena/Run.anm", &F::Run, 0,
         {"Run", "MoveForward", "MoveBackward", "OneHandMoveForward", "OneHandMoveBackward", "AttackForward",
          "AttackBackward", "OneHandAttackForward", "OneHandAttackBackward"}},
        {"$/Data/Animations/Arena/Strafe.anm", &F::Strafe, 0,
         {"MoveLeft", "MoveRight", "StrafeLeft", "StrafeRight", "OneHandStrafeLeft", "OneHandStrafeRight",
          "AttackStrafeLeft", "AttackStrafeRight", "OneHandAttackStrafeLeft", "OneHandAttackStrafeRight"}},
        {"$/Data/Animations/Arena/Turn.anm", &F::Turn, 0,
         {"TurnLeft", "TurnRight", "OneHandTurnLeft", "OneHandTurnRight", "AttackTurnLeft", "AttackTurnRight",
          "OneHandAttackTurnLeft", "OneHandAttackTurnRight"}},
        {"$/Data/Animations/Arena/Jump.anm", &F::Jump, 1, {"Jump", "JumpBack", "AttackJump", "OneHandAttackJump"}},
        {"$/Data/Animations/Arena/Fall.anm", &F::Fall, 0, {"Fall"}},
        // A blow is a swing whose link, at its middle, hurts every other
        // actor within the blow's reach of the hand ("RightFingerTip").
        {kClubSwing, &F::ClubSwing, 1, {"WarclubAttack", "WarclubCombo1", "WarclubCombo2", "WarclubCombo3"}},
        // A hit that is no kill plays the flinch; its end gives the body
        // back to the state choice.
        {"$/Data/Animations/Arena/Flinch.anm", &F::Flinch, 1, {"Damaged"}},
        // Its end lets the respawned player fall to the floor.
        {"$/Data/Animations/Arena/Respawn.anm", &F::Respawn, 1, {"Respawn"}},
    };
    return motions;
}
constexpr const char* kDie = "$/Data/Animations/Arena/Die.anm";

using FileList = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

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
    SetMeshBounds(mesh, lo, hi);
    mesh.Root().children.push_back(MeshFileWriter::Leaf(lo, hi, geoms));
    return LevelGeometryFile(mesh, collision);
}

// The picture SampleArena::kSnapshot names.
std::vector<uint8_t> ArenaSnapshot()
{
    // 32 x 24, as wide as the scoreboard's cell is for its height: the
    // figure's tan head over its blue shoulders on a grey ground.
    constexpr uint32_t kWidth = 32, kHeight = 24;
    std::vector<uint32_t> texels(kWidth * kHeight, 0xFF606870u);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const float cx = float(x) + 0.5f - 16.0f;
            const float head = (cx * cx) / 36.0f + (float(y) + 0.5f - 9.0f) * (float(y) + 0.5f - 9.0f) / 49.0f;
            const float shoulders = (cx * cx) / 144.0f + (float(y) + 0.5f - 26.0f) * (float(y) + 0.5f - 26.0f) / 64.0f;
            if (head <= 1.0f)
                texels[y * kWidth + x] = 0xFFC09060u;
            else if (shoulders <= 1.0f)
                texels[y * kWidth + x] = 0xFF2850D0u;
        }
    return MakeDdsArgb(kWidth, kHeight, texels);
}

} // namespace

void AddArenaPlayerSounds(std::vector<PropertyNode>& variables)
{
    int32_t tone = 0;
    for (const char* key : DMPlayerSoundKeys())
        variables.push_back(PropertyNode::Text(key, "S=" + std::to_string(tone++ % 2)));
}

std::vector<InstanceActor> ArenaWorldAndLights(const std::string& prefix, float skyHeight, int32_t firstId)
{
    // Input from the devices, and no default camera: the players' views are
    // the level's cameras, and a default one at the origin would be drawn
    // over the first view. A sun and a dim ambient light.
    InstanceActor world = PlacedActor("$/Data/Actors/World/World.atr", prefix + "_world", {0, 0, 0}, firstId);
    world.properties.push_back(PropertyNode::Int("iTyp", 1));
    InstanceActor sun = PlacedActor("$/Data/Actors/Lights/SunLight.atr", prefix + "_sun", {0.3f, 1, 0.2f}, firstId + 1);
    sun.properties.push_back(PropertyNode::Int("Status", 1));
    sun.properties.push_back(PropertyNode::Int("LightColor", 0xE0F0FF));
    sun.properties.push_back(PropertyNode::Float("LightIntensity", 0.7f));
    InstanceActor sky
        = PlacedActor("$/Data/Actors/Lights/AmbientLight.atr", prefix + "_sky", {0, skyHeight, 0}, firstId + 2);
    sky.properties.push_back(PropertyNode::Int("LightColor", 0x504840));
    sky.properties.push_back(PropertyNode::Float("LightIntensity", 1.0f));
    return {world, sun, sky};
}

namespace {

std::string ArenaInstances()
{
    InstanceFileWriter writer;
    int32_t id = 1;
    for (const SampleArena::Point& point : SampleArena::kSpawnPoints) {
        InstanceActor actor = PlacedActor(kSpawnPointType, point.name, {point.x, 0.0f, point.z}, id++);
        actor.properties.push_back(PropertyNode::Vector("Rot", {0, point.yaw, 0}));
        if (point.modeFlags)
            actor.properties.push_back(PropertyNode::Int("ModeFlags", point.modeFlags));
        if (SampleArena::TeamOf(point))
            actor.properties.push_back(PropertyNode::Int("TEAMNAME", SampleArena::TeamOf(point)));
        writer.Actor(actor);
    }
    for (const SampleArena::Spawner& spawner : SampleArena::kSpawners) {
        InstanceActor actor = PlacedActor(kSpawnerType, spawner.name, {spawner.x, 0.5f, spawner.z}, id++);
        actor.properties.push_back(PropertyNode::Text("PreferredPickup1", PickupType(spawner.pickupType)));
        actor.properties.push_back(PropertyNode::Float("RespawnTime", SampleArena::kRespawnSeconds));
        writer.Actor(actor);
    }
    writer.Actor(PlacedActor(kMarkerType, "EndGameCameraFocusMarker", {0.0f, SampleArena::kFocusY, 0.0f}, id++));
    for (const InstanceActor& actor : ArenaWorldAndLights("arena", 10.0f, id))
        writer.Actor(actor);
    id += 3;
    // The other modes' things, after the deathmatch's: nothing of them is
    // seen or touched in a deathmatch.
    for (const SampleArena::Base& base : SampleArena::kBases) {
        InstanceActor point = PlacedActor(kFlagPointType, base.point, {base.x, SampleArena::kFlagHeight, base.z}, id++);
        point.properties.push_back(PropertyNode::Int("TEAMNAME", base.team));
        writer.Actor(point);
        const float* size = SampleArena::kBaseSize;
        InstanceActor region = PlacedActor(kBaseType, base.region, {base.x, size[1] / 2 - 0.5f, base.z}, id++);
        region.properties.push_back(PropertyNode::Vector("Scale", {size[0], size[1], size[2]}));
        region.properties.push_back(PropertyNode::Int("TurnOn", 1));
        writer.Actor(region);
    }
    writer.Actor(PlacedActor(kSingleFlagPointType, SampleArena::kSingleFlagPoint, {0.0f, SampleArena::kFlagHeight, 0.0f}, id++));
    writer.Actor(PlacedActor(kBagType, SampleArena::kBag, {0.0f, SampleArena::kBagY, 0.0f}, id++));
    const SampleArena::Spawner& predator = SampleArena::kPredatorSpawner;
    InstanceActor spawner = PlacedActor(kSpawnerType, predator.name, {predator.x, 0.5f, predator.z}, id++);
    spawner.properties.push_back(PropertyNode::Text("PreferredPickup1", PickupType(predator.pickupType)));
    spawner.properties.push_back(PropertyNode::Float("RespawnTime", SampleArena::kRespawnSeconds));
    spawner.properties.push_back(PropertyNode::Int("ModeFlags", SampleArena::kPredatorModeFlags));
    writer.Actor(spawner);
    return writer.Text();
}

// The multiplayer player on foot: the sample player's movement, eye and
// health, the figure's body the other views see, its body spheres, its
// corpse and snapshot, the team meshes, the equipment sounds on the bank's two tones,
// and the points its weapon models hang from. It touches takeable things
// (the pickups); a jump on the jump boots lands at about 23.5 a second,
// below the speed a fall starts to hurt.
ActorTypeDescription ArenaPlayer()
{
    ActorTypeDescription player;
    player.name = MultiplayerTables::kArenaPlayer;
    player.code = "DMPlayer";
    player.mesh = kFigureMesh;
    player.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
    // The weapon and the fingers at the end of the right forearm (held
    // forward), the holster at the right hip, the left arm below its
    // shoulder; the neck, which an empathy blast flies at and the round
    // winner's camera follows.
    using F = SampleArenaFigure;
    player.hotPoints = {TypeHotPoint{"WeaponPoint", F::kRightForearm, {0.01f, 0.0f, -0.36f}},
                        TypeHotPoint{"HolsterPoint", F::kPelvis, {0.34f, -0.1f, 0.0f}},
                        TypeHotPoint{"RightFingerTip", F::kRightForearm, {0.01f, 0.0f, -0.42f}},
                        TypeHotPoint{"UpperLeftArm", F::kLeftUpperArm, {0.0f, -0.12f, 0.0f}},
                        TypeHotPoint{"Neck", F::kNeck, {0.0f, 0.0f, 0.0f}}};
    // The four body spheres, as the single player's: feet, waist, chest and
    // the head a little forward. A hit's zone comes from the part's name.
    // They stay in the player's own frame, as its moves take them, over the
    // figure's legs, waist, chest and head in its standing pose.
    struct Sphere {
        const char* name;
        float radius, height, ahead;
    };
    const Sphere spheres[4] = {{"Feet", 0.45f, 0.25f, 0.0f}, {"Waist", 0.5f, 0.8f, 0.0f},
                               {"Chest", 0.5f, 1.4f, 0.0f}, {"HEAD", 0.3f, 1.9f, -0.35f}};
    for (const Sphere& sphere : spheres)
        player.collisionParts.push_back({PropertyNode::Vector("Pos", {0.0f, sphere.height, sphere.ahead}),
                                         PropertyNode::Vector("Size", {2 * sphere.radius, 2 * sphere.radius, 2 * sphere.radius}),
                                         PropertyNode::Text("Type", "S"), PropertyNode::Text("c_n", sphere.name)});
    player.hasVariables = true;
    player.variables = {PropertyNode::Int("PLAYERTYPE", 0),         PropertyNode::Float("EYEHEIGHT", 1.3f),
                        PropertyNode::Float("CROUCHEYEHEIGHT", 0.7f), PropertyNode::Float("MAXRUNSPEED", 6.0f),
                        PropertyNode::Float("MAXSTRAFESPEED", 5.0f),  PropertyNode::Float("MAXCROUCHRUNSPEED", 2.5f),
                        PropertyNode::Float("MAXCROUCHSTRAFESPEED", 2.0f), PropertyNode::Float("JUMPVELOCITY", 11.8f),
                        PropertyNode::Float("TURNSPEED", 180.0f),    PropertyNode::Float("FALLDAMAGEMINSPEED", 25.0f),
                        PropertyNode::Float("FALLDAMAGEMAXSPEED", 40.0f), PropertyNode::Float("Health", 100.0f),
                        PropertyNode::Float("MaxHealth", 100.0f),
                        // The level's geometry (2) and the other players (8):
                        // one walks into the other, not through it.
                        PropertyNode::Int("Collides", 2 | 8), PropertyNode::Int("Type", 1)};
    // Touching takeable things (bit 0x200): without a touch word the
    // player's moves meet no pickup.
    player.variables.push_back(PropertyNode::Int("Touches", 0x200));
    // A density makes the player track the volumes it walks into (the
    // single flag's bases).
    player.variables.push_back(PropertyNode::Float("Density", 1.0f));
    player.variables.push_back(PropertyNode::Text("DeadPlayerActor", SampleArena::kCorpseType));
    player.variables.push_back(PropertyNode::Text("Snapshot", SampleArena::kSnapshot));
    player.variables.push_back(PropertyNode::Text("GreenTeamMesh", SampleArenaFigure::kGreenMesh));
    player.variables.push_back(PropertyNode::Text("YellowTeamMesh", SampleArenaFigure::kYellowMesh));
    for (const ArenaMotion& motion : ArenaMotions()) {
        for (const char* state : motion.states) {
            TypeMode mode;
            mode.name = state;
            mode.animations.push_back(TypeAnimation{motion.file, "", 1.0f, motion.play, 1.0f});
            player.modes.push_back(mode);
        }
    }
    LinkBlock strike;
    strike.cause = "Time";
    strike.causeKeys = {LinkKey::Float("Time", 0.5f)};
    strike.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 0), LinkKey::Float("Radius", SampleArena::kClubReach),
                                          LinkKey::Float("Damage", SampleArena::kClubDamage),
                                          LinkKey::Float("EdgeDamage", SampleArena::kClubDamage),
                                          LinkKey::Int("HPX", 2)}}};
    player.linkLists = {TypeLinkList{kClubSwing, 0.0f, {strike}}};
    AddArenaPlayerSounds(player.variables);
    return player;
}

// The arena player's corpse: the figure, falling over backward in "Die";
// the death camera follows its "Mouth" (ahead of the face: +z in the
// head's turned frame).
ActorTypeDescription ArenaCorpse()
{
    ActorTypeDescription corpse;
    corpse.name = SampleArena::kCorpseType;
    corpse.code = "DeadPlayer";
    corpse.mesh = kFigureMesh;
    corpse.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
    // One sphere resting on its feet, so the falling body lands on the floor.
    corpse.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.5f, 0.0f}),
                              PropertyNode::Vector("Size", {0.5f, 0.5f, 0.5f}), PropertyNode::Text("Type", "S")}};
    corpse.hasVariables = true;
    corpse.variables = {PropertyNode::Text("BodyPartPrefix", "arena"), PropertyNode::Int("Collides", 2)};
    corpse.hotPoints = {TypeHotPoint{"Root", SampleArenaFigure::kRoot, {0.0f, 0.0f, 0.0f}},
                        TypeHotPoint{"Mouth", SampleArenaFigure::kHead, {0.0f, 0.1f, 0.2f}}};
    TypeMode die;
    die.name = "Die";
    die.animations.push_back(TypeAnimation{kDie, "", 1.0f, 1, 1.0f});
    corpse.modes = {die};
    return corpse;
}

// The weapon models the other views see in a player's hand: the war club,
// the sniper pistol and the shotgun on the held weapons' meshes, each with
// the point its shots leave from.
std::vector<std::pair<std::string, ActorTypeDescription>> WeaponModels()
{
    struct Model {
        const char* folder;
        const char* mesh;
        float ahead;
    };
    const Model models[] = {{"Warclub", "Club", -0.5f}, {"AllySniperRifle", "Pistol", -0.3f},
                            {"AllyShotgun", "Long", -0.6f}};
    std::vector<std::pair<std::string, ActorTypeDescription>> types;
    for (const Model& model : models) {
        const std::string path = std::string("Data/Actors/EnemyWeapons/") + model.folder + "/" + model.folder + ".atr";
        ActorTypeDescription type;
        type.name = "$/" + path;
        type.code = "EnemyWeapon";
        type.mesh = std::string("$/Data/Meshes/Arms/") + model.mesh + ".geo";
        type.meshBounds = {0.0f, 0.0f, -0.2f, 0.15f, 0.15f, 0.5f, 0.0f, 0.0f, 0.0f};
        type.hotPoints = {TypeHotPoint{"ShootPoint", 0, {0.0f, 0.03f, model.ahead}}};
        types.emplace_back(path, type);
    }
    return types;
}

ActorTypeDescription Plain(const std::string& name, const std::string& code)
{
    ActorTypeDescription type;
    type.name = name;
    type.code = code;
    return type;
}

// The pickups are binary types: the pickup reads its type as a plain number.
// A player walking over one touches its sphere.
std::vector<uint8_t> Pickup(int32_t pickupType, const std::string& mesh = "")
{
    ActorTypeDescription type = Plain(PickupType(pickupType), "KavanPickup");
    if (!mesh.empty()) {
        type.mesh = mesh;
        type.meshBounds = {0.0f, 0.4f, 0.0f, 0.4f, 0.4f, 0.4f, 0.0f, 0.0f, 0.0f};
    }
    type.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.4f, 0.0f}),
                            PropertyNode::Vector("Size", {1.0f, 1.0f, 1.0f}), PropertyNode::Text("Type", "S")}};
    type.hasVariables = true;
    type.variables = {PropertyNode::Int("PickupType", pickupType)};
    return ActorTypeBinary({type});
}

// A mesh of boxes on one bone, each box in its own texture: {lo, hi}.
struct TexturedBox {
    const char* texture;
    float lo[3], hi[3];
};
std::vector<uint8_t> BoxMesh(const std::vector<TexturedBox>& boxes)
{
    MeshFileWriter mesh;
    mesh.SetType(2);
    MaterialSectionWriter& materials = mesh.Materials();
    mesh.Skeleton().AddJoint(-1, 0, 0, 0);
    std::vector<MeshFileWriter::SubChunk> parts;
    uint16_t count = 0;
    for (const TexturedBox& box : boxes) {
        MeshFileWriter::SubChunk part;
        part.texture = materials.AddTexturedMaterial(box.texture);
        part.boneMap = {0};
        mesh.AddSkinnedBox(part.list, count, box.lo, box.hi, 0);
        parts.push_back(part);
    }
    mesh.AddChunk({parts});
    return mesh.Build();
}

constexpr const char* kYellow = "$/Data/Textures/Arena/team_yellow.dds";
constexpr const char* kGreen = "$/Data/Textures/Arena/team_green.dds";
constexpr const char* kFlame = "$/Data/Textures/Arena/flame.dds";
constexpr const char* kCloth = "$/Data/Textures/Arena/bag.dds";
constexpr const char* kPredator = "$/Data/Textures/Arena/predator.dds";
constexpr const char* kWood = "$/Data/Textures/bark_dxt1.dds";
constexpr const char* kStone = "$/Data/Textures/stone_dxt1.dds";
// The pickups' colours.
constexpr const char* kBrass = "$/Data/Textures/Arena/brass.dds";
constexpr const char* kWhite = "$/Data/Textures/Arena/white.dds";
constexpr const char* kLeather = "$/Data/Textures/Arena/leather.dds";
constexpr const char* kBlue = "$/Data/Textures/Arena/blue.dds";
constexpr const char* kCyan = "$/Data/Textures/Arena/cyan.dds";
constexpr const char* kPink = "$/Data/Textures/Arena/pink.dds";
constexpr const char* kLime = "$/Data/Textures/Arena/lime.dds";
constexpr const char* kViolet = "$/Data/Textures/Arena/violet.dds";
constexpr const char* kSilver = "$/Data/Textures/Arena/silver.dds";
constexpr const char* kDark = "$/Data/Textures/Arena/dark.dds";

// How each pickup of the spawners is seen: a small shape of its own
// colour, from its place (half a unit over the floor) up to 0.7 above it,
// within 0.4 of it across; its mesh is "Data/Meshes/Arena/Pickup<type>.geo".
struct PickupLook {
    int32_t pickupType;
    std::vector<TexturedBox> boxes;
};
const std::vector<PickupLook>& PickupLooks()
{
    static const std::vector<PickupLook> looks = {
        // Three pistol rounds standing in a row.
        {5, {{kBrass, {-0.27f, 0.0f, -0.05f}, {-0.13f, 0.4f, 0.05f}},
             {kBrass, {-0.07f, 0.0f, -0.05f}, {0.07f, 0.4f, 0.05f}},
             {kBrass, {0.13f, 0.0f, -0.05f}, {0.27f, 0.4f, 0.05f}}}},
        // A white box with a red cross through it.
        {19, {{kWhite, {-0.3f, 0.0f, -0.2f}, {0.3f, 0.35f, 0.2f}},
              {kPredator, {-0.2f, 0.13f, -0.22f}, {0.2f, 0.22f, 0.22f}},
              {kPredator, {-0.05f, 0.05f, -0.22f}, {0.05f, 0.3f, 0.22f}}}},
        // A pair of boots.
        {44, {{kLeather, {-0.3f, 0.0f, -0.2f}, {-0.05f, 0.1f, 0.2f}},
              {kLeather, {-0.3f, 0.1f, 0.0f}, {-0.05f, 0.45f, 0.2f}},
              {kLeather, {0.05f, 0.0f, -0.2f}, {0.3f, 0.1f, 0.2f}},
              {kLeather, {0.05f, 0.1f, 0.0f}, {0.3f, 0.45f, 0.2f}}}},
        // A belt standing as a ring.
        {46, {{kBlue, {-0.35f, 0.6f, -0.05f}, {0.35f, 0.7f, 0.05f}},
              {kBlue, {-0.35f, 0.0f, -0.05f}, {0.35f, 0.1f, 0.05f}},
              {kBlue, {-0.35f, 0.1f, -0.05f}, {-0.25f, 0.6f, 0.05f}},
              {kBlue, {0.25f, 0.1f, -0.05f}, {0.35f, 0.6f, 0.05f}}}},
        // A bolt.
        {49, {{kCyan, {0.0f, 0.45f, -0.05f}, {0.25f, 0.7f, 0.05f}},
              {kCyan, {-0.1f, 0.25f, -0.05f}, {0.15f, 0.45f, 0.05f}},
              {kCyan, {-0.2f, 0.0f, -0.05f}, {0.05f, 0.25f, 0.05f}}}},
        // A large plus.
        {50, {{kPink, {-0.35f, 0.25f, -0.1f}, {0.35f, 0.45f, 0.1f}},
              {kPink, {-0.1f, 0.0f, -0.1f}, {0.1f, 0.7f, 0.1f}}}},
        // A dumbbell.
        {51, {{kFlame, {-0.35f, 0.3f, -0.05f}, {0.35f, 0.4f, 0.05f}},
              {kFlame, {-0.4f, 0.15f, -0.15f}, {-0.25f, 0.55f, 0.15f}},
              {kFlame, {0.25f, 0.15f, -0.15f}, {0.4f, 0.55f, 0.15f}}}},
        // An hourglass.
        {52, {{kLime, {-0.2f, 0.0f, -0.2f}, {0.2f, 0.25f, 0.2f}},
              {kLime, {-0.05f, 0.25f, -0.05f}, {0.05f, 0.45f, 0.05f}},
              {kLime, {-0.2f, 0.45f, -0.2f}, {0.2f, 0.7f, 0.2f}}}},
        // A cape under its collar.
        {45, {{kViolet, {-0.15f, 0.5f, -0.03f}, {0.15f, 0.7f, 0.03f}},
              {kViolet, {-0.3f, 0.0f, -0.03f}, {0.3f, 0.5f, 0.03f}}}},
        // A plate standing upright.
        {47, {{kSilver, {-0.3f, 0.1f, -0.04f}, {0.3f, 0.6f, 0.04f}},
              {kSilver, {-0.2f, 0.0f, -0.04f}, {0.2f, 0.7f, 0.04f}}}},
        // A dark helmet with a red band and crest.
        {48, {{kDark, {-0.25f, 0.0f, -0.25f}, {0.25f, 0.45f, 0.25f}},
              {kPredator, {-0.27f, 0.2f, -0.27f}, {0.27f, 0.3f, 0.27f}},
              {kPredator, {-0.04f, 0.45f, -0.2f}, {0.04f, 0.6f, 0.2f}}}},
    };
    return looks;
}
std::string PickupMesh(int32_t pickupType)
{
    return "$/Data/Meshes/Arena/Pickup" + std::to_string(pickupType) + ".geo";
}

// A torch (the flag): a pole from its foot to 1.4 with a flame box on top
// and a pennant of the team's colour; a stand: a block of stone or wood
// below its place down to the floor (kFlagHeight: the modes place a stand
// where a sphere of radius 1 swept down from the point meets the floor,
// its centre 1 above it). The bag: a sack.
std::vector<uint8_t> TorchMesh(const char* colour)
{
    return BoxMesh({{kWood, {-0.06f, 0.0f, -0.06f}, {0.06f, 1.4f, 0.06f}},
                    {kFlame, {-0.15f, 1.4f, -0.15f}, {0.15f, 1.75f, 0.15f}},
                    {colour, {0.06f, 0.85f, -0.02f}, {0.7f, 1.3f, 0.02f}}});
}
std::vector<uint8_t> StandMesh(const char* texture, const char* colour)
{
    const float h = SampleArena::kFlagHeight;
    return BoxMesh({{texture, {-0.4f, -h, -0.4f}, {0.4f, -0.1f, 0.4f}},
                    {colour, {-0.45f, -0.1f, -0.45f}, {0.45f, 0.0f, 0.45f}}});
}
std::vector<uint8_t> BagMesh()
{
    return BoxMesh({{kCloth, {-0.35f, -0.5f, -0.3f}, {0.35f, 0.2f, 0.3f}},
                    {kCloth, {-0.12f, 0.2f, -0.12f}, {0.12f, 0.4f, 0.12f}}});
}

// The flags and the bag are taken by touch: they touch players (8) and are
// takeable (0x200), which the player touches; they rest on the floor when
// they fall.
std::vector<PropertyNode> Touched(float mass)
{
    return {PropertyNode::Int("Type", 0x200), PropertyNode::Int("Touches", 8), PropertyNode::Int("Collides", 2),
            PropertyNode::Float("Mass", mass)};
}

FileList ModeThings()
{
    FileList files;
    struct Torch {
        const char* folder;
        const char* colour;
    };
    // Team 1's torch (also the single flag) and team 0's.
    for (const Torch& torch : {Torch{"StoneTorch", kGreen}, Torch{"FireTorch", kYellow}}) {
        const std::string folder = std::string("Data/Actors/Multiplayer/") + torch.folder + "/";
        const std::string mesh = std::string("$/Data/Meshes/Arena/") + torch.folder + ".geo";
        ActorTypeDescription type = Plain("$/" + folder + torch.folder + ".atr", "Flag");
        type.mesh = mesh;
        type.meshBounds = {0.0f, 0.9f, 0.0f, 0.7f, 0.9f, 0.7f, 0.0f, 0.0f, 0.0f};
        type.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.5f, 0.0f}),
                                PropertyNode::Vector("Size", {1.2f, 1.2f, 1.2f}), PropertyNode::Text("Type", "S")}};
        type.hasVariables = true;
        type.variables = Touched(15.0f);
        files.push_back({folder + torch.folder + ".atr", TextBytes(ActorTypeText({type}))});
        files.push_back({UnderDataRoot(mesh), TorchMesh(torch.colour)});
    }
    struct Stand {
        const char* folder;
        const char* texture;
        const char* colour;
    };
    for (const Stand& stand : {Stand{"StoneTorchStand", kStone, kGreen}, Stand{"FireTorchStand", kWood, kYellow},
                               Stand{"TorchStand", kStone, kFlame}}) {
        const std::string folder = std::string("Data/Actors/Multiplayer/") + stand.folder + "/";
        const std::string mesh = std::string("$/Data/Meshes/Arena/") + stand.folder + ".geo";
        ActorTypeDescription type = Plain("$/" + folder + stand.folder + ".atr", "Actor");
        type.mesh = mesh;
        type.meshBounds = {0.0f, -0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
        files.push_back({folder + stand.folder + ".atr", TextBytes(ActorTypeText({type}))});
        files.push_back({UnderDataRoot(mesh), StandMesh(stand.texture, stand.colour)});
    }
    files.push_back({UnderDataRoot(kFlagPointType), TextBytes(ActorTypeText({Plain(kFlagPointType, "FlagSpawnPoint")}))});
    files.push_back({UnderDataRoot(kSingleFlagPointType),
                     TextBytes(ActorTypeText({Plain(kSingleFlagPointType, "SingleFlagSpawnPoint")}))});
    files.push_back({UnderDataRoot(kBaseType), TextBytes(ActorTypeText({Plain(kBaseType, "BoxRegion")}))});
    ActorTypeDescription bag = Plain(kBagType, "BagActor");
    bag.mesh = "$/Data/Meshes/Arena/Bag.geo";
    bag.meshBounds = {0.0f, -0.15f, 0.0f, 0.4f, 0.55f, 0.4f, 0.0f, 0.0f, 0.0f};
    bag.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.0f, 0.0f}), PropertyNode::Vector("Size", {1.0f, 1.0f, 1.0f}),
                           PropertyNode::Text("Type", "S")}};
    bag.hasVariables = true;
    bag.variables = Touched(5.0f);
    files.push_back({UnderDataRoot(kBagType), TextBytes(ActorTypeText({bag}))});
    files.push_back({"Data/Meshes/Arena/Bag.geo", BagMesh()});
    files.push_back({"Data/Meshes/Arena/PredatorToken.geo",
                     BoxMesh({{kWood, {-0.3f, 0.0f, -0.3f}, {0.3f, 0.1f, 0.3f}},
                              {kPredator, {-0.15f, 0.1f, -0.15f}, {0.15f, 0.7f, 0.15f}}})});
    const std::pair<const char*, uint32_t> colours[] = {
        {kYellow, 0xFFE8C020u}, {kGreen, 0xFF30B040u}, {kFlame, 0xFFFF7020u}, {kCloth, 0xFF9A6A3Au},
        {kPredator, 0xFFD02020u}, {kBrass, 0xFFD0A040u}, {kWhite, 0xFFF0F0F0u}, {kLeather, 0xFF8A4A20u},
        {kBlue, 0xFF3060E0u}, {kCyan, 0xFF40E0E0u}, {kPink, 0xFFFF60A0u}, {kLime, 0xFF70FF40u},
        {kViolet, 0xFF9040D0u}, {kSilver, 0xFFB0B8C8u}, {kDark, 0xFF303030u}};
    for (const auto& [texture, colour] : colours)
        files.push_back({UnderDataRoot(texture), MakeDdsArgb(16, 16, std::vector<uint32_t>(16 * 16, colour))});
    return files;
}

// The empathy plate's return blow: a small flame that flies at 12 a second
// to the attacker's neck, hurts it on touching it and is gone with that
// touch, or when its target dies first. It is solid (2) to the players it
// touches (8): without that the touch never reaches it.
ActorTypeDescription EmpathyBlastType()
{
    ActorTypeDescription blast = Plain(kEmpathyBlastType, "EmpathyBlast");
    blast.mesh = "$/Data/Meshes/Arena/EmpathyBlast.geo";
    blast.meshBounds = {0.0f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f};
    blast.collisionParts = {{PropertyNode::Vector("Pos", {0.0f, 0.0f, 0.0f}),
                             PropertyNode::Vector("Size", {0.4f, 0.4f, 0.4f}), PropertyNode::Text("Type", "S")}};
    blast.hasVariables = true;
    blast.variables = {PropertyNode::Float("Speed", 12.0f), PropertyNode::Int("Type", 2), PropertyNode::Int("Touches", 8),
                       PropertyNode::Int("Collides", 2)};
    LinkBlock touched;
    touched.cause = "Collided";
    touched.events = {LinkEntry{"Remove", {}}};
    LinkBlock died;
    died.cause = "Died";
    died.events = {LinkEntry{"Remove", {}}};
    blast.links = {touched, died};
    return blast;
}

// A panel `width` x `height`: a dark, half-clear ground in a light rim two
// texels wide, so that the view shows through and the numbers stand out.
std::vector<uint8_t> HudPanel(uint32_t width, uint32_t height)
{
    std::vector<uint32_t> texels(size_t(width) * height, 0x70182028u);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x < 2 || y < 2 || x + 2 >= width || y + 2 >= height)
                texels[size_t(y) * width + x] = 0xE0A0C8D8u;
    return MakeDdsArgb(width, height, texels);
}

// The pictures whose size the HUDs' layouts rely on, sized at 640 x 480:
// the health panel (drawn 136 x 38 from x 42 to 178 and y 408 to 446 in
// the single-player HUD, under the health number at x 51, the cross at 85,
// the ammunition number at 115 and its icon at 150 to 174; 102 x 32 in the
// multiplayer one, its numbers 25 pixels either side of its middle), the white health cross
// (24 pixels at the single-player HUD's 0.375, 16 at the multiplayer's
// 0.25) and the score panel; the controller's buttons and the power boost's
// bolt, drawn; empty for the others.
std::vector<uint8_t> SizedHudPicture(const std::string& name)
{
    if (name == "MainScreen/osg_dl_healthHud")
        return HudPanel(136, 32);
    if (name == "Multiplayer/HUD/OSG_ts_PlayHUD")
        return HudPanel(64, 32);
    // The controller's buttons that the scoreboard and the death panel name:
    // A (continue) and the right trigger (fight again), their letters on a
    // round button.
    if (name == "FrontEnd/Controls/OSG_bf_a" || name == "FrontEnd/Controls/OSG_bf_RTrig") {
        const bool a = name == "FrontEnd/Controls/OSG_bf_a";
        constexpr uint32_t kSize = 32;
        std::vector<uint32_t> texels(kSize * kSize, 0u);
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x) {
                const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
                if (dx * dx + dy * dy <= 15.5f * 15.5f)
                    texels[y * kSize + x] = a ? 0xFF30A040u : 0xFF505860u;
            }
        const std::string letters = a ? "A" : "RT";
        const uint32_t scale = a ? 3 : 2;
        PixelLetters::Draw(texels, kSize, (kSize - PixelLetters::TextWidth(letters, scale)) / 2,
                           (kSize - PixelLetters::kHeight * scale) / 2, letters, scale, 0xFFFFFFFFu);
        return MakeDdsArgb(kSize, kSize, texels);
    }
    // The power boost's icon, which the scoreboard's table also heads its
    // first column with: a yellow bolt on a dark round ground.
    if (name == "Multiplayer/HUD/OSG_ts_power") {
        static const char* const kBolt[16] = {
            "................", "................", ".........##.....", "........###.....",
            ".......###......", "......###.......", ".....########...", ".....#######....",
            "........###.....", ".......###......", "......###.......", ".....###........",
            ".....##.........", "................", "................", "................"};
        std::vector<uint32_t> texels(16 * 16, 0u);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
                if (kBolt[y][x] == '#')
                    texels[y * 16 + x] = 0xFFF0D030u;
                else if (dx * dx + dy * dy <= 7.5f * 7.5f)
                    texels[y * 16 + x] = 0xE0302010u;
            }
        return MakeDdsArgb(16, 16, texels);
    }
    if (name == "MainScreen/osg_bh_cross") {
        std::vector<uint32_t> texels(64 * 64, 0u);
        for (uint32_t y = 4; y < 60; ++y)
            for (uint32_t x = 4; x < 60; ++x)
                if ((x >= 24 && x < 40) || (y >= 24 && y < 40))
                    texels[y * 64 + x] = 0xFFF0F0F0u;
        return MakeDdsArgb(64, 64, texels);
    }
    return {};
}

// The multiplayer HUD's pictures, the scoreboard's and the loading
// picture of the way back to the menu: small squares, one colour each;
// the panels the numbers stand on (both HUDs' health panel and the score
// panel) and the health cross as large as the HUDs' layouts make room for;
// the buttons the prompts name and the power bolt drawn.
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
        "Multiplayer/HUD/OSG_ts_CTFNeutral", "Multiplayer/HUD/OSG_bw_LemurTag",
        // The hit indicators are the single-player HUD's (tools/SampleArms.cpp);
        // their places stay, so the pictures after them keep their colours.
        nullptr, nullptr, nullptr, nullptr,
        "FrontEnd/Controls/OSG_bf_a", "FrontEnd/Controls/OSG_bf_RTrig", "FinalLevelLoad/OSG_dl_GeneralLOAD",
        "Multiplayer/OSG_bh_Multitimer"};
    uint32_t shade = 0;
    for (const char* name : names) {
        if (!name) {
            ++shade;
            continue;
        }
        if (const std::vector<uint8_t> sized = SizedHudPicture(name); !sized.empty()) {
            files.push_back({std::string("Data/Textures/OnScreenGraphics/") + name + ".dds", sized});
            ++shade;
            continue;
        }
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

// Pad 0 selects "Versus" (one down from "Start"). In the arena both players
// turn to face each other across the floor, look down a little (so that
// each view shows the other's body, not only its head) and walk toward each
// other; pad 1's player sidesteps left and back, and pad 0's clubs it twice:
// it dies. Pad 1 presses fire 1.5 s after its death (too early) and again at
// 2.5 s: it respawns at the north-east point. Both turn to face each other
// again and close in; pad 1's sidesteps right and back, and pad 0's clubs it
// twice more: the second kill ends the match, and pad 0 continues from the
// scoreboard. Every blow lands from in front, each view on the other player.
std::string DuelScript()
{
    using A = SampleArena;
    PadScriptWriter script;
    script.Note("The arena duel: pad 0 picks Versus on the menu; face to face, its player clubs pad 1's to death twice.");
    script.Frame(1, {"kPadKeyDown"});
    script.Frame(3, {"kPadKeyConfirm"});
    script.After("Arena");
    const std::vector<std::string> forward = {"kPadMoveForward"};
    script.Pad(0);
    script.Span(0, A::kFaceTurn[0] - 1, {});
    script.Span(A::kFaceTurn[0], A::kFaceTurn[1], {}, -1.0f, 0.0f);
    script.Span(A::kFaceTurn[1] + 1, A::kCloseIn - 1, {}, 0.0f, 1.0f);
    script.Span(A::kCloseIn, A::kCloseIn + 3, forward, 0.0f, 1.0f);
    script.Span(A::kCloseIn + 4, A::kCloseIn + A::kCloseInFrames[0] - 1, forward);
    script.Span(A::kCloseIn + A::kCloseInFrames[0], A::kFirstBlows[0] - 1, {});
    script.Frame(A::kFirstBlows[0], {"kPadPrimaryFire"});
    script.Span(A::kFirstBlows[0] + 1, A::kFirstBlows[1] - 1, {});
    script.Frame(A::kFirstBlows[1], {"kPadPrimaryFire"});
    script.Span(A::kFirstBlows[1] + 1, A::kTurnAgain[0] - 1, {});
    script.Span(A::kTurnAgain[0], A::kTurnAgain[0] + A::kTurnAgainFrames[0] - 1, {}, 1.0f, 0.0f);
    script.Span(A::kTurnAgain[0] + A::kTurnAgainFrames[0], A::kCloseInAgain - 1, {});
    script.Span(A::kCloseInAgain, A::kCloseInAgain + A::kCloseInAgainFrames[0] - 1, forward);
    script.Span(A::kCloseInAgain + A::kCloseInAgainFrames[0], A::kSecondBlows[0] - 1, {});
    script.Frame(A::kSecondBlows[0], {"kPadPrimaryFire"});
    script.Span(A::kSecondBlows[0] + 1, A::kSecondBlows[1] - 1, {});
    script.Frame(A::kSecondBlows[1], {"kPadPrimaryFire"});
    script.Span(A::kSecondBlows[1] + 1, A::kEarlyContinue - 1, {});
    script.Frame(A::kEarlyContinue, {"kPadKeyConfirm"});
    script.Span(A::kEarlyContinue + 1, A::kContinue - 1, {});
    script.Frame(A::kContinue, {"kPadKeyConfirm"});
    script.Span(A::kContinue + 1, A::kContinue + 60, {});
    script.Pad(1);
    script.Span(0, A::kFaceTurn[0] - 1, {});
    script.Span(A::kFaceTurn[0], A::kFaceTurn[1], {}, -1.0f, 0.0f);
    script.Span(A::kFaceTurn[1] + 1, A::kCloseIn - 1, {}, 0.0f, 1.0f);
    script.Span(A::kCloseIn, A::kCloseIn + 3, forward, 0.0f, 1.0f);
    script.Span(A::kCloseIn + 4, A::kCloseIn + A::kCloseInFrames[1] - 1, forward);
    script.Span(A::kCloseIn + A::kCloseInFrames[1], A::kSidestep[0] - 1, {});
    script.Span(A::kSidestep[0], A::kSidestep[0] + A::kSidestepFrames - 1, {"kPadMoveLeft"});
    script.Span(A::kSidestep[0] + A::kSidestepFrames, A::kSidestep[0] + 2 * A::kSidestepFrames - 1, {"kPadMoveRight"});
    script.Span(A::kSidestep[0] + 2 * A::kSidestepFrames, A::kFirstDeath + A::kEarlyRespawn - 1, {});
    script.Frame(A::kFirstDeath + A::kEarlyRespawn, {"kPadPrimaryFire"});
    script.Span(A::kFirstDeath + A::kEarlyRespawn + 1, A::kFirstDeath + A::kRespawn - 1, {});
    script.Frame(A::kFirstDeath + A::kRespawn, {"kPadPrimaryFire"});
    script.Span(A::kFirstDeath + A::kRespawn + 1, A::kTurnAgain[1] - 1, {});
    // The respawned player looks straight ahead again.
    script.Span(A::kTurnAgain[1], A::kTurnAgain[1] + A::kTurnAgainFrames[1] - 1, {}, 1.0f, 0.0f);
    script.Span(A::kTurnAgain[1] + A::kTurnAgainFrames[1], A::kTurnAgain[1] + A::kTurnAgainFrames[1] + 9, {}, 0.0f,
                1.0f);
    script.Span(A::kTurnAgain[1] + A::kTurnAgainFrames[1] + 10, A::kCloseInAgain - 1, {});
    script.Span(A::kCloseInAgain, A::kCloseInAgain + A::kCloseInAgainFrames[1] - 1, forward);
    script.Span(A::kCloseInAgain + A::kCloseInAgainFrames[1], A::kSidestep[1] - 1, {});
    script.Span(A::kSidestep[1], A::kSidestep[1] + A::kSidestepFrames - 1, {"kPadMoveRight"});
    script.Span(A::kSidestep[1] + A::kSidestepFrames, A::kSidestep[1] + 2 * A::kSidestepFrames - 1, {"kPadMoveLeft"});
    script.Span(A::kSidestep[1] + 2 * A::kSidestepFrames, A::kContinue + 60, {});
    return script.Str();
}

// Pad 0 selects "Versus"; in the arena its player takes the three
// power-ups east of its start, jumps four times, and walks on north over
// the other six.
std::string PowerUpScript()
{
    using A = SampleArena;
    PadScriptWriter script;
    script.Note("The arena's power-ups: pad 0 walks over the jump boots, the shield belt and the speed boost, jumps four times, then walks over the others.");
    script.Frame(1, {"kPadKeyDown"});
    script.Frame(3, {"kPadKeyConfirm"});
    script.After("Arena");
    script.Pad(0);
    script.Span(0, A::kStepEast[0] - 1, {});
    script.Span(A::kStepEast[0], A::kStepEast[1], {"kPadMoveRight"});
    script.Span(A::kStepEast[1] + 1, A::kWalkNorth[0] - 1, {});
    script.Span(A::kWalkNorth[0], A::kWalkNorth[1], {"kPadMoveForward"});
    int32_t from = A::kWalkNorth[1] + 1;
    for (int32_t jump : A::kJumps) {
        script.Span(from, jump - 1, {});
        script.Frame(jump, {"kPadJump"});
        from = jump + 1;
    }
    script.Span(from, A::kWalkOn[0] - 1, {});
    script.Span(A::kWalkOn[0], A::kWalkOn[1], {"kPadMoveForward"});
    script.Span(A::kWalkOn[1] + 1, A::kWalkToHelmet[0] - 1, {});
    script.Span(A::kWalkToHelmet[0], A::kWalkToHelmet[1], {"kPadMoveForward"});
    script.Span(A::kWalkToHelmet[1] + 1, A::kBoostsEnd, {});
    script.Pad(1);
    script.Span(0, A::kBoostsEnd, {});
    return script.Str();
}

// Pad 0 sets the mode on the menu (down to "Versus", right to the mode) and
// selects "Versus"; in the arena each pad plays its spans.
struct Move {
    int32_t pad;
    int32_t from, to;
    std::vector<std::string> buttons;
};
std::string ModeMatchScript(const SampleArena::ModeScript& mode, const char* note, const std::vector<Move>& moves,
                            int32_t end, const char* level = "Arena")
{
    PadScriptWriter script;
    script.Note(note);
    script.Frame(1, {"kPadKeyDown"});
    int32_t frame = 3;
    for (int32_t i = 0; i < mode.presses; ++i, frame += 2)
        script.Frame(frame, {"kPadKeyRight"});
    script.Frame(frame + 1, {"kPadKeyConfirm"});
    script.After(level);
    for (int32_t pad : {0, 1}) {
        script.Pad(pad);
        int32_t at = 0;
        for (const Move& move : moves) {
            if (move.pad != pad)
                continue;
            if (move.from > at)
                script.Span(at, move.from - 1, {});
            script.Span(move.from, move.to, move.buttons);
            at = move.to + 1;
        }
        script.Span(at, end, {});
    }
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
    files.push_back({UnderDataRoot(arena.name), TextBytes(ActorTypeText({arena}))});
    files.push_back({UnderDataRoot(kInstances), TextBytes(ArenaInstances())});
    files.push_back({UnderDataRoot(kGeometry), ArenaGeometry()});
    files.push_back({UnderDataRoot(MultiplayerTables::kArenaPlayer), TextBytes(ActorTypeText({ArenaPlayer()}))});
    files.push_back({UnderDataRoot(kCorpseType), TextBytes(ActorTypeText({ArenaCorpse()}))});
    files.push_back({UnderDataRoot(kFigureMesh), SampleArenaFigure::Mesh()});
    files.push_back({UnderDataRoot(SampleArenaFigure::kYellowMesh), SampleArenaFigure::Mesh(SampleArenaFigure::kYellowTunic)});
    files.push_back({UnderDataRoot(SampleArenaFigure::kGreenMesh), SampleArenaFigure::Mesh(SampleArenaFigure::kGreenTunic)});
    for (const ArenaMotion& motion : ArenaMotions())
        files.push_back({UnderDataRoot(motion.file), motion.bytes()});
    files.push_back({UnderDataRoot(kDie), SampleArenaFigure::Die()});
    for (const auto& [path, type] : WeaponModels())
        files.push_back({path, TextBytes(ActorTypeText({type}))});
    files.push_back({UnderDataRoot(kSpawnPointType), TextBytes(ActorTypeText({Plain(kSpawnPointType, "SpawnPoint")}))});
    files.push_back({UnderDataRoot(kSpawnerType), TextBytes(ActorTypeText({Plain(kSpawnerType, "MPPickup")}))});
    files.push_back({UnderDataRoot(kMarkerType), TextBytes(ActorTypeText({Plain(kMarkerType, "Actor")}))});
    for (const Spawner& spawner : kSpawners)
        files.push_back({UnderDataRoot(PickupType(spawner.pickupType)),
                         Pickup(spawner.pickupType, PickupMesh(spawner.pickupType))});
    for (const PickupLook& look : PickupLooks())
        files.push_back({UnderDataRoot(PickupMesh(look.pickupType)), BoxMesh(look.boxes)});
    // The predator pickup is seen: a red token on a dark foot.
    files.push_back({UnderDataRoot(PickupType(kPredatorSpawner.pickupType)),
                     Pickup(kPredatorSpawner.pickupType, "$/Data/Meshes/Arena/PredatorToken.geo")});
    for (auto& file : ModeThings())
        files.push_back(std::move(file));
    for (auto& file : SampleArenaCompy::Files())
        files.push_back(std::move(file));
    for (auto& file : SampleArenaSky::Files(MultiplayerTables::kFlightLevel, kGeometry))
        files.push_back(std::move(file));
    files.push_back({UnderDataRoot(kEmpathyBlastType), TextBytes(ActorTypeText({EmpathyBlastType()}))});
    files.push_back({"Data/Meshes/Arena/EmpathyBlast.geo", BoxMesh({{kFlame, {-0.15f, -0.15f, -0.15f}, {0.15f, 0.15f, 0.15f}}})});
    HudPictures(files);
    files.push_back({"Data/Textures/Snapshots/ArenaPlayer.dds", ArenaSnapshot()});
    for (const MultiplayerTable& table : MultiplayerTables::Tables())
        files.push_back({"Data/Text/" + table.fileName, TextBytes(MultiplayerTables::Text(table).Str())});
    files.push_back({UnderDataRoot(kDuelScript), TextBytes(DuelScript())});
    files.push_back({UnderDataRoot(kPowerUpScript), TextBytes(PowerUpScript())});
    files.push_back({UnderDataRoot(kCaptureScript.file),
                     TextBytes(ModeMatchScript(kCaptureScript, "Capture the flag: pad 0 takes the north flag and brings it home.",
                                           {{0, 10, 99, {"kPadMoveRight"}}, {0, 110, 310, {"kPadMoveForward"}},
                                            {0, 320, 560, {"kPadMoveBackward"}}}, 600))});
    files.push_back({UnderDataRoot(kSingleFlagScript.file),
                     TextBytes(ModeMatchScript(kSingleFlagScript, "Single flag: pad 0 takes the middle flag into its base.",
                                           {{0, 10, 99, {"kPadMoveLeft"}}, {0, 110, 200, {"kPadMoveForward"}},
                                            {0, 210, 330, {"kPadMoveBackward"}}}, 600))});
    files.push_back({UnderDataRoot(kPredatorScript.file),
                     TextBytes(ModeMatchScript(kPredatorScript, "Predator: pad 0 takes the predator pickup.",
                                           {{0, 10, 99, {"kPadMoveLeft"}}, {0, 110, 200, {"kPadMoveForward"}}}, 600))});
    files.push_back({UnderDataRoot(kBagTagScript.file),
                     TextBytes(ModeMatchScript(kBagTagScript, "Bag tag: pad 0 takes the bag and holds it.",
                                           {{0, 10, 99, {"kPadMoveLeft"}}, {0, 110, 200, {"kPadMoveForward"}}}, 600))});
    const ModeScript& lms = kLastManStandingScript;
    files.push_back({UnderDataRoot(lms.file),
                     TextBytes(ModeMatchScript(lms, "Last man standing: pad 1, knocked out, plays on as a compy.",
                                           {{0, kRoundContinue, kRoundContinue, {"kPadPrimaryFire"}},
                                            {1, kCompyFire, kCompyFire, {"kPadPrimaryFire"}},
                                            {1, kCompyRun[0], kCompyRun[1], {"kPadMoveForward"}},
                                            {1, kCompyCallOut, kCompyCallOut, {"kPadWeaponZoom"}},
                                            {1, kCompyCamera, kCompyCamera, {"kPadSecondaryFire"}}},
                                           kLastManEnd))});
    files.push_back({UnderDataRoot(kFlyingScript.file),
                     TextBytes(ModeMatchScript(kFlyingScript, "Flying deathmatch: both players fly in the sky arena.",
                                           {{1, kFlyingRespawn, kFlyingRespawn, {"kPadPrimaryFire"}}}, kFlyingEnd,
                                           SampleArenaSky::kLevelName))});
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
