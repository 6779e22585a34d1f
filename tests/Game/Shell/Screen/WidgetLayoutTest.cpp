// The layout of widget trees: sizes from the screen, from texts and from
// children, stacking, explicit pixels, the screen proxy, and the layout done
// once a widget a pass giving what the layout as written gives (it lays a
// child out again in its parent's width pass, height pass and final pass).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/ScreenProxy.h"

namespace {

// The glyphs of 8 x 12 pixels and the screen of 640 x 480 let the expected rectangles be worked
// out by hand.
class WidgetLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Font 1: 8 x 12 glyphs.
        ASSERT_EQ(rig.LoadFont("p.fnt", 128, 8.0f, 12.0f), 1);
        level = rig.PushLevel();
    }
    // Joining the level initialises the widget, and that is when a scale and position set
    // beforehand are turned into shares of the screen proxy. Set them before this call where a
    // test depends on that. Without a parent the widget is a root.
    template <class Kind>
    Kind* Add(Kind* widget, Widget* parent = nullptr)
    {
        Level::AddAndInitialiseActor(level, widget, parent);
        return widget;
    }
    ScreenTest::Rig rig;
    Level* level = nullptr;
};

// ---- The layout as the text gives it: every child laid out in full in its
// parent's width pass, height pass and final pass.

float ScreenSide(bool x)
{
    // These sides must match the rig's screen, or the reference layout and the real one measure
    // against different roots.
    return x ? 640.0f : 480.0f;
}

void NaiveLayoutTree(Widget* w);

// Lays out one axis: picks what the position and the size refer to, places the widget
// provisionally, finds its size, and only then moves it by the anchor, which needs that size. It
// calls NaiveLayoutTree for the children when the size comes from them.
void NaiveAxis(Widget* w, bool horizontal)
{
    float& pos = horizontal ? w->x : w->y;
    float& size = horizontal ? w->width : w->height;
    const float position = horizontal ? w->positionX : w->positionY;
    const float anchor = horizontal ? w->anchorX : w->anchorY;
    const float relative = horizontal ? w->relativeWidth : w->relativeHeight;
    const float scale = horizontal ? w->scaleX : w->scaleY;
    const uint32_t sizeFlag = horizontal ? Widget::kPreviousSizeX : Widget::kPreviousSizeY;
    const uint32_t refFlag = horizontal ? Widget::kPreviousRefX : Widget::kPreviousRefY;
    const uint32_t explicitFlag = horizontal ? Widget::kExplicitX : Widget::kExplicitY;
    const uint32_t afterFlag = horizontal ? Widget::kAfterPreviousX : Widget::kAfterPreviousY;
    auto posOf = [&](Widget* o) { return horizontal ? o->x : o->y; };
    auto sizeOf = [&](Widget* o) { return horizontal ? o->width : o->height; };
    // The size stays zero while the children are measured below. A child that takes its size or
    // place as a share of this widget therefore sees a width of 0 in this pass and gets its real
    // value only in the final one.
    size = 0.0f;
    Widget* owner = w->GetParentWidget();
    Widget* previous = w->FindPrevSiblingForLayout();
    // A first child that asks for its previous sibling's size has none, so the reference is null
    // and the size falls back to the screen's side, not to the parent's.
    Widget* sizeRef = (w->flags & sizeFlag) ? previous : owner;
    Widget* posRef = (w->flags & refFlag) ? previous : owner;
    float base = posRef ? posOf(posRef) : 0.0f;
    const bool explicitPlace = (w->flags & explicitFlag) != 0;
    if (explicitPlace) {
        // An explicit position is in pixels, not a share, and neither the reference nor the anchor
        // moves it.
        pos = position;
    } else if ((w->flags & refFlag) && !previous && owner) {
        // With no sibling to refer to, the widget starts where its parent's own text ends: a
        // parent at 10 with a text 16 wide at scale 1 gives 26.
        float tw, th;
        owner->MeasureText(&tw, &th);
        base = posOf(owner) + (horizontal ? owner->computedScaleX * tw : owner->computedScaleY * th);
    } else if ((w->flags & afterFlag) && previous) {
        // Only the starting point moves to the sibling's far edge. The share in the position is
        // still taken of the reference's size and added to it.
        base = posOf(previous) + sizeOf(previous);
    }
    // A missing sibling under a parent gives 0, so the position adds nothing to the end of the
    // parent's text. Only a root measures against the screen.
    const float refSize = posRef ? sizeOf(posRef) : (owner ? 0.0f : ScreenSide(horizontal));
    if (!explicitPlace)
        pos = base + refSize * position;
    // A relative size of 0 means that the size comes from the text and the children.
    if (relative != 0.0f) {
        size = (sizeRef ? sizeOf(sizeRef) : ScreenSide(horizontal)) * scale * relative;
    } else {
        float tw, th;
        w->MeasureText(&tw, &th);
        float far = pos + (horizontal ? tw : th);
        for (Actor* child = w->firstChild; child; child = child->siblingNext) {
            Widget* c = AsWidget(child);
            // Skipped children do not stretch their parent, yet the final pass in NaiveLayoutTree
            // still gives them a rectangle of their own.
            if (!c || !c->IsAlive() || (c->flags & Widget::kSkipped))
                continue;
            // The child's extent is known only after its whole subtree is laid out. With three
            // passes a level, a widget four deep can be laid out 3 x 3 x 3 = 27 times.
            NaiveLayoutTree(c);
            // The flag counts each child as if it began at this widget's own start, on both axes.
            // A widget at 80 with a child at 100 that is 20 wide gets 40 without the flag and 20
            // with it.
            const float extent = sizeOf(c) + ((w->flags & Widget::kChildrenFromOwnX) ? pos : posOf(c));
            far = far > extent ? far : extent;
        }
        size = far - pos;
        if (!(w->flags & Widget::kUnscaledAutoWidth))
            size *= horizontal ? w->computedScaleX : w->computedScaleY;
    }
    if (!explicitPlace)
        pos = base + refSize * position + anchor * size;
}

// The inherited scale and font come first because measuring a text depends on them. The last loop
// lays the children out again, now against the settled rectangle of their parent.
void NaiveLayoutTree(Widget* w)
{
    w->InheritFromParent();
    NaiveAxis(w, true);
    NaiveAxis(w, false);
    for (Actor* child = w->firstChild; child; child = child->siblingNext)
        if (Widget* c = AsWidget(child))
            NaiveLayoutTree(c);
}

struct Box {
    float x, y, width, height;
};

// The walk goes parent first and then the children in sibling order, so the same index means the
// same widget in two lists taken from one unchanged tree.
std::vector<Box> Boxes(Widget* root)
{
    std::vector<Box> boxes;
    std::function<void(Widget*)> walk = [&](Widget* w) {
        boxes.push_back({w->x, w->y, w->width, w->height});
        for (Actor* child = w->firstChild; child; child = child->siblingNext)
            if (Widget* c = AsWidget(child))
                walk(c);
    };
    walk(root);
    return boxes;
}

} // namespace

TEST_F(WidgetLayout, ARootIsTheScreenAndAChildItsText)
{
    Widget* root = Add(new Widget(0u, ""));
    Widget* first = Add(new Widget(0u, "Start"), root);
    Add(new Widget(0u, "Quit"), root);
    root->UpdateLayout();
    EXPECT_EQ(root->width, 640.0f) << "a root with children and no size is the screen";
    EXPECT_EQ(root->height, 480.0f);
    EXPECT_EQ(first->width, 40.0f) << "five glyphs of 8";
    EXPECT_EQ(first->height, 12.0f);
    EXPECT_EQ(first->laidOut, 1);

    // Centred in the parent: half the parent's size, half its own back.
    first->positionX = first->positionY = 0.5f;
    first->anchorX = first->anchorY = -0.5f;
    // Only the width doubles, 5 x 8 x 2 = 80. The vertical font scale is left alone, so half of 12
    // comes off the y below.
    first->fontScaleX = 2.0f;
    root->UpdateLayout();
    EXPECT_EQ(first->width, 80.0f);
    EXPECT_EQ(first->x, 320.0f - 40.0f);
    EXPECT_EQ(first->y, 240.0f - 6.0f);
}

TEST_F(WidgetLayout, ChildrenStackBelowTheirPreviousSiblingAndPixelsAreExplicit)
{
    Widget* root = Add(new Widget(0u, ""));
    Widget* a = Add(new Widget(0u, "A\nB"), root);
    Widget* b = Add(new Widget(0u, "C"), root);
    Widget* skipped = Add(new Widget(Widget::kSkipped, "between"), root);
    Widget* c = Add(new Widget(0u, "D"), root);
    for (Widget* w : {b, c})
        w->flags |= Widget::kAfterPreviousY;
    for (Widget* w : {b, c})
        w->relativeWidth = 0.0f;  // the code-made preset of 0x8 gives 0.9
    a->positionY = 0.1f;
    root->UpdateLayout();
    // A tenth of 480 is 48. Two lines of 12 end at 72, where b starts, and b's single line puts c
    // at 84.
    EXPECT_EQ(a->y, 48.0f);
    EXPECT_EQ(a->height, 24.0f) << "two lines";
    EXPECT_EQ(b->y, 72.0f) << "starts at the first one's bottom";
    EXPECT_EQ(c->y, 84.0f) << "a skipped sibling is no previous one";
    EXPECT_EQ(skipped->y, 0.0f);

    c->SetScreenX(17.0f);
    c->SetScreenY(23.0f);
    root->UpdateLayout();
    // Explicit pixels win over the stacking flag that c was given above.
    EXPECT_EQ(c->x, 17.0f);
    EXPECT_EQ(c->y, 23.0f);
    c->CenterOnScreen();
    EXPECT_EQ(c->flags & (Widget::kAfterPreviousY | Widget::kPreviousRefX | Widget::kPreviousRefY), 0u);
}

TEST_F(WidgetLayout, TheScreenProxyGivesSizesAndPlaces)
{
    // The proxy stands for the screen as 16 x 12 world units around (0, 0). It has to be on the
    // level before the widgets that are measured against it.
    ScreenProxy* proxy = new ScreenProxy("proxy", "Widget: Screen proxy", "");
    proxy->SetScale(16.0f, 12.0f, 1.0f);
    proxy->SetPositionXYZ(0.0f, 0.0f, 7.0f);
    Add(proxy);
    ASSERT_EQ(level->screenProxy, proxy);
    Widget* placed = new Widget("panel", "Widget", "");
    placed->SetScale(8.0f, 3.0f, 1.0f);
    placed->SetPositionXYZ(4.0f, -3.0f, 7.0f);
    Add(placed);
    EXPECT_EQ(placed->relativeWidth, 0.5f);
    EXPECT_EQ(placed->relativeHeight, 0.25f);
    EXPECT_EQ(placed->scale.x, 1.0f) << "the actor's scale is spent";
    placed->UpdateLayout();
    // x: (4 - 0 + 8) / 16 = 0.75 of the screen, centred; y: (6 - (0 - 3)) / 12 = 0.75.
    EXPECT_EQ(placed->width, 320.0f);
    EXPECT_EQ(placed->x, 480.0f - 160.0f);
    EXPECT_EQ(placed->height, 120.0f);
    // World y grows upwards and screen y downwards, so -3 lands below the middle: 0.75 x 480 =
    // 360, less half the height.
    EXPECT_EQ(placed->y, 360.0f - 60.0f);

    // A proxy scaled to nothing places and sizes nothing, with one log line.
    rig.backend->ClearStdout();
    proxy->scale = Vec3{1e-7f, 12.0f, 1.0f};  // the actor's own setter keeps scales above that
    Widget* other = new Widget("other", "Widget", "");
    other->SetScale(8.0f, 3.0f, 1.0f);
    Add(other);
    EXPECT_EQ(other->relativeWidth, 0.0f);
    other->positionX = 0.25f;
    other->UpdateLayout();
    // The second layout is there to show that the log line does not come again.
    other->UpdateLayout();
    EXPECT_EQ(other->x, 160.0f);
    const std::string out = rig.backend->Stdout();
    EXPECT_NE(out.find("places no widget"), std::string::npos) << out;
    EXPECT_EQ(out.find("places no widget"), out.rfind("places no widget")) << "once";
}

TEST_F(WidgetLayout, AShrunkProxyIsReportedOnceInEachLevelThoughTheNextStandsAtTheSameAddress)
{
    auto reports = [this] {
        const std::string out = rig.backend->Stdout();
        int32_t count = 0;
        for (size_t at = out.find("places no widget"); at != std::string::npos; at = out.find("places no widget", at + 1))
            ++count;
        return count;
    };
    // Builds the proxy in memory handed to it, so that two levels in turn can have theirs at one
    // address. A report remembered by address alone would then stay silent for the second.
    auto shrunkProxy = [](void* memory) {
        ScreenProxy* proxy = ::new (memory) ScreenProxy("proxy", "Widget: Screen proxy", "");
        proxy->SetScale(16.0f, 12.0f, 1.0f);
        return proxy;
    };
    ScreenProxy* proxy = shrunkProxy(ScreenProxy::operator new(sizeof(ScreenProxy)));
    Add(proxy);
    proxy->scale = Vec3{1e-7f, 12.0f, 1.0f};
    rig.backend->ClearStdout();
    Add(new Widget("first", "Widget", ""));
    Add(new Widget("second", "Widget", ""));
    EXPECT_EQ(reports(), 1);

    // The next level's proxy is made where the first one was.
    level->RemoveActor(proxy);
    // The explicit destructor ends the object but keeps its memory, which the next proxy is built
    // in. It is taken off its level first, so that level no longer holds it.
    proxy->~ScreenProxy();
    level = rig.PushLevel("next");
    ScreenProxy* next = shrunkProxy(proxy);
    Add(next);
    ASSERT_EQ(level->screenProxy, static_cast<Actor*>(next));
    next->scale = Vec3{1e-7f, 12.0f, 1.0f};
    Add(new Widget("third", "Widget", ""));
    // The output was not cleared in between: one line from the first level, for two widgets, and
    // one from the next.
    EXPECT_EQ(reports(), 2);
}

TEST_F(WidgetLayout, LaidOutOnceAPassAsTheLayoutAsWrittenLaysItOut)
{
    // A fixed seed makes the same trees again on each run of a build, so a failure can be
    // repeated.
    std::mt19937 random(54);
    const uint32_t flagChoices[] = {0u,
                                    Widget::kAfterPreviousX,
                                    Widget::kAfterPreviousY,
                                    Widget::kPreviousRefX | Widget::kAfterPreviousX,
                                    Widget::kPreviousRefY,
                                    Widget::kPreviousSizeX,
                                    Widget::kPreviousSizeY,
                                    Widget::kChildrenFromOwnX,
                                    Widget::kUnscaledAutoWidth,
                                    Widget::kSkipped,
                                    Widget::kExplicitX,
                                    Widget::kExplicitY};
    const char* texts[] = {"", "A", "Longer text", "two\nlines", "x"};
    for (int tree = 0; tree < 40; ++tree) {
        SCOPED_TRACE(tree);
        Level* page = rig.PushLevel("page");
        // A tree four deep, two to four children a widget.
        std::vector<Widget*> all;
        // Adds a widget and, above the fourth level, two to four children under it. The smallest
        // tree has 1 + 2 + 4 + 8 = 15 widgets, the number asserted below.
        std::function<Widget*(Widget*, int)> grow = [&](Widget* parent, int depth) {
            Widget* w = new Widget(flagChoices[random() % std::size(flagChoices)], texts[random() % std::size(texts)]);
            // Explicit widgets only in some trees, so that both ways are taken.
            if (tree % 2 == 0)
                w->flags &= ~uint32_t(Widget::kExplicitX | Widget::kExplicitY);
            // About a third of the widgets draw a relative size, and a draw of 0 leaves it
            // automatic after all. Quarters, eighths and halves are exact in a float, which keeps
            // rounding out of the comparison.
            w->relativeWidth = random() % 3 == 0 ? float(random() % 5) * 0.25f : 0.0f;
            w->relativeHeight = random() % 3 == 0 ? float(random() % 5) * 0.25f : 0.0f;
            w->positionX = float(random() % 9) * 0.125f;
            w->positionY = float(random() % 9) * 0.125f;
            w->anchorX = -float(random() % 3) * 0.5f;
            w->anchorY = -float(random() % 3) * 0.5f;
            w->fontScaleX = 1.0f + float(random() % 2);
            w->SetScale(1.0f + float(random() % 2) * 0.5f, 1.0f, 1.0f);
            Level::AddAndInitialiseActor(page, w, parent);
            w->scaleX = w->scale.x;
            w->scaleY = w->scale.y;
            all.push_back(w);
            if (depth < 4)
                for (int n = 2 + int(random() % 3); n > 0; --n)
                    grow(w, depth + 1);
            return w;
        };
        Widget* root = grow(nullptr, 1);
        ASSERT_GE(all.size(), 15u);
        NaiveLayoutTree(root);
        const std::vector<Box> expected = Boxes(root);
        // The reference has just written the same fields, so they are spoiled first. Otherwise a
        // widget that UpdateLayout missed would still show the right rectangle.
        for (Widget* w : all)
            w->x = w->y = w->width = w->height = -1.0f;
        root->UpdateLayout();
        const std::vector<Box> got = Boxes(root);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << "widget " << i;
            EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << "widget " << i;
            EXPECT_FLOAT_EQ(got[i].width, expected[i].width) << "widget " << i;
            EXPECT_FLOAT_EQ(got[i].height, expected[i].height) << "widget " << i;
        }
        // Each tree has a level of its own, which goes before the next tree is made; the pointers
        // in the list are not used after it.
        g_game->UnloadTopLevel();
    }
}
