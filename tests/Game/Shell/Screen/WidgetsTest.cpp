// Text widgets: their keys as data gives them, their texts with history
// offsets and substitutions, what they inherit, the focus path and the pad's
// navigation, the neighbour search, and what they draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Input/PadState.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/KeyValueTableWriter.h"

using ScreenTest::Drawn;
using ScreenTest::Form;
using Tools::PropertyNode;

namespace {

// Gives each test a level, two fonts and small history and text tables, so that ids, values and
// pixel sizes in the expectations can be followed back to SetUp.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fonts are numbered in the order of loading. Tests count on 1 being the font with 8 x 12
        // glyphs, which is also the default, and 2 the one with 10 x 20.
        ASSERT_EQ(rig.LoadFont("p.fnt", 128, 8.0f, 12.0f), 1);
        ASSERT_EQ(rig.LoadFont("q.fnt", 128, 10.0f, 20.0f), 2);
        // "Sub.hst": items 1 to 3 of values 12, 3 and -4; "Menu.txm": strings 1 to 5.
        rig.dir.Write("Data/History/history.txt", Tools::NameListWriter().Add("$/Data/History/Sub.hst").Str());
        rig.dir.Write("Data/History/Sub.hst",
                      Tools::KeyValueTableWriter::History("Sub", {"Score <12>", "Page <3>", "Debt <-4>"}).Str());
        rig.game->LoadHistory();
        rig.dir.Write("Data/Text/TextIndex.txt", Tools::NameListWriter().Add("$/Data/Text/Menu.txm").Str());
        Tools::KeyValueTableWriter menu;
        for (int i = 1; i <= 5; ++i)
            menu.Pair(i, "Item " + std::to_string(i));
        rig.dir.Write("Data/Text/Menu.txm", menu.Str());
        // The index names the table files and LoadAll then reads them, so both files are written
        // before this point.
        rig.game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
        rig.game->GetTextDatabase()->LoadAll();
        level = rig.PushLevel();
    }
    Widget* Add(Widget* widget, Widget* parent = nullptr)
    {
        Level::AddAndInitialiseActor(level, widget, parent);
        return widget;
    }
    // The table's id stands in the upper 16 bits and the item in the lower ones: item 2 of a table
    // with id 3 would be 0x30002. The table must be loaded already, since the lookup is not
    // checked.
    uint32_t MenuText(int32_t item)
    {
        return rig.game->GetTextDatabase()->FindTable("$/Data/Text/Menu.txm")->GetId() << 16 | uint32_t(item);
    }
    // A null text becomes "(null)", which keeps it apart from an empty one in the comparisons.
    std::string Shown(Widget* widget)
    {
        const char* text = widget->GetText();
        return text ? text : "(null)";
    }

    ScreenTest::Rig rig;
    Level* level = nullptr;
};

} // namespace

TEST_F(Widgets, KeysAsDataGivesThem)
{
    for (Form form : {Form::Text, Form::Binary}) {
        SCOPED_TRACE(form == Form::Text ? "text" : "binary");
        Widget widget("w", "Widget", "");
        // Gives the background an alpha of its own, so that the check below can tell whether the
        // colour key leaves it alone.
        widget.backgroundColour = 0x11000000u;
        const std::vector<std::string> refused = ScreenTest::ReadProperties(
            &widget, form,
            {PropertyNode::Text("w_t", "Start\\nGame"), PropertyNode::Int("w_sp", 3), PropertyNode::Int("w_xlay", 1),
             PropertyNode::Float("w_fsx", 2.5f), PropertyNode::Int("w_wc", 0x106), PropertyNode::Int("w_fc", 0x0000FF),
             PropertyNode::Int("w_dsc", 0), PropertyNode::Int("w_bc", 0x112233), PropertyNode::Text("w_bm", "p.tga"),
             PropertyNode::Text("w_fon", "$/q.fnt"), PropertyNode::Text("w_tmf", "$/Data/Text/Menu.txm"),
             PropertyNode::Int("w_tmn", 2), PropertyNode::Text("w_thf", "Sub"), PropertyNode::Int("w_thi", 2),
             PropertyNode::Int("w_sub", 0), PropertyNode::Int("w_sub", 1), PropertyNode::Text("w_subm", "#"),
             PropertyNode::Text("w_suhf", "Sub"), PropertyNode::Int("w_suhi", 1), PropertyNode::Text("Name", "named"),
             PropertyNode::Int("w_nope", 1)});
        // Reading hands back the keys nobody took. That only the made-up one comes back shows that
        // the others are all known, in both forms.
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_STRCASEEQ(refused[0].c_str(), "w_nope");
        EXPECT_STREQ(widget.text.CStr(), "Start\nGame") << "escapes decoded";
        EXPECT_TRUE(widget.IsFocusable()) << "bit 0 of w_sp";
        EXPECT_EQ(widget.horizontalAlignment, 1);
        EXPECT_EQ(widget.fontScaleX, 2.5f);
        EXPECT_EQ(widget.navigationGroups, 0x106);
        EXPECT_EQ(widget.textColour, 0xFF0000FFu) << "alpha set";
        EXPECT_EQ(widget.shadowColour, 0xFF000000u);
        EXPECT_EQ(widget.backgroundColour, 0x11112233u) << "alpha kept";
        EXPECT_STREQ(widget.picturePath.CStr(), "p.tga");
        EXPECT_EQ(widget.font, 2);
        // The file from one key and the number from the other end up in a single id.
        EXPECT_EQ(widget.textReference.id, MenuText(2));
        EXPECT_NE(widget.historyReference.id, 0u);
        ASSERT_EQ(widget.GetTextItemCount(), 1) << "\"w_sub\" 0 adds none";
        // "w_sub" 1 makes the item, and the marker, history file and index keys after it fill that
        // same one.
        EXPECT_EQ(widget.GetTextItem(0)->kind, 1);
        EXPECT_STREQ(widget.GetTextItem(0)->marker.CStr(), "#");
        EXPECT_EQ(widget.GetTextItem(0)->item, 1);
        EXPECT_STREQ(widget.GetName(), "named") << "the actor's keys";
    }
    // "w_ba" is a fraction, held to 0 to 1.
    const struct {
        float alpha;
        uint32_t byte;
    } alphas[] = {{0.5f, 127}, {1.0f, 255}, {7.0f, 255}, {1e30f, 255}, {-2.0f, 0}};
    // Half gives 0.5 x 255 = 127.5, cut to 127. A value such as 1e30 fits no integer, so it has to
    // be held to 1 before it becomes a byte.
    for (const auto& a : alphas) {
        Widget widget("w", "Widget", "");
        widget.backgroundColour = 0x00445566u;
        ScreenTest::ReadProperties(&widget, Form::Text, {PropertyNode::Float("w_ba", a.alpha)});
        EXPECT_EQ(widget.backgroundColour, a.byte << 24 | 0x445566u) << a.alpha;
    }
}

TEST_F(Widgets, TextsComeFromTheDatabaseOffsetByHistoryWithValuesSubstituted)
{
    Widget* w = Add(new Widget(0u, ""));
    EXPECT_EQ(w->GetText(), nullptr) << "neither text nor reference";
    w->SetTextReference(MenuText(1));
    EXPECT_EQ(Shown(w), "Item 1");
    HistoryTable* history = rig.game->GetHistoryTable();
    // The reference names the item and not the offset: item 2 of "Sub" holds the value 3, and 1 +
    // 3 selects the fourth string.
    w->SetHistoryReference(history->MakeValueId("Sub", 2));
    EXPECT_EQ(Shown(w), "Item 4") << "string 1 + the history value 3";

    struct Case {
        const char* text;
        const char* marker;
        int32_t item;
        const char* shown;
    };
    // With a marker, its first occurrence is replaced, and a text without it or a missing item
    // shows as empty. With an empty marker the text is a format: -4 under %u wraps to 4294967296 -
    // 4, and conversions it does not support stay as written.
    const Case cases[] = {
        {"Score #", "#", 1, "Score 12"},
        {"# and #", "#", 1, "12 and #"},
        {"No marker", "#", 1, ""},
        {"Score #", "#", 9, ""},  // no such item
        {"%d|%5d|%-4i|%03u|%+d", "", 1, "12|   12|12  |012|+12"},
        {"%u", "", 3, "4294967292"},
        {"100%% %s %x %.2d %n %", "", 1, "100% %s %x %.2d %n %"},
        {"%999999d", "", 1, nullptr},  // a width over 64 is cut to 64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A text set directly takes over from the text reference and the history offset given
        // above.
        w->SetText(c.text);
        // Items pile up on the widget, so the one of the previous case has to go or it would run
        // first.
        w->ClearTextItems();
        TextSubstitution s;
        s.kind = TextSubstitution::kHistoryValue;
        s.marker = c.marker;
        s.historyFile = "Sub";
        s.item = c.item;
        w->AddTextItem(s);
        // A null expectation stands for the cut width: 64 columns, of which "12" takes two,
        // leaving 62 spaces.
        if (c.shown)
            EXPECT_EQ(Shown(w), c.shown);
        else
            EXPECT_EQ(Shown(w), std::string(62, ' ') + "12");
    }
    // Several substitutions in turn; kind 0 changes nothing, other kinds empty the text.
    w->SetText("# of #");
    w->ClearTextItems();
    TextSubstitution first;
    first.kind = 1;
    first.marker = "#";
    first.historyFile = "Sub";
    first.item = 1;
    TextSubstitution second = first;
    second.item = 2;
    TextSubstitution none;
    w->AddTextItem(first);
    w->AddTextItem(none);
    w->AddTextItem(second);
    // Each substitution works on the result of the one before: "# of #" becomes "12 of #", and the
    // second then finds the marker that is left.
    EXPECT_EQ(Shown(w), "12 of 3");
    TextSubstitution other;
    other.kind = 7;
    w->AddTextItem(other);
    EXPECT_EQ(Shown(w), "");
}

TEST_F(Widgets, ChildrenInheritFontColourScaleAndAlpha)
{
    Widget* root = Add(new Widget(0u, "root"));
    Widget* child = Add(new Widget(0u, "child"), root);
    root->SetScale(2.0f, 1.0f, 1.0f);
    root->SetAlpha(0.5f);
    // An update of no length passes the values down without ageing anything. The computed fields
    // follow a change only after such an update, so one comes after each change here.
    root->Update(0.0f);
    EXPECT_EQ(root->computedColour, 0xFFFFFFFFu) << "a root without colour is white";
    EXPECT_EQ(root->computedFont, 1) << "font 0 is the default";
    EXPECT_EQ(child->computedColour, 0xFFFFFFFFu) << "black inherits";
    EXPECT_EQ(child->computedScaleX, 2.0f);
    EXPECT_EQ(child->computedAlpha, 0.5f);
    root->textColour = 0xFF00FF00u;
    root->font = 2;
    root->Update(0.0f);
    EXPECT_EQ(child->computedColour, 0xFF00FF00u) << "colour 0 takes the parent's";
    // A colour of its own stops the parent's, but each value is inherited for itself, so the font
    // still comes from the root.
    child->textColour = 0xFF000080u;
    root->Update(0.0f);
    EXPECT_EQ(child->computedColour, 0xFF000080u);
    EXPECT_EQ(child->computedFont, 2);
}

TEST_F(Widgets, TheFocusPathAndThePadsNavigation)
{
    Widget* root = Add(new Widget(Widget::kFocusable | Widget::kVerticalNav, ""));
    Widget* menu = Add(new Widget(Widget::kFocusable | Widget::kVerticalWrap, ""), root);
    Widget* items[3];
    for (int i = 0; i < 3; ++i)
        items[i] = Add(new Widget(Widget::kFocusable, "item"), menu);
    Widget* stranger = Add(new Widget(Widget::kFocusable, ""));
    // The layout has to come first: a list that is not laid out refuses to move its focus, as the
    // end of the navigation part shows.
    root->UpdateLayout();

    // Sets the focused child in each widget on the way from the root to the target, so the root
    // points to the menu and the menu to the item.
    Widget::SetFocus(root, items[1]);
    EXPECT_EQ(root->GetFocusedChild(), menu);
    EXPECT_EQ(menu->GetFocusedChild(), items[1]);
    EXPECT_EQ(root->FindDeepestFocus(), items[1]);
    // A target outside the tree changes nothing.
    Widget::SetFocus(root, stranger);
    // The root is no target within its own tree either, so the path stays as it was.
    Widget::SetFocus(root, root);
    EXPECT_EQ(root->FindDeepestFocus(), items[1]);
    // Focusing the menu focuses its first item.
    Widget::SetFocus(root, nullptr);
    EXPECT_EQ(root->GetFocusedChild(), nullptr);
    Widget::SetFocus(root, menu);
    // The menu starts again at its first item, not at the second one that was focused before.
    EXPECT_EQ(menu->GetFocusedChild(), items[0]);

    // Down twice, then once more wraps (0x8000); the outer list has one child only.
    EXPECT_EQ(root->HandleButtons(kPadKeyDown, 0), 1);
    // Two different buttons mean down. The root has no other child to go to, so the move happens
    // in the menu, from the first item to the third in two presses.
    EXPECT_EQ(root->HandleButtons(kPadMoveBackward, 0), 1);
    EXPECT_EQ(root->FindDeepestFocus(), items[2]);
    EXPECT_EQ(root->NavigateNextVertical(), 1);
    EXPECT_EQ(root->FindDeepestFocus(), items[0]);
    // Going back from the first item wraps the other way, to the last.
    EXPECT_EQ(root->NavigatePrevVertical(), 1);
    EXPECT_EQ(root->FindDeepestFocus(), items[2]);
    // Without the wrap flag the end stays where it is and answers 0.
    menu->flags = Widget::kFocusable | Widget::kVerticalNav;
    EXPECT_EQ(root->NavigateNextVertical(), 0);
    EXPECT_EQ(root->FindDeepestFocus(), items[2]);
    // Not laid out: no move.
    menu->laidOut = 0;
    EXPECT_EQ(root->NavigatePrevVertical(), 0);

    // Select runs the callback in place of the focused child's; Close with
    // 0x80000 destroys, and a destroyed focus leaves its parent unfocused.
    static int selected;
    // The callback captures nothing and so counts in a static, which outlives one run of the test
    // and has to be reset here.
    selected = 0;
    root->selectCallback = [](Widget*) { ++selected; };
    root->HandleButtons(kPadKeyConfirm, 0);
    // The focus is on an item two levels down, yet the root's own callback is the one that ran.
    EXPECT_EQ(selected, 1);
    items[2]->flags |= Widget::kCloseDestroys;
    menu->flags |= Widget::kBackCloses;
    root->selectCallback = nullptr;
    items[2]->Close();
    EXPECT_FALSE(items[2]->IsAlive());
    EXPECT_EQ(menu->GetFocusedChild(), nullptr);
}

// The first of Button3, Select, Button4 and Back that is pressed decides
// alone; otherwise every navigation whose bits are pressed runs, in the order
// prev/next vertical, prev/next horizontal, and the last one's result counts.
TEST_F(Widgets, PressedButtonsGoToTheFirstMatchingOperation)
{
    // Replaces the operations with ones that log a letter, so that only the choice made by
    // HandleButtons is tested. The results tell which call's answer was returned.
    struct Recorder : Widget {
        std::string calls;
        int32_t Log(char c, int32_t result)
        {
            calls += c;
            return result;
        }
        int32_t Button3() override { return Log('3', 13); }
        int32_t Select() override { return Log('S', 14); }
        int32_t Button4() override { return Log('4', 15); }
        int32_t Back() override { return Log('B', 16); }
        int32_t NavigatePrevVertical() override { return Log('u', 1); }
        int32_t NavigateNextVertical() override { return Log('d', 2); }
        int32_t NavigatePrevHorizontal() override { return Log('l', 3); }
        // Answers 0 so that a final 0 can be seen to replace an earlier result: left and right
        // together give 0, not 3.
        int32_t NavigateNextHorizontal() override { return Log('r', 0); }
    };
    const struct {
        uint32_t pressed;
        const char* calls;
        int32_t result;
    } cases[] = {
        {0x2000000 | 0x40 | 0x800000 | 0x10, "3", 13},
        {0x40 | 0x800000 | 0x10 | 0x8, "S", 14},
        {0x800000 | 0x10, "4", 15},
        {0x10 | 0x4 | 0x8, "B", 16},
        {0x100000, "u", 1},
        {0x200000, "d", 2},
        {0x40000, "l", 3},
        {0x80000, "r", 0},
        {0x4 | 0x8, "ud", 2},
        {0x1 | 0x2, "lr", 0},
        {0x100000 | 0x400, "ur", 0},
        {0x8 | 0x200, "dl", 3},
        {0x20, "", 0},
    };
    // For example 0x4 | 0x8 runs up and then down and returns down's 2, while 0x10 | 0x4 | 0x8
    // stops at Back with 16. 0x20 belongs to no operation here and calls nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        Recorder w;
        EXPECT_EQ(w.HandleButtons(c.pressed, 0), c.result);
        EXPECT_EQ(w.calls, c.calls);
    }
}

// Vertical navigation needs the focusable flag besides 0x2000 or 0x8000;
// horizontal needs only 0x4000 or 0x10000. Without them the key goes on to
// the focused child.
TEST_F(Widgets, WhichFlagsLetAWidgetMoveItsFocus)
{
    const struct {
        uint32_t flags;
        bool vertical;
        // Serves twice: as the answer expected from the call and as the index of the item focused
        // after it. A refused move answers 0 and stays on item 0.
        int32_t moved;
    } cases[] = {
        {Widget::kVerticalNav, true, 0},
        {Widget::kFocusable | Widget::kVerticalNav, true, 1},
        {Widget::kFocusable | Widget::kVerticalWrap, true, 1},
        {Widget::kFocusable | Widget::kHorizontalNav, true, 0},
        {Widget::kHorizontalNav, false, 1},
        {Widget::kHorizontalWrap, false, 1},
        {Widget::kFocusable | Widget::kVerticalNav, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Level* page = rig.PushLevel("page");
        Widget* list = new Widget(c.flags, "");
        Level::AddAndInitialiseActor(page, list, nullptr);
        Widget* items[2];
        for (Widget*& item : items) {
            item = new Widget(Widget::kFocusable, "item");
            Level::AddAndInitialiseActor(page, item, list);
        }
        list->UpdateLayout();
        Widget::SetFocus(list, items[0]);
        EXPECT_EQ(c.vertical ? list->NavigateNextVertical() : list->NavigateNextHorizontal(), c.moved);
        EXPECT_EQ(list->GetFocusedChild(), items[c.moved]);
        // Where the way forward worked, the way back must work too; where it was refused, this is
        // refused as well. Either way the first item is focused at the end.
        EXPECT_EQ(c.vertical ? list->NavigatePrevVertical() : list->NavigatePrevHorizontal(), c.moved);
        EXPECT_EQ(list->GetFocusedChild(), items[0]);
        g_game->UnloadTopLevel();
    }
}

TEST_F(Widgets, TheRootOfABoundTreeReadsThePad)
{
    Widget* root = Add(new Widget(Widget::kFocusable | Widget::kVerticalNav, ""));
    Widget* first = Add(new Widget(Widget::kFocusable, "a"), root);
    Widget* second = Add(new Widget(Widget::kFocusable, "b"), root);
    root->UpdateLayout();
    Widget::SetFocus(root, first);
    // Ports count from 1 and the pad bits from 0, so port 1 reads pad 0.
    root->SetControllerPort(1);
    SetPadPressedBits(0, kPadKeyDown);
    root->Update(0.016f);
    EXPECT_EQ(root->GetFocusedChild(), second);
    SetPadPressedBits(0, 0);
    root->Update(0.016f);
    EXPECT_EQ(root->GetFocusedChild(), second);
    // Two updates of 0.016 seconds have been made; the age grows with each of them, pressed or
    // not.
    EXPECT_NEAR(root->age, 0.032f, 1e-6f);
    // A child never reads the pad itself.
    first->SetControllerPort(1);
    SetPadPressedBits(0, kPadKeyUp);
    first->Update(0.016f);
    EXPECT_EQ(root->GetFocusedChild(), second);
    // The pad's bits are kept outside the fixture, so they are cleared for the tests that follow.
    SetPadPressedBits(0, 0);
}

TEST_F(Widgets, NeighboursAreFoundAlongTheAxisWithinTheGap)
{
    auto place = [&](float x, float y, int32_t groups = 0) {
        Widget* w = Add(new Widget(Widget::kFocusable, ""));
        w->SetScreenX(x);
        w->SetScreenY(y);
        // Gives 10 x 10 pixels on the 640 x 480 screen. The gaps below are multiples of this size.
        w->relativeWidth = 10.0f / 640.0f;
        w->relativeHeight = 10.0f / 480.0f;
        w->navigationGroups = groups;
        w->UpdateLayout();
        return w;
    };
    Widget* from = place(100, 100);
    Widget* a = place(300, 100);
    Widget* b = place(200, 104);
    Widget* c = place(400, 100);
    Widget* above = place(150, 70, 0x2);
    // The widget b is four pixels lower but still overlaps the row from 100 to 110, so it counts
    // as level even with a gap of 0, and 200 comes before 300 and 400.
    EXPECT_EQ(from->FindNeighbourRight(0.0f, false, 0), b) << "the smallest x to the right";
    EXPECT_EQ(c->FindNeighbourRight(0.0f, false, 0), nullptr);
    EXPECT_EQ(c->FindNeighbourRight(0.0f, true, 0), from) << "wrapped: the leftmost";
    EXPECT_EQ(c->FindNeighbourLeft(0.0f, false, 0), a);
    EXPECT_EQ(from->FindNeighbourUp(0.0f, false, 0), nullptr) << "40 pixels off to the side";
    // The upper widget starts at 150 and this one ends at 110, a gap of 40, and five widths allow
    // 50.
    EXPECT_EQ(from->FindNeighbourUp(5.0f, false, 0), above) << "within 5 widths";
    // Group n is bit n - 1 of the mask, so 0x2 is group 2 only. Asking for group 0 accepts a
    // widget of any group.
    EXPECT_EQ(from->FindNeighbourUp(5.0f, false, 1), nullptr) << "group 1: not in it";
    EXPECT_EQ(from->FindNeighbourUp(5.0f, false, 2), above);
    EXPECT_EQ(from->FindNeighbourDown(0.0f, false, 0), nullptr);
    // The widgets at 300 and 400 share this one's y and would come first, but they are 190 and 290
    // pixels off. b is 90 away, within ten widths.
    EXPECT_EQ(from->FindNeighbourDown(10.0f, false, 0), b) << "the smallest y at or below, within 100 pixels";
    // With both widgets to the right of b no longer focusable, nothing is left to find there.
    c->SetFocusable(false);
    a->SetFocusable(false);
    EXPECT_EQ(b->FindNeighbourRight(0.0f, false, 0), nullptr);
}

// From a widget at (100, 100): group 8 is the last group there is, and of
// candidates at one position the first the level's walk meets wins, in
// both directions and when wrapping.
TEST_F(Widgets, NeighboursInGroupEightAndTheFirstMetOfEqualPositions)
{
    enum Direction { kRight, kLeft, kUp, kDown };
    struct Spot {
        float x, y;
        int32_t groups;
    };
    // The order of the level's walk is not assumed. The expected widget is looked up with the same
    // walk at run time, and -2 keeps this apart from the -1 for none.
    constexpr int32_t kFirstMet = -2;  // the first met of the first two
    struct Case {
        const char* what;
        Direction direction;
        bool wrap;
        int32_t group;
        std::vector<Spot> others;
        int32_t found;  // an index into others, -1 for none, or kFirstMet
    };
    // Group 8 is 0x80, the top bit of the mask's low byte, and 0x40 is group 7, which is passed
    // over. Group 9 finds nothing even when all eight bits are set.
    const Case cases[] = {
        {"group 8", kRight, false, 8, {{200, 100, 0x80}}, 0},
        {"group 8 passes a widget outside it", kRight, false, 8, {{200, 100, 0x40}, {300, 100, 0x80}}, 1},
        {"group 9 is none", kRight, false, 9, {{200, 100, 0xFF}}, -1},
        {"right", kRight, false, 0, {{200, 100, 0}, {200, 100, 0}}, kFirstMet},
        {"left", kLeft, false, 0, {{50, 100, 0}, {50, 100, 0}}, kFirstMet},
        {"right, wrapped", kRight, true, 0, {{50, 100, 0}, {50, 100, 0}}, kFirstMet},
        {"left, wrapped", kLeft, true, 0, {{200, 100, 0}, {200, 100, 0}}, kFirstMet},
        {"up", kUp, false, 0, {{100, 50, 0}, {100, 50, 0}}, kFirstMet},
        {"down", kDown, false, 0, {{100, 200, 0}, {100, 200, 0}}, kFirstMet},
    };
    auto place = [&](float x, float y, int32_t groups) {
        Widget* w = Add(new Widget(Widget::kFocusable, ""));
        w->SetScreenX(x);
        w->SetScreenY(y);
        w->relativeWidth = 10.0f / 640.0f;
        w->relativeHeight = 10.0f / 480.0f;
        w->navigationGroups = groups;
        w->UpdateLayout();
        return w;
    };
    for (const Case& c : cases) {
        Widget* from = place(100, 100, 0);
        std::vector<Widget*> others;
        for (const Spot& spot : c.others)
            others.push_back(place(spot.x, spot.y, spot.groups));
        Widget* expected = c.found >= 0 ? others[size_t(c.found)] : nullptr;
        if (c.found == kFirstMet) {
            level->ForEachActor([&](Actor* actor) {
                // Once a widget is found the test on it fails for the rest of the walk, so the
                // first of the two stays.
                if (!expected && (actor == others[0] || actor == others[1]))
                    expected = static_cast<Widget*>(actor);
            });
        }
        Widget* found = c.direction == kRight ? from->FindNeighbourRight(0.0f, c.wrap, c.group)
                      : c.direction == kLeft  ? from->FindNeighbourLeft(0.0f, c.wrap, c.group)
                      : c.direction == kUp    ? from->FindNeighbourUp(0.0f, c.wrap, c.group)
                                              : from->FindNeighbourDown(0.0f, c.wrap, c.group);
        EXPECT_EQ(found, expected) << c.what;
        // The widgets of a case stay on the level. Taking away their focusable flag keeps them out
        // of the searches of later cases, which start from the same spot.
        for (Widget* w : others)
            w->SetFocusable(false);
        from->SetFocusable(false);
    }
}

TEST_F(Widgets, TextAlignedInAHeightBeyondTheIntegersStaysAtItsBottom)
{
    // The alignment snaps to whole pixels; a height past the integers snaps
    // as a float instead of converting out of range.
    Widget* root = Add(new Widget(Widget::kFocusable, ""));
    Widget* label = Add(new Widget(Widget::kFocusable, "AB"), root);
    label->SetScreenY(50);
    label->verticalAlignment = Widget::kAlignEnd;
    // 1e10 times 480 is 4.8e12 pixels, far past the 2147483647 of a 32-bit integer. Text at the
    // bottom of that height has to lie beyond 1e12.
    label->relativeHeight = 1.0e10f;
    root->Update(0.0f);
    root->Draw();
    rig.Take();
    ASSERT_GE(TextQueue::GetCount(), 1);
    EXPECT_GT(TextQueue::GetEntry(0).y, 1.0e12f);
    // The queue is shared by all tests, so it is emptied here rather than left for the next one.
    TextQueue::Flush(0, true);
    rig.Take();
}

TEST_F(Widgets, DrawingTheBackgroundTheTextAndTheFocusMarker)
{
    Widget* root = Add(new Widget(Widget::kFocusable, ""));
    Widget* label = Add(new Widget(Widget::kFocusable, "AB"), root);
    label->SetScreenX(100);
    label->SetScreenY(50);
    label->backgroundColour = 0xFF203040u;
    // An offset other than zero makes the text draw a shadow, one pixel to the right.
    label->shadowOffsetX = 1.0f;
    label->textColour = 0xFF0000FFu;
    label->verticalAlignment = Widget::kAlignEnd;
    label->relativeHeight = 40.0f / 480.0f;
    Widget::SetFocus(root, label);
    root->Update(0.0f);
    root->Draw();
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u) << "the background; the texts are queued";
    EXPECT_EQ(drawn[0].mode, Widget::kOpaqueMode);
    EXPECT_EQ(drawn[0].X(0), 100.0f);
    // The lowest byte is red in the widget's colour, so 0xFF203040 has red 0x40 and blue 0x20, and
    // the two change places on the way to the device.
    EXPECT_EQ(drawn[0].colours[0], 0xFF403020u) << "bytes R, G, B, A as ARGB";
    // The shadow is queued before the text, so the text is drawn over it; the marker comes last.
    ASSERT_EQ(TextQueue::GetCount(), 3);
    const TextQueueEntry& shadow = TextQueue::GetEntry(0);
    const TextQueueEntry& text = TextQueue::GetEntry(1);
    const TextQueueEntry& marker = TextQueue::GetEntry(2);
    EXPECT_EQ(shadow.colour, 0xFF000000u);
    EXPECT_EQ(shadow.x, 101.0f);
    EXPECT_EQ(text.colour, 0xFF0000FFu);
    EXPECT_EQ(text.y, 50.0f + 40.0f - 12.0f) << "at the bottom of its 40 pixels";
    EXPECT_EQ(text.layerKey, reinterpret_cast<uintptr_t>(level));
    int32_t length = 0;
    EXPECT_EQ(std::string(TextQueue::GetEntryText(2, &length), 1), ">");
    EXPECT_EQ(marker.x, 90.0f) << "ten pixels left of the focus";
    // The label's texts carry their level as the key and are drawn in that level's flush. The
    // marker's key of 0 leaves it to the flush for 0.
    EXPECT_EQ(marker.layerKey, 0u);
    TextQueue::Flush(0, true);
    rig.Take();

    // A half-transparent background blends; a level below the top draws no marker.
    label->backgroundColour = 0x80203040u;
    // Puts another level on top of the one holding the tree. The shadow and the text are still
    // queued when the tree is drawn, which makes two entries instead of three.
    rig.PushLevel("over");
    root->Draw();
    drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, Widget::kBlendedMode);
    EXPECT_EQ(drawn[0].colours[0] >> 24, 0x80u);
    EXPECT_EQ(TextQueue::GetCount(), 2);
    TextQueue::Flush(0, true);
}

TEST_F(Widgets, TheMarkerStandsBesideTheLineOfItsItemsText)
{
    // An item 40 pixels tall, its text at one and a half times the font's 12
    // pixels: the marker's line (12 pixels at the item's scale) is centred
    // on the text's, for each vertical alignment, not at the item's top.
    const struct {
        int32_t alignment;
        float textTop;
    } cases[] = {{0, 50.0f}, {Widget::kAlignCentre, 50.0f + 11.0f}, {Widget::kAlignEnd, 50.0f + 22.0f}};
    // The text is 12 x 1.5 = 18 pixels tall and leaves 22 of the 40 free: none above it at the
    // top, 11 when centred, 22 at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        Widget* root = Add(new Widget(Widget::kFocusable, ""));
        Widget* item = Add(new Widget(Widget::kFocusable, "AB"), root);
        item->SetScreenX(100);
        item->SetScreenY(50);
        item->relativeHeight = 40.0f / 480.0f;
        item->fontScaleX = item->fontScaleY = 1.5f;
        item->verticalAlignment = c.alignment;
        Widget::SetFocus(root, item);
        root->Update(0.0f);
        root->Draw();
        rig.Take();
        // No shadow is set here, so entry 0 is the text and entry 1 the marker.
        ASSERT_EQ(TextQueue::GetCount(), 2);
        EXPECT_EQ(TextQueue::GetEntry(0).y, c.textTop);
        EXPECT_EQ(TextQueue::GetEntry(1).x, 90.0f);
        EXPECT_EQ(TextQueue::GetEntry(1).y, c.textTop + 3.0f) << "(18 - 12) / 2 below the text's top";
        TextQueue::Flush(0, true);
        // Each case builds a tree of its own on the shared level, so this one is destroyed before
        // the next.
        root->Destroy();
    }
}

// Uses no fixture, because each case needs a rig with its own screen size.
TEST(WidgetScreens, ALargerScreenScalesTheGlyphsAndTheMarkerAsTheRectangles)
{
    // Made for 640 x 480: a screen twice as large draws a widget tree's text,
    // its marker's offset and size twice as large, as its relative rectangles
    // are; a wider one by its height, the shape kept.
    const struct {
        int32_t width, height;
        float scale;
    } cases[] = {{640, 480, 1.0f}, {1280, 960, 2.0f}, {1024, 768, 1.6f}, {1280, 800, 800.0f / 480.0f}};
    // The scale is the height over 480. For 1280 x 800 that is about 1.67, although the width
    // alone would give 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ScreenTest::Rig screen(c.width, c.height);
        ASSERT_EQ(screen.LoadFont("p.fnt", 128, 8.0f, 12.0f), 1);
        Level* shown = screen.PushLevel();
        Widget* root = new Widget(Widget::kFocusable, "");
        Level::AddAndInitialiseActor(shown, root, nullptr);
        Widget* item = new Widget(Widget::kFocusable, "AB");
        Level::AddAndInitialiseActor(shown, item, root);
        item->relativeWidth = 0.5f;
        item->fontScaleX = item->fontScaleY = 1.5f;
        Widget* label = new Widget(0u, "CD");
        Level::AddAndInitialiseActor(shown, label, root);
        label->SetScreenY(300);
        Widget::SetFocus(root, item);
        root->Update(0.0f);
        root->Draw();
        screen.Take();
        // A relative width follows the real width of the screen and not the glyph scale, so 1280 x
        // 800 gives 640 just as 1280 x 960 does.
        EXPECT_FLOAT_EQ(item->width, 0.5f * float(c.width)) << "a relative rectangle";
        EXPECT_FLOAT_EQ(label->width, 16.0f * c.scale) << "a text's own width";
        EXPECT_FLOAT_EQ(label->height, 12.0f * c.scale);
        ASSERT_EQ(TextQueue::GetCount(), 3);
        // The item's font scale is multiplied by the screen's: 1.5 x 2 = 3 at 1280 x 960.
        EXPECT_FLOAT_EQ(TextQueue::GetEntry(0).scaleX, 1.5f * c.scale);
        EXPECT_FLOAT_EQ(TextQueue::GetEntry(0).scaleY, 1.5f * c.scale);
        EXPECT_FLOAT_EQ(TextQueue::GetEntry(1).scaleY, c.scale);
        const TextQueueEntry& marker = TextQueue::GetEntry(2);
        EXPECT_FLOAT_EQ(marker.x, item->x - 10.0f * c.scale);
        // The marker takes the screen's scale alone, without the item's 1.5. Its distance grows
        // with the screen too, to 20 pixels at twice the size.
        EXPECT_FLOAT_EQ(marker.scaleX, c.scale);
        EXPECT_FLOAT_EQ(marker.scaleY, c.scale);
        TextQueue::Flush(0, true);
    }
}

TEST_F(Widgets, TheScreenServicesChangeWidgetsAsTheWidgetEventAsks)
{
    GameScreenServices screen;
    Widget* w = Add(static_cast<Widget*>(screen.CreateWidget("w", "Widget", "")));
    w->textColour = 0xFF112233u;
    w->backgroundColour = 0x10445566u;
    // A field left at its default asks for no change. That is why the vertical font scale and the
    // text colour come through as they were.
    WidgetChange change;
    change.text = "Go";
    change.fontScaleX = 2.0f;
    change.font = 2;
    change.backgroundAlpha = 7.0f;
    change.picture = "p.tga";
    screen.ChangeWidget(w, change);
    EXPECT_STREQ(w->GetText(), "Go");
    EXPECT_EQ(w->fontScaleX, 2.0f);
    EXPECT_EQ(w->fontScaleY, 1.0f);
    EXPECT_EQ(w->font, 2);
    EXPECT_EQ(w->textColour, 0xFF112233u) << "black is no change";
    // The change gives an alpha but no background colour, so the old 0x445566 stays under the new
    // alpha of 0xFF.
    EXPECT_EQ(w->backgroundColour, 0xFF445566u) << "an alpha above 1 is 1";
    EXPECT_STREQ(w->picturePath.CStr(), "p.tga");
    WidgetChange none;
    none.removePicture = true;
    none.backgroundColour = 0x778899u;
    screen.ChangeWidget(w, none);
    EXPECT_TRUE(w->picturePath.IsEmpty());
    // The other way round: a new colour without an alpha keeps the 0xFF set before.
    EXPECT_EQ(w->backgroundColour, 0xFF778899u);
    EXPECT_STREQ(screen.GetWidgetText(w), "Go");
    WidgetTextItem item;
    item.number = 1;
    item.text = "#";
    item.file = "Sub";
    item.index = 2;
    screen.AddWidgetTextItem(w, item);
    w->SetText("page #");
    // The item was added before this text was set and still applies, since substitutions run when
    // the text is read. Item 2 of "Sub" holds 3.
    EXPECT_STREQ(screen.GetWidgetText(w), "page 3");
    EXPECT_EQ(screen.GetWidgetTextItemCount(w), 1);

    // The focus path follows a widget deep in its tree.
    Widget* root = Add(new Widget(0u, ""));
    Widget* inner = Add(new Widget(0u, ""), root);
    Widget* leaf = Add(new Widget(Widget::kFocusable, ""), inner);
    // Only the leaf is given; the way up to its root is found from it, and it runs through two
    // widgets that are not focusable themselves.
    screen.FocusWidgetPath(leaf);
    EXPECT_EQ(root->FindDeepestFocus(), leaf);
    // The level's deity is an actor but no widget, so the answer must be no.
    EXPECT_FALSE(screen.IsWidget(level->GetDeity()));
}
