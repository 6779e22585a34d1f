// The game's front end and game flow events: typing and cheat codes, the
// single-player flow, the match commands and the program's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/Win32.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Script/Event.h"
#include "../../../Shell/Screen/ScreenTestSupport.h"
#include "tools/KeyValueTableWriter.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Holds a pushed level with one entry widget in it. The typing and cheat events are never handed
// that widget: tests fire them at a key or another actor and then look at what the entry's text
// has become.
class FrontEndEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        level = rig.PushLevel("$/Data/Levels/FrontEnd/TextInput.atr");
        input = Place("TextInput", "");
    }
    // Adds a widget to the level under a name and with a text. For typing, both count: an ordinary
    // key adds its text, as "1" adds "A", while "<del>" is known by its name and has no text.
    Widget* Place(const char* name, const char* text)
    {
        Widget* widget = new Widget(name, "Widget", nullptr);
        widget->SetText(text);
        Level::AddAndInitialiseActor(level, widget, nullptr);
        return widget;
    }
    std::unique_ptr<Event> Make(const char* name, const std::vector<PropertyNode>& keys = {})
    {
        std::unique_ptr<Event> event(GameEventFactory::Create(name));
        EXPECT_NE(event, nullptr) << name;
        for (const PropertyNode& key : keys) {
            EntryReader entry(Form::Text, key);
            EXPECT_NE(event->ReadProperty(entry.Reader()), 0) << name << " " << key.Key();
        }
        return event;
    }
    // Reads through the input pointer, so it must not be called once a test has deleted the entry
    // and set the pointer to null.
    std::string Typed() const { return input->text.CStr(); }

    ScreenTest::Rig rig;
    Level* level = nullptr;
    Widget* input = nullptr;
};

// A match's rules, as the multiplayer modes answer.
class TestMatch : public GameRules {
public:
    void Update(float) override {}
    const char* GetName() const override { return "match"; }
    // This answer is what lets the match commands through; the rules the game has before a match
    // is installed are left untouched by them.
    int32_t IsMultiplayer() const override { return 1; }
};

} // namespace

// Goes through the entry's limits in turn: deleting from nothing, nine presses of "A" that leave
// eight letters, an end key that adds nothing, and one delete that brings eight down to seven.
TEST_F(FrontEndEvents, KeysTypeAtMostEightLetters)
{
    std::unique_ptr<Event> type = Make("FE:TI");
    Widget* a = Place("1", "A");
    Widget* del = Place("<del>", "");
    Widget* end = Place("<END>", "");
    type->Execute(nullptr, nullptr, del);
    EXPECT_EQ(Typed(), "") << "\"<del>\" on an empty entry leaves it empty";
    for (int i = 0; i < 9; ++i)
        type->Execute(nullptr, nullptr, a);
    EXPECT_EQ(Typed(), "AAAAAAAA") << "a ninth key is not added";
    type->Execute(nullptr, nullptr, end);
    EXPECT_EQ(Typed(), "AAAAAAAA") << "\"<end>\" changes nothing";
    type->Execute(nullptr, nullptr, del);
    EXPECT_EQ(Typed(), "AAAAAAA");
    // A plain actor that is never added to the level; the event has to check the target's type
    // before it looks for a text to type.
    Actor plain("2", "Actor", nullptr);
    type->Execute(nullptr, nullptr, &plain);
    EXPECT_EQ(Typed(), "AAAAAAA") << "the target must be a widget";
    // Without the entry widget nothing happens.
    level->RemoveActor(input);
    // The level is made to forget the widget first, so that it holds no pointer to freed memory
    // when the event next searches for the entry. The last firing passes if it simply returns.
    delete input;
    input = nullptr;
    type->Execute(nullptr, nullptr, a);
}

TEST_F(FrontEndEvents, ACheatCodeInAnyCaseSwitchesItsCheatOn)
{
    // The index has to be on disk before LoadHistory runs, since it names the table to load. Each
    // of the 23 items is written with the value 0, so a 1 found later can only come from the
    // event.
    rig.dir.Write("Data/History/history.txt", Tools::NameListWriter().Add("$/Data/History/Cheats.hst").Str());
    std::vector<std::string> items;
    for (int i = 1; i <= 23; ++i)
        items.push_back("Cheat " + std::to_string(i) + " <0>");
    rig.dir.Write("Data/History/Cheats.hst", Tools::KeyValueTableWriter::History("Cheats", items).Str());
    rig.game->LoadHistory();
    rig.dir.Write("Data/Text/TextIndex.txt", Tools::NameListWriter().Add("$\\Data\\Text\\Cheats.txm").Str());
    Tools::KeyValueTableWriter cheats;
    // Items 20 to 28 hold the codes "CODE20" to "CODE28". A code's item number is five above its
    // cheat's, so these nine line up with history items 15 to 23, and item 22 belongs to cheat 17.
    for (int i = 20; i <= 28; ++i)
        cheats.Pair(i, "CODE" + std::to_string(i));
    rig.dir.Write("Data/Text/Cheats.txm", cheats.Str());
    rig.game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
    rig.game->GetTextDatabase()->LoadAll();
    HistoryTable* history = rig.game->GetHistoryTable();
    // Looks the value up afresh at each call, so the same helper serves before and after the event
    // has fired.
    auto cheat = [&](int item) { return history->GetValue(history->MakeValueId("Cheats", item)); };

    std::unique_ptr<Event> verify = Make("FE:VCC");
    Actor* any = Place("any", "");
    // The entry is still empty here. An empty text must not count as a match for any code, so all
    // nine cheats are checked.
    verify->Execute(nullptr, nullptr, any);
    for (int item = 15; item <= 23; ++item)
        EXPECT_EQ(cheat(item), 0) << "an empty entry sets nothing";
    input->SetText("code22");
    verify->Execute(nullptr, nullptr, any);
    EXPECT_EQ(cheat(17), 1) << "item 22's cheat in another case";
    // The neighbours on both sides are checked to catch a shift by one between code and cheat
    // numbers.
    EXPECT_EQ(cheat(16), 0);
    EXPECT_EQ(cheat(18), 0);
}

// These events act on the game itself, so every one of them is fired without instigator, acting
// actor or target.
TEST_F(FrontEndEvents, TheSinglePlayerFlowAsksTheGame)
{
    KavanGame& game = *rig.game;
    Make("ResetSinglePlayerHealth")->Execute(nullptr, nullptr, nullptr);
    EXPECT_TRUE(game.IsFullHealthRequested());
    // Starting clears the full health request that the line before had raised; the request is
    // raised again further down so that quitting can be seen to clear it too.
    Make("StartSinglePlayer")->Execute(nullptr, nullptr, nullptr);
    EXPECT_FALSE(game.IsFullHealthRequested());
    Actor player("player", "Actor", nullptr);
    // The game only points at this actor, which lives on the test's stack. Quitting has to let go
    // of it, or the game would be left with a dangling pointer when the test returns.
    game.SetCurrentPlayer(&player);
    game.RequestFullHealth();
    Make("QuitSinglePlayer")->Execute(nullptr, nullptr, nullptr);
    EXPECT_FALSE(game.IsFullHealthRequested());
    EXPECT_EQ(game.GetCurrentPlayer(), nullptr) << "the carried player let go";
    Make("FE:SaveWeaponState")->Execute(nullptr, nullptr, nullptr);  // no player: nothing

    // The loaded game's level is taken from the pending name. Firing empties that name, marks the
    // current level for unloading and puts the resolved path in the pending request, in which
    // "Grotto" has become "grotto".
    game.SetPendingLevelName("$/Data/Levels/Grotto/Grotto.atr");
    Make("FE:StartLoadedGame")->Execute(nullptr, nullptr, nullptr);
    EXPECT_STREQ(game.GetPendingLevelName(), "") << "the pending name is used up";
    EXPECT_TRUE(level->unload) << "every level goes";
    EXPECT_NE(std::string(game.GetPendingRequest().name.CStr()).find("grotto"), std::string::npos)
        << "the resolved name, lower case: " << game.GetPendingRequest().name.CStr();
}

// "A" is a set of bits: 1 pauses, 2 resumes and 4 finishes the match. Each command needs both a
// multiplayer match and a target, and the first two firings each lack one of them.
TEST_F(FrontEndEvents, MatchCommandsActOnARunningMatchOnly)
{
    KavanGame& game = *rig.game;
    Actor* target = Place("target", "");
    // 3 is 1 and 2 together. The pause wins and the resume is skipped, so a single firing cannot
    // cancel itself out.
    std::unique_ptr<Event> pauseAndResume = Make("DM:GM", {PropertyNode::Int("A", 3)});
    pauseAndResume->Execute(nullptr, nullptr, target);
    EXPECT_EQ(game.GetRules()->IsPaused(), 0) << "single player: nothing";
    auto* match = new TestMatch;
    game.InstallRules(match);
    pauseAndResume->Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(match->IsPaused(), 0) << "no target: nothing";
    pauseAndResume->Execute(nullptr, nullptr, target);
    EXPECT_EQ(match->IsPaused(), 1) << "\"A\" 3 pauses and does not resume";
    // With bit 2 alone the match runs again. The match is still paused from the firing before,
    // which is what makes the 0 below meaningful.
    Make("DM:GM", {PropertyNode::Int("A", 2)})->Execute(nullptr, nullptr, target);
    EXPECT_EQ(match->IsPaused(), 0);
    Make("DM:GM", {PropertyNode::Int("A", 8)})->Execute(nullptr, nullptr, target);
    EXPECT_EQ(match->IsFinished(), 0) << "other bits do nothing";
    // Finishing comes last, because the check before it needs a match that has not finished.
    Make("DM:GM", {PropertyNode::Int("A", 4)})->Execute(nullptr, nullptr, target);
    EXPECT_EQ(match->IsFinished(), 1);
    Make("FE:SMP")->Execute(nullptr, nullptr, nullptr);  // no target: nothing
    Make("FE:InGame");  // no carried player: nothing
}

TEST_F(FrontEndEvents, TheQuitEventEndsTheProgram)
{
    std::unique_ptr<Event> quit = Make("XBOX:DASH");
    EXPECT_EQ(quit->GetKindId(), 127);
    quit->Execute(nullptr, nullptr, nullptr);
    MSG message{};
    // The end of the program arrives as a message in this thread's queue. PM_REMOVE takes it out
    // again, so that a later message loop on the same thread does not stop at once; the exit code
    // travels in wParam.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.wParam, WPARAM(0)) << "the program ends with 0";
}
