#include "tools/SampleWildWays.h"

#include "tools/PadScriptWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleGrove.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleSky.h"
#include "tools/SampleWays.h"

namespace Tools {

namespace {

std::string WildWaysWalkScript()
{
    PadScriptWriter script;
    script.Note("The ways on from the Wilds: round the pool's east wall and east into the Grove's exit,");
    script.Note("then up the Grove's path into the region and west into the Sky's exit.");
    script.Frame(1, { "kPadKeyConfirm" });
    script.After("Wilds");
    script.Span(0, 59, {});
    // East (on the right of the player, who faces the pool) between the
    // pool's east wall and the floor's hidden block, south past them, and
    // east again.
    script.Span(60, 99, { "kPadMoveRight" });
    script.Span(100, 159, { "kPadMoveForward" });
    script.Span(160, SampleWildWays::kWildsWalkEnd, { "kPadMoveRight" });
    script.After("Grove");
    script.Span(0, 59, {});
    // North along the path into the region (the pile topples ahead), west
    // (on the right) and north again into the exit.
    script.Span(60, 339, { "kPadMoveForward" });
    script.Span(340, 409, { "kPadMoveRight" });
    script.Span(410, SampleWildWays::kGroveWalkEnd, { "kPadMoveForward" });
    return script.Str();
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWildWayFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const ActorTypeDescription& type :
        { WayExitType(SampleWildWays::kGroveExitType, SampleGrove::kLevel),
            WayExitType(SampleWildWays::kSkyExitType, kSkyLevel) })
        files.push_back({ UnderDataRoot(type.name), TextBytes(ActorTypeText({ type })) });
    files.push_back({ SampleWildWays::kPadScript, TextBytes(WildWaysWalkScript()) });
    return files;
}

std::vector<InstanceActor> WildsGroveWay(float floorHeight)
{
    const std::vector<float> at { SampleWildWays::kGroveExitX, floorHeight, SampleWildWays::kGroveExitZ };
    return { PlacedActor(SampleWildWays::kGroveExitType, SampleWildWays::kGroveExitName, at, 201),
        PlacedActor(WayArchType("Grove"), "grove_exit_arch", at, 202) };
}

std::vector<InstanceActor> GroveSkyWay(float floorHeight)
{
    const std::vector<float> at { SampleWildWays::kSkyExitX, floorHeight, SampleWildWays::kSkyExitZ };
    return { PlacedActor(SampleWildWays::kSkyExitType, SampleWildWays::kSkyExitName, at, 201),
        PlacedActor(WayArchType("Sky"), "sky_exit_arch", at, 202) };
}

} // namespace Tools
