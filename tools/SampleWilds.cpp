#include "tools/SampleWilds.h"

#include <tuple>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleCreatures.h"
#include "tools/SampleSoldiers.h"

namespace Tools {

namespace {

using N = PropertyNode;
using W = SampleWilds;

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

// A creature that fights with the sample creature's claw: the figure's
// mesh at `size`, a body sphere standing on the floor that meets the
// categories `collides` (the world, 2, by default).
ActorTypeDescription Fighter(
    const char* name, const char* code, float size, float health, float sight, int32_t collides = 2)
{
    ActorTypeDescription beast;
    beast.name = name;
    beast.code = code;
    beast.mesh = "$/Data/Meshes/Figure.geo";
    beast.scale = {size, size, size};
    beast.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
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
    beast.modes = {SampleMode("Idle", "FigureSway", 0), SampleMode("AlertIdle", "FigureSway", 0),
        SampleMode("Walk", "CreatureWalk", 0), SampleMode("AlertWalk", "CreatureWalk", 0), SampleMode("Run", "CreatureRun", 0),
        SampleMode("AlertRun", "CreatureRun", 0), SampleMode("RotateLeft", "FigureSway", 0),
        SampleMode("RotateRight", "FigureSway", 0), SampleMode("AlertRotateLeft", "FigureSway", 0),
        SampleMode("AlertRotateRight", "FigureSway", 0), SampleMode("Attack", "CreatureBite", 1),
        SampleMode("Death", "CreatureFall", 1)};
    beast.linkLists = {EnemyFireLinks("$/Data/Animations/CreatureBite.anm", 0.33f)};
    beast.hotPoints = {TypeHotPoint{"FireBone", 1, {0.0f, 0.5f, -0.4f}},
        TypeHotPoint{"Claw", 1, {0.3f, 0.4f, -0.3f}}};
    return beast;
}

ActorTypeDescription Rex()
{
    ActorTypeDescription rex = Fighter(kRex, "TRexAI", 2.0f, W::kBossHealth, W::kBossSight);
    rex.modes.push_back(SampleMode("Frustrated", "FigureNod", 1));
    rex.modes.push_back(SampleMode("Stunned", "CreatureFall", 1));
    ListUserModes(rex);
    return rex;
}

// The tower boss on open ground: no tower, so it fights, and its head
// throws the player it runs into (it meets players, 8, and the world).
ActorTypeDescription Steracosaur()
{
    ActorTypeDescription boss
        = Fighter(kSteracosaur, "Steracosaur", 1.6f, W::kBossHealth, W::kBossSight, 0xA);
    boss.collisionParts.push_back(Sphere({0.0f, 1.2f, -1.2f}, 1.2f, "HeadToPlayer"));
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
    swimmer.mesh = "$/Data/Meshes/Figure.geo";
    swimmer.scale = {1.5f, 1.0f, 3.0f};
    swimmer.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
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
    flyer.mesh = "$/Data/Meshes/Figure.geo";
    flyer.scale = {1.2f, 0.5f, 1.2f};
    flyer.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
    flyer.hasVariables = true;
    flyer.variables = {N::Int("Type", 0x20), N::Float("Mass", 40.0f), N::Float("Gravity", 0.0f),
        N::Int("KavanAIType", 1), N::Float("Health", 20.0f), N::Float("MaxHealth", 20.0f),
        N::Float("SIGHTRADIUS", W::kFlightSight), N::Float("MovementSpeed", 5.0f),
        N::Float("TurningSpeed", 180.0f), N::Int("NLP", 1), N::Float("OFFX", 8.0f), N::Float("OFFY", 0.0f),
        N::Float("OFFZMin", 10.0f), N::Float("OFFZMax", 12.0f), N::Float("OFFUPT", 4.0f),
        N::Float("TAUPDT", 1.0f), N::Int("TARGAN", 30), N::Float("SHOOTFR", 0.1f), N::Float("TARGERR", 0.5f),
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
    ActorTypeDescription mount = Fighter(kMount, "MountAI", size, W::kMountHealth, W::kBossSight);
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
    rider.mesh = "$/Data/Meshes/Figure.geo";
    rider.scale = {0.7f, 0.7f, 0.7f};
    rider.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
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
    rider.modes = {SampleMode("Idle", "FigureSway", 0), SampleMode("AlertIdle", "FigureSway", 0),
        SampleMode("Walk", "CreatureWalk", 0), SampleMode("AlertWalk", "CreatureWalk", 0), SampleMode("Run", "CreatureRun", 0),
        SampleMode("AlertRun", "CreatureRun", 0), SampleMode("RotateLeft", "FigureSway", 0),
        SampleMode("RotateRight", "FigureSway", 0), SampleMode("AlertRotateLeft", "FigureSway", 0),
        SampleMode("AlertRotateRight", "FigureSway", 0), SampleMode("Attack", "SoldierShoot", 1),
        SampleMode("MountedIdle", "SoldierSquat", 0), SampleMode("Death", "SoldierFall", 1)};
    for (const char* pose : {"RiderSetup", "RiderIdle", "RiderFlyUp", "RiderFlyUpMed", "RiderFlyUpFull",
             "RiderFlyDown", "RiderFlyDownMed", "RiderFlyDownFull", "RiderFlyLeft", "RiderFlyRight",
             "RiderEdgeLeft", "RiderEdgeRight", "RiderCollision"})
        rider.modes.push_back(SampleMode(pose, "SoldierSquat", 0));
    ListUserModes(rider);
    rider.linkLists = {EnemyFireLinks("$/Data/Animations/SoldierShoot.anm", 0.2f)};
    rider.hotPoints = {TypeHotPoint{"Muzzle", 1, {0.2f, 0.6f, -0.5f}}};
    return rider;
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
    writer.Actor(PlacedActor("$/Data/Actors/Ground/Ground.atr", "ground", {0, y, 0}, 1));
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
    script.Span(W::kFireTo + 1, W::kScriptEnd, {});
    return script.Str();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWildsFiles()
{
    // The Meadow's collision floor, pool and all.
    const ActorTypeDescription wilds = MeadowLevelType(W::kLevel, kInstances);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files
        = {{UnderDataRoot(W::kLevel), TextBytes(ActorTypeText({wilds}))},
              {UnderDataRoot(kInstances), TextBytes(WildsInstances())}, {W::kPadScript, TextBytes(WildsWalkScript())}};
    for (const ActorTypeDescription& type :
        {Walker(), Water(), Rex(), Steracosaur(), Plesiosaur(), Flyer(), Mount(), Rider()})
        files.push_back({UnderDataRoot(type.name), TextBytes(ActorTypeText({type}))});
    return files;
}

} // namespace Tools
