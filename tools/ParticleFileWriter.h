#pragma once
// Writes the particle system's text records: PARTDEF (".parx"), EMITDEF
// (".emi") and EFFECT (".eff"). Each record is a list of positional values
// (position p at index p - 1) that a test may change, cut short (write only
// the first n) or break; the PARTDEF links section (position 114) is made
// of "Link" blocks by the link block writer.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/LinkBlockWriter.h"

namespace Tools {

class ParticleFileWriter {
public:
    static constexpr size_t kPartDefValues = 157;
    static constexpr size_t kEmitDefValues = 32;

    // A valid drawn particle with every position written: the texture set
    // `texture`, no swoosh, table formulas only.
    static std::vector<std::string> PartDefValues(const std::string& texture = "spark.tga");
    // A valid emitter of the effect (or, with emitsParticle, the particle)
    // named `emitted`, every position written.
    static std::vector<std::string> EmitDefValues(const std::string& emitted, bool emitsParticle);

    // The record with its first `count` values (all by default). Position
    // 114, when left empty, is the links section of `links`; any other text
    // there is written as it stands.
    static std::string PartDef(const std::vector<std::string>& values,
        const std::vector<LinkBlock>& links = {}, size_t count = kPartDefValues);
    static std::string EmitDef(const std::vector<std::string>& values, size_t count = kEmitDefValues);

    struct EffectItem {
        std::string particle;
        std::string emitter; // empty: written as "" (no emitter)
        std::string hasTransform = "FALSE";
        std::string transform = "1.0 1.0 1.0 0.0 0.0 0.0 0.0 0.0 0.0";
    };
    // The record; `count` overrides the written entry count, and a cut
    // stops after that many values of the entries (0: none cut).
    static std::string Effect(
        const std::vector<EffectItem>& items, int count = -1, size_t cutAfterValues = 0);

    // "* LINKS[n] = {" with the blocks and "}".
    static std::string LinksSection(const std::vector<LinkBlock>& links);
};

} // namespace Tools
