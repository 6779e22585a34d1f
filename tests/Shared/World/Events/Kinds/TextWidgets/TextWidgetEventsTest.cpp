// The text and widget events fired from link blocks on a level of real
// actors, with the screen layer's double for the widgets: "Display message"
// and "Hotpoint" leave the screen layer's texts in the level, "Wdgt." and
// "WidText." pass their keys on, "Focus." moves the level's focus and the
// controller and asks the screen layer for neighbours. Without the screen
// layer they do nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;
using Tools::PropertyNode;
using WorldTest::FakeScreen;
using WorldTest::FakeWidget;

namespace {

// Counterpart of OnDied for a block under some other cause. The events are taken by value and
// moved in, so a caller can pass a braced list.
LinkBlock On(const char* cause, std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = cause;
    block.events = std::move(events);
    return block;
}

// Collects the widgets that events have created, told from the four placed by Load by their
// non-empty made text. The result keeps ForEachActor's order, and the tests index it as the order
// in which the events stand in the block.
std::vector<FakeWidget*> Made(Level* level)
{
    std::vector<FakeWidget*> found;
    level->ForEachActor([&](Actor* actor) {
        if (FakeWidget* widget = KindCast<FakeWidget>(actor))
            if (actor->IsAlive() && !widget->made.empty())
                found.push_back(widget);
    });
    return found;
}

// Runs each test once per script format, so text and binary data must lead to the same behaviour.
// The constructor builds a yard before the test body starts; the body then calls Load with the
// links it needs.
class TextWidgetEvents : public ::testing::TestWithParam<Format> {
protected:
    TextWidgetEvents() { Fresh(); }
    // Gives the test a new yard, for a test that loads more than once.
    void Fresh()
    {
        // The old yard has to go first. The assignment alone would construct the new one while the
        // old one still existed, and two yards would overlap.
        yard.reset();
        yard = std::make_unique<Yard>(GetParam());
    }
    // Four widgets w00, w10, w01, w11 of a type with the given links.
    void Load(std::vector<LinkBlock> selfLinks, std::vector<LinkBlock> widgetLinks = {}, bool widgets = true)
    {
        // The links in widgetLinks belong to the type, so each of the four widgets answers its own
        // causes with them. Those in selfLinks go to the yard's own actor instead.
        Tools::ActorTypeDescription type;
        type.name = "$/types/widget.atr";
        type.code = "Widget";
        type.links = std::move(widgetLinks);
        if (GetParam() == Format::Text)
            yard->dir.Write("types/widget.atr", Tools::ActorTypeText({type}));
        else
            yard->dir.Write("types/widget.atr", Tools::ActorTypeBinary({type}));
        std::vector<Tools::InstanceActor> placed;
        // The instances carry nothing but a name, which is how W and the events' targets find them
        // afterwards.
        for (const char* name : {"w00", "w10", "w01", "w11"}) {
            Tools::InstanceActor widget;
            widget.type = "$/types/widget.atr";
            widget.properties = {PropertyNode::Text("Name", name)};
            placed.push_back(widget);
        }
        // The type file has to be written before this call, because the placed instances refer to
        // it by path.
        yard->Load(std::move(selfLinks), {}, placed);
        for (const char* name : {"w00", "w10", "w01", "w11"})
            EXPECT_EQ(W(name) != nullptr, widgets) << name;
    }
    // Null when the name does not lead to a FakeWidget, which Load's last check relies on when it
    // expects no widgets.
    FakeWidget* W(const char* name) { return KindCast<FakeWidget>(yard->Get(name)); }
    FakeScreen& Screen() { return yard->services.screen; }
    std::unique_ptr<Yard> yard;
};

INSTANTIATE_TEST_SUITE_P(Formats, TextWidgetEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

} // namespace

TEST_P(TextWidgetEvents, HotpointAndDisplayMessageLeaveTheirTextsInTheLevel)
{
    // The first Hotpoint has State 1 and must read ON; the second leaves State out and must read
    // OFF. The second message gives just its text, so its other values show the defaults.
    Load({OnDied({At("Hotpoint", "target", {LinkKey::Int("State", 1), LinkKey::Text("Name", "Gate")}),
                  At("Hotpoint", "target", {LinkKey::Text("Name", "Gate")}),
                  At("Display message", "target",
                     {LinkKey::Text("Text", "Hello"), LinkKey::Float("Time", 1.5f), LinkKey::Float("Scale", 2.0f),
                      LinkKey::Float("ScrX", 0.25f), LinkKey::Float("ScrY", 0.75f), LinkKey::Int("Horz", 1),
                      LinkKey::Int("Vert", 2)}),
                  At("Display message", "other", {LinkKey::Text("Text", "Default")})})});
    yard->Fire();
    std::vector<FakeWidget*> made = Made(yard->level);
    // The count is asserted because the lines below index the list. The four placed widgets are
    // not in it, as their made text is empty.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->made, "Hotpoint Hotpoint Gate turned ON 2");
    EXPECT_EQ(made[1]->made, "Hotpoint Hotpoint Gate turned OFF 2");
    // The numbers follow the keys: time 1.5, scale 2, then after a 0 the screen position 0.25 and
    // 0.75, and the alignments 1 and 2.
    EXPECT_EQ(made[2]->made, "Message Hello 1.5 2 0 0.25 0.75 1 2");
    // With no keys but the text, the time is 5, the scale 1 and the rest 0.
    EXPECT_EQ(made[3]->made, "Message Default 5 1 0 0 0 0 0");
    for (FakeWidget* widget : made)
        EXPECT_TRUE(widget->behaviourFlags & Actor::kBehaviourSetUp) << "added and set up";
}

TEST_P(TextWidgetEvents, WidgetPassesEachKeyOn)
{
    // One row per key or pair of keys. The checks capture nothing, so the lambdas convert to plain
    // function pointers.
    struct Case {
        const char* what;
        std::vector<LinkKey> keys;
        void (*check)(const FakeWidget& w);
    };
    const std::vector<Case> cases = {
        {"no keys change nothing", {},
         [](const FakeWidget& w) {
             EXPECT_EQ(w.changeText, "");
             EXPECT_EQ(w.change.textReference, 0u);
             // A negative number marks a scale or alpha that was not given. Zero cannot do that
             // job, since the "scales" row passes 0 as a real value.
             EXPECT_LT(w.change.fontScaleX, 0.0f);
             EXPECT_LT(w.change.fontScaleY, 0.0f);
             EXPECT_EQ(w.change.textColour, 0u);
             EXPECT_LT(w.change.backgroundAlpha, 0.0f);
             EXPECT_FALSE(w.change.removePicture);
             EXPECT_EQ(w.changePicture, "");
         }},
        {"text, decoded", {LinkKey::Text("w_t", "Start\\nNow")},
         [](const FakeWidget& w) { EXPECT_EQ(w.changeText, "Start\nNow"); }},
        {"scales", {LinkKey::Float("w_fsx", 2.5f), LinkKey::Float("w_fsy", 0.0f)},
         [](const FakeWidget& w) {
             EXPECT_EQ(w.change.fontScaleX, 2.5f);
             // The given 0 must arrive as 0 and not be taken for a missing key.
             EXPECT_EQ(w.change.fontScaleY, 0.0f);
         }},
        {"text colour gets alpha", {LinkKey::Int("w_fc", 0x0000FF)},
         [](const FakeWidget& w) { EXPECT_EQ(w.change.textColour, 0xFF0000FFu); }},
        {"black text colour stays black", {LinkKey::Int("w_fc", 0)},
         [](const FakeWidget& w) { EXPECT_EQ(w.change.textColour, 0u); }},
        {"background", {LinkKey::Float("w_ba", 0.5f), LinkKey::Int("w_bc", 0x112233)},
         [](const FakeWidget& w) {
             EXPECT_EQ(w.change.backgroundAlpha, 0.5f);
             // Unlike the text colour, the background colour is passed on without alpha bits; its
             // opacity travels separately in backgroundAlpha.
             EXPECT_EQ(w.change.backgroundColour, 0x112233u);
         }},
        {"picture", {LinkKey::Text("w_bm", "Panel.tga")},
         [](const FakeWidget& w) { EXPECT_EQ(w.changePicture, "Panel.tga"); }},
        {"None removes the picture", {LinkKey::Text("w_bm", "none")},
         [](const FakeWidget& w) {
             // The word is matched in lower case here too, and it sets the flag instead of being
             // passed on as a picture name.
             EXPECT_TRUE(w.change.removePicture);
             EXPECT_EQ(w.changePicture, "");
         }},
    };
    for (const Case& c : cases) {
        // A new yard per row keeps the widget's change counter and its last change from carrying
        // over, so the count below can be exactly 1.
        Fresh();
        Load({OnDied({At("Wdgt.", "w00", c.keys), At("Wdgt.", "target", c.keys)})});
        yard->Fire();  // on a plain actor it does nothing
        SCOPED_TRACE(c.what);
        // One call is expected for the row without keys as well: the event hands over an empty
        // change and does not skip the widget.
        EXPECT_EQ(W("w00")->changes, 1);
        c.check(*W("w00"));
    }
}

TEST_P(TextWidgetEvents, WidgetTextItemsClearAndAppend)
{
    // The same four item keys are reused with different "A" values, so that the action alone makes
    // the difference between the events below.
    const std::vector<LinkKey> item = {LinkKey::Int("w_sub", 4), LinkKey::Text("w_subm", "Line"),
                                       LinkKey::Text("w_suhf", "Sub.hst"), LinkKey::Int("w_suhi", 9)};
    // "A" 1 adds an item to those already there.
    std::vector<LinkKey> append = item;
    append.push_back(LinkKey::Int("A", 1));
    // "A" 3 empties the list first and then adds the item.
    std::vector<LinkKey> replace = item;
    replace.push_back(LinkKey::Int("A", 3));
    // Died appends twice to w00 and once to a plain actor, which must have no effect. Taken
    // replaces, and NotTaken sends "A" 2 with no item, which just clears.
    Load({OnDied({At("WidText.", "w00", append), At("WidText.", "w00", append), At("WidText.", "target", append)}),
          On("Taken", {At("WidText.", "w00", replace)}), On("NotTaken", {At("WidText.", "w00", {LinkKey::Int("A", 2)})})});
    Actor* self = yard->Get("self");
    FakeWidget* widget = W("w00");
    yard->Fire();
    ASSERT_EQ(widget->items.size(), 2u);
    EXPECT_EQ(widget->items[0].number, 4);
    EXPECT_STREQ(widget->items[0].text.CStr(), "Line");
    EXPECT_STREQ(widget->items[0].file.CStr(), "Sub.hst");
    EXPECT_EQ(widget->items[0].index, 9);
    // The list goes from two items to one. A plain append would give three and a plain clear none.
    self->FireCause(CauseId::Taken, nullptr, nullptr);
    EXPECT_EQ(widget->items.size(), 1u) << "A 3 clears, then adds one";
    self->FireCause(CauseId::NotTaken, nullptr, nullptr);
    EXPECT_EQ(widget->items.size(), 0u);
}

TEST_P(TextWidgetEvents, FocusMovesToTheNeighbourAndHandsTheControllerOver)
{
    // Each widget, on its own causes: take the focus, or move it right or down.
    Load({}, {On("Dropped", {LinkEntry{"Focus.", {}}}),
              On("Died", {LinkEntry{"Focus.", {LinkKey::Int("A", 4), LinkKey::Float("mt", 1.5f), LinkKey::Int("F", 2)}}}),
              On("Taken", {LinkEntry{"Focus.", {LinkKey::Int("A", 2)}}})});
    Level* level = yard->level;
    FakeWidget* w00 = W("w00");
    // This is the one neighbour the screen double knows. A search from another widget or in
    // another direction finds nothing.
    Screen().neighbours[{w00, FakeScreen::kRight}] = W("w10");
    // The port set here shows up twice below: as group 2 in the search, and as port 1 on the
    // widget that takes over.
    w00->SetControllerPort(2);
    // The event has no "A" key, so it takes the focus for the widget itself, in slot 0 as there is
    // no port key either.
    w00->FireCause(CauseId::Dropped, nullptr, nullptr);
    EXPECT_EQ(level->GetFocus(0), w00);
    EXPECT_EQ(w00->pathFocused, 1) << "the widget tree's focus follows";

    w00->FireCause(CauseId::Died, nullptr, nullptr);
    // Exactly one search shows that taking the focus directly did not ask the screen layer for a
    // neighbour.
    ASSERT_EQ(Screen().searches.size(), 1u);
    // A reference into the list of searches, so its checks stand before the next cause is fired
    // and appends another entry. Later checks fetch back() afresh.
    const FakeScreen::Search& search = Screen().searches[0];
    EXPECT_EQ(search.from, w00);
    EXPECT_EQ(search.factor, 1.5f);
    EXPECT_TRUE(search.wrap) << "flags bit 1";
    EXPECT_EQ(search.group, 2) << "the bound port plus one";
    EXPECT_EQ(level->GetFocus(0), W("w10"));
    EXPECT_EQ(level->GetPreviousFocus(0), w00);
    // The binding of the widget that lost the focus stays but is switched off, so the two widgets
    // are not both driven by one controller.
    EXPECT_FALSE(w00->controller->active);
    // The test never set a port on w10, so its binding must come from the handover. Asserted
    // because the following lines read it.
    ASSERT_NE(W("w10")->controller, nullptr);
    EXPECT_TRUE(W("w10")->IsControllerActive());
    EXPECT_EQ(W("w10")->GetControllerPort(), 1);
    EXPECT_EQ(W("w10")->pathFocused, 1);

    // No neighbour below: the focus stays.
    W("w10")->FireCause(CauseId::Taken, nullptr, nullptr);
    // "A" 2 searches downwards, where "A" 4 searches to the right. The search is still made and
    // recorded even though it finds nothing.
    EXPECT_EQ(Screen().searches.back().direction, FakeScreen::kDown);
    EXPECT_EQ(level->GetFocus(0), W("w10"));
    // Nor to the right of the rightmost widget.
    W("w10")->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Screen().searches.back().direction, FakeScreen::kRight);
    EXPECT_EQ(Screen().searches.back().from, W("w10"));
    EXPECT_EQ(level->GetFocus(0), W("w10"));
}

TEST_P(TextWidgetEvents, FocusOfAPortAndTheFocusableSwitch)
{
    // With "F" 4 the focus goes to the slot numbered by "CN". Without "A" the event takes the
    // focus, and with "A" 1 it gives it up again.
    Load({OnDied({At("Focus.", "w01", {LinkKey::Int("F", 4), LinkKey::Int("CN", 2)})}),
          On("Taken", {At("Focus.", "w01", {LinkKey::Int("A", 1), LinkKey::Int("F", 4), LinkKey::Int("CN", 2)})}),
          On("NotTaken", {At("Focus.", "w10", {LinkKey::Int("A", 6)}), At("Focus.", "target", {LinkKey::Int("A", 6)})}),
          On("Held", {At("Focus.", "w10", {LinkKey::Int("A", 7)})})});
    Level* level = yard->level;
    Actor* self = yard->Get("self");
    yard->Fire();
    // Slot 2 is used as "CN" gives it, while the controller port below counts from 0. Slot 0 must
    // stay empty, since the two focuses are separate.
    EXPECT_EQ(level->GetFocus(2), W("w01"));
    EXPECT_EQ(level->GetFocus(0), nullptr);
    EXPECT_TRUE(W("w01")->IsControllerActive());
    EXPECT_EQ(W("w01")->GetControllerPort(), 1) << "\"CN\" 2 is port 1";
    self->FireCause(CauseId::Taken, nullptr, nullptr);
    // Giving up the focus empties the slot and also turns off the controller binding, which itself
    // remains.
    EXPECT_EQ(level->GetFocus(2), nullptr);
    EXPECT_FALSE(W("w01")->controller->active);

    self->FireCause(CauseId::NotTaken, nullptr, nullptr);
    // "A" 6 makes a widget focusable and "A" 7 undoes it. The same "A" 6 is also sent to a plain
    // actor, where it must do nothing.
    EXPECT_TRUE(W("w10")->focusable);
    self->FireCause(CauseId::Held, nullptr, nullptr);
    EXPECT_FALSE(W("w10")->focusable);
}

TEST_P(TextWidgetEvents, WithoutTheScreenLayerThereAreNoWidgets)
{
    // Cleared before Load, because the placed widgets are created during loading. The last
    // argument of Load then expects that no name leads to a widget.
    GetWorldServices().screen = nullptr;
    Load({OnDied({At("Hotpoint", "target", {LinkKey::Int("State", 1)}),
                  At("Display message", "target", {LinkKey::Text("Text", "Hello")}),
                  At("Focus.", "target", {LinkKey::Int("A", 4)})})},
         {}, false);
    yard->Fire();
    EXPECT_TRUE(Made(yard->level).empty());
    EXPECT_EQ(yard->level->GetFocus(0), nullptr);
}
