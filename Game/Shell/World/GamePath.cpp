/*
 * Reads the game's own path key and answers which node's switches apply at a given time.
 * FindStretch turns the time into the index of the node that starts the stretch, and both queries
 * read that node's game fields.
 */
#include "Game/Shell/World/GamePath.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Game/Shell/World/GamePathNode.h"

namespace {

const PropertyTableRow kTable[] = {
    {"PteranPath", PropertyReader::kBool, int32_t(offsetof(GamePath::GameFields, pteranPath)), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

void* GamePath::operator new(std::size_t size) noexcept
{
    return EngineAlloc(size);
}

void GamePath::operator delete(void* block)
{
    EngineFree(block);
}

bool GamePath::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_game, kTable))
        return true;
    return Path::ReadProperty(reader);
}

int32_t GamePath::FindStretch(float time) const
{
    const int32_t count = spline.GetNodeCount();
    for (int32_t i = 0; i + 1 < count; ++i) {
        const PathNode* node = spline.GetNode(i);
        const PathNode* next = spline.GetNode(i + 1);
        // A time shared by two stretches goes to the earlier one: with enter times 0, 2 and 5,
        // time 2 gives 0 and time 6 gives -1.
        if (node && next && node->enterTime <= time && time <= next->enterTime)
            return i;
    }
    return -1;
}

int32_t GamePath::GetPtp180At(float time) const
{
    // Nodes come from the game's factory; a path built by hand may hold others.
    int32_t i = FindStretch(time);
    const auto* node = i >= 0 ? dynamic_cast<const GamePathNode*>(spline.GetNode(i)) : nullptr;
    return node ? node->GetGameFields().ptp180 : 0;
}

int32_t GamePath::GetPtSplnAt(float time) const
{
    int32_t i = FindStretch(time);
    const auto* node = i >= 0 ? dynamic_cast<const GamePathNode*>(spline.GetNode(i)) : nullptr;
    return node ? node->GetGameFields().ptSpln : 0;
}
