#include "tools/SampleThrownWeapons.h"

#include "tools/DeviceTypeKeys.h"
#include "tools/WeaponTypeWriter.h"

namespace Tools {

namespace {

using P = PropertyNode;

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

} // namespace Tools
