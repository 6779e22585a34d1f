#include "tools/SampleWilds.h"

#include <cmath>
#include <string>
#include <tuple>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleCreatures.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleMoves.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleWildWays.h"
#include "tools/StaticGeometryWriter.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

using N = PropertyNode;
using W = SampleWilds;

struct Point {
    float x, y, z;
};

constexpr const char* kInstances = "$/Data/Levels/Wilds/Wilds.ati";
constexpr const char* kWalker = "$/Data/Levels/Wilds/Walker.atr";
constexpr const char* kWater = "$/Data/Levels/Wilds/Water.atr";
constexpr const char* kRex = "$/Data/Levels/Wilds/TRex.atr";
constexpr const char* kSteracosaur = "$/Data/Levels/Wilds/Steracosaur.atr";
constexpr const char* kPlesiosaur = "$/Data/Levels/Wilds/Plesiosaur.atr";
constexpr const char* kFlyer = "$/Data/Levels/Wilds/Flyer.atr";
constexpr const char* kMount = "$/Data/Levels/Wilds/Mount.atr";
constexpr const char* kRider = "$/Data/Levels/Wilds/Rider.atr";
constexpr const char* kLoadout = "$/Data/Actors/Arms/Loadout.atr";
constexpr const char* kDirector = "$/Data/Actors/Director/Director.atr";
constexpr const char* kPool = "$/Data/Levels/Wilds/Pool.atr";
constexpr const char* kPoolMesh = "$/Data/Meshes/WildsPool.geo";
constexpr const char* kGround = "$/Data/Levels/Wilds/Ground.atr";
constexpr const char* kGroundMesh = "$/Data/Meshes/WildsGround.geo";
constexpr const char* kFloorGeometry = "$/Data/Meshes/WildsFloor.geo";
constexpr const char* kTowerRegion = "$/Data/Levels/Wilds/TowerRegion.atr";
constexpr const char* kMarker = "$/Data/Levels/Wilds/Marker.atr";
constexpr const char* kFlyerTracer = "wilds_flyer_tracer";
constexpr int32_t kSwimPathId = 90;
constexpr int32_t kFlightPathId = 91;

std::vector<PropertyNode> Sphere(std::vector<float> at, float size, const char* name = nullptr)
{
    std::vector<PropertyNode> part
        = {N::Vector("Pos", std::move(at)), N::Vector("Size", {size, size, size}), N::Text("Type", "S")};
    if (name)
        part.push_back(N::Text("c_n", name));
    return part;
}

// The player: the Grove's walker, a target of the flyer and the plesiosaur
// (AI type 2).
ActorTypeDescription Walker()
{
    ActorTypeDescription walker;
    walker.name = kWalker;
    walker.code = "Player";
    walker.hasVariables = true;
    walker.variables = MeadowPlayerVariables();
    walker.variables.insert(
        walker.variables.end(), {N::Int("Type", 1), N::Int("KavanAIType", 2), N::Int("a_son", 0x20)});
    // Its death (the abyss under the floor) starts the Wilds again.
    AddPlayerDeath(walker);
    return walker;
}

ActorTypeDescription Water()
{
    ActorTypeDescription water;
    water.name = kWater;
    water.code = "BoxRegion";
    water.hasVariables = true;
    water.variables = {N::Float("Density", 1.0f), N::Int("r_at", 0x100000)};
    return water;
}

// A creature that fights with the sample creature's claw: the figure of
// its kind at `size`, a body sphere standing on the floor that meets the
// categories `collides` (the world, 2, by default).
ActorTypeDescription Fighter(const char* name, const char* code, FigureKind look, float size, float health,
    float sight, int32_t collides = 2)
{
    ActorTypeDescription beast;
    beast.name = name;
    beast.code = code;
    beast.mesh = FigureMesh(look);
    beast.scale = {size, size, size};
    beast.meshBounds = FigureMeshBounds(look);
    beast.collisionParts = {Sphere({0.0f, 0.5f * size, 0.0f}, size)};
    beast.hasVariables = true;
    beast.variables = {N::Int("Type", 0x21), N::Int("Collides", collides), N::Float("Mass", 80.0f * size),
        N::Float("Gravity", 1.0f), N::Int("KavanAIType", 1), N::Float("VisionEyeHeight", 1.6f * size),
        N::Float("Health", health), N::Float("MaxHealth", health), N::Text("InitialState", "Patrol"),
        N::Float("SOUNDRADIUS", sight), N::Float("SIGHTRADIUS", sight), N::Int("CONEVISION", 0),
        N::Float("TurningSpeed", 180.0f), N::Int("CloseRangeChance", 1), N::Int("MediumRangeChance", 0),
        N::Int("LongRangeChance", 0), N::Float("CloseRangeDist", 2.0f + size),
        N::Float("MediumRangeDist", 8.0f), N::Float("LongRangeDist", 20.0f),
        N::Text("WeaponName1", SampleCreature::kClaw), N::Text("WeaponPoint1", "Claw"),
        N::Float("WeaponRange1", 2.5f + size), N::Text("LDSound", "S=0"), N::Text("MDSound", "S=1"),
        N::Text("HDSound", "S=1")};
    beast.modes = FigureGaitModes({SampleMode("Attack", "CreatureBite", 1), SampleMode("Death", "CreatureFall", 1)});
    beast.linkLists = {EnemyFireLinks("$/Data/Animations/CreatureBite.anm", 0.33f)};
    beast.hotPoints = {TypeHotPoint{"FireBone", 1, {0.0f, 0.5f, -0.4f}},
        TypeHotPoint{"Claw", 1, {0.3f, 0.4f, -0.3f}}};
    return beast;
}

ActorTypeDescription Rex()
{
    ActorTypeDescription rex = Fighter(kRex, "TRexAI", FigureKind::kTRex, 2.0f, W::kBossHealth, W::kBossSight);
    rex.modes.push_back(SampleMode("Frustrated", "FigureNod", 1));
    rex.modes.push_back(SampleMode("Stunned", "CreatureFall", 1));
    ListUserModes(rex);
    return rex;
}

// The tower boss: it fights in the open, and charges its tower while the
// player stands on it. Its head throws the player it runs into (it meets
// players, 8, and the world), and a low part before its feet meets the
// tower it rams: clear of the floor, under the throwing part and behind it
// for a player on the floor, who is thrown before that part touches it.
ActorTypeDescription Steracosaur()
{
    ActorTypeDescription boss
        = Fighter(kSteracosaur, "Steracosaur", FigureKind::kSteracosaur, 1.6f, W::kBossHealth, W::kBossSight, 0xA);
    boss.collisionParts.push_back(Sphere({0.0f, 1.2f, -1.2f}, 1.2f, "HeadToPlayer"));
    boss.collisionParts.push_back(Sphere({0.0f, 0.28f, -1.125f}, 0.375f, "HeadToWorld"));
    for (const char* state : {"AttackTower", "StunnedHitTower"})
        boss.modes.push_back(SampleMode(state, "CreatureRun", 0));
    boss.modes.push_back(SampleMode("StunFallDown", "CreatureFall", 1));
    boss.modes.push_back(SampleMode("StunGetUp", "FigureNod", 1));
    boss.modes.push_back(SampleMode("BackUp", "CreatureWalk", 1));
    ListUserModes(boss);
    return boss;
}

// The swimming boss: a long, low figure whose five attack points lie about
// its head, each with a zone the player must be in.
ActorTypeDescription Plesiosaur()
{
    ActorTypeDescription swimmer;
    swimmer.name = kPlesiosaur;
    swimmer.code = "PlesiosaurAI";
    swimmer.mesh = FigureMesh(FigureKind::kPlesiosaur);
    swimmer.scale = {1.5f, 1.0f, 3.0f};
    swimmer.meshBounds = FigureMeshBounds(FigureKind::kPlesiosaur);
    swimmer.hasVariables = true;
    swimmer.variables = {N::Int("Type", 0x20), N::Float("Gravity", 0.0f), N::Float("Health", W::kSwimHealth),
        N::Float("MaxHealth", W::kSwimHealth), N::Float("SUWD", W::kDiveDepth), N::Float("SUWDDS", 1.0f),
        N::Float("SUWMDT", 4.0f), N::Float("SUWC", 0.02f), N::Float("SAWMDT", 3.0f), N::Float("SAWC", 0.02f),
        N::Float("FIDMT", 6.0f), N::Float("FIDC", 0.01f), N::Float("SAWSS", 1.0f),
        N::Float("AHRR", W::kHeadReach), N::Float("AHRD", W::kHeadHit), N::Float("FZR", 7.0f),
        N::Float("LZR", 6.0f), N::Float("RZR", 6.0f), N::Float("SLZ", 5.0f), N::Float("SRZ", 5.0f)};
    for (const char* state :
        {"SwimAbove", "SwimUnder", "SwimTurnLeftSlight", "SwimTurnLeftMedium", "SwimTurnLeftExtreme",
            "SwimTurnRightSlight", "SwimTurnRightMedium", "SwimTurnRightExtreme", "EndSeqIdle"})
        swimmer.modes.push_back(SampleMode(state, "CreatureWalk", 0));
    for (const char* state : {"FastSwimAttack", "AttackLeft", "AttackRight", "AttackSweepLeft",
             "AttackSweepRight", "EndSeqAttackCenter", "EndSeqAttackCenterLeft", "EndSeqAttackLeft",
             "EndSeqAttackCenterRight", "EndSeqAttackRight"})
        swimmer.modes.push_back(SampleMode(state, "CreatureBite", 1));
    for (const char* state : {"LookAboveWater", "DiveSwim", "Flinch", "EndSeqBurstUp", "EndSeqHurt"})
        swimmer.modes.push_back(SampleMode(state, "FigureNod", 1));
    swimmer.modes.push_back(SampleMode("Die", "CreatureFall", 1));
    ListUserModes(swimmer);
    // Bone 1 is the chest, where the head is.
    swimmer.hotPoints = {TypeHotPoint{"HEAD", 1, {0.0f, 0.8f, -0.4f}},
        TypeHotPoint{"ATTACK_FORWARD", 1, {0.0f, 0.5f, -0.8f}},
        TypeHotPoint{"ATTACK_LEFT", 1, {-1.0f, 0.5f, -0.3f}},
        TypeHotPoint{"ATTACK_RIGHT", 1, {1.0f, 0.5f, -0.3f}},
        TypeHotPoint{"ATTACK_SWEEP_LEFT", 1, {-1.2f, 0.0f, 0.3f}},
        TypeHotPoint{"ATTACK_SWEEP_RIGHT", 1, {1.2f, 0.0f, 0.3f}}};
    return swimmer;
}

// The armed flyer: it keeps to its loop ("NLP" 1: its free flight would
// seek points as far below a walking player as above) and takes the player
// within its sight as its target.
ActorTypeDescription Flyer()
{
    ActorTypeDescription flyer;
    flyer.name = kFlyer;
    flyer.code = "FlyingEnemyAI";
    flyer.mesh = FigureMesh(FigureKind::kPteranodon);
    flyer.scale = {1.2f, 0.5f, 1.2f};
    flyer.meshBounds = FigureMeshBounds(FigureKind::kPteranodon);
    flyer.hasVariables = true;
    flyer.variables = {N::Int("Type", 0x20), N::Float("Mass", 40.0f), N::Float("Gravity", 0.0f),
        N::Int("KavanAIType", 1), N::Float("Health", 20.0f), N::Float("MaxHealth", 20.0f),
        N::Float("SIGHTRADIUS", W::kFlightSight), N::Float("MovementSpeed", 5.0f),
        N::Float("TurningSpeed", 180.0f), N::Int("NLP", 1), N::Float("OFFX", 8.0f), N::Float("OFFY", 0.0f),
        N::Float("OFFZMin", 10.0f), N::Float("OFFZMax", 12.0f), N::Float("OFFUPT", 4.0f),
        N::Float("TAUPDT", 1.0f), N::Int("TARGAN", 60), N::Float("SHOOTFR", 0.1f), N::Float("TARGERR", 0.5f),
        N::Float("EXSPD", 2.0f)};
    for (const char* state : {"FlyUp", "FlyUpMed", "FlyUpFull", "FlyDown", "FlyDownMed", "FlyDownFull",
             "FlyLeft", "FlyRight", "Collsion", "FreeFlight", "SplineFlight"})
        flyer.modes.push_back(SampleMode(state, "FigureSway", 0));
    flyer.modes.push_back(SampleMode("Dead", "CreatureFall", 1));
    flyer.modes.push_back(SampleMode("DeadGib", "CreatureFall", 1));
    ListUserModes(flyer);
    flyer.hotPoints = {TypeHotPoint{"fire", 1, {-0.4f, 0.2f, -0.6f}},
        TypeHotPoint{"fire2", 1, {0.4f, 0.2f, -0.6f}}};
    return flyer;
}

// The mount: a big creature with a saddle on its hips, carrying a rider.
ActorTypeDescription Mount()
{
    constexpr float size = 1.5f;
    ActorTypeDescription mount = Fighter(kMount, "MountAI", FigureKind::kMount, size, W::kMountHealth, W::kBossSight);
    mount.variables.push_back(N::Text("RiderName", kRider));
    mount.variables.push_back(N::Text("RiderPoint", "Saddle"));
    ListUserModes(mount);
    // Scaled with the mesh: kSaddleHeight over the mount's feet.
    mount.hotPoints.push_back(TypeHotPoint{"Saddle", 0, {0.0f, W::kSaddleHeight / size, 0.0f}});
    return mount;
}

// The rider: a soldier with the Grotto soldier's rifle, its riding pose
// and the mounted flyer's thirteen poses.
ActorTypeDescription Rider()
{
    using S = SampleSoldier;
    ActorTypeDescription rider;
    rider.name = kRider;
    rider.code = "RiderAI";
    rider.mesh = FigureMesh(FigureKind::kSoldier);
    rider.scale = {0.7f, 0.7f, 0.7f};
    rider.meshBounds = FigureMeshBounds(FigureKind::kSoldier);
    rider.collisionParts = {Sphere({0.0f, 0.4f, 0.0f}, 0.7f)};
    rider.hasVariables = true;
    rider.variables = {N::Int("Type", 0x21), N::Int("Collides", 2), N::Float("Mass", 60.0f),
        N::Float("Gravity", 1.0f), N::Int("KavanAIType", 1), N::Float("VisionEyeHeight", 1.2f),
        N::Float("Health", 30.0f), N::Float("MaxHealth", 30.0f), N::Text("InitialState", "Patrol"),
        N::Float("SOUNDRADIUS", 20.0f), N::Float("SIGHTRADIUS", W::kBossSight), N::Int("CONEVISION", 0),
        N::Float("TurningSpeed", 180.0f), N::Int("CloseRangeChance", 0), N::Int("MediumRangeChance", 1),
        N::Int("LongRangeChance", 0), N::Float("CloseRangeDist", 3.0f), N::Float("MediumRangeDist", 12.0f),
        N::Float("LongRangeDist", 20.0f), N::Text("WeaponName1", S::kRifle),
        N::Text("WeaponPoint1", "Muzzle"), N::Float("WeaponRange1", 20.0f), N::Int("LogicAttackChance", 1),
        N::Int("LogicCoverChance", 0), N::Int("LogicInitialAttackChance", 1),
        N::Int("LogicInitialCoverChance", 0)};
    rider.modes = FigureGaitModes({SampleMode("Attack", "SoldierShoot", 1), SampleMode("MountedIdle", "SoldierSquat", 0),
        SampleMode("Death", "SoldierFall", 1)});
    for (const char* pose : {"RiderSetup", "RiderIdle", "RiderFlyUp", "RiderFlyUpMed", "RiderFlyUpFull",
             "RiderFlyDown", "RiderFlyDownMed", "RiderFlyDownFull", "RiderFlyLeft", "RiderFlyRight",
             "RiderEdgeLeft", "RiderEdgeRight", "RiderCollision"})
        rider.modes.push_back(SampleMode(pose, "SoldierSquat", 0));
    ListUserModes(rider);
    rider.linkLists = {EnemyFireLinks("$/Data/Animations/SoldierShoot.anm", 0.2f)};
    rider.hotPoints = {TypeHotPoint{"Muzzle", 1, {0.2f, 0.6f, -0.5f}}};
    return rider;
}

// A stone quad from corner `c` along `u` and then `v`, drawn from both
// sides (the sample's materials cull), in `colour`; the texture repeats
// every 2 units.
void AddQuad(std::vector<MeshFileWriter::Vertex>& vertices, std::vector<uint32_t>& indices, const Point& c,
    const Point& u, const Point& v, uint32_t colour)
{
    const uint32_t first = uint32_t(vertices.size());
    const float lu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z) / 2.0f;
    const float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) / 2.0f;
    const std::pair<float, float> at[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& [a, b] : at) {
        MeshFileWriter::Vertex vertex{};
        vertex.position[0] = c.x + a * u.x + b * v.x;
        vertex.position[1] = c.y + a * u.y + b * v.y;
        vertex.position[2] = c.z + a * u.z + b * v.z;
        vertex.uv[0] = a * lu;
        vertex.uv[1] = b * lv;
        vertex.colour = colour;
        vertices.push_back(vertex);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
        indices.push_back(first + i);
}

// A stone box between `lo` and `hi`.
void AddBox(std::vector<MeshFileWriter::Vertex>& vertices, std::vector<uint32_t>& indices, const Point& lo,
    const Point& hi, uint32_t colour = 0xFFFFFFFFu)
{
    const Point x{hi.x - lo.x, 0, 0}, y{0, hi.y - lo.y, 0}, z{0, 0, hi.z - lo.z};
    for (const Point& corner : {lo, Point{lo.x, lo.y, hi.z}})
        AddQuad(vertices, indices, corner, x, y, colour);
    for (const Point& corner : {lo, Point{hi.x, lo.y, lo.z}})
        AddQuad(vertices, indices, corner, y, z, colour);
    for (const Point& corner : {lo, Point{lo.x, hi.y, lo.z}})
        AddQuad(vertices, indices, corner, z, x, colour);
}

// A translucent water quad (two triangles of the sorted set).
void AddWater(MeshFileWriter::Ageo& set, const Point& c, const Point& u, const Point& v)
{
    static const uint8_t tint[4] = {60, 140, 220, 150};
    const float a[3] = {c.x, c.y, c.z}, b[3] = {c.x + u.x, c.y + u.y, c.z + u.z};
    const float d[3] = {c.x + v.x, c.y + v.y, c.z + v.z};
    const float e[3] = {b[0] + v.x, b[1] + v.y, b[2] + v.z};
    MeshFileWriter::AddTriangle(set, a, b, d, tint);
    MeshFileWriter::AddTriangle(set, d, b, e, tint);
}

void AddMaterials(MeshFileWriter& mesh, std::initializer_list<std::pair<const char*, int32_t>> textures)
{
    MaterialSectionWriter& materials = mesh.Materials();
    for (const auto& [texture, blendMode] : textures) {
        MaterialSectionWriter::Stage stage;
        stage.texture = materials.AddTexture(texture);
        MaterialSectionWriter::Pass pass;
        pass.stages.push_back(materials.AddStage(stage));
        // Diffuse.fx; the water asks for the transparent technique.
        pass.effectKey = blendMode == 2 ? 0x401 : 1;
        MaterialSectionWriter::Material material;
        material.passes.push_back(materials.AddPass(pass));
        material.blendMode = blendMode;
        materials.AddMaterial(material);
        materials.AddEffect(pass.effectKey);
    }
}

// The Meadow's ground (grass west, paving east, at the floor's height) with
// a hollow where the collision floor has the pool: the grass would cover it.
std::vector<uint8_t> GroundMesh()
{
    MeshFileWriter mesh;
    AddMaterials(mesh, {{"$/Data/Textures/grass_dxt1.dds", 0}, {"$/Data/Textures/stone_dxt1.dds", 0}});
    mesh.Root().min[0] = -30;
    mesh.Root().min[2] = -30;
    mesh.Root().max[0] = 20;
    mesh.Root().max[2] = 30;
    const struct {
        int32_t texture;
        float x0, x1, z0, z1;
    } pieces[] = {{0, -30, 0, W::kPoolNorth, 30}, {0, -20, W::kPoolWest, -30, W::kPoolNorth},
        {0, W::kPoolEast, 0, -30, W::kPoolNorth}, {1, 0, 20, -30, 30}};
    for (int32_t texture : {0, 1}) {
        std::vector<MeshFileWriter::Vertex> vertices;
        std::vector<uint32_t> indices;
        for (const auto& piece : pieces) {
            if (piece.texture != texture)
                continue;
            const uint32_t first = uint32_t(vertices.size());
            // The texture repeats every 4 units, as the Meadow's.
            for (const auto& [x, z] : {std::pair{piece.x0, piece.z0}, std::pair{piece.x1, piece.z0},
                     std::pair{piece.x1, piece.z1}, std::pair{piece.x0, piece.z1}})
                vertices.push_back({{x, 0, z}, {x / 4.0f, z / 4.0f}});
            // Wound to face up, the side the camera sees.
            for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                indices.push_back(first + i);
        }
        mesh.Root().geoms.push_back(MeshFileWriter::TriangleList(texture, texture, vertices, indices));
    }
    return mesh.Build();
}

// The pool as the player sees it, where the collision floor has it: its
// stone bottom and walls standing a unit over the water, the drop under
// the lane, the bank west of the lane, and the water (a translucent
// surface over the pool and the lane's shallows, and the shallows' open
// end toward the meadow).
std::vector<uint8_t> PoolMesh()
{
    MeshFileWriter mesh;
    AddMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}, {"$/Data/Textures/water_dxt5.dds", 2}});
    const float floor = W::kFloor, water = W::kWaterTop, bottom = W::kWaterBottom, rim = water + 1.0f;
    const float bank = water + kPoolBankAboveWater, bankNorth = W::kPoolNorth + kPoolBankDepth;
    const float shallowsNorth = W::kPoolNorth + kPoolShallowsLength, wall = 0.3f;
    const float west = W::kPoolWest, east = W::kPoolEast, south = W::kPoolSouth, north = W::kPoolNorth;
    std::vector<MeshFileWriter::Vertex> vertices;
    std::vector<uint32_t> indices;
    AddBox(vertices, indices, {west, bottom - wall, south}, {east, bottom, north}, 0xFF708090u);
    AddBox(vertices, indices, {west - wall, bottom, south - wall}, {west, rim, north});
    AddBox(vertices, indices, {east, bottom, south - wall}, {east + wall, rim, north});
    AddBox(vertices, indices, {west, bottom, south - wall}, {east, rim, south});
    AddBox(vertices, indices, {east, floor, north}, {east + wall, bank, bankNorth});
    AddBox(vertices, indices, {west, bottom, north}, {kPoolLaneWest, bank, bankNorth});
    AddBox(vertices, indices, {kPoolLaneWest, bottom, north - 0.2f}, {east, floor, north}, 0xFF708090u);
    MeshFileWriter::Ageo surface;
    surface.texture = 1;
    surface.group = 1;
    AddWater(surface, {west, water, south}, {east - west, 0, 0}, {0, 0, north - south});
    AddWater(surface, {kPoolLaneWest, water, north}, {east - kPoolLaneWest, 0, 0}, {0, 0, kPoolShallowsLength});
    AddWater(surface, {kPoolLaneWest, floor, shallowsNorth}, {east - kPoolLaneWest, 0, 0}, {0, water - floor, 0});
    const float lo[3] = {west - wall, bottom - wall, south - wall}, hi[3] = {east + wall, rim, bankNorth};
    SetMeshBounds(mesh, lo, hi);
    mesh.Root().children.push_back(
        MeshFileWriter::Leaf(lo, hi, {MeshFileWriter::TriangleList(0, 0, vertices, indices)}, {surface}));
    return mesh.Build();
}

// The Wilds' level geometry: the Meadow's collision floor with its pool,
// and the steracosaur's tower on it, a stone block (solid world geometry,
// which the steracosaur's head meets), drawn.
std::vector<uint8_t> FloorGeometry()
{
    StaticGeometryWriter collision;
    const float y = W::kFloor;
    // A quad from corner `c` along `u` and then `v`, facing along u x v.
    auto quad = [&collision](const Point& c, const Point& u, const Point& v) {
        const StaticGeometryWriter::Vertex a{c.x, c.y, c.z}, b{c.x + u.x, c.y + u.y, c.z + u.z};
        const StaticGeometryWriter::Vertex d{b.x + v.x, b.y + v.y, b.z + v.z}, e{c.x + v.x, c.y + v.y, c.z + v.z};
        collision.AddTriangle(a, b, d);
        collision.AddTriangle(a, d, e);
    };
    quad({-30, y, -20}, {0, 0, 60}, {64, 0, 0});
    AddMeadowMoveGeometry(collision, y);
    const float half = 0.5f * W::kTowerWide, top = y + W::kTowerHeight;
    const float x0 = W::kTowerX - half, z0 = W::kTowerZ - half, w = W::kTowerWide, h = W::kTowerHeight;
    quad({x0, top, z0}, {0, 0, w}, {w, 0, 0});
    quad({x0 + w, y, z0}, {0, h, 0}, {0, 0, w});
    quad({x0, y, z0}, {0, 0, w}, {0, h, 0});
    quad({x0, y, z0 + w}, {w, 0, 0}, {0, h, 0});
    quad({x0, y, z0}, {0, h, 0}, {w, 0, 0});

    MeshFileWriter mesh;
    AddMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}});
    std::vector<MeshFileWriter::Vertex> vertices;
    std::vector<uint32_t> indices;
    AddBox(vertices, indices, {x0, y, z0}, {x0 + w, top, z0 + w}, 0xFFB0A890u);
    const float lo[3] = {x0, y, z0}, hi[3] = {x0 + w, top, z0 + w};
    SetMeshBounds(mesh, lo, hi);
    mesh.Root().children.push_back(
        MeshFileWriter::Leaf(lo, hi, {MeshFileWriter::TriangleList(0, 0, vertices, indices)}));
    return LevelGeometryFile(mesh, collision);
}

// The tower's top (a region) and the markers.
std::vector<ActorTypeDescription> TowerTypes()
{
    ActorTypeDescription region;
    region.name = kTowerRegion;
    region.code = "BoxRegion";
    ActorTypeDescription marker;
    marker.name = kMarker;
    marker.code = "Actor";
    return {region, marker};
}

ActorTypeDescription Ground()
{
    ActorTypeDescription ground;
    ground.name = kGround;
    ground.code = "Actor";
    ground.mesh = kGroundMesh;
    ground.meshBounds = {0.0f, 0.0f, 0.0f, 20.0f, 0.1f, 30.0f, 0.0f, 0.0f, 0.0f};
    return ground;
}

ActorTypeDescription Pool()
{
    ActorTypeDescription pool;
    pool.name = kPool;
    pool.code = "Object";
    pool.mesh = kPoolMesh;
    const float bankNorth = W::kPoolNorth + kPoolBankDepth;
    const float low = W::kWaterBottom - 0.3f, high = W::kWaterTop + 1.0f;
    pool.meshBounds = {0.5f * (W::kPoolWest + W::kPoolEast), 0.5f * (low + high), 0.5f * (W::kPoolSouth + bankNorth),
        0.5f * (W::kPoolEast - W::kPoolWest) + 0.3f, 0.5f * (high - low), 0.5f * (bankNorth - W::kPoolSouth) + 0.3f,
        0.0f, 0.0f, 0.0f};
    return pool;
}

// The flyer's gun: a bright tracer flying on from the muzzle, drawn, that
// hurts what it meets and stops there.
std::string FlyerTracer()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";  // updated wherever the camera looks
    v[10] = "0.6";    // life: 18 units, past the flyer's sight
    v[11] = "0.0";
    v[45] = "TRUE";  // kinematic
    v[46] = "0.0", v[47] = "0.0", v[48] = "-30.0";  // along the shot
    v[49] = v[50] = v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";
    v[111] = "0.0";  // no gravity and no drag
    v[138] = "-1";
    v[139] = "0.0";
    v[34] = v[35] = v[36] = "0.15";
    v[144] = v[145] = v[146] = "0.15";
    v[122] = "255", v[123] = "210", v[124] = "60", v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", W::kFlyerShotDamage)}},
        LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

// A closed loop through four corners at one height, `seconds` a side.
PathDescription Loop(
    const char* name, int32_t id, float y, float west, float east, float south, float north, float seconds)
{
    PathDescription path;
    path.name = name;
    path.id = id;
    path.type = "Closed";
    for (const auto& corner : {std::pair{east, north}, std::pair{west, north},
             std::pair{west, south}, std::pair{east, south}}) {
        PathNodeDescription node;
        node.position = {corner.first, y, corner.second};
        node.time = seconds;
        path.nodes.push_back(node);
    }
    return path;
}

std::string WildsInstances()
{
    const float y = W::kFloor;
    InstanceFileWriter writer;
    writer.Actor(PlacedActor(kGround, "ground", {0, y, 0}, 1));
    // The club in the hand and the pistol with its rounds; read by the
    // player's level start, so placed before it.
    InstanceActor loadout = PlacedActor(kLoadout, "loadout", {0, 0, 0}, 2);
    loadout.properties.insert(loadout.properties.end(),
        {N::Int("WeaponSlot0", 0), N::Int("StartsOffWithWeapon0", 1), N::Int("WeaponSlot1", 4),
            N::Int("StartsOffWithWeapon1", 1), N::Int("AmmoUPG0Slot1", 24)});
    writer.Actor(loadout);
    InstanceActor player = PlacedActor(kWalker, "player", {W::kStartX, y, W::kStartZ}, 3);
    player.properties.push_back(N::Vector("Rot", {0, 0, 0}));
    writer.Actor(player);

    InstanceActor water = PlacedActor(kWater, "water",
        {0.5f * (W::kPoolWest + W::kPoolEast), 0.5f * (W::kWaterBottom + W::kWaterTop),
            0.5f * (W::kPoolSouth + W::kPoolNorth)},
        4);
    water.properties.push_back(N::Vector("Scale",
        {W::kPoolEast - W::kPoolWest, W::kWaterTop - W::kWaterBottom, W::kPoolNorth - W::kPoolSouth}));
    water.properties.push_back(N::Int("TurnOn", 1));
    writer.Actor(water);
    writer.Actor(PlacedActor(kPool, "pool", {0, 0, 0}, 5));

    writer.Object(PathObject(Loop(
        "swim", kSwimPathId, W::kWaterTop, W::kSwimWest, W::kSwimEast, W::kSwimSouth, W::kSwimNorth, 2.0f)));
    InstanceActor swimmer
        = PlacedActor(kPlesiosaur, "plesiosaur", {W::kSwimEast, W::kWaterTop, W::kSwimNorth}, 10);
    swimmer.properties.push_back(N::Int("PathId", kSwimPathId));
    swimmer.properties.push_back(N::Int("TurnOn", 1));
    writer.Actor(swimmer);

    for (const auto& [type, name, x, z, id] : {std::tuple{kRex, "trex", W::kRexX, W::kRexZ, 11},
             std::tuple{kSteracosaur, "steracosaur", W::kSteracosaurX, W::kSteracosaurZ, 12},
             std::tuple{kMount, "mount", W::kMountX, W::kMountZ, 14}}) {
        InstanceActor beast = PlacedActor(type, name, {x, y, z}, id);
        beast.properties.push_back(N::Vector("Rot", {0, 0, 0}));
        beast.properties.push_back(N::Int("TurnOn", 1));
        writer.Actor(beast);
    }

    writer.Object(PathObject(Loop("flight", kFlightPathId, W::kFlightY, W::kFlightWest, W::kFlightEast,
        W::kFlightSouth, W::kFlightNorth, 3.0f)));
    InstanceActor flyer = PlacedActor(kFlyer, "flyer", {W::kFlightEast, W::kFlightY, W::kFlightNorth}, 13);
    flyer.properties.push_back(N::Int("PathId", kFlightPathId));
    flyer.properties.push_back(N::Int("TurnOn", 1));
    writer.Actor(flyer);

    // The steracosaur's tower (in the level geometry): its top, from a
    // little under it to well over a standing player, the marker it charges
    // and the four it backs off to when stuck.
    InstanceActor top
        = PlacedActor(kTowerRegion, "TowerRegion", {W::kTowerX, y + W::kTowerHeight + 1.0f, W::kTowerZ}, 16);
    top.properties.push_back(N::Vector("Scale", {W::kTowerWide, 2.4f, W::kTowerWide}));
    top.properties.push_back(N::Int("TurnOn", 1));
    writer.Actor(top);
    writer.Actor(PlacedActor(kMarker, "TowerMarker", {W::kTowerX, y, W::kTowerZ}, 17));
    const float away = 8.0f;
    const std::pair<float, float> stuck[4] = {{away, 0}, {0, away}, {-away, 0}, {0, -away}};
    for (int32_t i = 0; i < 4; ++i)
        writer.Actor(PlacedActor(kMarker, "StuckMarker" + std::to_string(i + 1),
            {W::kTowerX + stuck[i].first, y, W::kTowerZ + stuck[i].second}, 21 + i));

    // The director's blows: the steracosaur's end, and the mount's, which
    // throws its rider off.
    InstanceActor director = PlacedActor(kDirector, "wilds_director", {0, 0, 0}, 20);
    auto blow = [](float seconds, float damage, const char* target) {
        return LinkEntry{"Damage",
            {LinkKey::Float("eD", seconds), LinkKey::Int("Who", 7), LinkKey::Float("Damage", damage),
                LinkKey::Int("eS", 21), LinkKey::Text("eA", target)}};
    };
    LinkBlock setup;
    setup.cause = "Setup";
    setup.events = {blow(W::kSteracosaurBlowTime, 2.0f * W::kBossHealth, "steracosaur"),
        blow(W::kMountBlowTime, 2.0f * W::kMountHealth, "mount")};
    director.links = {setup};
    writer.Actor(director);
    writer.Actor(FloorAbyss(y, 30));
    // The way on to the Grove.
    for (const InstanceActor& way : WildsGroveWay(y))
        writer.Actor(way);
    return writer.Text();
}

std::string WildsWalkScript()
{
    PadScriptWriter script;
    script.Note("The Wilds: watch the pool, step toward it, turn round, take the pistol, walk north firing.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Wilds");
    script.Span(0, W::kStepFrom - 1, {});
    script.Span(W::kStepFrom, W::kStepTo, {"kPadMoveForward"});
    script.Span(W::kStepTo + 1, W::kTurnFrom - 1, {});
    script.Span(W::kTurnFrom, W::kTurnTo, {}, 1.0f);
    script.Span(W::kTurnTo + 1, W::kNextWeapon - 1, {});
    script.Frame(W::kNextWeapon, {"kPadCycleWeaponsForward"});
    script.Span(W::kNextWeapon + 1, W::kWalkFrom - 1, {});
    script.Span(W::kWalkFrom, W::kFireFrom - 1, {"kPadMoveForward"});
    script.Span(W::kFireFrom, W::kWalkTo, {"kPadMoveForward", "kPadPrimaryFire"});
    script.Span(W::kWalkTo + 1, W::kFireTo, {"kPadPrimaryFire"});
    script.Span(W::kFireTo + 1, W::kClimbFrom - 1, {});
    script.Span(W::kClimbFrom, W::kClimbTo, {"kPadMoveRight", "kPadJump"});
    script.Span(W::kClimbTo + 1, W::kOnTower, {"kPadMoveRight"});
    script.Span(W::kOnTower + 1, W::kScriptEnd, {});
    return script.Str();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWildsFiles()
{
    // The Meadow's collision floor, pool and all, and the tower.
    ActorTypeDescription wilds = MeadowLevelType(W::kLevel, kInstances);
    wilds.mesh = kFloorGeometry;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files
        = {{UnderDataRoot(W::kLevel), TextBytes(ActorTypeText({wilds}))},
              {UnderDataRoot(kInstances), TextBytes(WildsInstances())}, {W::kPadScript, TextBytes(WildsWalkScript())},
              {UnderDataRoot(kGroundMesh), GroundMesh()}, {UnderDataRoot(kPoolMesh), PoolMesh()},
              {UnderDataRoot(kFloorGeometry), FloorGeometry()},
              {std::string("Data/particle/") + kFlyerTracer + ".parx", TextBytes(FlyerTracer())},
              {W::kFlyerGun, TextBytes(ParticleFileWriter::Effect({{kFlyerTracer, ""}}))}};
    for (const ActorTypeDescription& type :
        {Walker(), Ground(), Water(), Pool(), Rex(), Steracosaur(), Plesiosaur(), Flyer(), Mount(), Rider()})
        files.push_back({UnderDataRoot(type.name), TextBytes(ActorTypeText({type}))});
    for (const ActorTypeDescription& type : TowerTypes())
        files.push_back({UnderDataRoot(type.name), TextBytes(ActorTypeText({type}))});
    return files;
}

std::vector<uint8_t> SamplePoolMesh()
{
    return PoolMesh();
}

ActorTypeDescription SamplePoolType(const char* name, const char* mesh)
{
    ActorTypeDescription pool = Pool();
    pool.name = name;
    pool.mesh = mesh;
    return pool;
}

} // namespace Tools
