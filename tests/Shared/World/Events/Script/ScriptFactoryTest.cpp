/*
 * Pins the three name-to-object factories for events, causes and link conditions. The table tests
 * build an object from each row's name and compare its id with the row's, so a table and its
 * constructors cannot drift apart. The lookup test then tries case changes, near misses and null.
 * Results are held in unique_ptr because the caller owns what a factory returns, and the last test
 * follows that ownership through the live counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"
#include "Shared/World/Events/Script/ScriptFactories.h"
#include "Shared/World/Events/ScriptTestSupport.h"

namespace {

// Works on any row type with a name field. The comparison is strict, so two names that differ only
// in case fail just like names out of order. A table of zero or one row passes without a
// comparison.
template <class Row>
void ExpectSorted(const Row* rows, int32_t count)
{
    for (int32_t i = 1; i < count; ++i)
        EXPECT_LT(CompareNoCase(rows[i - 1].name, rows[i].name), 0) << rows[i - 1].name << " / " << rows[i].name;
}

TEST(ScriptFactory, TablesAreSortedForTheBinarySearch)
{
    int32_t events = 0, causes = 0, conditions = 0;
    const EventFactoryRow* eventRows = GetEventFactoryTable(&events);
    const CauseFactoryRow* causeRows = GetCauseFactoryTable(&causes);
    const LinkConditionFactoryRow* conditionRows = GetLinkConditionFactoryTable(&conditions);
    // Adding or removing a row means changing these three numbers too.
    EXPECT_EQ(events, 77);
    EXPECT_EQ(causes, 44);
    EXPECT_EQ(conditions, 10);
    ExpectSorted(eventRows, events);
    ExpectSorted(causeRows, causes);
    ExpectSorted(conditionRows, conditions);
}

TEST(ScriptFactory, EveryEventRowMakesItsKindWithTheRowId)
{
    int32_t count = 0;
    const EventFactoryRow* rows = GetEventFactoryTable(&count);
    // Indexed directly by id, so 81 slots cover 0 to 80. With 77 rows, no id seen twice and 77 ids
    // expected between 1 and 80, no row can have id 0.
    bool seen[81] = {};
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Event> event(CreateEngineEvent(rows[i].name));
        ASSERT_TRUE(event) << rows[i].name;
        EXPECT_EQ(event->GetKindId(), rows[i].id) << rows[i].name;
        // Has to stay a fatal assertion ahead of both uses of seen, or a larger id would index
        // past the array.
        ASSERT_LT(rows[i].id, 81u);
        EXPECT_FALSE(seen[rows[i].id]) << rows[i].name;
        seen[rows[i].id] = true;
    }
    // Engine ids run from 1 to 80 without 45, 46 and 52.
    for (uint32_t id = 1; id <= 80; ++id)
        EXPECT_EQ(seen[id], id != 45 && id != 46 && id != 52) << id;
}

TEST(ScriptFactory, EveryCauseRowMakesItsKindWithTheRowId)
{
    int32_t count = 0;
    const CauseFactoryRow* rows = GetCauseFactoryTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Cause> cause(CreateEngineCause(rows[i].name));
        ASSERT_TRUE(cause) << rows[i].name;
        EXPECT_EQ(cause->GetId(), rows[i].id) << rows[i].name;
        EXPECT_TRUE(cause->IsForThisPlatform());
    }
}

TEST(ScriptFactory, LookupsIgnoreCaseAndUnknownNamesMakeNothing)
{
    struct Case {
        const char* name;
        int32_t id;  // 0: none
    };
    // A name must match as a whole: "Turn" has its own row and gives 69, "Turn o" gives nothing
    // although "Turn on" exists, and the second space in "Display  message" is enough to miss.
    const Case events[] = {{"Turn on", 72}, {"TURN ON", 72}, {"turn on", 72}, {"Turn", 69}, {"Hey", 23},
                           {"Remove", 11}, {"Intr", 27}, {"tod.", 67}, {"TOD.", 67}, {"Calc.", 3}, {"WidText.", 80},
                           {"MachConn", 1}, {"Turn o", 0}, {"", 0}, {"Display  message", 0}};
    for (const Case& c : events) {
        std::unique_ptr<Event> event(CreateEngineEvent(c.name));
        // A null result counts as 0, the table's mark for no match. Event ids start at 1, so the
        // two cannot be confused.
        EXPECT_EQ(event ? int32_t(event->GetKindId()) : 0, c.id) << c.name;
    }
    const Case causes[] = {{"died", 22}, {"DIED", 22}, {"Collided", 1}, {"Timer expired", 14}, {"was RESET", 38},
                           {"VidStr", 46}, {"AnimEnd", 16}, {"Level.", 28}, {"Level", 0}, {"Dies", 0}};
    for (const Case& c : causes) {
        std::unique_ptr<Cause> cause(CreateEngineCause(c.name));
        EXPECT_EQ(cause ? cause->GetId() : 0, c.id) << c.name;
    }
    const Case conditions[] = {{"lc_calc", 1}, {"LC_TOD", 10}, {"lc_Mode", 8}, {"lc_count", 4}, {"lc_x", 0}};
    for (const Case& c : conditions) {
        std::unique_ptr<LinkCondition> condition(CreateEngineLinkCondition(c.name));
        EXPECT_EQ(condition ? condition->GetKindId() : 0, c.id) << c.name;
    }
    EXPECT_EQ(CreateEngineEvent(nullptr), nullptr);
    EXPECT_EQ(CreateEngineCause(nullptr), nullptr);
    EXPECT_EQ(CreateEngineLinkCondition(nullptr), nullptr);
}

// Every kind hands the keys it does not know to the base: "lcG", "lcT" and
// "TargetId" are read on any kind.
TEST(ScriptFactory, EveryConditionKindAcceptsTheBaseKeys)
{
    int32_t count = 0;
    const LinkConditionFactoryRow* rows = GetLinkConditionFactoryTable(&count);
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<LinkCondition> condition(CreateEngineLinkCondition(rows[i].name));
        ASSERT_TRUE(condition) << rows[i].name;
        EXPECT_EQ(condition->GetKindId(), rows[i].id) << rows[i].name;
        // Built anew for each row, because the loop below runs the reader to its end.
        ScriptTest::Stream stream{std::string("* lcG = 3 * lcT = 1 * TargetId = 7")};
        for (PropertyReader& r = stream.Reader(); !r.AtEnd(); r.Next())
            EXPECT_TRUE(condition->ReadProperty(r)) << rows[i].name;
        EXPECT_EQ(condition->GetData().group, 3) << rows[i].name;
        EXPECT_EQ(condition->GetData().actorSelector, 1) << rows[i].name;
        EXPECT_EQ(condition->GetData().targetId, 7) << rows[i].name;
    }
}

TEST(ScriptFactory, LiveCountsFollowConstructionAndDeletion)
{
    // Later counts are compared with these starting values instead of zero, so objects already
    // alive do not disturb the test.
    int32_t events = Event::GetLiveCount();
    int32_t causes = Cause::GetLiveCount();
    {
        std::unique_ptr<Event> a(CreateEngineEvent("Remove"));
        std::unique_ptr<Event> b(CreateEngineEvent("Move"));
        std::unique_ptr<Cause> c(CreateEngineCause("Died"));
        EXPECT_EQ(Event::GetLiveCount(), events + 2);
        EXPECT_EQ(Cause::GetLiveCount(), causes + 1);
        // At least, not equal: an earlier peak may have been higher.
        EXPECT_GE(Event::GetHighWaterMark(), events + 2);
    }
    EXPECT_EQ(Event::GetLiveCount(), events);
    EXPECT_EQ(Cause::GetLiveCount(), causes);
}

} // namespace
