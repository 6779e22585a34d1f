// Actor type files (".atr", text or binary after 0x01 'a' 't' 'r') read into
// a type cache from any bytes, from memory and from a file; every type is
// then applied to two actors and the cache purged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "fuzz/FuzzSupport.h"

namespace {

void ApplyEveryType(ActorTypeCache& cache)
{
    std::vector<Actor*> actors;
    for (size_t i = 0; i < cache.Count(); ++i) {
        ActorType* type = cache.Get(i);
        Actor* actor = new Actor("fuzz", type->GetCodeKey().CStr(), type->GetMeshFile().CStr());
        type->ApplyDefaults(actor);
        type->FindHotPoint("muzzle");
        type->GetHotPoint(type->GetHotPointCount() - 1);
        actor->Initialise();
        actor->Setup();
        actor->Tick(0.1f);
        actors.push_back(actor);
        // A second actor takes the values the first one's setters kept.
        Actor* second = new Actor("fuzz2", type->GetCodeKey().CStr(), type->GetMeshFile().CStr());
        type->ApplyDefaults(second);
        actors.push_back(second);
    }
    cache.PurgeUnused();
    for (Actor* actor : actors)
        delete actor;
    cache.PurgeUnused();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    // A copy of exactly `size` bytes, so that reading past it is caught.
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    {
        ActorTypeCache cache;
        try {
            cache.LoadFromMemory(block.data(), length);
        } catch (const Platform::HeadlessExit&) {
            // A type without a name ends in the fatal path: the expected end.
        }
        ApplyEveryType(cache);
    }
    Fuzz::InstallMemoryDisk(data, size);
    {
        ActorTypeCache cache;
        try {
            cache.Load("fuzz.tre");
        } catch (const Platform::HeadlessExit&) {
        }
        ApplyEveryType(cache);
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
