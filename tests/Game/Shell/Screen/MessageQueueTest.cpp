// The message queue: one text at a time, each for its time, fading in; and
// the colour clamp of the same part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Shell/ClampRgb01.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/MessageQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "App/GameSettings.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override { level = rig.PushLevel(); }
    // The queue and the level advance together.
    void Run(float seconds, float step = 0.1f)
    {
        // Each turn takes one step, and the last takes what is left: Run(1.05f) makes ten steps of
        // 0.1 and one of about 0.05. Float subtraction can leave a tiny remainder, so anything
        // below 1e-4 ends the loop instead of adding a sliver of a step.
        for (float left = seconds; left > 1e-4f; left -= step) {
            const float dt = step < left ? step : left;
            queue.Update(dt);
            level->Update(dt);
        }
    }
    std::string Shown()
    {
        Widget* widget = queue.GetShownWidget();
        // No widget and a widget without text both come out as "(none)", since a std::string must
        // not be built from a null pointer.
        const char* text = widget ? widget->GetText() : nullptr;
        return text ? text : "(none)";
    }

    // Whether a live widget of the level shows the text.
    bool HasText(const std::string& wanted)
    {
        bool found = false;
        level->ForEachActor([&](Actor* actor) {
            Widget* widget = AsWidget(actor);
            // Actors that are no widgets and widgets already marked dead give null here and so
            // cannot match.
            const char* text = widget && actor->IsAlive() ? widget->GetText() : nullptr;
            found = found || (text && wanted == text);
        });
        return found;
    }

    // Declared first so that it is destroyed last: the queue goes while the game and its levels
    // still exist.
    ScreenTest::Rig rig;
    Level* level = nullptr;
    MessageQueue queue;
};

} // namespace

TEST_F(MessageQueueTest, MessagesShowOneAfterAnotherForTheirTimes)
{
    struct Heard : MessageQueue::Listener {
        void OnMessageShown(Widget* widget) override { shown.push_back(widget); }
        std::vector<Widget*> shown;
    } listener;
    queue.SetListener(&listener);
    queue.SetScreenPosition(0.5f, 0.25f);
    queue.Add(level, "first", 2.0f);
    queue.Add(level, "second", 2.0f);
    queue.Add(level, "third", 2.0f);
    EXPECT_EQ(Shown(), "first") << "at once";
    ASSERT_EQ(listener.shown.size(), 1u);
    Widget* first = queue.GetShownWidget();
    EXPECT_EQ(first->GetLevel(), level);
    EXPECT_EQ(first->flags & MessageQueue::kWidgetFlags, MessageQueue::kWidgetFlags);
    // Fractions of the rig's 640 x 480 screen: 0.5 x 640 = 320 and 0.25 x 480 = 120.
    EXPECT_EQ(first->positionX, 320.0f);
    EXPECT_EQ(first->positionY, 120.0f);
    EXPECT_EQ(first->fontScaleX, 0.4f);
    EXPECT_EQ(first->GetAlpha(), 0.0f);
    Run(0.5f);
    EXPECT_NEAR(first->GetAlpha(), 0.5f, 1e-4f) << "a one-second fade-in";
    // 1.9 s in all, just short of the first text's 2 s; the next 0.2 s crosses the boundary.
    Run(1.4f);
    EXPECT_EQ(Shown(), "first");
    EXPECT_EQ(first->GetAlpha(), 1.0f);
    Run(0.2f);
    EXPECT_EQ(Shown(), "second") << "2 s later";
    EXPECT_FALSE(HasText("first")) << "the shown text goes (the level frees it)";
    // Added at 2.1 s behind "third", so it waits until about 6 s; the checks fall at 4.1 s and 6.1
    // s, clear of the changes themselves.
    queue.Add(level, "fourth", 1.0f);
    Run(2.0f);
    EXPECT_EQ(Shown(), "third") << "4 s after the first";
    Run(2.0f);
    EXPECT_EQ(Shown(), "fourth") << "nothing added while another showed was dropped";
    EXPECT_EQ(listener.shown.size(), 4u);
}

TEST_F(MessageQueueTest, ClearingForgetsTheRestAndAGoneLevelDropsItsMessages)
{
    queue.Add(level, "one", 2.0f);
    queue.Add(level, "two", 2.0f);
    Widget* shown = queue.GetShownWidget();
    queue.Clear();
    EXPECT_FALSE(shown->IsAlive()) << "the shown text goes at once";
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_FALSE(queue.GetCountdown().IsRunning());

    // A message whose level went before its turn is dropped; the next one shows.
    Level* other = rig.PushLevel("other");
    queue.Add(level, "here", 1.0f);
    queue.Add(other, "gone", 1.0f);
    queue.Add(level, "still here", 1.0f);
    g_game->UnloadTopLevel();
    g_game->Game::Update(0.0f);  // the marked level goes
    ASSERT_FALSE(MessageQueue::LevelExists(other));
    // Just over the 1 s of "here": its turn ends, "gone" is skipped without using up any time, and
    // the count of 1 is the text now showing.
    Run(1.05f);
    EXPECT_EQ(Shown(), "still here");
    EXPECT_EQ(queue.GetCount(), 1);
}

TEST_F(MessageQueueTest, AGermanInstallationShowsNarrowerTexts)
{
    rig.backend->Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Language", "German");
    // The setting is cached, so the cache is dropped after the registry write to have it read
    // again, and once more at the end so that later tests do not inherit German.
    GameSettings::ResetCaches();
    queue.Add(level, "Fahne", 1.0f);
    EXPECT_EQ(queue.GetShownWidget()->fontScaleX, 0.3f);
    EXPECT_EQ(queue.GetShownWidget()->fontScaleY, 0.4f);
    GameSettings::ResetCaches();
}

TEST(MessageQueueColours, ClampRgb01HoldsEachChannelToZeroToOne)
{
    float colour[4] = {-0.5f, 0.25f, 3.0f, 7.0f};
    ClampRgb01(colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 0.25f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[3], 7.0f) << "three channels only";
}
