// Text popups, message widgets and the hotpoint notice: their placement,
// lifetime, growth, and the stacking lists of the popups.
#include <gtest/gtest.h>

#include <string>

#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/HotpointMessage.h"
#include "Game/Shell/Screen/MessageWidget.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "ScreenTestSupport.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

namespace {

// Each test shows its popups on a fresh level of the rig. The popup lists are reached without
// naming a level or the fixture, so TearDown has to free them, or the counts of one test could
// carry over into the next.
class TextPopups : public ::testing::Test {
protected:
    void SetUp() override { level = rig.PushLevel(); }
    void TearDown() override { FreeTextPopupLists(); }
    // The level's update in steps.
    void Run(float seconds, float step = 0.05f)
    {
        // Repeated subtraction of a float step leaves a rounding remainder, so a rest of up to
        // 1e-6 counts as done. The last step is cut to fit: 0.12 seconds run as 0.05, 0.05 and
        // 0.02.
        for (float left = seconds; left > 1e-6f; left -= step)
            level->Update(step < left ? step : left);
    }
    // Popups made here share a life of two seconds, a scale of 0.5 and the same place, so the
    // tests differ only in text, list, limit and growth.
    TextPopup* Show(const char* text, int32_t kind, int32_t maximum = -1, int32_t grow = 0)
    {
        return ShowTextPopup(level, text, 2.0f, 0.5f, 0, 0.5f, 0.5f, 0, 0, grow, kind, maximum);
    }

    ScreenTest::Rig rig;
    Level* level = nullptr;
};

} // namespace

TEST_F(TextPopups, NewPopupsPushTheirListUpByTheirLines)
{
    TextPopup* first = Show("one", 0);
    TextPopup* second = Show("two", 0);
    TextPopup* third = Show("three\nlines", 0);
    // One line pushes the list by 0.035. The first popup was pushed by one line and then by two, 3
    // x 0.035 = 0.105; the second by the two lines only, 0.07.
    EXPECT_FLOAT_EQ(first->positionY, 0.5f - 0.105f);
    EXPECT_FLOAT_EQ(second->positionY, 0.5f - 0.07f);
    EXPECT_FLOAT_EQ(third->positionY, 0.5f);
    // Kinds 2 and 4 share the second list, which the first one leaves alone.
    TextPopup* other = Show("other", 2);
    Show("again", 4);
    EXPECT_FLOAT_EQ(other->positionY, 0.5f - 0.035f);
    EXPECT_FLOAT_EQ(third->positionY, 0.5f);
    EXPECT_EQ(CountTextPopups(0), 3);
    EXPECT_EQ(CountTextPopups(2), 2);
    EXPECT_EQ(CountTextPopups(5), 0);
    ClearTextPopups(4);
    EXPECT_EQ(CountTextPopups(2), 0) << "kind 4 is kind 2's list";
    // Clearing a list also ends the popups in it, it does not merely forget them.
    EXPECT_FALSE(other->IsAlive());
    EXPECT_TRUE(first->IsAlive());
    ClearAllTextPopups();
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(CountTextPopups(0), 0);
}

TEST_F(TextPopups, ALimitedListKeepsItsMaximumAndOneMore)
{
    CameraView view;
    // The corners are (320, 240) and (640, 480), so the centre is (480, 360), which is 0.75 of the
    // screen on both axes.
    view.SetViewport(320, 240, 640, 480);
    TextPopup* popups[5];
    for (int i = 0; i < 5; ++i)
        popups[i] = ShowCenteredTextPopup(level, view, "Flag taken", 5);
    EXPECT_EQ(CountTextPopups(5), 4);
    EXPECT_FALSE(popups[0]->IsAlive()) << "the fifth removed the oldest at once";
    EXPECT_FALSE(popups[0]->IsVisible());
    EXPECT_TRUE(popups[1]->IsAlive());
    // Centred on the view, its bottom on the point, growing, two seconds.
    TextPopup* last = popups[4];
    EXPECT_FLOAT_EQ(last->positionX, 0.75f);
    EXPECT_FLOAT_EQ(last->positionY, 0.75f);
    EXPECT_EQ(last->anchorX, -0.5f);
    EXPECT_EQ(last->anchorY, -1.0f);
    EXPECT_EQ(last->horizontalAlignment, Widget::kAlignCentre);
    EXPECT_EQ(last->font, 4);
    EXPECT_EQ(last->GetLifetime(), 2.0f);
    // The list forgets a popup the level deletes.
    level->ProcessDeleteList();
    // The oldest popup had left the list already, so the count stays at four. popups[0] must not
    // be used after the deletion.
    EXPECT_EQ(CountTextPopups(5), 4);
}

TEST_F(TextPopups, AGrowingPopupReachesItsScaleInHalfASecondAndGoesAfterItsLife)
{
    TextPopup* popup = Show("grow", 0, -1, 1);
    TextPopup* still = Show("still", 0);
    // An update sets the scale from the time its timer had run before it.
    Run(0.25f);
    // The step of no length makes the popup read its timer at 0.25 seconds: half of the growing
    // time, so half of the final 0.5.
    level->Update(0.0f);
    EXPECT_NEAR(popup->fontScaleX, 0.25f, 1e-4f);
    EXPECT_EQ(still->fontScaleX, 0.5f);
    Run(0.35f);
    EXPECT_EQ(popup->fontScaleX, 0.5f);
    EXPECT_EQ(popup->fontScaleY, 0.5f);
    // This makes 1.9 seconds in all, just short of the life of two; the next run passes it.
    Run(1.3f);
    EXPECT_TRUE(popup->IsAlive());
    Run(0.2f);
    EXPECT_EQ(CountTextPopups(0), 0) << "both went with their timers";
    // A popup left without a timer record has nothing left to wait for.
    TextPopup* untimed = Show("untimed", 0, -1, 1);
    WorldDelete(untimed->timers);
    // The pointer is cleared so that the update finds no record, not a deleted one.
    untimed->timers = nullptr;
    untimed->Update(0.0f);
    EXPECT_EQ(untimed->fontScaleX, 0.5f);
}

TEST_F(TextPopups, MessagesAndTheHotpointNotice)
{
    // The anchor is the share of its own size a message is moved by: 0 starts it at the point, -1
    // ends it there, -0.5 centres it. Mode 7 shows that an unlisted mode centres as 0 does.
    const struct {
        int32_t mode;
        float anchor;
    } modes[] = {{1, 0.0f}, {2, -1.0f}, {0, -0.5f}, {7, -0.5f}};
    for (const auto& m : modes) {
        MessageWidget message("Hello", 1.5f, 2.0f, 2, 0.25f, 0.75f, m.mode, m.mode);
        EXPECT_EQ(message.anchorX, m.anchor) << m.mode;
        EXPECT_EQ(message.anchorY, m.anchor) << m.mode;
        EXPECT_EQ(message.horizontalAlignment, 0) << "a message keeps its alignment";
        EXPECT_EQ(message.fontScaleY, 2.0f);
        EXPECT_EQ(message.positionX, 0.25f);
        EXPECT_EQ(message.font, 2);
        EXPECT_EQ(&Widget::s_classInfo, message.GetClassInfo()) << "every widget answers the widget's record";
    }
    auto* message = new MessageWidget("Bye", 1.5f, 1.0f, 0, 0.5f, 0.5f, 0, 0);
    Level::AddAndInitialiseActor(level, message, nullptr);
    auto* notice = new HotpointMessage("Hotpoint Gate turned ON", 2.0f);
    Level::AddAndInitialiseActor(level, notice, nullptr);
    EXPECT_NEAR(notice->GetAlpha(), 0.01f, 1e-6f);
    EXPECT_EQ(notice->positionX, 0.5f);
    EXPECT_EQ(notice->anchorX, -0.5f);
    EXPECT_EQ(notice->positionY, 1.0f);
    // Two of its own heights up from the bottom edge, which leaves one height free below the
    // notice.
    EXPECT_EQ(notice->anchorY, -2.0f);
    Run(0.1f);
    EXPECT_NEAR(notice->GetAlpha(), 0.21f, 1e-4f) << "fading in at 2 a second";
    Run(0.4f);
    // 0.01 + 0.5 x 2 would be 1.01, so the alpha is held at 1.
    EXPECT_EQ(notice->GetAlpha(), 1.0f);
    Run(0.95f);
    EXPECT_TRUE(message->IsAlive());
    Run(0.1f);
    EXPECT_FALSE(message->IsAlive());
    EXPECT_TRUE(notice->IsAlive());
    Run(0.5f);
    EXPECT_FALSE(notice->IsAlive());
}
