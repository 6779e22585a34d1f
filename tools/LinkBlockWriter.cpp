/*
 * Writes script link blocks through either a text or a binary property writer. One shared
 * template, WriteBody, fixes the order of cause, events and extra keys, while overloads and
 * specializations cover the calls in which the two writers differ. The stream functions at the end
 * create a writer, append each block at the top level and return the result.
 */
#include "tools/LinkBlockWriter.h"

#include "tools/BinaryPropertyWriter.h"
#include "tools/PropertyTextWriter.h"

namespace Tools {

// Each of the three factories sets the kind together with the one value field that WriteKey reads
// for it; the other fields keep their defaults.
LinkKey LinkKey::Int(const std::string& key, int32_t value)
{
    LinkKey k;
    k.key = key;
    k.kind = kInt;
    k.intValue = value;
    return k;
}

LinkKey LinkKey::Float(const std::string& key, float value)
{
    LinkKey k;
    k.key = key;
    k.kind = kFloat;
    k.floatValue = value;
    return k;
}

LinkKey LinkKey::Text(const std::string& key, const std::string& value)
{
    LinkKey k;
    k.key = key;
    k.kind = kText;
    k.text = value;
    return k;
}

namespace {

void WriteKey(PropertyTextWriter& writer, const LinkKey& key)
{
    switch (key.kind) {
    case LinkKey::kInt:
        writer.Int(key.key, key.intValue);
        break;
    case LinkKey::kFloat:
        writer.Float(key.key, key.floatValue);
        break;
    case LinkKey::kText:
        writer.Text(key.key, key.text);
        break;
    }
}

// The binary writer takes lists of numbers, so a single value goes in as a list of one.
void WriteKey(BinaryPropertyWriter& writer, const LinkKey& key)
{
    switch (key.kind) {
    case LinkKey::kInt:
        writer.Int32s(key.key, {key.intValue});
        break;
    case LinkKey::kFloat:
        writer.Floats(key.key, {key.floatValue});
        break;
    case LinkKey::kText:
        writer.Text(key.key, key.text);
        break;
    }
}

// An entry with a value and indented keys: a block when it has keys.
template <class Writer>
void WriteNamedEntry(Writer& writer, const std::string& key, const std::string& value, const std::vector<LinkKey>& keys);

// Without keys the entry is a plain text value; with keys it becomes a block that carries the
// value and holds them. The specializations exist because the writers open such a block through
// differently named calls.
template <>
void WriteNamedEntry(PropertyTextWriter& writer, const std::string& key, const std::string& value,
                     const std::vector<LinkKey>& keys)
{
    if (keys.empty()) {
        writer.Text(key, value);
        return;
    }
    writer.BeginBlock(key, value);
    for (const LinkKey& k : keys)
        WriteKey(writer, k);
    writer.EndBlock();
}

template <>
void WriteNamedEntry(BinaryPropertyWriter& writer, const std::string& key, const std::string& value,
                     const std::vector<LinkKey>& keys)
{
    if (keys.empty()) {
        writer.Text(key, value);
        return;
    }
    writer.BeginNamedBlock(key, value);
    for (const LinkKey& k : keys)
        WriteKey(writer, k);
    writer.EndBlock();
}

// Both formats go through here, so a change of order or content reaches text and binary alike.
template <class Writer>
void WriteBody(Writer& writer, const LinkBlock& block)
{
    // An empty cause drops its keys too, as they are written only inside the "Cause" entry.
    if (!block.cause.empty())
        WriteNamedEntry(writer, "Cause", block.cause, block.causeKeys);
    // Having no keys, "Events" is written as a plain entry and opens no block, so the events after
    // it stay at the same depth as the cause.
    if (block.groupEvents)
        WriteNamedEntry(writer, "Events", "", {});
    for (const LinkEntry& event : block.events)
        WriteNamedEntry(writer, "Event", event.name, event.keys);
    for (const LinkKey& k : block.extra)
        WriteKey(writer, k);
}

} // namespace

void WriteLinkBlock(PropertyTextWriter& writer, const LinkBlock& block)
{
    writer.BeginBlock("Link", "");
    WriteBody(writer, block);
    writer.EndBlock();
}

void WriteLinkBlock(BinaryPropertyWriter& writer, const LinkBlock& block)
{
    writer.BeginNamedBlock("Link", "");
    WriteBody(writer, block);
    writer.EndBlock();
}

std::string LinkBlocksText(const std::vector<LinkBlock>& blocks)
{
    PropertyTextWriter writer;
    for (const LinkBlock& block : blocks)
        WriteLinkBlock(writer, block);
    return writer.Str();
}

std::vector<uint8_t> LinkBlocksBinary(const std::vector<LinkBlock>& blocks, char signature)
{
    BinaryPropertyWriter writer;
    // The signature has to precede the first block; a zero character leaves it out, giving a bare
    // stream.
    if (signature)
        writer.Signature(signature);
    for (const LinkBlock& block : blocks)
        WriteLinkBlock(writer, block);
    return writer.Bytes();
}

} // namespace Tools
