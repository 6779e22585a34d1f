// The bitmap font reader over untrusted bytes: every file either loads, with
// glyph metrics that measure and draw without reading outside the font, or
// ends in the chunked-file reader's fatal path.
#include <cstddef>
#include <cstdint>

#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    Fuzz::InstallMemoryDisk(data, size);
    try {
        Font font("fuzz.tre");
        float width = 0, height = 0;
        static const char kText[] = "Az?\n\x7f\xc8\xff text";
        font.MeasureText(kText, &width, &height);
        font.GetTextWidth(kText);
        TextQueue::Init();
        TextDrawParams params;
        params.length = int32_t(sizeof kText - 1);
        TextQueue::QueueText(&font, kText, params);
        TextQueue::Flush(0, true);
        TextQueue::Shutdown();
    } catch (const Platform::HeadlessExit&) {
        TextQueue::Shutdown();
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
