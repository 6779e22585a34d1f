// Pad scripts (KAVAN4_PAD_SCRIPT): any text is read or refused with a line;
// a script that is read drives pad 0 for a run through three levels with
// its buttons inside the pad's mask, its looks in [-1, 1], and its pressed
// and released bits from the frame before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "App/Input/PadScript.h"
#include "App/Input/PadState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PadScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.compare(0, 5, "line ") != 0 || !script.Sections()[0].spans.empty())
            std::abort();
        return 0;
    }
    for (const PadScript::Section& section : script.Sections())
        for (size_t i = 0; i < section.spans.size(); ++i)
            if (section.spans[i].last < section.spans[i].first
                || (i > 0 && section.spans[i].first <= section.spans[i - 1].last))
                std::abort();
    const char* levels[] = {nullptr, "$/Data/Levels/Menu/Menu.atr", "$/Data/Levels/Meadow/Meadow.atr",
        "$/Data/Levels/Grotto/Grotto.atr"};
    uint32_t previous = 0;
    for (uint32_t frame = 0; frame < 400; ++frame) {
        script.Apply(frame, levels[(frame / 50) % 4]);
        const PadState& pad = GetPadState(0);
        if ((pad.held & ~kPadAllButtons) != 0 || pad.notHeld != (pad.held ^ kPadAllButtons)
            || pad.pressed != (pad.held & ~previous) || pad.released != (previous & ~pad.held)
            || !(pad.lookHorizontal >= -1.0f && pad.lookHorizontal <= 1.0f)
            || !(pad.lookVertical >= -1.0f && pad.lookVertical <= 1.0f))
            std::abort();
        previous = pad.held;
    }
    return 0;
}
