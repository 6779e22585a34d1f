// "NavData" objects of an instance file (text, or binary after 0x01 'a' 't'
// 'i') read from any bytes into the navigation graph, every record made by
// the game's factories (checked: the game's data, nodes and typed links), checked after loading
// against a level with a door, searched from several nodes toward several
// goals and re-tested for some frames. Checked: every link left after
// loading names two nodes and every connection a link; every search ends;
// every route entry is -1 or a node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/World/GameNavData.h"
#include "Game/Shell/World/GameNavNode.h"
#include "Shared/World/Core/Game/Level.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/Navigation/ReadNavData.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckNavData(bool condition)
{
    if (!condition)
        std::abort();
}

// A traveller that may use every link.
class WalkerNavData : public Actor {
public:
    WalkerNavData() : Actor("walker", "", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
};

void ExerciseNavData(NavData& data, Level& level)
{
    data.PostLoad(&level);
    int32_t n = data.GetNodeCount();
    CheckNavData(dynamic_cast<GameNavData*>(&data) != nullptr);
    for (int32_t i = 0; i < n; ++i)
        CheckNavData(dynamic_cast<GameNavNode*>(data.GetNode(i)) != nullptr);
    for (int32_t i = 0; i < data.GetLinkCount(); ++i)
        CheckNavData(dynamic_cast<GameNavLink*>(data.GetLink(i)) != nullptr);
    for (int32_t i = 0; i < data.GetLinkCount(); ++i) {
        CheckNavData(data.GetNode(data.GetLink(i)->startNode) != nullptr);
        CheckNavData(data.GetNode(data.GetLink(i)->endNode) != nullptr);
    }
    for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < NavNode::kMaxConnections; ++k) {
            int32_t link = data.GetNode(i)->GetConnection(k);
            CheckNavData(link == -1 || data.GetLink(link) != nullptr);
        }
    WalkerNavData walker;
    int32_t route[6];
    for (int32_t start = 0; start < n && start < 4; ++start) {
        data.ResetSearch();
        data.AddGoalNode(n - 1 - start);
        data.AddGoalNode(n / 2);
        data.FindPath(start, &walker);
        data.BuildPath(route, 6);
        for (int32_t step : route)
            CheckNavData(step >= -1 && step < n);
        data.FindLink(start, n - 1);
    }
    data.FindNearestNode(Vec3{0.0f, 0.0f, 0.0f});
    for (int frame = 0; frame < 6; ++frame)
        data.Update(0.9f, &level);
}

template <class Reader>
void ReadAll(Reader& reader, Level& level)
{
    if (!reader.Next())
        return;
    while (!reader.AtEnd()) {
        if (reader.IsKey("NavData")) {
            std::unique_ptr<NavData> data(ReadNavData(reader));
            if (data)
                ExerciseNavData(*data, level);
        } else {
            int32_t depth = reader.GetDepth();
            while (reader.Next() && reader.GetDepth() > depth) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    std::unique_ptr<KavanGame> game(static_cast<KavanGame*>(CreateGame(nullptr)));
    Level level("fuzz");
    Actor* door = new Actor("door", "", "");
    door->category = 4;
    level.AddActor(door, nullptr);
    try {
        if (BinaryPropertyReader::HasSignature(block.data(), length, 'i')) {
            BinaryPropertyReader reader;
            if (reader.Attach(block.data() + 4, length - 4))
                ReadAll(reader, level);
        } else {
            TextPropertyReader reader;
            if (reader.OpenMemory(block.data(), length))
                ReadAll(reader, level);
        }
    } catch (const Platform::HeadlessExit&) {
    }
    return 0;
}
