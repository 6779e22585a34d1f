/*
 * Fills one struct from a text stream and from a binary stream through a single property table and
 * demands the same result from both. Two writers build matching input, Fill drives a reader's Next
 * and ReadTableProperty to the end of the data, and ExpectThing compares the fields with fixed
 * values, so an entry, its table row and its expectation have to change together. Further tests
 * cover refused values, booleans kept in one bit, the log lines and reads that name their key. The
 * log test works through a global callback and a global list of lines.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "tools/BinaryPropertyWriter.h"
#include "tools/PropertyTextWriter.h"

namespace {

using Tools::BinaryPropertyWriter;
using Tools::PropertyTextWriter;

// The defaults are picked so that a wrong store shows: ignored must still be 99 afterwards, flag
// must go from 5 to exactly 1, and the mask fields start with other bits set that have to survive.
struct Thing {
    int32_t id = 0;
    uint8_t byte2 = 0;
    int16_t short2 = 0;
    int32_t int4 = 0;
    uint8_t byte = 0;
    int16_t shortValue = 0;
    int32_t ignored = 99;
    int32_t flag = 5;
    uint8_t relRot = 0;
    uint8_t mask8 = 0x01;
    uint16_t mask16 = 0xFFFF;
    uint32_t turnOn = 0x1;
    float angle = 0;
    int32_t mode = -1;
    int32_t count = -1;
    String name;
    char tag[8] = {};
    float uv[2] = {};
    Vec3 scale{0, 0, 0};
    float color[4] = {};
    Quaternion rot{0, 0, 0, 0};
};

// Table rows hold the addresses of these constants, so they must live as long as the table. What
// one means depends on its row: a bit mask for a boolean, a factor for floats, a size for a char
// array or a list of names.
const uint8_t kMask8 = 0x04;
const uint16_t kMask16 = 0x0100;
const uint32_t kMask32 = 0x100;
const float kDegrees = 0.017453292f;
const float kDouble = 2.0f;
const float kHalf = 0.5f;
const int32_t kTagCapacity = sizeof(Thing::tag);
// The null name ends the list. Names match in any case: "fast" in the text and "FAST" in the
// binary data both give 2.
const PropertyEnumName kModes[] = {{"Slow", 1}, {"Fast", 2}, {nullptr, 0}};

// A row is a key, a type code, the offset of the field and an optional extra; the null key ends
// the table. Mode and Count share code 14: with a name list the value is looked up by name,
// without one the number itself is stored.
const PropertyTable kThingTable = {
    {"Id", 1, offsetof(Thing, id), nullptr},
    {"B2", 2, offsetof(Thing, byte2), nullptr},
    {"S2", 3, offsetof(Thing, short2), nullptr},
    {"a_fl", 4, offsetof(Thing, int4), nullptr},
    {"B5", 5, offsetof(Thing, byte), nullptr},
    {"S6", 6, offsetof(Thing, shortValue), nullptr},
    {"Skip", 7, offsetof(Thing, ignored), nullptr},
    {"Flag", 8, offsetof(Thing, flag), nullptr},
    {"RelRot", 9, offsetof(Thing, relRot), nullptr},
    {"M8", 10, offsetof(Thing, mask8), &kMask8},
    {"M16", 11, offsetof(Thing, mask16), &kMask16},
    {"TurnOn", 12, offsetof(Thing, turnOn), &kMask32},
    {"Angle", 13, offsetof(Thing, angle), &kDegrees},
    {"Mode", 14, offsetof(Thing, mode), kModes},
    {"Count", 14, offsetof(Thing, count), nullptr},
    {"Name", 15, offsetof(Thing, name), nullptr},
    {"Tag", 16, offsetof(Thing, tag), &kTagCapacity},
    {"UV", 17, offsetof(Thing, uv), &kDouble},
    {"Scale", 18, offsetof(Thing, scale), nullptr},
    {"Color", 19, offsetof(Thing, color), &kHalf},
    {"QRot", 20, offsetof(Thing, rot), nullptr},
    {nullptr, 0, 0, nullptr},
};

std::string ThingText()
{
    PropertyTextWriter w;
    w.Int("Id", 42);
    w.Int("B2", 200);
    w.Int("S2", -1234);
    // Spelled unlike the row's "a_fl" on purpose, since the key lookup has to ignore case.
    w.Int("A_FL", -7);
    w.Int("B5", 7);
    w.Int("S6", 300);
    w.Int("Skip", 1);
    w.Text("Flag", "TRUE");
    w.Int("RelRot", 1);
    w.Text("M8", "true");
    w.Text("M16", "false");
    w.Int("TurnOn", 1);
    w.Float("Angle", 90.0f);
    w.Text("Mode", "fast");
    w.Int("Count", 12);
    w.Text("Name", "Bob");
    // Ten characters for an eight-byte array: seven and the terminator fit, leaving "abcdefg".
    w.Text("Tag", "abcdefghij");
    w.Vector("UV", {0.5f, 0.25f});
    w.Vector("Scale", {1.0f, 2.0f, 3.0f});
    w.Vector("Color", {1.0f, 0.5f, 0.25f, 2.0f});
    w.Vector("QRot", {0.0f, 0.5f, 0.0f, 0.75f});
    // No row has this key, so it must come back from Fill as rejected, as Skip does although it
    // has a row.
    w.Int("Unknown", 3);
    return w.Str();
}

// Carries the values of ThingText in other storage widths, so the readers must convert to the type
// of the field and not copy the bytes of the entry.
std::vector<uint8_t> ThingBinary()
{
    BinaryPropertyWriter w;
    w.Int32s("Id", {42});
    w.UInt8s("B2", {200});
    w.Int16s("S2", {-1234});
    w.Int32s("a_fl", {-7});
    w.Int8s("B5", {7});
    w.Int16s("S6", {300});
    w.Int32s("Skip", {1});
    w.Text("Flag", "true");
    w.UInt8s("RelRot", {1});
    w.Text("M8", "TRUE");
    // A numeric 0 has to clear the masked bit just as the word "false" does in the text: 0xFFFF
    // without 0x0100 is 0xFEFF.
    w.Int8s("M16", {0});
    w.UInt16s("TurnOn", {1});
    w.Floats("Angle", {90.0f});
    w.Text("Mode", "FAST");
    w.Int32s("Count", {12});
    w.Text("Name", "Bob");
    w.Text("Tag", "abcdefghij");
    w.Floats("UV", {0.5f, 0.25f});
    w.Floats("Scale", {1.0f, 2.0f, 3.0f});
    w.Floats("Color", {1.0f, 0.5f, 0.25f, 2.0f});
    w.Floats("QRot", {0.0f, 0.5f, 0.0f, 0.75f});
    w.Int32s("Unknown", {3});
    return w.Bytes();
}

// Reads every entry through the table; returns the keys nobody took.
std::vector<std::string> Fill(PropertyReader& reader, Thing& thing)
{
    std::vector<std::string> rejected;
    while (reader.Next()) {
        // A result of 0 covers both a key without a row and a row that stored nothing.
        if (!reader.ReadTableProperty(&thing, kThingTable))
            rejected.push_back(reader.GetKey());
    }
    // Shows that the loop stopped because the data ran out.
    EXPECT_TRUE(reader.AtEnd());
    return rejected;
}

void ExpectThing(const Thing& t)
{
    EXPECT_EQ(t.id, 42);
    EXPECT_EQ(t.byte2, 200);
    EXPECT_EQ(t.short2, -1234);
    EXPECT_EQ(t.int4, -7);
    EXPECT_EQ(t.byte, 7);
    EXPECT_EQ(t.shortValue, 300);
    EXPECT_EQ(t.ignored, 99);
    EXPECT_EQ(t.flag, 1);
    EXPECT_EQ(t.relRot, 1);
    // The mask is added to what was there: 0x01 | 0x04 = 0x05.
    EXPECT_EQ(t.mask8, 0x05);
    EXPECT_EQ(t.mask16, 0xFEFF);
    EXPECT_EQ(t.turnOn, 0x101u);
    // 90 degrees times the row's factor of pi/180; the tolerance allows for float rounding.
    EXPECT_NEAR(t.angle, 1.5707963f, 1e-6f);
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.count, 12);
    EXPECT_STREQ(t.name.CStr(), "Bob");
    EXPECT_STREQ(t.tag, "abcdefg");  // cut to the array
    EXPECT_FLOAT_EQ(t.uv[0], 1.0f);
    EXPECT_FLOAT_EQ(t.uv[1], 0.5f);
    EXPECT_FLOAT_EQ(t.scale.y, 2.0f);
    EXPECT_FLOAT_EQ(t.scale.z, 3.0f);
    // The factor 0.5 applies to all four components, the last included: 2.0 becomes 1.0.
    EXPECT_FLOAT_EQ(t.color[0], 0.5f);
    EXPECT_FLOAT_EQ(t.color[3], 1.0f);
    EXPECT_FLOAT_EQ(t.rot.y, 0.5f);
    EXPECT_FLOAT_EQ(t.rot.w, 0.75f);
}

TEST(PropertyTable, TextAndBinaryFillTheSameFields)
{
    std::string text = ThingText();
    TextPropertyReader textReader;
    ASSERT_TRUE(textReader.OpenMemory(text.data(), int32_t(text.size())));
    Thing fromText;
    // The text reader hands out keys in capitals while the binary reader keeps them as written,
    // hence the two spellings of the same rejections.
    EXPECT_EQ(Fill(textReader, fromText), (std::vector<std::string>{"SKIP", "UNKNOWN"}));
    ExpectThing(fromText);

    std::vector<uint8_t> bytes = ThingBinary();
    BinaryPropertyReader binaryReader;
    ASSERT_TRUE(binaryReader.Attach(bytes.data(), int32_t(bytes.size())));
    Thing fromBinary;
    EXPECT_EQ(Fill(binaryReader, fromBinary), (std::vector<std::string>{"Skip", "Unknown"}));
    ExpectThing(fromBinary);
}

TEST(PropertyTable, WrongValuesLeaveFieldsAlone)
{
    PropertyTextWriter w;
    w.Text("TurnOn", "maybe");
    w.Text("Mode", "Medium");
    w.Text("Id", "12abc");
    w.Word("Name", "Unquoted");
    w.Text("Angle", "1e");
    std::string text = w.Str();
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    Thing t;
    t.name = "keep";
    std::vector<int> results;
    while (reader.Next())
        results.push_back(reader.ReadTableProperty(&t, kThingTable));
    // In the order written: TurnOn, Mode, Id, Name, Angle. Only Name counts as read, and its empty
    // value replaces "keep"; the refused ones leave their fields at the defaults.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(t.turnOn, 0x1u);
    EXPECT_EQ(t.mode, -1);
    EXPECT_EQ(t.id, 0);
    EXPECT_STREQ(t.name.CStr(), "");  // an unquoted word reads as empty
    EXPECT_EQ(t.angle, 0.0f);

    // A row of an unknown code stores nothing.
    const PropertyTable odd = {{"Id", 21, offsetof(Thing, id), nullptr}, {nullptr, 0, 0, nullptr}};
    TextPropertyReader r2;
    std::string one = "* Id = 4";
    r2.OpenMemory(one.data(), int32_t(one.size()));
    ASSERT_TRUE(r2.Next());
    EXPECT_EQ(r2.ReadTableProperty(&t, odd), 0);
    EXPECT_EQ(r2.FindTableRow(nullptr), nullptr);
    EXPECT_FALSE(r2.Next());
    // After Next has failed there is no current entry, so even a valid table stores nothing.
    EXPECT_EQ(r2.ReadTableProperty(&t, kThingTable), 0);
}

// Each case starts from a different pattern around bit 0x100. Clearing it in 0xFFFFFFFF gives
// 0xFFFFFEFF, and setting it in 0x80000000 gives 0x80000100, so the highest bit is kept too.
TEST(PropertyTable, Mask32BooleanTouchesOnlyItsBit)
{
    struct Case {
        const char* value;
        uint32_t before, after;
    } cases[] = {
        {"false", 0xFFFFFFFFu, 0xFFFFFEFFu},
        {"FALSE", 0x100u, 0x0u},
        {"true", 0x1u, 0x101u},
        {"True", 0x80000000u, 0x80000100u},
    };
    for (const Case& c : cases) {
        PropertyTextWriter w;
        w.Text("TurnOn", c.value);
        std::string text = w.Str();
        TextPropertyReader reader;
        reader.OpenMemory(text.data(), int32_t(text.size()));
        Thing t;
        t.turnOn = c.before;
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(reader.ReadTableProperty(&t, kThingTable), 1) << c.value;
        EXPECT_EQ(t.turnOn, c.after) << c.value;
    }
}

// The callback gets nothing but the line, so what it collects has to go into a global.
std::vector<std::string> g_lines;
void CollectLine(const char* line)
{
    g_lines.emplace_back(line);
}

TEST(PropertyReaderLog, FormatsOnlyWithACallback)
{
    std::string text = "* Speed[2] = 7 * Name = \"Bob\"";
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    ASSERT_TRUE(reader.Next());
    g_lines.clear();
    reader.LogRejected("Actor property");  // nothing installed: silent
    EXPECT_TRUE(g_lines.empty());
    g_propertyLogCallback = CollectLine;
    reader.LogRejected("Actor property");
    ASSERT_TRUE(reader.Next());
    reader.LogAccepted(nullptr);
    // Uninstalled before the comparison, so that later tests do not write into g_lines.
    g_propertyLogCallback = nullptr;
    // The index appears for Speed[2] and is left out for Name, which has none. A null subject
    // leaves just the indentation before "Accepted".
    EXPECT_EQ(g_lines, (std::vector<std::string>{"   Actor property ** ERROR ** Rejected: 'SPEED'[2] = '7'\n",
                                                 "    Accepted: 'NAME' = 'Bob'\n"}));
}

TEST(PropertyReaderKeyed, ReadOnlyTheirKey)
{
    std::vector<uint8_t> bytes;
    BinaryPropertyWriter w;
    w.Int32s("Health", {25});
    w.Text("Alive", "true");
    w.Int16s("Kind", {3});
    bytes = w.Bytes();
    BinaryPropertyReader r;
    r.Attach(bytes.data(), int32_t(bytes.size()));
    int32_t health = -1, alive = -1, kind = -1;
    ASSERT_TRUE(r.Next());
    // Another key gives false and leaves the output at -1, so a caller can try several keys on one
    // entry.
    EXPECT_FALSE(r.ReadKeyedInt("Speed", &health));
    EXPECT_EQ(health, -1);
    EXPECT_TRUE(r.ReadKeyedInt("HEALTH", &health));
    EXPECT_EQ(health, 25);
    EXPECT_TRUE(r.IsNotKey("Alive"));
    ASSERT_TRUE(r.Next());
    EXPECT_TRUE(r.ReadKeyedBool("alive", &alive));
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(r.ValueIs("TRUE"));
    ASSERT_TRUE(r.Next());
    // The stored 16-bit number is widened into the 32-bit output.
    EXPECT_TRUE(r.ReadKeyedEnum("Kind", &kind));
    EXPECT_EQ(kind, 3);
}

} // namespace
