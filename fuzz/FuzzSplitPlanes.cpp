// The splitting-plane reader over untrusted bytes: a geometry file's "SPLN"
// form either loads with every name terminated within the cap and every
// list inside its plane, or is refused with a log line; a missing chunk
// ends in the chunk reader's fatal path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Simulation/Collision/SplitPlanes.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    std::vector<uint8_t> block(data, data + size);
    try {
        Iff file;
        file.openMemory("fuzz", block.data(), block.size());
        if (file.seekForm("FILE", 0) && file.seekForm("SPLN", 0)) {
            std::unique_ptr<SplitPlanes> planes(SplitPlanes::Load(file));
            volatile uint32_t sum = 0;
            for (int32_t i = 0; planes && i < planes->GetCount(); ++i) {
                const SplitPlane& plane = planes->GetPlane(i);
                if (std::strlen(plane.name.CStr()) >= size_t(SplitPlanes::kMaxNameBytes))
                    std::abort();
                for (int32_t k = 0; k < plane.firstCount; ++k)
                    sum = sum + plane.firstList[k];
                for (int32_t k = 0; k < plane.secondCount; ++k)
                    sum = sum + plane.secondList[k];
            }
        }
    } catch (const Platform::HeadlessExit&) {
    }
    return 0;
}
