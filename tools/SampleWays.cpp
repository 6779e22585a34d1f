/*
 * Builds the types, meshes, sign pictures and walk script for the ways between levels, and places
 * the exits and archways in them. SampleWayFiles gathers everything that is written out; the
 * placing functions at the end return actors that refer to those types by path. Nothing but the
 * path strings ties the two halves together, so both sides take them from the same constants and
 * helpers. An exit and its archway are separate actors that share one position.
 */
#include "tools/SampleWays.h"

#include <cctype>

#include "tools/ActorTypeWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleDataWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleRange.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleTextures.h"
#include "tools/SampleWilds.h"

namespace Tools {

// Serves as the type's name, its file's path and the reference in a placed arch. `to` is not
// checked: only names in kArchDestinations get files from SampleWayFiles.
std::string WayArchType(const std::string& to)
{
    return "$/Data/Actors/Ways/WayArch" + to + ".atr";
}

ActorTypeDescription WayExitType(const char* type, const char* destination)
{
    ActorTypeDescription exit;
    exit.name = type;
    exit.code = "LevelExitObject";
    exit.hasVariables = true;
    exit.variables = { PropertyNode::Float("LevelExitRadius", SampleWays::kRadius),
        PropertyNode::Float("LevelExitHeight", SampleWays::kHeight),
        PropertyNode::Text("LevelExitDestinationLevelName", destination) };
    return exit;
}

namespace {

using N = PropertyNode;

// The levels an archway leads to, as its type and its sign name them.
const char* const kArchDestinations[] = { "Grotto", "Range", "Wilds", "Grove", "Sky", "Meadow" };

std::string ArchMesh(const std::string& to)
{
    return "$/Data/Meshes/Ways/WayArch" + to + ".geo";
}

// Each destination has its own picture, and so its own mesh, since ArchMesh's file is built with
// this path.
std::string ArchSign(const std::string& to)
{
    return "$/Data/Textures/Ways/WayArch" + to + ".dds";
}

std::string Capitals(std::string words)
{
    // The cast matters: toupper is undefined for a negative char other than EOF.
    for (char& c : words)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return words;
}

// Drawn only: it must not stand in a walk's way.
ActorTypeDescription Arch(const std::string& to)
{
    ActorTypeDescription arch;
    arch.name = WayArchType(to);
    arch.code = "Object";
    arch.mesh = ArchMesh(to);
    // Centred halfway up the arch, with half sizes that reach 0.2 past the posts, above the top
    // and below the floor.
    arch.meshBounds = { 0.0f, 0.5f * kArchTop, 0.0f, kArchHalfWidth + 0.2f, 0.5f * kArchTop + 0.2f, 0.2f,
        0.0f, 0.0f, 0.0f };
    arch.hasVariables = true;
    arch.variables = { N::Int("a_soff", 0x80) };
    return arch;
}

std::string WaysWalkScript()
{
    PadScriptWriter script;
    script.Note("The ways on: through the Meadow's doorway into the Range's exit, then past the");
    script.Note("Range's pickups and round its board into the Wilds' exit.");
    // Frames before 460 are left to the doorway walk; a change to its length means moving the
    // spans below.
    MeadowDoorwayWalk(script);
    script.Span(460, 519, { "kPadMoveForward" });
    script.Span(520, 591, { "kPadMoveLeft" });
    script.Span(592, SampleWays::kMeadowWalkEnd, { "kPadMoveForward" });
    // Frame numbers start again from 0 here, counted from the Range's first frame.
    script.After("Range");
    script.Span(0, 59, {});
    script.Span(60, 379, { "kPadMoveForward" });
    // East of the board, past it, and back west into the exit.
    script.Span(380, 409, { "kPadMoveLeft" });
    script.Span(410, 529, { "kPadMoveForward" });
    // Right is held for up to 50 frames against 30 to the left, leaving slack, as the exit should
    // take the player before the span ends.
    script.Span(530, SampleWays::kRangeWalkEnd, { "kPadMoveRight" });
    return script.Str();
}

} // namespace

// Gives 22 files: three exit types, then a type, a mesh and a sign for each of six destinations,
// then the script.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWayFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const ActorTypeDescription& type : { WayExitType(SampleWays::kRangeExitType, SampleRange::kLevel),
             WayExitType(SampleWays::kWildsExitType, SampleWilds::kLevel),
             WayExitType(SampleWays::kMeadowExitType, SampleDataSet::kFirstLevel) })
        files.push_back({ UnderDataRoot(type.name), TextBytes(ActorTypeText({ type })) });
    for (const char* to : kArchDestinations) {
        files.push_back({ UnderDataRoot(WayArchType(to)), TextBytes(ActorTypeText({ Arch(to) })) });
        files.push_back({ UnderDataRoot(ArchMesh(to)), SampleArchMesh(ArchSign(to)) });
        files.push_back({ UnderDataRoot(ArchSign(to)), SampleSignTexture(Capitals(to)) });
    }
    // This path already starts at "Data/", without the "$/" of the type names, so it is used as it
    // stands.
    files.push_back({ SampleWays::kPadScript, TextBytes(WaysWalkScript()) });
    return files;
}

InstanceActor MeadowRangeExit(float floorHeight)
{
    return PlacedActor(SampleWays::kRangeExitType, SampleWays::kRangeExitName,
        { SampleWays::kRangeExitX, floorHeight, SampleWays::kRangeExitZ }, 95);
}

InstanceActor RangeWildsExit(float floorHeight)
{
    return PlacedActor(SampleWays::kWildsExitType, SampleWays::kWildsExitName,
        { SampleWays::kWildsExitX, floorHeight, SampleWays::kWildsExitZ }, 40);
}

std::vector<InstanceActor> MeadowWayArches(float floorHeight)
{
    using S = SampleSoldier;
    // The Grotto's arch takes its place from the soldier scene's constants, the Range's from those
    // MeadowRangeExit uses; moving an exit there moves its arch too.
    return { PlacedActor(WayArchType("Grotto"), "grotto_exit_arch", { S::kDoorX, floorHeight, S::kExitZ }, 96),
        PlacedActor(WayArchType("Range"), "range_exit_arch",
            { SampleWays::kRangeExitX, floorHeight, SampleWays::kRangeExitZ }, 97) };
}

InstanceActor RangeWildsArch(float floorHeight)
{
    return PlacedActor(WayArchType("Wilds"), "wilds_exit_arch",
        { SampleWays::kWildsExitX, floorHeight, SampleWays::kWildsExitZ }, 41);
}

InstanceActor GrottoMeadowExit(float floorHeight)
{
    return PlacedActor(SampleWays::kMeadowExitType, SampleWays::kMeadowExitName,
        { SampleWays::kMeadowExitX, floorHeight, SampleWays::kMeadowExitZ }, 7);
}

InstanceActor GrottoMeadowArch(float floorHeight)
{
    return PlacedActor(WayArchType("Meadow"), "meadow_exit_arch",
        { SampleWays::kMeadowExitX, floorHeight, SampleWays::kMeadowExitZ }, 8);
}

} // namespace Tools
