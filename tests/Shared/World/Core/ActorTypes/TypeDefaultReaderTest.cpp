/*
 * Tests how the variables kept by an actor type reach the actors it is applied to, from text in
 * memory, a text file and a binary file. The first test builds a reference by opening each piece
 * of the kept text by hand, then expects ApplyDefaults to give three actors the same answers. The
 * other two send a table of good and bad values through two actors and hold the log against that
 * table. Both actor doubles override ReadProperty and write down what the reader told them.
 * Services and game must stand before a type is loaded, and each actor given a type lets go of it
 * before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Support/TempDir.h"
#include "tools/ActorTypeWriter.h"

using namespace WorldTest;
using Tools::ActorTypeDescription;
using Tools::PropertyNode;

namespace {

// Writes down every answer its reader gives for each key before the base
// actor reads it; "VEC" also reads the vector that follows its value in the
// text, "SKIP" moves on to the next entry.
class RecordingActor : public Actor {
public:
    bool ReadProperty(PropertyReader& reader) override
    {
        // Described before the actor does anything else, so the line shows the entry as the type
        // handed it over; the extra reads below may move the reader.
        std::string line = Describe(reader);
        if (reader.IsKey("VEC")) {
            Vec3 v{};
            int read = reader.ReadVec3(&v);
            line += " vec " + std::to_string(read) + " " + std::to_string(v.x) + "," + std::to_string(v.z);
        }
        if (reader.IsKey("SKIP")) {
            int moved = reader.Next();
            line += " next " + std::to_string(moved) + " " + Describe(reader);
        }
        // The base class reads last, from wherever the reader now stands. After a SKIP that moved
        // on, taken or refused therefore speaks of the entry moved to, not of SKIP.
        bool taken = Actor::ReadProperty(reader);
        line += taken ? " taken" : " refused";
        lines.push_back(line);
        return taken;
    }

    std::vector<std::string> lines;

private:
    static std::string Describe(PropertyReader& reader)
    {
        // The start values below differ from what the entries hold, so a getter that fails but
        // still writes to its argument shows up in the line as well.
        std::string line = std::string(reader.GetKey()) + "[" + std::to_string(reader.GetIndex()) + "] d" +
                           std::to_string(reader.GetDepth()) + " end" + std::to_string(reader.AtEnd()) + " '" +
                           reader.GetValueText() + "'";
        int32_t i = -1;
        float f = -1.0f;
        int32_t b = -1;
        uint8_t byte = 0;
        int16_t shortValue = 0;
        double d = -1.0;
        String s;
        // Each request made before its result is written down.
        int answers[] = {reader.GetInt(&i),     reader.GetFloat(&f),          reader.GetBool(&b),
                         reader.GetByte(&byte), reader.GetShort(&shortValue), reader.GetDouble(&d),
                         reader.GetString(s),   reader.ValueIs("true")};
        line += " i" + std::to_string(answers[0]) + ":" + std::to_string(i);
        line += " f" + std::to_string(answers[1]) + ":" + std::to_string(f);
        line += " b" + std::to_string(answers[2]) + ":" + std::to_string(b);
        line += " y" + std::to_string(answers[3]) + ":" + std::to_string(byte);
        line += " h" + std::to_string(answers[4]) + ":" + std::to_string(shortValue);
        line += " g" + std::to_string(answers[5]) + ":" + std::to_string(d);
        line += " s" + std::to_string(answers[6]) + ":" + s.CStr();
        line += " true" + std::to_string(answers[7]);
        return line;
    }
};

struct Outcome {
    std::vector<std::string> lines;
    int rejected;
    int32_t id;
    uint32_t category;
    float health;
    std::string name;
    Vec3 position;
};

// An actor without health info is written as -1, which keeps it apart from one whose health was
// read. The lines are copied, so the outcome outlives the actor.
Outcome OutcomeOf(const RecordingActor& actor, int rejected)
{
    return {actor.lines, rejected, actor.id, actor.category, actor.health ? actor.health->health : -1.0f,
            actor.GetName(), actor.position};
}

void ExpectSame(const Outcome& a, const Outcome& b)
{
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.rejected, b.rejected);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.category, b.category);
    EXPECT_EQ(a.health, b.health);
    EXPECT_EQ(a.name, b.name);
    // Compared byte for byte, which is stricter than the float comparisons above: 0.0 and -0.0
    // would differ here.
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof(Vec3)), 0);
}

// The services are declared before the game, so they are built first and destroyed last, and the
// game has them for its whole life. The parameter says whether the SKIP entry is in the text.
class KeptTypeDefaults : public ::testing::TestWithParam<bool> {
protected:
    ServicesScope services;
    TestGame game;
};

} // namespace

// The defaults kept once per type give every actor the answers a reader
// opened on each piece of the text gives: values read as each kind, reads
// past the value, and an actor that moves on to the next entry.
TEST_P(KeptTypeDefaults, EveryActorGetsTheAnswersOfTheText)
{
    const bool skip = GetParam();
    ActorTypeDescription t;
    t.name = "types\\answers.atr";
    t.hasVariables = true;
    t.variables = {PropertyNode::Float("Health", 12.5f), PropertyNode::Int("Type", 3),
                   PropertyNode::Text("Name", "named"), PropertyNode::Text("Flag", "true"),
                   PropertyNode::Text("Odd", "12abc"), PropertyNode::Float("Neg", -0.5f),
                   PropertyNode::Int("Indexed", -7, 2), PropertyNode::Vector("Pos", {1.5f, -2.0f, 3.25f}),
                   PropertyNode::Trailing("VEC", "v", {4.0f, 5.0f, 6.0f})};
    // SKIP goes in directly before Id, so an actor that moves on from it is tried with a known
    // entry next in the list.
    if (skip)
        t.variables.push_back(PropertyNode::Int("SKIP", 1));
    t.variables.push_back(PropertyNode::Int("Id", 9));
    t.variables.push_back(PropertyNode::Int("Bogus", 1));
    std::string text = Tools::ActorTypeText({t});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);

    // The reference: each piece of the defaults opened and read in turn.
    Outcome reference;
    {
        LogLines log;
        RecordingActor actor;
        const String& defaults = type->GetDefaultVariables();
        ASSERT_FALSE(defaults.IsEmpty());
        // The walk below takes the defaults as pieces of text that each end in a zero byte, so the
        // test stops here if they begin with 0x01.
        ASSERT_NE(uint8_t(defaults.CStr()[0]), 0x01);
        // Start steps over each piece and its zero byte. For "ab", zero, "cd", of length 5, it
        // goes 0, 3, 6 and the loop ends. An empty piece has length 0, opens no reader and moves
        // start by one.
        int32_t start = 0;
        while (start < defaults.Length()) {
            int32_t length = int32_t(std::strlen(defaults.CStr() + start));
            // A fresh reader for each piece, so no position or depth carries over. A piece without
            // an entry and an entry the actor refuses are both logged under the words that are
            // counted for the outcome.
            TextPropertyReader reader;
            if (length > 0 && reader.OpenMemory(defaults.CStr() + start, length))
                if (!reader.Next() || !actor.ReadProperty(reader))
                    reader.LogRejected("  Type default");
            start += length + 1;
        }
        reference = OutcomeOf(actor, log.Count("Type default"));
    }
    // Nine variables come before the optional SKIP, and Id and Bogus make eleven. Asking for ten
    // lines, and for two known values, keeps the comparison below from passing on two empty
    // outcomes.
    ASSERT_GE(reference.lines.size(), 10u);
    EXPECT_EQ(reference.health, 12.5f);
    EXPECT_EQ(reference.id, 9);

    // Repeated because the type keeps its defaults between actors: a round that used up or changed
    // them would make a later one differ. Each round has its own log, so refusals are counted per
    // actor.
    for (int i = 0; i < 3; ++i) {
        LogLines log;
        RecordingActor actor;
        type->ApplyDefaults(&actor);
        Outcome outcome = OutcomeOf(actor, log.Count("Type default"));
        // The outcome is already copied, so taking the type off the actor cannot alter what is
        // compared.
        actor.SetType(nullptr);
        SCOPED_TRACE(i);
        ExpectSame(outcome, reference);
    }
}

// Bool gives false and true, so the test runs once without SKIP and once with it.
INSTANTIATE_TEST_SUITE_P(MovingOn, KeptTypeDefaults, ::testing::Bool());

namespace {

// Reads each default by the first letter of its key: I an int, F a float,
// B a byte, S a short; writes down what it took.
class ProbeActor : public Actor {
public:
    bool ReadProperty(PropertyReader& reader) override
    {
        const std::string key = reader.GetKey();
        // Doubles as the mark of failure: it stays when the getter for the first letter says no,
        // or when no branch knows the letter, and the return value is drawn from it. The base
        // actor is never asked.
        std::string taken = "refused";
        int32_t i = 0;
        float f = 0.0f;
        uint8_t b = 0;
        int16_t s = 0;
        // Holds the %g form, which writes 2.5 as "2.5" and 5 as "5" where std::to_string would add
        // zeros up to six decimals.
        char text[64];
        if (key[0] == 'I' && reader.GetInt(&i))
            taken = std::to_string(i);
        else if (key[0] == 'F' && reader.GetFloat(&f))
            taken = (std::snprintf(text, sizeof text, "%g", double(f)), text);
        else if (key[0] == 'B' && reader.GetByte(&b))
            taken = std::to_string(b);
        else if (key[0] == 'S' && reader.GetShort(&s))
            taken = std::to_string(s);
        values[key] = taken;
        return taken != "refused";
    }
    std::map<std::string, std::string> values;
};

} // namespace

// A type file's variables are kept as quoted text and read for every actor
// of the type: each refusal is named once, with the type file as it is on
// disk, the variable's line and key, and its value as the file writes it.
TEST(TypeDefaults, EveryRefusedVariableIsNamedWithItsFileLineAndKey)
{
    ServicesScope services;
    TestGame game;
    // Being taken and being logged are separate columns: FTiny is taken as 0 and still logged,
    // since 1e-46 is under half the smallest float, about 1.4e-45. IBig and ILow lie one step
    // outside the 32-bit range, and 1e39 is beyond the largest float, about 3.4e38.
    const struct {
        const char* key;
        const char* value;
        const char* taken;
        const char* line;  // null: none
    } cases[] = {
        {"IGood", "7", "7", nullptr},
        {"IQuoted", "\"7\"", "7", nullptr},
        {"IHex", "0x7f", "refused", "is not a whole number and not taken."},
        {"IBig", "2147483648", "refused", "is out of range and not taken."},
        {"ILow", "-2147483649", "refused", "is out of range and not taken."},
        {"IExp", "1e39", "refused", "is not a whole number and not taken."},
        {"IPoint", "2.5", "refused", "is not a whole number and not taken."},
        {"IFloat", "1.0f", "refused", "is not a whole number and not taken."},
        {"INan", "nan", "refused", "is not a whole number and not taken."},
        {"IWord", "abc", "refused", "is not a whole number and not taken."},
        {"IText", "\"12abc\"", "refused", "is not a whole number and not taken."},
        {"FGood", "2.5", "2.5", nullptr},
        {"FWhole", "5", "5", nullptr},
        {"FFloat", "1.0f", "refused", "is not a number and not taken."},
        {"FBig", "1e39", "refused", "is out of range and not taken."},
        {"FLow", "-1e39", "refused", "is out of range and not taken."},
        {"FHex", "0x10", "refused", "is not a number and not taken."},
        {"FNan", "nan", "refused", "is not a number and not taken."},
        {"FInf", "inf", "refused", "is not a number and not taken."},
        {"FTiny", "1e-46", "0", "is nearer 0 than a float holds; 0 is taken."},
        {"BGood", "200", "200", nullptr},
        {"BBig", "300", "refused", "is beyond 8 bits and not taken."},
        {"SBig", "70000", "refused", "is beyond 16 bits and not taken."},
    };
    std::string text = "* Actor = \"Odd.atr\"\n{\n  * Actor_Variables = \"\"\n  {\n";
    for (const auto& c : cases)
        text += std::string("    * ") + c.key + " = " + c.value + "\n";
    text += "  }\n}\n";
    TestSupport::TempDir dir;
    const std::string path = dir.Write("Types/Odd.atr", text);
    // Asked for in lower case although the file was written as Types/Odd.atr. The log is checked
    // against path, so it has to carry the spelling on disk, not the one asked for.
    ActorType* type = game.GetTypeCache()->Load((dir / "types/odd.atr").c_str());
    ASSERT_NE(type, nullptr);
    // One log spans both actors, so a count of 1 below also proves that the second actor brought
    // no second line.
    LogLines log;
    for (int actor = 0; actor < 2; ++actor) {
        SCOPED_TRACE(actor);
        ProbeActor probe;
        type->ApplyDefaults(&probe);
        probe.SetType(nullptr);
        for (const auto& c : cases) {
            std::string key = c.key;
            // The keys are looked up in capitals, IGood as IGOOD. The cast is needed because
            // toupper is undefined for a negative char.
            for (char& ch : key)
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            // A key the actor was never given reads as an empty string here, which matches neither
            // a value nor "refused".
            EXPECT_EQ(probe.values[key], c.taken) << c.key;
        }
    }
    int line = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string named = path + ", line " + std::to_string(line++) + ": " + c.key + " = " + c.value + " ";
        // The prefix is counted alone first, then with its reason: together they show that the
        // variable's one line is the expected one and that good values have none.
        EXPECT_EQ(log.Count(named), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(log.Count(named + c.line), 1);
        }
    }
}

// A binary type file's variables are records read for every actor of the
// type: each refusal is named once, with the type file as it is on disk,
// the record's offset in the file and its key.
TEST(TypeDefaults, EveryRefusedBinaryVariableIsNamedWithItsFileOffsetAndKey)
{
    ServicesScope services;
    TestGame game;
    // The narrow kinds take signed and unsigned spellings of their width: -128 comes out as the
    // byte 128 and 65535 as the short -1, while 300 and -129 fit neither spelling of a byte.
    const struct {
        PropertyNode node;
        const char* taken;
        const char* line;  // after "<key> ", null: none
    } cases[] = {
        {PropertyNode::Int("IGood", 7), "7", nullptr},
        {PropertyNode::Float("FGood", 2.5f), "2.5", nullptr},
        {PropertyNode::Float("FNan", std::numeric_limits<float>::quiet_NaN()), "refused",
         "is no finite number and not taken."},
        {PropertyNode::Int("BGood", 200), "200", nullptr},
        {PropertyNode::Int("BLow", -128), "128", nullptr},
        {PropertyNode::Int("BBig", 300), "refused", "= 300 is beyond 8 bits and not taken."},
        {PropertyNode::Int("BBelow", -129), "refused", "= -129 is beyond 8 bits and not taken."},
        {PropertyNode::Int("SGood", 65535), "-1", nullptr},
        {PropertyNode::Int("SBig", 70000), "refused", "= 70000 is beyond 16 bits and not taken."},
    };
    ActorTypeDescription odd;
    odd.name = "Odd.atr";
    odd.hasVariables = true;
    for (const auto& c : cases)
        odd.variables.push_back(c.node);
    TestSupport::TempDir dir;
    // The bytes are kept after writing because the expected offsets are searched for in them
    // below.
    const std::vector<uint8_t> bytes = Tools::ActorTypeBinary({odd});
    const std::string path = dir.Write("Types/Odd.atr", bytes);
    ActorType* type = game.GetTypeCache()->Load((dir / "types/odd.atr").c_str());
    ASSERT_NE(type, nullptr);
    LogLines log;
    for (int actor = 0; actor < 2; ++actor) {
        SCOPED_TRACE(actor);
        ProbeActor probe;
        type->ApplyDefaults(&probe);
        probe.SetType(nullptr);
        for (const auto& c : cases)
            EXPECT_EQ(probe.values[c.node.Key()], c.taken) << c.node.Key();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node.Key());
        // A record of a one-byte size: its header byte, depth, size and key
        // length stand before its key and the key's zero byte.
        const std::string key = c.node.Key() + std::string(1, '\0');
        // The zero byte at the end of the search key stops a match on a longer key that merely
        // begins the same. A key found at byte 40 puts its record at offset 36.
        const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
        ASSERT_NE(at, bytes.end());
        const std::string named = "Property stream [" + path + "], the record at offset " +
                                  std::to_string(at - bytes.begin() - 4) + ": " + c.node.Key() + " ";
        EXPECT_EQ(log.Count(named), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(log.Count(named + c.line), 1);
        }
    }
}
