/*
 * Provides the small builders that level code calls for modes, links, placed actors, scripts and
 * files. The functions share no state: each returns a fresh value or extends the object it is
 * handed, so a caller can add to the result before writing it. Several rely on what the caller
 * passes in without checking it, such as a name's prefix or a list's length.
 */
#include "tools/SampleLevelParts.h"

#include <utility>

#include "tools/IffWriter.h"

namespace Tools {

using N = PropertyNode;

// Takes the bare animation name; folder and extension are added here.
TypeMode SampleMode(const std::string& name, const std::string& animation, int32_t play)
{
    TypeMode mode;
    mode.name = name;
    mode.animations.push_back(TypeAnimation{"$/Data/Animations/" + animation + ".anm", "", 1.0f, play, 1.0f});
    return mode;
}

std::vector<TypeMode> FigureGaitModes(std::vector<TypeMode> more)
{
    std::vector<TypeMode> modes = {SampleMode("Idle", "FigureSway", 0), SampleMode("AlertIdle", "FigureSway", 0),
        SampleMode("Walk", "CreatureWalk", 0), SampleMode("AlertWalk", "CreatureWalk", 0),
        SampleMode("Run", "CreatureRun", 0), SampleMode("AlertRun", "CreatureRun", 0),
        SampleMode("RotateLeft", "FigureSway", 0), SampleMode("RotateRight", "FigureSway", 0),
        SampleMode("AlertRotateLeft", "FigureSway", 0), SampleMode("AlertRotateRight", "FigureSway", 0)};
    // Extra modes are appended after the ten gait modes with no check for a name already there.
    for (TypeMode& mode : more)
        modes.push_back(std::move(mode));
    return modes;
}

void ListUserModes(ActorTypeDescription& type)
{
    type.hasUserModes = true;
    // Appends a snapshot of the names: modes added later are not listed, and a second call lists
    // everything twice.
    for (const TypeMode& mode : type.modes)
        type.userModes.push_back(mode.name);
}

TypeLinkList EnemyFireLinks(const std::string& animation, float time)
{
    TypeLinkList list;
    list.animation = animation;
    LinkBlock fire;
    fire.cause = "Time";
    fire.causeKeys = {LinkKey::Float("Time", time)};
    fire.events = {LinkEntry{"EnemyAIFireWeapon", {LinkKey::Int("HPX", 0)}}};
    list.links = {fire};
    return list;
}

// Gives every actor its name, position and id; callers push further properties, such as "Rot" or
// "TurnOn", before writing it.
InstanceActor PlacedActor(const std::string& type, const std::string& name, std::vector<float> position, int32_t id)
{
    InstanceActor actor;
    actor.type = type;
    actor.properties = {N::Text("Name", name), N::Vector("Pos", std::move(position)), N::Int("Id", id)};
    return actor;
}

// Leaves out "Type" and "Touches", which a level can then append without repeating a key.
std::vector<PropertyNode> MeadowPlayerVariables()
{
    return {N::Int("PLAYERTYPE", 0), N::Float("EYEHEIGHT", 1.3f), N::Float("CROUCHEYEHEIGHT", 0.7f),
        N::Float("MAXRUNSPEED", 6.0f), N::Float("MAXSTRAFESPEED", 5.0f), N::Float("MAXCROUCHRUNSPEED", 2.5f),
        N::Float("MAXCROUCHSTRAFESPEED", 2.0f), N::Float("JUMPVELOCITY", 11.8f), N::Float("TURNSPEED", 180.0f),
        N::Float("FALLDAMAGEMINSPEED", 15.0f), N::Float("FALLDAMAGEMAXSPEED", 30.0f), N::Float("Health", 100.0f),
        N::Float("MaxHealth", 100.0f), N::Int("Collides", 2)};
}

ActorTypeDescription MeadowLevelType(const std::string& level, const std::string& instances)
{
    ActorTypeDescription type;
    type.name = level;
    type.instances = {instances};
    type.mesh = "$/Data/Meshes/MeadowFloor.geo";
    type.hasVariables = true;
    type.variables = {N::Int("a_son", 0x80), N::Int("IsWorld", 1)};
    return type;
}

// Presses the menu's button and then fills every level frame from 0 to 459, so a caller's next
// span starts at 460.
void MeadowDoorwayWalk(PadScriptWriter& script)
{
    script.Frame(1, {"kPadKeyConfirm"});
    script.After("Meadow");
    script.Span(0, 59, {});
    script.Span(60, 114, {"kPadMoveForward"});
    script.Span(115, 309, {"kPadMoveForward", "kPadMoveRight"});
    // The door opens at 5 s.
    script.Span(310, 459, {});
}

// Both parts go inside one "FILE" form, which has to be closed before the bytes are built.
std::vector<uint8_t> LevelGeometryFile(const MeshFileWriter& mesh, const StaticGeometryWriter& collision)
{
    IffWriter file;
    file.BeginForm("FILE");
    mesh.Write(file);
    collision.Write(file);
    file.EndForm();
    return file.Build();
}

std::vector<uint8_t> TextBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Cuts two characters without checking them: "$/Data/A.atr" becomes "Data/A.atr". A name shorter
// than two characters makes substr throw.
std::string UnderDataRoot(const std::string& dollarName)
{
    return dollarName.substr(2);
}

void DrawnHoweverNear(std::vector<std::string>& partDef)
{
    // The index is not checked, so the list must hold at least 138 values.
    partDef[137] = "0.0";
}

} // namespace Tools
