// The binary entries' setters against ReadProperty: a level placing actors
// of every kind the game's and the engine's factories make, loaded with the
// setters on and off, leaves every actor in the same state bit for bit and
// takes and rejects the same entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/EngineActorKind.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/ActorStateCompare.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Support/TempDir.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

using Tools::InstanceActor;
using Tools::PropertyNode;

namespace {

std::vector<std::string>* g_log = nullptr;

void KeepLine(const char* line)
{
    if (g_log)
        g_log->push_back(line);
}

// The log callback and the setters' switch, as they were after the test.
struct Switches {
    ~Switches()
    {
        Actor::SetBinarySetters(true);
        g_propertyLogCallback = nullptr;
        g_log = nullptr;
    }
};

// Every key a factory makes a kind for, and two no factory knows.
std::vector<std::string> KindKeys()
{
    std::vector<std::string> keys = {"Object", "Mystery"};
    for (int32_t i = 0; i < GameActorFactory::kRowCount; ++i)
        if (GameActorFactory::Table()[i].create)
            keys.push_back(GameActorFactory::Table()[i].key);
    for (int32_t i = 0; i < EngineActorKind::kRowCount; ++i)
        keys.push_back(EngineActorKind::Table()[i].name);
    return keys;
}

// The entries of placed actor `j` of a type: the keys with setters in the
// shapes they take, in others they do not (a whole number for a vector, a
// real for a whole number, a vector of two), keys in other cases, radii the
// setter leaves to the dispatch, and keys without setters between them.
std::vector<PropertyNode> Entries(const std::string& name, int32_t id, int j)
{
    std::vector<PropertyNode> entries = {PropertyNode::Text("Name", name)};
    if (j == 2)
        entries.push_back(PropertyNode::Int("Pos", 7));
    else
        entries.push_back(PropertyNode::Vector("Pos", {float(id), 0.25f * float(j), -3.0f}));
    entries.push_back(PropertyNode::Vector("Rot", {10.0f * float(j), 20.0f, 30.5f}));
    if (j == 1)
        entries.push_back(PropertyNode::Vector("Scale", {1.0f, 2.0f, 3.0f, 4.0f}));
    else
        entries.push_back(PropertyNode::Vector("scale", {1.0f, 1.5f, 2.0f}));
    entries.push_back(PropertyNode::Int("Id", id));
    entries.push_back(PropertyNode::Int("a_fl", 4 + j));
    entries.push_back(j == 2 ? PropertyNode::Float("Collides", 3.0f) : PropertyNode::Int("COLLIDES", 3 + j));
    entries.push_back(PropertyNode::Ints("Touches", {8, 9}));
    entries.push_back(PropertyNode::Int("TurnOn", j % 2));
    entries.push_back(j == 1 ? PropertyNode::Int("Health", 7) : PropertyNode::Float("Health", 25.0f + float(j)));
    const float radii[] = {40.0f, 0.0f, -3.0f};
    entries.push_back(PropertyNode::Float("au_d", radii[j]));
    entries.push_back(PropertyNode::Float("au_a", 0.5f));
    entries.push_back(PropertyNode::Int("au_f", 2));
    entries.push_back(PropertyNode::Int("Ignores", 5));
    entries.push_back(PropertyNode::Int("Wibble", 3));
    if (j == 0) {
        entries.push_back(PropertyNode::Int("Type", 0x20000));
        entries.push_back(PropertyNode::Int("Counters", 2));
        entries.push_back(PropertyNode::Float("MaxHealth", 50.0f));
    }
    if (j == 2)
        entries.push_back(PropertyNode::Int("Id", id + 1000));  // the later entry wins
    return entries;
}

TEST(LevelLoadSetters, EveryKindEndsAsReadPropertyLeavesIt)
{
    Platform::UseHeadless();
    WorldTest::ServicesScope services;
    std::unique_ptr<Game> game(CreateGame(nullptr));
    ASSERT_NE(game, nullptr);
    TestSupport::TempDir dir;
    game->SetDataPath(dir.Path().c_str());

    Tools::ActorTypeDescription level;
    level.name = "$/levels/kinds.atr";
    level.instances = {"$/levels/kinds.ati"};
    dir.Write("levels/kinds.atr", Tools::ActorTypeBinary({level}));
    Tools::InstanceFileWriter writer;
    const std::vector<std::string> keys = KindKeys();
    int32_t id = 1;
    for (size_t k = 0; k < keys.size(); ++k) {
        // Four types of each kind: plain defaults; a platform's key first,
        // whose record then sees every later key; the name, counters and
        // health keys with one in a shape no setter takes between them; and
        // a health value that makes no record, a longer name and more
        // counters, all taken.
        for (int variant = 0; variant < 4; ++variant) {
            Tools::ActorTypeDescription type;
            type.name = "$/types/kind" + std::to_string(k) + "_" + std::to_string(variant) + ".atr";
            type.code = keys[k];
            type.hasVariables = true;
            if (variant == 1)
                type.variables.push_back(PropertyNode::Int("Embarks", 1));
            if (variant >= 2) {
                type.variables.push_back(PropertyNode::Text("Name", variant == 2 ? "t" : "the type's own long name"));
                type.variables.push_back(PropertyNode::Int("Counters", variant + 1));
                type.variables.push_back(PropertyNode::Float("MaxHealth", 30.0f));
            }
            type.variables.push_back(PropertyNode::Float("Health", variant == 3 ? 0.0f : 10.0f + float(variant)));
            type.variables.push_back(PropertyNode::Int("Type", 0x10000));
            type.variables.push_back(variant == 2 ? PropertyNode::Float("Collides", 3.0f) : PropertyNode::Int("Collides", 3));
            type.variables.push_back(PropertyNode::Vector("Scale", {2.0f, 2.0f, 2.0f}));
            if (variant == 1 || variant == 2)
                type.variables.push_back(PropertyNode::Int("Counters", 2));
            dir.Write(type.name.substr(2), Tools::ActorTypeBinary({type}));
            for (int j = 0; j < 3; ++j) {
                InstanceActor actor;
                actor.type = type.name;
                const std::string name = "k" + std::to_string(k) + "_" + std::to_string(variant) + "_" + std::to_string(j);
                actor.properties = Entries(name, id++, j);
                if (j == 1) {
                    InstanceActor inner;
                    inner.type = type.name;
                    inner.properties = Entries(name + "inner", id++, 0);
                    actor.nested = {inner};
                }
                writer.Actor(actor);
            }
        }
    }
    dir.Write("levels/kinds.ati", writer.Binary());

    Switches switches;
    std::vector<std::string> logs[2];
    std::unique_ptr<Level> levels[2];
    for (int on = 0; on < 2; ++on) {
        Actor::SetBinarySetters(on != 0);
        g_log = &logs[on];
        g_propertyLogCallback = &KeepLine;
        levels[on] = std::make_unique<Level>("$/levels/kinds.atr");
        levels[on]->LoadSync("$/levels/kinds.atr");
        g_propertyLogCallback = nullptr;
    }
    std::vector<Actor*> actors[2];
    for (int on = 0; on < 2; ++on)
        levels[on]->ForEachActor([&](Actor* actor) { actors[on].push_back(actor); });
    ASSERT_EQ(actors[0].size(), actors[1].size());
    ASSERT_GT(actors[0].size(), keys.size() * 12);
    int32_t setterActors = 0;
    for (size_t i = 0; i < actors[0].size(); ++i) {
        SCOPED_TRACE(actors[0][i]->GetName());
        EXPECT_EQ(WorldTest::ActorStateDifference(*actors[0][i], *actors[1][i]), "");
        setterActors += actors[1][i]->TakesBinaryEntries() ? 1 : 0;
    }
    // The plain actors ("Object", the engine's plain kinds) and the game's
    // plain actor ("Actor", "Mystery") take the setters.
    EXPECT_GE(setterActors, 8 * 12);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_GT(logs[0].size(), actors[0].size() * 10);
}

} // namespace
