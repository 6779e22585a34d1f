/*
 * Checks a cursor-style reader of binary property records against byte streams built in memory or
 * written to a temporary directory. The broadest test decodes the same bytes twice, once with a
 * plain field-by-field walk and once with the reader, and compares the records and the point where
 * each stops. The other tests build a stream, attach a reader, step with Next and query the
 * current record: Get calls look at its first element, Read calls move on through its elements.
 * Refused data leaves a line in the headless platform's captured output, which several tests
 * compare word for word.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Math/Vec3.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/BinaryPropertyWriter.h"

namespace {

using Tools::BinaryPropertyWriter;
using Bytes = std::vector<uint8_t>;

// Keeps the bytes alive for as long as the reader that points into them. The order of the members
// matters: bytes is built before r and destroyed after it. A copy of this struct would hold a
// reader still pointing into the first one's buffer.
struct Reader {
    explicit Reader(Bytes b) : bytes(std::move(b)) { r.Attach(bytes.data(), int32_t(bytes.size())); }
    Bytes bytes;
    BinaryPropertyReader r;
};

// The walk of the reader before the common record had a path of its own,
// kept as it was: the equality test below holds the reader to it.
struct WalkedRecord {
    int32_t type;
    // For block types this is clamped to the bytes left, so a block may claim more than the data
    // holds without ending the walk.
    int32_t size;
    int32_t depth;
    // The stored index, or 0 when the record has none. Types with a fixed element size put their
    // element count here instead.
    int32_t index;
    std::string key;
    std::string value;
    int64_t payload;  // from the data's start

    bool operator==(const WalkedRecord&) const = default;
};

struct Walk {
    std::vector<WalkedRecord> records;
    int64_t failedAt = -1;  // the record that did not fit, -1 when the data ran out
};

// Builds a little-endian number from its highest byte down, so the bytes 2C 01 become 0x01 and
// then 0x012C, which is 300. At most four bytes fit the result.
uint32_t Le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Decodes header, depth, size, optional index, key and payload in that order, checking before each
// field that it lies inside the data. The header's top two bits give the size width, 0x20 marks an
// index and the low five bits are the type. The first record that does not fit ends the walk,
// since the start of the next one can't be known.
Walk ReferenceWalk(const Bytes& bytes)
{
    Walk walk;
    const uint8_t* data = bytes.data();
    const int64_t end = int64_t(bytes.size());
    int64_t start = 0;
    while (start < end) {
        int64_t p = start;
        bool fits = false;
        // Zeroed for each record, so an absent index reads as 0 and an absent value as empty text.
        WalkedRecord r{};
        int64_t next = 0;
        // Runs once; a break anywhere inside leaves fits false and so marks the record as not
        // fitting.
        do {
            if (p + 2 > end)
                break;
            uint8_t header = data[p];
            r.depth = data[p + 1];
            p += 2;
            int widthCode = header >> 6;
            // Two bits can't express 4, so code 3 stands for four bytes. Header 0x47 has code 1, a
            // one-byte size, and 0x87 has code 2.
            int width = widthCode == 3 ? 4 : widthCode;
            if (p + width > end)
                break;
            // Held in 64 bits so that a claimed size of 0xFFFFFFFF stays a large positive number
            // and fails the check against the end, instead of turning negative.
            int64_t size = width ? Le(data + p, width) : 0;
            p += width;
            if (header & 0x20) {
                if (p + 2 > end)
                    break;
                r.index = int32_t(Le(data + p, 2));
                p += 2;
            }
            if (p + 1 > end)
                break;
            int32_t keyLength = data[p++];
            // The extra 1 is the zero byte behind the key. Its place must exist, but its value is
            // not checked.
            if (p + keyLength + 1 > end)
                break;
            r.key.assign(reinterpret_cast<const char*>(data + p), size_t(keyLength));
            r.key.resize(std::strlen(r.key.c_str()));  // to the first zero byte
            p += keyLength + 1;
            r.type = header & 0x1F;
            // Not yet checked against the end: blocks replace it below, and other types leave the
            // loop if the size is too large.
            next = p + size;
            int64_t children = p;
            // Types 1 and 2 are blocks, and type 2 also carries a value text ahead of its
            // children.
            if (r.type == 1 || r.type == 2) {
                if (size > end - p)
                    size = end - p;
                if (r.type == 2) {
                    if (p + 1 > end)
                        break;
                    // One length byte, the text and one closing byte. A length of 5 therefore puts
                    // the children 7 bytes after the payload's start.
                    int32_t valueLength = data[p];
                    if (p + 1 + valueLength + 1 > end)
                        break;
                    r.value.assign(reinterpret_cast<const char*>(data + p + 1), size_t(valueLength));
                    r.value.resize(std::strlen(r.value.c_str()));
                    children = p + 1 + valueLength + 1;
                }
                // Stepping to the children instead of past the block makes the walk depth first;
                // the nested records come out as ordinary records with their own depth byte.
                next = children;
            } else {
                if (size > end - p)
                    break;
                // A text must have its zero byte inside its own payload, because the value is read
                // below as a C string and would otherwise run on into the next record.
                if (r.type == 11 && (size == 0 || !std::memchr(data + p, 0, size_t(size))))
                    break;
                if (r.type == 11)
                    r.value = reinterpret_cast<const char*>(data + p);
                // Bytes per element by type, with 0 for types that keep their stored index. The
                // type is masked to five bits, so it can't pass the 32 entries.
                static const int kElementBytes[32] = {0, 0, 0, 0, 1, 1, 2, 4, 1, 2, 4};
                // Whole elements only: a type 7 payload of 12 bytes gives 3, and one of 7 bytes
                // gives 1.
                if (int e = kElementBytes[r.type])
                    r.index = int32_t(size / e);
            }
            r.size = int32_t(size);
            r.payload = p;
            fits = true;
        } while (false);
        if (!fits) {
            walk.failedAt = start;
            return walk;
        }
        walk.records.push_back(r);
        start = next;
    }
    return walk;
}

// Drives the reader over the bytes and copies what it reports into the same form as the reference.
// Keys and values become strings at once, and the raw pointer becomes an offset, which works
// because the reader hands out pointers into the caller's buffer.
Walk ReaderWalk(const Bytes& bytes)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    Walk walk;
    BinaryPropertyReader reader;
    reader.Attach(bytes.data(), int32_t(bytes.size()));
    while (reader.Next()) {
        walk.records.push_back(WalkedRecord{reader.GetType(), reader.GetRawSize(), reader.GetDepth(), reader.GetIndex(),
                                            reader.GetKey(), reader.GetValueText(),
                                            static_cast<const uint8_t*>(reader.GetRawData()) - bytes.data()});
    }
    // The reader returns the same false for the end of the data and for a bad record, so the log
    // line is the only way to tell them apart and to learn the offset.
    std::string log = h.Stdout();
    size_t at = log.find("offset ");
    if (at != std::string::npos)
        walk.failedAt = std::stoll(log.substr(at + 7));
    return walk;
}

// Records of every shape, most of them the common one, some cut or broken.
Bytes RandomStream(std::mt19937& random)
{
    // A plain modulo on the generator gives the same streams with every standard library, which
    // the standard distributions don't promise. The argument must not be 0.
    auto below = [&random](uint32_t n) { return uint32_t(random() % n); };
    Bytes out;
    const uint32_t records = 1 + below(10);
    for (uint32_t i = 0; i < records; ++i) {
        const bool common = below(10) < 7;
        // Seven records in ten take a type from 3 to 12 with a one-byte size and no index; the
        // rest may take any of the 32 types.
        uint8_t type = common ? uint8_t(3 + below(10)) : uint8_t(below(32));
        // For the uncommon records, one draw in four picks width 4 and the others pick 0, 1 or 2.
        int width = common ? 1 : int(below(4)) == 3 ? 4 : int(below(3));
        int index = !common && below(3) == 0 ? int(below(70000)) : BinaryPropertyWriter::kNoIndex;
        std::string key(below(14), 'k');
        for (char& c : key)
            c = char('a' + below(26));
        Bytes payload(below(24));
        // A good share of zero bytes lets some texts end early, inside their payload.
        for (uint8_t& b : payload)
            b = uint8_t(below(4) == 0 ? 0 : random());
        // One text in four is left without an added zero byte, so both outcomes of the terminator
        // check occur.
        if (type == 11 && below(4) != 0)
            payload.push_back(0);
        // The first payload byte is the value length. With 5 payload bytes it is 0 to 4, and 4
        // needs 1 + 4 + 1 = 6 bytes, one more than the payload, so the value then reaches into the
        // next record or past the end.
        if (type == 2 && !payload.empty())
            payload[0] = uint8_t(below(uint32_t(payload.size())));
        if (width == 1 && payload.size() > 255)
            payload.resize(255);
        Bytes record = BinaryPropertyWriter::EncodeRecord(type, uint8_t(below(4)), key, payload, index, width);
        // The key's zero byte sits directly before the payload, hence the index counted from the
        // record's end.
        if (below(8) == 0)  // a key without its zero byte
            record[record.size() - payload.size() - 1] = 'z';
        out.insert(out.end(), record.begin(), record.end());
    }
    // A third of the streams get one to three bytes overwritten, which can damage sizes, types and
    // lengths as well as content.
    for (uint32_t flips = below(3) == 0 ? 1 + below(3) : 0; flips > 0 && !out.empty(); --flips)
        out[below(uint32_t(out.size()))] = uint8_t(random());
    // Another draw cuts a third of the streams at any length from nothing to the whole.
    if (below(3) == 0)
        out.resize(below(uint32_t(out.size()) + 1));
    return out;
}

// The reader walks any bytes, valid, cut or broken, record by record as the
// walk above does: the same fields, and the same record where it stops.
TEST(BinaryPropertyReader, ReadsAnyStreamAsTheFieldByFieldWalk)
{
    // The fixed seed makes a failing stream number point to the same bytes on the next run.
    std::mt19937 random(20261216);
    std::vector<Bytes> streams;
    for (int i = 0; i < 4000; ++i)
        streams.push_back(RandomStream(random));
    // One small tree holding blocks, texts, lists and arrays is cut after every byte for each size
    // width, so each field gets split at each position at least once.
    for (int width : {0, 1, 2, 4}) {
        BinaryPropertyWriter w;
        w.SetSizeWidth(width);
        w.BeginNamedBlock("Actor", "crate.atr");
        w.Text("Name", "crate1");
        w.Floats("Pos", {1, 2, 3});
        w.Int32s("Id", {7}, 3);
        w.BeginBlock("Inner");
        w.StringList("List", {"a", "bc"});
        w.UInt16s("U", {1, 2});
        w.EndBlock();
        w.EndBlock();
        w.Int8s("After", {-1});
        Bytes bytes = w.Bytes();
        for (size_t cut = 0; cut <= bytes.size(); ++cut)
            streams.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    }
    size_t records = 0;
    size_t failures = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        Walk want = ReferenceWalk(streams[i]);
        Walk got = ReaderWalk(streams[i]);
        // The stopping point and the count come first, because the loop below indexes both lists
        // with the reference's count.
        ASSERT_EQ(got.failedAt, want.failedAt) << "stream " << i;
        ASSERT_EQ(got.records.size(), want.records.size()) << "stream " << i;
        for (size_t r = 0; r < want.records.size(); ++r)
            ASSERT_TRUE(got.records[r] == want.records[r]) << "stream " << i << " record " << r;
        records += want.records.size();
        failures += want.failedAt >= 0;
    }
    // Both ends of the walk are well exercised.
    EXPECT_GT(records, 10000u);
    // Without these minimums the comparison could pass on streams that hold hardly any records or
    // rarely break.
    EXPECT_GT(failures, 1000u);
}

// A block is reported before its children, and its end is no record of its own: only the drop from
// depth 1 to 0 at "Three" shows it. Past the end the key is empty and Next keeps returning false.
TEST(BinaryPropertyReader, WalksDepthFirst)
{
    BinaryPropertyWriter w;
    w.BeginBlock("Block");
    w.Int32s("One", {1});
    w.Int32s("Two", {2});
    w.EndBlock();
    w.Text("Three", "3");
    Reader r(w.Bytes());
    std::vector<std::pair<std::string, int>> seen;
    while (r.r.Next())
        seen.emplace_back(r.r.GetKey(), r.r.GetDepth());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"Block", 0}, {"One", 1}, {"Two", 1}, {"Three", 0}}));
    EXPECT_TRUE(r.r.AtEnd());
    EXPECT_STREQ(r.r.GetKey(), "");
    EXPECT_FALSE(r.r.Next());
}

// The width of the size field must not change what is read. GetInt leaves the element cursor
// alone, so the first ReadInt yields 5 again, and the fourth one fails with v still at 7.
TEST(BinaryPropertyReader, EverySizeWidthReadsAlike)
{
    for (int width : {1, 2, 4}) {
        SCOPED_TRACE(width);
        BinaryPropertyWriter w;
        w.SetSizeWidth(width);
        w.BeginNamedBlock("Obj", "Crate", 9);
        w.Int32s("Ids", {5, -6, 7});
        w.EndBlock();
        w.Floats("F", {1.5f});
        Reader r(w.Bytes());
        ASSERT_TRUE(r.r.Next());
        EXPECT_EQ(r.r.GetType(), 2);
        EXPECT_STREQ(r.r.GetValueText(), "Crate");
        EXPECT_EQ(r.r.GetIndex(), 9);
        ASSERT_TRUE(r.r.Next());
        EXPECT_EQ(r.r.GetIndex(), 3);  // the element count
        int32_t v = 0;
        EXPECT_TRUE(r.r.GetInt(&v));
        EXPECT_EQ(v, 5);
        EXPECT_TRUE(r.r.ReadInt(&v));
        EXPECT_TRUE(r.r.ReadInt(&v));
        EXPECT_EQ(v, -6);
        EXPECT_TRUE(r.r.ReadInt(&v));
        EXPECT_FALSE(r.r.ReadInt(&v));
        EXPECT_EQ(v, 7);
        ASSERT_TRUE(r.r.Next());
        float f = 0;
        EXPECT_TRUE(r.r.GetFloat(&f));
        EXPECT_FLOAT_EQ(f, 1.5f);
        EXPECT_FALSE(r.r.Next());
    }
}

// The lengths stored in the stream must bound the texts. A reader that trusted the zero bytes
// would run on through the X into the bytes behind it.
TEST(BinaryPropertyReader, KeysAndValuesWithoutTheirZeroByteEndAtTheirLength)
{
    BinaryPropertyWriter w;
    w.BeginNamedBlock("Obj", "Crate", 9);
    w.Int32s("Ids", {5});
    w.EndBlock();
    Bytes bytes = w.Bytes();
    // The zero bytes after "Obj" and "Crate" become letters.
    for (std::string text : {"Obj", "Crate"}) {
        // Finds the text's first occurrence; the byte just past it is the terminator to overwrite.
        auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        ASSERT_NE(at, bytes.end());
        at[std::ptrdiff_t(text.size())] = 'X';
    }
    Reader r(bytes);
    ASSERT_TRUE(r.r.Next());
    EXPECT_STREQ(r.r.GetKey(), "Obj");
    EXPECT_STREQ(r.r.GetValueText(), "Crate");
    ASSERT_TRUE(r.r.Next());
    EXPECT_STREQ(r.r.GetKey(), "Ids");
    // An integer record has no value text, and the "Crate" of the block before it must not linger.
    EXPECT_STREQ(r.r.GetValueText(), "");
    EXPECT_FALSE(r.r.Next());
    EXPECT_STREQ(r.r.GetKey(), "");
}

// Reads each stored type through every integer getter, the text getter and GetFloat. Integers and
// floats don't convert into each other: the float record refuses all integer getters, and GetFloat
// takes that record alone. 65000 fits a short by its bits and comes out as 65000 - 65536 = -536.
TEST(BinaryPropertyReader, ElementConversions)
{
    BinaryPropertyWriter w;
    w.Int8s("i8", {-2});
    w.Int16s("i16", {-300});
    w.Int32s("i32", {0x12345678});
    w.UInt8s("u8", {250});
    w.UInt16s("u16", {65000});
    w.Floats("f", {2.0f});
    Reader r(w.Bytes());
    // A short or byte key refuses a value beyond its bits (0 kept).
    struct Want {
        int ok32;
        int32_t as32;
        int ok16;
        int16_t as16;
        int ok8;
        uint8_t asByte;
        const char* text;
    } wants[] = {
        {1, -2, 1, -2, 1, 0xFE, "-2"},
        {1, -300, 1, -300, 0, 0, "-300"},
        {1, 0x12345678, 0, 0, 0, 0, "305419896"},
        {1, 250, 1, 250, 1, 250, "250"},
        {1, 65000, 1, int16_t(65000), 0, 0, "65000"},
        {0, 0, 0, 0, 0, 0, nullptr},
    };
    // The table runs in the order the records were written, one Next for each row.
    for (const Want& want : wants) {
        ASSERT_TRUE(r.r.Next());
        SCOPED_TRACE(r.r.GetKey());
        int32_t v32 = 0;
        int16_t v16 = 0;
        uint8_t v8 = 0;
        String text;
        EXPECT_EQ(r.r.GetInt(&v32), want.ok32);
        EXPECT_EQ(r.r.GetShort(&v16), want.ok16);
        EXPECT_EQ(r.r.GetByte(&v8), want.ok8);
        EXPECT_EQ(r.r.GetString(text), want.ok32);
        if (want.ok32) {
            EXPECT_EQ(v32, want.as32);
            EXPECT_EQ(v16, want.as16);
            EXPECT_EQ(v8, want.asByte);
            EXPECT_STREQ(text.CStr(), want.text);
        }
        float f = 0;
        EXPECT_EQ(r.r.GetFloat(&f), !want.ok32);
    }
}

// A vector needs a 12-byte record and a quaternion a 16-byte one. The refused ReadVec3 on "V4"
// must write nothing and leave the cursor where it was, since the quaternion read after it still
// gets all four elements.
TEST(BinaryPropertyReader, VectorsNeedTheirExactSize)
{
    BinaryPropertyWriter w;
    w.Floats("V3", {1, 2, 3});
    w.Floats("V4", {1, 2, 3, 4});
    Reader r(w.Bytes());
    Vec3 v{9, 9, 9};
    ASSERT_TRUE(r.r.Next());
    EXPECT_TRUE(r.r.ReadVec3(&v));
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    EXPECT_FALSE(r.r.ReadVec3(&v));  // only one element
    ASSERT_TRUE(r.r.Next());
    Vec3 unchanged{9, 9, 9};
    EXPECT_FALSE(r.r.ReadVec3(&unchanged));
    EXPECT_FLOAT_EQ(unchanged.x, 9.0f);
    Quaternion q{0, 0, 0, 0};
    EXPECT_TRUE(r.r.ReadQuaternion(&q));
    EXPECT_FLOAT_EQ(q.w, 4.0f);
    double d;
    EXPECT_FALSE(r.r.ReadDouble(&d));
}

// A stored real that is not finite is refused as the text reader refuses
// one, and the output is left alone; the value as stored stays readable for
// the key that gives endless a meaning (an immovable mass).
TEST(BinaryPropertyReader, RealsThatAreNotFiniteAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BinaryPropertyWriter w;
    w.Floats("Speed", {inf});
    w.Floats("Pos", {nan, 1, -0.5f});
    w.Floats("Rot", {1, 2, 3, -inf});
    w.Floats("Fine", {0.25f});
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    // Cleared so that the counts below see only the lines of this reader.
    h.ClearStdout();
    Reader r(w.Bytes());
    ASSERT_TRUE(r.r.Next());
    float f = 7;
    EXPECT_FALSE(r.r.GetFloat(&f));
    EXPECT_FALSE(r.r.ReadFloat(&f));
    EXPECT_EQ(f, 7.0f);
    // The stored value is still there after two refusals, and this call writes it out unfiltered.
    EXPECT_TRUE(r.r.GetStoredFloat(&f));
    EXPECT_EQ(f, inf);
    ASSERT_TRUE(r.r.Next());
    Vec3 v{9, 9, 9};
    EXPECT_FALSE(r.r.ReadVec3(&v));
    EXPECT_EQ(v.x, 9.0f);
    ASSERT_TRUE(r.r.Next());
    Quaternion q{9, 9, 9, 9};
    EXPECT_FALSE(r.r.ReadQuaternion(&q));
    EXPECT_EQ(q.w, 9.0f);
    ASSERT_TRUE(r.r.Next());
    EXPECT_TRUE(r.r.GetFloat(&f));
    EXPECT_EQ(f, 0.25f);
    // Each refused record is named once, with its key and offset.
    const std::string out = h.Stdout();
    // Speed was read by two calls and still may appear only once. The other two patterns start at
    // the colon, leaving out their offsets.
    for (const char* line : {"the record at offset 0: Speed is no finite number and not taken.",
                             ": Pos has a component that is no finite number and is not taken.",
                             ": Rot has a component that is no finite number and is not taken."}) {
        const size_t at = out.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << out;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "once: " << out;
    }
    EXPECT_EQ(out.find("Fine"), std::string::npos);
}

// An empty item is a successful read, so the loop ends after three items and not at the second.
// Truth words are matched without regard to case, and an integer 0 counts as false.
TEST(BinaryPropertyReader, StringListsTextsAndBooleans)
{
    BinaryPropertyWriter w;
    w.StringList("Names", {"alpha", "", "gamma"});
    w.Text("On", "TRUE");
    w.Text("Off", "false");
    w.Text("Maybe", "maybe");
    w.Int8s("Zero", {0});
    Reader r(w.Bytes());
    ASSERT_TRUE(r.r.Next());
    String s;
    std::vector<std::string> items;
    while (r.r.ReadString(s))
        items.emplace_back(s.CStr());
    EXPECT_EQ(items, (std::vector<std::string>{"alpha", "", "gamma"}));
    int32_t results[4];
    for (int32_t& b : results) {
        ASSERT_TRUE(r.r.Next());
        // -1 would show a success that wrote nothing, and -2 marks a refusal, as for "maybe".
        b = -1;
        if (!r.r.GetBool(&b))
            b = -2;
    }
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], -2);
    EXPECT_EQ(results[3], 0);
}

// Restoring works even after the reader has run off the end. It also undoes the element read made
// after the save, so ReadInt gives 1 again and not 2.
TEST(BinaryPropertyReader, SaveAndRestoreARecord)
{
    BinaryPropertyWriter w;
    w.Int32s("A", {1, 2});
    w.Int32s("B", {3});
    Reader r(w.Bytes());
    ASSERT_TRUE(r.r.Next());
    r.r.SavePosition();
    int32_t v = 0;
    EXPECT_TRUE(r.r.ReadInt(&v));
    ASSERT_TRUE(r.r.Next());
    EXPECT_FALSE(r.r.Next());
    r.r.RestorePosition();
    EXPECT_FALSE(r.r.AtEnd());
    EXPECT_STREQ(r.r.GetKey(), "A");
    EXPECT_TRUE(r.r.ReadInt(&v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(r.r.Next());
    EXPECT_STREQ(r.r.GetKey(), "B");
}

TEST(BinaryPropertyReader, RecordsThatDoNotFitEndTheStream)
{
    // Takes 11 bytes: header, depth, size and key length, two for the key, its zero byte and four
    // of payload. That is the offset each message below must name.
    Bytes good = BinaryPropertyWriter::EncodeRecord(7, 0, "ok", {1, 0, 0, 0}, -1, 1);
    // Each tail breaks at a different field. In 0x47, 0, 0, 200 the key claims 200 bytes with one
    // present; 0x87 announces a two-byte size and has one byte; 0x27 announces an index and ends;
    // the named block claims a value of 30 bytes and has one.
    struct Case {
        const char* what;
        Bytes tail;
    } cases[] = {
        {"payload past the end", BinaryPropertyWriter::EncodeRecord(7, 0, "k", {1, 0, 0, 0}, -1, 1)},
        {"four-byte size of 4 GB", BinaryPropertyWriter::EncodeRecord(7, 0, "k", {}, -1, 4)},
        {"key past the end", {0x47, 0, 0, 200, 'a'}},
        {"header alone", {0x07}},
        {"size field cut", {0x87, 0, 1}},
        {"index cut", {0x27, 0}},
        {"text without its NUL", BinaryPropertyWriter::EncodeRecord(11, 0, "t", {'a', 'b'}, -1, 1)},
        {"named block value past the end", {0x02, 0, 1, 'n', 0, 30, 'v'}},
    };
    // Drops two of the four payload bytes while the size field still says 4.
    cases[0].tail.resize(cases[0].tail.size() - 2);
    // A size field claiming 0xFFFFFFFF bytes.
    cases[1].tail[2] = cases[1].tail[3] = cases[1].tail[4] = cases[1].tail[5] = 0xFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::HeadlessBackend& h = Platform::UseHeadless();
        Bytes bytes = good;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        Reader r(bytes);
        ASSERT_TRUE(r.r.Next());
        EXPECT_STREQ(r.r.GetKey(), "ok");
        EXPECT_FALSE(r.r.Next());
        EXPECT_TRUE(r.r.AtEnd());
        EXPECT_FALSE(r.r.Next());
        // The exact match also proves that the second failing Next adds no further line.
        EXPECT_EQ(h.Stdout(), "Property stream []: the record at offset 11 does not fit the data.\n");
    }
    // A string list whose item runs past its record fails the item only.
    Bytes list = BinaryPropertyWriter::EncodeRecord(12, 0, "L", {2, 0, 'a', 'b', 0, 9, 0, 'c', 0}, -1, 1);
    // Items carry a two-byte length and a closing zero. The second claims 9 bytes where only two
    // are left, so the read fails and s keeps "ab".
    Reader r(list);
    ASSERT_TRUE(r.r.Next());
    String s;
    EXPECT_TRUE(r.r.ReadString(s));
    EXPECT_FALSE(r.r.ReadString(s));
    EXPECT_STREQ(s.CStr(), "ab");
}

// Every integer record read by a byte, a short and an int key: what either
// sign of the field holds is taken (its low bits stored), as the text reader
// takes it; a wider value is refused, the field keeping its value, and
// named once with the file as it is on disk (the engine reads it by its
// resolved name, lower case with '\'), the key and the record's offset in
// the file, signature counted.
TEST(BinaryPropertyReader, NarrowKeysTakeWhatTheirBitsHoldAndNameTheRest)
{
    // A marker outside every expected value in the table.
    constexpr int kRefused = -99999;
    struct Case {
        const char* record;
        BinaryPropertyWriter::Type type;
        std::vector<uint8_t> payload;
        int32_t asByte;   // kRefused: the line says "beyond 8 bits"
        int32_t asShort;  // kRefused: "beyond 16 bits"
        int32_t asInt;
    };
    // Goes through unsigned so that negative values shift out their bit pattern: -300 in two bytes
    // becomes D4 FE.
    auto le = [](int32_t v, int bytes) {
        std::vector<uint8_t> out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return out;
    };
    using W = BinaryPropertyWriter;
    // The rows sit on both sides of each limit. A byte key takes -128 to 255 and a short key
    // -32768 to 65535, so 255 passes and 256 does not, and 65535 is stored in a short as -1.
    const Case cases[] = {
        {"int8 -2", W::kInt8, le(-2, 1), 0xFE, -2, -2},
        {"uint8 250", W::kUInt8, le(250, 1), 250, 250, 250},
        {"int16 -128", W::kInt16, le(-128, 2), 0x80, -128, -128},
        {"int16 -300", W::kInt16, le(-300, 2), kRefused, -300, -300},
        {"uint16 255", W::kUInt16, le(255, 2), 255, 255, 255},
        {"uint16 65000", W::kUInt16, le(65000, 2), kRefused, int16_t(65000), 65000},
        {"int32 255", W::kInt32, le(255, 4), 255, 255, 255},
        {"int32 256", W::kInt32, le(256, 4), kRefused, 256, 256},
        {"int32 -129", W::kInt32, le(-129, 4), kRefused, -129, -129},
        {"int32 65535", W::kInt32, le(65535, 4), kRefused, -1, 65535},
        {"int32 -32768", W::kInt32, le(-32768, 4), kRefused, -32768, -32768},
        {"int32 65536", W::kInt32, le(65536, 4), kRefused, kRefused, 65536},
        {"int32 -32769", W::kInt32, le(-32769, 4), kRefused, kRefused, -32769},
        {"int32 0x12345678", W::kInt32, le(0x12345678, 4), kRefused, kRefused, 0x12345678},
        {"int32 -2147483648", W::kInt32, le(INT32_MIN, 4), kRefused, kRefused, INT32_MIN},
    };
    FileHooks::SetDefaults();
    TestSupport::TempDir dir;
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        BinaryPropertyWriter w;
        w.Signature('i');
        w.Int32s("Pad", {1});
        // Measured after the signature and the padding record, so the expected offset differs from
        // the signature's size alone.
        const int64_t offset = int64_t(w.Bytes().size());
        w.Record(c.type, "Flags", c.payload);
        const std::string onDisk = dir.Write("Data/Odd Keys.ATI", w.Bytes());
        std::string resolved = onDisk;
        for (char& ch : resolved)
            ch = ch == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(ch)));
        const Bytes file = TestSupport::ReadWholeFile(onDisk);
        const std::string where =
            "Property stream [" + onDisk + "], the record at offset " + std::to_string(offset) + ": Flags ";
        for (int bits : {8, 16, 32}) {
            SCOPED_TRACE(bits);
            h.ClearStdout();
            BinaryPropertyReader r;
            // The data starts past the signature, and the last argument adds those bytes back to
            // the offsets in messages. The name passed in is the resolved one, while the message
            // must show the name on disk.
            ASSERT_TRUE(r.Attach(file.data() + BinaryPropertyReader::kSignatureSize,
                                 int32_t(file.size()) - BinaryPropertyReader::kSignatureSize, resolved.c_str(),
                                 BinaryPropertyReader::kSignatureSize));
            ASSERT_TRUE(r.Next());
            // The first Next lands on the padding record, this one on "Flags".
            ASSERT_TRUE(r.Next());
            const int32_t want = bits == 8 ? c.asByte : bits == 16 ? c.asShort : c.asInt;
            int32_t got = 77;
            int taken = 0;
            // Reads twice because a refusal must be reported once per record and not once per
            // call.
            for (int twice = 0; twice < 2; ++twice) {
                if (bits == 8) {
                    uint8_t v = 77;
                    taken = r.GetByte(&v);
                    got = v;
                } else if (bits == 16) {
                    int16_t v = 77;
                    taken = r.GetShort(&v);
                    got = v;
                } else {
                    taken = r.GetInt(&got);
                }
            }
            if (want == kRefused) {
                EXPECT_EQ(taken, 0);
                EXPECT_EQ(got, 77) << "the field keeps its value";
                const std::string line =
                    where + "= " + std::to_string(c.asInt) + " is beyond " + std::to_string(bits) + " bits and not taken.\n";
                EXPECT_EQ(h.Stdout(), line) << "once, though read twice";
            } else {
                EXPECT_EQ(taken, 1);
                EXPECT_EQ(got, bits == 8 ? int32_t(uint8_t(want)) : want);
                EXPECT_EQ(h.Stdout(), "");
            }
        }
    }

    // A list read element by element: each value within the bits is taken,
    // the first beyond them is named once and stops the list.
    BinaryPropertyWriter list;
    // 300 stops the list: the next ReadByte fails on it again instead of moving on to 7, and b
    // keeps the 0x80 taken from -128.
    list.Int32s("Bytes", {5, -128, 300, 7});
    Reader r(list.Bytes());
    h.ClearStdout();
    ASSERT_TRUE(r.r.Next());
    uint8_t b = 0;
    EXPECT_TRUE(r.r.ReadByte(&b));
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(r.r.ReadByte(&b));
    EXPECT_EQ(b, 0x80);
    EXPECT_FALSE(r.r.ReadByte(&b));
    EXPECT_FALSE(r.r.ReadByte(&b));
    EXPECT_EQ(b, 0x80);
    EXPECT_EQ(h.Stdout(), "Property stream [], the record at offset 0: Bytes has 300, beyond 8 bits, which is not taken.\n");
    int16_t s = 0;
    BinaryPropertyWriter shorts;
    shorts.Int32s("Shorts", {65535, 65536});
    Reader rs(shorts.Bytes());
    ASSERT_TRUE(rs.r.Next());
    EXPECT_TRUE(rs.r.ReadShort(&s));
    EXPECT_EQ(s, -1);
    EXPECT_FALSE(rs.r.ReadShort(&s));
}

// A record that does not fit a file opened past its signature is named by
// the file as it is on disk and the record's offset in the file.
TEST(BinaryPropertyReader, ARecordThatDoesNotFitIsNamedByItsFileOffset)
{
    FileHooks::SetDefaults();
    TestSupport::TempDir dir;
    BinaryPropertyWriter w;
    w.Signature('r');
    w.Int32s("ok", {1});
    Bytes bytes = w.Bytes();
    // The broken record begins here, counted from the start of the file with the signature
    // included.
    const size_t cut = bytes.size();
    Bytes tail = BinaryPropertyWriter::EncodeRecord(7, 0, "k", {1, 0, 0, 0}, -1, 1);
    tail.resize(tail.size() - 2);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const std::string onDisk = dir.Write("Types/Cut Type.ATR", bytes);
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.ClearStdout();
    BinaryPropertyReader r;
    ASSERT_TRUE(r.OpenFile(onDisk.c_str(), BinaryPropertyReader::kSignatureSize));
    ASSERT_TRUE(r.Next());
    EXPECT_FALSE(r.Next());
    EXPECT_EQ(h.Stdout(), "Property stream [" + onDisk + "]: the record at offset " + std::to_string(cut) +
                              " does not fit the data.\n");
}

// Each kind of signature must match only its own letter. The reader is then opened past it and
// finds "Id" by the key "id", so keyed reads ignore case.
TEST(BinaryPropertyReader, FilesWithSignatures)
{
    FileHooks::SetDefaults();
    TestSupport::TempDir dir;
    for (char kind : {'i', 'r'}) {
        BinaryPropertyWriter w;
        w.Signature(kind);
        w.Int32s("Id", {kind});
        std::string path = dir.Write(std::string("file.at") + kind, w.Bytes());
        Bytes head = TestSupport::ReadWholeFile(path);
        EXPECT_TRUE(BinaryPropertyReader::HasSignature(head.data(), int32_t(head.size()), kind));
        EXPECT_FALSE(BinaryPropertyReader::HasSignature(head.data(), int32_t(head.size()), kind == 'i' ? 'r' : 'i'));
        BinaryPropertyReader r;
        ASSERT_TRUE(r.OpenFile(path.c_str(), BinaryPropertyReader::kSignatureSize));
        EXPECT_STREQ(r.GetSourceName(), path.c_str());
        EXPECT_EQ(r.IsBinary(), 1);
        ASSERT_TRUE(r.Next());
        int32_t id = 0;
        EXPECT_TRUE(r.ReadKeyedInt("id", &id));
        EXPECT_EQ(id, kind);
        // A failed open also drops what was attached before: the reader is at its end and its
        // source name is gone.
        EXPECT_FALSE(r.OpenFile(path.c_str(), int32_t(head.size())));  // an empty range
        EXPECT_TRUE(r.AtEnd());
        EXPECT_STREQ(r.GetSourceName(), "");  // no data, no source
    }
    // A reader with nothing attached behaves like one at its end, and neither a missing file nor a
    // null buffer with a nonzero size changes that.
    BinaryPropertyReader none;
    EXPECT_TRUE(none.AtEnd());
    EXPECT_FALSE(none.Next());
    EXPECT_FALSE(none.OpenFile((dir / "missing").c_str(), 0));
    EXPECT_STREQ(none.GetSourceName(), "");
    EXPECT_FALSE(none.Attach(nullptr, 10));
    EXPECT_STREQ(none.GetSourceName(), "");
}

} // namespace
