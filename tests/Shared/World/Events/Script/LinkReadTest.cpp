/*
 * Builds link blocks as plain data, writes them out as a property stream and checks what
 * LinkList::Read makes of them. Block() describes a block, ScriptTest::Stream serialises it as
 * text or binary according to the test parameter, and Describe() turns the resulting list into
 * rows of ids that can be compared in one go. Ownership is checked through the live counts of
 * links, causes, events and conditions, which are compared with values taken before the read. Two
 * plain tests cover the splitting of names and the parsing of times without going through a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/Link.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Conditions/ModeCondition.h"
#include "Shared/World/Events/Script/SplitAlternatives.h"
#include "Shared/World/Events/Conditions/TimeOfDayCondition.h"
#include "tools/BinaryPropertyWriter.h"
#include "tools/PropertyTextWriter.h"

using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkKey;

namespace {

// Events made here carry no keys of their own. A test that needs keys on an event fills
// block.events itself or writes out the whole LinkBlock.
LinkBlock Block(const std::string& cause, std::vector<std::string> events, std::vector<LinkKey> causeKeys = {})
{
    LinkBlock block;
    block.cause = cause;
    block.causeKeys = std::move(causeKeys);
    for (const std::string& name : events)
        block.events.push_back({name, {}});
    return block;
}

// The cause id and the kind ids of the events of every link, in list order.
std::vector<std::vector<int32_t>> Describe(const LinkList& list)
{
    std::vector<std::vector<int32_t>> out;
    for (size_t i = 0; i < list.Count(); ++i) {
        Link* link = list.Get(i);
        // The braces matter: they make a row holding the cause id, where parentheses would make a
        // row of that many zeros. A link with cause 22 and event 11 becomes {22, 11}.
        std::vector<int32_t> row{link->GetCauseId()};
        for (size_t e = 0; e < link->GetEvents().Count(); ++e)
            row.push_back(link->GetEvents().Get(e)->GetKindId());
        out.push_back(row);
    }
    return out;
}

using Rows = std::vector<std::vector<int32_t>>;

// A game whose "Popup" loads the file its "Font" key names, and finds none:
// the fatal error ends the game there, in the middle of a link block.
class MissingFontEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override
    {
        // Under the headless backend Fatal throws, so the return below is not reached for this key
        // and the event is left half read. Other keys take the normal path.
        if (reader.IsKey("Font"))
            Fatal("Font '%s' is missing", reader.GetValueText());
        return Event::ReadProperty(reader);
    }
};

class MissingFontGame : public WorldTest::TestGame {
public:
    Event* CreateEvent(const char* name) override
    {
        // The match is on the exact spelling "Popup"; other names still get their events from
        // TestGame, so the rest of a block reads as usual.
        return std::string(name) == "Popup" ? new MissingFontEvent : TestGame::CreateEvent(name);
    }
};

// Each TEST_P below runs once per format with the same expected rows, which holds the text and
// binary readers to the same result.
class LinkRead : public ::testing::TestWithParam<Format> {};

INSTANTIATE_TEST_SUITE_P(Formats, LinkRead, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

// Text outside the brackets is shared by each alternative, so "Turn <on><off> now" gives two full
// names. Without brackets the text is its own single name. An empty text still gives one empty
// name, while null gives no names at all.
TEST(SplitAlternatives, OneNamePerBracketedGroup)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(SplitAlternatives("Go<A><B>"), (Names{"GoA", "GoB"}));
    EXPECT_EQ(SplitAlternatives("Turn <on><off> now"), (Names{"Turn on now", "Turn off now"}));
    EXPECT_EQ(SplitAlternatives("<Died>"), (Names{"Died"}));
    EXPECT_EQ(SplitAlternatives("Plain name"), (Names{"Plain name"}));
    EXPECT_EQ(SplitAlternatives(""), (Names{""}));
    EXPECT_TRUE(SplitAlternatives(nullptr).empty());
    // 99 characters fit; a longer name is logged and left out.
    ScriptTest::LogCapture log;
    std::string fits(99, 'x');
    EXPECT_EQ(SplitAlternatives(fits.c_str()), (Names{fits}));
    // At 100 characters the first alternative is one over the limit. It is dropped alone: "Z"
    // after it must still come back, with one log line for the loss.
    std::string longer = "<" + std::string(100, 'y') + "><Z>";
    EXPECT_EQ(SplitAlternatives(longer.c_str()), (Names{"Z"}));
    EXPECT_EQ(log.Count("longer than 99"), 1);
}

// "died" and "COLLIDED" must find the same causes as the usual spelling, so the match ignores
// case. The sort has to be stable: Remove (11) was read before Intr (27), so {22, 11} stays ahead
// of {22, 27}.
TEST_P(LinkRead, LinksAreSortedByCauseIdWithTheLowIdMask)
{
    // Died 22, Collided 1, Sound 40, Died again, Setup 39, Collided again.
    ScriptTest::Stream stream(GetParam(), {Block("Died", {"Remove"}), Block("Collided", {"Hey"}),
                                           Block("Sound", {"Reset"}), Block("died", {"Intr"}),
                                           Block("Setup", {"Mat"}), Block("COLLIDED", {"Mesh"})});
    LinkList list;
    list.Read(stream.Reader());
    EXPECT_TRUE(stream.Reader().AtEnd());
    // Equal ids keep their file order.
    EXPECT_EQ(Describe(list), (Rows{{1, 23}, {1, 35}, {22, 11}, {22, 27}, {39, 32}, {40, 54}}));
    // Causes 39 and 40 are in the list but leave no bit, since the mask has room for ids 0 to 31
    // only.
    EXPECT_EQ(list.GetMask(), (1u << 1) | (1u << 22));
    // ShouldWalk is a quick filter, not proof of a link: 45 passes although no link here has that
    // cause. HasCause gives the exact answer, which is why 41 fails there.
    EXPECT_TRUE(list.ShouldWalk(1));
    EXPECT_TRUE(list.ShouldWalk(22));
    EXPECT_FALSE(list.ShouldWalk(5));
    EXPECT_FALSE(list.ShouldWalk(31));
    EXPECT_TRUE(list.ShouldWalk(32));  // ids of 32 and above skip the mask
    EXPECT_TRUE(list.ShouldWalk(45));
    EXPECT_FALSE(list.ShouldWalk(-1));
    EXPECT_TRUE(list.HasCause(40));
    EXPECT_FALSE(list.HasCause(41));
}

TEST_P(LinkRead, ReadStopsAtTheFirstEntryThatIsNotALink)
{
    // Both writers get the same entries because their calls for a plain integer differ; only the
    // one matching the parameter is turned into a stream.
    Tools::PropertyTextWriter text;
    Tools::BinaryPropertyWriter binary;
    for (int i = 0; i < 2; ++i) {
        Tools::WriteLinkBlock(text, Block("Died", {"Remove"}));
        Tools::WriteLinkBlock(binary, Block("Died", {"Remove"}));
    }
    text.Int("After", 5);
    binary.Int32s("After", {5});
    Tools::WriteLinkBlock(text, Block("Died", {"Remove"}));
    Tools::WriteLinkBlock(binary, Block("Died", {"Remove"}));
    ScriptTest::Stream stream = GetParam() == Format::Text ? ScriptTest::Stream(text.Str())
                                                           : ScriptTest::Stream(binary.Bytes());
    LinkList list;
    list.Read(stream.Reader());
    // The third block lies behind "After" and must not be counted. The second Read below also
    // leaves 2, so a call that finds no link does not clear what the list already holds.
    EXPECT_EQ(list.Count(), 2u);
    ASSERT_FALSE(stream.Reader().AtEnd());
    EXPECT_TRUE(stream.Reader().IsKey("After"));
    // Not on a "Link" entry: nothing is read and the reader stays.
    list.Read(stream.Reader());
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_TRUE(stream.Reader().IsKey("After"));
}

TEST_P(LinkRead, CauseAlternativesPairOffWithTheEvents)
{
    // The counts are global, so the checks compare against these starting values and not against
    // zero.
    int32_t events = Event::GetLiveCount();
    int32_t causes = Cause::GetLiveCount();
    {
        ScriptTest::Stream stream(GetParam(), {Block("<Collided><Died>", {"Hey", "Intr"})});
        LinkList list;
        list.Read(stream.Reader());
        EXPECT_EQ(Describe(list), (Rows{{1, 23}, {22, 27}}));
    }
    {
        // A third event has no cause: it is deleted.
        ScriptTest::Stream stream(GetParam(), {Block("<Collided><Died>", {"Hey", "Intr", "Remove"})});
        LinkList list;
        list.Read(stream.Reader());
        EXPECT_EQ(Describe(list), (Rows{{1, 23}, {22, 27}}));
        // Checked while the list is still alive: two events belong to its links, so the third must
        // have been deleted during the read and not by the list's destructor.
        EXPECT_EQ(Event::GetLiveCount(), events + 2);
        EXPECT_EQ(Cause::GetLiveCount(), causes + 2);
    }
    {
        // Only one event: the second cause is deleted.
        ScriptTest::Stream stream(GetParam(), {Block("<Collided><Died>", {"Hey"})});
        LinkList list;
        list.Read(stream.Reader());
        EXPECT_EQ(Describe(list), (Rows{{1, 23}}));
        EXPECT_EQ(Cause::GetLiveCount(), causes + 1);
    }
    {
        // No events: nothing.
        ScriptTest::Stream stream(GetParam(), {Block("<Collided><Died>", {})});
        LinkList list;
        list.Read(stream.Reader());
        EXPECT_EQ(list.Count(), 0u);
    }
    // The lists above are gone by now, and with them the links, causes and events they owned. A
    // count above the starting value would be a leak in one of the four pairings.
    EXPECT_EQ(Event::GetLiveCount(), events);
    EXPECT_EQ(Cause::GetLiveCount(), causes);
}

TEST_P(LinkRead, CauseKeysGoToEveryAlternative)
{
    ScriptTest::LogCapture log;
    // "cR" is taken by both; "Types" by "Entered" but not "Died"; "N" is refused
    // by the first ("Died") and offered to nobody else.
    ScriptTest::Stream stream(GetParam(),
                              {Block("<Entered><Died>", {"Hey", "Intr"},
                                     {LinkKey::Float("cR", 2.0f), LinkKey::Int("Types", 8)}),
                               Block("<Died><Entered>", {"Hey", "Intr"}, {LinkKey::Text("N", "Bob")})});
    LinkList list;
    list.Read(stream.Reader());
    // The first block pairs Entered (11) with Hey (23) and Died (22) with Intr (27); the second
    // pairs them the other way round. Sorting by cause puts both Entered links first, each pair in
    // file order.
    EXPECT_EQ(Describe(list), (Rows{{11, 23}, {11, 27}, {22, 27}, {22, 23}}));
    // Adds one for each link whose cause took "cR". Only the two links of the first block were
    // given that key. Comparing floats with == is fine here, as 2.0 is held exactly.
    int withRetrigger = 0;
    for (size_t i = 0; i < list.Count(); ++i)
        withRetrigger += list.Get(i)->GetCause()->GetRetriggerTime() == 2.0f;
    EXPECT_EQ(withRetrigger, 2);
    // This is "Types" refused by the second cause, and the next line is "N" refused by a first
    // one. The two messages differ in the case of "cause", which keeps the first out of the second
    // count.
    EXPECT_EQ(log.Count("Replicated cause property ** ERROR ** Rejected"), 1);
    EXPECT_EQ(log.Count("Cause property ** ERROR ** Rejected"), 1);
}

TEST_P(LinkRead, LoadFiltersDropEventsAndLinks)
{
    // "cP" on the cause decides over the whole link, "eF" over a single event, and a link whose
    // events have all been dropped goes too. Mesh has eF 3, which is 2 plus bit 0: the 2 alone
    // would keep it, but bit 0 removes it.
    ScriptTest::Stream stream(
        GetParam(),
        {Block("Died", {"Remove"}, {LinkKey::Int("cP", 4)}),  // not this platform: dropped
         Block("Collided", {"Remove"}, {LinkKey::Int("cP", 1)}),
         LinkBlock{"Setup", {}, {{"Remove", {LinkKey::Int("eF", 1)}}}, {}, false},  // its only event goes
         LinkBlock{"Taken", {}, {{"Hey", {LinkKey::Int("eF", 2)}}, {"Intr", {LinkKey::Int("eF", 4)}},
                                {"Mat", {LinkKey::Int("eF", 8)}}, {"Mesh", {LinkKey::Int("eF", 3)}}}, {}, false}});
    LinkList list;
    list.Read(stream.Reader());
    // eF 2 and 4 stay on this platform; 8 and bit 0 go.
    EXPECT_EQ(Describe(list), (Rows{{1, 11}, {33, 23, 27}}));
}

TEST_P(LinkRead, BlocksWithoutACauseOrWithUnknownNamesLeaveNothing)
{
    ScriptTest::LogCapture log;
    LinkBlock stray = Block("", {"Remove"});
    // Puts an unknown key on the block itself, not on its cause or event. It accounts for the one
    // "Link property" rejection expected below.
    stray.extra = {LinkKey::Int("Stray", 1)};
    ScriptTest::Stream stream(GetParam(), {stray, Block("NoSuchCause", {"Remove"}), Block("Died", {"NoSuchEvent"}),
                                           Block("Died", {"Remove"})});
    LinkList list;
    list.Read(stream.Reader());
    // Only the last block survives, which also shows that a bad block does not stop the reading of
    // those after it.
    EXPECT_EQ(Describe(list), (Rows{{22, 11}}));
    EXPECT_EQ(log.Count("Link property ** ERROR ** Rejected"), 1);
}

TEST_P(LinkRead, GroupedEventsAndConditions)
{
    // Names starting with "lc_", in either case, become conditions of the link instead of events.
    // So four entries leave one event and two conditions, and the unknown "lc_nothing" leaves
    // neither.
    ScriptTest::LogCapture log;
    LinkBlock block = Block("Died", {});
    block.groupEvents = true;
    block.events = {{"lc_mode", {LinkKey::Int("C", 1), LinkKey::Text("M", "Idle"), LinkKey::Int("lcT", 1),
                                 LinkKey::Int("lcG", 2), LinkKey::Int("Bogus", 0)}},
                    {"Remove", {}},
                    {"LC_TOD", {LinkKey::Text("T1", "T22:00"), LinkKey::Text("T2", "04:30")}},
                    {"lc_nothing", {LinkKey::Int("eR", 2)}}};
    ScriptTest::Stream stream(GetParam(), {block});
    LinkList list;
    list.Read(stream.Reader());
    ASSERT_EQ(list.Count(), 1u);
    Link* link = list.Get(0);
    EXPECT_EQ(link->GetEvents().Count(), 1u);
    ASSERT_TRUE(link->HasConditions());
    ASSERT_EQ(link->GetConditions()->Count(), 2u);
    // The casts rely on conditions keeping their file order: the mode condition was written first,
    // the time of day second.
    auto* mode = static_cast<ModeCondition*>((*link->GetConditions())[0]);
    EXPECT_EQ(mode->GetKindId(), 8);
    EXPECT_EQ(mode->GetKindData().code, 1);
    EXPECT_STREQ(mode->GetKindData().mode.CStr(), "Idle");
    EXPECT_EQ(mode->GetData().actorSelector, 1);
    EXPECT_EQ(mode->GetData().group, 2);
    auto* tod = static_cast<TimeOfDayCondition*>((*link->GetConditions())[1]);
    // Times are held as minutes after midnight, and a leading "T" is skipped: "T22:00" gives 1320
    // and "04:30" gives 270.
    EXPECT_EQ(tod->GetKindData().start, 22 * 60);
    EXPECT_EQ(tod->GetKindData().end, 4 * 60 + 30);
    // The one rejection is "Bogus"; the key given to the unknown "lc_nothing" must not add a
    // second.
    EXPECT_EQ(log.Count("NavNode property ** ERROR ** Rejected"), 1);
}

TEST_P(LinkRead, AFatalErrorInsideABlockLeavesNothingOfItBehind)
{
    WorldTest::ServicesScope services;
    MissingFontGame game;
    // Makes a fatal error throw HeadlessExit, which the test can catch. The live counts are taken
    // after this setup, so objects made by it do not disturb the comparison.
    Platform::UseHeadless();
    const int32_t links = Link::GetLiveCount();
    const int32_t causes = Cause::GetLiveCount();
    const int32_t events = Event::GetLiveCount();
    const int32_t conditions = LinkCondition::GetLiveCount();
    // Runs once with a single cause and once with alternatives. "Popup" comes last, so the cause,
    // an event and a condition of the block already exist when the error strikes and have to be
    // released on the way out.
    for (const char* cause : {"Died", "<Died><Collided>"}) {
        LinkBlock block = Block(cause, {"Remove"});
        block.events.push_back({"lc_mode", {LinkKey::Text("M", "Idle")}});
        block.events.push_back({"Popup", {LinkKey::Text("Font", "none.fnt")}});
        ScriptTest::Stream stream(GetParam(), {Block("Collided", {"Hey"}), block});
        {
            // The inner scope destroys the list before the counts are compared. Its one link, from
            // the finished "Collided" block, would otherwise show up as a leak.
            LinkList list;
            EXPECT_THROW(list.Read(stream.Reader()), Platform::HeadlessExit) << cause;
            EXPECT_EQ(list.Count(), 1u) << "the block before: " << cause;
        }
        EXPECT_EQ(Link::GetLiveCount(), links) << cause;
        EXPECT_EQ(Cause::GetLiveCount(), causes) << cause;
        EXPECT_EQ(Event::GetLiveCount(), events) << cause;
        EXPECT_EQ(LinkCondition::GetLiveCount(), conditions) << cause;
    }
}

TEST(LinkRead, TimeOfDayConditionTimes)
{
    // Times are in minutes: "12:30" is 12 * 60 + 30 = 750. "12" lacks a colon and "12:30 " has a
    // trailing space, so both are invalid. In the last case the empty T2 comes before T1 and takes
    // the 0 that holds then, so the end stays 0 although the start becomes 60.
    struct Case {
        const char* text;
        int32_t start, end;
    };
    // An invalid T1 gives 0; an empty or invalid T2 takes T1 as read so far;
    // "C" after T1 keeps it.
    const Case cases[] = {
        {"* T1 = \"12:30\" * T2 = \"\"", 750, 750},      {"* T1 = \"12:30\"", 750, 0},
        {"* T1 = \"t1:05\" * T2 = \"x\"", 65, 65},        {"* T1 = \"12\" * T2 = \"13:00\"", 0, 780},
        {"* T1 = \"12:30 \" * T2 = \"1:2\"", 0, 62},      {"* T1 = \"22:00\" * C = 3", 1320, 0},
        {"* T2 = \"\" * T1 = \"1:00\"", 60, 0},
    };
    for (const Case& c : cases) {
        ScriptTest::Stream stream{std::string(c.text)};
        TimeOfDayCondition condition;
        // Feeds the keys to the condition in text order, as the result depends on it. The key
        // counts as taken even when its time is invalid.
        for (PropertyReader& r = stream.Reader(); !r.AtEnd(); r.Next())
            EXPECT_TRUE(condition.ReadProperty(r)) << c.text;
        EXPECT_EQ(condition.GetKindData().start, c.start) << c.text;
        EXPECT_EQ(condition.GetKindData().end, c.end) << c.text;
    }
}

TEST_P(LinkRead, RoomsForCausesAndEventsAreBounded)
{
    ScriptTest::LogCapture log;
    std::string causes;
    for (int i = 0; i < 11; ++i)
        causes += "<Died>";
    // Eleven causes and 2001 events are each one over their limit. Pairing then gives ten links
    // with one event each, and the remaining events find no cause.
    LinkBlock many = Block(causes, {});
    for (int i = 0; i < 2001; ++i)
        many.events.push_back({"Remove", {}});
    ScriptTest::Stream stream(GetParam(), {many});
    LinkList list;
    list.Read(stream.Reader());
    EXPECT_EQ(list.Count(), 10u);  // ten causes, each with one event
    EXPECT_EQ(log.Count("more than 10 causes"), 1);
    EXPECT_EQ(log.Count("more than 2000 events"), 1);

    // With a single cause nothing is paired off, so the link takes all the events that fit: 2000
    // of the 2001. The log counts are checked before this point because this block goes over the
    // event limit again.
    LinkBlock one = Block("Died", {});
    for (int i = 0; i < 2001; ++i)
        one.events.push_back({"Remove", {}});
    ScriptTest::Stream second(GetParam(), {one});
    LinkList single;
    single.Read(second.Reader());
    ASSERT_EQ(single.Count(), 1u);
    EXPECT_EQ(single.Get(0)->GetEvents().Count(), 2000u);
}

} // namespace
