// The game's fonts as it loads them at start-up: an index of font names
// ("FontIndex.txt", the input up to its first NUL byte) read into the font
// table, each name made a bitmap font by the game's factory from the bytes
// after the NUL. Every font loads and measures text, or ends in the chunked
// file reader's fatal path; the table numbers only the fonts it made.
#include <cstddef>
#include <cstdint>
#include <new>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/TableFont.h"
#include "Game/Shell/Screen/Font.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The game's factory: a bitmap font read from its file.
class GameFonts : public FontFactory {
public:
    TableFont* MakeFont(const char* name) override { return new (std::nothrow) Font(name); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    Fuzz::DiskFile index{"FontIndex.txt", nullptr, 0};
    Fuzz::DiskFile fonts{nullptr, nullptr, 0};
    Fuzz::SplitAtNul(data, size, index, fonts);
    index.name = "FontIndex.txt";
    fonts.name = nullptr;
    const Fuzz::DiskFile disk[] = {index, fonts};
    Fuzz::InstallMemoryDisk(disk, 2);
    GameFonts factory;
    try {
        FontTable table(factory);
        table.ReadIndex("FontIndex.txt");
        for (int32_t i = 1; i <= table.GetCount(); ++i) {
            auto* font = static_cast<Font*>(table.GetFont(i));
            if (!font)
                __builtin_trap();
            float width = 0, height = 0;
            font->MeasureText("Az?\n\x7f\xc8 text", &width, &height);
        }
        if (table.GetFont(table.GetCount() + 1))
            __builtin_trap();
        table.RestoreDeviceObjects();
    } catch (const Platform::HeadlessExit&) {
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
