// The text and widget events fired from link blocks on a level of real
// actors and widgets: "Display message" and "Hotpoint" with the messages
// they leave in the level, "Wdgt." field by field, "WidText." and "Focus."
// over a two-by-two grid of widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/EngineActors/MessageWidget.h"
#include "Shared/World/Core/EngineActors/Widget.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Events/Kinds/TextWidgets/HotpointMessage.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;
using Tools::PropertyNode;

namespace {

LinkBlock On(const char* cause, std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = cause;
    block.events = std::move(events);
    return block;
}

LinkEntry OnSelf(const std::string& kind, std::vector<LinkKey> keys)
{
    return LinkEntry{kind, std::move(keys)};
}

template <class T>
std::vector<T*> All(Level* level)
{
    std::vector<T*> found;
    level->ForEachActor([&](Actor* actor) {
        if (T* kind = KindCast<T>(actor))
            if (actor->IsAlive())
                found.push_back(kind);
    });
    return found;
}

class TextWidgetEvents : public ::testing::TestWithParam<Format> {
protected:
    TextWidgetEvents() { Fresh(); }
    void Fresh()
    {
        yard.reset();
        yard = std::make_unique<Yard>(GetParam());
    }
    // Widgets named w00, w10, w01, w11 at x = 100 * column, y = 100 * row, 50 pixels square, with
    // the widget type's links; then the self links.
    void Load(std::vector<LinkBlock> selfLinks, std::vector<LinkBlock> widgetLinks = {})
    {
        Tools::ActorTypeDescription type;
        type.name = "$/types/widget.atr";
        type.code = "Widget";
        type.links = std::move(widgetLinks);
        if (GetParam() == Format::Text)
            yard->dir.Write("types/widget.atr", Tools::ActorTypeText({type}));
        else
            yard->dir.Write("types/widget.atr", Tools::ActorTypeBinary({type}));
        std::vector<Tools::InstanceActor> widgets;
        for (const char* name : {"w00", "w10", "w01", "w11"}) {
            Tools::InstanceActor widget;
            widget.type = "$/types/widget.atr";
            widget.properties = {PropertyNode::Text("Name", name)};
            widgets.push_back(widget);
        }
        yard->Load(std::move(selfLinks), {}, widgets);
        for (const char* name : {"w00", "w10", "w01", "w11"}) {
            Widget* widget = W(name);
            ASSERT_NE(widget, nullptr) << name;
            widget->SetRect(float(name[1] - '0') * 100.0f, float(name[2] - '0') * 100.0f, 50.0f, 50.0f);
            widget->widgetFlags |= Widget::kFocusable;
        }
    }
    Widget* W(const char* name) { return AsWidget(yard->Get(name)); }
    // The level updated in steps of the length.
    void Run(float seconds, float step = 0.05f)
    {
        for (float left = seconds; left > 1e-6f; left -= step)
            yard->level->Update(step < left ? step : left);
    }
    std::unique_ptr<Yard> yard;
};

INSTANTIATE_TEST_SUITE_P(Formats, TextWidgetEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

} // namespace

TEST_P(TextWidgetEvents, HotpointFadesInAndGoesAfterTwoSeconds)
{
    Load({OnDied({At("Hotpoint", "target", {LinkKey::Int("State", 1), LinkKey::Text("Name", "Gate")})}),
          On("Taken", {At("Hotpoint", "target", {LinkKey::Text("Name", "Gate")})})});
    yard->Fire();
    std::vector<HotpointMessage*> messages = All<HotpointMessage>(yard->level);
    ASSERT_EQ(messages.size(), 1u);
    HotpointMessage* message = messages[0];
    EXPECT_STREQ(message->GetText(), "Hotpoint Gate turned ON");
    EXPECT_FLOAT_EQ(message->fade[0], 0.01f);
    EXPECT_FLOAT_EQ(message->fade[1], 0.01f);
    EXPECT_FLOAT_EQ(message->placement[0], 0.5f);
    EXPECT_FLOAT_EQ(message->placement[3], -2.0f);
    message->Update(0.1f);
    EXPECT_NEAR(message->fade[0], 0.21f, 1e-6f);
    EXPECT_NEAR(message->fade[1], 0.21f, 1e-6f);
    message->Update(0.4f);
    EXPECT_EQ(message->fade[0], 1.0f);

    yard->Get("self")->FireCause(CauseId::Taken, nullptr, nullptr);
    messages = All<HotpointMessage>(yard->level);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_STREQ(messages[1]->GetText(), "Hotpoint Gate turned OFF");

    // The first one's own updates above counted half a second of its time.
    Run(1.4f);
    EXPECT_EQ(All<HotpointMessage>(yard->level).size(), 2u);
    Run(0.2f);
    EXPECT_EQ(All<HotpointMessage>(yard->level).size(), 1u);
    Run(0.5f);
    EXPECT_EQ(All<HotpointMessage>(yard->level).size(), 0u);
}

TEST_P(TextWidgetEvents, DisplayMessageLivesItsTime)
{
    Load({OnDied({At("Display message", "target",
                     {LinkKey::Text("Text", "Hello there"), LinkKey::Float("Time", 1.5f), LinkKey::Float("Scale", 2.0f),
                      LinkKey::Float("ScrX", 0.25f), LinkKey::Float("ScrY", 0.75f), LinkKey::Int("Horz", 1),
                      LinkKey::Int("Vert", 2)}),
                  At("Display message", "other", {LinkKey::Text("Text", "Default")})})});
    yard->Fire();
    std::vector<MessageWidget*> messages = All<MessageWidget>(yard->level);
    ASSERT_EQ(messages.size(), 2u);
    MessageWidget* message = messages[0];
    EXPECT_STREQ(message->GetText(), "Hello there");
    EXPECT_EQ(message->GetLifetime(), 1.5f);
    EXPECT_EQ(message->widthScale, 2.0f);
    EXPECT_EQ(message->heightScale, 2.0f);
    EXPECT_EQ(message->placement[0], 0.25f);
    EXPECT_EQ(message->placement[1], 0.75f);
    EXPECT_EQ(message->placement[2], 1.0f);
    EXPECT_EQ(message->placement[3], 2.0f);
    EXPECT_EQ(messages[1]->GetLifetime(), 5.0f);
    Run(1.4f);
    EXPECT_EQ(All<MessageWidget>(yard->level).size(), 2u);
    Run(0.2f);
    ASSERT_EQ(All<MessageWidget>(yard->level).size(), 1u);
    EXPECT_STREQ(All<MessageWidget>(yard->level)[0]->GetText(), "Default");
}

TEST_P(TextWidgetEvents, WidgetFieldByField)
{
    struct Case {
        const char* what;
        std::vector<LinkKey> keys;
        void (*check)(const Widget& w);
    };
    const std::vector<Case> cases = {
        {"text", {LinkKey::Text("w_t", "Start")}, [](const Widget& w) { EXPECT_STREQ(w.GetText(), "Start"); }},
        {"no keys change nothing", {},
         [](const Widget& w) {
             EXPECT_EQ(w.widthScale, 1.0f);
             EXPECT_EQ(w.heightScale, 1.0f);
             EXPECT_EQ(w.textColour, 0xFFFFFFFFu);
             EXPECT_EQ(w.backgroundColour, 0x00000000u);
             EXPECT_EQ(w.GetSpriteBuilds(), 0);
             EXPECT_STREQ(w.GetText(), "");
         }},
        {"width only", {LinkKey::Float("w_fsx", 2.5f)},
         [](const Widget& w) {
             EXPECT_EQ(w.widthScale, 2.5f);
             EXPECT_EQ(w.heightScale, 1.0f);
         }},
        {"height 0 is set", {LinkKey::Float("w_fsy", 0.0f)}, [](const Widget& w) { EXPECT_EQ(w.heightScale, 0.0f); }},
        {"text colour gets alpha", {LinkKey::Int("w_fc", 0x0000FF)},
         [](const Widget& w) { EXPECT_EQ(w.textColour, 0xFF0000FFu); }},
        {"black text colour is no change", {LinkKey::Int("w_fc", 0)},
         [](const Widget& w) { EXPECT_EQ(w.textColour, 0xFFFFFFFFu); }},
        {"background alpha", {LinkKey::Float("w_ba", 0.5f)},
         [](const Widget& w) { EXPECT_EQ(w.backgroundColour, 0x7F000000u); }},
        {"background alpha above 1 is 1", {LinkKey::Float("w_ba", 7.0f)},
         [](const Widget& w) { EXPECT_EQ(w.backgroundColour, 0xFF000000u); }},
        {"huge background alpha is 1", {LinkKey::Float("w_ba", 1e30f)},
         [](const Widget& w) { EXPECT_EQ(w.backgroundColour, 0xFF000000u); }},
        {"background colour keeps alpha", {LinkKey::Float("w_ba", 1.0f), LinkKey::Int("w_bc", 0x112233)},
         [](const Widget& w) { EXPECT_EQ(w.backgroundColour, 0xFF112233u); }},
        {"sprite", {LinkKey::Text("w_bm", "Panel.dds")},
         [](const Widget& w) {
             EXPECT_STREQ(w.spriteName.CStr(), "Panel.dds");
             EXPECT_EQ(w.GetSpriteBuilds(), 1);
         }},
        {"sprite None removes it", {LinkKey::Text("w_bm", "none")},
         [](const Widget& w) {
             EXPECT_FALSE(w.HasSprite());
             EXPECT_EQ(w.GetSpriteBuilds(), 1);
         }},
    };
    for (const Case& c : cases) {
        Fresh();
        Load({OnDied({At("Wdgt.", "w00", c.keys), At("Wdgt.", "target", c.keys)})});
        yard->Fire();  // on a plain actor it does nothing
        SCOPED_TRACE(c.what);
        c.check(*W("w00"));
    }
}

TEST_P(TextWidgetEvents, WidgetTextItemsClearAndAppend)
{
    const std::vector<LinkKey> item = {LinkKey::Int("w_sub", 4), LinkKey::Text("w_subm", "Line"),
                                       LinkKey::Text("w_suhf", "Sub.txm"), LinkKey::Int("w_suhi", 9)};
    std::vector<LinkKey> append = item;
    append.push_back(LinkKey::Int("A", 1));
    std::vector<LinkKey> replace = item;
    replace.push_back(LinkKey::Int("A", 3));
    Load({OnDied({At("WidText.", "w00", append), At("WidText.", "w00", append), At("WidText.", "target", append)}),
          On("Taken", {At("WidText.", "w00", replace)}), On("NotTaken", {At("WidText.", "w00", {LinkKey::Int("A", 2)})})});
    Actor* self = yard->Get("self");
    Widget* widget = W("w00");
    yard->Fire();
    ASSERT_EQ(widget->GetTextItemCount(), 2);
    const WidgetTextItem* first = widget->GetTextItem(0);
    EXPECT_EQ(first->number, 4);
    EXPECT_STREQ(first->text.CStr(), "Line");
    EXPECT_STREQ(first->file.CStr(), "Sub.txm");
    EXPECT_EQ(first->index, 9);
    self->FireCause(CauseId::Taken, nullptr, nullptr);
    EXPECT_EQ(widget->GetTextItemCount(), 1);
    self->FireCause(CauseId::NotTaken, nullptr, nullptr);
    EXPECT_EQ(widget->GetTextItemCount(), 0);
}

TEST_P(TextWidgetEvents, FocusMovesInEachDirectionAndHandsTheControllerOver)
{
    // Each widget, on its own causes: take the focus, then move it right, down, left, up.
    Load({}, {On("Dropped", {OnSelf("Focus.", {})}), On("Died", {OnSelf("Focus.", {LinkKey::Int("A", 4)})}),
              On("Taken", {OnSelf("Focus.", {LinkKey::Int("A", 2)})}),
              On("NotTaken", {OnSelf("Focus.", {LinkKey::Int("A", 5)})}),
              On("Held", {OnSelf("Focus.", {LinkKey::Int("A", 3)})})});
    Level* level = yard->level;
    Widget* w00 = W("w00");
    w00->SetControllerPort(2);
    w00->FireCause(CauseId::Dropped, nullptr, nullptr);
    EXPECT_EQ(level->GetFocus(0), w00);

    w00->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(level->GetFocus(0), W("w10"));
    EXPECT_EQ(level->GetPreviousFocus(0), w00);
    // The controller went with the focus.
    EXPECT_FALSE(w00->controller->active);
    ASSERT_NE(W("w10")->controller, nullptr);
    EXPECT_TRUE(W("w10")->IsControllerActive());
    EXPECT_EQ(W("w10")->GetControllerPort(), 1);

    W("w10")->FireCause(CauseId::Died, nullptr, nullptr);  // nothing further right
    EXPECT_EQ(level->GetFocus(0), W("w10"));
    W("w10")->FireCause(CauseId::Taken, nullptr, nullptr);
    EXPECT_EQ(level->GetFocus(0), W("w11"));
    W("w11")->FireCause(CauseId::NotTaken, nullptr, nullptr);
    EXPECT_EQ(level->GetFocus(0), W("w01"));
    W("w01")->FireCause(CauseId::Held, nullptr, nullptr);
    EXPECT_EQ(level->GetFocus(0), w00);
    EXPECT_TRUE(w00->IsControllerActive());
    EXPECT_EQ(w00->GetControllerPort(), 1);
}

TEST_P(TextWidgetEvents, FocusOfAPortKindsOneSixAndSeven)
{
    Load({OnDied({At("Focus.", "w01", {LinkKey::Int("F", 4), LinkKey::Int("CN", 2)})}),
          On("Taken", {At("Focus.", "w01", {LinkKey::Int("A", 1), LinkKey::Int("F", 4), LinkKey::Int("CN", 2)})}),
          On("NotTaken", {At("Focus.", "w10", {LinkKey::Int("A", 7)}),
                          At("Focus.", "w00", {LinkKey::Int("A", 4), LinkKey::Int("F", 2)})}),
          On("Held", {At("Focus.", "w10", {LinkKey::Int("A", 6)}),
                      At("Focus.", "w00", {LinkKey::Int("A", 4), LinkKey::Int("F", 2)})})});
    Level* level = yard->level;
    Actor* self = yard->Get("self");
    yard->Fire();
    EXPECT_EQ(level->GetFocus(2), W("w01"));
    EXPECT_EQ(level->GetFocus(0), nullptr);
    // "CN" 2 gives the new focus port 1.
    EXPECT_TRUE(W("w01")->IsControllerActive());
    EXPECT_EQ(W("w01")->GetControllerPort(), 1);
    self->FireCause(CauseId::Taken, nullptr, nullptr);  // kind 1: the port's focus cleared
    EXPECT_EQ(level->GetFocus(2), nullptr);
    EXPECT_FALSE(W("w01")->controller->active);

    // Kind 7 makes w10 unfocusable, so moving right along the row from w00 finds nothing.
    self->FireCause(CauseId::NotTaken, nullptr, nullptr);
    EXPECT_FALSE(W("w10")->IsFocusable());
    EXPECT_EQ(level->GetFocus(0), nullptr);
    self->FireCause(CauseId::Held, nullptr, nullptr);
    EXPECT_TRUE(W("w10")->IsFocusable());
    EXPECT_EQ(level->GetFocus(0), W("w10"));
}

TEST(WidgetNeighbours, NearestInTheDirectionWithinDistanceAndAlignment)
{
    Yard yard(Format::Text);
    auto place = [&](const char* name, float x, float y) {
        Widget* widget = new Widget(name, "Widget", "", Widget::kFocusable);
        widget->SetRect(x, y, 10.0f, 10.0f);
        Level::AddAndInitialiseActor(yard.level, widget, nullptr);
        return widget;
    };
    Widget* from = place("from", 0.0f, 0.0f);
    Widget* diagonal = place("diagonal", 40.0f, 15.0f);
    Widget* far = place("far", 100.0f, 0.0f);
    EXPECT_EQ(from->FindNeighbourRight(0.0f, false, 0), diagonal);
    EXPECT_EQ(from->FindNeighbourRight(0.0f, true, 0), far);  // diagonal is off the row
    EXPECT_EQ(from->FindNeighbourRight(50.0f, true, 0), nullptr);
    EXPECT_EQ(from->FindNeighbourDown(0.0f, false, 0), diagonal);
    EXPECT_EQ(from->FindNeighbourLeft(0.0f, false, 0), nullptr);
    EXPECT_EQ(from->FindNeighbourUp(0.0f, false, 0), nullptr);
    // A widget bound to another port's controller is passed over.
    diagonal->SetControllerPort(3);
    EXPECT_EQ(from->FindNeighbourRight(0.0f, false, 1), far);
    EXPECT_EQ(from->FindNeighbourRight(0.0f, false, 3), diagonal);
}
