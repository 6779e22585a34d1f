#pragma once
// A tree of keyed property entries that can be written both as property
// text and as a binary property stream, so that one description gives a
// file in either form. The writers of actor type, level and instance files
// build their documents from it.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LinkBlockWriter.h"

namespace Tools {

class BinaryPropertyWriter;
class PropertyTextWriter;

class PropertyNode {
public:
    enum class Kind {
        kInt,       // text: the number; binary: one 32-bit integer
        kFloat,     // text: a decimal number; binary: one float
        kText,      // text: a quoted string; binary: a text record
        kVector,    // text: "{ x y z }"; binary: a float array (read whole)
        kTrailing,  // text: a value token, then the floats; binary: a float array
        kStrings,   // text: a value token, then quoted strings; binary: a string list
        kBlock,     // text: "value" { children }; binary: a (named) block
        kRawText,   // text only: written as given (malformed data for tests)
        kLinks,     // script "Link" blocks
        kInts,      // text: the count, then the numbers; binary: a 32-bit integer array
    };

    static PropertyNode Int(const std::string& key, int32_t value, int32_t index = 0);
    static PropertyNode Float(const std::string& key, float value, int32_t index = 0);
    static PropertyNode Ints(const std::string& key, const std::vector<int32_t>& values, int32_t index = 0);
    static PropertyNode Text(const std::string& key, const std::string& value, int32_t index = 0);
    static PropertyNode Vector(const std::string& key, const std::vector<float>& values, int32_t index = 0);
    // "* Key = <value> f1 f2 ..." in text; a float array in binary.
    static PropertyNode Trailing(const std::string& key, const std::string& value, const std::vector<float>& values);
    // "* Key[index] = <count> "a" "b" ..." in text; a string list in binary.
    static PropertyNode Strings(const std::string& key, const std::vector<std::string>& values, int32_t index);
    static PropertyNode Block(const std::string& key, const std::string& value = "", int32_t index = 0);
    static PropertyNode RawText(const std::string& text);
    static PropertyNode Links(const std::vector<LinkBlock>& blocks);

    // Appends a child to a block; returns it.
    PropertyNode& Add(const PropertyNode& child);
    PropertyNode& Child(size_t i) { return m_children[i]; }
    size_t ChildCount() const { return m_children.size(); }
    const std::string& Key() const { return m_key; }

    void WriteText(PropertyTextWriter& writer) const;
    void WriteBinary(BinaryPropertyWriter& writer) const;

    // Documents of top-level nodes: text, or binary with the four-byte
    // signature of the given kind ('r' type files, 'i' instance files; 0 none).
    static std::string DocumentText(const std::vector<PropertyNode>& nodes);
    static std::vector<uint8_t> DocumentBinary(const std::vector<PropertyNode>& nodes, char signature);

private:
    Kind m_kind = Kind::kInt;
    std::string m_key;
    int32_t m_index = 0;
    int32_t m_int = 0;
    float m_float = 0.0f;
    std::string m_text;
    std::vector<float> m_floats;
    std::vector<int32_t> m_ints;
    std::vector<std::string> m_strings;
    std::vector<PropertyNode> m_children;
    std::vector<LinkBlock> m_links;
};

} // namespace Tools
