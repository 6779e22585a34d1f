// Swoosh files from any bytes: every definition read has its name, colour
// channels within 0-255 and a drawable flag that matches its shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    SwooshLibrary library;
    library.Parse(data, int32_t(size > INT32_MAX ? INT32_MAX : size));
    for (int32_t i = 0; i < library.Count(); ++i) {
        const SwooshDefinition* d = library.Get(i);
        if (d->drawable != d->HasDrawableShape())
            std::abort();
        for (int c = 0; c < SwooshDefinition::kColours; ++c)
            for (int b = 0; b < 4; ++b)
                if (d->startChannels[c][b] < 0.0f || d->startChannels[c][b] > 255.0f)
                    std::abort();
        if (library.Find(d->name.CStr()) == nullptr)
            std::abort();
    }
    return 0;
}
