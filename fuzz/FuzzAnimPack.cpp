// The animation pack reader over untrusted bytes, with the real skeleton
// streams: a pack either loads with every member's header read and its
// samples inside the pack's data, or is logged and freed without adding
// anything. It never takes the fatal path. Every member is sampled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Engine/Core/Resources/AnimPack.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "Shared/World/Anim/SkeletonStreamLoader.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"



extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    Fuzz::InstallMemoryDisk(data, size);
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    MainHeapMemoryManager manager(nullptr, 0);
    SkeletonStreamLoader streams(&manager);
    SkeletonStreamServices::Install(&streams);
    try {
        AnimationPool pool(&manager, nullptr, 4);
        if (AnimPack* pack = pool.AcquirePack("fuzz.tre", 0)) {
            // Every member's samples lie inside the pack's buffer.
            for (int32_t i = 0; i < pack->GetStreamCount(); ++i) {
                SkeletonStream* s = pack->GetStream(i);
                int32_t frames = s->GetFrameCount() < 32 ? s->GetFrameCount() : 32;
                int32_t bones = s->GetBoneCount() < 32 ? s->GetBoneCount() : 32;
                for (int32_t f = 0; f < frames; ++f) {
                    for (int32_t b = 0; b < bones; ++b) {
                        Quaternion q;
                        Vec3 t;
                        s->GetRotation(b, f, q);
                        s->GetTranslation(b, f, t);
                    }
                }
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
