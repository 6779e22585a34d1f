#include "tools/SampleArms.h"

#include <cmath>
#include <utility>

#include "tools/AnimationFileWriter.h"
#include "tools/DdsWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/MissileWeaponTypes.h"
#include "tools/PadScriptWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleArena.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleThrownWeapons.h"
#include "tools/WeaponTypeWriter.h"

namespace Tools {

namespace {

using N = PropertyNode;

constexpr float kPi = 3.14159265f;
// The held meshes' skeleton: a chain deep enough for the launcher's hot
// points on bones 8 and 19.
constexpr int16_t kBones = 20;
const char* const kAnimations = "$/Data/Animations/Arms/";
// A held weapon stands at its owner's eye, turned to look where the eye
// does (the model's front is -z, its +x the view's right): the meshes are
// moved low, right and ahead of the eye by this much.
const float kHeldOffset[3] = {0.2f, -0.2f, -0.45f};

// A muzzle: as far ahead as the barrel's end, but on the line of sight just
// below the eye, so that the shots go where the view looks.
std::vector<float> Muzzle(float ahead)
{
    return {0.0f, -0.05f, ahead + kHeldOffset[2]};
}

// Where each weapon type's file lies under the data root, as its record
// names it (types 1 to 14; type 0 shares the war club's).
const char* const kWeaponFiles[15] = {
    "",
    "Data/Actors/Weapons/WarClub/WarClub.atr",
    "Data/Actors/Weapons/Bow/BOW.atr",
    "Data/Actors/Weapons/TECHBOW/TECHBOW.atr",
    "Data/Actors/Weapons/SPIKEDMINE/SPIKEDMINE.atr",
    "Data/Actors/Weapons/SNIPERPISTOL/SNIPERPISTOL.atr",
    "Data/Actors/Weapons/Shotgun/Shotgun.atr",
    "Data/Actors/Weapons/MiniGun/MiniGun.atr",
    "Data/Actors/Weapons/ROCKETLAUNCHER/ROCKETLAUNCHER.atr",
    "Data/Actors/Weapons/TechWeapon/TechWeapon.atr",
    "Data/Actors/Weapons/Flamethrower/Flamethrower.atr",
    "Data/Actors/Weapons/GUIDEDDEVICE/GUIDEDDEVICE.atr",
    "Data/Actors/Weapons/GravityDisrupter/GravityDisrupter.atr",
    "Data/Actors/Weapons/DARKMATTERCUBE/DARKMATTERCUBE.atr",
    "Data/Actors/Weapons/CROSSBOW/CROSSBOW.atr",
};

AnimationFileWriter::Quat Turn(int axis, float angle)
{
    AnimationFileWriter::Quat q{0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f)};
    const float s = std::sin(angle * 0.5f);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// A short animation of the held skeleton: the root tips up by `kick` and
// back over `frames` thirtieths of a second.
std::vector<uint8_t> Motion(int frames, float kick)
{
    AnimationFileWriter writer(kBones, 30);
    for (int frame = 0; frame <= frames; ++frame) {
        AnimationFileWriter::Frame f = writer.EmptyFrame();
        f.rotations[0] = Turn(0, kick * std::sin(kPi * float(frame) / float(frames)));
        writer.AddFrame(f);
    }
    return writer.Build(0);
}

// A held weapon: a body (bone 0) and a barrel pointing ahead, -z (bone 1),
// of the two textures, moved by the held offset; the chain's other bones
// carry nothing.
std::vector<uint8_t> HeldMesh(const float givenBody[6], const float givenBarrel[6], const std::string& bodyTexture,
    const std::string& barrelTexture, const float offset[3] = kHeldOffset)
{
    float body[6], barrel[6];
    for (int i = 0; i < 6; ++i) {
        body[i] = givenBody[i] + offset[i % 3];
        barrel[i] = givenBarrel[i] + offset[i % 3];
    }
    MeshFileWriter mesh;
    mesh.SetType(2);
    MaterialSectionWriter& materials = mesh.Materials();
    materials.AddTexturedMaterial(bodyTexture);
    materials.AddTexturedMaterial(barrelTexture);
    mesh.Skeleton().AddJoint(-1, 0, 0, 0);
    for (int16_t bone = 1; bone < kBones; ++bone)
        mesh.Skeleton().AddJoint(int16_t(bone - 1), 0, 0, 0);
    std::vector<uint16_t> first, second;
    uint16_t count = 0;
    mesh.AddSkinnedBox(first, count, body, body + 3, 0);
    mesh.AddSkinnedBox(second, count, barrel, barrel + 3, 1);
    MeshFileWriter::SubChunk a, b;
    a.texture = 0;
    a.boneMap = {0, 1};
    a.list = first;
    b.texture = 1;
    b.boneMap = {0, 1};
    b.list = second;
    mesh.AddChunk({{a, b}});
    return mesh.Build();
}

struct HeldLook {
    const char* mesh;
    float body[6];
    float barrel[6];
    const char* bodyTexture;
    const char* barrelTexture;
};

const HeldLook kLooks[] = {
    {"Club", {-0.04f, -0.04f, -0.1f, 0.04f, 0.04f, 0.1f}, {-0.07f, -0.07f, -0.5f, 0.07f, 0.07f, -0.1f},
        "$/Data/Textures/bark_dxt1.dds", "$/Data/Textures/rock_uv_base.dds"},
    {"Pistol", {-0.03f, -0.12f, -0.05f, 0.03f, 0.0f, 0.05f}, {-0.035f, 0.0f, -0.3f, 0.035f, 0.06f, 0.05f},
        "$/Data/Textures/bark_dxt1.dds", "$/Data/Textures/stone_dxt1.dds"},
    {"Long", {-0.05f, -0.1f, -0.1f, 0.05f, 0.0f, 0.25f}, {-0.04f, 0.0f, -0.6f, 0.04f, 0.07f, 0.1f},
        "$/Data/Textures/bark_dxt1.dds", "$/Data/Textures/stone_dxt1.dds"},
    // A wide barrel over a grip and stock, ending ahead of the eye as the
    // others do.
    {"Tube", {-0.04f, -0.14f, -0.1f, 0.04f, -0.03f, 0.1f}, {-0.07f, -0.03f, -0.7f, 0.07f, 0.1f, 0.0f},
        "$/Data/Textures/bark_dxt1.dds", "$/Data/Textures/stone_dxt1.dds"},
};

std::string MeshFile(const char* look)
{
    return std::string("$/Data/Meshes/Arms/") + look + ".geo";
}

// Every state of the class as a mode of one animation played once (the
// classes move on at each animation's end); `fire` names the states whose
// animation carries the shot.
std::vector<TypeMode> States(const std::vector<std::string>& names, const std::vector<std::string>& fire,
    const std::string& fireAnimation)
{
    std::vector<TypeMode> modes;
    for (const std::string& name : names) {
        bool fires = false;
        for (const std::string& f : fire)
            fires = fires || f == name;
        TypeMode mode;
        mode.name = name;
        const std::string file = fires ? fireAnimation : std::string(kAnimations) + "Step.anm";
        mode.animations.push_back(TypeAnimation{file, "", 1.0f, 1, 1.0f});
        modes.push_back(mode);
    }
    return modes;
}

// A link list on the fire animation: at `time`, the shot from the hot point,
// turned as the hot point is ("UseOffset": the held weapon's front, -z, is
// the view's), named to the weapon's aim by "NN"; and the bank's first tone.
TypeLinkList FireLinks(const std::string& animation, const std::string& effect, const std::string& notify,
    const std::string& hotPoint, float time)
{
    TypeLinkList list;
    list.animation = animation;
    LinkBlock shot;
    shot.cause = "Time";
    shot.causeKeys = {LinkKey::Float("Time", time)};
    shot.events = {LinkEntry{"KavanSpawnParticle", {LinkKey::Text("Name", effect), LinkKey::Text("NN", notify),
                                                   LinkKey::Text("HPName", hotPoint), LinkKey::Int("UseOffset", 1),
                                                   LinkKey::Int("PlayerIsParent", 1)}},
        LinkEntry{"Play sound", {LinkKey::Text("SoundFile", "S=0")}}};
    list.links = {shot};
    return list;
}

// A gun's flash at the hot point as the shot leaves it. It stands where it
// is made, not on the player: what rides the player is hidden in its own
// view.
void AddMuzzleFlash(TypeLinkList& list, const std::string& hotPoint)
{
    list.links[0].events.push_back(LinkEntry{"KavanSpawnParticle",
        {LinkKey::Text("Name", SampleArms::kMuzzleFlash), LinkKey::Text("HPName", hotPoint),
            LinkKey::Int("UseOffset", 1)}});
}

// The record keys of a type as the sample gives them: one section per mode,
// placed low and right in the view, one round a shot.
WeaponTypeDescription Record(int32_t type, const std::string& code, const std::string& name)
{
    WeaponTypeDescription weapon = WeaponTypeWriter::Sample(type, "$/" + std::string(kWeaponFiles[type]));
    weapon.code = code;
    for (int mode = 0; mode < 3; ++mode) {
        WeaponSectionValues& s = weapon.sections[size_t(mode)];
        s.name = name;
        s.type = type;
        s.usableUnderWater = type == 1;
        s.twoHanded = type >= 7 && type <= 10;
        s.usableWhenClimbing = type == 1;
        s.position[0] = 0.22f;
        s.position[1] = -0.2f;
        s.position[2] = 0.45f;
        s.scale = 1.0f;
        s.ammoPerClip = 0;
        s.ammoPerShot = 1;
        s.muzzleRiding[0] = s.muzzleRiding[1] = 0.0f;
    }
    return weapon;
}

ActorTypeDescription Held(int32_t type, const std::string& code, const std::string& name, const char* look,
    const std::vector<std::string>& states, const std::vector<std::string>& fire = {},
    const std::string& fireAnimation = "")
{
    ActorTypeDescription weapon = WeaponTypeWriter::Type(Record(type, code, name));
    weapon.mesh = MeshFile(look);
    weapon.meshBounds = {0.0f, 0.0f, -0.2f, 0.15f, 0.15f, 0.5f, 0.0f, 0.0f, 0.0f};
    weapon.modes = States(states, fire, fireAnimation);
    return weapon;
}

ActorTypeDescription Pistol()
{
    const std::string fire = std::string(kAnimations) + "PistolFire.anm";
    ActorTypeDescription pistol = Held(5, "SniperPistol", "Sniper Pistol", "Pistol",
        {"Enter", "Exit", "Idle", "Fire", "Reload", "DefaultIdle", "SnipeEnter", "SnipeExit", "SnipeFire",
            "MPSnipeFire", "MPFire", "UpgradeEnter"},
        {"Fire", "SnipeFire", "MPSnipeFire", "MPFire"}, fire);
    pistol.linkLists = {FireLinks(fire, SampleArms::kBullet, "PistolBullet", "BulletHole", 0.03f)};
    AddMuzzleFlash(pistol.linkLists[0], "BulletHole");
    pistol.hotPoints = {TypeHotPoint{"BulletHole", 1, Muzzle(-0.3f)}};
    pistol.variables.push_back(N::Float("SnipeFOV", 30.0f));
    pistol.variables.push_back(N::Text("DryClick", "S=1"));
    return pistol;
}

ActorTypeDescription Club()
{
    return Held(1, "WarClubObject", "War Club", "Club",
        {"IdleRelax", "IdleRelaxEnter", "IdleRelaxExit", "Enter", "Exit", "Idle", "Fire", "FireReturn", "Combo1",
            "Combo1Return", "Combo2", "Combo2Return", "Combo3", "Combo3Return", "Charge", "ChargeReturn"});
}

// The shotgun: each fire state sends three pellets (their velocity spreads them).
ActorTypeDescription ShotgunType()
{
    const std::string fire = std::string(kAnimations) + "ShotgunFire.anm";
    ActorTypeDescription shotgun = Held(6, "Shotgun", "Shotgun", "Long",
        {"Enter", "Exit", "Idle", "Fire", "Fire2", "Fire3", "Fire4", "Reload", "Switch", "DefaultIdle", "UpgEnter"},
        {"Fire", "Fire2", "Fire3", "Fire4"}, fire);
    TypeLinkList links = FireLinks(fire, SampleArms::kPellet, "Pellet", "BulletHole", 0.03f);
    for (int pellet = 0; pellet < 2; ++pellet)
        links.links[0].events.push_back(links.links[0].events[0]);
    AddMuzzleFlash(links, "BulletHole");
    shotgun.linkLists = {links};
    shotgun.hotPoints = {TypeHotPoint{"BulletHole", 1, Muzzle(-0.6f)}};
    return shotgun;
}

// The launcher: its writer's keys, states and hot points on the held
// mesh; "rocketfire" (a second long) sends the rocket, named to the aim.
ActorTypeDescription Launcher()
{
    ActorTypeDescription launcher = MissileWeaponTypes::RocketLauncher("$/" + std::string(kWeaponFiles[8]));
    launcher.mesh = MeshFile("Tube");
    launcher.meshBounds = {0.0f, 0.0f, -0.2f, 0.15f, 0.15f, 0.5f, 0.0f, 0.0f, 0.0f};
    const std::string fire = std::string(kAnimations) + "RocketFire.anm";
    for (TypeMode& mode : launcher.modes) {
        const std::string file = mode.name == "rocketfire" ? fire : std::string(kAnimations) + "Step.anm";
        mode.animations = {TypeAnimation{file, "", 1.0f, 1, 1.0f}};
    }
    for (TypeHotPoint& point : launcher.hotPoints)
        point.position = Muzzle(point.position[2]);
    launcher.linkLists = {FireLinks(fire, SampleArms::kRocket, "Rocket", "ParticleSpawnPoint", 0.05f)};
    // The sample's placement in the view, then the writer's own keys (the
    // crosshair and the two sounds, after the record's).
    WeaponTypeDescription record = Record(8, "RocketLauncher", "Rocket Launcher");
    record.extra.assign(launcher.variables.end() - 3, launcher.variables.end());
    launcher.variables = WeaponTypeWriter::Keys(record);
    return launcher;
}

// A fire animation's links with one round spent (or `rounds`) at the shot.
TypeLinkList SpendingFireLinks(const std::string& animation, const std::string& effect, const std::string& notify,
    const std::string& hotPoint, int32_t rounds)
{
    TypeLinkList links = FireLinks(animation, effect, notify, hotPoint, 0.03f);
    links.links[0].events.push_back(LinkEntry{"DecrementAmmo", {LinkKey::Int("Amount", rounds)}});
    return links;
}

// The bows: their classes loose the arrow of the loaded type from "Muzzle".
ActorTypeDescription Bow(int32_t type, const std::string& code, const std::string& name,
    const std::vector<std::string>& states)
{
    ActorTypeDescription bow = Held(type, code, name, "Long", states);
    // Held still: the arrow leaves along the muzzle's turn, which a tipping
    // bow would lift over the crosshair.
    for (TypeMode& mode : bow.modes)
        mode.animations = {TypeAnimation{std::string(kAnimations) + "Still.anm", "", 1.0f, 1, 1.0f}};
    bow.hotPoints = {TypeHotPoint{"Muzzle", 1, Muzzle(-0.6f)}};
    for (const char* key : {"NormalArrow", "ExplosiveArrow", "PoisonArrow"})
        bow.variables.push_back(N::Text(key, SampleArms::kArrow));
    return bow;
}

// The other held and heavy weapons, each with the shot its class looks for:
// the bows' arrows, the minigun's flechettes and the tech weapon's pulses
// on their fire animations (these classes leave the rounds to the links).
std::vector<ActorTypeDescription> OtherHeld()
{
    const std::string shot = std::string(kAnimations) + "Shot.anm";
    const std::string throwing = std::string(kAnimations) + "Throw.anm";
    std::vector<ActorTypeDescription> types;
    types.push_back(Bow(2, "BowObject", "Bow",
        {"Enter", "Exit", "Idle", "PullBack", "Hold", "Release", "ReleaseDbl", "Reload", "DefaultIdle", "SnipeEnter",
            "SnipeExit", "ShortFire", "SwitchToExplosive", "SwitchToNormal", "ShortExplodeFire", "EmptyToLoaded",
            "FireToEmpty", "IdleEmpty", "ExitEmpty"}));
    types.push_back(Bow(3, "TechBow", "Tech Bow",
        {"Enter", "Exit", "Idle", "PullBack", "Hold", "Release", "Reload", "DefaultIdle", "SnipeEnter", "SnipeExit",
            "SnipeFire", "SwitchToExplosive", "SwitchToPoison", "SwitchToBroadHead", "EmptyToLoaded", "FireToEmpty",
            "IdleEmpty", "ExitEmpty"}));
    types.push_back(Bow(14, "CrossBow", "Crossbow",
        {"Enter", "ExitA", "ExitB", "IdleA", "IdleB", "PullBack", "Hold", "Release", "Reload", "DefaultIdle",
            "SnipeEnterA", "SnipeEnterB", "SnipeExitA", "SnipeExitB", "SnipeFire", "SwitchToExplosive",
            "SwitchToPoison", "SwitchToBroadHead"}));
    ActorTypeDescription minigun = Held(7, "MiniGun", "Minigun", "Tube",
        {"FLC_Enter", "FLC_Exit", "FLC_Fire", "FLC_Idle", "FLC_To_Mni", "MNI_Enter", "MNI_Exit", "MNI_Fire",
            "MNI_To_FLC", "MNI_Idle", "MNI_Spinup", "MNI_Spindown", "UPG_FLC_Enter", "UPG_MNI_Enter"},
        {"FLC_Fire", "MNI_Fire"}, shot);
    minigun.hotPoints = {TypeHotPoint{"FMuzzle", 1, Muzzle(-0.7f)}};
    minigun.linkLists = {SpendingFireLinks(shot, SampleArms::kFlechette, "Bullet", "FMuzzle", 1)};
    AddMuzzleFlash(minigun.linkLists[0], "FMuzzle");
    types.push_back(minigun);
    ActorTypeDescription tech = Held(9, "TechWeapon", "Tech Weapon", "Tube",
        {"Enter", "DefaultIdle", "SmartExit", "SmartIdle", "SmartDefaultIdle", "SmartFire", "PulseExit", "PulseIdle",
            "PulseDefaultIdle", "PulseFire", "BeamExit", "BeamIdle", "BeamDefaultIdle", "BeamFire", "SmartToPulse",
            "SmartToBeam", "PulseToBeam", "PulseToSmart", "BeamToPulse"},
        {"PulseFire"}, shot);
    tech.hotPoints = {TypeHotPoint{"ParticleSpawn", 1, Muzzle(-0.7f)}};
    tech.linkLists = {SpendingFireLinks(shot, SampleArms::kPulse, "Pulse Fire", "ParticleSpawn",
        SampleArms::kPulseRounds)};
    types.push_back(tech);
    // The launcher: its writer's keys, states and hot points on this mesh.
    types.push_back(Launcher());
    // The thrown weapons, the flamethrower and the gravity disrupter: the
    // throws' shots ("grenade", "cube", "Device") and the wave on their fire
    // animations, the flame named by "FTName".
    struct Shot {
        int32_t type;
        std::vector<std::string> fire;
        const char* effect;
        const char* notify;
        int32_t rounds;  // spent by the link; 0 where the class spends them
    };
    const Shot shots[] = {{4, {"Fire", "SpikeFire"}, SampleArms::kMine, "grenade", 0},
        {10, {}, "", "", 0}, {11, {"Fire"}, SampleArms::kDevice, "Device", 0},
        {12, {"WaveFire"}, SampleArms::kWave, "Wave", SampleArms::kWaveRounds},
        {13, {"Fire"}, SampleArms::kCube, "cube", 0}};
    for (const Shot& s : shots) {
        ActorTypeDescription thrown = ThrownWeaponType(s.type, "$/" + std::string(kWeaponFiles[s.type]));
        thrown.mesh = MeshFile(s.type == 10 || s.type == 12 ? "Tube" : "Pistol");
        const std::string& fire = s.type == 12 ? shot : throwing;
        for (TypeMode& mode : thrown.modes) {
            bool fires = false;
            for (const std::string& f : s.fire)
                fires = fires || f == mode.name;
            const std::string file = fires ? fire : std::string(kAnimations) + "Step.anm";
            mode.animations = {TypeAnimation{file, "", 1.0f, 1, 1.0f}};
        }
        for (TypeHotPoint& point : thrown.hotPoints)
            point.position = Muzzle(-0.5f);
        if (!s.fire.empty()) {
            const std::string point = s.type == 12 ? "ParticleHotPoint" : "Hand";
            if (s.type != 12)
                thrown.hotPoints.push_back(TypeHotPoint{point, 1, Muzzle(-0.3f)});
            thrown.linkLists = {s.rounds ? SpendingFireLinks(fire, s.effect, s.notify, point, s.rounds)
                                         : FireLinks(fire, s.effect, s.notify, point, 0.03f)};
        }
        if (s.type == 10)
            for (PropertyNode& key : thrown.variables)
                if (key.Key() == "FTName")
                    key = N::Text("FTName", SampleArms::kFlame);
        types.push_back(thrown);
    }
    return types;
}

// A shot of the range's weapons: straight along its front (-z) at `speed`
// for `life` seconds, a glow of `size` in its colour. Where it strikes it
// hurts what it met by `damage`; a flash there, and it stops.
struct ShotLook {
    float speed, life, size;
    int r, g, b;
    float damage;
};

std::string ShotParticle(const ShotLook& look)
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = std::to_string(look.life);
    v[11] = "0.0";
    v[45] = "TRUE";
    v[46] = "0.0", v[47] = "0.0", v[48] = std::to_string(-look.speed);
    v[49] = v[50] = v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";
    v[111] = "0.0";  // no gravity and no drag: it flies where the view looks
    v[138] = "-1";
    v[139] = "0.0";
    v[34] = v[35] = v[36] = std::to_string(look.size);
    v[144] = v[145] = v[146] = std::to_string(look.size);
    v[122] = std::to_string(look.r), v[123] = std::to_string(look.g), v[124] = std::to_string(look.b);
    v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", look.damage)}},
        LinkEntry{"KavanSpawnParticle", {LinkKey::Text("Name", SampleArms::kSparks), LinkKey::Int("F", 1)}}};
    hit.events.push_back(LinkEntry{"LightFlash", {LinkKey::Int("LightColor", (look.r << 16) | (look.g << 8) | look.b),
                                                   LinkKey::Float("LightIntensity", 1.0f), LinkKey::Float("Time", 0.2f),
                                                   LinkKey::Float("Radius", 4.0f)}});
    hit.events.push_back(LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}});
    return P::PartDef(v, {hit});
}

// The pistol's bullet: fast, straight along the shot (its front, -z), seen
// as a small bright streak; what it meets is hurt, sparks fly and a flash
// lights the spot, and the bullet stops there.
std::string BulletParticle(float damage = SampleArms::kBulletDamage, float spread = 0.0f)
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("spark.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";  // updated wherever the camera looks
    v[10] = "0.5";    // life: 30 units, past the target
    v[11] = "0.0";
    v[45] = "TRUE";  // kinematic
    v[46] = "0.0", v[47] = "0.0", v[48] = "-60.0";
    v[49] = v[50] = std::to_string(spread), v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";  // no gravity
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.05";
    v[144] = v[145] = v[146] = "0.05";
    v[122] = "255", v[123] = "240", v[124] = "200", v[125] = "255";
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = {LinkEntry{"Damage", {LinkKey::Int("Who", 7), LinkKey::Float("Damage", damage)}},
        LinkEntry{"KavanSpawnParticle", {LinkKey::Text("Name", SampleArms::kSparks), LinkKey::Int("F", 1)}},
        LinkEntry{"KavanSpawnParticle", {LinkKey::Text("Name", SampleArms::kImpact), LinkKey::Int("F", 1)}},
        LinkEntry{"LightFlash", {LinkKey::Int("LightColor", 0x60C0FF), LinkKey::Float("LightIntensity", 1.0f),
                                    LinkKey::Float("Time", 0.2f), LinkKey::Float("Radius", 4.0f)}},
        LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

// Sparks where a bullet struck: thrown back and up, falling, short-lived,
// big enough to be seen from across the Meadow.
std::string SparksParticle()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = "0.4";
    v[11] = "0.1";
    v[45] = "TRUE";
    v[46] = "0.0", v[47] = "3.0", v[48] = "2.0";
    v[49] = "1.5", v[50] = "1.0", v[51] = "1.0";
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.14";
    v[144] = v[145] = v[146] = "0.03";
    v[80] = "\"\"";  // full size at once,
    v[108] = "0.2";  // bright at once, fading over their second half
    v[109] = "0.0";
    v[122] = "255", v[123] = "200", v[124] = "80", v[125] = "255";
    v[3] = "240", v[4] = "96";
    return P::PartDef(v);
}

// A glow standing where it is made, swelling or shrinking from `size` to
// `endSize` over its `life`.
std::vector<std::string> StillGlow(float life, float size, float endSize, int r, int g, int b)
{
    std::vector<std::string> v = ParticleFileWriter::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = std::to_string(life);
    v[11] = "0.0";
    v[138] = "-1";
    v[34] = v[35] = v[36] = std::to_string(size);
    v[144] = v[145] = v[146] = std::to_string(endSize);
    v[2] = v[122] = std::to_string(r), v[3] = v[123] = std::to_string(g), v[4] = v[124] = std::to_string(b);
    v[5] = v[125] = "255";
    // At full light and size from its first frame (no growing scale),
    // fading over its last half.
    v[80] = "\"\"";
    v[108] = std::to_string(life * 0.5f);
    v[109] = "0.0";
    return v;
}

// The rocket: slower than a bullet, leaving the Meadow's tube trail; where
// it strikes, the explosion and a flash, and everything within 3 units but
// its owner is hurt; the rocket ends there.
std::string RocketParticle()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("spark.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = "2.0";
    v[11] = "0.0";
    v[45] = "TRUE";
    v[46] = "0.0", v[47] = "0.0", v[48] = "-20.0";
    v[49] = "0.0", v[50] = "0.0", v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.15";
    v[144] = v[145] = v[146] = "0.15";
    v[122] = "255", v[123] = "220", v[124] = "160", v[125] = "255";
    v[107] = "\"meadow_tube\"";
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = {LinkEntry{"KavanSpawnParticle", {LinkKey::Text("Name", SampleArms::kExplosion), LinkKey::Int("F", 1)}},
        LinkEntry{"LightFlash", {LinkKey::Int("LightColor", 0x40A0FF), LinkKey::Float("LightIntensity", 2.0f),
                                    LinkKey::Float("Time", 0.5f), LinkKey::Float("Radius", 8.0f)}},
        LinkEntry{"Damage", {LinkKey::Int("Who", 0), LinkKey::Float("Radius", SampleArms::kBlastRadius),
                                LinkKey::Float("Damage", SampleArms::kBlastDamage),
                                LinkKey::Float("EdgeDamage", SampleArms::kBlastDamage)}},
        LinkEntry{"ParticleB", {LinkKey::Float("NormM", 0.0f), LinkKey::Float("TangM", 0.0f)}}};
    return P::PartDef(v, {hit});
}

// The blast: a glow swelling to 3 units and fading in 0.6 s.
std::string ExplosionParticle()
{
    using P = ParticleFileWriter;
    std::vector<std::string> v = P::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = "0.6";
    v[11] = "0.0";
    v[138] = "-1";
    v[34] = v[35] = v[36] = "0.5";
    v[144] = v[145] = v[146] = "3.0";
    v[122] = "255", v[123] = "160", v[124] = "60", v[125] = "255";
    v[3] = "255", v[4] = "0";
    return P::PartDef(v);
}

// A board on a post, facing the player's start.
std::vector<uint8_t> TargetMesh()
{
    MeshFileWriter mesh;
    mesh.SetType(2);
    MaterialSectionWriter& materials = mesh.Materials();
    materials.AddTexturedMaterial("$/Data/Textures/bark_dxt1.dds");
    materials.AddTexturedMaterial("$/Data/Textures/brick_argb.dds");
    mesh.Skeleton().AddJoint(-1, 0, 0, 0);
    std::vector<uint16_t> post, board;
    uint16_t count = 0;
    const float postLo[3] = {-0.08f, 0.0f, -0.08f}, postHi[3] = {0.08f, 1.0f, 0.08f};
    const float boardLo[3] = {-0.6f, 1.0f, -0.1f}, boardHi[3] = {0.6f, 2.1f, 0.1f};
    mesh.AddSkinnedBox(post, count, postLo, postHi, 0);
    mesh.AddSkinnedBox(board, count, boardLo, boardHi, 0);
    MeshFileWriter::SubChunk a, b;
    a.texture = 0;
    a.boneMap = {0};
    a.list = post;
    b.texture = 1;
    b.boneMap = {0};
    b.list = board;
    mesh.AddChunk({{a, b}});
    return mesh.Build();
}

std::string MeadowArmsScript()
{
    PadScriptWriter script;
    script.Note("The Meadow's weapons: the next weapon, the fire button held a second, the next weapon.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, SampleArms::kNextFrame - 1, {});
    script.Frame(SampleArms::kNextFrame, {"kPadCycleWeaponsForward"});
    script.Span(SampleArms::kNextFrame + 1, SampleArms::kFireFrom - 1, {});
    script.Span(SampleArms::kFireFrom, SampleArms::kFireTo, {"kPadPrimaryFire"});
    script.Span(SampleArms::kFireTo + 1, SampleArms::kSecondNextFrame - 1, {});
    script.Frame(SampleArms::kSecondNextFrame, {"kPadCycleWeaponsForward"});
    script.Span(SampleArms::kSecondNextFrame + 1, SampleArms::kSecondNextFrame + 60, {});
    return script.Str();
}

std::string MeadowPickupScript()
{
    PadScriptWriter script;
    script.Note("The Meadow's pickup: step left onto the shotgun and back, fire, the next weapon.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, 29, {});
    script.Span(30, 30 + SampleArms::kPickupSteps - 1, {"kPadMoveLeft"});
    script.Span(30 + SampleArms::kPickupSteps, 59 + SampleArms::kPickupSteps, {});
    script.Span(60 + SampleArms::kPickupSteps, 60 + 2 * SampleArms::kPickupSteps - 1, {"kPadMoveRight"});
    script.Span(60 + 2 * SampleArms::kPickupSteps, SampleArms::kPickupFireFrom - 1, {});
    script.Span(SampleArms::kPickupFireFrom, SampleArms::kPickupFireFrom + 5, {"kPadPrimaryFire"});
    script.Span(SampleArms::kPickupFireFrom + 6, SampleArms::kPickupNextFrame - 1, {});
    script.Frame(SampleArms::kPickupNextFrame, {"kPadCycleWeaponsForward"});
    script.Span(SampleArms::kPickupNextFrame + 1, SampleArms::kPickupNextFrame + 60, {});
    return script.Str();
}

std::string MeadowRocketScript()
{
    PadScriptWriter script;
    script.Note("The Meadow's rocket: the next weapon twice in a tenth of a second, then the fire button held a second.");
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, SampleArms::kNextFrame - 1, {});
    script.Frame(SampleArms::kNextFrame, {"kPadCycleWeaponsForward"});
    script.Span(SampleArms::kNextFrame + 1, SampleArms::kNextFrame + 5, {});
    script.Frame(SampleArms::kNextFrame + 6, {"kPadCycleWeaponsForward"});
    script.Span(SampleArms::kNextFrame + 7, SampleArms::kRocketFireFrom - 1, {});
    script.Span(SampleArms::kRocketFireFrom, SampleArms::kRocketFireFrom + 59, {"kPadPrimaryFire"});
    script.Span(SampleArms::kRocketFireFrom + 60, SampleArms::kRocketFireFrom + 120, {});
    return script.Str();
}

// The pickups' texts, one a pickup type (entry = type + 1), taken and
// refused; the shotgun's (type 32) and the arena's in words, the others
// numbered.
std::string PickupTexts(bool refused)
{
    KeyValueTableWriter table;
    for (int32_t entry = 1; entry <= SampleArms::kPickupTextCount; ++entry) {
        std::string text = std::string(refused ? "Cannot take pickup " : "Pickup ") + std::to_string(entry - 1);
        if (entry == SampleArms::kPickupType + 1)
            text = refused ? SampleArms::kShotgunRefused : SampleArms::kShotgunTaken;
        for (const SampleArms::Pickup& pickup : SampleArms::kPickups)
            if (entry == pickup.type + 1)
                text = refused ? std::string("You cannot carry more of the ") + pickup.name : pickup.name;
        for (const SampleArena::Spawner& spawner : SampleArena::kSpawners)
            if (entry == spawner.pickupType + 1)
                text = refused ? spawner.refused : spawner.taken;
        if (entry == SampleArena::kPredatorSpawner.pickupType + 1)
            text = refused ? SampleArena::kPredatorSpawner.refused : SampleArena::kPredatorSpawner.taken;
        table.Pair(entry, text);
    }
    return table.Str();
}

// The single-player HUD's pictures the arena does not write: the two
// crosshair frames, the five ammunition icons (bullet, arrow, tech arrow,
// shells, spider), the red cross and the black stripe. Each a small shape
// in one colour on a clear ground, so that the view shows through, drawn
// on 16 x 16 and written `scale` times as large where the HUD's layout
// shrinks it: the icons are drawn at 0.75 (24 pixels at 640 x 480, beside
// the ammunition number), the red cross at 0.375 over the white one.
void HudPictures(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    using Shape = bool (*)(int32_t x, int32_t y);
    struct Picture {
        const char* name;
        uint32_t colour;
        Shape shape;
        int32_t scale = 1;
    };
    // An arrow along the diagonal, its head at the top right.
    const Shape arrow = [](int32_t x, int32_t y) { return x + y == 15 || (x >= 10 && y <= 5 && (x == 13 || y == 2)); };
    const Picture pictures[] = {
        // A ring with a gap at each side: the aim is its clear centre.
        {"Weapons/Basic/OSG_dl_maintarget", 0xFFE0F0E0u,
            [](int32_t x, int32_t y) {
                const int32_t d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
                return d >= 25 && d <= 42 && x != 8 && y != 8;
            }},
        {"Weapons/Basic/OSG_SB_DOT", 0xFFFF4040u,
            [](int32_t x, int32_t y) { return x >= 7 && x <= 8 && y >= 7 && y <= 8; }},
        // A bullet standing upright: a rounded nose over its case.
        {"MainScreen/osg_dl_bullet", 0xFFE8C040u,
            [](int32_t x, int32_t y) { return x >= 6 && x <= 9 && y >= ((x == 6 || x == 9) ? 4 : 3) && y <= 13; }, 2},
        {"MainScreen/osg_dl_arrow", 0xFFA06030u, arrow, 2},
        {"MainScreen/osg_dl_techarrow", 0xFF40E0F0u, arrow, 2},
        // Two shells side by side.
        {"MainScreen/osg_dl_shotgun", 0xFFD03020u,
            [](int32_t x, int32_t y) { return ((x >= 3 && x <= 6) || (x >= 9 && x <= 12)) && y >= 2 && y <= 13; }, 2},
        // A round body with four legs a side.
        {"MainScreen/osg_dl_spider", 0xFF9040C0u,
            [](int32_t x, int32_t y) {
                const int32_t d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
                return d <= 9 || (y % 3 == 0 && y >= 3 && y <= 12 && (x <= 3 || x >= 12));
            }, 2},
        {"MainScreen/osg_bh_crossred", 0xFFE02020u,
            [](int32_t x, int32_t y) { return x >= 1 && x <= 14 && y >= 1 && y <= 14 && ((x >= 6 && x <= 9) || (y >= 6 && y <= 9)); }, 4},
        {"MainScreen/osg_dl_blackstripe", 0xFF000000u, [](int32_t, int32_t) { return true; }},
        // The rocket's lock on a target (and the tech weapon's): four
        // corners round it, the target seen between them.
        {"MainScreen/osg_bg_RocketRet", 0xFFFF6020u,
            [](int32_t x, int32_t y) {
                const bool cornerX = x <= 4 || x >= 11, cornerY = y <= 4 || y >= 11;
                return cornerX && cornerY && (x == 1 || x == 14 || y == 1 || y == 14);
            }, 2},
    };
    for (const Picture& picture : pictures) {
        const int32_t size = 16 * picture.scale;
        std::vector<uint32_t> texels(size_t(size * size), 0u);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
                if (picture.shape(x / picture.scale, y / picture.scale))
                    texels[size_t(y * size + x)] = picture.colour;
        files.emplace_back(std::string("Data/Textures/OnScreenGraphics/") + picture.name + ".dds",
            MakeDdsArgb(uint32_t(size), uint32_t(size), texels));
    }
}

// The hit indicators: the four quarters of a red shading round the screen's
// edge. The HUD draws each 64 x 64 picture five times wide and 3.75 times
// high at 640 x 480, a quarter of the view, from the top left, the top
// right, the bottom left and the bottom right (front-left, front-right,
// back-left and back-right hits). Each is clear toward the view's centre
// and shades its outer corner, its edges fading out toward the middle of
// the screen's sides, where the quarters meet. The sprite's texture repeats,
// so its border is clear: a shaded outer edge would bleed into the inner one.
void HitIndicatorPictures(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    constexpr int32_t kSize = 64;
    const struct {
        const char* name;
        bool left, top; // the outer corner
    } quarters[] = { { "osg_dl_tophit", true, true }, { "osg_dl_righthit", false, true },
        { "osg_dl_lefthit", true, false }, { "osg_dl_bothit", false, false } };
    auto smooth = [](float from, float to, float t) {
        t = std::fmin(std::fmax((t - from) / (to - from), 0.0f), 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    for (const auto& quarter : quarters) {
        std::vector<uint32_t> texels(kSize * kSize);
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                // 0 at the view's centre lines, 1 at the screen's edges.
                const float u = (float(quarter.left ? kSize - 1 - x : x) - 0.5f) / float(kSize - 2);
                const float v = (float(quarter.top ? kSize - 1 - y : y) - 0.5f) / float(kSize - 2);
                const bool border = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
                const float shade = border ? 0.0f
                                           : std::fmax(smooth(0.6f, 1.0f, u) * smooth(0.0f, 0.45f, v),
                                               smooth(0.6f, 1.0f, v) * smooth(0.0f, 0.45f, u));
                texels[size_t(y * kSize + x)] = uint32_t(shade * 210.0f + 0.5f) << 24 | 0xC01010u;
            }
        files.emplace_back(std::string("Data/Textures/OnScreenGraphics/MainScreen/") + quarter.name + ".dds",
            MakeDdsArgb(kSize, kSize, texels));
    }
}

} // namespace

std::vector<ActorTypeDescription> SampleArmsTypes()
{
    ActorTypeDescription loadout;
    loadout.name = SampleArms::kLoadoutType;
    loadout.code = "Weapon Wheel";

    ActorTypeDescription target;
    target.name = SampleArms::kTargetType;
    target.code = "Actor";
    target.mesh = "$/Data/Meshes/Arms/Target.geo";
    target.meshBounds = {0.0f, 1.05f, 0.0f, 0.6f, 1.05f, 0.1f, 0.0f, 0.0f, 0.0f};
    // One sphere over the board, at the height of the player's eye: the
    // shots and the player's rays meet it.
    target.collisionParts = {{N::Vector("Pos", {0.0f, 1.5f, 0.0f}), N::Vector("Size", {0.6f, 0.6f, 0.6f}),
        N::Text("Type", "S")}};
    target.hasVariables = true;
    target.variables = {N::Int("Type", 1), N::Int("Collides", 2), N::Float("Health", SampleArms::kTargetHealth),
        N::Float("MaxHealth", SampleArms::kTargetHealth)};
    ActorTypeDescription pickup;
    pickup.name = SampleArms::kPickupFile;
    pickup.code = "KavanPickup";
    pickup.mesh = "$/Data/Meshes/Arms/ShotgunPickup.geo";
    pickup.meshBounds = {0.0f, 0.25f, 0.0f, 0.15f, 0.15f, 0.4f, 0.0f, 0.0f, 0.0f};
    // The player walking over it touches this sphere.
    pickup.collisionParts = {{N::Vector("Pos", {0.0f, 0.4f, 0.0f}), N::Vector("Size", {1.0f, 1.0f, 1.0f}),
        N::Text("Type", "S")}};
    pickup.hasVariables = true;
    pickup.variables = {N::Int("PickupType", SampleArms::kPickupType), N::Int("AmmoAmount", SampleArms::kPickupRounds),
        N::Int("Dances", 1)};
    return {loadout, target, pickup};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleArmsFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<ActorTypeDescription> weapons = {Club(), Pistol(), ShotgunType()};
    for (ActorTypeDescription& other : OtherHeld())
        weapons.push_back(other);
    for (const ActorTypeDescription& weapon : weapons)
        files.emplace_back(UnderDataRoot(weapon.name), TextBytes(ActorTypeText({weapon})));
    for (const HeldLook& look : kLooks)
        files.emplace_back("Data/Meshes/Arms/" + std::string(look.mesh) + ".geo",
            HeldMesh(look.body, look.barrel, look.bodyTexture, look.barrelTexture));
    files.emplace_back("Data/Meshes/Arms/Target.geo", TargetMesh());
    // The shotgun lying on the ground, a little above it.
    const HeldLook& shotgun = kLooks[2];
    const float lying[3] = {0.0f, 0.2f, 0.0f};
    files.emplace_back("Data/Meshes/Arms/ShotgunPickup.geo",
        HeldMesh(shotgun.body, shotgun.barrel, shotgun.bodyTexture, shotgun.barrelTexture, lying));
    for (const char* language : {"", "French/", "German/", "Spanish/", "Italian/"}) {
        files.emplace_back(std::string("Data/Text/") + language + "Pickups.txm", TextBytes(PickupTexts(false)));
        files.emplace_back(std::string("Data/Text/") + language + "FailedPickup.txm", TextBytes(PickupTexts(true)));
    }
    files.emplace_back("Data/Animations/Arms/Step.anm", Motion(6, 0.05f));
    files.emplace_back("Data/Animations/Arms/PistolFire.anm", Motion(6, 0.02f));
    files.emplace_back(UnderDataRoot(SampleArms::kBullet), TextBytes(BulletParticle()));
    files.emplace_back(UnderDataRoot(SampleArms::kPellet), TextBytes(BulletParticle(SampleArms::kPelletDamage, 0.8f)));
    files.emplace_back("Data/Animations/Arms/ShotgunFire.anm", Motion(9, 0.02f));
    files.emplace_back(UnderDataRoot(SampleArms::kSparks), TextBytes(SparksParticle()));
    // The strike's puff, a third of a unit fading in a sixth of a second,
    // and the muzzle's flash, a fifth of a unit for four frames.
    files.emplace_back(UnderDataRoot(SampleArms::kImpact), TextBytes(ParticleFileWriter::PartDef(
        StillGlow(0.16f, 0.35f, 0.08f, 255, 230, 170))));
    files.emplace_back(UnderDataRoot(SampleArms::kMuzzleFlash), TextBytes(ParticleFileWriter::PartDef(
        StillGlow(0.07f, 0.2f, 0.3f, 255, 220, 120))));
    files.emplace_back(UnderDataRoot(SampleArms::kMultiplayerPistolFlash),
        TextBytes(ParticleFileWriter::Effect({{"arms_muzzle_flash", ""}})));
    files.emplace_back(UnderDataRoot(SampleArms::kArmsScript), TextBytes(MeadowArmsScript()));
    files.emplace_back(UnderDataRoot(SampleArms::kRocketScript), TextBytes(MeadowRocketScript()));
    files.emplace_back(UnderDataRoot(SampleArms::kPickupScript), TextBytes(MeadowPickupScript()));
    HudPictures(files);
    HitIndicatorPictures(files);
    files.emplace_back("Data/Animations/Arms/RocketFire.anm", Motion(30, 0.02f));
    files.emplace_back(UnderDataRoot(SampleArms::kRocket), TextBytes(RocketParticle()));
    files.emplace_back(UnderDataRoot(SampleArms::kExplosion), TextBytes(ExplosionParticle()));
    // The other weapons' shots, their fire animations and their pickups'
    // meshes (the held look lying on the ground).
    files.emplace_back("Data/Animations/Arms/Shot.anm", Motion(6, 0.02f));
    files.emplace_back("Data/Animations/Arms/Still.anm", Motion(6, 0.0f));
    files.emplace_back("Data/Animations/Arms/Throw.anm", Motion(12, 0.1f));
    const std::pair<const char*, ShotLook> shots[] = {
        {SampleArms::kArrow, {40.0f, 1.5f, 0.12f, 220, 170, 90, SampleArms::kArrowDamage}},
        {SampleArms::kFlechette, {60.0f, 1.0f, 0.1f, 255, 255, 160, SampleArms::kFlechetteDamage}},
        {SampleArms::kPulse, {40.0f, 1.5f, 0.2f, 80, 230, 255, SampleArms::kPulseDamage}},
        {SampleArms::kWave, {25.0f, 2.0f, 0.5f, 190, 90, 255, SampleArms::kWaveDamage}}};
    for (const auto& [name, look] : shots)
        files.emplace_back(UnderDataRoot(name), TextBytes(ShotParticle(look)));
    for (auto& file : ThrownWeaponFiles())
        files.push_back(std::move(file));
    for (const HeldLook& look : kLooks)
        files.emplace_back("Data/Meshes/Arms/" + std::string(look.mesh) + "Pickup.geo",
            HeldMesh(look.body, look.barrel, look.bodyTexture, look.barrelTexture, lying));
    // The launcher's five swarm rockets, made with it.
    const std::string swarm = "$/Data/Actors/users/Hoxtan/weapons/rocket3/rocket3.atr";
    files.emplace_back(UnderDataRoot(swarm),
        TextBytes(ActorTypeText({MissileWeaponTypes::Missile(swarm, MissileWeaponTypes::SwarmRocket())})));
    return files;
}

void AddMeadowArms(InstanceFileWriter& writer)
{
    InstanceActor loadout = PlacedActor(SampleArms::kLoadoutType, SampleArms::kLoadoutName, {0.0f, 0.0f, 0.0f}, 70);
    loadout.properties.insert(loadout.properties.end(), {
        // The war club, enabled.
        N::Int("WeaponSlot0", 0), N::Int("StartsOffWithWeapon0", 1),
        // The shotgun, not enabled (a pickup gives it).
        N::Int("WeaponSlot1", 5), N::Int("StartsOffWithWeapon1", 0),
        // The sniper pistol, enabled, with its rounds.
        N::Int("WeaponSlot2", 4), N::Int("StartsOffWithWeapon2", 1),
        N::Int("AmmoUPG0Slot2", SampleArms::kPistolRounds),
        // The rocket launcher, enabled, with its rockets.
        N::Int("WeaponSlot3", 7), N::Int("StartsOffWithWeapon3", 1),
        N::Int("AmmoUPG0Slot3", SampleArms::kRockets)});
    writer.Actor(loadout);

    InstanceActor target = PlacedActor(SampleArms::kTargetType, SampleArms::kTargetName,
        {SampleArms::kTargetX, -1.5f, SampleArms::kTargetZ}, 71);
    target.properties.push_back(N::Vector("Rot", {0.0f, 180.0f, 0.0f}));
    // Blown up, it is gone from sight.
    LinkBlock died;
    died.cause = "Died";
    died.events = {LinkEntry{"Turn invisible", {}}};
    target.links = {died};
    writer.Actor(target);

    writer.Actor(PlacedActor(SampleArms::kPickupFile, SampleArms::kPickupName,
        {SampleArms::kPickupX, -1.5f, SampleArms::kPickupZ}, 72));
}

} // namespace Tools
