#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/PropertyTextWriter.h"

namespace {

struct Reader {
    explicit Reader(std::string s) : text(std::move(s)) { r.OpenMemory(text.data(), int32_t(text.size())); }
    std::string text;
    TextPropertyReader r;
};

TEST(TextPropertyReader, NumberGettersAndTokenReaders)
{
    Reader a("* Speed = 5 * Ratio = 2.5 * Count = \" 17 \" * Bad = \"17x\"");
    float f = -1;
    int32_t i = -1;
    ASSERT_TRUE(a.r.Next());
    EXPECT_TRUE(a.r.GetFloat(&f));
    EXPECT_FLOAT_EQ(f, 5.0f);
    ASSERT_TRUE(a.r.Next());
    EXPECT_FALSE(a.r.GetInt(&i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(a.r.GetFloat(&f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    ASSERT_TRUE(a.r.Next());
    EXPECT_TRUE(a.r.GetInt(&i));
    EXPECT_EQ(i, 17);
    ASSERT_TRUE(a.r.Next());
    EXPECT_FALSE(a.r.GetInt(&i));
    EXPECT_FALSE(a.r.GetFloat(&f));

    // Token readers take the numbers after the value, of the right kind only.
    Reader b("* List = 1 2 3.5 , 4 * Next = 1");
    ASSERT_TRUE(b.r.Next());
    EXPECT_TRUE(b.r.GetInt(&i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(b.r.NextIsInt());
    EXPECT_TRUE(b.r.ReadInt(&i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(b.r.NextIsFloat());
    EXPECT_FALSE(b.r.ReadInt(&i));  // 3.5 is not an integer: nothing moves
    EXPECT_TRUE(b.r.ReadFloat(&f));
    EXPECT_FLOAT_EQ(f, 3.5f);
    EXPECT_FALSE(b.r.ReadFloat(&f));  // an integer literal is not a float token
    uint8_t byte = 0;
    int16_t s = 0;
    EXPECT_TRUE(b.r.ReadByte(&byte));
    EXPECT_EQ(byte, 4);
    EXPECT_FALSE(b.r.ReadShort(&s));
    ASSERT_TRUE(b.r.Next());
    EXPECT_STREQ(b.r.GetKey(), "NEXT");
}

// A number beyond the range of what reads it is refused where it is read,
// as a value of the wrong kind is (the words "inf" and "nan" always were):
// a whole number beyond 32 bits is not taken modulo 2^32, a decimal beyond
// the float range does not become endless. The getters, the token readers
// and the field readers alike.
// Each number is taken only as it is written whole: a refused number token
// is named with what the reader did; a quoted text is no number and is
// refused as a word is, silently.
TEST(TextPropertyReader, NumbersBeyondTheirRangeAreRefused)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    const char* const kRange = "is out of range and not taken.";
    const char* const kNotWhole = "is not a whole number and not taken.";
    const char* const kNoNumber = "is not a number and not taken.";
    const char* const kNearZero = "is nearer 0 than a float holds; 0 is taken.";
    struct Case {
        const char* value;
        int intOk;
        int32_t intValue;
        const char* intLine;  // null: none
        int floatOk;
        float floatValue;
        const char* floatLine;
    };
    const Case cases[] = {
        {"2147483647", 1, INT32_MAX, nullptr, 1, 2147483647.0f, nullptr},
        {"-2147483648", 1, INT32_MIN, nullptr, 1, -2147483648.0f, nullptr},
        {"2147483648", 0, -1, kRange, 1, 2147483648.0f, nullptr},
        {"-2147483649", 0, -1, kRange, 1, -2147483649.0f, nullptr},
        {"4294967296", 0, -1, kRange, 1, 4294967296.0f, nullptr},
        {"99999999999999999999999", 0, -1, kRange, 1, 1e23f, nullptr},
        {"\"2147483648\"", 0, -1, kRange, 1, 2147483648.0f, nullptr},
        {"1e39", 0, -1, kNotWhole, 0, -1.0f, kRange},
        {"-1e39", 0, -1, kNotWhole, 0, -1.0f, kRange},
        {"1e9", 0, -1, kNotWhole, 1, 1e9f, nullptr},
        {"1.0e39", 0, -1, kNotWhole, 0, -1.0f, kRange},
        {"3.4e38", 0, -1, kNotWhole, 1, 3.4e38f, nullptr},
        {"3.4028235e38", 0, -1, kNotWhole, 1, 3.4028235e38f, nullptr},
        {"2.5", 0, -1, kNotWhole, 1, 2.5f, nullptr},
        {"\"1e39\"", 0, -1, kNotWhole, 0, -1.0f, kRange},
        {"1e-45", 0, -1, kNotWhole, 1, 1e-45f, nullptr},
        {"1e-46", 0, -1, kNotWhole, 1, 0.0f, kNearZero},
        {"0x7fffffff", 0, -1, kNotWhole, 0, -1.0f, kNoNumber},
        {"1.0f", 0, -1, kNotWhole, 0, -1.0f, kNoNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Reader r(std::string("\n* V = ") + c.value);
        ASSERT_TRUE(r.r.Next());
        int32_t i = -1;
        float f = -1.0f;
        h.ClearStdout();
        EXPECT_EQ(r.r.GetInt(&i), c.intOk);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(h.Stdout(), c.intLine ? "Property text, line 2: V = " + std::string(c.value) + " " + c.intLine + "\n"
                                        : std::string());
        // A reader names an entry once: the float is asked of another.
        Reader asFloat(r.text);
        ASSERT_TRUE(asFloat.r.Next());
        h.ClearStdout();
        EXPECT_EQ(asFloat.r.GetFloat(&f), c.floatOk);
        EXPECT_FLOAT_EQ(f, c.floatValue);
        EXPECT_EQ(h.Stdout(), c.floatLine ? "Property text, line 2: V = " + std::string(c.value) + " " +
                                                c.floatLine + "\n"
                                          : std::string());
        h.ClearStdout();
        f = -1.0f;
        EXPECT_EQ(r.r.GetFloat(&f), c.floatOk);
        EXPECT_TRUE(h.Stdout().empty() || !c.intLine) << "named once a reader: " << h.Stdout();
        // The kept answers are those of the reader.
        TextPropertyReader::KeptEntry kept;
        r.r.KeepEntry(kept);
        Reader again(r.text);
        again.r.RestoreEntry(kept);
        f = -1.0f;
        EXPECT_EQ(again.r.GetFloat(&f), c.floatOk);
        EXPECT_FLOAT_EQ(f, c.floatValue);
    }
    // A decimal of 40 digits before its point.
    Reader longer("* V = " + std::string(40, '9') + ".0");
    ASSERT_TRUE(longer.r.Next());
    float f = -1.0f;
    EXPECT_FALSE(longer.r.GetFloat(&f));
    EXPECT_EQ(f, -1.0f);

    // Token readers leave an out-of-range number where it is.
    Reader tokens("* L = 0 4294967296 * M = 0.5 1.0e39 * N = { 1.0 1e39 2.0 } * Q = { 1.0 2.0 3.0 1e40 }");
    ASSERT_TRUE(tokens.r.Next());
    int32_t i = -1;
    int16_t sh = -1;
    uint8_t b = 9;
    EXPECT_FALSE(tokens.r.ReadInt(&i));
    EXPECT_FALSE(tokens.r.ReadShort(&sh));
    EXPECT_FALSE(tokens.r.ReadByte(&b));
    EXPECT_TRUE(tokens.r.NextIsInt()) << "nothing moved";
    EXPECT_EQ(i, -1);
    EXPECT_EQ(sh, -1);
    EXPECT_EQ(b, 9);
    ASSERT_TRUE(tokens.r.Next());
    EXPECT_FALSE(tokens.r.ReadFloat(&f));
    EXPECT_TRUE(tokens.r.NextIsFloat()) << "nothing moved";
    EXPECT_EQ(f, -1.0f);
    // Field readers fail and leave the output alone.
    ASSERT_TRUE(tokens.r.Next());
    Vec3 v{7, 7, 7};
    EXPECT_FALSE(tokens.r.ReadVec3(&v));
    EXPECT_EQ(v.y, 7.0f);
    ASSERT_TRUE(tokens.r.Next());
    Quaternion q{7, 7, 7, 7};
    EXPECT_FALSE(tokens.r.ReadQuaternion(&q));
    EXPECT_EQ(q.w, 7.0f);

    // Through a table the field keeps its value and the entry is reported.
    struct Keys {
        int32_t count = 5;
        float speed = 2.0f;
    };
    const PropertyTable table = {{"Count", PropertyReader::kInt, offsetof(Keys, count), nullptr},
                                 {"Speed", PropertyReader::kFloat, offsetof(Keys, speed), nullptr},
                                 {nullptr, 0, 0, nullptr}};
    Reader keys("* Count = 2147483648 * Speed = 1e39 * Count = -2147483649");
    Keys k;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(keys.r.Next());
        EXPECT_EQ(keys.r.ReadTableProperty(&k, table), 0) << keys.r.GetKey();
    }
    EXPECT_EQ(k.count, 5);
    EXPECT_EQ(k.speed, 2.0f);
}

TEST(TextPropertyReader, Booleans)
{
    struct {
        const char* value;
        int ok;
        int32_t result;
    } cases[] = {{"0", 1, 0},          {"1", 1, 1},          {"7", 1, 1},        {"\"TRUE\"", 1, 1},
                 {"\"False\"", 1, 0}, {"\"yes\"", 0, -1},   {"Word", 0, -1},    {"0.5", 0, -1}};
    for (const auto& c : cases) {
        Reader r(std::string("* B = ") + c.value);
        ASSERT_TRUE(r.r.Next());
        int32_t b = -1;
        EXPECT_EQ(r.r.GetBool(&b), c.ok) << c.value;
        EXPECT_EQ(b, c.result) << c.value;
    }
}

TEST(TextPropertyReader, VectorsBlocksAndDepths)
{
    Tools::PropertyTextWriter w;
    w.Vector("Pos", {1.0f, -2.5f, 3.0f});
    w.BeginBlock("Object", "Door");
    w.Vector("Rot", {0.0f, 0.0f, 0.0f, 1.0f});
    w.Vector("UV", {0.5f, 0.5f});
    w.EndBlock();
    w.Text("Tail", "end");
    Reader r(w.Str());
    Vec3 v{0, 0, 0};
    ASSERT_TRUE(r.r.Next());
    EXPECT_EQ(r.r.GetDepth(), 0);
    EXPECT_TRUE(r.r.ReadVec3(&v));
    EXPECT_FLOAT_EQ(v.y, -2.5f);
    ASSERT_TRUE(r.r.Next());
    EXPECT_STREQ(r.r.GetValueText(), "Door");
    EXPECT_EQ(r.r.GetStreamDepth(), 1);
    ASSERT_TRUE(r.r.Next());
    EXPECT_EQ(r.r.GetDepth(), 1);
    Quaternion q{0, 0, 0, 0};
    EXPECT_TRUE(r.r.ReadQuaternion(&q));
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    ASSERT_TRUE(r.r.Next());
    float uv[2] = {};
    EXPECT_TRUE(r.r.ReadVec2(uv));
    ASSERT_TRUE(r.r.Next());
    EXPECT_EQ(r.r.GetDepth(), 0);
    EXPECT_STREQ(r.r.GetKey(), "TAIL");
    EXPECT_FALSE(r.r.Next());
    EXPECT_TRUE(r.r.AtEnd());
    String s("kept");
    EXPECT_FALSE(r.r.GetString(s));
    EXPECT_STREQ(s.CStr(), "kept");

    // A vector that is short of fields fails and leaves the output alone.
    Reader bad("* Pos = { 1.0 2.0 } * X = 1");
    ASSERT_TRUE(bad.r.Next());
    Vec3 unchanged{7, 7, 7};
    EXPECT_FALSE(bad.r.ReadVec3(&unchanged));
    EXPECT_FLOAT_EQ(unchanged.x, 7.0f);
}

TEST(TextPropertyReader, SaveAndRestorePosition)
{
    Reader r("* A = 1 2 3 * B = 4");
    ASSERT_TRUE(r.r.Next());
    r.r.SavePosition();
    int32_t i = 0;
    EXPECT_TRUE(r.r.ReadInt(&i));
    EXPECT_TRUE(r.r.ReadInt(&i));
    EXPECT_EQ(i, 3);
    r.r.RestorePosition();
    EXPECT_TRUE(r.r.ReadInt(&i));
    EXPECT_EQ(i, 2);
    EXPECT_STREQ(r.r.GetKey(), "A");  // the entry stays
    double d = 0;
    Reader e("* D = \"x\" 0.25");
    ASSERT_TRUE(e.r.Next());
    EXPECT_TRUE(e.r.ReadDouble(&d));
    EXPECT_DOUBLE_EQ(d, 0.25);
}

TEST(TextPropertyReader, SourcesAndNames)
{
    FileHooks::SetDefaults();
    TestSupport::TempDir dir;
    std::string path = dir.Write("Game.txt", std::string("* GoTo = \"Level1\"\n"));
    TextPropertyReader fromFile(path.c_str());
    EXPECT_STREQ(fromFile.GetSourceName(), path.c_str());
    ASSERT_TRUE(fromFile.Next());
    EXPECT_TRUE(fromFile.IsKey("goto"));
    EXPECT_TRUE(fromFile.ValueIs("LEVEL1"));
    EXPECT_EQ(fromFile.GetRawSize(), 18);

    TextPropertyReader none;
    EXPECT_STREQ(none.GetSourceName(), "");
    EXPECT_TRUE(none.AtEnd());
    EXPECT_FALSE(none.Next());
    EXPECT_FALSE(none.OpenFile((dir / "missing.txt").c_str()));
    EXPECT_TRUE(none.AtEnd());

    Tokenizer shared;
    std::string text = "* A = 1";
    shared.OpenMemory(text.data(), int32_t(text.size()));
    TextPropertyReader attached;
    ASSERT_TRUE(attached.AttachTokenizer(&shared));
    EXPECT_EQ(attached.GetSourceName(), nullptr);
    EXPECT_EQ(attached.IsBinary(), 0);
    ASSERT_TRUE(attached.Next());
    EXPECT_EQ(shared.GetPosition(), 7);
}

// A kept entry put back reads its value as the scan did, and the entry
// read after it is read afresh.
TEST(TextPropertyReader, KeptEntriesReadTheirValuesAgain)
{
    const char* values[] = {"5", "-0", "2.5", "\" 7.25 \"", "\"1e3\"", "\"17x\"", "\"\"", "99999999999"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        std::string text = std::string("* V = ") + value + " * W = 3";
        Reader first(text);
        ASSERT_TRUE(first.r.Next());
        float expected = -1;
        int ok = first.r.GetFloat(&expected);
        TextPropertyReader::KeptEntry kept;
        first.r.KeepEntry(kept);

        Reader again(text);
        again.r.RestoreEntry(kept);
        float f = -1;
        EXPECT_EQ(again.r.GetFloat(&f), ok);
        EXPECT_EQ(std::memcmp(&f, &expected, sizeof f), 0);
        ASSERT_TRUE(again.r.Next());
        EXPECT_TRUE(again.r.GetFloat(&f));
        EXPECT_EQ(f, 3.0f);
    }
}

// The text syntax put together by hand: entries, an index, comments of both
// kinds, CRLF line ends, a block whose '{' follows a ';' comment line, a
// block under a number, vectors in braces with commas, and case that only
// the key loses.
TEST(TextPropertyReader, TheSyntaxFieldByField)
{
    auto line = [](const std::string& s) { return s + "\r\n"; };
    std::string text;
    text += line("# header line * Hidden = 1");
    text += line("*Speed = 12.5 ; trailing note * Gone = 2");
    text += line("* Slot[3] : 7");
    text += line("* Name = \"Mixed Case, kept\"");
    text += line("* Word = Unquoted");
    text += line("* Big = -1.5e3");
    text += line("* Object = \"Door\"");
    text += line("; a note between the value and its block");
    text += line("{");
    text += line("  * Pos = { 1.0, -2.5 , 3 }");
    text += line("  * Layer = 4 {");
    text += line("    * Deep = \"x\"");
    text += line("  }");
    text += line("}");
    text += "* Tail = 1";  // no line end at the end of the data
    Reader r(text);

    struct Entry {
        const char* key;
        int32_t index;
        int32_t depth;
        int32_t streamDepth;  // after the entry's value (and its '{')
        const char* value;
    };
    const Entry entries[] = {
        {"SPEED", 0, 0, 0, "12.5"},       {"SLOT", 3, 0, 0, "7"},  {"NAME", 0, 0, 0, "Mixed Case, kept"},
        {"WORD", 0, 0, 0, ""},            {"BIG", 0, 0, 0, "-1.5e3"}, {"OBJECT", 0, 0, 1, "Door"},
        {"POS", 0, 1, 2, ""},             {"LAYER", 0, 1, 2, "4"}, {"DEEP", 0, 2, 2, "x"},
        {"TAIL", 0, 0, 0, "1"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(r.r.Next());
        EXPECT_STREQ(r.r.GetKey(), e.key);
        EXPECT_EQ(r.r.GetIndex(), e.index);
        EXPECT_EQ(r.r.GetDepth(), e.depth);
        EXPECT_EQ(r.r.GetStreamDepth(), e.streamDepth);
        EXPECT_STREQ(r.r.GetValueText(), e.value);
        if (r.r.IsKey("Speed")) {
            float f = 0;
            EXPECT_TRUE(r.r.GetFloat(&f));
            EXPECT_EQ(f, 12.5f);
            EXPECT_EQ(r.r.GetEntry().numberKind, 1);
            EXPECT_STREQ(r.r.GetEntry().rawKey, "Speed");
        } else if (r.r.IsKey("Slot")) {
            int32_t i = 0;
            EXPECT_TRUE(r.r.GetInt(&i));
            EXPECT_EQ(i, 7);
        } else if (r.r.IsKey("Big")) {
            float f = 0;
            EXPECT_TRUE(r.r.GetFloat(&f));
            EXPECT_EQ(f, -1500.0f);
            int32_t i = 0;
            EXPECT_FALSE(r.r.GetInt(&i));
        } else if (r.r.IsKey("Pos")) {
            Vec3 v{0, 0, 0};
            ASSERT_TRUE(r.r.ReadVec3(&v));
            EXPECT_EQ(v.x, 1.0f);
            EXPECT_EQ(v.y, -2.5f);
            EXPECT_EQ(v.z, 3.0f);
        }
    }
    EXPECT_FALSE(r.r.Next());
    EXPECT_TRUE(r.r.AtEnd());

    // What the writer makes of a small input, line by line.
    Tools::PropertyTextWriter w;
    w.Int("Id", -3);
    w.Float("Speed", 2.0f, 2);
    w.Text("Name", "Door One");
    w.BeginBlock("Object", "Door");
    w.Vector("Pos", {1.0f, -0.5f});
    w.Comment("note");
    w.EndBlock();
    EXPECT_EQ(w.Str(), "* Id = -3\n"
                       "* Speed[2] = 2.0\n"
                       "* Name = \"Door One\"\n"
                       "* Object = \"Door\"\n"
                       "{\n"
                       "  * Pos = { 1.0 -0.5 }\n"
                       "  ; note\n"
                       "}\n");
}

} // namespace

// A number out of range is a slip in a file: its file and line are named
// once by a reader, however often the entry is asked again, and again by
// the next reader of the file (a reload, a second level, a test run again).
TEST(TextPropertyReader, ANumberOutOfRangeIsNamedOnceAReaderWithItsLine)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    const std::string text = "* Fine = 3\n* SpawnSpeedOutOfRange = 1e39\n* WrappedCountOutOfRange = -2147483649\n";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        h.ClearStdout();
        Reader r(text);
        for (int ask = 0; ask < 2; ++ask) {
            r.r.OpenMemory(r.text.data(), int32_t(r.text.size()));
            while (r.r.Next()) {
                float f;
                int32_t i;
                if (r.r.IsKey("SpawnSpeedOutOfRange"))
                    r.r.GetFloat(&f);
                else
                    r.r.GetInt(&i);
            }
        }
        const std::string out = h.Stdout();
        for (const char* line : {"line 2: SpawnSpeedOutOfRange = 1e39 is out of range and not taken.",
                                 "line 3: WrappedCountOutOfRange = -2147483649 is out of range and not taken."}) {
            const size_t at = out.find(line);
            EXPECT_NE(at, std::string::npos) << out;
            EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "once: " << out;
        }
        EXPECT_EQ(out.find("Fine"), std::string::npos) << out;
    }
}

// A vector begun with a component beyond the float range, or no plain
// decimal, is refused with its line; one of fewer numbers than asked for too.
TEST(TextPropertyReader, AVectorWithAComponentOutOfRangeIsRefusedWithALine)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.ClearStdout();
    Reader r("* PosA = { 1.0 2.0 3.0 }\n* PosB = { 1.0 1e39 2.0 }\n* PosC = { 1.0 340282346638528859811704183484516925440000.0 2.0 }\n");
    Vec3 v{7, 7, 7};
    ASSERT_TRUE(r.r.Next());
    EXPECT_TRUE(r.r.ReadVec3(&v));
    EXPECT_EQ(h.Stdout(), "");
    for (const char* key : {"PosB", "PosC"}) {
        SCOPED_TRACE(key);
        h.ClearStdout();
        ASSERT_TRUE(r.r.Next());
        v = Vec3{7, 7, 7};
        EXPECT_FALSE(r.r.ReadVec3(&v));
        EXPECT_EQ(v.y, 7.0f);
        EXPECT_NE(h.Stdout().find(std::string(key) + " = {"), std::string::npos) << h.Stdout();
        EXPECT_NE(h.Stdout().find(std::string(key) == "PosB"
                                      ? "has 1e39, a number with an exponent, which a vector does not take; not taken."
                                      : "has a number beyond the float range and is not taken."),
                  std::string::npos)
            << h.Stdout();
    }
}

// A float key names a number out of range exactly where strtod reads it as
// no finite float.
TEST(TextPropertyReader, NumbersAreNamedOutOfRangeWhereStrtodReadsNoFiniteFloat)
{
    const std::string nines38(38, '9');
    const struct {
        std::string value;
        bool outOfRange;
    } cases[] = {
        {"123.25", false},
        {"-0.5", false},
        {"+7.", false},
        {".5", false},
        {nines38 + ".5", false},          // about 1e38: below the float's largest
        {"9" + nines38 + ".5", true},     // 39 digits: 1e39
        {"-9" + nines38 + ".0", true},
        {"3.4e38", false},
        {"3.5e38", true},
        {"1E999", true},                  // a whole number by its text, endless as a real
        {"2147483647", false},
        {"0.0000000001", false},
    };
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    int index = 0;
    for (const auto& c : cases) {
        h.ClearStdout();
        // A key of its own, so that no earlier report of the line stands in.
        const std::string key = "PlainDecimalCase" + std::to_string(index++);
        Reader r("* " + key + " = " + c.value + "\n");
        while (r.r.Next()) {
            float f = 0;
            r.r.GetFloat(&f);
        }
        const bool named = h.Stdout().find(key + " = " + c.value + " is out of range") != std::string::npos;
        EXPECT_EQ(named, c.outOfRange) << c.value << ": " << h.Stdout();
    }
}

namespace {

// One entry of a file read with one getter: the value taken, or the line
// that names the refusal (after "<file>, line <n>: <key> = <value> ").
struct ValueCase {
    const char* getter;  // int, float, byte, short, bool, vec3
    const char* value;
    int ok;
    const char* taken;   // the value read, as text ("1,2,3" for a vector)
    const char* line;    // null: none
};

std::string ReadWith(TextPropertyReader& r, const char* getter, int* ok)
{
    const std::string g = getter;
    if (g == "int" || g == "bool") {
        int32_t v = -99;
        *ok = g == "int" ? r.GetInt(&v) : r.GetBool(&v);
        return std::to_string(v);
    }
    if (g == "byte") {
        uint8_t v = 99;
        *ok = r.GetByte(&v);
        return std::to_string(v);
    }
    if (g == "short") {
        int16_t v = 99;
        *ok = r.GetShort(&v);
        return std::to_string(v);
    }
    char text[96];
    if (g == "float") {
        float v = -99.0f;
        *ok = r.GetFloat(&v);
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }
    Vec3 v{-99, -99, -99};
    *ok = r.ReadVec3(&v);
    std::snprintf(text, sizeof text, "%g,%g,%g", double(v.x), double(v.y), double(v.z));
    return text;
}

} // namespace

// Every kind of value read through a file: what each getter takes, and the
// line of each refusal, naming the file as it is on disk (opened by another
// spelling), the entry's line, its key and its value as written.
TEST(TextPropertyReader, EveryValueIsTakenOrRefusedWithALine)
{
    const char* const kNotWhole = "is not a whole number and not taken.";
    const char* const kRange = "is out of range and not taken.";
    const char* const kNoNumber = "is not a number and not taken.";
    const ValueCase cases[] = {
        {"int", "7", 1, "7", nullptr},
        {"int", "\"7\"", 1, "7", nullptr},
        {"int", "-2147483648", 1, "-2147483648", nullptr},
        {"int", "2147483648", 0, "-99", kRange},
        {"int", "\"2147483648\"", 0, "-99", kRange},
        {"int", "0x7f", 0, "-99", kNotWhole},
        {"int", "1e3", 0, "-99", kNotWhole},
        {"int", "2.5", 0, "-99", kNotWhole},
        {"int", "12abc", 0, "-99", kNotWhole},
        {"int", "\"12abc\"", 0, "-99", kNotWhole},
        {"int", "nan", 0, "-99", kNotWhole},
        {"int", "abc", 0, "-99", kNotWhole},
        {"int", "\"\"", 0, "-99", kNotWhole},
        {"float", "2.5", 1, "2.5", nullptr},
        {"float", "5", 1, "5", nullptr},
        {"float", "1e2", 1, "100", nullptr},
        {"float", "\"7\"", 1, "7", nullptr},
        {"float", "1e-45", 1, "1.4013e-45", nullptr},
        {"float", "1e-46", 1, "0", "is nearer 0 than a float holds; 0 is taken."},
        {"float", "-1.0e-50", 1, "-0", "is nearer 0 than a float holds; 0 is taken."},
        {"float", "0.0e-50", 1, "0", nullptr},
        {"float", "1e39", 0, "-99", kRange},
        {"float", "-3.5e38", 0, "-99", kRange},
        {"float", "\"1e39\"", 0, "-99", kRange},
        {"float", "1.0f", 0, "-99", kNoNumber},
        {"float", "0x10", 0, "-99", kNoNumber},
        {"float", "nan", 0, "-99", kNoNumber},
        {"float", "inf", 0, "-99", kNoNumber},
        {"float", "-inf", 0, "-99", kNoNumber},
        {"float", "\"12abc\"", 0, "-99", kNoNumber},
        {"byte", "255", 1, "255", nullptr},
        {"byte", "-128", 1, "128", nullptr},
        {"byte", "256", 0, "99", "is beyond 8 bits and not taken."},
        {"byte", "-129", 0, "99", "is beyond 8 bits and not taken."},
        {"byte", "abc", 0, "99", kNotWhole},
        {"short", "65535", 1, "-1", nullptr},
        {"short", "-32768", 1, "-32768", nullptr},
        {"short", "65536", 0, "99", "is beyond 16 bits and not taken."},
        {"short", "-32769", 0, "99", "is beyond 16 bits and not taken."},
        {"bool", "\"true\"", 1, "1", nullptr},
        {"bool", "0", 1, "0", nullptr},
        {"bool", "yes", 0, "-99", "is neither a whole number nor true or false and not taken."},
        {"vec3", "{ 1.0 2 -3.5 }", 1, "1,2,-3.5", nullptr},
        {"vec3", "{ 1e2 -1.5 8.0 }", 0, "-99,-99,-99",
         "has 1e2, a number with an exponent, which a vector does not take; not taken."},
        {"vec3", "{ 0.0 1e2 0.0 }", 0, "-99,-99,-99",
         "has 1e2, a number with an exponent, which a vector does not take; not taken."},
        {"vec3", "{ nan 0.0 0.0 }", 0, "-99,-99,-99", "has nan where a number goes and is not taken."},
        {"vec3", "{ 1.0 340282346638528859811704183484516925440000.0 2.0 }", 0, "-99,-99,-99",
         "has a number beyond the float range and is not taken."},
        {"vec3", "{ }", 0, "-99,-99,-99", "has fewer than 3 numbers and is not taken."},
        {"vec3", "{ 1.0 2.0 }", 0, "-99,-99,-99", "has fewer than 3 numbers and is not taken."},
        {"vec3", "{ -3.0 -1.5 11.0 4.0 }", 1, "-3,-1.5,11", "has more than 3 numbers; its first 3 are taken."},
        {"vec3", "0.0 90.0 0.0", 0, "-99,-99,-99", "has no braces around its 3 numbers and is not taken."},
    };
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    FileHooks::SetDefaults();
    TestSupport::TempDir dir;
    std::string text = "; one entry a line\n";
    for (const ValueCase& c : cases)
        text += std::string("* Value = ") + c.value + "\n";
    const std::string path = dir.Write("Values.Txt", text);
    for (size_t n = 0; n < std::size(cases); ++n) {
        const ValueCase& c = cases[n];
        SCOPED_TRACE(std::string(c.getter) + " " + c.value);
        // A reader of its own for each entry: a reader names a few lines only.
        TextPropertyReader r;
        ASSERT_TRUE(r.OpenFile((dir / "values.txt").c_str()));
        for (size_t skip = 0; skip <= n; ++skip)
            ASSERT_TRUE(r.Next());
        h.ClearStdout();
        int ok = -1;
        EXPECT_EQ(ReadWith(r, c.getter, &ok), c.taken);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(h.Stdout(), c.line ? path + ", line " + std::to_string(n + 2) + ": Value = " + c.value + " " +
                                           c.line + "\n"
                                     : std::string());
    }
}
