#pragma once
// Writes script "Link" blocks, in property text and in binary property
// streams: a cause with its keys, events (or "lc_" conditions) with theirs,
// and any further entries a test wants inside the block.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class BinaryPropertyWriter;
class PropertyTextWriter;

// One keyed value: an integer, a float or a text.
struct LinkKey {
    enum Kind { kInt, kFloat, kText };
    std::string key;
    Kind kind = kInt;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;

    static LinkKey Int(const std::string& key, int32_t value);
    static LinkKey Float(const std::string& key, float value);
    static LinkKey Text(const std::string& key, const std::string& value);
};

// An "Event" entry: its name (an event kind, alternatives in brackets, or
// an "lc_" condition) and its indented keys.
struct LinkEntry {
    std::string name;
    std::vector<LinkKey> keys;
};

struct LinkBlock {
    std::string cause;               // empty: no "Cause" entry
    std::vector<LinkKey> causeKeys;
    std::vector<LinkEntry> events;
    std::vector<LinkKey> extra;      // written after the events, inside the block
    bool groupEvents = false;        // put the events under an "Events" line
};

// Appends the block at the writer's current depth.
void WriteLinkBlock(PropertyTextWriter& writer, const LinkBlock& block);
void WriteLinkBlock(BinaryPropertyWriter& writer, const LinkBlock& block);

// A whole stream of blocks at the top level: text, or binary with the
// signature of the given kind ('r' type files, 'i' instance files; 0 none).
std::string LinkBlocksText(const std::vector<LinkBlock>& blocks);
std::vector<uint8_t> LinkBlocksBinary(const std::vector<LinkBlock>& blocks, char signature = 0);

} // namespace Tools
