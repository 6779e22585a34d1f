/*
 * Builds the text in memory line by line: the typed methods format an entry and pass it to Raw,
 * which appends it and returns the writer so that calls can be chained.
 */
#include "tools/SwooshFileWriter.h"

#include <cstdio>

namespace Tools {

SwooshFileWriter& SwooshFileWriter::Swoosh(const std::string& name)
{
    return Text("SWOOSH", name);
}

SwooshFileWriter& SwooshFileWriter::Int(const std::string& key, int32_t value)
{
    return Raw("* " + key + " = " + std::to_string(value));
}

SwooshFileWriter& SwooshFileWriter::Float(const std::string& key, float value)
{
    // Room for the largest float: sign, 39 digits, point, 6 decimals and terminator make 48.
    char number[64];
    std::snprintf(number, sizeof number, "%.6f", double(value));
    return Raw("* " + key + " = " + number);
}

SwooshFileWriter& SwooshFileWriter::Text(const std::string& key, const std::string& value)
{
    return Raw("* " + key + " = \"" + value + "\"");
}

SwooshFileWriter& SwooshFileWriter::Raw(const std::string& line)
{
    m_text += line;
    m_text += "\n";
    return *this;
}

SwooshFileWriter& SwooshFileWriter::Words(
    const std::string& key, const std::vector<uint32_t>& values, int count)
{
    // A count of zero or more is written as given, even when it differs from the number of values.
    std::string line = "* " + key + "[" + std::to_string(count < 0 ? int(values.size()) : count) + "] = {";
    for (uint32_t value : values)
        line += " " + std::to_string(value);
    return Raw(line + " }");
}

} // namespace Tools
