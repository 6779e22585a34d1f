/*
 * Fills in type descriptions for a rocket launcher and for missiles and returns them without
 * writing a file itself. The launcher starts from a weapon sample that is converted to an actor
 * type and then extended; a missile is assembled from a MissileKeys value, for which three
 * ready-made sets are provided.
 */
#include "tools/MissileWeaponTypes.h"

namespace Tools {

ActorTypeDescription MissileWeaponTypes::RocketLauncher(const std::string& file)
{
    WeaponTypeDescription weapon = WeaponTypeWriter::Sample(8, file);
    weapon.code = "RocketLauncher";
    weapon.extra = {PropertyNode::Text("CrosshairName", "Data/Textures/OnScreenGraphics/MainScreen/osg_bg_RocketRet.tga"),
        PropertyNode::Text("DryClick", "S=0"), PropertyNode::Text("LockOnSound", "S=1")};
    // The code and extra keys must be set before this conversion, which takes them from the
    // weapon. Modes and hot points are set on the resulting type.
    ActorTypeDescription type = WeaponTypeWriter::Type(weapon);
    for (const char* state : {"emptytonuke", "emptytorocket", "emptytoswarm", "enter", "nukecharge", "nukedefaultidle",
             "nukeexit", "nukefire", "nukeidle", "nuketoempty", "rocketdefaultidle", "rocketexit", "rocketfire",
             "rocketidle", "rockettoempty", "swarmdefaultidle", "swarmexit", "swarmfire", "swarmidle",
             "swarmtoempty"})
        type.modes.push_back(TypeMode {state, {}, {}});
    // Assignment discards any hot points the conversion supplied, whereas the modes above are
    // appended.
    type.hotPoints = {TypeHotPoint {"ParticleSpawnPoint", 8, {0.0f, 0.05f, -0.6f}},
        TypeHotPoint {"NukeSpawnPoint", 19, {0.0f, 0.05f, -0.4f}}, TypeHotPoint {"ShootPoint", 8, {0.0f, 0.05f, -0.6f}}};
    return type;
}

ActorTypeDescription MissileWeaponTypes::Missile(const std::string& file, const MissileKeys& keys)
{
    ActorTypeDescription type;
    type.name = file;
    type.code = keys.code;
    type.hasVariables = true;
    type.variables = {PropertyNode::Float("Speed", keys.speed), PropertyNode::Float("MaxTurn", keys.maxTurn)};
    // An empty name leaves the key out, so the keys from Bore() give only "Speed" and "MaxTurn".
    if (!keys.explosionName.empty())
        type.variables.push_back(PropertyNode::Text("ExplosionName", keys.explosionName));
    if (!keys.boreActorName.empty())
        type.variables.push_back(PropertyNode::Text("BoreActorName", keys.boreActorName));
    return type;
}

MissileKeys MissileWeaponTypes::SwarmRocket()
{
    // The last value matches the code in Bore(); change the two together.
    return MissileKeys {"Rocket3Actor", 1.0f, 0.5f, "$\\Data\\Particle\\ovel\\weapons\\rocket\\explosion.eff", "SwarmBore"};
}

MissileKeys MissileWeaponTypes::Bore()
{
    return MissileKeys {"SwarmBore", 0.3f, 0.3f, "", ""};
}

MissileKeys MissileWeaponTypes::SmartBullet()
{
    return MissileKeys {"SmartBullet", 0.8f, 0.4f, "", ""};
}

} // namespace Tools
