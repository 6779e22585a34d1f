// The sample's front end in the running game: the menu built from widget
// data ("Load" and its screen: SampleWorldSavedGames), its marker moved by
// the pad, "Start" going on to the Meadow behind
// the loading screen, and the Meadow started by the menu itself when nobody
// presses a button. (Quitting ends the program: Kavan4.FrontEnd.)
#include <gtest/gtest.h>

#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/LoadingScreen.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleFrontEnd.h"

namespace {

using Tools::SampleFrontEnd;

// The menu as the game starts it: nobody has pressed a button yet. The
// game's clock is read against the headless time-stamp counter, so that its
// seconds pass with the frames'.
class SampleWorldMenu : public SampleWorld {
protected:
    void Customise() override
    {
        passMenu = false;
        CalibrateTimeStampClock();
    }

    Level* Top() { return g_game->GetTopLevel(); }
    bool OnTheMenu() { return Top() && PadScript::NamesLevel("Begin", Top()->GetName()); }
    bool InTheMeadow() { return Top() && PadScript::NamesLevel("Meadow", Top()->GetName()); }
    Widget* Find(const char* name)
    {
        Actor* actor = Top() ? Top()->FindActorByName(name) : nullptr;
        return actor ? AsWidget(actor) : nullptr;
    }

    // Runs the pad script from the program's first frame.
    void Script(const Tools::PadScriptWriter& w)
    {
        ASSERT_TRUE(m_script.Parse(w.Str(), nullptr));
        InstallPadScript(&m_script);
    }
    void TearDown() override
    {
        if (GetPadScript() == &m_script)
            InstallPadScript(nullptr);
        SampleWorld::TearDown();
    }

    // Where the root's marker is queued: it follows the end of the focus path.
    bool Marker(float* x, float* y)
    {
        TextQueue::Flush(0, true);
        Find(SampleFrontEnd::kRoot)->Draw();
        bool found = false;
        for (int32_t i = 0; i < TextQueue::GetCount(); ++i) {
            int32_t length = 0;
            const char* text = TextQueue::GetEntryText(i, &length);
            if (length == 1 && text[0] == '>') {
                *x = TextQueue::GetEntry(i).x;
                *y = TextQueue::GetEntry(i).y;
                found = true;
            }
        }
        TextQueue::Flush(0, true);
        return found;
    }

    PadScript m_script;
};

TEST_F(SampleWorldMenu, TheMenuIsBuiltFromWidgetData)
{
    Start();
    Frame();
    ASSERT_TRUE(OnTheMenu());
    Widget* root = Find(SampleFrontEnd::kRoot);
    Widget* title = Find(SampleFrontEnd::kTitle);
    Widget* start = Find(SampleFrontEnd::kStart);
    Widget* load = Find(SampleFrontEnd::kLoad);
    Widget* versus = Find(SampleFrontEnd::kVersus);
    Widget* quit = Find(SampleFrontEnd::kQuit);
    Widget* label = Find(SampleFrontEnd::kLanguageLabel);
    ASSERT_TRUE(root && title && start && load && versus && quit && label);
    // The root covers the screen (its scale over the proxy's) with its
    // colour and its picture; the items are its children.
    EXPECT_EQ(root->x, 0.0f);
    EXPECT_EQ(root->y, 0.0f);
    EXPECT_EQ(root->width, 640.0f);
    EXPECT_EQ(root->height, 480.0f);
    EXPECT_EQ(root->backgroundColour >> 24, 255u);
    ASSERT_NE(root->GetPicture(), nullptr);
    for (Widget* child : {title, start, load, versus, quit, label})
        EXPECT_EQ(child->GetParentWidget(), root) << child->GetName();
    EXPECT_STREQ(title->GetText(), "Kavan Dravimore");
    EXPECT_STREQ(start->GetText(), "Start");
    EXPECT_STREQ(load->GetText(), "Load");
    EXPECT_STREQ(versus->GetText(), "Versus");
    EXPECT_STREQ(quit->GetText(), "Quit");
    EXPECT_STREQ(label->GetText(), "Language: English");
    EXPECT_TRUE(start->IsFocusable());
    EXPECT_TRUE(load->IsFocusable());
    EXPECT_TRUE(versus->IsFocusable());
    EXPECT_TRUE(quit->IsFocusable());
    EXPECT_FALSE(title->IsFocusable());
    // Placed on the proxy: centred, the title above the items, "Start",
    // "Versus", "Load" and "Quit" downwards.
    EXPECT_EQ(start->x + start->width / 2, 320.0f);
    EXPECT_EQ(load->x + load->width / 2, 320.0f);
    EXPECT_LT(title->y + title->height, start->y);
    EXPECT_LT(start->y + start->height, versus->y);
    EXPECT_LT(versus->y + versus->height, load->y);
    EXPECT_LT(load->y + load->height, quit->y);
    EXPECT_LT(quit->y + quit->height, label->y);
    // "Start" has the focus and pad 0.
    EXPECT_EQ(root->FindDeepestFocus(), start);
    EXPECT_EQ(Top()->GetFocus(0), start);
    EXPECT_TRUE(start->IsControllerActive());
    EXPECT_EQ(start->GetControllerPort(), 0);
}

TEST_F(SampleWorldMenu, ThePadMovesTheMarkerDownAndUp)
{
    Tools::PadScriptWriter w;
    w.Frame(3, {"kPadKeyDown"}).Frame(6, {"kPadKeyDown"}).Frame(9, {"kPadKeyDown"}).Frame(12, {"kPadKeyDown"});
    w.Frame(15, {"kPadKeyUp"});
    Script(w);
    Start();
    Frame(3);
    ASSERT_TRUE(OnTheMenu());
    Widget* root = Find(SampleFrontEnd::kRoot);
    Widget* start = Find(SampleFrontEnd::kStart);
    Widget* load = Find(SampleFrontEnd::kLoad);
    Widget* versus = Find(SampleFrontEnd::kVersus);
    Widget* quit = Find(SampleFrontEnd::kQuit);
    ASSERT_TRUE(root && start && load && versus && quit);
    struct Step {
        int frames;
        Widget* focus;
        const char* why;
    };
    const Step steps[] = {
        {0, start, "at the start"},
        {1, versus, "down"},
        {3, load, "down again"},
        {3, quit, "down a third time"},
        {3, quit, "down once more: nothing below"},
        {3, load, "up"},
    };
    for (const Step& step : steps) {
        Frame(step.frames);
        EXPECT_EQ(root->FindDeepestFocus(), step.focus) << step.why;
        EXPECT_EQ(Top()->GetFocus(0), step.focus) << step.why;
        EXPECT_TRUE(step.focus->IsControllerActive()) << step.why << ": the pad goes with the focus";
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(Marker(&x, &y)) << step.why;
        // Beside the item's text, which is centred in the item: below its
        // top, its glyph's top in the item's upper half.
        EXPECT_GT(y, step.focus->y) << step.why;
        EXPECT_LT(y, step.focus->y + step.focus->height / 2.0f) << step.why;
        EXPECT_LT(x, step.focus->x) << step.why;
    }
    EXPECT_FALSE(quit->IsControllerActive());
    EXPECT_TRUE(OnTheMenu()) << "moving the focus starts nothing";
}

TEST_F(SampleWorldMenu, StartGoesOnToTheMeadowBehindTheLoadingScreen)
{
    Tools::PadScriptWriter w;
    w.Frame(30, {"kPadKeyConfirm"});
    Script(w);
    Start();
    KavanGame* game = KavanGame::Get();
    LoadingScreen& loading = game->GetLoadingScreen();
    const int32_t clubAtStart = loading.GetRotatingCounter();
    Frame(31);
    ASSERT_TRUE(OnTheMenu()) << "the select has been read, the level is asked for";
    EXPECT_EQ(game->LoadingRedraws(), 0);
    Frame();
    ASSERT_TRUE(InTheMeadow());
    EXPECT_EQ(g_game->GetStackCount(), 1) << "the menu is gone";
    // The load drew the loading screen (on a headless clock that stands
    // still while it loads, at every progress report), its club a frame on
    // each time, and took it down after.
    const int32_t redraws = game->LoadingRedraws();
    EXPECT_GE(redraws, 1);
    int32_t club = clubAtStart;
    for (int32_t i = 0; i < redraws; ++i)
        club = (club > 7 ? 0 : club) + 1;
    EXPECT_EQ(loading.GetRotatingCounter(), club);
    EXPECT_FALSE(loading.IsShown());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(loading.GetText(i), nullptr) << i;
    EXPECT_EQ(game->loadingBackground[0], 0) << "the next load needs its own event";
}

TEST_F(SampleWorldMenu, WithoutAButtonTheMenuStartsTheMeadowAfterAMinute)
{
    // A person reading the menu is not thrown into the game: a press at 2 s
    // starts the minute again, and the Meadow comes at 62 s.
    static_assert(Tools::SampleFrontEnd::kIdleSeconds >= 60.0f);
    Tools::PadScriptWriter w;
    w.Frame(120, {"kPadKeyLeft"});
    Script(w);
    Start();
    ASSERT_TRUE(RunUntil([this] { return InTheMeadow(); }, 70.0f));
    const uint32_t frames = app->FrameCounter();
    EXPECT_GE(frames, 120u + 3600u);
    EXPECT_LE(frames, 120u + 3603u);
}

// The other tests pass the menu by one select as soon as it reads the pad:
// Start runs the menu's first frame, the select comes on the next and the
// Meadow runs from the one after.
TEST_F(SampleWorld, OneSelectPassesTheMenu)
{
    Start();
    EXPECT_EQ(app->FrameCounter(), 1u);
    ASSERT_NE(g_game->GetTopLevel(), nullptr);
    EXPECT_TRUE(PadScript::NamesLevel("Begin", g_game->GetTopLevel()->GetName()));
    Frame();
    EXPECT_TRUE(PadScript::NamesLevel("Begin", g_game->GetTopLevel()->GetName()));
    EXPECT_EQ(GetPadScript(), nullptr) << "the pad is the devices' again";
    Frame();
    ASSERT_NE(g_game->GetTopLevel(), nullptr);
    EXPECT_TRUE(PadScript::NamesLevel("Meadow", g_game->GetTopLevel()->GetName()));
}

} // namespace
