/*
 * Checks which links fire when a cause is raised, given the keys on the cause and the conditions
 * placed before the link's event. Each test puts actors with counting links into one level, raises
 * causes directly or through the calls that lead to them, and compares the level's variables with
 * the expected counts. Nothing clears the variables within a test, so a later expectation includes
 * the earlier firings. Each test runs once with the links written as text and once as binary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Data/HistoryTable.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Causes/PerfFinCause.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Support/TempDir.h"
#include "tools/KeyValueTableWriter.h"

using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// The row of nulls closes the table, so a new mode goes above it. Tests also write these names in
// other cases, such as "IDLE" and "walk", to show that matching ignores case.
const ModeTableRow kModes[] = {
    {1, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {2, "Walk", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

class GuardActor : public Actor {
public:
    // The category bits are what the "Types" and "T" keys of a cause are tested against.
    GuardActor(const char* name, uint32_t categoryBits = 0) : Actor(name, "", "") { category = categoryBits; }
    const ModeTableRow* GetModeTable() override { return kModes; }
};

// Each link adds one to its own level variable, so that a test reads which links fired.
LinkBlock Counting(const char* cause, int32_t variable, std::vector<LinkKey> causeKeys = {},
                   std::vector<LinkEntry> conditions = {})
{
    LinkBlock block;
    block.cause = cause;
    block.causeKeys = std::move(causeKeys);
    const std::string m = "M" + std::to_string(variable);
    block.events = std::move(conditions);
    // The count comes after the conditions, so a condition that fails keeps it from being reached.
    // Variable 3 gives the text "M3 = M3 + 1".
    block.events.push_back({"Calc.", {LinkKey::Text("F", m + " = " + m + " + 1")}});
    return block;
}

class ScriptGuards : public ::testing::TestWithParam<Format> {
protected:
    ScriptGuards()
    {
        game.SetDataPath(dir.Path().c_str());
        // The table and the list that names it must be on disk before LoadHistory runs. The
        // history conditions below rely on S1 starting at 10 and S2 at 20.
        Tools::KeyValueTableWriter::History("Score", {"S1 <10>", "S2 <20>"}).WriteFile(dir.Write("Data/History/Score.hst", ""));
        Tools::NameListWriter().Add("Data\\History\\Score.hst").WriteFile(dir.Write("Data/History/history.txt", ""));
        game.LoadHistory();
    }

    GuardActor* Add(const char* name, const std::vector<LinkBlock>& links, uint32_t categoryBits = 0)
    {
        GuardActor* actor = new GuardActor(name, categoryBits);
        level.AddActor(actor, nullptr);
        // An actor without links never has its link list asked for or read here. Otherwise the
        // blocks pass through the stream in the format under test.
        if (!links.empty()) {
            ScriptTest::Stream stream(GetParam(), links);
            actor->GetLinkList()->Read(stream.Reader());
        }
        return actor;
    }

    // The level variables 1 to n, as integers.
    std::vector<int> Counts(int n) const
    {
        std::vector<int> counts;
        // Counting starts at 1, so variable i lands at index i - 1 of the result and variable 0 is
        // left out.
        for (int i = 1; i <= n; ++i)
            counts.push_back(int(level.expressionVariables[i]));
        return counts;
    }

    // Members are destroyed in reverse order: the level goes first, then the game and the
    // services, and the directory that holds the game's data goes last. Keep this order when
    // adding a member.
    TestSupport::TempDir dir;
    WorldTest::ServicesScope services;
    WorldTest::TestGame game;
    Level level{"guards"};
};

INSTANTIATE_TEST_SUITE_P(Formats, ScriptGuards, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

TEST_P(ScriptGuards, ModeChangesOfTheOwnerAndOfTheParent)
{
    // Going from no mode to Idle fires only link 2 here, since links 1 and 3 ask for an old mode.
    // Going from Idle to Walk then fires links 1 and 2. Link 3 stays at 0 because the parent never
    // leaves Walk.
    GuardActor* parent = Add("parent", {Counting("ModeChange", 1, {LinkKey::Text("Old", "IDLE"), LinkKey::Text("New", "walk")}),
                                        Counting("ModeChange", 2),
                                        Counting("ModeChange", 3, {LinkKey::Text("Old", "Walk")})});
    // Add places actors without a parent, so the child is built by hand and attached before the
    // parent changes mode.
    GuardActor* child = new GuardActor("child");
    level.AddActor(child, parent);
    {
        ScriptTest::Stream stream(GetParam(), {Counting("ParentModeChange", 4, {LinkKey::Text("New", "Walk")}),
                                               Counting("ParentModeChange", 5, {LinkKey::Text("Old", "")})});
        child->GetLinkList()->Read(stream.Reader());
    }
    ASSERT_TRUE(parent->SetModeByName0("Idle"));  // left no mode: an empty name
    EXPECT_EQ(Counts(5), (std::vector<int>{0, 1, 0, 0, 1}));
    ASSERT_TRUE(parent->SetModeByName0("Walk"));
    EXPECT_EQ(Counts(5), (std::vector<int>{1, 2, 0, 1, 2}));
    // Without the parent as instigator the child's cause fails.
    child->FireCause(CauseId::ParentModeChange, nullptr, "Idle");
    EXPECT_EQ(Counts(5), (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST_P(ScriptGuards, InstigatorFiltersOfEmbarkingAndVolumes)
{
    GuardActor* player = Add("player", {}, 8);
    GuardActor* crate = Add("crate", {}, 2);
    // The mask 10 is 8 + 2 and admits both player and crate, so in "Exited" it is the name that
    // keeps the crate out. "CRATE" matches "crate" because case is ignored.
    GuardActor* platform = Add("platform", {Counting("Embarked by", 1, {LinkKey::Int("Types", 8)}),
                                            Counting("Disembarked by", 2, {LinkKey::Text("N", "CRATE")}),
                                            Counting("Exited", 3, {LinkKey::Int("Types", 10), LinkKey::Text("N", "player")}),
                                            Counting("Entered", 4)});
    // The casts give the braced list a single element type, which the loop needs. With no
    // instigator the filtered links fail, while "Entered" has no keys and fires all three times.
    for (Actor* who : {(Actor*)player, (Actor*)crate, (Actor*)nullptr}) {
        platform->FireCause(CauseId::EmbarkedBy, who, nullptr);
        platform->FireCause(CauseId::DisembarkedBy, who, nullptr);
        platform->FireCause(CauseId::Exited, who, nullptr);
        platform->FireCause(CauseId::Entered, who, nullptr);
    }
    EXPECT_EQ(Counts(4), (std::vector<int>{1, 1, 1, 3}));
}

TEST_P(ScriptGuards, DropTestsItsArgumentAndSpawnedTheSpawner)
{
    GuardActor* gun = Add("gun", {}, 4);
    GuardActor* key = Add("key", {}, 1);
    // The instigator is null in every firing below, so both keys can only be matched by the
    // argument: "T" 4 by the gun's category and "N" by the key's name.
    GuardActor* holder = Add("holder", {Counting("Drop", 1, {LinkKey::Int("T", 4)}), Counting("Dropped", 2, {LinkKey::Text("N", "key")})});
    for (Actor* what : {(Actor*)gun, (Actor*)key, (Actor*)nullptr}) {
        holder->FireCause(CauseId::Drop, nullptr, what);
        holder->FireCause(CauseId::Dropped, nullptr, what);
    }
    EXPECT_EQ(Counts(2), (std::vector<int>{1, 1}));

    GuardActor* spawner = Add("spawner", {});
    GuardActor* imp = Add("imp", {Counting("Spawned", 3, {LinkKey::Text("N", "spawner")})});
    GuardActor* orphan = Add("orphan", {Counting("Spawned", 4, {LinkKey::Text("N", "spawner")}), Counting("Spawned", 5)});
    imp->SetSpawnedActor(spawner);  // raises "Spawned" with the spawned actor as instigator
    // The orphan was never given a spawner, so its link with a name fails and the one without keys
    // still fires.
    orphan->FireCause(CauseId::Spawned, orphan, nullptr);
    EXPECT_EQ(Counts(5), (std::vector<int>{1, 1, 1, 0, 1}));
}

TEST_P(ScriptGuards, PerformanceFinishedComparesTheResolvedName)
{
    GuardActor* actor = Add("actor", {Counting("PerfFin", 1, {LinkKey::Text("Name", "$/Perf/Intro.pg")}), Counting("PerfFin", 2),
                                      Counting("PerfFin", 3, {LinkKey::Text("Name", "$/Perf/Outro.pg")})});
    String resolved;
    // The cause is raised with a resolved and normalised path, whereas the link holds the "$/"
    // form. The two still match, even with different case, and "Outro" does not.
    game.ResolvePathString(resolved, "$/PERF/intro.pg");
    Game::NormalisePath(resolved);
    FirePerformanceFinished(actor, resolved.CStr());
    EXPECT_EQ(Counts(3), (std::vector<int>{1, 1, 0}));
    // Raised without a publication, only the link without a name fires.
    actor->FireCause(CauseId::PerfFin, nullptr, nullptr);
    EXPECT_EQ(Counts(3), (std::vector<int>{1, 2, 0}));
}

TEST_P(ScriptGuards, LanguageAndHistoryConditions)
{
    // Language n is bit n - 1 of the mask: language 1 matches mask 1 and language 3 matches mask
    // 4. Code 0 holds when the bit is set, code 1 when it is clear.
    auto lang = [](int32_t code, int32_t mask) { return LinkEntry{"lc_lang", {LinkKey::Int("C", code), LinkKey::Int("L", mask)}}; };
    // With a reference the condition reads the second entry of "Score", which stays at 20. Without
    // one it reads the history reference of the actor.
    auto hist = [](int32_t code, int32_t v1, bool reference) {
        LinkEntry entry{"lc_hist", {LinkKey::Int("C", code), LinkKey::Int("V1", v1)}};
        if (reference) {
            entry.keys.push_back(LinkKey::Text("H", "Score"));
            entry.keys.push_back(LinkKey::Int("N", 2));
        }
        return entry;
    };
    GuardActor* actor = Add("actor", {Counting("Died", 1, {}, {lang(0, 1)}), Counting("Died", 2, {}, {lang(0, 4)}),
                                      Counting("Died", 3, {}, {lang(1, 4)}), Counting("Died", 4, {}, {hist(0, 20, true)}),
                                      Counting("Died", 5, {}, {hist(4, 15, false)}), Counting("Died", 6, {}, {hist(2, 15, true)})});
    game.language = 1;
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    // The actor has no history reference of its own: lc_hist without one fails.
    EXPECT_EQ(Counts(6), (std::vector<int>{1, 0, 1, 1, 0, 0}));
    game.language = 3;
    actor->SetHistoryReference(0x10001);  // S1 = 10
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Counts(6), (std::vector<int>{1, 1, 1, 2, 0, 0}));
    // Raising S1 from 10 to 16 takes it past the 15 of link 5, which fires for the first time.
    // Link 6 reads S2 and still fails.
    game.SetHistoryValue(0x10001, 16, false);
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Counts(6), (std::vector<int>{1, 2, 1, 3, 1, 0}));
}

} // namespace
