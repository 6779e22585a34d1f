#include "tools/SampleSky.h"

#include <cstdlib>
#include <string>

#include "tools/ActorTypeWriter.h"
#include "tools/DdsWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/SampleFigures.h"
#include "tools/SampleLevelParts.h"

namespace Tools {

namespace {

constexpr const char* kFlierType = "$/Data/Actors/Pteranodon/Pteranodon.atr";
constexpr const char* kSkyInstances = "$/Data/Levels/Sky/Sky.ati";
// Where the flight gun's effects and the flight missile's type are looked
// for (by name, in the game's code).
constexpr const char* kBirdFolder = "$/Data/Particle/ovel/weapons/bird/";
constexpr const char* kBirdRocketType = "$/Data/Actors/Users/Pell/RocketPteranadon/RocketPteranadon.atr";

ActorTypeDescription FlierType()
{
    ActorTypeDescription flier;
    flier.name = kFlierType;
    flier.code = "Player";
    flier.mesh = FigureMesh(FigureKind::kPteranodon);
    flier.meshBounds = FigureMeshBounds(FigureKind::kPteranodon);
    // The guns fire from the wing tips, where the chase view sees the rounds
    // beside the bird; the missile leaves ahead of it.
    flier.hotPoints = {TypeHotPoint{"RWingTip", 0, {2.0f, 1.0f, 0.0f}}, TypeHotPoint{"LWingTip", 0, {-2.0f, 1.0f, 0.0f}},
        TypeHotPoint{"MachineGunRight", 0, {2.0f, 1.0f, -1.0f}}, TypeHotPoint{"MachineGunLeft", 0, {-2.0f, 1.0f, -1.0f}},
        TypeHotPoint{"MissileGun", 0, {0.0f, 0.6f, -2.0f}}};
    flier.hasVariables = true;
    flier.variables = {PropertyNode::Int("PLAYERTYPE", 3), PropertyNode::Float("EYEHEIGHT", 1.3f),
        PropertyNode::Float("Health", 100.0f), PropertyNode::Float("MaxHealth", 100.0f),
        PropertyNode::Int("Collides", 2)};
    for (const PropertyNode& value : SkyFlightValues())
        flier.variables.push_back(value);
    return flier;
}

// The flight gun's round: a small square along the shot (its front, -z),
// 80 units a second for 1.5 s; what it meets is hurt by 5 and stops it.
std::string BirdBullet()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("spark.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";  // updated wherever the camera looks
    v[10] = "1.5";
    v[11] = "0.0";
    v[45] = "TRUE";  // kinematic
    v[46] = "0.0", v[47] = "0.0", v[48] = "-80.0";
    v[49] = v[50] = v[51] = "0.0";
    v[53] = v[54] = v[55] = "0.0";  // no gravity
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.4";
    v[144] = v[145] = v[146] = "0.4";
    v[122] = "255", v[123] = "200", v[124] = "80", v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", 5.0f)}},
        LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

// The flight missile's glow: it stands still, the missile actor carries
// it; it lives 5 s, and what it meets bursts in the launcher's blast,
// hurting all within 3 by 50.
std::string BirdRocket()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = "5.0";
    v[11] = "0.0";
    v[45] = "TRUE";
    v[46] = v[47] = v[48] = "0.0";
    v[49] = v[50] = v[51] = "0.0";
    v[53] = v[54] = v[55] = "0.0";
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.8";
    v[144] = v[145] = v[146] = "0.8";
    v[122] = "255", v[123] = "120", v[124] = "40", v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = {LinkEntry{"KavanSpawnParticle", {LinkKey::Text("Name", "$/Data/particle/arms/explosion.parx"),
                                                   LinkKey::Int("F", 1)}},
        LinkEntry{"Damage", {LinkKey::Int("Who", 0), LinkKey::Float("Radius", 3.0f), LinkKey::Float("Damage", 50.0f),
                                LinkKey::Float("EdgeDamage", 50.0f)}},
        LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

// The flight missile: the game's class, seen by its glow.
ActorTypeDescription BirdRocketType()
{
    ActorTypeDescription rocket;
    rocket.name = kBirdRocketType;
    rocket.code = "RocketPteranadon";
    return rocket;
}

// A straight flight path north from (x, kSkyStartY, 0): 100 apart, 20 s a
// segment, the cross values at every node.
PropertyNode SkyPath(const char* name, int32_t id, float x, float crossX, float crossY)
{
    PathDescription path;
    path.name = name;
    path.id = id;
    path.type = "Open";
    path.keys = {PropertyNode::Int("PteranPath", 1)};
    for (int32_t i = 0; i < 8; ++i) {
        PathNodeDescription node;
        node.position = {x, kSkyStartY, -100.0f * float(i) + 50.0f};
        node.time = i ? 20.0f : 0.0f;
        node.extra = {PropertyNode::Float("CrX", crossX), PropertyNode::Float("CrY", crossY)};
        path.nodes.push_back(node);
    }
    return PathObject(path);
}

std::string SkyInstances()
{
    InstanceFileWriter writer;
    InstanceActor flier;
    flier.type = kFlierType;
    flier.properties = {PropertyNode::Text("Name", "player"), PropertyNode::Vector("Pos", {0.0f, kSkyStartY, 0.0f}),
        PropertyNode::Int("Id", 1)};
    writer.Actor(flier);
    writer.Object(SkyPath("sky_west", 2, 0.0f, kSkyCorridorWidth, kSkyCorridorHeight));
    writer.Object(SkyPath("sky_east", 3, kSkySecondPathX, 20.0f, 10.0f));
    // What the flight is seen against: the Grotto's sky round the camera and,
    // 30 below the start, the Meadow's ground scaled four times in a strip
    // under both paths, which shows the bird's speed and turns. Without them
    // the view was the bird over black.
    InstanceActor sky;
    sky.type = "$/Data/Actors/Soldier/GrottoSky.atr";
    sky.properties = {PropertyNode::Text("Name", "sky"), PropertyNode::Vector("Pos", {0.0f, kSkyStartY, 0.0f}),
        PropertyNode::Int("Id", 4)};
    writer.Actor(sky);
    for (int32_t i = 0; i < 5; ++i) {
        InstanceActor ground;
        ground.type = "$/Data/Actors/Ground/Ground.atr";
        ground.properties = {PropertyNode::Text("Name", "ground" + std::to_string(i)),
            PropertyNode::Vector("Pos", {kSkySecondPathX / 2.0f, kSkyStartY - 30.0f, -160.0f * float(i)}),
            PropertyNode::Int("Id", 5 + i), PropertyNode::Vector("Scale", {4.0f, 1.0f, 4.0f})};
        writer.Actor(ground);
    }
    return writer.Text();
}

} // namespace

std::vector<PropertyNode> SkyFlightValues()
{
    return {PropertyNode::Float("PT_FRSDSTART", kSkyStartSpeed), PropertyNode::Float("PT_FRSDMIN", kSkyLowestSpeed),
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
        PropertyNode::Float("PT_CAMLYEYOFF", 2.0f),
        PropertyNode::Float("PT_WEAMSSPD", kSkyMissileSpeed), PropertyNode::Float("PT_WEAMSDMG", 50.0f)};
}

std::vector<std::pair<std::string, std::string>> SkyLevelFiles()
{
    ActorTypeDescription sky;
    sky.name = kSkyLevel;
    sky.instances = {kSkyInstances};
    // The flight weapons' effects (the gun's two, one round each, and the
    // missile's glow) with their particles, in the archive, where the
    // particle loader finds an effect and its particles by their names.
    const std::string folder = kBirdFolder;
    const std::string gun = ParticleFileWriter::Effect({{"ovel\\weapons\\bird\\bird_bullet", ""}});
    return {{kSkyLevel, ActorTypeText({sky})}, {kSkyInstances, SkyInstances()},
        {kFlierType, ActorTypeText({FlierType()})}, {kBirdRocketType, ActorTypeText({BirdRocketType()})},
        {folder + "bird_bullet.parx", BirdBullet()}, {folder + "machine_gun2.eff", gun},
        {folder + "machine_gun_overdrive.eff", gun}, {folder + "bird_rocket.parx", BirdRocket()},
        {folder + "birdrocket02.eff", ParticleFileWriter::Effect({{"ovel\\weapons\\bird\\bird_rocket", ""}})}};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SkyPictures()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    const char* const names[] = {"OSG_dl_FLTmain", "OSG_dl_FLTsecond"};
    const uint32_t colours[] = {0xFF40FF40u, 0xFFFFD040u};
    for (int i = 0; i < 2; ++i) {
        // A ring: the view stays visible through it.
        std::vector<uint32_t> texels(16 * 16, 0u);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int dx = 2 * x - 15, dy = 2 * y - 15;
                const int d = dx * dx + dy * dy;
                if (d >= 144 && d <= 225)
                    texels[size_t(y * 16 + x)] = colours[i];
            }
        files.push_back({std::string("Data/Textures/OnScreenGraphics/Flight/") + names[i] + ".dds",
            MakeDdsArgb(16, 16, texels)});
    }
    // The lock-on marks: a red diamond round the locked target, a small
    // green square round each marked one.
    std::vector<uint32_t> lock(16 * 16, 0u), mini(16 * 16, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d = std::abs(2 * x - 15) + std::abs(2 * y - 15);
            if (d >= 11 && d <= 14)
                lock[size_t(y * 16 + x)] = 0xFFFF3020u;
            const bool inside = x >= 4 && x <= 11 && y >= 4 && y <= 11;
            if (inside && (x == 4 || x == 11 || y == 4 || y == 11))
                mini[size_t(y * 16 + x)] = 0xFF40FF40u;
        }
    files.push_back({"Data/Textures/OnScreenGraphics/Flight/OSG_dl_FLTlock.dds", MakeDdsArgb(16, 16, lock)});
    files.push_back({"Data/Textures/OnScreenGraphics/Flight/OSG_dl_FLTminilockgreen.dds", MakeDdsArgb(16, 16, mini)});
    return files;
}

std::string SkyFlightScript()
{
    PadScriptWriter script;
    script.Note("The Sky flight: steer right, then jump three times (the flight view 8, 6, 7, 8).");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Sky");
    script.Span(0, 29, {});
    script.Span(30, 89, {}, 1.0f);
    script.Span(90, 91, {"kPadJump"});
    script.Span(92, 99, {});
    script.Span(100, 101, {"kPadJump"});
    script.Span(102, 109, {});
    script.Span(110, 111, {"kPadJump"});
    script.Span(112, 119, {});
    return script.Str();
}

} // namespace Tools
