#include "tools/SampleWildWays.h"

#include "tools/PropertyNode.h"
#include "tools/SampleGrove.h"
#include "tools/SampleLevelParts.h"
#include "tools/SampleSky.h"
#include "tools/SampleWays.h"

namespace Tools {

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

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWildWayFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const ActorTypeDescription& type :
        { WayExitType(SampleWildWays::kGroveExitType, SampleGrove::kLevel),
            WayExitType(SampleWildWays::kSkyExitType, kSkyLevel) })
        files.push_back({ UnderDataRoot(type.name), TextBytes(ActorTypeText({ type })) });
    return files;
}

InstanceActor WildsGroveExit(float floorHeight)
{
    return PlacedActor(SampleWildWays::kGroveExitType, SampleWildWays::kGroveExitName,
        { SampleWildWays::kGroveExitX, floorHeight, SampleWildWays::kGroveExitZ }, 30);
}

InstanceActor GroveSkyExit(float floorHeight)
{
    return PlacedActor(SampleWildWays::kSkyExitType, SampleWildWays::kSkyExitName,
        { SampleWildWays::kSkyExitX, floorHeight, SampleWildWays::kSkyExitZ }, 50);
}

} // namespace Tools
