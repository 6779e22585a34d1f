/*
 * Collects the text of a bindings file line by line in one string. Each call appends a finished
 * line and returns the writer for chaining, so call order is file order and a section must come
 * before its bindings.
 */
#include "tools/InputBindingsWriter.h"

#include <fstream>

namespace Tools {

InputBindingsWriter& InputBindingsWriter::Section(const std::string& mapName)
{
    m_text += "[" + mapName + "]\n";
    return *this;
}

InputBindingsWriter& InputBindingsWriter::Bind(const std::string& device, const std::string& control, int action)
{
    m_text += device + " " + control + " = " + std::to_string(action) + "\n";
    return *this;
}

InputBindingsWriter& InputBindingsWriter::Unbind(const std::string& device, const std::string& control)
{
    m_text += device + " " + control + " = none\n";
    return *this;
}

InputBindingsWriter& InputBindingsWriter::Note(const std::string& text)
{
    m_text += "; " + text + "\n";
    return *this;
}

InputBindingsWriter& InputBindingsWriter::Raw(const std::string& line)
{
    m_text += line + "\n";
    return *this;
}

bool InputBindingsWriter::WriteFile(const std::string& path) const
{
    // Binary mode keeps each "\n" as one byte on platforms that would otherwise translate it.
    std::ofstream out(path, std::ios::binary);
    out << m_text;
    return bool(out);
}

} // namespace Tools
