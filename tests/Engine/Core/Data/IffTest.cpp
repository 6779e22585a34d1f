/*
 * Checks the Iff reader, which walks a table of nested forms and chunks, together with the
 * IffWriter that builds its input. A test encodes a file, opens it from disk or from memory,
 * enters forms and a chunk with the seek calls, reads, and leaves again through exitChunk and
 * exitForm in reverse order. The position is state held by the reader, so each search depends on
 * the calls before it. Fatal errors surface as an exception from the headless backend, and
 * FatalText turns them into the message shown.
 */
#include "Engine/Core/Data/Iff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Files/FileHooks.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/IffWriter.h"

namespace {

using Tools::IffWriter;

// The text a fatal error showed, or "<no fatal>".
std::string FatalText(const std::function<void()>& action)
{
    // The headless backend has to be in place before the action runs, since it is what turns a
    // fatal exit into an exception that can be caught here.
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    try {
        action();
    } catch (const Platform::HeadlessExit&) {
        // The last message box holds the fatal text. "<exit>" tells an exit without a message
        // apart from no exit at all.
        return headless.MessageBoxes().empty() ? "<exit>" : headless.MessageBoxes().back().text;
    }
    return "<no fatal>";
}

// FILE { MESH { INFO "abc", VERT 1 2 3 }, NAME "n", COLL { TRIS 7 } }
std::vector<uint8_t> SampleFile(bool marker)
{
    // The table gets its entries in the order they are begun: FILE 0, MESH 1, INFO 2, VERT 3, NAME
    // 4, COLL 5, TRIS 6. Tests rely on these indexes and on the count of 7.
    IffWriter w;
    w.SetMarker(marker);
    w.BeginForm("FILE");
    w.BeginForm("MESH");
    w.BeginChunk("INFO");
    w.Text("abc");
    w.EndChunk();
    w.BeginChunk("VERT");
    w.I32(1);
    w.I32(2);
    w.I32(3);
    w.EndChunk();
    w.EndForm();
    w.BeginChunk("NAME");
    w.Text("n");
    w.EndChunk();
    w.BeginForm("COLL");
    w.BeginChunk("TRIS");
    w.I16(7);
    w.EndChunk();
    w.EndForm();
    w.EndForm();
    return w.Build();
}

// One reader over a file on disk or over the same bytes in memory.
class Source {
public:
    // Keeps its own copy of the bytes, so a temporary such as SampleFile(...) may be passed in.
    // The file is written only when it will be read from disk; otherwise Path() stays empty.
    Source(const std::vector<uint8_t>& bytes, bool fromFile) : m_bytes(bytes), m_fromFile(fromFile)
    {
        if (fromFile)
            m_path = m_dir.Write("data/test.iff", bytes);
    }
    // The ASSERTs need a function returning void, and a failure leaves only this function, not the
    // test that called it. The Source should be declared before the Iff, so that the bytes passed
    // by pointer outlive the reader.
    void Open(Iff& iff)
    {
        if (m_fromFile)
            ASSERT_EQ(iff.open(m_path.c_str(), 1), 1);
        else
            ASSERT_EQ(iff.openMemory("test", m_bytes.data(), m_bytes.size()), 1);
    }
    const std::string& Path() const { return m_path; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    TestSupport::TempDir m_dir;
    std::vector<uint8_t> m_bytes;
    bool m_fromFile;
    std::string m_path;
};

// The parameters are the "PAWS" marker and the source, file or memory. Combined they run each
// TEST_P four times, and both sources must give the same results.
class IffNavigation : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    void SetUp() override { Platform::UseHeadless(); }
};

TEST_P(IffNavigation, WalksFormsAndReadsChunksWithOrWithoutMarker)
{
    auto [marker, fromFile] = GetParam();
    Source source(SampleFile(marker), fromFile);
    Iff iff;
    source.Open(iff);
    EXPECT_EQ(iff.entryCount(), 7);

    ASSERT_EQ(iff.seekForm("FILE"), 1);
    ASSERT_EQ(iff.seekForm("MESH"), 1);
    EXPECT_EQ(iff.depth(), 2);
    ASSERT_EQ(iff.seekChunk("VERT"), 1);
    ASSERT_EQ(iff.chunkLength(), 12);
    int32_t vert[3] = {};
    // The read calls take a count of elements but return bytes: three 32-bit integers give 12.
    EXPECT_EQ(iff.readInts(vert, 3), 12);
    EXPECT_EQ(vert[2], 3);
    iff.exitChunk();
    // INFO stands before VERT: the chunk search wraps inside a nested form.
    ASSERT_EQ(iff.seekChunk("INFO"), 1);
    char info[4];
    EXPECT_EQ(iff.readBytes(info, 4), 4);
    EXPECT_STREQ(info, "abc");
    iff.exitChunk();
    iff.exitForm();

    // The current entry after MESH is NAME, so the form search has to step over a chunk to reach
    // COLL.
    ASSERT_EQ(iff.seekForm("COLL"), 1);
    ASSERT_EQ(iff.seekChunk("TRIS"), 1);
    int16_t tris = 0;
    EXPECT_EQ(iff.readShorts(&tris, 1), 2);
    EXPECT_EQ(tris, 7);
    iff.exitChunk();
    iff.exitForm();

    // NAME stands before COLL, which was just left as the last entry of FILE, and is still found.
    ASSERT_EQ(iff.seekChunk("NAME"), 1);
    char name[2];
    iff.readMisc(name, 2);
    EXPECT_STREQ(name, "n");
    iff.exitChunk();
    iff.exitForm();
    EXPECT_EQ(iff.depth(), 0);
    // Past the last top-level form nothing is left to find.
    EXPECT_EQ(iff.seekForm("FILE", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(MarkerAndSource, IffNavigation,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST(IffTags, FirstCharacterInTheTopByteShortTagsZeroFilled)
{
    // The characters M, E, S, H are 0x4D, 0x45, 0x53, 0x48 and fill the tag from the top byte
    // down. "UV" leaves the two low bytes zero, and anything after the fourth character is
    // dropped.
    EXPECT_EQ(MakeIffTag("MESH"), 0x4D455348u);
    EXPECT_EQ(MakeIffTag("UV"), 0x55560000u);
    EXPECT_EQ(MakeIffTag(""), 0u);
    EXPECT_EQ(MakeIffTag("TOOLONG"), MakeIffTag("TOOL"));
    EXPECT_STREQ(IffTagToString(MakeIffTag("MESH")), "MESH");
    EXPECT_STREQ(IffTagToString(MakeIffTag("UV")), "UV");
    // In the file the tag's bytes stand reversed.
    IffWriter w;
    w.Chunk("MESH", {});
    std::vector<uint8_t> bytes = w.Build();
    // Without the marker the count takes bytes 0 to 3, so the first tag is at 4 to 7. It is stored
    // low byte first, which puts its last character in front.
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "HSEM");
}

// A file put together byte by byte: optional "PAWS", the count, 24-byte
// entries {tag with its first character in the top byte, parent, next,
// first child, data offset from the file start, length (-1: form)}, data.
TEST_P(IffNavigation, ReadsAFileLaidOutByHand)
{
    auto [marker, fromFile] = GetParam();
    std::vector<uint8_t> file;
    auto bytes = [&file](std::initializer_list<uint8_t> b) { file.insert(file.end(), b); };
    // Writes the low byte first. The cast to unsigned makes the shifts of negative values such as
    // -1 well defined.
    auto i32 = [&file](int32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    const int32_t header = marker ? 8 : 4;
    // Data begins after the header and three entries of 24 bytes: at 80 with the marker, at 76
    // without.
    const int32_t data = header + 3 * 24;
    if (marker)
        bytes({'P', 'A', 'W', 'S'});
    i32(3);
    // "TOP " form; "HDR" chunk (a short tag: a zero low byte); "DATA" chunk.
    bytes({' ', 'P', 'O', 'T'});
    // No parent, no next sibling, first child at index 1, and a length of -1, which marks the
    // entry as a form.
    for (int32_t v : {-1, -1, 1, 0, -1})
        i32(v);
    bytes({0, 'R', 'D', 'H'});
    // HDR comes first in the table but its data comes second, at data + 8. A reader that took data
    // in table order, not by offset, would mix up the two chunks.
    for (int32_t v : {0, 2, -1, data + 8, 4})
        i32(v);
    bytes({'A', 'T', 'A', 'D'});
    for (int32_t v : {0, -1, -1, data, 8})
        i32(v);
    bytes({0xFE, 0xFF, 0x2C, 0x01, 0xF9, 0xFF, 0xFF, 0xFF});  // DATA: int16 -2, 300; int32 -7
    bytes({0x04, 0x03, 0x02, 0x01});                          // HDR: 0x01020304

    Source source(file, fromFile);
    Iff iff;
    source.Open(iff);
    ASSERT_EQ(iff.entryCount(), 3);
    // The end comes from HDR, 8 + 4 bytes into the data, though HDR is not the last entry in the
    // table.
    EXPECT_EQ(iff.dataEnd(), data + 12);
    ASSERT_EQ(iff.seekForm("TOP "), 1);
    ASSERT_EQ(iff.seekChunk("DATA"), 1);
    EXPECT_EQ(iff.chunkLength(), 8);
    int16_t shorts[2] = {};
    int32_t word = 0;
    // Reads of different widths follow each other within a chunk: two shorts take 4 bytes and the
    // integer starts right behind them.
    EXPECT_EQ(iff.readShorts(shorts, 2), 4);
    EXPECT_EQ(iff.readInts(&word, 1), 4);
    EXPECT_EQ(shorts[0], -2);
    EXPECT_EQ(shorts[1], 300);
    EXPECT_EQ(word, -7);
    iff.exitChunk();
    ASSERT_EQ(iff.seekChunk("HDR"), 1);
    EXPECT_EQ(iff.chunkLength(), 4);
    EXPECT_EQ(iff.readInts(&word, 1), 4);
    EXPECT_EQ(word, 0x01020304);
    iff.exitChunk();
    iff.exitForm();
    EXPECT_EQ(iff.depth(), 0);
}

// The writer's bytes, field by field, against the same layout.
TEST(IffWriterLayout, MarkerCountTableThenData)
{
    IffWriter w;
    w.SetMarker(true);
    w.BeginForm("FORM");
    w.BeginChunk("UV");
    w.I16(-3);
    w.EndChunk();
    w.Chunk("NAME", {'n', 0});
    w.EndForm();
    std::vector<uint8_t> expected = {'P', 'A', 'W', 'S', 3, 0, 0, 0};
    auto entry = [&expected](std::initializer_list<uint8_t> tag, std::initializer_list<int32_t> fields) {
        expected.insert(expected.end(), tag);
        for (int32_t v : fields)
            for (int i = 0; i < 4; ++i)
                expected.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    const int32_t data = 8 + 3 * 24;
    // A form has no data, but its offset field still holds the position where its first chunk
    // begins.
    entry({'M', 'R', 'O', 'F'}, {-1, -1, 1, data, -1});
    // UV is 2 bytes long and NAME starts at data + 2, so chunks are packed without padding. The
    // two missing characters of the tag come first as zeros.
    entry({0, 0, 'V', 'U'}, {0, 2, -1, data, 2});
    entry({'E', 'M', 'A', 'N'}, {0, -1, -1, data + 2, 2});
    // -3 as a 16-bit value is 0xFFFD, stored as FD FF, followed directly by NAME's two bytes.
    expected.insert(expected.end(), {0xFD, 0xFF, 'n', 0});
    EXPECT_EQ(w.Build(), expected);
}

class IffReader : public ::testing::Test {
protected:
    void SetUp() override { Platform::UseHeadless(); }
    void OpenSample(Iff& iff)
    {
        // The bytes go into a member, not a local, because the reader goes on using them after
        // this function returns.
        m_bytes = SampleFile(false);
        ASSERT_EQ(iff.openMemory("sample", m_bytes.data(), m_bytes.size()), 1);
    }
    std::vector<uint8_t> m_bytes;
};

TEST_F(IffReader, FormSearchWrapsAroundButNextFormDoesNot)
{
    Iff iff;
    OpenSample(iff);
    iff.seekForm("FILE");
    iff.seekForm("COLL");
    iff.exitForm();  // current: past the end of FILE's list
    iff.seekChunk("NAME");
    iff.exitChunk();  // current: COLL
    // From COLL only the rest of the list is searched. MESH stands before it, so the answer is 0.
    EXPECT_EQ(iff.seekNextForm("MESH", 0), 0);
    EXPECT_EQ(iff.currentEntry(), 5);  // a failed search leaves the reader alone
    // The same search without "next" carries on from the head of the list and finds MESH.
    EXPECT_EQ(iff.seekForm("MESH", 0), 1);
    iff.exitForm();
    EXPECT_EQ(iff.seekFirstForm("MESH", 0), 1);
}

TEST_F(IffReader, ChunkSearchWrapsOnlyInsideAFormWithAParent)
{
    // Three chunks in one top-level form. After B is left the reader stands on C, with A behind
    // it.
    IffWriter w;
    w.BeginForm("TOP");
    w.Chunk("A", {1});
    w.Chunk("B", {2});
    w.Chunk("C", {3});
    w.EndForm();
    std::vector<uint8_t> bytes = w.Build();
    Iff iff;
    iff.openMemory("top", bytes.data(), bytes.size());
    // At depth 0 the current entry stands in for the enclosing form.
    iff.seekForm("TOP");
    iff.seekChunk("B");
    iff.exitChunk();
    // TOP has no parent, so the search does not wrap back to A.
    EXPECT_EQ(iff.seekChunk("A", 0), 0);
    // seekFirstChunk starts from the head of the form whatever the current position, so it is the
    // way back to A.
    EXPECT_EQ(iff.seekFirstChunk("A", 0), 1);
}

// A form and a chunk may share a tag: each search finds only its own kind.
TEST_F(IffReader, FormAndChunkSearchesSkipTheOtherKind)
{
    // Both orders are needed: each puts the entry of the wrong kind in front for one of the two
    // searches, where stopping at the first matching tag would go wrong.
    for (bool formFirst : {true, false}) {
        SCOPED_TRACE(formFirst ? "form first" : "chunk first");
        IffWriter w;
        w.BeginForm("FILE");
        if (!formFirst)
            w.Chunk("DATA", {'a', 'b', 'c'});
        w.BeginForm("DATA");
        w.Chunk("X", {9});
        w.EndForm();
        if (formFirst)
            w.Chunk("DATA", {'a', 'b', 'c'});
        w.EndForm();
        std::vector<uint8_t> bytes = w.Build();
        {
            // Each search gets a reader of its own, so that the position left by one cannot help
            // the other.
            Iff iff;
            ASSERT_EQ(iff.openMemory("same tags", bytes.data(), bytes.size()), 1);
            ASSERT_EQ(iff.seekForm("FILE"), 1);
            ASSERT_EQ(iff.seekChunk("DATA", 0), 1);
            EXPECT_EQ(iff.chunkLength(), 3);
        }
        {
            Iff iff;
            ASSERT_EQ(iff.openMemory("same tags", bytes.data(), bytes.size()), 1);
            ASSERT_EQ(iff.seekForm("FILE"), 1);
            ASSERT_EQ(iff.seekForm("DATA", 0), 1);
            EXPECT_EQ(iff.depth(), 2);
            EXPECT_EQ(iff.seekChunk("X", 0), 1);
        }
    }
}

TEST_F(IffReader, NestingIsLimitedTo255Forms)
{
    // The two sides of the limit: 255 nested forms are entered, and the next one overflows the
    // stack of 256.
    for (int forms : {255, 256}) {
        IffWriter w;
        // The forms are never ended, so each lies inside the one before, and every seekForm goes
        // one level deeper.
        for (int i = 0; i < forms; ++i)
            w.BeginForm("F");
        std::vector<uint8_t> bytes = w.Build();
        Iff iff;
        iff.openMemory("deep", bytes.data(), bytes.size());
        std::string text = FatalText([&] {
            for (int i = 0; i < forms; ++i)
                iff.seekForm("F");
        });
        if (forms == 255) {
            EXPECT_EQ(text, "<no fatal>");
            EXPECT_EQ(iff.depth(), 255);
        } else {
            EXPECT_EQ(text, "Iff stack overflow (256/256) (deep)");
        }
    }
}

TEST_F(IffReader, ReadsUpToTheChunkEndAndNotOneBytePast)
{
    Iff iff;
    OpenSample(iff);
    iff.seekForm("FILE");
    iff.seekForm("MESH");
    iff.seekChunk("VERT");
    uint8_t buffer[16];
    // VERT holds 12 bytes. Reads of 8 and 4 use it up exactly, and one more byte is fatal although
    // the 16-byte buffer still has room for it.
    EXPECT_EQ(iff.readMisc(buffer, 8), 8);
    EXPECT_EQ(iff.readMisc(buffer, 4), 4);
    EXPECT_EQ(FatalText([&] { iff.readMisc(buffer, 1); }),
              "Iff::readMisc attempt to read past bounds (sample - chunk 'VERT')");
}

TEST_F(IffReader, MisuseEndsWithItsFatalMessages)
{
    struct Case {
        const char* what;
        std::function<void(Iff&)> action;
        const char* message;
    };
    // The seek calls leave out their second argument, so a failed search ends in its fatal
    // message. "empty form" leaves COLL and then FILE, after which there is no entry left to
    // search from.
    const std::vector<Case> cases = {
        {"exit at depth 0", [](Iff& f) { f.exitForm(); }, "Iff stack underflow (0/-1/256)  (sample)"},
        {"seekForm", [](Iff& f) { f.seekForm("NONE"); }, "!seekForm 'NONE' (sample)"},
        {"seekFirstForm", [](Iff& f) { f.seekForm("FILE"); f.seekFirstForm("NONE"); },
         "!seekFirstForm 'NONE' (sample)"},
        {"seekNextForm", [](Iff& f) { f.seekForm("FILE"); f.seekNextForm("NONE"); },
         "!seekNextForm 'NONE' (sample)"},
        {"seekChunk", [](Iff& f) { f.seekForm("FILE"); f.seekChunk("NONE"); }, "!seekChunk 'NONE' (sample)"},
        {"seekFirstChunk", [](Iff& f) { f.seekForm("FILE"); f.seekFirstChunk("NONE"); },
         "!seekFirstChunk 'NONE' (sample)"},
        {"seekNextChunk", [](Iff& f) { f.seekForm("FILE"); f.seekNextChunk("NONE"); },
         "!seekNextChunk 'NONE' (sample)"},
        {"empty form", [](Iff& f) { f.seekForm("FILE"); f.seekForm("COLL"); f.seekChunk("TRIS"); f.exitChunk();
                                     f.exitForm(); f.exitForm(); f.seekChunk("X"); },
         "seekChunk('X') end of data region (sample)"},
        {"length of a form", [](Iff& f) { f.chunkLength(); }, "Iff::chunkLength !chunk (sample)"},
        {"exitChunk in a form", [](Iff& f) { f.exitChunk(); }, "exitChunk !in chunk"},
        {"read in a form", [](Iff& f) { char c; f.readMisc(&c, 1); }, "readMisc not in a chunk (sample)"},
        {"read after exitChunk", [](Iff& f) { f.seekForm("FILE"); f.seekForm("MESH"); f.seekChunk("INFO");
                                               f.exitChunk(); char c; f.readMisc(&c, 1); },
         "readMisc not in a chunk (sample)"},
    };
    for (const Case& c : cases) {
        // A fatal error breaks off in the middle of a call, so each case starts from a newly
        // opened reader.
        Iff iff;
        OpenSample(iff);
        EXPECT_EQ(FatalText([&] { c.action(iff); }), c.message) << c.what;
    }
}

TEST_F(IffReader, DataEndIsTheFurthestChunkEnd)
{
    Iff iff;
    OpenSample(iff);
    // The sample's chunk data runs to the last byte, so the furthest chunk end equals the file
    // size.
    EXPECT_EQ(iff.dataEnd(), int32_t(m_bytes.size()));
}

// Counts seeks and can cut reads short, over the default hooks.
struct HookSpy {
    // State and functions are static because the hooks are plain functions with no object passed
    // to them. Only one spy may exist at a time: a second would save the first one's hooks as the
    // defaults, and Seek would then call itself without end.
    static inline int seeks = 0;
    static inline int32_t readLimit = -1;
    static inline bool failSeeks = false;
    static inline FileHooks saved;
    static int Seek(FileHandleRef h, int32_t offset, int origin)
    {
        // Counted before the outcome is known, so a seek made to fail counts too.
        ++seeks;
        return failSeeks ? -1 : saved.Seek(h, offset, origin);
    }
    static int32_t Read(FileHandleRef h, void* d, int32_t n)
    {
        // A limit of -1 lets reads through unchanged. Otherwise the request is cut, and the true,
        // shorter count goes back to the caller as in a real short read.
        if (readLimit >= 0 && n > readLimit)
            n = readLimit;
        return saved.Read(h, d, n);
    }
    HookSpy()
    {
        // Saved before the two hooks are replaced, so that the spy can pass calls on and the
        // destructor can restore them for later tests.
        saved = g_fileHooks;
        seeks = 0;
        readLimit = -1;
        failSeeks = false;
        g_fileHooks.Seek = Seek;
        g_fileHooks.Read = Read;
    }
    ~HookSpy() { g_fileHooks = saved; }
};

TEST_F(IffReader, FileChunkIsReachedWithOneSeekAndShortReadsAreFatal)
{
    Source source(SampleFile(true), true);
    // Stands before the Iff so that seeks made while opening are counted as well.
    HookSpy spy;
    Iff iff(source.Path().c_str());
    iff.seekForm("FILE");
    iff.seekForm("MESH");
    iff.seekChunk("VERT");
    // Entering forms moves only within the table in memory. The single seek is the one to VERT's
    // data.
    EXPECT_EQ(HookSpy::seeks, 1);
    int32_t first = 0;
    iff.readInts(&first, 1);
    EXPECT_EQ(first, 1);
    // Set after the first integer has been read. 8 bytes remain in the chunk, so the error is the
    // short read, 2 of 4 bytes, and not the bounds check.
    HookSpy::readLimit = 2;
    EXPECT_EQ(FatalText([&] { iff.readInts(&first, 1); }),
              "Iff::Iff(char *) only read 2 / 4 bytes (" + source.Path() + " - chunk 'VERT')");
}

TEST_F(IffReader, FailedSeekToAChunkIsFatal)
{
    Source source(SampleFile(false), true);
    HookSpy spy;
    Iff iff(source.Path().c_str());
    iff.seekForm("FILE");
    iff.seekForm("MESH");
    // Seeks fail only from here on, once the file is open and both forms are entered, so the error
    // must come from seekChunk.
    HookSpy::failSeeks = true;
    int32_t offset = 0;
    // The message names the offset, so it is looked up in the table instead of being written out
    // here. A result of 0 would mean VERT was not found, hence the ASSERT below.
    for (int32_t i = 0; i < iff.entryCount(); ++i)
        if (uint32_t(iff.entry(i)->tag) == MakeIffTag("VERT"))
            offset = iff.entry(i)->dataOffset;
    ASSERT_GT(offset, 0);
    EXPECT_EQ(FatalText([&] { iff.seekChunk("VERT"); }),
              "Iff::seekChunk !seek to " + std::to_string(offset) + " file position (" + source.Path() + ")");
}

TEST_F(IffReader, OpenFailuresWithAndWithoutTheFatalFlag)
{
    TestSupport::TempDir dir;
    std::string missing = dir / "missing.iff";
    std::string empty = dir.Write("empty.iff", std::vector<uint8_t>{});
    std::string markerOnly = dir.Write("marker.iff", std::vector<uint8_t>{'P', 'A', 'W', 'S'});
    std::vector<uint8_t> shortTable = SampleFile(false);
    // Leaves the count, which says 7 entries, and just three of them: 76 bytes where the table
    // needs 4 + 7 * 24 = 172.
    shortTable.resize(4 + 24 * 3);
    std::string truncated = dir.Write("short.iff", shortTable);

    Iff iff;
    // With the flag at 0, a missing file and one too short for its first four bytes return 0. The
    // same two files are fatal with the flag at 1.
    EXPECT_EQ(iff.open(missing.c_str(), 0), 0);
    EXPECT_EQ(iff.open(empty.c_str(), 0), 0);
    EXPECT_EQ(FatalText([&] { iff.open(missing.c_str(), 1); }), "Iff::Iff open '" + missing + "' = 0");
    EXPECT_EQ(FatalText([&] { iff.open(empty.c_str(), 1); }),
              "Iff::Iff(char *) read m_numberOfArrayElements (" + empty + ")");
    // After the marker and for the table, a short read is fatal whatever the flag.
    EXPECT_EQ(FatalText([&] { iff.open(markerOnly.c_str(), 0); }),
              "Iff::Iff(char *) read m_numberOfArrayElements (" + markerOnly + ")");
    EXPECT_EQ(FatalText([&] { iff.open(truncated.c_str(), 0); }),
              "Iff::Iff(char *) read iff table for file '" + truncated + "'");
    // A null block is refused with 0 and no fatal error.
    EXPECT_EQ(iff.openMemory("null", nullptr, 0), 0);
}

// Tables that would send the reader outside its data or round in circles.
TEST_F(IffReader, BrokenTablesAreFatalFromFileAndMemory)
{
    const int32_t chunk = int32_t(MakeIffTag("DATA"));
    const int32_t form = int32_t(MakeIffTag("FORM"));
    const size_t header = IffWriter::HeaderSize(2, false);
    // The data starts right after the table and is 4 bytes long. A chunk at this offset with
    // length 4 just fits, and length 5 is one byte too many.
    const int32_t at = int32_t(header);
    struct Case {
        const char* what;
        // The fields follow the file's order: tag, parent, next, first child, offset, length. With
        // two entries, the valid indexes are 0 and 1, so the links 5, 2 and -7 lead outside. In
        // the loop case entry 1 names itself as its next sibling.
        std::vector<IffEntry> table;
        // Replaces the count written to the file. When unset, the table's real size is used.
        std::optional<int32_t> count;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"negative count", {}, -1, "read iff table"},
        {"count past the data", {}, 1000, "read iff table"},
        {"sibling out of range", {{form, -1, 5, 1, at, -1}, {chunk, 0, -1, -1, at, 4}}, std::nullopt, "link outside the table"},
        {"child out of range", {{form, -1, -1, 2, at, -1}, {chunk, 0, -1, -1, at, 4}}, std::nullopt, "link outside the table"},
        {"parent out of range", {{form, -7, -1, 1, at, -1}, {chunk, 0, -1, -1, at, 4}}, std::nullopt,
         "link outside the table"},
        {"chunk past the end", {{form, -1, -1, 1, at, -1}, {chunk, 0, -1, -1, at, 5}}, std::nullopt, "chunk data past the end"},
        {"negative offset", {{form, -1, -1, 1, at, -1}, {chunk, 0, -1, -1, -4, 4}}, std::nullopt,
         "data offset outside the data"},
        {"negative length", {{form, -1, -1, 1, at, -1}, {chunk, 0, -1, -1, at, -2}}, std::nullopt, "negative length"},
        {"sibling loop", {{form, -1, -1, 1, at, -1}, {chunk, 0, 1, -1, at, 4}}, std::nullopt, "sibling links loop"},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = IffWriter::Encode(c.table, {1, 2, 3, 4}, false, c.count);
        std::string path = dir.Write("broken.iff", bytes);
        // Each table goes through both ways of opening, since the checks must hold for either. The
        // flag of 0 does not soften them.
        for (bool fromFile : {false, true}) {
            Iff iff;
            std::string text = FatalText([&] {
                if (fromFile)
                    iff.open(path.c_str(), 0);
                else
                    iff.openMemory("broken", bytes.data(), bytes.size());
            });
            // Looks for part of the text only, because the rest of the message may differ between
            // file and memory.
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << (fromFile ? " (file): " : ": ") << text;
        }
    }
}

TEST_F(IffReader, EmptyTableOpensButFindsNothing)
{
    // A marker and a count of 0 make a valid image: opening succeeds, and only the searches come
    // back with nothing.
    std::vector<uint8_t> bytes = IffWriter::Encode({}, {}, true);
    Iff iff;
    ASSERT_EQ(iff.openMemory("empty", bytes.data(), bytes.size()), 1);
    EXPECT_EQ(iff.seekForm("FILE", 0), 0);
    EXPECT_EQ(iff.seekChunk("DATA", 0), 0);
    EXPECT_EQ(iff.dataEnd(), 0);
}

// Without a size the image measures itself: a pack member is opened from its
// first byte with nothing but the block.
TEST_F(IffReader, OpensAWholeImageFromTheBlockAlone)
{
    for (bool marker : {false, true}) {
        std::vector<uint8_t> bytes = SampleFile(marker);
        Iff iff;
        ASSERT_EQ(iff.openMemory("member", bytes.data()), 1) << marker;
        // With no size given, the end is worked out from the table's offsets and lengths, and must
        // agree with the real size.
        EXPECT_EQ(iff.dataEnd(), int32_t(bytes.size()));
        ASSERT_EQ(iff.seekForm("FILE"), 1);
        ASSERT_EQ(iff.seekForm("COLL"), 1);
        ASSERT_EQ(iff.seekChunk("TRIS"), 1);
        int16_t value = 0;
        EXPECT_EQ(iff.readShorts(&value, 1), 2);
        EXPECT_EQ(value, 7);
    }
    std::vector<uint8_t> empty = IffWriter::Encode({}, {}, true);
    Iff iff;
    EXPECT_EQ(iff.openMemory("empty", empty.data()), 1);
    EXPECT_EQ(iff.openMemory("null", nullptr), 0);
}

TEST_F(IffReader, CheckImageMeasuresWithoutStopping)
{
    std::vector<uint8_t> bytes = SampleFile(true);
    int32_t size = 0;
    EXPECT_TRUE(Iff::checkImage(bytes.data(), bytes.size(), &size));
    EXPECT_EQ(size, int32_t(bytes.size()));
    // One byte less puts the end of the last chunk outside the image. Three bytes do not even hold
    // the marker or a count. Both are reported through the return value, with no fatal error, so a
    // caller can test a block before opening it.
    EXPECT_FALSE(Iff::checkImage(bytes.data(), bytes.size() - 1, &size));
    EXPECT_FALSE(Iff::checkImage(bytes.data(), 3, &size));
}

} // namespace
