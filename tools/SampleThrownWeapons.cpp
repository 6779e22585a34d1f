#include "tools/SampleThrownWeapons.h"

#include <cmath>

#include "tools/DdsWriter.h"
#include "tools/DeviceTypeKeys.h"
#include "tools/LinkBlockWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/SampleArms.h"
#include "tools/SampleLevelParts.h"
#include "tools/WeaponTypeWriter.h"
#include "tools/SampleFigures.h"

namespace Tools {

namespace {

using P = PropertyNode;
using D = ThrownWeaponData;

std::vector<TypeMode> Modes(const std::vector<std::string>& names, const std::string& prefix)
{
    std::vector<TypeMode> modes;
    for (const std::string& name : names) {
        TypeMode mode;
        mode.name = name;
        TypeAnimation animation;
        animation.file = prefix + name + ".anm";
        mode.animations.push_back(animation);
        modes.push_back(mode);
    }
    return modes;
}

std::vector<TypeHotPoint> HotPoints(const std::vector<std::string>& names)
{
    std::vector<TypeHotPoint> points;
    int32_t bone = 1;
    for (const std::string& name : names)
        points.push_back(TypeHotPoint {name, bone++, {0.0f, 0.1f, -0.5f}});
    return points;
}

} // namespace

std::vector<std::string> ThrownWeaponStates(int32_t type)
{
    switch (type) {
    case 4:
        return {"Enter", "Exit", "Idle", "Fire", "DefaultIdle", "SpikeExpand", "SpikeRetract", "SpikeIdle",
            "DefaultSpikeIdle", "SpikeFire", "DetonatorDraw", "DetonatorExit", "DetonatorFire", "DetonatorIdle",
            "DefaultDetonatorIdle", "SpikePullBack", "PullBack", "SpikeDraw", "SpikeExit"};
    case 10:
        return {"Enter", "Exit", "Idle", "DefaultIdle", "Fire", "FireLoop", "FireEnd", "NapalmLaunch", "Reload",
            "Switch"};
    case 11:
        return {"Enter", "Exit", "Idle", "Fire", "Reload", "DefaultIdle"};
    case 12:
        return {"Enter", "Exit", "Idle", "WaveFire", "GrappleFire", "GrappleOut", "GrappleHit", "GrappleHold",
            "GrappleRelease", "DefaultIdle", "WaveCharge", "WaveChargeIdle", "WaveShortFire", "GrappleSpinUp",
            "Switch1", "Switch2", "GrappleRelease2", "WaveDefaultIdle", "WaveIdle", "UpgExit"};
    case 13:
        return {"Enter", "Exit", "Idle", "Fire", "DefaultIdle", "ImplodeTransform", "ExplodeTransform", "PullBack"};
    default:
        return {};
    }
}

ActorTypeDescription ThrownWeaponType(int32_t type, const std::string& file)
{
    WeaponTypeDescription weapon = WeaponTypeWriter::Sample(type, file);
    std::vector<std::string> points;
    switch (type) {
    case 4:
        weapon.code = "SpikedMine";
        weapon.extra = {P::Float("MaxHoldTime", 1.5f), P::Float("MaxThrowDist", 12.0f), P::Float("MinThrowDist", 4.0f)};
        break;
    case 10:
        weapon.code = "FlameThrower";
        weapon.extra = {P::Text("FTName", "y:\\Data\\Particle\\Ovel\\Weapons\\Flamethrower\\flame.eff"),
            P::Text("DryClick", "S=0")};
        points = {"Pilot", "NapalmPilot"};
        break;
    case 11:
        weapon.code = "GuidedDevice";
        break;
    case 12:
        weapon.code = "GravityDisrupter";
        weapon.extra = {P::Text("GDBName", "$\\Data\\Particle\\ovel\\weapons\\gravitydisruptor\\grapple_beam.eff"),
            P::Text("DryClick", "S=0"), P::Text("ChargeWaveSound", "S=1"), P::Text("GrappleIdleSound", "S=2"),
            P::Text("ChargeFullSound", "S=3")};
        points = {"ParticleHotPoint"};
        break;
    case 13:
        weapon.code = "DarkMatterCube";
        weapon.extra = {P::Float("MaxHoldTime", 2.0f), P::Float("MaxThrowDist", 10.0f), P::Float("MinThrowDist", 3.0f)};
        break;
    default:
        break;
    }
    ActorTypeDescription description = WeaponTypeWriter::Type(weapon);
    description.modes = Modes(ThrownWeaponStates(type), "$/weapons/anims/w" + std::to_string(type) + "_");
    description.hotPoints = HotPoints(points);
    return description;
}

ActorTypeDescription WeaponObjectType(const std::string& code)
{
    ActorTypeDescription description;
    description.name = code;
    description.code = code;
    description.hasVariables = true;
    for (const DeviceKeys& device : DeviceKeysEvery())
        if (device.code == code)
            description.variables = device.keys;
    std::vector<std::string> states = {"Idle", "Move"};
    if (code == "GuidedDeviceObject") {
        states = {"Idle", "Walk", "Transform", "Jump"};
        description.hotPoints = HotPoints({"Camera"});
    }
    description.modes = Modes(states, "$/objects/anims/" + code + "_");
    return description;
}

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A glow in its colour, drawn and updated wherever the camera looks,
// growing from `size` to `endSize` over its life.
std::vector<std::string> Glow(float life, float size, float endSize, int r, int g, int b)
{
    std::vector<std::string> v = ParticleFileWriter::PartDefValues("glow.dds");
    DrawnHoweverNear(v);
    v[155] = "TRUE";
    v[10] = std::to_string(life);
    v[11] = "0.0";
    v[138] = "-1";
    v[34] = v[35] = v[36] = std::to_string(size);
    v[144] = v[145] = v[146] = std::to_string(endSize);
    v[122] = std::to_string(r), v[123] = std::to_string(g), v[124] = std::to_string(b), v[125] = "255";
    return v;
}

// Flying straight along its front (-z) at `speed`, spread by `spread`
// sideways and up, without gravity or drag.
void Flying(std::vector<std::string>& v, float speed, float spread = 0.0f)
{
    v[45] = "TRUE";
    v[46] = "0.0", v[47] = "0.0", v[48] = std::to_string(-speed);
    v[49] = v[50] = std::to_string(spread), v[51] = "0.0";
    v[53] = "0.0", v[54] = "0.0", v[55] = "0.0";
    v[111] = "0.0";
    v[139] = "0.0";
}

// Sparks where the particle struck, and the particle ends there.
LinkEntry SparksAndEnd()
{
    return LinkEntry { "KavanSpawnParticle",
        { LinkKey::Text("Name", SampleArms::kSparks), LinkKey::Int("KillAfter", 1) } };
}

// The flame: a glow at the nozzle that emits a tongue every 0.06 s while
// it lasts (the flamethrower ends it when fire is let go).
std::vector<std::pair<std::string, std::vector<uint8_t>>> Flame()
{
    using W = ParticleFileWriter;
    std::vector<std::string> nozzle = Glow(60.0f, 0.4f, 0.4f, 255, 120, 30);
    nozzle[111] = "0.0"; // stays at the nozzle
    std::vector<std::string> jet = W::EmitDefValues("arms_flame_tongue", true);
    jet[0] = "0"; // no limit but the flame's life
    jet[1] = "POINT";
    jet[4] = "0.06", jet[5] = "0.0", jet[6] = "0.0";
    jet[12] = "0.0";
    jet[28] = "-1.0";
    jet[29] = "40";
    jet[31] = "TRUE";
    // A tongue swells as it flies out, some 20 units in 1.4 s, and hurts
    // what it strikes.
    std::vector<std::string> tongue = Glow(1.4f, 0.15f, 1.0f, 255, 140, 40);
    Flying(tongue, 15.0f, 0.3f);
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events
        = { LinkEntry { "Damage", { LinkKey::Int("Who", 7), LinkKey::Float("Damage", D::kFlameDamage) } },
              SparksAndEnd() };
    return { { std::string(SampleArms::kFlame + 2),
                 Bytes(W::Effect({ { "arms_flame_nozzle", "arms_flame_jet" } })) },
        { "Data/particle/arms_flame_nozzle.parx", Bytes(W::PartDef(nozzle)) },
        { "Data/particle/arms_flame_jet.emi", Bytes(W::EmitDef(jet)) },
        { std::string(D::kFlameTongue + 2), Bytes(W::PartDef(tongue, { hit })) } };
}

// A thrown shot: a small glow in its colour flying straight (the weapon
// sets its speed); where it strikes, `made` and sparks, and it ends.
std::string ThrownShot(float size, int r, int g, int b, const LinkEntry& made)
{
    std::vector<std::string> v = Glow(2.0f, size, size, r, g, b);
    Flying(v, 12.0f);
    LinkBlock hit;
    hit.cause = "Collided";
    hit.events = { made, SparksAndEnd() };
    return ParticleFileWriter::PartDef(v, { hit });
}

// The mine's and the cube's blast: the explosion's glow swelling to 3
// units, a flash, and at once everything within the radius hurt.
std::string Blast()
{
    std::vector<std::string> v = Glow(0.6f, 0.5f, 3.0f, 255, 160, 60);
    v[3] = "255", v[4] = "0";
    LinkBlock born;
    born.cause = "Setup";
    born.events = { LinkEntry { "Damage",
                        { LinkKey::Int("Who", 0), LinkKey::Float("Radius", D::kBlastRadius),
                            LinkKey::Float("Damage", D::kBlastDamage),
                            LinkKey::Float("EdgeDamage", D::kBlastDamage) } },
        LinkEntry { "LightFlash",
            { LinkKey::Int("LightColor", 0xFFA040), LinkKey::Float("LightIntensity", 2.0f),
                LinkKey::Float("Time", 0.5f), LinkKey::Float("Radius", 8.0f) } } };
    return ParticleFileWriter::PartDef(v, { born });
}

// The device's gas cloud: a green glow swelling to `radius` and
// hurting everything within it by `damage` at once.
std::string GasCloud(float radius, float damage)
{
    std::vector<std::string> v = Glow(1.5f, 0.5f, radius, 90, 200, 60);
    LinkBlock born;
    born.cause = "Setup";
    born.events = { LinkEntry { "Damage",
        { LinkKey::Int("Who", 0), LinkKey::Float("Radius", radius), LinkKey::Float("Damage", damage),
            LinkKey::Float("EdgeDamage", damage) } } };
    return ParticleFileWriter::PartDef(v, { born });
}

// A puff of the gas stream: a small green glow drifting up and swelling.
std::string GasPuff()
{
    std::vector<std::string> v = Glow(1.0f, 0.15f, 0.5f, 110, 220, 80);
    Flying(v, 0.0f, 0.2f);
    v[47] = "0.8";
    return ParticleFileWriter::PartDef(v);
}

// An object the weapons leave: its class's keys as given, the mine's
// lying look, its states (DeviceAI's unless given) still.
ActorTypeDescription LyingObject(const std::string& file, const std::string& code, const std::vector<P>& keys,
    const std::vector<const char*>& states = { "Idle", "Move" })
{
    ActorTypeDescription object;
    object.name = file;
    object.code = code;
    object.mesh = "$/Data/Meshes/Arms/PistolPickup.geo";
    object.meshBounds = { 0.0f, 0.25f, 0.0f, 0.15f, 0.15f, 0.4f, 0.0f, 0.0f, 0.0f };
    object.hasVariables = true;
    object.variables = keys;
    for (const char* state : states) {
        TypeMode mode;
        mode.name = state;
        mode.animations.push_back(TypeAnimation { "$/Data/Animations/Arms/Still.anm", "", 1.0f, 1, 1.0f });
        object.modes.push_back(mode);
    }
    return object;
}

// ---- The guided device's screen ----

// A picture of w x h texels, each `at`(x, y) as ARGB.
template <typename At> std::vector<uint32_t> Paint(uint32_t w, uint32_t h, const At& at)
{
    std::vector<uint32_t> texels(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            texels[size_t(y) * w + x] = at(float(x), float(y));
    return texels;
}

// A fixed scatter in 0..1, the same on every run.
float Scatter(uint32_t seed)
{
    seed = seed * 747796405u + 2891336453u;
    seed = ((seed >> ((seed >> 28) + 4)) ^ seed) * 277803737u;
    return float(((seed >> 22) ^ seed) & 0xFFFFu) / 65535.0f;
}

bool Within(float v, float lo, float hi)
{
    return v >= lo && v < hi;
}

// A frame of `edge` texels round a clear middle.
uint32_t Border(float x, float y, float w, float h, float edge, uint32_t colour)
{
    const bool rim = x < edge || y < edge || x >= w - edge || y >= h - edge;
    return rim ? colour : 0x00000000u;
}

// The mode icons, 64 x 40, green on clear: Lure a bell's sound waves,
// Bomb a round bomb with its fuse, Gas a cloud, Abort a cross.
uint32_t Icon(int32_t mode, float x, float y)
{
    constexpr uint32_t kInk = 0xFF60FF60u;
    const float dx = x - 32.0f, dy = y - 20.0f, r = std::sqrt(dx * dx + dy * dy);
    switch (mode) {
    case 0: // a point and two arcs to its right
        return (r < 4.0f || ((Within(r, 9.0f, 12.0f) || Within(r, 16.0f, 19.0f)) && dx > std::fabs(dy)))
            ? kInk
            : 0u;
    case 1: { // a ball and its fuse up to the right
        const float fx = x - 42.0f, fy = y - 6.0f;
        return (std::sqrt((dx + 4) * (dx + 4) + (dy - 4) * (dy - 4)) < 13.0f
                   || (std::fabs(fx + fy) < 2.0f && fx > -8 && fx < 2))
            ? kInk
            : 0u;
    }
    case 2: { // three puffs
        auto puff = [&](float cx, float cy, float radius) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
        };
        return (puff(22, 24, 10) || puff(34, 16, 12) || puff(45, 25, 9)) ? kInk : 0u;
    }
    default: // a red cross
        return (std::fabs(dx - dy) < 3.0f || std::fabs(dx + dy) < 3.0f) && std::fabs(dy) < 16.0f ? 0xFFFF4040u
                                                                                                 : 0u;
    }
}

// The device's overlay as its class places it: the sizes here are what
// keep each picture in its place at the class's scales on a 640 x 480
// view (the dirt, the static and the scan lines fill the view; the mode
// column and the gas meter stand at the right).
std::vector<std::pair<std::string, std::vector<uint8_t>>> DeviceOverlay()
{
    const std::string folder = D::kOverlayFolder;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // The class names ".tga" and ".bmp" pictures; the texture loader reads
    // the ".dds" of the same name.
    auto add = [&](const std::string& name, uint32_t w, uint32_t h, const std::vector<uint32_t>& texels) {
        files.emplace_back(folder + name.substr(0, name.rfind('.')) + ".dds", MakeDdsArgb(w, h, texels));
    };
    // Specks of dirt on the lens.
    add("OSG_dl_spiderdirt.tga", 320, 240, Paint(320, 240, [](float x, float y) {
        const uint32_t cell = uint32_t(x / 8) * 97 + uint32_t(y / 8) * 31;
        const float s = Scatter(cell);
        const float cx = (std::floor(x / 8) + 0.5f) * 8, cy = (std::floor(y / 8) + 0.5f) * 8;
        const bool speck
            = s > 0.85f && (x - cx) * (x - cx) + (y - cy) * (y - cy) < 4.0f + 8.0f * (s - 0.85f) * 10;
        return speck ? 0xC0403020u : 0u;
    }));
    // Dark lines every other row, tiled across the view.
    add("scanlines.tga", 8, 8, Paint(8, 8, [](float, float y) { return int(y) % 2 ? 0x50000000u : 0u; }));
    // A pale green band that scrolls down the view.
    add("GreenLine.tga", 1, 1, { 0xFF40FF40u });
    // The gas meter: its dark frame, and the green fluid that fills it.
    add("gasmeterbak.tga", 128, 32, Paint(128, 32, [](float x, float y) {
        return Border(x, y, 128, 32, 3, 0xFF70FF70u)
            | (x >= 3 && y >= 3 && x < 125 && y < 29 ? 0xA0002000u : 0u);
    }));
    add("gasmeterFluid.bmp", 92, 12,
        Paint(92, 12, [](float, float y) { return 0xFF20C020u + (uint32_t(y) << 19); }));
    // Grey snow, shown as the device walks out of reach.
    add("static.tga", 256, 96, Paint(256, 96, [](float x, float y) {
        const uint32_t grey = uint32_t(Scatter(uint32_t(x) * 131 + uint32_t(y) * 7919) * 255.0f);
        return 0xFF000000u | grey << 16 | grey << 8 | grey;
    }));
    // The mode column: a frame for each mode, the chosen one lit.
    add("OSG_dl_selectWEA.tga", 112, 48,
        Paint(112, 48, [](float x, float y) { return Border(x, y, 112, 48, 2, 0xC040A040u); }));
    add("WeaponSelect.tga", 112, 48, Paint(112, 48, [](float x, float y) {
        return Border(x, y, 112, 48, 4, 0xFFC0FFC0u)
            | (x >= 4 && y >= 4 && x < 108 && y < 44 ? 0x4060FF60u : 0u);
    }));
    const char* icons[] = { "Lure.tga", "Bomb.tga", "Gas.tga", "Abort.tga" };
    for (int32_t mode = 0; mode < 4; ++mode)
        add(icons[mode], 64, 40, Paint(64, 40, [mode](float x, float y) { return Icon(mode, x, y); }));
    return files;
}

// The stand-in the device leaves at its thrower's body while it is
// steered: the hero's figure, swaying where it stands. The device raises
// it 0.75 above the body, which stands kBodyHeight above the ground: the
// figure is drawn as far lower, so that it stands on the ground.
ActorTypeDescription DeviceDummy()
{
    ActorTypeDescription dummy;
    dummy.name = D::kDummy;
    dummy.code = "Actor";
    dummy.mesh = FigureMesh(FigureKind::kDummy);
    dummy.meshBounds = FigureMeshBounds(FigureKind::kDummy);
    dummy.hasGroundOffset = true;
    dummy.groundOffset = -(D::kDummyRaise + D::kBodyHeight);
    // The device puts it in its third mode.
    dummy.modes = { SampleMode("Idle", "FigureSway", 0), SampleMode("Walk", "FigureSway", 0),
        SampleMode("Stand", "FigureSway", 0) };
    return dummy;
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> ThrownWeaponFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = Flame();
    files.emplace_back(SampleArms::kMine + 2,
        Bytes(ThrownShot(
            0.12f, 160, 160, 170, LinkEntry { "Stick", { LinkKey::Text("ActorSpawn", D::kMineObject) } })));
    files.emplace_back(SampleArms::kCube + 2,
        Bytes(ThrownShot(0.15f, 40, 40, 60,
            LinkEntry { "SpawnActor",
                { LinkKey::Text("Actor", D::kCubeObject), LinkKey::Text("Name", D::kCubeName),
                    LinkKey::Int("F", 1) } })));
    files.emplace_back(D::kBlast + 2, Bytes(Blast()));
    files.emplace_back(D::kGasCloud + 2, Bytes(GasCloud(D::kGasRadius, D::kGasDamage)));
    files.emplace_back(D::kGasSmallCloud + 2, Bytes(GasCloud(D::kGasRadius * 0.75f, D::kSmallGasDamage)));
    files.emplace_back(D::kGasPuff + 2, Bytes(GasPuff()));
    ActorTypeDescription mine = LyingObject(D::kMineObject, "SpikedMineObject",
        { P::Text("SMExpName", D::kBlast), P::Float("ArmTime", D::kMineArmTime),
            P::Float("BoomTime", D::kMineBoomTime), P::Float("Distance", D::kMineDistance) });
    ActorTypeDescription cube = LyingObject(D::kCubeObject, "DarkMatterObject",
        { P::Text("DMExpName", D::kBlast), P::Text("DMImName", D::kBlast), P::Float("DMTmOut", D::kCubeFuse),
            P::Float("DMExActRad", 12.0f), P::Float("DMExDamRad", 8.0f), P::Float("DMImActRad", 10.0f),
            P::Float("DMImDamRad", 6.0f), P::Float("DMImTm", 1.0f), P::Float("DMImpTimeOut", 3.0f) });
    // The device's throw falls (gravity, no drag) and becomes the device
    // where it lands, turned along its flight.
    std::vector<std::string> device = Glow(5.0f, 0.12f, 0.12f, 90, 220, 90);
    Flying(device, 6.0f);
    device[111] = "1.0";
    LinkBlock landed;
    landed.cause = "Collided";
    landed.events = { LinkEntry { "SpawnActor",
                          { LinkKey::Text("Actor", D::kDeviceObject), LinkKey::Text("Name", D::kDeviceName),
                              LinkKey::Int("F", 3) } },
        SparksAndEnd() };
    files.emplace_back(SampleArms::kDevice + 2, Bytes(ParticleFileWriter::PartDef(device, { landed })));
    ActorTypeDescription guided = LyingObject(D::kDeviceObject, "GuidedDeviceObject",
        { P::Float("GDMoveSpd", D::kDeviceSpeed), P::Float("GDTrnSpd", 90.0f), P::Float("GDJmpSpd", 4.0f),
            P::Float("GDFOV", 100.0f), P::Float("GDPUp", 45.0f), P::Float("GDPDn", 30.0f),
            P::Float("MinStaticDist", 8.0f), P::Float("Cutoff", 30.0f), P::Text("GDBombName", D::kBlast),
            P::Text("GDGasSmall", D::kGasSmallCloud), P::Text("GDGasMed", D::kGasCloud),
            P::Text("GDGasLarge", D::kGasCloud), P::Text("GDGasStreamName", D::kGasPuff) },
        { "Idle", "Move", "Walk", "Transform", "Jump" });
    // Its view a little above its body.
    guided.hotPoints = { TypeHotPoint { "Camera", 0, { 0.0f, 0.5f, 0.0f } } };
    // Big enough to make out on the target from the player's place.
    mine.scale = cube.scale = { D::kLyingScale, D::kLyingScale, D::kLyingScale };
    for (const ActorTypeDescription& type : { mine, cube, guided, DeviceDummy() })
        files.emplace_back(type.name.substr(2), Bytes(ActorTypeText({ type })));
    for (auto& file : DeviceOverlay())
        files.push_back(std::move(file));
    return files;
}

} // namespace Tools
