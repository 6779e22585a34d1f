/*
 * Builds the Range level in memory: the level's own type, the text that places its actors, a type
 * file for each actor kind defined here, and a pad script that plays the level through.
 * SampleRangeFiles gathers what the other functions return, pairs each text with its path and
 * hands the list to its caller; nothing is written to disk here. The type names tie placed actors
 * to their type files, and the positions and frames come from SampleRange, so a changed constant
 * moves the row and the script together. An index into SampleArms::kPickups fixes a weapon's type
 * name, its place in the row and its turn in the script.
 */
#include "tools/SampleRange.h"

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleArms.h"
#include "tools/SampleLevelParts.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleWays.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

using N = PropertyNode;

// Used twice in SampleRangeFiles, as the instance file the level's type refers to and as the path
// that file is stored under, so the two cannot drift apart.
constexpr const char* kInstances = "$/Data/Levels/Range/Range.ati";
constexpr const char* kShooter = "$/Data/Levels/Range/Shooter.atr";
constexpr const char* kTarget = "$/Data/Levels/Range/Target.atr";
constexpr const char* kStrider = "$/Data/Levels/Range/Strider.atr";
// Joins the path to the creature: the path's id and the strider's "PathId" both take this value.
constexpr int32_t kStrollPathId = 51;

// Gives the name for both the type's definition in Pickup and its placing in RangeInstances; index
// 3 gives "$/Data/Levels/Range/Pickup3.atr". A pickup placed with an index that has no type built
// for it would name a file this level does not supply.
std::string PickupType(int32_t index)
{
    return "$/Data/Levels/Range/Pickup" + std::to_string(index) + ".atr";
}

// The Meadow's player: it touches takeable things (0x200) and, without a
// "Weapon Wheel" in the level, starts with the war club alone.
ActorTypeDescription Shooter()
{
    ActorTypeDescription shooter;
    shooter.name = kShooter;
    shooter.code = "Player";
    shooter.hasVariables = true;
    shooter.variables = MeadowPlayerVariables();
    // Added after the Meadow's own variables, which stay as they are.
    shooter.variables.insert(shooter.variables.end(), { N::Int("Touches", 0x200), N::Int("Type", 1) });
    // Brings the restart after death, which a fall into the abyss placed by RangeInstances relies
    // on.
    AddPlayerDeath(shooter);
    return shooter;
}

// The Meadow's board on a post, made to last through every weapon.
ActorTypeDescription Target()
{
    ActorTypeDescription target;
    target.name = kTarget;
    target.code = "Actor";
    target.mesh = "$/Data/Meshes/Arms/Target.geo";
    target.meshBounds = { 0.0f, 1.05f, 0.0f, 0.6f, 1.05f, 0.1f, 0.0f, 0.0f, 0.0f };
    // A sphere of radius 0.6 round height 1.5 spans 0.9 to 2.1, the upper part of a mesh that
    // reaches from 0 to 2.1. The lower part of the post has no collision of its own.
    target.collisionParts = { { N::Vector("Pos", { 0.0f, 1.5f, 0.0f }),
        N::Vector("Size", { 0.6f, 0.6f, 0.6f }), N::Text("Type", "S") } };
    target.hasVariables = true;
    target.variables = { N::Int("Type", 1), N::Int("Collides", 2),
        N::Float("Health", SampleRange::kTargetHealth), N::Float("MaxHealth", SampleRange::kTargetHealth) };
    return target;
}

// A creature that neither sees nor hears (so it keeps to its path
// whatever the player does), on the Meadow creature's figure and gait,
// unarmed.
ActorTypeDescription Strider()
{
    ActorTypeDescription strider;
    strider.name = kStrider;
    strider.code = "EnemyAI";
    strider.mesh = FigureMesh(FigureKind::kStrider);
    strider.meshBounds = FigureMeshBounds(FigureKind::kStrider);
    strider.collisionParts = { { N::Vector("Pos", { 0.0f, 0.5f, 0.0f }),
        N::Vector("Size", { 0.5f, 0.5f, 0.5f }), N::Text("Type", "S") } };
    strider.hasVariables = true;
    // "Patrol" as the first state goes with the "PathId" that RangeInstances gives the placed
    // creature; the type itself names no path.
    strider.variables = { N::Int("Type", 0x21), N::Int("Collides", 2), N::Float("Mass", 80.0f),
        N::Float("Gravity", 1.0f), N::Int("KavanAIType", 1), N::Float("Health", SampleRange::kStriderHealth),
        N::Float("MaxHealth", SampleRange::kStriderHealth), N::Text("InitialState", "Patrol"),
        N::Float("SOUNDRADIUS", 0.0f), N::Float("SIGHTRADIUS", 0.0f), N::Int("CONEVISION", 1),
        N::Float("TurningSpeed", 180.0f) };
    strider.modes = FigureGaitModes({SampleMode("Death", "CreatureFall", 1)});
    ListUserModes(strider);
    return strider;
}

// A weapon lying on the ground, dancing; the player walking over it touches
// its sphere.
ActorTypeDescription Pickup(int32_t index)
{
    // The index is not checked here, so callers must keep it from 0 to below kPickupCount.
    const SampleArms::Pickup& given = SampleArms::kPickups[index];
    ActorTypeDescription pickup;
    pickup.name = PickupType(index);
    pickup.code = "KavanPickup";
    pickup.mesh = std::string("$/Data/Meshes/Arms/") + given.look + "Pickup.geo";
    pickup.meshBounds = { 0.0f, 0.25f, 0.0f, 0.15f, 0.15f, 0.4f, 0.0f, 0.0f, 0.0f };
    // The sphere's radius of 1 is far wider than the mesh, so the walk need not be exact, yet with
    // pickups 3 apart neighbouring spheres stay clear of each other.
    pickup.collisionParts = { { N::Vector("Pos", { 0.0f, 0.4f, 0.0f }),
        N::Vector("Size", { 1.0f, 1.0f, 1.0f }), N::Text("Type", "S") } };
    pickup.hasVariables = true;
    pickup.variables
        = { N::Int("PickupType", given.type), N::Int("AmmoAmount", given.rounds), N::Int("Dances", 1) };
    return pickup;
}

// Places everything at the floor's height of -1.5, apart from the abyss far below it. Along z the
// order is start -14, pickups from -11 on, second device 19, target 24.
std::string RangeInstances()
{
    const float y = SampleRange::kFloor;
    InstanceFileWriter writer;
    writer.Actor(PlacedActor("$/Data/Actors/Ground/Ground.atr", "ground", { 0, y, 0 }, 1));
    InstanceActor player = PlacedActor(kShooter, "player", { 0, y, SampleRange::kStartZ }, 2);
    player.properties.push_back(N::Vector("Rot", { 0, 180, 0 }));
    writer.Actor(player);
    // Index 0 lies at z -14 + 3 * 1 = -11 with id 10, index 9 at z 16 with id 19. The second
    // device takes the id after the last pickup, so a longer table must stop short of the target's
    // id 30.
    for (int32_t i = 0; i < SampleArms::kPickupCount; ++i)
        writer.Actor(PlacedActor(PickupType(i), SampleRange::PickupName(i),
            { 0, y, SampleRange::kStartZ + SampleRange::kSpacing * float(i + 1) }, 10 + i));
    // The second guided device, for its gas.
    writer.Actor(PlacedActor(PickupType(SampleRange::kDeviceTurn), SampleRange::kGasPickupName,
        { 0, y, SampleRange::kGasPickupZ }, 10 + SampleArms::kPickupCount));
    InstanceActor target = PlacedActor(kTarget, SampleRange::kTargetName, { 0, y, SampleRange::kTargetZ }, 30);
    target.properties.push_back(N::Vector("Rot", { 0, 180, 0 }));
    writer.Actor(target);
    // The creature beside the target, by the spot where the thrown mine
    // sticks.
    PathDescription stroll;
    stroll.name = "range_stroll";
    stroll.id = kStrollPathId;
    stroll.type = "PingPong";
    // It starts at the north end, facing south (its front) along the path.
    for (float z : { SampleRange::kTargetZ + SampleRange::kStrollReach,
             SampleRange::kTargetZ - SampleRange::kStrollReach }) {
        // The first pass makes the north end at z 25, the second the south end at z 23.
        PathNodeDescription end;
        end.position = { SampleRange::kStrollX, y, z };
        stroll.nodes.push_back(end);
    }
    // Node 1 is the south end, because the loop adds the north end first; swapping the loop's
    // values would move this time to the other end.
    stroll.nodes[1].time = 1.0f;
    writer.Object(PathObject(stroll));
    InstanceActor strider = PlacedActor(kStrider, SampleRange::kStriderName,
        { SampleRange::kStrollX, y, SampleRange::kTargetZ + SampleRange::kStrollReach }, 35);
    // The creature is placed on the path's first node, z 25, so it begins where its path does.
    strider.properties.insert(
        strider.properties.end(), { N::Int("PathId", kStrollPathId), N::Int("TurnOn", 1) });
    writer.Actor(strider);
    // The way on to the Wilds.
    writer.Actor(RangeWildsExit(y));
    writer.Actor(RangeWildsArch(y));
    // With the floor at -1.5 the region's centre is at -40 and its height 40, so it spans -60 to
    // -20. Its type comes from PlayerDeathTypes, not from this level's own files.
    writer.Actor(FloorAbyss(y, 50));
    return writer.Text();
}

// Lays the script out as spans whose first and last frames both count, each ending one frame
// before the next begins. Frames are counted from the Range's first frame.
std::string RangeArmsScript()
{
    PadScriptWriter script;
    script.Note(
        "The Range: walk onto each weapon in turn, let it come to the hand, hold fire, let go;"
        " walk the guided device to the target and set it off; throw a second one and let out its gas.");
    script.Frame(1, { "kPadKeyConfirm" });
    script.After("Range");
    script.Span(0, SampleRange::kStart - 1, {});
    for (int32_t i = 0; i < SampleArms::kPickupCount; ++i) {
        // For index 0 the walk is frames 60 to 89, the switch 90 to 139, fire 140 to 269 and the
        // wait 270 to 489; index 1 starts at 490.
        const int32_t walk = SampleRange::WalkFrom(i);
        const int32_t fire = SampleRange::FireFrom(i);
        script.Span(walk, walk + SampleRange::kWalk - 1, { "kPadMoveForward" });
        script.Span(walk + SampleRange::kWalk, fire - 1, {});
        script.Span(fire, fire + SampleRange::kHold - 1, { "kPadPrimaryFire" });
        // The other weapons just wait out the rest of their turn; the device fills the same
        // stretch with its steering, so every turn keeps the length kSegment.
        if (i != SampleRange::kDeviceTurn) {
            script.Span(fire + SampleRange::kHold, SampleRange::WalkFrom(i + 1) - 1, {});
            continue;
        }
        // The device has taken over: forward, its bomb mode, and off.
        const int32_t steer = SampleRange::SteerFrom();
        // The device's throw ends at frame 4139. Ten empty frames follow, then steering from 4150
        // to 4209, the mode press at 4220 and the bomb at 4230; the wait runs to 4359.
        script.Span(fire + SampleRange::kHold, steer - 1, {});
        script.Span(steer, steer + SampleRange::kSteer - 1, { "kPadMoveForward" });
        script.Span(steer + SampleRange::kSteer, SampleRange::BombModeFrame() - 1, {});
        script.Frame(SampleRange::BombModeFrame(), { "kPadSecondaryFire" });
        script.Span(SampleRange::BombModeFrame() + 1, SampleRange::BombFrame() - 1, {});
        script.Frame(SampleRange::BombFrame(), { "kPadPrimaryFire" });
        script.Span(SampleRange::BombFrame() + 1, SampleRange::WalkFrom(i + 1) - 1, {});
    }
    // The second device: thrown, switched to its gas, the gas let out for a
    // while and then its cloud.
    script.Span(SampleRange::WalkFrom(SampleArms::kPickupCount), SampleRange::kGasWalkFrom - 1, {});
    // Starts at frame 4480. That is counted from kDeviceTurn + 1 while the wait before it starts
    // from kPickupCount, so the two join only while the guided device is the last pickup.
    script.Span(
        SampleRange::kGasWalkFrom, SampleRange::kGasWalkFrom + SampleRange::kWalk - 1, { "kPadMoveForward" });
    // It is no new weapon: one step back from the one the first device
    // left in the hand brings it.
    script.Frame(SampleRange::kGasWalkFrom + SampleRange::kWalk, { "kPadCycleWeaponsBackward" });
    // The switch press at frame 4510 uses the first of the kDraw frames, leaving 4511 to 4559
    // before fire at 4560.
    script.Span(SampleRange::kGasWalkFrom + SampleRange::kWalk + 1, SampleRange::kGasFireFrom - 1, {});
    script.Span(
        SampleRange::kGasFireFrom, SampleRange::kGasFireFrom + SampleRange::kHold - 1, { "kPadPrimaryFire" });
    script.Span(SampleRange::kGasFireFrom + SampleRange::kHold, SampleRange::kGasModeFrame - 1, {});
    // Presses fall on frames 4700 and 4710, each followed by nine empty frames so that the button
    // is let go between them. The last empty frame, 4719, comes right before the gas is started at
    // 4720.
    for (int32_t press : { 0, 10 }) {
        script.Frame(SampleRange::kGasModeFrame + press, { "kPadSecondaryFire" });
        script.Span(SampleRange::kGasModeFrame + press + 1, SampleRange::kGasModeFrame + press + 9, {});
    }
    script.Frame(SampleRange::kGasOnFrame, { "kPadPrimaryFire" });
    script.Span(SampleRange::kGasOnFrame + 1, SampleRange::kGasOffFrame - 1, {});
    script.Frame(SampleRange::kGasOffFrame, { "kPadPrimaryFire" });
    // Runs empty from frame 4781 to 5050, so the script outlasts the device's end.
    script.Span(SampleRange::kGasOffFrame + 1, SampleRange::kScriptEnd, {});
    return script.Str();
}

} // namespace

// Returns the files in a fixed order: level, instances, pad script, then the actor types.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleRangeFiles()
{
    // The Meadow's collision floor, level with its ground.
    const ActorTypeDescription range = MeadowLevelType(SampleRange::kLevel, kInstances);
    // Type and level names begin with "$/" and go through UnderDataRoot; the pad script's path is
    // already relative and is used as it is.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files
        = { { UnderDataRoot(SampleRange::kLevel), TextBytes(ActorTypeText({ range })) },
              { UnderDataRoot(kInstances), TextBytes(RangeInstances()) },
              { SampleRange::kPadScript, TextBytes(RangeArmsScript()) } };
    std::vector<ActorTypeDescription> types = { Shooter(), Target(), Strider() };
    // The second guided device needs no type of its own, since it is placed with the type of index
    // kDeviceTurn.
    for (int32_t i = 0; i < SampleArms::kPickupCount; ++i)
        types.push_back(Pickup(i));
    // The path comes from the type's own name, the same name the placed actors use to refer to it.
    for (const ActorTypeDescription& type : types)
        files.push_back({ UnderDataRoot(type.name), TextBytes(ActorTypeText({ type })) });
    return files;
}

} // namespace Tools
