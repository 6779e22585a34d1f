// Pad scripts (KAVAN4_PAD_SCRIPT): any text is read or refused with a line
// of printable text (the script's bytes escaped); at the end of the run the
// sections that never started are named the same way;
// a script that is read drives pad 0 (and the split-screen pads it names)
// for a run through three levels with their buttons inside the pad's mask,
// their looks in [-1, 1], and their pressed and released bits from the frame
// before; a pad it does not name stays unconnected.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "App/Input/PadState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PadScript script;
    std::string error;
    auto printable = [](const std::string& text) {
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                return false;
        return true;
    };
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.compare(0, 5, "line ") != 0 || !script.Sections()[0].spans.empty() || !printable(error))
            std::abort();
        return 0;
    }
    auto rising = [](const std::vector<PadScript::Span>& spans) {
        for (size_t i = 0; i < spans.size(); ++i)
            if (spans[i].last < spans[i].first || (i > 0 && spans[i].first <= spans[i - 1].last))
                return false;
        return true;
    };
    for (const PadScript::Section& section : script.Sections()) {
        if (!rising(section.spans))
            std::abort();
        for (const std::vector<PadScript::Span>& spans : section.otherPads)
            if (!rising(spans))
                std::abort();
    }
    ResetPadState();
    const char* levels[] = {nullptr, "$/Data/Levels/Menu/Menu.atr", "$/Data/Levels/Meadow/Meadow.atr",
        "$/Data/Levels/Grotto/Grotto.atr"};
    uint32_t previous[kPadCount] = {0, 0, 0, 0};
    for (uint32_t frame = 0; frame < 400; ++frame) {
        script.Apply(frame, levels[(frame / 50) % 4]);
        for (int n = 0; n < kPadCount; ++n) {
            const PadState& pad = GetPadState(n);
            if (!script.DrivesPad(n)) {
                if (pad.connected)
                    std::abort();
                continue;
            }
            if ((pad.held & ~kPadAllButtons) != 0 || pad.notHeld != (pad.held ^ kPadAllButtons)
                || pad.pressed != (pad.held & ~previous[n]) || pad.released != (previous[n] & ~pad.held)
                || !(pad.lookHorizontal >= -1.0f && pad.lookHorizontal <= 1.0f)
                || !(pad.lookVertical >= -1.0f && pad.lookVertical <= 1.0f) || pad.connected != 1)
                std::abort();
            previous[n] = pad.held;
        }
    }
    error.clear();
    if (!script.AllSectionsStarted(&error) && (error.compare(0, 5, "line ") != 0 || !printable(error)))
        std::abort();
    return 0;
}
