/*
 * Produces the text of particle, emitter and effect definitions, one value per line inside a named
 * block. PartDefValues and EmitDefValues return flat lists in which position alone identifies a
 * value, so a caller can alter entries by index before passing the list to PartDef or EmitDef.
 * Effect builds its list from the items instead. The limits on the number of values shorten a
 * block, but its closing brace is still written.
 */
#include "tools/ParticleFileWriter.h"

#include <sstream>

namespace Tools {

// The trailing numbers count from 1, so value n is at index n - 1. Adding or removing an entry
// shifts all later ones, including the links slot that PartDef finds by index.
std::vector<std::string> ParticleFileWriter::PartDefValues(const std::string& texture)
{
    std::vector<std::string> v;
    auto add = [&](std::initializer_list<const char*> values) {
        for (const char* value : values)
            v.push_back(value);
    };
    add({ "FALSE", "2", "255", "128", "64", "255", "1.0", "0.0", "0", "1", "2.0", "0.5" }); // 1-12
    add({ "FALSE", "FALSE", "TRUE", "FALSE", "FALSE", "TRUE" }); // 13-18
    add({ "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE" }); // 19-24
    add({ "1.0", "0.0", "0.0", "0" }); // 25-28
    v.push_back("SCREEN"); // 29
    v.push_back(texture); // 30
    add({ "LOOP", "12.0", "FALSE", "FALSE" }); // 31-34
    add({ "1.0", "1.0", "1.0", "0.0", "0.0", "0.0" }); // 35-40
    add({ "FALSE", "FALSE", "FALSE", "CENTER", "ADD", "FALSE" }); // 41-46
    add({ "0.0", "1.0", "0.0", "0.1", "0.1", "0.1", "-1.0" }); // 47-53
    add({ "0.0", "-9.8", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0" }); // 54-62
    add({ "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "-1.0" }); // 63-72
    v.push_back("FALSE"); // 73
    add({ "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"t*5\"", "\"\"", "\"\"" }); // 74-83
    add({ "\"1\"", "FALSE", "\"\"" }); // 84-86
    add({ "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0" }); // 87-93
    v.push_back("FALSE"); // 94
    add({ "1.0", "1.0", "1.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0" }); // 95-103
    add({ "0.0", "0.0", "0.0", "0.0" }); // 104-107
    add({ "\"\"", "0.5", "0.1", "FALSE", "1.0", "0.0" }); // 108-113
    // A truly empty string marks the slot for the links section; the other blank texts hold two
    // quote characters and so are not empty.
    v.push_back(""); // 114
    add({ "\"\"", "\"\"", "\"\"" }); // 115-117
    add({ "TWO", "LINEAR", "LOOP", "2.0", "50.0" }); // 118-122
    add({ "0", "255", "0", "255", "0", "0", "255", "128" }); // 123-130
    add({ "10", "20", "30", "40", "DRAWORDER_SORTED", "1.5", "0.5", "4.0", "10000.0" }); // 131-139
    add({ "0.2", "5.0", "50.0", "7", "8", "2.0", "2.0", "2.0", "0.5" }); // 140-148
    add({ "FALSE", "FALSE", "FALSE", "FALSE", "0", "4", "0.0", "FALSE", "0" }); // 149-157
    return v;
}

// Values 26 and 27 belong together: the flag tells whether the quoted name is that of a particle.
std::vector<std::string> ParticleFileWriter::EmitDefValues(const std::string& emitted, bool emitsParticle)
{
    return { "10", "CIRCLE", "TRUE", "FALSE", "0.1", "0.0", "0.05", "FALSE", // 1-8
        "1.0", "2.0", "0.0", "0.0", "0.5", "FALSE", // 9-14
        "1.0", "1.0", "1.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", // 15-23
        "0.0", "1.0", emitsParticle ? "TRUE" : "FALSE", "\"" + emitted + "\"", // 24-27
        "0.0", "400.0", "5", "3", "FALSE" }; // 28-32
}

std::string ParticleFileWriter::LinksSection(const std::vector<LinkBlock>& links)
{
    // No newline follows the brace; PartDef adds it.
    return "* LINKS[" + std::to_string(links.size()) + "] = {\n" + LinkBlocksText(links) + "}";
}

std::string ParticleFileWriter::PartDef(
    const std::vector<std::string>& values, const std::vector<LinkBlock>& links, size_t count)
{
    std::ostringstream out;
    out << "; written by ParticleFileWriter\n* PARTDEF = {\n";
    for (size_t i = 0; i < values.size() && i < count; ++i) {
        // Index 113 is value 114. Text placed there by the caller is written instead of the links,
        // and a count of 113 or less stops before the slot.
        if (i == 113 && values[i].empty())
            out << LinksSection(links) << "\n";
        else
            out << values[i] << "\n";
    }
    out << "}\n";
    return out.str();
}

std::string ParticleFileWriter::EmitDef(const std::vector<std::string>& values, size_t count)
{
    std::ostringstream out;
    out << "* EMITDEF = {\n";
    for (size_t i = 0; i < values.size() && i < count; ++i)
        out << values[i] << "\n";
    out << "}\n";
    return out.str();
}

std::string ParticleFileWriter::Effect(const std::vector<EffectItem>& items, int count, size_t cutAfterValues)
{
    // Flattening the items first lets the cut fall inside one: at four values each, a cut after 6
    // ends with the second item's emitter name.
    std::vector<std::string> values;
    for (const EffectItem& item : items) {
        values.push_back("\"" + item.particle + "\"");
        values.push_back("\"" + item.emitter + "\"");
        values.push_back(item.hasTransform);
        values.push_back(item.transform);
    }
    std::ostringstream out;
    // A negative count means the real number of items; any other is written as given, even if it
    // disagrees with the lines below.
    out << "* EFFECT = {\n" << (count < 0 ? int(items.size()) : count) << "\n";
    for (size_t i = 0; i < values.size(); ++i) {
        // Zero means no cut, so the shortest cut keeps one value.
        if (cutAfterValues && i >= cutAfterValues)
            break;
        out << values[i] << "\n";
    }
    out << "}\n";
    return out.str();
}

} // namespace Tools
