// "Path" objects of an instance file (text, or binary after 0x01 'a' 't'
// 'i') read from any bytes, made by the game's factories (the game's paths
// and nodes with their own keys). Checked: reading ends; every path is the
// game's and answers its node switches at any time with 0 or 1; every path evaluates,
// turns and measures itself at times inside and outside its period with an
// index of one of its nodes (-1 only without nodes); and an actor that
// follows each path by time or by sliding ends every update with a path
// time inside the period of a looping path and a node index of that path.
#include <cmath>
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
#include "Game/Shell/World/GamePath.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckPathData(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckNode(const Path& path, int32_t index)
{
    int32_t n = path.spline.GetNodeCount();
    CheckPathData(n == 0 ? index == -1 : (index >= 0 && index < n));
}

void ExercisePathData(Path& path)
{
    const PathSpline& spline = path.spline;
    const float times[] = {-1.0f, 0.0f, 0.5f, spline.period * 0.5f, spline.period, spline.period + 3.0f, 1e9f};
    const auto* game = dynamic_cast<const GamePath*>(&path);
    CheckPathData(game != nullptr);
    for (float t : times) {
        const int32_t turn = game->GetPtp180At(t);
        const int32_t splined = game->GetPtSplnAt(t);
        CheckPathData((turn == 0 || turn == 1) && (splined == 0 || splined == 1));
        Vec3 position;
        Quaternion rotation;
        Vec3 scale;
        CheckNode(path, spline.Evaluate(t, position, &rotation, &scale));
        spline.GetDirection(t);
        spline.IsReturning(t);
        float x, y;
        spline.GetCrossValues(t, &x, &y);
    }
    for (int32_t i = -1; i <= spline.GetNodeCount(); ++i) {
        spline.SegmentLength(i, 8);
        int32_t next = spline.NextNodeIndex(i, i & 1);
        CheckPathData(next >= -1 && next < spline.GetNodeCount());
    }
    spline.FindNearestNode(Vec3{1.0f, 2.0f, 3.0f});
    Vec3 at;
    spline.FindClosestTime(Vec3{1.0f, 2.0f, 3.0f}, -5.0f, 50.0f, &at);

    for (int slides = 0; slides < 2; ++slides) {
        Actor rider("rider", "", "");
        std::unique_ptr<ActorPathFollower> follower(new ActorPathFollower);
        follower->keys.slides = slides;
        follower->keys.endReleaseSpeed = 3.0f;
        follower->keys.warpBack = 1;
        follower->SetPath(&path);
        follower->SetTargetNode(spline.GetNodeCount() / 2);
        follower->Attach(&rider);
        for (int frame = 0; frame < 8; ++frame) {
            follower->Command(uint32_t(frame) * 0x155u, frame - 1);
            if (!follower->GetPath())
                follower->SetPath(&path);
            follower->Update(&rider, 0.25f, nullptr);
            if (follower->GetPath() && follower->CanMove() && spline.type != PathSpline::kOpen)
                CheckPathData(!(follower->time < 0.0f) && !(follower->time > spline.period));
            int32_t nodes[] = {follower->arrivedNode, follower->departedNode, follower->NextNodeIndex()};
            for (int32_t node : nodes)
                CheckPathData(node >= -1 && node < spline.GetNodeCount());
        }
    }
    path.spline.SetArcFractionTimes();
    path.spline.ProjectTimesOnAxis();
    path.spline.NormalizeTimes();
}

template <class Reader>
void ReadAllPathData(Reader& reader)
{
    if (!reader.Next())
        return;
    while (!reader.AtEnd()) {
        if (reader.IsKey("Path")) {
            std::unique_ptr<Path> path(ReadPath(reader));
            if (path)
                ExercisePathData(*path);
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
    KavanGame* game = static_cast<KavanGame*>(CreateGame(nullptr));
    try {
        if (BinaryPropertyReader::HasSignature(block.data(), length, 'i')) {
            BinaryPropertyReader reader;
            if (reader.Attach(block.data() + 4, length - 4))
                ReadAllPathData(reader);
        } else {
            TextPropertyReader reader;
            if (reader.OpenMemory(block.data(), length))
                ReadAllPathData(reader);
        }
    } catch (const Platform::HeadlessExit&) {
    }
    delete game;
    return 0;
}
