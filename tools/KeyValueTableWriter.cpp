/*
 * Writes two kinds of text: key/value tables, passed on to a property text writer, and plain name
 * lists, kept in a string. Entries appear in call order, and most calls return the writer for
 * chaining. Texts that the quoting could not represent throw std::invalid_argument instead of
 * being altered.
 */
#include "tools/KeyValueTableWriter.h"

#include <fstream>
#include <stdexcept>

namespace Tools {

namespace {

// Returns its argument unchanged, so it can wrap a value inside a call; the throw comes before
// that value's entry is written.
const std::string& Quotable(const std::string& text)
{
    if (text.find('"') != std::string::npos)
        throw std::invalid_argument("a table text cannot hold a double quote: " + text);
    return text;
}

} // namespace

KeyValueTableWriter& KeyValueTableWriter::Key(int32_t key)
{
    m_text.Int("Key", key);
    return *this;
}

KeyValueTableWriter& KeyValueTableWriter::Value(const std::string& text)
{
    m_text.Text("Value", Quotable(text));
    return *this;
}

KeyValueTableWriter& KeyValueTableWriter::Comment(const std::string& text)
{
    m_text.Text("Comment", Quotable(text));
    return *this;
}

KeyValueTableWriter& KeyValueTableWriter::Entry(const std::string& key, const std::string& text)
{
    m_text.Text(key, Quotable(text));
    return *this;
}

KeyValueTableWriter& KeyValueTableWriter::Note(const std::string& text)
{
    m_text.Comment(text);
    return *this;
}

KeyValueTableWriter KeyValueTableWriter::History(const std::string& title, const std::vector<std::string>& items)
{
    KeyValueTableWriter writer;
    writer.Pair(0, title);
    // Keys follow the list position plus one, since key 0 is the title: items "A" and "B" become
    // keys 1 and 2. An empty list leaves the title alone.
    for (size_t i = 0; i < items.size(); ++i)
        writer.Pair(int32_t(i + 1), items[i]);
    return writer;
}

std::string NameListWriter::Field(const std::string& name)
{
    // A list name has no escape form: a quote would end it early and a line end would split it.
    if (name.find('"') != std::string::npos || name.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("a list name cannot hold a double quote or a line end: " + name);
    // Commas and semicolons need quotes as well as blanks, because they separate names or start a
    // comment. So a b.txt is written in quotes, while a.txt stays bare.
    if (name.find_first_of(" \t,;") != std::string::npos)
        return "\"" + name + "\"";
    return name;
}

NameListWriter& NameListWriter::Add(const std::string& name)
{
    m_text += Field(name) + "\n";
    return *this;
}

NameListWriter& NameListWriter::AddLine(const std::vector<std::string>& names)
{
    // The separator goes before every name but the first, so none trails; an empty list gives an
    // empty line.
    for (size_t i = 0; i < names.size(); ++i)
        m_text += (i ? ", " : "") + Field(names[i]);
    m_text += "\n";
    return *this;
}

NameListWriter& NameListWriter::Note(const std::string& text)
{
    m_text += "; " + text + "\n";
    return *this;
}

bool NameListWriter::WriteFile(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out.write(m_text.data(), std::streamsize(m_text.size()));
    return bool(out);
}

} // namespace Tools
