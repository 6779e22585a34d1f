#pragma once
// Writes Key/Value tables: history files (".hst"), text tables (".txm"), and
// the plain name lists that index them ("history.txt", "TextIndex.txt",
// "FontIndex.txt").
#include <cstdint>
#include <string>
#include <vector>

#include "tools/PropertyTextWriter.h"

namespace Tools {

class KeyValueTableWriter {
public:
    // "* Key = n".
    KeyValueTableWriter& Key(int32_t key);
    // "* Value = "text"". The reader's strings cannot hold a double quote:
    // such a text throws std::invalid_argument.
    KeyValueTableWriter& Value(const std::string& text);
    KeyValueTableWriter& Pair(int32_t key, const std::string& text) { return Key(key).Value(text); }
    // "* Comment = "text"", an entry the readers ignore.
    KeyValueTableWriter& Comment(const std::string& text);
    // Any other entry (the readers skip it).
    KeyValueTableWriter& Entry(const std::string& key, const std::string& text);
    // A "; text" comment line.
    KeyValueTableWriter& Note(const std::string& text);

    // A history file: Key 0 with the file's title, then Keys 1.. with the
    // item names in order.
    static KeyValueTableWriter History(const std::string& title, const std::vector<std::string>& items);

    const std::string& Str() const { return m_text.Str(); }
    bool WriteFile(const std::string& path) const { return m_text.WriteFile(path); }

private:
    PropertyTextWriter m_text;
};

// A list of file names separated by blanks, commas or line ends, with ';'
// comment lines. Names with blanks are written in double quotes.
class NameListWriter {
public:
    NameListWriter& Add(const std::string& name);
    // Several names on one line, separated by ", ".
    NameListWriter& AddLine(const std::vector<std::string>& names);
    NameListWriter& Note(const std::string& text);

    const std::string& Str() const { return m_text; }
    bool WriteFile(const std::string& path) const;

private:
    static std::string Field(const std::string& name);

    std::string m_text;
};

} // namespace Tools
