/*
 * Builds one sample file of several kinds and compares it word by word with a list put together by
 * hand. Each case keeps the common header, the kind's own words and the trailing markers or data
 * apart, and the loop joins them in file order. That split lets the same loop check
 * KindHeaderSize, which counts neither the common header nor what follows the kind's words.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tools/SampleFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the little-endian word with the given index, not byte offset: word 3 starts at byte 12.
// There is no range check, so callers compare the file size first.
uint32_t Word(const Bytes& b, size_t word)
{
    size_t at = 4 * word;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Floats are compared by bit pattern, so a value must be stored exactly and not merely come close.
uint32_t Bits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// The words of each kind's file: the common header, the base block, the
// kind's words, the 3D block, the marker table, the data.
TEST(SampleFileWriter, CommonHeaderKindHeaderMarkersData)
{
    // Every field gets a different value, so two fields written in swapped order make a word
    // differ.
    Tools::SampleBaseBlock base;
    base.priority = 9;
    base.volume = 0.5f;
    base.volumeVariation = 0.125f;
    base.pitch = -200.0f;
    base.pitchVariation = 25.0f;
    base.pitchStep = 10.0f;
    base.pan = -0.25f;
    base.panVariation = 0.0625f;
    base.distanceValue = 30.0f;
    base.reserved = 0x5EED;
    base.fadeIn = 0.75f;
    base.release = 1.25f;
    base.loopCount = 3;
    const std::vector<uint32_t> baseWords = {9,           Bits(0.5f),    Bits(0.125f), Bits(-200.0f), Bits(25.0f),
                                             Bits(10.0f), Bits(-0.25f),  Bits(0.0625f), Bits(30.0f),  0x5EED,
                                             Bits(0.75f), Bits(1.25f),   3};
    struct Case {
        const char* what;
        Tools::SampleFileWriter writer;
        std::vector<uint32_t> common;
        std::vector<uint32_t> kindWords;  // after the base block (all words for 136)
        bool withBase;
        std::vector<uint32_t> rest;       // markers and data
    };
    // Thirteen different values, 100 to 112, show whether the block keeps its order.
    std::vector<float> block3D(13);
    for (int i = 0; i < 13; ++i)
        block3D[size_t(i)] = float(100 + i);
    std::vector<uint32_t> words3D;
    for (float f : block3D)
        words3D.push_back(Bits(f));
    Bytes environment(48);
    for (size_t i = 0; i < 48; ++i)
        environment[i] = uint8_t(i);

    std::vector<Case> cases;
    // Polyphony and instance limit share a word: 4 in the low byte and 6 in the next give 0x0604.
    // The marker table starts with its count, 2, before the pairs.
    cases.push_back({"static with markers",
                     Tools::SampleFileWriter(0).WaveNumber(7).DataSize(1234).Group(2).Flags(0x80).Base(base)
                         .Probability(0.375f).Interval(2.5f, 0.5f).Polyphony(4).InstanceLimit(6)
                         .Markers({{10, 20}, {30, 40}}),
                     {7, 0, 1, 1234, 2, 0x80},
                     {0, 0, Bits(0.375f), Bits(2.5f), Bits(0.5f), 0x0604},
                     true,
                     {2, 10, 20, 30, 40}});
    std::vector<uint32_t> stream = {Bits(4.0f), Bits(0.25f)};
    stream.insert(stream.end(), words3D.begin(), words3D.end());
    cases.push_back({"streamed 3D",
                     Tools::SampleFileWriter(32).WaveNumber(8).Channels(2).DataSize(99).Group(1).Flags(0x20).Base(base)
                         .Interval(4.0f, 0.25f).Block3D(block3D),
                     {8, 32, 2, 99, 1, 0x20},
                     stream,
                     true,
                     {}});
    // With nothing set but the base block, the channel count is 1 and the other settings are
    // written as zero.
    cases.push_back({"header only", Tools::SampleFileWriter(64).Base(base), {0, 64, 1, 0, 0, 0}, {0, 0, 0}, true, {}});
    // The data size is not set here but follows from the child table: one pair and two triples are
    // 8 words, 32 bytes. The first two kind words, 2 and 1, are the lengths of the second and the
    // first list.
    cases.push_back({"composite",
                     Tools::SampleFileWriter(129).Base(base).Interval(3.0f, 0.25f).Polyphony(5).InstanceLimit(1)
                         .ChildTable({{11, 1}}, {{4, 2, 0}, {5, 1, 1}}),
                     {0, 129, 1, 32, 0, 0},
                     {2, 1, Bits(3.0f), Bits(0.25f), 0x0105},
                     true,
                     {11, 1, 4, 2, 0, 5, 1, 1}});
    std::vector<uint32_t> preset = {Bits(2.0f), Bits(0.5f), Bits(3.0f)};
    // Packs four environment bytes into each word, low byte first, so the first word is
    // 0x03020100.
    for (size_t i = 0; i < 48; i += 4)
        preset.push_back(uint32_t(i) | uint32_t(i + 1) << 8 | uint32_t(i + 2) << 16 | uint32_t(i + 3) << 24);
    cases.push_back({"listener preset",
                     Tools::SampleFileWriter(136).ListenerFactors(2.0f, 0.5f, 3.0f).Environment(environment),
                     {0, 136, 1, 0, 0, 0},
                     preset,
                     false,
                     {}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> expected = c.common;
        if (c.withBase)
            expected.insert(expected.end(), baseWords.begin(), baseWords.end());
        expected.insert(expected.end(), c.kindWords.begin(), c.kindWords.end());
        // Must run before the markers and data are appended. The six common words are taken off:
        // the static case has 6 + 13 + 6 words here, so its kind header is 4 * 19 = 76 bytes.
        EXPECT_EQ(int32_t(4 * (expected.size() - 6)), c.writer.KindHeaderSize());
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        Bytes file = c.writer.Build();
        // Stops the test on a wrong size, since the word reads below would otherwise run past the
        // end.
        ASSERT_EQ(file.size(), 4 * expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Word(file, i), expected[i]) << "word " << i;
    }
}

} // namespace
