/*
 * Builds a pad script in m_text, each call appending one line and returning the writer so that
 * calls can be chained. Lines keep the order of the calls and are not checked, so After and Pad
 * must come before the spans they govern.
 */
#include "tools/PadScriptWriter.h"

#include <charconv>
#include <fstream>

namespace Tools {

namespace {

// The shortest text that reads back as the same float.
std::string Number(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

PadScriptWriter& PadScriptWriter::Span(
    unsigned first, unsigned last, const std::vector<std::string>& buttons, float lookX, float lookY)
{
    std::string line = std::to_string(first);
    if (last != first)
        line += "-" + std::to_string(last);
    std::string names;
    for (const std::string& name : buttons)
        names += (names.empty() ? "" : "+") + name;
    line += " " + (names.empty() ? std::string("-") : names);
    // Look values are told apart by position, so a zero X is still written when Y is not zero: 0
    // and 0.5 give " 0 0.5", while 0.5 and 0 give " 0.5".
    if (lookX != 0.0f || lookY != 0.0f)
        line += " " + Number(lookX);
    if (lookY != 0.0f)
        line += " " + Number(lookY);
    m_text += line + "\n";
    return *this;
}

PadScriptWriter& PadScriptWriter::After(const std::string& level)
{
    m_text += "after " + level + "\n";
    return *this;
}

PadScriptWriter& PadScriptWriter::Pad(int pad)
{
    m_text += "pad " + std::to_string(pad) + "\n";
    return *this;
}

PadScriptWriter& PadScriptWriter::Note(const std::string& text)
{
    m_text += "# " + text + "\n";
    return *this;
}

PadScriptWriter& PadScriptWriter::Raw(const std::string& line)
{
    m_text += line + "\n";
    return *this;
}

bool PadScriptWriter::WriteFile(const std::string& path) const
{
    // Binary mode keeps "\n" as one byte on Windows too.
    std::ofstream out(path, std::ios::binary);
    out << m_text;
    return bool(out);
}

} // namespace Tools
