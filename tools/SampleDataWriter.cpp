#include "tools/SampleDataWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "tools/ActorTypeWriter.h"
#include "tools/AmbientVolumeWriter.h"
#include "tools/AnimatedTextureWriter.h"
#include "tools/DdsWriter.h"
#include "tools/GameDescriptionWriter.h"
#include "tools/GameHistoryWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/PerformanceWriter.h"
#include "tools/PrecacheListWriter.h"
#include "tools/SampleArena.h"
#include "tools/SampleArms.h"
#include "tools/SampleCreatures.h"
#include "tools/SampleEffects.h"
#include "tools/SampleFonts.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SamplePause.h"
#include "tools/SampleGrove.h"
#include "tools/SampleRange.h"
#include "tools/SampleLedge.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleFigures.h"
#include "tools/SampleFileWriter.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleMultiplayerTexts.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleRide.h"
#include "tools/SampleMoves.h"
#include "tools/SampleSavePoint.h"
#include "tools/SampleSky.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleTextures.h"
#include "tools/SampleWays.h"
#include "tools/SampleWildWays.h"
#include "tools/SampleWilds.h"
#include "tools/SoundBankWriter.h"
#include "tools/StaticGeometryWriter.h"
#include "tools/SwooshFileWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

namespace Tools {

namespace fs = std::filesystem;

const char* const SampleDataSet::kFirstLevel = "$/Data/Levels/Meadow/Meadow.atr";
const char* const SampleDataSet::kSecondLevel = "$/Data/Levels/Grotto/Grotto.atr";
const char* const SampleDataSet::kFrontEndScreen = SampleFrontEnd::kScreen;
const char* const SampleDataSet::kMeadowWalk = "$/Data/PadScripts/MeadowWalk.txt";

std::vector<std::string> SampleDataSet::FirstLevelActors()
{
    return {"gate", "lantern_east", "lantern_west", "flame", "stone", "keeper", "camera_pull", "wanderer", "world",
            "lamp", "sun", "sky_light", "low_gravity", "director", "beacon", "beacon_mate", "panel_start",
            "panel_quit", "figure", "far_wall", "spinner_near", "spinner_far", "archivist", "post", "player", "hazard",
            "abyss", "creature", "pool_water", "pool_shallows", "ledge_block", "ledge_lip", "save_point",
            "save_point_mark", "hazard_fire", "meadow_sky", "door_notice", "pool"};
}

std::vector<std::string> SampleDataSet::SecondLevelActors()
{
    return {"pool_lantern", "pool_stone", "grotto_floor", "grotto_figure", "player", "meadow_exit", "meadow_exit_arch"};
}

namespace {

class Writer {
public:
    explicit Writer(const fs::path& root) : m_root(root) {}

    // The name an archive member has: its path under the data root, so that
    // the set moves with its folder.
    std::string Member(const std::string& dollarName) const
    {
        return dollarName.substr(2);  // after "$/"
    }

    bool File(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        fs::path path = m_root / relative;
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            m_error = "cannot write " + path.string();
            return false;
        }
        return true;
    }

    bool File(const std::string& relative, const std::string& text)
    {
        return File(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // The sample fonts, or the reason there are none.
    bool Fonts()
    {
        std::vector<SampleFontFile> files;
        if (!SampleFontFiles(&files, &m_error))
            return false;
        for (const SampleFontFile& file : files)
            if (!File(file.path, file.bytes))
                return false;
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    fs::path m_root;
    std::string m_error;
};

LinkKey Target(const std::string& actorName)
{
    return LinkKey::Text("eA", actorName);
}

LinkBlock Block(const std::string& cause, std::vector<LinkKey> causeKeys, std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = cause;
    block.causeKeys = std::move(causeKeys);
    block.events = std::move(events);
    return block;
}

// ---- The game actors' sample: a post far north, out of update range ----

InstanceActor Placed(const std::string& type, const std::string& name, std::vector<float> position, int32_t id);

// A plain game actor of code "Actor" with health, in the category that
// leaves the level on death; its "Died" link marks it on its way out.
ActorTypeDescription PostType()
{
    ActorTypeDescription post;
    post.name = "$/Data/Actors/Post/Post.atr";
    post.code = "Actor";
    post.hasVariables = true;
    post.variables = {PropertyNode::Float("Health", 20.0f)};
    return post;
}

InstanceActor PostInstance()
{
    InstanceActor post = Placed("$/Data/Actors/Post/Post.atr", "post", {-5, 0, 70}, 55);
    post.properties.push_back(PropertyNode::Int("Type", 0x08000000));
    LinkBlock died;
    died.cause = "Died";
    died.events = {LinkEntry{"Set", {LinkKey::Int("on", 2)}}};
    post.links = {died};
    return post;
}

// The director hits the post at 3.5 s and kills it at 4 s.
std::vector<LinkEntry> DirectorHitsThePost()
{
    auto hit = [](float seconds) {
        return LinkEntry{"Damage", {LinkKey::Float("eD", seconds), LinkKey::Int("Who", 7), LinkKey::Float("Damage", 10.0f),
                                    LinkKey::Int("eS", 21), Target("post")}};
    };
    return {hit(3.5f), hit(4.0f)};
}

// The keeper's own script, started by the level's set-up: counters, level
// variables, history, the clock, its key sequence and a save-device check.
// What it ends with (run long enough, about seven seconds): counters 8, 1
// and 0; M1 10, M2 25, M3 35, M4 2 (the clock causes of the "tod." and of
// the level's end of loading), M5 1, M6 3 (the history item "Level"), M7 77
// (the copy of "Health" into a spare item of the cheats); the clock at 06:30; the time warp over, with both
// factors 0.5.
std::vector<LinkBlock> KeeperLinks()
{
    return {
        Block("Setup", {},
              {{"Start timer", {LinkKey::Float("eD", 1.0f)}},
               {"CounterE", {LinkKey::Int("A", 0), LinkKey::Int("N", 1), LinkKey::Int("V", 5)}},
               {"Calc.", {LinkKey::Text("F", "M1 = 10, M2 = M1 * 2 + X"), LinkKey::Int("x", 2), LinkKey::Int("co", 1)}},
               {"Hist", {LinkKey::Int("Fnc", 0), LinkKey::Text("HstF", "SaveFile"), LinkKey::Int("Itm", 2),
                         LinkKey::Int("Val", 77)}},
               {"HistCopy", {LinkKey::Text("SF", "SaveFile"), LinkKey::Int("S1", 2), LinkKey::Int("S2", 2),
                             LinkKey::Text("TF", "Cheats"), LinkKey::Int("T1", 5)}},
               {"tod.", {LinkKey::Int("A", 1), LinkKey::Int("H", 6), LinkKey::Int("M", 30)}},
               {"KeySeq.", {LinkKey::Int("A", 1), LinkKey::Text("S", "dawn")}},
               {"Language.", {LinkKey::Int("A", 1), LinkKey::Int("L", 1)}},
               {"MemU.", {LinkKey::Int("A", 5), LinkKey::Text("FNam", "keeper")}}}),
        // Once a second while counter 1 is below 8.
        Block("Timer Expired", {},
              {{"lc_count", {LinkKey::Int("C", 2), LinkKey::Int("V1", 8), LinkKey::Int("N", 1)}},
               {"CounterE", {LinkKey::Int("A", 1), LinkKey::Int("N", 1), LinkKey::Int("V", 1)}},
               {"Timer", {LinkKey::Int("A", 0), LinkKey::Float("T", 1.0f)}}}),
    };
}

// The keeper type's links: what its own script sets off.
std::vector<LinkBlock> KeeperTypeLinks()
{
    return {
        // Counter 1 reaching 8: half speed for two seconds, the rest of the key sequence, the history.
        Block("Counter", {LinkKey::Int("N", 1), LinkKey::Int("C", 0), LinkKey::Int("V", 8)},
              {{"TimeWarp", {LinkKey::Float("D", 2.0f), LinkKey::Float("C", 0.5f), LinkKey::Float("O", 0.5f)}},
               {"KeySeq.", {LinkKey::Int("A", 1), LinkKey::Text("S", "dusk")}},
               {"Hist", {LinkKey::Int("Fnc", 1), LinkKey::Text("HstF", "SaveFile"), LinkKey::Int("Itm", 1),
                         LinkKey::Int("Val", 3)}},
               {"Calc.", {LinkKey::Text("F", "M6 = X"), LinkKey::Int("x", 1), LinkKey::Text("hf", "SaveFile"),
                          LinkKey::Int("hi", 1)}}}),
        Block("KeySeq", {},
              {{"CounterE", {LinkKey::Int("A", 2), LinkKey::Int("N", 2)}}, {"Calc.", {LinkKey::Text("F", "M3 = M1 + M2")}}}),
        // The clock between six and seven, with "Health" set.
        Block("Tod", {LinkKey::Int("D", -1), LinkKey::Int("H", -1), LinkKey::Int("M", -1)},
              {{"lc_tod", {LinkKey::Int("C", 0), LinkKey::Text("T1", "6:00"), LinkKey::Text("T2", "7:00")}},
               {"lc_hist", {LinkKey::Int("C", 0), LinkKey::Int("V1", 77), LinkKey::Text("H", "SaveFile"), LinkKey::Int("N", 2)}},
               {"Calc.", {LinkKey::Text("F", "M4 = M4 + 1")}}}),
        // The save device answered the existence check, whatever it found.
        Block("MemU", {LinkKey::Int("C", 32), LinkKey::Int("S", 2)},
              {{"lc_lang", {LinkKey::Int("C", 0), LinkKey::Int("L", 1)}},
               {"Calc.", {LinkKey::Text("F", "M5 = 1, M7 = X"), LinkKey::Int("x", 1), LinkKey::Text("hf", "Cheats"),
                          LinkKey::Int("hi", 5)}}}),
    };
}

// The director's script, started by the level's set-up alone: at 2.8 s a
// pale blue-white flash (a hurt player's flash is red), a shake, the fog closing in, the camera's height, the radial
// blur and the group "cellar"; at 3 s it damages the gate and spawns a stone
// (named "<spawned>") at (-2, 0, 4); at 3.5 s the gate's second wound kills
// it (its "Died" link turns the lanterns invisible); at 4 s the blur goes.
// The post's hits at 3.5 s and 4 s are added to the same block. The Meadow
// stays until the player leaves it by a way on or dies.
std::vector<LinkBlock> DirectorLinksWithoutPost()
{
    auto at = [](float seconds, std::vector<LinkKey> keys) {
        keys.insert(keys.begin(), LinkKey::Float("eD", seconds));
        return keys;
    };
    return {Block(
        "Setup", {},
        {{"Screen flash", at(2.8f, {LinkKey::Float("Red", 0.75f), LinkKey::Float("Green", 0.85f), LinkKey::Float("Blue", 1.0f),
                                   LinkKey::Float("Alpha", 0.5f), LinkKey::Float("Time", 0.3f)})},
         {"Screen shake", at(2.8f, {LinkKey::Float("Time", 0.5f), LinkKey::Float("Magnitude", 0.2f)})},
         {"Fog", at(2.8f, {LinkKey::Int("A", 0x28), LinkKey::Float("f_bd", 10.0f), LinkKey::Float("f_t", 0.6f)})},
         {"Camera", at(2.8f, {LinkKey::Int("Do", 0x200), LinkKey::Float("AYO", 1.0f)})},
         {"PostRB", at(2.8f, {LinkKey::Int("C", 0x202020)})},
         {"Group.", at(2.8f, {LinkKey::Int("A", 5), LinkKey::Text("G", "cellar")})},
         {"Damage", at(3.0f, {LinkKey::Int("Who", 7), LinkKey::Float("Damage", 30.0f), LinkKey::Int("eS", 21), Target("gate")})},
         {"SpawnActor", at(3.0f, {LinkKey::Text("Actor", "$/Data/Actors/Stone/Stone.atr"), LinkKey::Int("PKind", 2),
                                  LinkKey::Float("OffsetX", -2.0f), LinkKey::Float("OffsetZ", 4.0f)})},
         {"Damage", at(3.5f, {LinkKey::Int("Who", 7), LinkKey::Float("Damage", 30.0f), LinkKey::Int("eS", 21), Target("gate")})},
         {"PostRB", at(4.0f, {LinkKey::Int("A", 2)})},
         // The meadow's fountain of sparks with trails and glowing sub-particles.
         {"SpawnParticle", at(0.5f, {LinkKey::Text("Name", "data\\particle\\meadow_fountain.eff"),
                                     LinkKey::Int("FollowActor", 1)})}})};
}

// The skinned figure: it sways its hips (a plain animation) for two
// seconds, then nods (a CED one); both loop (play mode 0: mode 1 plays once
// and holds the last frame).
ActorTypeDescription Figure()
{
    ActorTypeDescription figure;
    figure.name = "$/Data/Actors/Figure/Figure.atr";
    figure.code = "Object";
    figure.mesh = "$/Data/Meshes/Figure.geo";
    figure.meshBounds = {0.0f, 1.0f, 0.0f, 0.5f, 1.1f, 0.5f, 0.0f, 0.0f, 0.0f};
    TypeMode sway;
    sway.name = "Sway";
    sway.animations.push_back(TypeAnimation{"$/Data/Animations/FigureSway.anm", "", 1.0f, 0, 1.0f});
    TypeMode nod;
    nod.name = "Nod";
    nod.animations.push_back(TypeAnimation{"$/Data/Animations/FigureNod.anm", "", 1.0f, 0, 1.0f});
    figure.modes = {sway, nod};
    figure.hasUserModes = true;
    figure.userModes = {"Sway", "Nod"};
    LinkBlock wait;
    wait.cause = "Setup";
    wait.events = {LinkEntry{"Start timer", {LinkKey::Float("eD", 2.0f)}}};
    LinkBlock turn;
    turn.cause = "Timer Expired";
    turn.events = {LinkEntry{"Change mode", {LinkKey::Text("New", "Nod")}}};
    figure.links = {wait, turn};
    return figure;
}

// The actor types of the sample: a gate that is a platform, lanterns, a
// flame (placed in a lantern's block, a nested actor), stones and the
// keeper of the script's numbers.
std::vector<std::pair<std::string, ActorTypeDescription>> ActorTypes(bool patched)
{
    ActorTypeDescription gate;
    gate.name = "$/Data/Actors/Gate/Gate.atr";
    gate.code = "Platform";
    gate.hasVariables = true;
    gate.variables = {PropertyNode::Float("Health", 50.0f)};
    TypeMode closed;
    closed.name = "Closed";
    TypeMode open;
    open.name = "Open";
    gate.modes = {closed, open};
    gate.hasUserModes = true;
    gate.userModes = {"Closed", "Open"};
    gate.hotPoints = {TypeHotPoint{"Hinge", 0, {0.0f, 1.0f, 0.0f}}};

    ActorTypeDescription lantern;
    lantern.name = "$/Data/Actors/Lantern/Lantern.atr";
    lantern.code = "Object";
    lantern.mesh = "$/Data/Meshes/Lantern.geo";
    lantern.meshBounds = {0.0f, -0.3f, 0.0f, 0.3f, 1.2f, 0.3f, 0.0f, 0.0f, 0.0f};
    lantern.hasVariables = true;
    lantern.variables = {PropertyNode::Float("Health", patched ? 20.0f : 10.0f)};
    // A lantern that is switched on greets the gate.
    LinkBlock greet;
    greet.cause = "Turned on";
    greet.events = {LinkEntry{"Hey", {LinkKey::Int("eS", 21), Target("gate")}}};
    // Lanterns start out dark and light up a second later.
    LinkBlock dark;
    dark.cause = "Setup";
    dark.events = {LinkEntry{"Turn off", {}}, LinkEntry{"Start timer", {LinkKey::Float("eD", 1.0f)}}};
    LinkBlock light;
    light.cause = "Timer Expired";
    light.events = {LinkEntry{"Turn on", {}}};
    lantern.links = {greet, dark, light};

    ActorTypeDescription flame;
    flame.name = "$/Data/Actors/Flame/Flame.atr";
    flame.code = "Actor";
    // The flame is out for the first ten seconds.
    LinkBlock out;
    out.cause = "Setup";
    out.events = {LinkEntry{"Hide", {LinkKey::Float("T", 10.0f)}}};
    flame.links = {out};

    ActorTypeDescription stone;
    stone.name = "$/Data/Actors/Stone/Stone.atr";
    stone.code = "Bouncer";

    ActorTypeDescription wanderer;
    wanderer.name = "$/Data/Actors/Wanderer/Wanderer.atr";
    wanderer.code = "Actor";

    ActorTypeDescription keeper;
    keeper.name = "$/Data/Actors/Keeper/Keeper.atr";
    keeper.code = "Actor";
    keeper.links = KeeperTypeLinks();
    ActorTypeDescription director;
    director.name = "$/Data/Actors/Director/Director.atr";
    director.code = "Actor";
    ActorTypeDescription cameraPull;
    cameraPull.name = "$/Data/Actors/CameraPull/CameraPull.atr";
    cameraPull.code = "CameraAttractor";
    ActorTypeDescription beacon;
    beacon.name = "$/Data/Actors/Beacon/Beacon.atr";
    beacon.code = "Actor";
    ActorTypeDescription panel;
    panel.name = "$/Data/Actors/Panel/Panel.atr";
    panel.code = "Widget";
    ActorTypeDescription lowGravity;
    lowGravity.name = "$/Data/Actors/LowGravity/LowGravity.atr";
    lowGravity.code = "BoxRegion";
    // The meadow's ground: a static mesh (see MeadowGround).
    ActorTypeDescription ground;
    ground.name = "$/Data/Actors/Ground/Ground.atr";
    ground.code = "Actor";
    ground.mesh = "$/Data/Meshes/MeadowGround.geo";
    ground.meshBounds = {2.0f, 0.0f, 5.0f, 32.0f, 2.0f, 35.0f, 0.0f, 0.0f, 0.0f};

    // The Meadow's far wall and the Grotto's floor: static meshes.
    ActorTypeDescription wall;
    wall.name = "$/Data/Actors/Wall/Wall.atr";
    wall.code = "Object";
    wall.mesh = "$/Data/Meshes/MeadowWall.geo";
    wall.meshBounds = {0.0f, 2.25f, 0.0f, 20.0f, 3.75f, 0.7f, 0.0f, 0.0f, 0.0f};
    ActorTypeDescription grottoFloor;
    grottoFloor.name = "$/Data/Actors/GrottoFloor/GrottoFloor.atr";
    grottoFloor.code = "Object";
    grottoFloor.mesh = "$/Data/Meshes/GrottoFloor.geo";
    grottoFloor.meshBounds = {0.0f, 0.0f, 8.0f, 12.0f, 1.0f, 12.0f, 0.0f, 0.0f, 0.0f};

    // The engine's kinds of the world's settings and of its lights.
    ActorTypeDescription world;
    world.name = "$/Data/Actors/World/World.atr";
    world.code = "Deity";
    ActorTypeDescription point;
    point.name = "$/Data/Actors/Lights/PointLight.atr";
    point.code = "Static Light Point";
    ActorTypeDescription sun;
    sun.name = "$/Data/Actors/Lights/SunLight.atr";
    sun.code = "Static Light Sun";
    ActorTypeDescription ambient;
    ambient.name = "$/Data/Actors/Lights/AmbientLight.atr";
    ambient.code = "Static Light Ambient";
    // The Meadow's own ground, round its pool, and the pool as it is drawn.
    ActorTypeDescription meadowGround = ground;
    meadowGround.name = "$/Data/Actors/Ground/MeadowGround.atr";
    meadowGround.mesh = "$/Data/Meshes/MeadowPoolGround.geo";
    meadowGround.meshBounds = {2.0f, 0.0f, 0.5f * (kMeadowSouth + kMeadowNorth), 32.0f, 2.0f,
                               0.5f * (kMeadowNorth - kMeadowSouth), 0.0f, 0.0f, 0.0f};
    const ActorTypeDescription pool = SamplePoolType("$/Data/Actors/PoolWater/Pool.atr", "$/Data/Meshes/MeadowPool.geo");
    // The Meadow's sky: a box round the camera, blue with clouds.
    ActorTypeDescription sky;
    sky.name = "$/Data/Actors/Sky/MeadowSky.atr";
    sky.code = "Sky";
    sky.mesh = "$/Data/Meshes/MeadowSky.geo";
    sky.meshBounds = {0.0f, 0.0f, 0.0f, kSkyHalfSide, kSkyHalfSide, kSkyHalfSide, 0.0f, 0.0f, 0.0f};
    // What a level's default camera looks at.
    ActorTypeDescription proxy;
    proxy.name = "$/Data/Actors/ScreenProxy/ScreenProxy.atr";
    proxy.code = "Widget: Screen proxy";
    return {{"Data/Actors/Gate/Gate.atr", gate},
            {"Data/Actors/Lantern/Lantern.atr", lantern},
            {"Data/Actors/Flame/Flame.atr", flame},
            {"Data/Actors/Stone/Stone.atr", stone},
            {"Data/Actors/Keeper/Keeper.atr", keeper},
            {"Data/Actors/CameraPull/CameraPull.atr", cameraPull},
            {"Data/Actors/Director/Director.atr", director},
            {"Data/Actors/Wanderer/Wanderer.atr", wanderer},
            {"Data/Actors/World/World.atr", world},
            {"Data/Actors/Lights/PointLight.atr", point},
            {"Data/Actors/Lights/SunLight.atr", sun},
            {"Data/Actors/Lights/AmbientLight.atr", ambient},
            {"Data/Actors/LowGravity/LowGravity.atr", lowGravity},
            {"Data/Actors/Beacon/Beacon.atr", beacon},
            {"Data/Actors/Panel/Panel.atr", panel},
            {"Data/Actors/Figure/Figure.atr", Figure()},
            {"Data/Actors/Wall/Wall.atr", wall},
            {"Data/Actors/GrottoFloor/GrottoFloor.atr", grottoFloor},
            {"Data/Actors/Ground/Ground.atr", ground},
            {"Data/Actors/ScreenProxy/ScreenProxy.atr", proxy},
            {"Data/Actors/Sky/MeadowSky.atr", sky},
            {"Data/Actors/Ground/MeadowGround.atr", meadowGround},
            {"Data/Actors/PoolWater/Pool.atr", pool},
            {"Data/Actors/Post/Post.atr", PostType()}};
}

PathNodeDescription PathAt(std::vector<float> position, float time, float stop)
{
    PathNodeDescription node;
    node.position = std::move(position);
    node.time = time;
    node.stopTime = stop;
    return node;
}

std::vector<LinkBlock> DirectorLinks()
{
    std::vector<LinkBlock> links = DirectorLinksWithoutPost();
    for (const LinkEntry& hit : DirectorHitsThePost())
        links[0].events.push_back(hit);
    for (const LinkEntry& event : DirectorAndTheCreature())
        links[0].events.push_back(event);
    return links;
}

InstanceActor Placed(const std::string& type, const std::string& name, std::vector<float> position, int32_t id)
{
    InstanceActor actor;
    actor.type = type;
    actor.properties = {PropertyNode::Text("Name", name), PropertyNode::Vector("Pos", position),
                        PropertyNode::Int("Id", id)};
    return actor;
}

// The screen proxy of a level's default camera: the camera stands 10 widths
// in front of it (turned to face -z and tilted down) and sees `width` units
// across at it.
InstanceActor ScreenProxy(std::vector<float> position, float width, int32_t id)
{
    InstanceActor proxy = Placed("$/Data/Actors/ScreenProxy/ScreenProxy.atr", "screen_proxy", std::move(position), id);
    proxy.properties.push_back(PropertyNode::Vector("Scale", {width, 1, 1}));
    proxy.properties.push_back(PropertyNode::Vector("Rot", {-12, 180, 0}));
    return proxy;
}

// ---- The game object's Meadow actors ----

// What the game object adds to the Meadow: two spinners of category 0x10
// that turn a quarter over four seconds, one at the scene near camera 0
// (the player's eye, south of it) and one 70 units north of the scene,
// which the game's culling stops; a path whose nodes carry the game's keys; and an archivist
// that, once the keeper's existence check is answered, saves the options
// through the memory unit, changes the crosshair option and loads them back.
void GameObjectMeadowActors(InstanceFileWriter& writer)
{
    auto spinner = [](const std::string& name, std::vector<float> position, int32_t id) {
        InstanceActor actor = Placed("$/Data/Actors/Spinner/Spinner.atr", name, std::move(position), id);
        actor.links = {Block("Setup", {}, {{"ChCh", {LinkKey::Int("TaCh", 7), LinkKey::Float("V", 90.0f),
                                                     LinkKey::Float("Time", 4.0f)}}})};
        return actor;
    };
    writer.Actor(spinner("spinner_near", {3, 0, 6}, 40));
    writer.Actor(spinner("spinner_far", {0, 0, 76}, 41));

    PathDescription path;
    path.name = "patrol";
    path.id = 40;
    path.type = "Open";
    path.nodes = {PathAt({-8, 0, 0}, 0.0f, 0.0f), PathAt({-8, 0, 8}, 2.0f, 0.0f), PathAt({-4, 0, 12}, 2.0f, 0.0f)};
    path.nodes[0].extra = {PropertyNode::Int("Ptp180", 1), PropertyNode::Int("ShotsToFire", 3),
                           PropertyNode::Text("LookAt", "gate")};
    path.nodes[1].extra = {PropertyNode::Int("PtSpln", 1), PropertyNode::Text("LookAt", "stone")};
    path.keys = {PropertyNode::Int("PteranPath", 1)};
    writer.Object(PathObject(path));

    InstanceActor archivist = Placed("$/Data/Actors/Director/Director.atr", "archivist", {0, 0, 0}, 42);
    archivist.links = {
        // After the keeper's existence check (kind bit 32), whatever it
        // found: the device runs one job at a time.
        Block("MemU", {LinkKey::Int("C", 32), LinkKey::Int("S", 2)},
              {{"MemU.", {LinkKey::Int("A", 0), LinkKey::Text("FNam", "options")}}}),
        // The options saved (kind bit 1, result bit 4: done): the crosshair
        // option off, then the options loaded back.
        Block("MemU", {LinkKey::Int("C", 1), LinkKey::Int("S", 4)},
              {{"Hist", {LinkKey::Int("Fnc", 0), LinkKey::Text("HstF", "Options"), LinkKey::Int("Itm", 1),
                         LinkKey::Int("Val", 0)}},
               {"MemU.", {LinkKey::Int("A", 1), LinkKey::Text("FNam", "options")}}})};
    writer.Actor(archivist);
}

// The spinner's type: a plain actor of category 0x10.
bool GameObjectTypes(Writer& w)
{
    ActorTypeDescription spinner;
    spinner.name = "$/Data/Actors/Spinner/Spinner.atr";
    spinner.code = "Actor";
    spinner.hasVariables = true;
    spinner.variables = {PropertyNode::Int("Type", 0x10)};
    return w.File("Data/Actors/Spinner/Spinner.atr", ActorTypeText({spinner}));
}

// ---- The player in the Meadow ----

// The player's type: on foot, its eye 1.3 above its base point (its feet
// sphere rests 0.2 above the floor, so the eye is 1.5 above the meadow's
// floor), the movement and fall values, full health, colliding with the
// level's geometry, and the bank's two tones for footsteps and jumps; and
// the front marker it spawns.
std::vector<std::pair<std::string, ActorTypeDescription>> PlayerTypes()
{
    ActorTypeDescription player;
    player.name = "$/Data/Actors/Player/Player.atr";
    player.code = "Player";
    player.hasVariables = true;
    player.variables = {PropertyNode::Int("PLAYERTYPE", 0),
                        PropertyNode::Float("EYEHEIGHT", 1.3f),
                        PropertyNode::Float("CROUCHEYEHEIGHT", 0.7f),
                        PropertyNode::Float("RAPTOR_EYEHEIGHT", 2.5f),
                        PropertyNode::Float("MAXRUNSPEED", 6.0f),
                        PropertyNode::Float("MAXSTRAFESPEED", 5.0f),
                        PropertyNode::Float("MAXCROUCHRUNSPEED", 2.5f),
                        PropertyNode::Float("MAXCROUCHSTRAFESPEED", 2.0f),
                        PropertyNode::Float("JUMPVELOCITY", 11.8f),
                        PropertyNode::Float("TURNSPEED", 180.0f),
                        PropertyNode::Float("FALLDAMAGEMINSPEED", 15.0f),
                        PropertyNode::Float("FALLDAMAGEMAXSPEED", 30.0f),
                        PropertyNode::Float("SWIMSPEED", 5.0f),
                        // Air for eight seconds under water, then 10 a second:
                        // without them a dive drowns from its first frame.
                        PropertyNode::Float("DROWNINITIALTIME", 8.0f),
                        PropertyNode::Float("DROWNINTERVAL", 1.0f),
                        PropertyNode::Float("DROWNDAMAGE", 10.0f),
                        PropertyNode::Float("Health", 100.0f),
                        PropertyNode::Float("MaxHealth", 100.0f),
                        PropertyNode::Int("Collides", 2),
                        // Touching takeable things (bit 0x200): without a touch
                        // word the player's moves meet no pickup.
                        PropertyNode::Int("Touches", 0x200),
                        // A solid body (category 1; the player adds its own bit 8):
                        // the creatures' sight rays and their bites' sweeps meet it.
                        PropertyNode::Int("Type", 1),
                        PropertyNode::Text("FootSnd", "S=0"),
                        PropertyNode::Text("JmpSnd", "S=1")};
    ActorTypeDescription marker;
    marker.name = "$/Data/Actors/AIObjects/FrontMarker/FrontMarker.atr";
    marker.code = "AIMarker";
    marker.hasVariables = true;
    marker.variables = {PropertyNode::Int("MARKER_TYPE", 3)};
    AddPlayerDeath(player);
    AddPlayerClimbing(player.variables);
    std::vector<std::pair<std::string, ActorTypeDescription>> types = {
        {"Data/Actors/Player/Player.atr", player}, {"Data/Actors/AIObjects/FrontMarker/FrontMarker.atr", marker}};
    for (auto& type : PlayerDeathTypes())
        types.push_back(type);
    return types;
}

// The level geometry of the floors on the Meadow's ground: a collision
// floor under the drawn ground, and east of it two ramps rising along +x,
// of 44 degrees (z from 0 to 4) and 46 degrees (z from 8 to 12), drawn in
// stone. The Meadow's own (`edged`) reaches as far south as its ground and
// is walled round (kMeadowEdgeWallHeight); the other levels that stand on
// it have neither.
std::vector<uint8_t> MeadowFloor(bool edged)
{
    StaticGeometryWriter collision;
    auto quad = [&collision](StaticGeometryWriter::Vertex a, StaticGeometryWriter::Vertex b,
                             StaticGeometryWriter::Vertex c, StaticGeometryWriter::Vertex d) {
        // Wound to face up.
        collision.AddTriangle(a, c, b);
        collision.AddTriangle(a, d, c);
    };
    const float y = kMeadowFloorHeight;
    const float south = edged ? kMeadowSouth : kPoolNorth;
    quad({kMeadowWest, y, kPoolNorth}, {kMeadowEast, y, kPoolNorth}, {kMeadowEast, y, kMeadowNorth},
         {kMeadowWest, y, kMeadowNorth});
    if (edged) {
        // South of the pool's edge, round the pool; a player who walks into
        // its basin's outside meets its walls (0.3 thick, a unit over the
        // water), facing out.
        const float w = kMeadowWest, e = kMeadowEast, n = kPoolNorth, s = south;
        quad({w, y, s}, {kPoolWest, y, s}, {kPoolWest, y, n}, {w, y, n});
        quad({kPoolEast, y, s}, {e, y, s}, {e, y, n}, {kPoolEast, y, n});
        quad({kPoolWest, y, s}, {kPoolEast, y, s}, {kPoolEast, y, kPoolSouth}, {kPoolWest, y, kPoolSouth});
        const float rim = y + kPoolSurfaceAboveFloor + 1.0f, t = 0.3f;
        const float pw = kPoolWest - t, pe = kPoolEast + t, ps = kPoolSouth - t;
        quad({pw, y, n}, {pw, rim, n}, {pw, rim, ps}, {pw, y, ps});
        quad({pe, y, ps}, {pe, rim, ps}, {pe, rim, n}, {pe, y, n});
        quad({pw, y, ps}, {pw, rim, ps}, {pe, rim, ps}, {pe, y, ps});
    }
    if (edged) {
        // Wound to face the ground.
        const float top = y + kMeadowEdgeWallHeight, w = kMeadowWest, e = kMeadowEast, s = south, n = kMeadowNorth;
        quad({w, y, s}, {w, top, s}, {e, top, s}, {e, y, s});
        quad({e, y, n}, {e, top, n}, {w, top, n}, {w, y, n});
        quad({w, y, n}, {w, top, n}, {w, top, s}, {w, y, s});
        quad({e, y, s}, {e, top, s}, {e, top, n}, {e, y, n});
    }
    AddMeadowMoveGeometry(collision, y);
    MeshFileWriter mesh;
    MaterialSectionWriter& materials = mesh.Materials();
    MaterialSectionWriter::Stage stage;
    stage.texture = materials.AddTexture("$/Data/Textures/stone_dxt1.dds");
    MaterialSectionWriter::Pass pass;
    pass.stages.push_back(materials.AddStage(stage));
    pass.effectKey = 1; // Diffuse.fx
    MaterialSectionWriter::Material material;
    material.passes.push_back(materials.AddPass(pass));
    materials.AddMaterial(material, "ramp");
    materials.AddEffect(1);
    std::vector<MeshFileWriter::Vertex> corners;
    std::vector<uint32_t> indices;
    for (const MeadowRamp& ramp : kMeadowRamps) {
        const float rise = 4.0f * std::tan(ramp.degrees * 3.14159265f / 180.0f);
        const float top = y + rise;
        quad({ramp.x, y, ramp.z}, {ramp.x + 4, top, ramp.z}, {ramp.x + 4, top, ramp.z + 4}, {ramp.x, y, ramp.z + 4});
        const uint32_t first = uint32_t(corners.size());
        corners.push_back({{ramp.x, y, ramp.z}, {0, 0}});
        corners.push_back({{ramp.x + 4, top, ramp.z}, {1, 0}});
        corners.push_back({{ramp.x + 4, top, ramp.z + 4}, {1, 1}});
        corners.push_back({{ramp.x, y, ramp.z + 4}, {0, 1}});
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
            indices.push_back(first + i);
    }
    const float lo[3] = {kMeadowRamps[0].x, y, kMeadowRamps[0].z};
    const float hi[3] = {kMeadowRamps[1].x + 4, y + 5, kMeadowRamps[1].z + 4};
    SetMeshBounds(mesh, lo, hi);
    mesh.Root().children.push_back(MeshFileWriter::Leaf(lo, hi, {MeshFileWriter::TriangleList(0, 0, corners, indices)}));
    if (edged) {
        // The wall round the ground, a unit thick outside its edges, in
        // courses of stone lighter toward the top.
        const float top = y + kMeadowEdgeWallHeight, t = 1.0f;
        const float sides[4][6] = {{kMeadowWest - t, y, south - t, kMeadowEast + t, top, south},
                                   {kMeadowWest - t, y, kMeadowNorth, kMeadowEast + t, top, kMeadowNorth + t},
                                   {kMeadowWest - t, y, south, kMeadowWest, top, kMeadowNorth},
                                   {kMeadowEast, y, south, kMeadowEast + t, top, kMeadowNorth}};
        std::vector<MeshFileWriter::Geom> walls;
        for (const auto& side : sides)
            walls.push_back(ShadedBox(0, side, side + 3, 0xFF606060u, 0xFFE0E0E0u, 2.5f));
        const float wallsLo[3] = {kMeadowWest - t, y, south - t}, wallsHi[3] = {kMeadowEast + t, top, kMeadowNorth + t};
        mesh.Root().children.push_back(MeshFileWriter::Leaf(wallsLo, wallsHi, walls));
        SetMeshBounds(mesh, wallsLo, wallsHi);
    }
    return LevelGeometryFile(mesh, collision);
}

// The Grotto's level geometry: a collision floor as large as its slabs and
// walls round their edges, so that the player walks on what is drawn. It
// draws the walls, where they stop the player, in dark stone (the slabs
// are the floor actor's).
std::vector<uint8_t> GrottoFloorGeometry()
{
    StaticGeometryWriter collision;
    auto quad = [&collision](StaticGeometryWriter::Vertex a, StaticGeometryWriter::Vertex b,
                             StaticGeometryWriter::Vertex c, StaticGeometryWriter::Vertex d) {
        collision.AddTriangle(a, c, b);
        collision.AddTriangle(a, d, c);
    };
    const float y = kMeadowFloorHeight, top = y + kGrottoWallHeight;
    const float x0 = kGrottoWest, x1 = kGrottoEast, z0 = kGrottoSouth, z1 = kGrottoNorth;
    quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
    // The walls, wound to face the slabs.
    quad({x0, y, z0}, {x0, top, z0}, {x1, top, z0}, {x1, y, z0});
    quad({x1, y, z1}, {x1, top, z1}, {x0, top, z1}, {x0, y, z1});
    quad({x0, y, z1}, {x0, top, z1}, {x0, top, z0}, {x0, y, z0});
    quad({x1, y, z0}, {x1, top, z0}, {x1, top, z1}, {x1, y, z1});
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/stone_dxt1.dds", 0}});
    // A unit thick outside the slabs' edges.
    const float t = 1.0f;
    const float lo[3] = {x0 - t, y, z0 - t}, hi[3] = {x1 + t, top, z1 + t};
    SetMeshBounds(mesh, lo, hi);
    const float sides[4][6] = {{x0 - t, y, z0 - t, x1 + t, top, z0}, {x0 - t, y, z1, x1 + t, top, z1 + t},
                               {x0 - t, y, z0, x0, top, z1}, {x1, y, z0, x1 + t, top, z1}};
    for (const auto& side : sides)
        mesh.Root().geoms.push_back(ShadedBox(0, side, side + 3, 0xFF404858u, 0xFFA0A8C0u, 2.0f));
    return LevelGeometryFile(mesh, collision);
}

// The Meadow's root actor: the level geometry as its mesh, colliding.
void MeadowLevelGeometry(ActorTypeDescription& meadow)
{
    meadow.mesh = "$/Data/Meshes/MeadowGeometry.geo";
    meadow.hasVariables = true;
    meadow.variables.push_back(PropertyNode::Int("a_son", 0x80));
}

// The player's start: south-west of the fountain, facing north to the
// lanterns, with the figure between them.
void MeadowPlayer(InstanceFileWriter& writer)
{
    InstanceActor player = Placed("$/Data/Actors/Player/Player.atr", "player",
                                  {kMeadowPlayerStartX, kMeadowFloorHeight, kMeadowPlayerStartZ}, 25);
    player.properties.push_back(PropertyNode::Vector("Rot", {0, 180, 0}));
    writer.Actor(player);
    writer.Actor(MeadowHazard(kMeadowFloorHeight));
    writer.Actor(MeadowHazardFire(kMeadowFloorHeight));
    writer.Actor(FloorAbyss(kMeadowFloorHeight, 99));
}

// After the Meadow's first frame: stand, walk north, turn right, jump,
// crouch, stand.
std::string MeadowWalkScript()
{
    PadScriptWriter script;
    script.Note("The Meadow walk: stand, walk, turn right, jump, crouch, stand.");
    script.Note("The menu's select, then the walk from the Meadow's first frame.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, 59, {});
    script.Span(60, 179, {"kPadMoveForward"});
    script.Span(180, 239, {}, 0.8f);
    script.Span(240, 245, {"kPadJump"});
    script.Span(246, 299, {});
    script.Span(300, 359, {"kPadDuck"});
    script.Span(360, 419, {});
    return script.Str();
}

std::vector<uint8_t> FirstLevelInstances()
{
    InstanceFileWriter writer;
    // The ground lies at the figure's feet, below the eye.
    writer.Actor(Placed("$/Data/Actors/Ground/MeadowGround.atr", "ground", {0, -1.5f, 0}, 20));
    // The pool south of the player's start, as the collision floor has it.
    writer.Actor(Placed("$/Data/Actors/PoolWater/Pool.atr", "pool", {0, 0, 0}, 82));
    InstanceActor gate = Placed("$/Data/Actors/Gate/Gate.atr", "gate", {0, 0, 10}, 1);
    // When the gate dies, both lanterns go out.
    LinkBlock lightsOut;
    lightsOut.cause = "Died";
    lightsOut.events = {LinkEntry{"Turn invisible", {LinkKey::Int("eS", 21), Target("lantern_east")}},
                        LinkEntry{"Turn invisible", {LinkKey::Int("eS", 21), Target("lantern_west")}}};
    // At once the gate sets its flags, opens, knocks on the stone and, after
    // 2.2 seconds, pushes what stands within 4.3 of it (the stone, by then).
    LinkBlock wake;
    wake.cause = "Setup";
    wake.events = {LinkEntry{"Set", {LinkKey::Int("on", 5)}}, LinkEntry{"Change mode", {LinkKey::Text("New", "Open")}},
                   LinkEntry{"Name.", {LinkKey::Int("eS", 21), Target("stone"), LinkKey::Text("Name", "knock")}},
                   LinkEntry{"Start timer", {LinkKey::Float("eD", 2.2f)}}};
    LinkBlock shove;
    shove.cause = "Timer Expired";
    shove.events = {LinkEntry{"Force impulse", {LinkKey::Float("Rad", 4.3f), LinkKey::Float("FrcY", 0.0f)}}};
    gate.links = {lightsOut, wake, shove};
    writer.Actor(gate);

    InstanceActor east = Placed("$/Data/Actors/Lantern/Lantern.atr", "lantern_east", {4, 0, 8}, 2);
    // The flame is placed in the east lantern's block.
    east.nested = {Placed("$/Data/Actors/Flame/Flame.atr", "flame", {0, 1, 0}, 3)};
    // The east lantern is given the level's path toward the west one.
    LinkBlock walk;
    walk.cause = "Setup";
    walk.events = {LinkEntry{"Path", {LinkKey::Int("Do", 2), LinkKey::Text("New", "lantern_walk")}}};
    east.links = {walk};
    writer.Actor(east);
    writer.Actor(Placed("$/Data/Actors/Lantern/Lantern.atr", "lantern_west", {-4, 0, 8}, 4));

    InstanceActor stone = Placed("$/Data/Actors/Stone/Stone.atr", "stone", {1, 0, 3}, 5);
    // A stone that is taken opens the gate.
    LinkBlock opens;
    opens.cause = "Taken";
    opens.events = {LinkEntry{"Change mode", {LinkKey::Int("eS", 21), Target("gate"), LinkKey::Text("New", "Open")}}};
    // The stone answers the gate's knock, rolls to (1, 0, 6) over two
    // seconds while it turns to face west, and points the east lantern's
    // finger at the gate.
    LinkBlock answer;
    answer.cause = "Name";
    answer.causeKeys = {LinkKey::Text("Name", "knock")};
    answer.events = {LinkEntry{"Set", {LinkKey::Int("on", 2)}}};
    LinkBlock roll;
    roll.cause = "Setup";
    roll.events = {LinkEntry{"Move", {LinkKey::Int("M", 0), LinkKey::Float("T", 2.0f), LinkKey::Float("X", 1.0f),
                                      LinkKey::Float("Z", 6.0f)}},
                   LinkEntry{"Turn", {LinkKey::Int("M", 0), LinkKey::Float("T", 1.0f), LinkKey::Int("F", 1),
                                      LinkKey::Float("X", -10.0f), LinkKey::Float("Z", 3.0f)}},
                   LinkEntry{"Finger", {LinkKey::Int("eS", 21), Target("lantern_east"), LinkKey::Text("N", "gate"),
                                        LinkKey::Text("L", SampleDataSet::kFirstLevel)}}};
    stone.links = {opens, answer, roll};
    writer.Actor(stone);

    InstanceActor keeper = Placed("$/Data/Actors/Keeper/Keeper.atr", "keeper", {0, 0, 0}, 6);
    keeper.properties.push_back(PropertyNode::Int("Counters", 3));
    // Switched on: an actor that is off keeps its counters locked.
    keeper.properties.push_back(PropertyNode::Int("TurnOn", 1));
    keeper.properties.push_back(PropertyNode::Int("a_ksk", 1));
    keeper.properties.push_back(PropertyNode::Text("a_ks", "dawn dusk"));
    keeper.links = KeeperLinks();
    writer.Actor(keeper);
    // A camera attractor over the gate, on from the start, that draws the
    // level's blended camera up to it over half a second.
    InstanceActor cameraPull = Placed("$/Data/Actors/CameraPull/CameraPull.atr", "camera_pull", {0, 4, 6}, 7);
    cameraPull.properties.push_back(PropertyNode::Int("TurnOn", 1));
    cameraPull.properties.push_back(PropertyNode::Float("TimeToReachMaxStrength", 0.5f));
    cameraPull.properties.push_back(PropertyNode::Float("TimeToTurnOff", 1.0f));
    writer.Actor(cameraPull);
    // A box region over the stone's resting place that halves gravity.
    InstanceActor lowGravity = Placed("$/Data/Actors/LowGravity/LowGravity.atr", "low_gravity", {1, 4, 6}, 13);
    lowGravity.properties.push_back(PropertyNode::Vector("Scale", {4, 8, 4}));
    lowGravity.properties.push_back(PropertyNode::Int("TurnOn", 1));
    lowGravity.properties.push_back(PropertyNode::Float("GravityFactorY", 0.5f));
    writer.Actor(lowGravity);

    // A wanderer walks across the meadow in front of the lanterns and on
    // toward its corner, stopping a second on the way.
    InstanceActor wanderer = Placed("$/Data/Actors/Wanderer/Wanderer.atr", "wanderer", {6, 0, 2}, 8);
    wanderer.properties.push_back(PropertyNode::Int("PathId", 1));
    wanderer.properties.push_back(PropertyNode::Int("TurnOn", 1));
    writer.Actor(wanderer);
    PathDescription path;
    path.name = "lantern_walk";
    path.id = 1;
    path.type = "Open";
    path.nodes = {PathAt({6, 0, 2}, 0.0f, 0.0f), PathAt({-6, 0, 2}, 2.0f, 1.0f), PathAt({-6, 0, -4}, 1.0f, 0.0f)};
    writer.Object(PathObject(path));

    // A dancer that plays the meadow's recorded performance after load: a
    // square walked once and back to its mode (see MeadowPerformance).
    InstanceActor dancer = Placed("$/Data/Actors/Wanderer/Wanderer.atr", "dancer", {-2, 0, -2}, 15);
    dancer.properties.push_back(PropertyNode::Int("TurnOn", 1));
    LinkBlock dance;
    dance.cause = "Setup";
    dance.events = {LinkEntry{"PlayPG", {LinkKey::Int("A", 0), LinkKey::Text("Name", "$/Data/Levels/Meadow/Dance.pg")}}};
    dancer.links = {dance};
    writer.Actor(dancer);

    // The meadow's walkable places: round the gate from the east lantern to
    // the west one, with a short cut across that only runs west.
    std::vector<NavLinkDescription> links = {{0, 1, 0, {}}, {1, 2, 0, {}}, {2, 3, 0, {}}, {0, 3, 1, {}}};
    NavDataDescription graph = NavGraph({{4, 0, 8}, {4, 0, 12}, {-4, 0, 12}, {-4, 0, 8}}, links);
    graph.name = "meadow";
    AddDoorwayNodes(graph);
    writer.Object(NavDataObject(graph));

    // The world's settings: input from the devices (as without a Deity), a
    // default camera on the screen proxy, and a light grey fog from 20 to
    // 120 at density 0.8.
    InstanceActor world = Placed("$/Data/Actors/World/World.atr", "world", {0, 0, 0}, 9);
    world.properties.push_back(PropertyNode::Int("iTyp", 3));
    world.properties.push_back(PropertyNode::Int("f_f", 1));
    world.properties.push_back(PropertyNode::Float("f_t", 0.8f));
    world.properties.push_back(PropertyNode::Float("f_bd", 20.0f));
    world.properties.push_back(PropertyNode::Float("f_ed", 120.0f));
    world.properties.push_back(PropertyNode::Int("f_c", 0xC0B0A0));
    world.properties.push_back(PropertyNode::Text("sPGF", "$/Data/Levels/Meadow/Meadow.pgl"));
    writer.Actor(world);

    // A warm lamp by the east lantern reaching 8 units, a sun overhead and a
    // dim ambient light (colours are packed, red in the low byte).
    InstanceActor lamp = Placed("$/Data/Actors/Lights/PointLight.atr", "lamp", {4, 2, 8}, 10);
    lamp.properties.push_back(PropertyNode::Vector("Scale", {16, 16, 16}));
    lamp.properties.push_back(PropertyNode::Int("Status", 1));
    lamp.properties.push_back(PropertyNode::Int("LightColor", 0x4080FF));
    lamp.properties.push_back(PropertyNode::Float("LightIntensity", 1.0f));
    lamp.properties.push_back(PropertyNode::Int("SpecularColor", 0xFFFFFF));
    writer.Actor(lamp);
    InstanceActor sun = Placed("$/Data/Actors/Lights/SunLight.atr", "sun", {0.3f, 1, 0.2f}, 11);
    sun.properties.push_back(PropertyNode::Int("Status", 1));
    sun.properties.push_back(PropertyNode::Int("LightColor", 0xE0F0FF));
    sun.properties.push_back(PropertyNode::Float("LightIntensity", 0.6f));
    writer.Actor(sun);
    InstanceActor sky = Placed("$/Data/Actors/Lights/AmbientLight.atr", "sky_light", {0, 10, 0}, 12);
    sky.properties.push_back(PropertyNode::Int("LightColor", 0x403830));
    sky.properties.push_back(PropertyNode::Float("LightIntensity", 1.0f));
    writer.Actor(sky);

    InstanceActor director = Placed("$/Data/Actors/Director/Director.atr", "director", {0, 0, 0}, 14);
    director.links = DirectorLinks();
    writer.Actor(director);
    // The beacon plays the bank's two tones (the second by key 7, stopped
    // after 1.5 seconds), rises to y = 3 over a second on a cosine ease
    // while its channel link carries the rise over to its mate's x, lets
    // every pad rumble, binds itself to the first pad, rumbles it and lets
    // the second pad take part in the first mask.
    InstanceActor beacon = Placed("$/Data/Actors/Beacon/Beacon.atr", "beacon", {6, 0, -8}, 16);
    LinkBlock signal;
    signal.cause = "Setup";
    signal.events = {
        LinkEntry{"Play sound", {LinkKey::Text("SoundFile", "S=0")}},
        LinkEntry{"Play sound", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("SC", 7)}},
        LinkEntry{"ChCh", {LinkKey::Int("TaCh", 1), LinkKey::Float("V", 3.0f), LinkKey::Float("Time", 1.0f),
                           LinkKey::Int("C", 1)}},
        LinkEntry{"CoCh", {LinkKey::Int("eS", 21), Target("beacon_mate"), LinkKey::Int("ChA", 3), LinkKey::Float("A", 1.0f),
                           LinkKey::Int("TaCh", 0), LinkKey::Int("App", 1)}},
        LinkEntry{"RmblAD", {LinkKey::Int("Actn", 0)}},
        LinkEntry{"Controller", {LinkKey::Int("TAct", 1), LinkKey::Int("CNum", 1)}},
        LinkEntry{"Rumble", {LinkKey::Int("Who", 1), LinkKey::Float("Ints", 0.5f), LinkKey::Float("Time", 0.75f)}},
        LinkEntry{"Controller", {LinkKey::Int("TAct", 7), LinkKey::Int("CNum", 2)}},
        LinkEntry{"Start timer", {LinkKey::Float("eD", 1.5f)}}};
    LinkBlock hush;
    hush.cause = "Timer Expired";
    hush.events = {LinkEntry{"Play sound", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("SC", 7), LinkKey::Int("A", 16)}}};
    beacon.links = {signal, hush};
    writer.Actor(beacon);
    InstanceActor mate = Placed("$/Data/Actors/Beacon/Beacon.atr", "beacon_mate", {8, 0, -8}, 17);
    writer.Actor(mate);
    // A small widget screen, kept out of the player's view: the start panel
    // takes its text, an item, the focusable bit and then the focus, the
    // quit panel its text, and both turn invisible (a menu in the sky would
    // read as one that ignores the keys). The screen proxy lays widgets out
    // from their world places: the panels stand apart in the top corners
    // (the pickups' texts take the origin's place).
    InstanceActor start = Placed("$/Data/Actors/Panel/Panel.atr", "panel_start", {-4, 0.06f, 0}, 18);
    LinkBlock startUp;
    startUp.cause = "Setup";
    startUp.events = {LinkEntry{"Wdgt.", {LinkKey::Text("w_t", "Start"), LinkKey::Int("w_fc", 0x40C0FF)}},
                      LinkEntry{"WidText.", {LinkKey::Int("A", 1), LinkKey::Text("w_subm", "Go")}},
                      LinkEntry{"Focus.", {LinkKey::Int("A", 6)}}, LinkEntry{"Focus.", {}},
                      LinkEntry{"Turn invisible", {}}};
    start.links = {startUp};
    writer.Actor(start);
    InstanceActor quit = Placed("$/Data/Actors/Panel/Panel.atr", "panel_quit", {4, 0.06f, 0}, 19);
    LinkBlock quitUp;
    quitUp.cause = "Setup";
    quitUp.events = {LinkEntry{"Wdgt.", {LinkKey::Text("w_t", "Quit")}}, LinkEntry{"Turn invisible", {}}};
    quit.links = {quitUp};
    writer.Actor(quit);
    // What the program's view (from the origin along +z, the eye 1.5 above
    // the meadow's floor) shows: the skinned figure before the lanterns and
    // the far wall behind them.
    writer.Actor(Placed("$/Data/Actors/Figure/Figure.atr", "figure", {-1.5f, -1.5f, 5}, 21));
    writer.Actor(Placed("$/Data/Actors/Wall/Wall.atr", "far_wall", {0, 0, 16}, 22));
    writer.Actor(Placed("$/Data/Actors/Sky/MeadowSky.atr", "meadow_sky", {0, 0, 0}, 24));
    // The widgets read only the proxy's x and y (its y puts the origin a
    // tenth of the screen from the top); it stands south of the play, out of
    // the gate's shove, which would carry it off and every widget of the
    // level with it.
    writer.Actor(ScreenProxy({0, -0.1f, -40}, 16, 23));
    GameObjectMeadowActors(writer);
    writer.Actor(PostInstance());
    AddMeadowArms(writer);
    MeadowPlayer(writer);
    AddMeadowCreature(writer);
    AddMeadowSoldiers(writer);
    AddMeadowMoveActors(writer, kMeadowFloorHeight);
    // The way on to the Range, past the doorway.
    writer.Actor(MeadowRangeExit(kMeadowFloorHeight));
    for (const InstanceActor& arch : MeadowWayArches(kMeadowFloorHeight))
        writer.Actor(arch);
    // Where the game in play is saved, past the doorway, and what shows it.
    writer.Actor(MeadowSavePoint(kMeadowFloorHeight));
    writer.Actor(MeadowSavePointMark(kMeadowFloorHeight));
    return writer.Binary();
}

// The meadow's performance: the dancer jumps to (-2, 0, -2), then walks a
// 2-unit square (20 samples a side at 0.1 units, 30 a second), turning a
// quarter at each corner, and ends in the mode it had.
std::vector<uint8_t> MeadowPerformance()
{
    PerformanceStreamWriter stream;
    PerformanceStreamWriter::Fields all{true, true, true, true, true, true, false};
    stream.Absolute(all, -2.0f, 0.0f, -2.0f, 0.0f, 0.0f, 0.0f);
    const int8_t steps[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    PerformanceStreamWriter::Fields xz{true, false, true, false, false, false, false};
    PerformanceStreamWriter::Fields turn{false, false, false, false, true, false, false};
    for (const auto& side : steps) {
        for (int i = 0; i < 20; ++i)
            stream.Delta(xz, side[0], 0, side[1], 0, 0, 0);
        stream.Delta(turn, 0, 0, 0, 0, 90, 0);
    }
    PerformanceFileWriter file;
    file.Add("dancer", {PerformanceFileWriter::Float("Start", 0.5f), PerformanceFileWriter::Int("EndWith", 0)},
             stream.Bytes());
    return file.Bytes();
}

std::string SecondLevelInstances()
{
    InstanceFileWriter writer;
    writer.Actor(Placed("$/Data/Actors/Lantern/Lantern.atr", "pool_lantern", {0, 0, 5}, 1));
    writer.Actor(Placed("$/Data/Actors/Stone/Stone.atr", "pool_stone", {2, 0, 5}, 2));
    writer.Actor(Placed("$/Data/Actors/GrottoFloor/GrottoFloor.atr", "grotto_floor", {0, -1.5f, 0}, 3));
    writer.Actor(Placed("$/Data/Actors/Figure/Figure.atr", "grotto_figure", {-2, -1.5f, 6}, 4));
    // The Grotto's settings: input from the devices and a default camera on
    // the screen proxy (the player's view takes over from it).
    InstanceActor world = Placed("$/Data/Actors/World/World.atr", "grotto_world", {0, 0, 0}, 5);
    world.properties.push_back(PropertyNode::Int("iTyp", 3));
    writer.Actor(world);
    writer.Actor(ScreenProxy({0, -0.5f, 6}, 12, 6));
    AddGrottoDevices(writer);
    // The player, on the slabs south of the pool, facing it; the way back
    // to the Meadow under its archway.
    InstanceActor player = Placed("$/Data/Actors/Player/Player.atr", "player", {-4, kMeadowFloorHeight, -1}, 6);
    player.properties.push_back(PropertyNode::Vector("Rot", {0, 180, 0}));
    writer.Actor(player);
    writer.Actor(GrottoMeadowExit(kMeadowFloorHeight));
    writer.Actor(GrottoMeadowArch(kMeadowFloorHeight));
    return writer.Text();
}

std::vector<uint8_t> Tone(double frequency, uint32_t frames)
{
    return WaveFileWriter(1, 22050, 16).Samples16(WaveFileWriter::Tone(frequency, 22050, frames, 6000)).Build();
}

// A solid 32-bit image.
std::vector<uint8_t> Image(uint32_t width, uint32_t height, uint32_t argb)
{
    return MakeDdsArgb(width, height, std::vector<uint32_t>(size_t(width) * height, argb));
}

// The mesh particle's pebble: a small stone square.
std::vector<uint8_t> ParticlePebble()
{
    MeshFileWriter mesh;
    MaterialSectionWriter& materials = mesh.Materials();
    MaterialSectionWriter::Stage stage;
    stage.texture = materials.AddTexture("$/Data/Textures/stone_dxt1.dds");
    MaterialSectionWriter::Pass pass;
    pass.stages.push_back(materials.AddStage(stage));
    pass.effectKey = 1; // Diffuse.fx
    MaterialSectionWriter::Material material;
    material.passes.push_back(materials.AddPass(pass));
    materials.AddMaterial(material, "pebble");
    materials.AddEffect(1);
    const float h = 0.1f;
    const std::vector<MeshFileWriter::Vertex> corners{
        {{h, h, 0}, {0, 0}}, {{-h, h, 0}, {1, 0}}, {{-h, -h, 0}, {1, 1}}, {{h, -h, 0}, {0, 1}}};
    const float lo[3] = {-h, -h, 0}, hi[3] = {h, h, 0};
    mesh.Root().min[0] = -h;
    mesh.Root().max[0] = h;
    mesh.Root().children.push_back(
        MeshFileWriter::Leaf(lo, hi, {MeshFileWriter::TriangleList(0, 0, corners, {0, 1, 2, 0, 2, 3})}));
    return mesh.Build();
}

// The meadow's ground as a static mesh: a root over two leaves, grass
// (x from -30 to 0) and stone paving (x from 0 to 34), z from -30 to 40,
// and, in the east leaf, a translucent glass pane of two triangles. The
// Meadow's own (`pooled`) reaches south to kMeadowSouth, round a hollow
// where its pool lies (the grass would show through the water); the other
// levels that stand on the Meadow's ground have the plain one.
std::vector<uint8_t> MeadowGround(bool pooled)
{
    MeshFileWriter mesh;
    AddSampleMaterials(mesh, {{"$/Data/Textures/grass_dxt1.dds", 0, "grass"},
                              {"$/Data/Textures/stone_dxt1.dds", 0, "stone"},
                              {"$/Data/Textures/glass_dxt5.dds", 2, "glass"}});
    // As far as the collision floor under it reaches (MeadowFloor), so no
    // walkable ground is left undrawn.
    const float kWest = kMeadowWest, kEast = kMeadowEast, kSouth = pooled ? kMeadowSouth : -30.0f;
    const float kNorth = kMeadowNorth;
    mesh.Root().min[0] = kWest;
    mesh.Root().min[2] = kSouth;
    mesh.Root().max[0] = kEast;
    mesh.Root().max[2] = kNorth;
    struct Piece {
        float x0, x1, z0, z1;
    };
    for (float x0 : {kWest, 0.0f}) {
        const float x1 = x0 < 0.0f ? 0.0f : kEast;
        std::vector<Piece> pieces = {{x0, x1, kSouth, kNorth}};
        if (pooled && x0 < 0.0f)
            pieces = {{x0, x1, kPoolNorth, kNorth}, {x0, kPoolWest, kSouth, kPoolNorth},
                      {kPoolEast, x1, kSouth, kPoolNorth}, {kPoolWest, kPoolEast, kSouth, kPoolSouth}};
        std::vector<MeshFileWriter::Vertex> corners;
        std::vector<uint32_t> indices;
        for (const Piece& piece : pieces) {
            // The texture repeats every 4 units, from x -20 on the grass and
            // 0 on the paving, and from z -30; the near edge lies below the
            // bottom of the default camera's view.
            auto uv = [x0](float x, float z) {
                return std::array<float, 2>{x0 < 0.0f ? (x + 20.0f) / 4.0f : x / 4.0f, (z + 30.0f) / 4.0f};
            };
            const uint32_t first = uint32_t(corners.size());
            for (const auto& [x, z] : {std::pair{piece.x0, piece.z0}, std::pair{piece.x1, piece.z0},
                                       std::pair{piece.x1, piece.z1}, std::pair{piece.x0, piece.z1}}) {
                const std::array<float, 2> at = uv(x, z);
                corners.push_back({{x, 0, z}, {at[0], at[1]}});
            }
            // Wound to face up, the side the camera sees.
            for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                indices.push_back(first + i);
        }
        // Grass to the west, paving to the east.
        const int32_t texture = x0 < 0.0f ? 0 : 1;
        const float lo[3] = {x0, 0, kSouth}, hi[3] = {x1, 2, kNorth};
        std::vector<MeshFileWriter::Ageo> sets;
        if (x0 == 0.0f) {
            MeshFileWriter::Ageo pane;
            pane.texture = 2;
            pane.group = 1;
            const uint8_t tint[4] = {120, 180, 255, 140};
            const float a[3] = {0, 0, 4}, b[3] = {0, 2, 4}, c[3] = {2, 0, 4}, d[3] = {2, 2, 4};
            MeshFileWriter::AddTriangle(pane, a, b, c, tint);
            MeshFileWriter::AddTriangle(pane, c, b, d, tint);
            sets.push_back(pane);
        }
        mesh.Root().children.push_back(
            MeshFileWriter::Leaf(lo, hi, {MeshFileWriter::TriangleList(texture, texture, corners, indices)}, sets));
    }
    return mesh.Build();
}

// The material manager's textures: the default, one of each pixel format, a
// colour-keyed one (black where transparent), a "_uv_" pair, a four-frame
// animated texture, and an ambient light volume; the places' own textures
// with detail and every mip level (stone, grass and bark in DXT1, water and
// glass in DXT5).
bool MaterialSamples(Writer& w)
{
    std::vector<uint32_t> checker(64 * 64), keyed(32 * 32);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            checker[y * 64 + x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FFu : 0xFF202020u;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            keyed[y * 32 + x] = (x / 4 + y / 4) % 2 ? 0xFF000000u : 0xFF40C040u;
    AnimatedTextureWriter flames;
    flames.rate = 8.0f;
    flames.playMode = 2;
    flames.name = "flames";
    bool ok = w.File("Data/Textures/DefaultMaterialManagerTexture.dds", MakeDdsArgb(64, 64, checker));
    const uint32_t frameColours[4] = {0xFFFF2000u, 0xFFFF8000u, 0xFFFFC000u, 0xFFFFFF40u};
    for (int i = 0; i < 4; ++i) {
        const std::string frame = "Data/Textures/flame" + std::to_string(i) + ".dds";
        ok = ok && w.File(frame, Image(32, 32, frameColours[i]));
        flames.frames.push_back("$/" + frame);
    }
    AmbientVolumeWriter volume;
    volume.minimum[0] = volume.minimum[1] = volume.minimum[2] = -50.0f;
    volume.maximum[0] = volume.maximum[1] = volume.maximum[2] = 50.0f;
    volume.ambient = std::vector<float>{0.2f, 0.2f, 0.25f};
    volume.fill = 0xC0;
    return ok && w.File("Data/Textures/brick_argb.dds", Image(64, 64, 0xFFB05030u)) &&
           w.File("Data/Textures/stone_dxt1.dds", SampleStoneTexture()) &&
           w.File("Data/Textures/grass_dxt1.dds", SampleGrassTexture()) &&
           w.File("Data/Textures/bark_dxt1.dds", SampleBarkTexture()) &&
           w.File("Data/Textures/water_dxt5.dds", SampleWaterTexture()) &&
           w.File("Data/Textures/glass_dxt5.dds", SampleGlassTexture()) &&
           w.File("Data/Textures/sky_dxt1.dds", SampleSkyTexture()) &&
           w.File("Data/Textures/fence_keyed.dds", MakeDdsArgb(32, 32, keyed)) &&
           w.File("Data/Textures/rock_uv_base.dds", Image(64, 64, 0xFF806040u)) &&
           w.File("Data/Textures/rock_uva_base.dds", Image(64, 64, 0x80FFFFFFu)) &&
           // The name rules append "x" to every name without "dds": the
           // companion's probe and the animated file carry it.
           w.File("Data/Textures/rock_uva_base.ddsx", std::string("")) &&
           w.File("Data/Textures/flames.atlx", flames.Build()) &&
           w.File("Data/Lighting/sample.vol", volume.Build());
}

// The meadow's particle library, read by its precache list from a pack: a
// fountain effect whose holder emits sparks (two numbered textures of four
// frames, each with a textured tube trail) and glows drawn as sub-particles,
// beside a spark with a camera-facing ribbon trail. Table formulas only.
bool ParticleSamples(Writer& w)
{
    using P = ParticleFileWriter;
    // Sparks thrown up from the holder that fall back under gravity. The
    // default camera stands some 155 units away: beyond a particle's largest
    // drawing distance it is neither updated nor aged, so every particle
    // takes the largest (-1 reads as 99999, squared: 316 units).
    auto thrown = [](std::vector<std::string>& v, const char* up) {
        v[10] = "1.2";  // life, +-0.2: back down before the ground
        v[11] = "0.2";
        v[45] = "TRUE";  // kinematic
        v[46] = "0.0", v[47] = up, v[48] = "0.0";  // velocity
        v[49] = "0.2", v[50] = "0.5", v[51] = "0.2";  // its variance
        v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";  // gravity alone pulls
        v[138] = "-1";
        v[34] = v[35] = v[36] = "0.25";  // small, shrinking as they age
        v[144] = v[145] = v[146] = "0.1";
        v[80] = "\"\"";
        v[122] = "255", v[123] = "160", v[124] = "48", v[125] = "255";  // yellow to orange
        v[3] = "240", v[4] = "96";
    };
    std::vector<std::string> spark = P::PartDefValues("spark.dds");
    thrown(spark, "6.5");
    spark[107] = "\"meadow_tube\"";
    std::vector<std::string> ribbon = P::PartDefValues("spark.dds");
    thrown(ribbon, "7.0");
    ribbon[44] = "NORMAL";
    ribbon[107] = "\"meadow_ribbon\"";
    std::vector<std::string> glow = P::PartDefValues("glow.dds");
    glow[10] = "0.8";  // gone before it falls through the ground
    glow[138] = "-1";
    glow[148] = "TRUE";  // sub-particle
    glow[153] = "1";
    std::vector<std::string> holder = P::PartDefValues("glow.dds");
    holder[14] = "FALSE";  // lives until it is killed
    holder[22] = "TRUE";   // not drawn
    holder[111] = "0.0";   // stays where it was spawned
    // Updated (and so emitting) wherever the camera looks.
    holder[155] = "TRUE";
    // Both emitters place their points on a disc of radius 0.3 and keep the
    // emitted velocity upright, tilted by at most 0.12 radians: the fountain
    // stays clear of the figure beside it.
    auto disc = [](std::vector<std::string>& e) {
        e[2] = "FALSE";
        e[8] = "0.3", e[9] = "6.2832";
        e[12] = "0.12";
    };
    std::vector<std::string> sparks = P::EmitDefValues("meadow_spark", true);
    disc(sparks);
    sparks[0] = "0";
    sparks[28] = "-1.0";  // at any distance from the camera
    sparks[29] = "12";
    sparks[31] = "TRUE";  // emits out of view too
    std::vector<std::string> glows = P::EmitDefValues("meadow_glow", true);
    disc(glows);
    glows[0] = "0";
    glows[28] = "-1.0";
    glows[29] = "20";
    glows[31] = "TRUE";
    TreeFileBuilder pack;
    auto member = [&](const std::string& name, const std::string& text) {
        pack.Add(w.Member("$/data/particle/" + name), std::vector<uint8_t>(text.begin(), text.end()));
    };
    member("meadow_spark.parx", P::PartDef(spark));
    member("meadow_ribbon.parx", P::PartDef(ribbon));
    member("meadow_glow.parx", P::PartDef(glow));
    member("meadow_holder.parx", P::PartDef(holder));
    // A mesh particle: its mesh is read through the geometry pool when the
    // precache list loads it; no effect of the sample spawns it.
    std::vector<std::string> pebble = P::PartDefValues("meadow_pebble.geo");
    pebble[0] = "TRUE";
    member("meadow_pebble.parx", P::PartDef(pebble));
    member("meadow_sparks.emi", P::EmitDef(sparks));
    member("meadow_glows.emi", P::EmitDef(glows));
    member("meadow_fountain.eff",
           P::Effect({{"meadow_holder", "meadow_sparks"}, {"meadow_holder", "meadow_glows"}, {"meadow_ribbon", ""}}));
    PrecacheListWriter list;
    list.Header();
    list.Pack("data\\particle\\meadow.ppk",
              {"data\\particle\\meadow_spark.parx", "data\\particle\\meadow_ribbon.parx",
               "data\\particle\\meadow_glow.parx", "data\\particle\\meadow_holder.parx",
               "data\\particle\\meadow_pebble.parx",
               "data\\particle\\meadow_sparks.emi", "data\\particle\\meadow_glows.emi",
               "data\\particle\\meadow_fountain.eff"});
    SwooshFileWriter swooshes;
    swooshes.Swoosh("meadow_tube").Int("SHAPE", 0).Int("VERTS", 5).Int("TEXTYPE", 0).Int("TEXBLENDTYPE", 1)
        .Text("TEXTURE_NAME", "streak.dds").Words("TEXTURE_BITSET", {1, 0}).Float("SIZE_START", 0.1f)
        .Float("SIZE_END", 0.02f).Float("TIME_END_SEG", 0.5f).Float("TIME_FADE_SEG", 0.3f).Float("TILES", 2.0f);
    swooshes.Swoosh("meadow_ribbon").Int("SHAPE", 1).Int("VERTS", 2).Int("ALIGN_SCREEN", 1).Int("TEXTYPE", 2)
        .Int("TEXBLENDTYPE", 0).Int("USE_COLOR", 1).Int("USE_VERT_ALPHA", 1)
        .Words("SIDE_COLOR_START", {0xFFFFE080u, 0xFFFFE080u}).Words("SIDE_COLOR_END", {0x00FF4000u, 0x00FF4000u})
        .Float("SIZE_START", 0.15f).Float("SIZE_END", 0.05f).Float("TIME_END_SEG", 0.6f);
    return w.File("Data/Textures/Particle/spark001.dds", Image(32, 32, 0xFFFFD040u)) &&
           w.File("Data/Textures/Particle/spark002.dds", Image(32, 32, 0xC0FF8020u)) &&
           w.File("Data/Textures/Particle/glow001.dds", Image(16, 16, 0x8040C0FFu)) &&
           w.File("Data/Textures/Particle/streak001.dds", Image(32, 8, 0xFFFFFFFFu)) &&
           w.File("Data/Swooshes/Swooshes.swh", swooshes.Text()) && w.File("Data/particle/meadow.ppk", pack.Build()) &&
           w.File("Data/particle/meshes/meadow_pebble.geo", ParticlePebble()) &&
           w.File("Data/precachelists/autolists/Meadow.pcl", list.Str());
}

// ---- The game object's samples ----

// The history files, of the item counts the game's packers and readers expect.
bool GameHistorySamples(Writer& w)
{
    std::vector<GameHistoryFile> files = GameHistoryWriter::Files();
    bool ok = w.File("Data/History/history.txt", GameHistoryWriter::List(files).Str());
    for (const GameHistoryFile& file : files)
        ok = ok && w.File("Data/History/" + file.fileName, GameHistoryWriter::Table(file).Str());
    return ok;
}

} // namespace

bool WriteSampleData(const std::string& folder, std::string* error)
{
    std::error_code failure;
    fs::create_directories(folder, failure);
    fs::path root = fs::weakly_canonical(fs::absolute(folder), failure);
    if (failure) {
        *error = "cannot make " + folder + ": " + failure.message();
        return false;
    }
    Writer w(root);
    bool ok = true;

    GameDescriptionWriter game;
    game.DataPath(".");
    game.Level(SampleDataSet::kFirstLevel);
    game.Level(SampleDataSet::kSecondLevel);
    ok = ok && w.File("Game.txt", game.Str());

    // The levels: the first in binary, the second in text.
    TreeFileBuilder first, second, patch;
    ActorTypeDescription meadow;
    meadow.name = SampleDataSet::kFirstLevel;
    meadow.instances = {"$/Data/Levels/Meadow/Meadow.ati"};
    MeadowLevelGeometry(meadow);
    first.Add(w.Member(SampleDataSet::kFirstLevel), ActorTypeBinary({meadow}));
    first.Add(w.Member("$/Data/Levels/Meadow/Meadow.ati"), FirstLevelInstances());
    first.Add(w.Member("$/Data/Levels/Meadow/Meadow.pgl"),
              PerformanceListWriter().Add("dance", "$/Data/Levels/Meadow/Dance.pg").Str());
    first.Add(w.Member("$/Data/Levels/Meadow/Dance.pg"), MeadowPerformance());
    for (const auto& type : ActorTypes(false))
        first.Add(w.Member(type.second.name), ActorTypeText({type.second}));
    for (const auto& type : PlayerTypes())
        first.Add(w.Member(type.second.name), ActorTypeText({type.second}));
    for (const ActorTypeDescription& type : SampleCreatureTypes())
        first.Add(w.Member(type.name), ActorTypeText({type}));
    for (const ActorTypeDescription& type : SampleSoldierTypes())
        first.Add(w.Member(type.name), ActorTypeText({type}));
    for (const auto& type : MeadowMoveTypes())
        first.Add(w.Member(type.second.name), ActorTypeText({type.second}));
    for (const ActorTypeDescription& type : SampleArmsTypes())
        first.Add(w.Member(type.name), ActorTypeText({type}));
    ActorTypeDescription grotto;
    grotto.name = SampleDataSet::kSecondLevel;
    grotto.instances = {"$/Data/Levels/Grotto/Grotto.ati"};
    grotto.mesh = "$/Data/Meshes/GrottoGeometry.geo";
    grotto.hasVariables = true;
    grotto.variables = {PropertyNode::Int("a_son", 0x80), PropertyNode::Int("IsWorld", 1)};
    second.Add(w.Member(SampleDataSet::kSecondLevel), ActorTypeText({grotto}));
    second.Add(w.Member("$/Data/Levels/Grotto/Grotto.ati"), SecondLevelInstances());
    for (const auto& [name, text] : SkyLevelFiles())
        second.Add(w.Member(name), text);
    for (const auto& [name, text] : RideLevelFiles())
        second.Add(w.Member(name), text);
    for (const auto& type : ActorTypes(true))
        if (type.second.name == "$/Data/Actors/Lantern/Lantern.atr")
            patch.Add(w.Member(type.second.name), ActorTypeText({type.second}));
    ok = ok && w.File("supertree0.tre", first.Build()) && w.File("supertree1.tre", second.Build()) &&
         w.File("patch0.tre", patch.Build());

    // Fonts, rasterised from DejaVu (tools/SampleFonts.cpp).
    ok = ok && w.Fonts();

    ok = ok && GameHistorySamples(w) && GameObjectTypes(w);
    for (const SampleFrontEnd::File& file : SampleFrontEnd::Files(SampleDataSet::kFirstLevel))
        ok = ok && w.File(file.path, file.bytes);
    for (const SamplePause::File& file : SamplePause::Files(SampleFrontEnd::kBackground))
        ok = ok && w.File(file.path, file.bytes);

    // Texts, English and four translations.
    NameListWriter texts;
    // The game names the map, scoreboard and cheat tables with backslashes.
    texts.Add("$/Data/Text/FrontEnd.txm").Add("$/Data/Text/Levels.txm").Add("$\\Data\\Text\\MultiplayerMap.txm");
    texts.Add("$\\Data\\Text\\MultiScoreboard.txm").Add("$\\Data\\Text\\Cheats.txm");
    texts.Add(SamplePause::kTexts);
    for (const std::string& name : SampleArena::TextIndex())
        texts.Add(name);
    for (const auto& [path, table] : MultiplayerTexts(texts))
        ok = ok && w.File(path, table);
    // The pickups' texts (tools/SampleArms.cpp).
    texts.Add("$\\Data\\Text\\Pickups.txm").Add("$\\Data\\Text\\FailedPickup.txm");
    ok = ok && w.File("Data/Text/TextIndex.txt", texts.Str());
    struct Language {
        const char* folder;
        const char* meadow;
        const char* grotto;
        const char* loading;
        const char* hint;
        const char* wait;
        const char* door;
    };
    const Language languages[] = {
        {"", "The Meadow", "The Grotto", "Loading", "Follow the lanterns to the gate", "Please wait",
         "The door opens in a moment"},
        {"French/", "La Prairie", "La Grotte", "Chargement",
         "Suivez les lanternes jusqu'au portail", "Veuillez patienter", "La porte s'ouvre dans un instant"},
        {"German/", "Die Wiese", "Die Grotte", "Laden", "Folge den Laternen zum Tor",
         "Bitte warten", "Die Tuer geht gleich auf"},
        {"Spanish/", "La Pradera", "La Gruta", "Cargando", "Sigue los faroles hasta la puerta",
         "Espera, por favor", "La puerta se abre enseguida"},
        {"Italian/", "Il Prato", "La Grotta", "Caricamento", "Segui le lanterne fino al cancello",
         "Attendere prego", "La porta si apre tra un attimo"},
    };
    for (const Language& l : languages) {
        // Item 5 is what the Meadow's shut door says (SampleSoldier::kNoticeText).
        ok = ok && w.File(std::string("Data/Text/") + l.folder + "Levels.txm",
                          KeyValueTableWriter().Pair(1, l.meadow).Pair(2, l.grotto).Pair(3, l.loading)
                              .Pair(4, l.hint).Pair(SampleSoldier::kNoticeText, l.door).Str());
        // The loading screen's map line is item 14.
        KeyValueTableWriter maps;
        maps.Pair(1, l.meadow).Pair(2, l.grotto).Pair(14, l.wait);
        ok = ok && w.File(std::string("Data/Text/") + l.folder + "MultiplayerMap.txm", maps.Str());
        // The scoreboards' headings, prompt, title and team names; the nine cheat codes. The
        // prompt stands beside the controller's A and names the keys that continue too.
        KeyValueTableWriter scores;
        scores.Pair(1, "Name").Pair(2, "Kills").Pair(3, "Score").Pair(4, "Continue\\nEnter, Space or Escape")
            .Pair(5, "Scores")
            .Pair(6, "Red").Pair(7, "Blue");
        KeyValueTableWriter cheats;
        const char* codes[] = {"LANTERN", "MEADOW", "GROTTO", "GATE", "CLUB", "SPINNER", "BEACON", "KEEPER", "DAWN"};
        for (int i = 0; i < 9; ++i)
            cheats.Pair(20 + i, codes[i]);
        ok = ok && w.File(std::string("Data/Text/") + l.folder + "MultiScoreboard.txm", scores.Str()) &&
             w.File(std::string("Data/Text/") + l.folder + "Cheats.txm", cheats.Str());
    }

    // Sound: a bank of two static tones in the first sound archive; the
    // other seven archives are mounted too, and empty.
    SoundBankWriter bank;
    TreeFileBuilder sounds;
    for (int i = 0; i < 2; ++i) {
        int32_t id = bank.Add(0);
        std::vector<uint8_t> wave = Tone(i == 0 ? 440.0 : 660.0, 11025);
        char sample[32], waveName[32];
        std::snprintf(sample, sizeof sample, "d:\\%07d.mdf", id);
        std::snprintf(waveName, sizeof waveName, "d:\\%07d.wav", 100 + id);
        sounds.Add(sample, SampleFileWriter(0).WaveNumber(100 + id).DataSize(uint32_t(wave.size())).Build());
        sounds.Add(waveName, wave);
    }
    ok = ok && w.File("Data/sound/sound.ad6", bank.Build()) && w.File("Data/sound/sound0.tre", sounds.Build());
    for (int i = 1; i < 8; ++i)
        ok = ok && w.File("Data/sound/sound" + std::to_string(i) + ".tre", TreeFileBuilder().Build());

    ok = ok && w.File("Data/memcard/memcard.mcf", std::string("; The memory unit: the save device reads nothing here.\n"));
    ok = ok && w.File("Data/Textures/cursor.dds", Image(32, 32, 0xFFE0C060u));
    // The shader effects, written as text in the dialect the renderer compiles.
    for (const auto& effect : SampleEffects())
        ok = ok && w.File("Data/Effects/" + effect.first, effect.second);
    ok = ok && MaterialSamples(w);
    ok = ok && w.File("Data/Meshes/Lantern.geo", SampleLanternMesh()) &&
         w.File("Data/Meshes/Figure.geo", SampleFigureMesh()) &&
         w.File("Data/Meshes/MeadowWall.geo", SampleMeadowWall()) &&
         w.File("Data/Meshes/GrottoFloor.geo", SampleGrottoFloor()) &&
         w.File("Data/Meshes/GrottoGeometry.geo", GrottoFloorGeometry()) &&
         w.File("Data/Meshes/MeadowSky.geo", SampleSkyMesh("$/Data/Textures/sky_dxt1.dds")) &&
         w.File(UnderDataRoot(kHazardFireMesh), SampleFirePitMesh()) &&
         w.File("Data/Animations/FigureSway.anm", SampleFigureSway()) &&
         w.File("Data/Animations/FigureNod.anm", SampleFigureNod());
    ok = ok && w.File("Data/Meshes/MeadowGround.geo", MeadowGround(false)) &&
         w.File("Data/Meshes/MeadowPoolGround.geo", MeadowGround(true)) &&
         w.File("Data/Meshes/MeadowPool.geo", SamplePoolMesh());
    ok = ok && w.File("Data/Meshes/MeadowFloor.geo", MeadowFloor(false)) &&
         w.File("Data/Meshes/MeadowGeometry.geo", MeadowFloor(true)) &&
         w.File("Data/PadScripts/MeadowWalk.txt", MeadowWalkScript()) &&
         w.File("Data/PadScripts/SkyFlight.txt", SkyFlightScript()) &&
         w.File(kRideScript, RideScript()) &&
         w.File("Data/PadScripts/MeadowHazard.txt", MeadowHazardScript());
    ok = ok && ParticleSamples(w);
    for (const auto& file : SampleFigureFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleCreatureFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleSoldierFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleArena::Files())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleGroveFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleRangeFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleWildsFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleWayFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleWildWayFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleSavePointFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : MeadowMoveFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SampleArmsFiles())
        ok = ok && w.File(file.first, file.second);
    for (const auto& file : SkyPictures())
        ok = ok && w.File(file.first, file.second);
    if (!ok)
        *error = w.Error();
    return ok;
}

} // namespace Tools
