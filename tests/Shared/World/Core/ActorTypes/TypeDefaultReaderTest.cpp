#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/WorldTestSupport.h"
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
        bool taken = Actor::ReadProperty(reader);
        line += taken ? " taken" : " refused";
        lines.push_back(line);
        return taken;
    }

    std::vector<std::string> lines;

private:
    static std::string Describe(PropertyReader& reader)
    {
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
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof(Vec3)), 0);
}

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
        ASSERT_NE(uint8_t(defaults.CStr()[0]), 0x01);
        int32_t start = 0;
        while (start < defaults.Length()) {
            int32_t length = int32_t(std::strlen(defaults.CStr() + start));
            TextPropertyReader reader;
            if (length > 0 && reader.OpenMemory(defaults.CStr() + start, length))
                if (!reader.Next() || !actor.ReadProperty(reader))
                    reader.LogRejected("  Type default");
            start += length + 1;
        }
        reference = OutcomeOf(actor, log.Count("Type default"));
    }
    ASSERT_GE(reference.lines.size(), 10u);
    EXPECT_EQ(reference.health, 12.5f);
    EXPECT_EQ(reference.id, 9);

    for (int i = 0; i < 3; ++i) {
        LogLines log;
        RecordingActor actor;
        type->ApplyDefaults(&actor);
        Outcome outcome = OutcomeOf(actor, log.Count("Type default"));
        actor.SetType(nullptr);
        SCOPED_TRACE(i);
        ExpectSame(outcome, reference);
    }
}

INSTANTIATE_TEST_SUITE_P(MovingOn, KeptTypeDefaults, ::testing::Bool());
