/*
 * Reads the game's extra keys of a path node into its game fields and leaves the other keys to the
 * engine's node.
 */
#include "Game/Shell/World/GamePathNode.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Memory/EngineAllocator.h"

namespace {

#define FIELD(member) int32_t(offsetof(GamePathNode::GameFields, member))
// Offsets count from the start of GameFields, so the table must be read into &m_game and not into
// the node. Each row's kind has to suit its field: kBool and kInt go with int32_t, kString with
// String.
const PropertyTableRow kTable[] = {
    {"Ptp180", PropertyReader::kBool, FIELD(ptp180), nullptr},
    {"PtSpln", PropertyReader::kBool, FIELD(ptSpln), nullptr},
    {"ShotsToFire", PropertyReader::kInt, FIELD(shotsToFire), nullptr},
    {"LookAt", PropertyReader::kString, FIELD(lookAt), nullptr},
    {"StopMode", PropertyReader::kString, FIELD(stopMode), nullptr},
    {"ForwardMode", PropertyReader::kString, FIELD(forwardMode), nullptr},
    {"ReverseMode", PropertyReader::kString, FIELD(reverseMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

void* GamePathNode::operator new(std::size_t size) noexcept
{
    return EngineAlloc(size);
}

void GamePathNode::operator delete(void* block)
{
    EngineFree(block);
}

bool GamePathNode::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_game, kTable))
        return true;
    return PathNode::ReadProperty(reader);
}
