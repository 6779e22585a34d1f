// The animation pack reader over untrusted bytes: a pack either loads with
// every member's header read and data inside the file, or is logged and
// freed without adding anything. It never takes the fatal path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Engine/Core/Resources/AnimPack.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Stream {
    int32_t length;
    const uint8_t* data;
};

// Headers as the seed corpus writes them: ANIM { HEAD id length }.
class Streams : public SkeletonStreamServices {
public:
    size_t StreamRecordSize() const override { return sizeof(Stream); }
    SkeletonStream* ConstructStream(void* memory) override
    {
        return reinterpret_cast<SkeletonStream*>(new (memory) Stream{0, nullptr});
    }
    bool Load(SkeletonStream* stream, Iff& file) override { return ReadHeader(stream, file); }
    bool ReadHeader(SkeletonStream* stream, Iff& file) override
    {
        if (!file.seekForm("ANIM", 0) || !file.seekChunk("HEAD", 0) || file.chunkLength() < 8)
            return false;
        int32_t head[2];
        file.readInts(head, 2);
        if (head[1] < 0)
            return false;
        reinterpret_cast<Stream*>(stream)->length = head[1];
        return true;
    }
    int32_t AttachPacked(SkeletonStream* stream, const uint8_t* data, int32_t available) override
    {
        Stream* s = reinterpret_cast<Stream*>(stream);
        if (s->length > available)
            return -1;
        s->data = data;
        return s->length;
    }
    void FreeStream(SkeletonStream*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    Fuzz::InstallMemoryDisk(data, size);
    Streams streams;
    SkeletonStreamServices::Install(&streams);
    try {
        MainHeapMemoryManager manager(nullptr, 0);
        AnimationPool pool(&manager, nullptr, 4);
        if (AnimPack* pack = pool.AcquirePack("fuzz.tre", 0)) {
            // Every member's data must lie inside the pack's buffer.
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < pool.SlotCount(); ++i) {
                auto* s = static_cast<Stream*>(pool.GetData(int32_t(i)));
                for (int32_t b = 0; s && b < s->length; ++b)
                    sum = uint8_t(sum + s->data[b]);
            }
            pool.ReleasePack(pack);
        }
    } catch (const Platform::HeadlessExit&) {
        std::abort();  // a pack must be refused, not end the program
    }
    SkeletonStreamServices::Install(nullptr);
    Fuzz::RemoveMemoryDisk();
    return 0;
}
