// Performance files (binary property data after 0x01 'a' 't' and a kind
// letter, or text) read from any bytes into a set. Checked: every record of
// every stream is read inside the stream and moves the read position
// forward, a refused record leaves it where it was; "Size" reserves at most
// its cap; and each performance plays on a lone actor, with a walk to its
// start, until it ends or for a bounded number of updates.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Performances/Performance.h"
#include "Shared/System/Performances/PerformanceSet.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckPerformanceFile(bool condition)
{
    if (!condition)
        std::abort();
}

void WalkStream(const Performance& performance)
{
    const uint8_t* bytes = performance.stream.Begin();
    size_t size = performance.stream.Count();
    size_t position = 0;
    Performance::Sample sample;
    for (;;) {
        size_t before = position;
        if (!Performance::ReadRecord(bytes, size, &position, sample, performance.settings.meters,
                                     performance.settings.degrees)) {
            CheckPerformanceFile(position == before);
            break;
        }
        CheckPerformanceFile(position > before && position <= size);
    }
}

void Play(Performance& performance, int32_t beginWith)
{
    Actor actor("fuzz", "", "");
    performance.settings.beginWith = beginWith;
    // Destroying needs a level; the lone actor keeps its end in place.
    if (performance.settings.endWith == Performance::kEndDestroy)
        performance.settings.endWith = Performance::kEndRestore;
    if (performance.settings.abortWith == Performance::kAbortDestroy)
        performance.settings.abortWith = Performance::kAbortMoveAlways;
    performance.Start(&actor);
    for (int frame = 0; frame < 64 && performance.IsPlaying(); ++frame)
        performance.Update(0.05f);
    performance.Stop();
}

class FuzzGamePerformanceFile : public Game {
public:
    FuzzGamePerformanceFile() : Game("Fuzz") {}
    const char* GetGameName() override { return "Fuzz"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level*, const char* name, const char* typeKey, const char* meshFile) override
    {
        return new Actor(name, typeKey, meshFile);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    FuzzGamePerformanceFile game;
    try {
        PerformanceSet set;
        set.LoadFromMemory(block.data(), length, "fuzz.pg");
        for (size_t i = 0; i < set.Count(); ++i) {
            Performance& performance = *set.Get(i);
            CheckPerformanceFile(performance.stream.Capacity() <= size_t(Performance::kMaxReservedStream) ||
                  performance.stream.Count() == performance.stream.Capacity());
            WalkStream(performance);
            // Many tiny samples would only spin: the walk is bounded by frames.
            if (!(performance.settings.sample >= 1e-3f) || !std::isfinite(performance.settings.sample))
                performance.settings.sample = 1e-3f;
            Play(performance, int32_t(i % 3));
        }
    } catch (const Platform::HeadlessExit&) {
    }
    return 0;
}
