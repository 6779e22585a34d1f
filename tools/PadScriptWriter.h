#pragma once
// Writes pad scripts (KAVAN4_PAD_SCRIPT, App/Input/PadScript.h): spans of
// frames with the pad buttons held by their kPad names and two look values,
// "after <level>" sections, "pad N" lines and comments; Raw lines for broken scripts.
#include <string>
#include <vector>

namespace Tools {

class PadScriptWriter {
public:
    // "first-last a+b lookX lookY" (one frame when first == last; '-' for
    // no buttons; the look values left out while both are 0).
    PadScriptWriter& Span(unsigned first, unsigned last, const std::vector<std::string>& buttons,
        float lookX = 0.0f, float lookY = 0.0f);
    PadScriptWriter& Frame(
        unsigned frame, const std::vector<std::string>& buttons, float lookX = 0.0f, float lookY = 0.0f)
    {
        return Span(frame, frame, buttons, lookX, lookY);
    }
    // "after <level>": the frames of the lines below count from that level's first frame.
    PadScriptWriter& After(const std::string& level);
    // "pad N": the lines below drive pad N (0 to 3).
    PadScriptWriter& Pad(int pad);
    // "# text".
    PadScriptWriter& Note(const std::string& text);
    // Any line as it stands.
    PadScriptWriter& Raw(const std::string& line);

    const std::string& Str() const { return m_text; }
    bool WriteFile(const std::string& path) const;

private:
    std::string m_text;
};

} // namespace Tools
