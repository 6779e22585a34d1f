/*
 * Builds the soldier scene of the Meadow and the sky and stone generator of the Grotto: actor
 * types, the meshes, animations, particle and pad script they use, and the placed actors. The
 * pieces meet by name or number: a type names its files by "$/" path, links name their target
 * actors, and the door finds its path by number. Shared sizes and names come from SampleSoldier
 * and SampleGrottoDevices, so that wall, door, navigation nodes and regions agree. In play the
 * director's timed events open the door and strike the soldier, while the alarm box turns on the
 * turret.
 */
#include "tools/SampleSoldiers.h"

#include <algorithm>
#include <cmath>

#include "tools/AnimationFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

using S = SampleSoldier;
constexpr float kPi = 3.14159265f;
// Ground height of the Meadow, where the actors below stand. FarWallCourses also writes it out as
// -1.5 for its first course, so the two have to move together.
constexpr float kFloor = -1.5f;
// Used twice, as the number of the slide path and as the door's PathId; the door finds its track
// through the match.
constexpr int32_t kDoorPathId = 62;

// ---- Meshes ----

// Opaque boxes of one texture, their bounds around them all.
std::vector<uint8_t> Boxes(const char* texture, const std::vector<std::vector<float>>& boxes, uint32_t colour)
{
    MeshFileWriter mesh;
    MaterialSectionWriter& materials = mesh.Materials();
    MaterialSectionWriter::Stage stage;
    // Each Add call returns the index that the next level up stores, hence the order texture,
    // stage, pass, material.
    stage.texture = materials.AddTexture(texture);
    MaterialSectionWriter::Pass pass;
    pass.stages.push_back(materials.AddStage(stage));
    pass.effectKey = 1;  // Diffuse.fx
    MaterialSectionWriter::Material material;
    material.passes.push_back(materials.AddPass(pass));
    materials.AddMaterial(material);
    materials.AddEffect(1);
    for (int i = 0; i < 3; ++i) {
        // Inverted extremes, so that the first box replaces both. An empty list would leave them
        // inverted: at least one box is needed.
        mesh.Root().min[i] = 1e9f;
        mesh.Root().max[i] = -1e9f;
    }
    for (const std::vector<float>& b : boxes) {
        for (int i = 0; i < 3; ++i) {
            // A box is six floats, the low corner at 0 to 2 and the high corner at 3 to 5.
            mesh.Root().min[i] = std::min(mesh.Root().min[i], b[size_t(i)]);
            mesh.Root().max[i] = std::max(mesh.Root().max[i], b[size_t(i) + 3]);
        }
        mesh.Root().geoms.push_back(ShadedBox(0, &b[0], &b[3], colour, colour, 2.5f));
    }
    return mesh.Build();
}

// The door: a plank the doorway's size, standing on its foot.
std::vector<uint8_t> DoorMesh()
{
    // Half the width goes to each side and y starts at 0, so a door placed at floor height stands
    // on the floor. The thickness of 0.24 is repeated in the door type's bounds (as half, 0.12)
    // and in its collision box.
    const float w = S::kDoorWidth * 0.5f;
    return Boxes("$/Data/Textures/rock_uv_base.dds", {{-w, 0.0f, -0.12f, w, S::kDoorHeight, 0.12f}}, 0xFFC08050u);
}

// ---- Animations ----

AnimationFileWriter::Quat Turn(int axis, float angle)
{
    // A unit quaternion takes half the angle, in radians: a quarter turn about x gives x = w =
    // 0.707. Axis 0 is x, 1 is y, and any other value means z.
    AnimationFileWriter::Quat q{0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f)};
    const float s = std::sin(angle * 0.5f);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// `seconds` of the figure's two bones at 30 frames a second: the chest
// bows from `from` to `to` and the hips travel `distance` along the front.
std::vector<uint8_t> Pose(float seconds, float from, float to, float distance)
{
    // Rounded to the nearest frame: 0.6 s gives 18. It must come to at least 1, as t divides by
    // it.
    const int frames = int(seconds * 30.0f + 0.5f);
    AnimationFileWriter writer(2, 30);
    writer.SetTranslated(0, true);
    // Both ends are included, so 18 steps write 19 frames and the last one reaches `to` and the
    // full distance.
    for (int frame = 0; frame <= frames; ++frame) {
        const float t = float(frame) / float(frames);
        AnimationFileWriter::Frame f = writer.EmptyFrame();
        // The front is -z, so a positive distance moves the hips forward. The animations below
        // pass 0 and stay in place.
        f.translations[0] = {0.0f, 0.0f, -distance * t};
        f.rotations[1] = Turn(0, from + (to - from) * t);
        writer.AddFrame(f);
    }
    return writer.Build(0);
}

// The rifle's shot: a fast particle, not drawn, whose "Collided" link hurts
// what it meets by 3 and stops it there.
std::string ShotParticle()
{
    using P = ParticleFileWriter;
    // The definition is a flat list of texts addressed by position: the assignments below replace
    // single entries and leave the rest as PartDefValues gave them.
    std::vector<std::string> v = P::PartDefValues("spark.dds");
    v[22] = "TRUE";   // not drawn
    v[155] = "TRUE";  // updated wherever the camera looks
    v[10] = "0.8";    // life: 32 units at its speed
    v[11] = "0.0";
    v[45] = "TRUE";  // kinematic
    v[46] = "0.0", v[47] = "0.0", v[48] = "-40.0";  // along the shot
    v[49] = "0.0", v[50] = "0.0", v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";  // no gravity
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.2";
    v[144] = v[145] = v[146] = "0.2";
    v[122] = "255", v[123] = "255", v[124] = "255", v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    // The damage comes first, then the event whose two zero factors leave the shot no speed. The
    // turret fires this same particle, so kShotDamage counts for its shots too.
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", S::kShotDamage)}},
                  LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

// The menu's select; then, from the Meadow's first frame: stand a second,
// walk north, then north-west to the doorway's line (the Meadow's time warp
// slows the walk from 3 s), wait for the door, step through and hold there
// under fire, looking a little to the right (toward the soldier's cover) and
// back, then walk on north into the exit.
std::string MeadowSoldierScript()
{
    PadScriptWriter script;
    script.Note("The soldier's scene: to the doorway, through it, into the exit.");
    // Shared with the save point's walk, which also goes on at frame 460: a change to the length
    // of MeadowDoorwayWalk touches both scripts.
    MeadowDoorwayWalk(script);
    script.Span(460, 509, {"kPadMoveForward"});
    script.Span(510, 519, {});
    // The 40 frames at 0.8 here and the 40 at -0.8 from frame 780 cancel out, so that the last
    // walk goes north again. Change one span's length or strength and the other has to follow.
    script.Span(520, 559, {}, 0.8f);
    script.Span(560, 779, {});
    script.Span(780, 819, {}, -0.8f);
    script.Span(820, 959, {"kPadMoveForward"});
    return script.Str();
}

LinkEntry At(float seconds, const std::string& event, std::vector<LinkKey> keys, const std::string& target)
{
    // `keys` is this function's own copy. An OpenCloseDoor event ends up with eD, DoorStatus, eS,
    // eA: the delay in front, the target behind the event's own keys.
    keys.insert(keys.begin(), LinkKey::Float("eD", seconds));
    keys.push_back(LinkKey::Int("eS", 21));
    keys.push_back(LinkKey::Text("eA", target));
    return LinkEntry{event, keys};
}

} // namespace

std::vector<ActorTypeDescription> SampleSoldierTypes()
{
    using N = PropertyNode;
    // One type serves both the soldier and the sentry, so each value set here changes both.
    ActorTypeDescription soldier;
    soldier.name = S::kType;
    soldier.code = "HumanAI";
    soldier.mesh = FigureMesh(FigureKind::kSoldier);
    soldier.meshBounds = FigureMeshBounds(FigureKind::kSoldier);
    soldier.collisionParts = {{N::Vector("Pos", {0.0f, 0.5f, 0.0f}), N::Vector("Size", {0.5f, 0.5f, 0.5f}),
                               N::Text("Type", "S")}};
    soldier.hasVariables = true;
    // Chances are 0 or 1 and the least and greatest number of cover shots are equal, which keeps
    // the scene repeatable. Health and MaxHealth both take kHealth, so that it starts unhurt.
    soldier.variables = {
        N::Int("Type", 0x21), N::Int("Collides", 2), N::Float("Mass", 80.0f), N::Float("Gravity", 1.0f),
        N::Int("KavanAIType", 1), N::Float("VisionEyeHeight", 1.6f), N::Float("Health", S::kHealth),
        N::Float("MaxHealth", S::kHealth), N::Text("InitialState", "Patrol"),
        N::Float("SOUNDRADIUS", S::kSoundRadius), N::Float("SIGHTRADIUS", S::kSightRadius),
        N::Int("CONEVISION", 1), N::Float("SXZAngle", 75.0f), N::Float("SYAngle", 45.0f),
        N::Float("TurningSpeed", 180.0f), N::Int("CloseRangeChance", 0), N::Int("MediumRangeChance", 1),
        N::Int("LongRangeChance", 0), N::Float("CloseRangeDist", 3.0f), N::Float("MediumRangeDist", 12.0f),
        N::Float("LongRangeDist", 20.0f), N::Text("WeaponName1", S::kRifle), N::Text("WeaponPoint1", "Muzzle"),
        N::Float("WeaponRange1", 20.0f),
        // The soldier's own: it calls out, looks for cover within 8 and,
        // at first sight, always takes it.
        N::Int("CALLSOUT", 1), N::Float("COVERRADIUS", S::kCoverRadius), N::Int("MinCoverShots", 2),
        N::Int("MaxCoverShots", 2), N::Int("LogicAttackChance", 0), N::Int("LogicCoverChance", 1),
        N::Int("LogicInitialAttackChance", 0), N::Int("LogicInitialCoverChance", 1),
        N::Text("LDSound", "S=0"), N::Text("MDSound", "S=1"), N::Text("HDSound", "S=1")};
    // Two pairs of modes share an animation: both pop-ups play SoldierShoot and both deaths
    // SoldierFall. The fire links below hang on SoldierShoot.anm itself, at 0.2 s of its 0.6 s.
    soldier.modes = FigureGaitModes({SampleMode("CoverSquat", "SoldierSquat", 0),
                                     SampleMode("SquatPopup", "SoldierShoot", 1),
                                     SampleMode("SquatPopupShoot", "SoldierShoot", 1),
                                     SampleMode("FallForwardDeath", "SoldierFall", 1),
                                     SampleMode("Death", "SoldierFall", 1)});
    ListUserModes(soldier);
    // Each pop-up fires once, a third of the way up.
    soldier.linkLists = {EnemyFireLinks("$/Data/Animations/SoldierShoot.anm", 0.2f)};
    // WeaponPoint1 above refers to this point by name, so a rename has to touch both.
    soldier.hotPoints = {TypeHotPoint{"Muzzle", 1, {0.2f, 0.6f, -0.5f}}};

    // The soldier's WeaponName1 holds this same path. With the least and greatest number of fires
    // both 1, it fires single shots.
    ActorTypeDescription rifle;
    rifle.name = S::kRifle;
    rifle.code = "EnemyWeapon";
    rifle.hasVariables = true;
    rifle.variables = {N::Text("ewPartName", S::kShot), N::Int("ewMinFires", 1), N::Int("ewMaxFires", 1),
                       N::Float("ewReloadTime", 0.2f), N::Text("PrimarySound", "S=1")};

    // The door: category 4 (doors), solid, on its two-node path.
    ActorTypeDescription door;
    door.name = "$/Data/Actors/Soldier/Door.atr";
    door.code = "Door";
    door.mesh = "$/Data/Meshes/DoorwayDoor.geo";
    // The centre comes first, then half sizes, while the collision box below takes full sizes:
    // 0.12 here and 0.24 there are the same thickness.
    door.meshBounds = {0.0f, S::kDoorHeight * 0.5f, 0.0f, S::kDoorWidth * 0.5f, S::kDoorHeight * 0.5f, 0.12f,
                       0.0f, 0.0f, 0.0f};
    door.collisionParts = {{N::Vector("Pos", {0.0f, S::kDoorHeight * 0.5f, 0.0f}),
                            N::Vector("Size", {S::kDoorWidth, S::kDoorHeight, 0.24f}), N::Text("Type", "B")}};
    door.hasVariables = true;
    door.variables = {N::Int("Type", 4), N::Int("Collides", 1)};

    ActorTypeDescription marker;
    marker.name = "$/Data/Actors/Soldier/CoverMarker.atr";
    marker.code = "AIMarker";
    marker.hasVariables = true;
    marker.variables = {N::Int("MARKER_TYPE", 6), N::Int("COVER_TYPE", 0), N::Int("STEPOUT_DIR", 3),
                        N::Float("COVER_MINRANGE", 3.0f)};

    ActorTypeDescription region;
    region.name = "$/Data/Actors/Soldier/FallRegion.atr";
    region.code = "FallDeathRegion";

    // A bare region: its size, text and link are set on the placed actor in AddMeadowSoldiers.
    ActorTypeDescription notice;
    notice.name = "$/Data/Actors/Soldier/DoorNotice.atr";
    notice.code = "BoxRegion";

    ActorTypeDescription exit;
    exit.name = "$/Data/Actors/Soldier/GrottoExit.atr";
    exit.code = "LevelExitObject";
    exit.hasVariables = true;
    exit.variables = {N::Float("LevelExitRadius", S::kExitRadius), N::Float("LevelExitHeight", 3.0f),
                      N::Text("LevelExitDestinationLevelName", "$/Data/Levels/Grotto/Grotto.atr")};

    ActorTypeDescription alarm;
    alarm.name = "$/Data/Actors/Soldier/AlarmBox.atr";
    alarm.code = "AlarmBox";
    alarm.hasVariables = true;
    // The type holds only the alarm's own reach, time and state; what the alarm sets off is linked
    // on the placed box.
    alarm.variables = {N::Float("AlarmRadius", S::kAlarmRadius), N::Float("AlarmTime", 30.0f),
                       N::Text("AlertState", "Wander")};

    // The turret: the figure's hips turn it (yaw), its chest tilts (pitch);
    // each "Fire" sends a shot from the chest along the aim.
    ActorTypeDescription turret;
    turret.name = "$/Data/Actors/Soldier/Turret.atr";
    turret.code = "TurretObject";
    turret.mesh = FigureMesh(FigureKind::kTurret);
    turret.meshBounds = FigureMeshBounds(FigureKind::kTurret);
    turret.hasVariables = true;
    // The bone numbers are those Pose uses: 0 for the hips, 1 for the chest.
    turret.variables = {N::Int("TurretType", 0), N::Float("AutoTurretRadius", S::kTurretRadius),
                        N::Int("YRotationBone", 0), N::Int("XRotationBone", 1), N::Float("MaxYRotation", 90.0f),
                        N::Float("MaxXRotation", 45.0f), N::Float("YRotationSpeed", 180.0f),
                        N::Float("XRotationSpeed", 180.0f), N::Float("SFre", 1.0f), N::Float("TErr", 0.0f)};
    turret.modes = {SampleMode("Idle", "FigureSway", 0), SampleMode("Fire", "TurretFire", 1)};
    turret.hasUserModes = true;
    // Written out by hand, so these names have to follow the modes above.
    turret.userModes = {"Idle", "Fire"};
    // The shot hangs on the animation, not on the mode: it leaves 0.1 s into TurretFire.anm, which
    // lasts 0.5 s and holds the figure still. The animation has to stay longer than that delay.
    TypeLinkList burst;
    burst.animation = "$/Data/Animations/TurretFire.anm";
    LinkBlock spawn;
    spawn.cause = "Time";
    spawn.causeKeys = {LinkKey::Float("Time", 0.1f)};
    spawn.events = {LinkEntry{"SpawnParticle", {LinkKey::Text("Name", S::kShot), LinkKey::Text("HPName", "Barrel")}}};
    burst.links = {spawn};
    turret.linkLists = {burst};
    // HPName in the link above asks for the point by this name.
    turret.hotPoints = {TypeHotPoint{"Barrel", 1, {0.0f, 0.6f, -0.5f}}};

    // The dummy: a body of AI type 2, which no AI chooses and turrets do.
    ActorTypeDescription dummy;
    dummy.name = "$/Data/Actors/Soldier/Dummy.atr";
    dummy.code = "AITarget";
    dummy.mesh = FigureMesh(FigureKind::kDummy);
    dummy.meshBounds = FigureMeshBounds(FigureKind::kDummy);
    dummy.collisionParts = {{N::Vector("Pos", {0.0f, 1.2f, 0.0f}), N::Vector("Size", {2.4f, 2.4f, 2.4f}),
                             N::Text("Type", "S")}};
    dummy.hasVariables = true;
    // At 3 a shot, 1000 health lasts through 333 hits (999) and ends with the next.
    dummy.variables = {N::Int("Type", 1), N::Int("Collides", 1), N::Int("KavanAIType", 2),
                       N::Float("Health", 1000.0f), N::Float("MaxHealth", 1000.0f)};

    // The Grotto's sky: a large box round the camera, in a dusk blue.
    ActorTypeDescription sky;
    // The Sky flight level places this same type as its backdrop, so a change here shows there as
    // well.
    sky.name = "$/Data/Actors/Soldier/GrottoSky.atr";
    sky.code = "Sky";
    sky.mesh = "$/Data/Meshes/GrottoSky.geo";
    // Half sizes of 60, matching the box from -60 to 60 that SampleSoldierFiles writes for this
    // mesh.
    sky.meshBounds = {0.0f, 0.0f, 0.0f, 60.0f, 60.0f, 60.0f, 0.0f, 0.0f, 0.0f};
    sky.hasVariables = true;
    sky.variables = {N::Float("Y", -SampleGrottoDevices::kSkyDrop)};

    using G = SampleGrottoDevices;
    ActorTypeDescription generator;
    generator.name = "$/Data/Actors/Soldier/StoneGenerator.atr";
    generator.code = "GeneratorObject";
    generator.hasVariables = true;
    // Both slots make the same type of stone and differ by the name given to it; their quantities,
    // 2 and 1, add up to three.
    generator.variables = {N::Float("OffsetY", 1.0f),
                           N::Text("Actor0", "$/Data/Actors/Stone/Stone.atr"),
                           N::Text("Actor1", "$/Data/Actors/Stone/Stone.atr"),
                           N::Text("ActorName0", G::kFirstStone),
                           N::Text("ActorName1", G::kSecondStone),
                           N::Int("Sequential", 1),
                           N::Int("ActorQuantity0", 2),
                           N::Int("ActorQuantity1", 1),
                           N::Float("SpawnInterval", G::kInterval),
                           N::Float("WaitInterval", G::kWait),
                           N::Int("TotalSpawns", G::kTotal),
                           N::Int("ActiveSpawns", -1)};
    return {soldier, rifle, door, marker, region, notice, exit, alarm, turret, dummy, sky, generator};
}

std::vector<std::vector<float>> FarWallCourses()
{
    // The wall's first two courses (each 2 high, the second a unit shorter
    // at each end); the doorway cuts both, a lintel closes the second.
    const float left = S::kDoorX - S::kDoorWidth * 0.5f, right = S::kDoorX + S::kDoorWidth * 0.5f;
    const float top = kFloor + S::kDoorHeight;
    // Each entry is a low corner, then a high corner, as Boxes takes them. With a door 3 high, top
    // is 1.5 and the lintel fills 1.5 to 2.5; the door has to stay under 4 high, where no lintel
    // would be left.
    return {{-20.0f, -1.5f, -0.5f, left, 0.5f, 0.5f},  {right, -1.5f, -0.5f, 20.0f, 0.5f, 0.5f},
            {-19.0f, 0.5f, -0.5f, left, 2.5f, 0.5f},   {right, 0.5f, -0.5f, 19.0f, 2.5f, 0.5f},
            {left, top, -0.5f, right, 2.5f, 0.5f}};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleSoldierFiles()
{
    // Kept in named strings because begin() and end() below must come from the same object; two
    // calls would give iterators into two different temporaries.
    const std::string shot = ShotParticle();
    const std::string script = MeadowSoldierScript();
    // The names lack the "$/" that types and links put in front of them; the part after it has to
    // match.
    return {{"Data/Meshes/DoorwayDoor.geo", DoorMesh()},
            {"Data/Meshes/GrottoSky.geo",
             Boxes("$/Data/Textures/water_dxt5.dds", {{-60.0f, -60.0f, -60.0f, 60.0f, 60.0f, 60.0f}}, 0xFF5070B0u)},
            {"Data/Animations/SoldierSquat.anm", Pose(1.0f, 0.9f, 0.9f, 0.0f)},
            {"Data/Animations/SoldierShoot.anm", Pose(0.6f, 0.3f, 0.0f, 0.0f)},
            {"Data/Animations/SoldierFall.anm", Pose(1.0f, 0.0f, 0.5f * kPi, 0.0f)},
            {"Data/Animations/TurretFire.anm", Pose(0.5f, 0.0f, 0.0f, 0.0f)},
            {"Data/particle/soldier/rifle_shot.parx", std::vector<uint8_t>(shot.begin(), shot.end())},
            {"Data/PadScripts/MeadowSoldier.txt", std::vector<uint8_t>(script.begin(), script.end())}};
}

void AddDoorwayNodes(NavDataDescription& graph)
{
    // South goes in first. kSouthNode and kNorthNode have to match the places these two nodes take
    // in graph.nodes, so the number of nodes added before this call matters.
    for (float z : {S::kNodeSouthZ, S::kNodeNorthZ}) {
        NavNodeDescription node;
        node.position = {S::kDoorX, 0.0f, z};
        // The index of the link pushed after the loop: with 5 links in the graph, both nodes store
        // 5 and the push fills entry 5. Pushing the link first would make both indices one too
        // high.
        node.connections = {int32_t(graph.links.size())};
        graph.nodes.push_back(node);
    }
    // Type 8: the nearest door decides.
    graph.links.push_back(NavLinkDescription{S::kSouthNode, S::kNorthNode, 8, {}});
}

void AddMeadowSoldiers(InstanceFileWriter& writer)
{
    // The door's track: the first node is the shut place, the second the open one, and the time on
    // the second is how long the slide between them takes.
    PathDescription slide;
    slide.name = "door_slide";
    slide.id = kDoorPathId;
    slide.type = "Open";
    PathNodeDescription shut, open;
    shut.position = {S::kDoorX, kFloor, S::kWallZ};
    open.position = {S::kDoorOpenX, kFloor, S::kWallZ};
    open.time = S::kDoorSlide;
    slide.nodes = {shut, open};
    writer.Object(PathObject(slide));
    InstanceActor door = PlacedActor("$/Data/Actors/Soldier/Door.atr", S::kDoorName, {S::kDoorX, kFloor, S::kWallZ}, 63);
    door.properties.push_back(PropertyNode::Int("PathId", kDoorPathId));
    // Status 1 and lock 1 are shut and locked; the director's events later set both to 0.
    door.properties.push_back(PropertyNode::Int("DoorStatus", 1));
    door.properties.push_back(PropertyNode::Int("LockedStatus", 1));
    writer.Actor(door);
    // What a player who comes to the shut door is told. A region holds the
    // points of its bottom face only by rounding: it reaches half a unit
    // into the ground.
    const float noticeNorth = S::kWallZ - 0.5f;
    // Its centre lies 1 above the floor and it is 3 high, so it spans -2.0 to 1.0 around a ground
    // of -1.5. In z the centre is the mean of its two ends.
    InstanceActor notice = PlacedActor("$/Data/Actors/Soldier/DoorNotice.atr", S::kNoticeName,
        {S::kDoorX, kFloor + 1.0f, 0.5f * (S::kNoticeSouthZ + noticeNorth)}, 75);
    // The depth comes out positive only while kNoticeSouthZ is less than kWallZ - 0.5.
    notice.properties.push_back(PropertyNode::Vector("Scale", {S::kNoticeWidth, 3, noticeNorth - S::kNoticeSouthZ}));
    notice.properties.push_back(PropertyNode::Int("TurnOn", 1));
    LinkBlock told;
    told.cause = "Entered by player with";
    told.events = {LinkEntry{"DM:T", {LinkKey::Text("w_tmf", "$/Data/Text/Levels.txm"),
                                      LinkKey::Int("w_tmn", S::kNoticeText),
                                      LinkKey::Text("Font", "$/Data/Fonts/Message.fnt"), LinkKey::Float("Time", 2.0f),
                                      LinkKey::Float("Scale", 0.5f), LinkKey::Float("ScrX", 0.5f),
                                      LinkKey::Float("ScrY", 0.3f), LinkKey::Int("Vert", 2), LinkKey::Int("SB", 1)}}};
    notice.links = {told};
    writer.Actor(notice);

    // The marker faces the doorway (its front, -z, turned by its yaw).
    const float yaw = std::atan2(S::kMarkerX - S::kDoorX, S::kMarkerZ - S::kWallZ) * 180.0f / kPi;
    InstanceActor marker =
        PlacedActor("$/Data/Actors/Soldier/CoverMarker.atr", S::kMarkerName, {S::kMarkerX, kFloor, S::kMarkerZ}, 64);
    marker.properties.push_back(PropertyNode::Vector("Rot", {0, yaw, 0}));
    marker.properties.push_back(PropertyNode::Int("TurnOn", 1));
    writer.Actor(marker);
    // Lies over the cover place with the marker's yaw, its centre half a unit further in z. At 6
    // high around the floor it reaches from -4.5 to 1.5.
    InstanceActor region = PlacedActor("$/Data/Actors/Soldier/FallRegion.atr", S::kRegionName,
                                  {S::kMarkerX, kFloor, S::kMarkerZ + 0.5f}, 65);
    region.properties.push_back(PropertyNode::Vector("Scale", {4, 6, 4}));
    region.properties.push_back(PropertyNode::Vector("Rot", {0, yaw, 0}));
    region.properties.push_back(PropertyNode::Int("TurnOn", 1));
    writer.Actor(region);

    // The director's blow is addressed to this name, so the sentry of the same type is not its
    // target.
    InstanceActor soldier = PlacedActor(S::kType, S::kName, {S::kStartX, kFloor, S::kStartZ}, 66);
    soldier.properties.push_back(PropertyNode::Int("TurnOn", 1));
    writer.Actor(soldier);

    // In line with the doorway in x, so that the pad script's last walk north leads into it.
    writer.Actor(PlacedActor("$/Data/Actors/Soldier/GrottoExit.atr", S::kExitName, {S::kDoorX, kFloor, S::kExitZ}, 67));

    InstanceActor alarm = PlacedActor("$/Data/Actors/Soldier/AlarmBox.atr", S::kAlarmName, {S::kAlarmX, kFloor, S::kAlarmZ}, 69);
    alarm.properties.push_back(PropertyNode::Int("TurnOn", 1));
    // Each change counts in the level's M9; the alarm wakes the turret.
    LinkBlock sounded;
    // The events run at every change without a test, so "Turn on" is sent again each time the
    // count goes up.
    sounded.cause = "AlarmboxChanged";
    sounded.events = {LinkEntry{"Calc.", {LinkKey::Text("F", "M9 = M9 + 1")}},
                      LinkEntry{"Turn on", {LinkKey::Int("eS", 21), LinkKey::Text("eA", S::kTurretName)}}};
    alarm.links = {sounded};
    writer.Actor(alarm);
    InstanceActor sentry = PlacedActor(S::kType, S::kSentryName, {S::kSentryX, kFloor, S::kSentryZ}, 70);
    // Half a turn, so that its front points to +z instead of -z.
    sentry.properties.push_back(PropertyNode::Vector("Rot", {0, 180, 0}));
    sentry.properties.push_back(PropertyNode::Int("TurnOn", 1));
    writer.Actor(sentry);

    // Placed without TurnOn, unlike the sentry: it waits for the alarm's "Turn on", and setting
    // the property here would take that role from the alarm.
    writer.Actor(PlacedActor("$/Data/Actors/Soldier/Turret.atr", S::kTurretName, {S::kTurretX, kFloor, S::kTurretZ}, 73));
    // Shares the turret's x, so the line between them runs straight along z.
    writer.Actor(PlacedActor("$/Data/Actors/Soldier/Dummy.atr", S::kDummyName, {S::kTurretX, kFloor, S::kDummyZ}, 74));

    // The scene's director: the door's three events and the blow.
    InstanceActor director = PlacedActor("$/Data/Actors/Director/Director.atr", "soldier_director", {0, 0, 0}, 68);
    LinkBlock setup;
    setup.cause = "Setup";
    // The first try meets a locked door only while kTryOpen is earlier than kUnlock, and kOpen
    // must not come before kUnlock. The notice goes off at kOpen as well, so that nobody is told
    // about a shut door once it opens.
    setup.events = {At(S::kTryOpen, "OpenCloseDoor", {LinkKey::Int("DoorStatus", 0)}, S::kDoorName),
                    At(S::kUnlock, "LockUnlockDoor", {LinkKey::Int("LockedStatus", 0)}, S::kDoorName),
                    At(S::kOpen, "OpenCloseDoor", {LinkKey::Int("DoorStatus", 0)}, S::kDoorName),
                    At(S::kOpen, "Turn off", {}, S::kNoticeName),
                    At(S::kBlowTime, "Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", S::kBlow)}, S::kName)};
    director.links = {setup};
    writer.Actor(director);
}

void AddGrottoDevices(InstanceFileWriter& writer)
{
    using G = SampleGrottoDevices;
    writer.Actor(PlacedActor("$/Data/Actors/Soldier/GrottoSky.atr", G::kSkyName, {0, 0, 0}, 60));
    // Turned on from the start, so no link has to set it going.
    InstanceActor generator = PlacedActor("$/Data/Actors/Soldier/StoneGenerator.atr", G::kGeneratorName, {-3, 0, 8}, 61);
    generator.properties.push_back(PropertyNode::Int("TurnOn", 1));
    writer.Actor(generator);
}

} // namespace Tools
