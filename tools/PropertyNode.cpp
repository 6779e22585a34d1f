/*
 * Holds one property entry or block as a value and writes it in either of two forms. The factory
 * functions set the kind and the fields that kind uses, and Add nests nodes under a block.
 * WriteText and WriteBinary switch on the kind and call themselves for the children, so the tree's
 * order is the file's order. The document functions run a list of top-level nodes through a new
 * writer. A new kind needs a case in both switches.
 */
#include "tools/PropertyNode.h"

#include "tools/BinaryPropertyWriter.h"
#include "tools/PropertyTextWriter.h"

namespace Tools {

namespace {

// In a node an index of 0 stands for no index, which the binary writer expects as kNoIndex. Other
// values pass unchanged, so an explicit index 0 cannot be written to binary.
int BinaryIndex(int32_t index)
{
    return index != 0 ? index : BinaryPropertyWriter::kNoIndex;
}

} // namespace

PropertyNode PropertyNode::Int(const std::string& key, int32_t value, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kInt;
    node.m_key = key;
    node.m_int = value;
    node.m_index = index;
    return node;
}

PropertyNode PropertyNode::Float(const std::string& key, float value, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kFloat;
    node.m_key = key;
    node.m_float = value;
    node.m_index = index;
    return node;
}

// The index is independent of the number of values; a caller that wants the count as index must
// pass it.
PropertyNode PropertyNode::Ints(const std::string& key, const std::vector<int32_t>& values, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kInts;
    node.m_key = key;
    node.m_ints = values;
    node.m_index = index;
    return node;
}

PropertyNode PropertyNode::Text(const std::string& key, const std::string& value, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kText;
    node.m_key = key;
    node.m_text = value;
    node.m_index = index;
    return node;
}

PropertyNode PropertyNode::Vector(const std::string& key, const std::vector<float>& values, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kVector;
    node.m_key = key;
    node.m_floats = values;
    node.m_index = index;
    return node;
}

// Takes no index, so the entry is written without one in binary.
PropertyNode PropertyNode::Trailing(const std::string& key, const std::string& value, const std::vector<float>& values)
{
    PropertyNode node;
    node.m_kind = Kind::kTrailing;
    node.m_key = key;
    node.m_text = value;
    node.m_floats = values;
    return node;
}

PropertyNode PropertyNode::Strings(const std::string& key, const std::vector<std::string>& values, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kStrings;
    node.m_key = key;
    node.m_strings = values;
    node.m_index = index;
    return node;
}

PropertyNode PropertyNode::Block(const std::string& key, const std::string& value, int32_t index)
{
    PropertyNode node;
    node.m_kind = Kind::kBlock;
    node.m_key = key;
    node.m_text = value;
    node.m_index = index;
    return node;
}

PropertyNode PropertyNode::RawText(const std::string& text)
{
    PropertyNode node;
    node.m_kind = Kind::kRawText;
    node.m_text = text;
    return node;
}

PropertyNode PropertyNode::Links(const std::vector<LinkBlock>& blocks)
{
    PropertyNode node;
    node.m_kind = Kind::kLinks;
    node.m_links = blocks;
    return node;
}

// The child is copied, and the returned reference points to the copy inside this node. A further
// Add on the same parent may move the children, so finish using the reference before adding a
// sibling. Children of a node that is not a block are kept but not written.
PropertyNode& PropertyNode::Add(const PropertyNode& child)
{
    m_children.push_back(child);
    return m_children.back();
}

void PropertyNode::WriteText(PropertyTextWriter& writer) const
{
    switch (m_kind) {
    case Kind::kInt:
        writer.Int(m_key, m_int, m_index);
        break;
    case Kind::kFloat:
        writer.Float(m_key, m_float, m_index);
        break;
    case Kind::kText:
        writer.Text(m_key, m_text, m_index);
        break;
    case Kind::kVector:
        writer.Vector(m_key, m_floats, m_index);
        break;
    case Kind::kTrailing: {
        // The value and its floats are joined by spaces into a single word, because the writer
        // takes one value per entry.
        std::string text = m_text;
        for (float f : m_floats)
            text.append(" ").append(PropertyTextWriter::FormatFloat(f));
        writer.Word(m_key, text, m_index);
        break;
    }
    case Kind::kStrings: {
        // The strings "a" and "b" give 2 "a" "b". Quotes inside a string are not escaped here.
        std::string text = std::to_string(m_strings.size());
        for (const std::string& s : m_strings)
            text.append(" \"").append(s).append("\"");
        writer.Word(m_key, text, m_index);
        break;
    }
    // The children must be written between the begin and end calls to land inside this block.
    case Kind::kBlock:
        writer.BeginBlock(m_key, m_text, m_index);
        for (const PropertyNode& child : m_children)
            child.WriteText(writer);
        writer.EndBlock();
        break;
    case Kind::kRawText:
        writer.Raw(m_text);
        break;
    case Kind::kInts: {
        // As a string list: the count as the value, then the items.
        std::string text = std::to_string(m_ints.size());
        // The numbers 4 and 7 give "2 4 7"; an empty list gives "0".
        for (int32_t v : m_ints)
            text.append(" ").append(std::to_string(v));
        writer.Word(m_key, text, m_index);
        break;
    }
    // Such a node has no key or index of its own; its blocks are written one after another at the
    // current level.
    case Kind::kLinks:
        for (const LinkBlock& block : m_links)
            WriteLinkBlock(writer, block);
        break;
    }
}

void PropertyNode::WriteBinary(BinaryPropertyWriter& writer) const
{
    switch (m_kind) {
    case Kind::kInt:
        writer.Int32s(m_key, {m_int}, BinaryIndex(m_index));
        break;
    case Kind::kFloat:
        writer.Floats(m_key, {m_float}, BinaryIndex(m_index));
        break;
    case Kind::kText:
        writer.Text(m_key, m_text, BinaryIndex(m_index));
        break;
    // Both kinds reduce to their floats here, so the value token of a trailing entry appears in
    // the text form only.
    case Kind::kVector:
    case Kind::kTrailing:
        writer.Floats(m_key, m_floats, BinaryIndex(m_index));
        break;
    case Kind::kStrings:
        writer.StringList(m_key, m_strings, BinaryIndex(m_index));
        break;
    case Kind::kBlock:
        // A block without a value is begun by a separate call that takes no name.
        if (m_text.empty())
            writer.BeginBlock(m_key, BinaryIndex(m_index));
        else
            writer.BeginNamedBlock(m_key, m_text, BinaryIndex(m_index));
        for (const PropertyNode& child : m_children)
            child.WriteBinary(writer);
        writer.EndBlock();
        break;
    // Raw text has no binary form, so a tree holding it gives less in binary than in text.
    case Kind::kRawText:
        break;
    case Kind::kInts:
        writer.Int32s(m_key, m_ints, BinaryIndex(m_index));
        break;
    case Kind::kLinks:
        for (const LinkBlock& block : m_links)
            WriteLinkBlock(writer, block);
        break;
    }
}

std::string PropertyNode::DocumentText(const std::vector<PropertyNode>& nodes)
{
    PropertyTextWriter writer;
    for (const PropertyNode& node : nodes)
        node.WriteText(writer);
    return writer.Str();
}

std::vector<uint8_t> PropertyNode::DocumentBinary(const std::vector<PropertyNode>& nodes, char signature)
{
    BinaryPropertyWriter writer;
    // The signature has to precede all nodes; a signature of 0 leaves it out.
    if (signature)
        writer.Signature(signature);
    for (const PropertyNode& node : nodes)
        node.WriteBinary(writer);
    return writer.Bytes();
}

} // namespace Tools
