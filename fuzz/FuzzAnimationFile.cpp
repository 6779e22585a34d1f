// The animation file reader over untrusted bytes: an "ANIM" form either
// loads with every sample inside the stream's blocks (plain rows, CED
// blocks decoded only within their bits, so every channel ends) or is
// refused with a log line; it never takes the fatal path. A loaded stream
// is sampled at every frame it has (up to a bound) and stepped in every mode.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void Sample(SkeletonStream& stream)
{
    int32_t frames = stream.GetFrameCount() < 48 ? stream.GetFrameCount() : 48;
    int32_t bones = stream.GetBoneCount() < 48 ? stream.GetBoneCount() : 48;
    for (int32_t f = -1; f <= frames; ++f) {
        for (int32_t b = -1; b <= bones; ++b) {
            Quaternion q;
            Vec3 t;
            stream.GetRotation(b, f, q);
            stream.GetTranslation(b, f, t);
            if (!stream.HasTranslation(b))
                Require(t.x == 0.0f && t.y == 0.0f && t.z == 0.0f);
        }
        FrameScratch::PushMark();
        stream.GetRotations(f);
        FrameScratch::PopMark();
    }
    Require(stream.GetCacheEntriesInUse() <= SkeletonStream::kCacheSize);
    for (int32_t mode = 0; mode < 8; ++mode) {
        AnimState state;
        state.playMode = mode;
        state.time = 0.5f * stream.GetLength();
        for (float dt : {0.016f, 0.5f, 1e9f, -3.0f}) {
            int32_t result = stream.Step(state, dt);
            Require(result >= 0 && result <= 4);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    int32_t imageSize = 0;
    if (!Iff::checkImage(data, size, &imageSize))
        return 0;
    try {
        MainHeapMemoryManager manager(nullptr, 0);
        SkeletonStream stream(&manager);
        Iff file;
        file.openMemory("Animation File", data, size);
        if (stream.Load(file))
            Sample(stream);
    } catch (const Platform::HeadlessExit&) {
        std::abort();  // a bad file must be refused, not end the program
    }
    return 0;
}
