/*
 * Builds property text in memory, in the order of the calls, and saves it on request. The typed
 * methods turn their value into text and hand it to Entry, which adds indent, key and index.
 * BeginBlock and EndBlock shift the depth that later lines are indented by, so they must be
 * paired.
 */
#include "tools/PropertyTextWriter.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace Tools {

namespace {

std::string Quoted(const std::string& value)
{
    std::string text = "\"";
    return text.append(value).append("\"");
}

} // namespace

std::string PropertyTextWriter::FormatFloat(float value)
{
    // to_chars would spell these as "inf" or "nan", which are not decimal numbers.
    if (!std::isfinite(value))
        value = 0.0f;
    // Without a precision to_chars gives the shortest digits that read back as the same float;
    // even the largest and smallest floats fit here in fixed form.
    char buffer[128];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // 2.0f comes out as "2" and becomes "2.0"; "0.5" stays.
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

void PropertyTextWriter::Entry(const std::string& key, int32_t index, const std::string& value)
{
    m_text.append(Indent()).append("* ").append(key);
    if (index != 0)
        m_text.append("[").append(std::to_string(index)).append("]");
    m_text.append(" = ").append(value).append("\n");
}

void PropertyTextWriter::Int(const std::string& key, int32_t value, int32_t index)
{
    Entry(key, index, std::to_string(value));
}

void PropertyTextWriter::Float(const std::string& key, float value, int32_t index)
{
    Entry(key, index, FormatFloat(value));
}

void PropertyTextWriter::Text(const std::string& key, const std::string& value, int32_t index)
{
    Entry(key, index, Quoted(value));
}

void PropertyTextWriter::Word(const std::string& key, const std::string& word, int32_t index)
{
    Entry(key, index, word);
}

void PropertyTextWriter::Vector(const std::string& key, std::initializer_list<float> values, int32_t index)
{
    Vector(key, std::vector<float>(values), index);
}

void PropertyTextWriter::Vector(const std::string& key, const std::vector<float>& values, int32_t index)
{
    // {1, 0.5} gives "{ 1.0 0.5 }", an empty list "{ }".
    std::string text = "{";
    for (float v : values)
        text.append(" ").append(FormatFloat(v));
    Entry(key, index, text.append(" }"));
}

void PropertyTextWriter::IntList(const std::string& key, const std::vector<int32_t>& values, int32_t index)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text.append(i ? ", " : "").append(std::to_string(values[i]));
    Entry(key, index, text);
}

void PropertyTextWriter::FloatList(const std::string& key, const std::vector<float>& values, int32_t index)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text.append(i ? ", " : "").append(FormatFloat(values[i]));
    Entry(key, index, text);
}

void PropertyTextWriter::BeginBlock(const std::string& key, const std::string& value, int32_t index)
{
    Entry(key, index, Quoted(value));
    m_text.append(Indent()).append("{\n");
    // Raised after the brace, so the brace lines up with its entry.
    ++m_depth;
}

void PropertyTextWriter::EndBlock()
{
    // A negative depth would turn into a huge size in Indent.
    if (m_depth > 0)
        --m_depth;
    m_text.append(Indent()).append("}\n");
}

void PropertyTextWriter::Comment(const std::string& text)
{
    m_text.append(Indent()).append("; ").append(text).append("\n");
}

void PropertyTextWriter::Raw(const std::string& text)
{
    // No indent or line end is added; the caller supplies both.
    m_text += text;
}

bool PropertyTextWriter::WriteFile(const std::string& path) const
{
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(m_text.data(), std::streamsize(m_text.size()));
    return bool(out);
}

} // namespace Tools
