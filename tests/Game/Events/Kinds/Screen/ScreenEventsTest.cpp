// The game's screen, view and text events read from their keys and fired:
// "Display message", "DM:T", "StartCinema", "EndCinema", "LoadingScreen",
// and the checks of "FlashPlayerView", "WaterFog" and "SurpressDeathcam".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Events/Kinds/Screen/DMTEvent.h"
#include "Game/Events/Kinds/Screen/FlashPlayerViewEvent.h"
#include "Game/Events/Kinds/Screen/LoadingScreenEvent.h"
#include "Game/Events/Kinds/Screen/WaterFogEvent.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "Game/Shell/Screen/MessageWidget.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Script/Event.h"
#include "../../../Shell/Screen/ScreenTestSupport.h"
#include "tools/KeyValueTableWriter.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Sets up the screen services, a text database with a single table and a level with one actor.
// Levels.txm is table 1 of that database, so its item 4 has the text id (1 << 16) | 4.
class ScreenEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services are global but the screen object belongs to this fixture, so TearDown must
        // reset the pointer or later tests would reach a destroyed object.
        GetWorldServices().screen = &screen;
        rig.dir.Write("Data/Text/TextIndex.txt", Tools::NameListWriter().Add("$/Data/Text/Levels.txm").Str());
        Tools::KeyValueTableWriter levels;
        // Item 4 is far longer than a normal line so that the loading screen test can see how much
        // of a long text survives.
        levels.Pair(1, "The Meadow").Pair(2, "Walk on").Pair(3, "Rest").Pair(4, std::string(1500, 'x'));
        rig.dir.Write("Data/Text/Levels.txm", levels.Str());
        // The index must be read before LoadAll, which loads the tables that it lists.
        rig.game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
        rig.game->GetTextDatabase()->LoadAll();
        level = rig.PushLevel();
        actor = new Actor("actor", "Actor", nullptr);
        Level::AddAndInitialiseActor(level, actor, nullptr);
    }
    void TearDown() override
    {
        // The popup lists are reached through free functions and not through the level, so popups
        // left in them would spoil the next test's count.
        FreeTextPopupLists();
        GetWorldServices().screen = nullptr;
    }
    // An event of the name with the keys, each as the form gives it.
    std::unique_ptr<Event> Make(const char* name, const std::vector<PropertyNode>& keys, Form form = Form::Text)
    {
        std::unique_ptr<Event> event(GameEventFactory::Create(name));
        EXPECT_NE(event, nullptr) << name;
        // The order of the keys is kept, and for "LoadingScreen" it changes the result.
        for (const PropertyNode& key : keys) {
            EntryReader entry(form, key);
            EXPECT_NE(event->ReadProperty(entry.Reader()), 0) << name << " " << key.Key();
        }
        return event;
    }
    // Returns the live actors of one class in the level's order. Tests rely on that order: the
    // first entry is the oldest and the last the newest.
    template <class Kind>
    std::vector<Kind*> Alive()
    {
        std::vector<Kind*> found;
        level->ForEachActor([&](Actor* a) {
            if (Kind* kind = dynamic_cast<Kind*>(a))
                if (a->IsAlive())
                    found.push_back(kind);
        });
        return found;
    }

    ScreenTest::Rig rig;
    GameScreenServices screen;
    Level* level = nullptr;
    Actor* actor = nullptr;
};

} // namespace

// The event adds the note to its own text before showing it, so the text grows from firing to
// firing: "Hello" with one note the first time and with three the third. Messages already shown
// keep the text they were made with.
TEST_F(ScreenEvents, TheGamesDisplayMessageAddsItsNoteAtEveryFiring)
{
    std::unique_ptr<Event> event = Make("Display message", {PropertyNode::Text("Text", "Hello"),
                                                            PropertyNode::Float("Time", 1.5f)});
    for (int i = 0; i < 3; ++i)
        event->Execute(nullptr, nullptr, actor);
    std::vector<MessageWidget*> messages = Alive<MessageWidget>();
    ASSERT_EQ(messages.size(), 3u);
    const std::string note = "\n(use event Message:Display Kavan!)";
    EXPECT_EQ(std::string(messages[0]->GetText()), "Hello" + note);
    EXPECT_EQ(std::string(messages[2]->GetText()), "Hello" + note + note + note) << "the note three times";
}

TEST_F(ScreenEvents, TextPopupsGrowByTheirSBKeyAndStackWithoutLimit)
{
    for (Form form : {Form::Text, Form::Binary}) {
        std::unique_ptr<Event> event =
            Make("DM:T",
                 {PropertyNode::Text("w_tmf", "$/Data/Text/Levels.txm"), PropertyNode::Int("w_tmn", 2),
                  PropertyNode::Float("Time", 3.0f), PropertyNode::Float("Scale", 0.5f),
                  PropertyNode::Float("ScrX", 0.25f), PropertyNode::Float("ScrY", 0.75f), PropertyNode::Int("Horz", 1),
                  PropertyNode::Int("Vert", 2), PropertyNode::Int("SB", 1)},
                 form);
        // The cast is unchecked and relies on the factory making a DMTEvent for "DM:T".
        const auto& kind = static_cast<DMTEvent*>(event.get())->GetKindData();
        EXPECT_EQ(kind.grow, 1);
        for (int i = 0; i < 6; ++i)
            event->Execute(nullptr, nullptr, actor);
    }
    std::vector<TextPopup*> popups = Alive<TextPopup>();
    // Two events, one for each form, fired six times each give 12 popups alive together. The last
    // one comes from the binary event, so the checks below also cover the binary keys.
    ASSERT_EQ(popups.size(), 12u) << "no maximum";
    EXPECT_EQ(CountTextPopups(0), 12);
    TextPopup* popup = popups.back();
    EXPECT_STREQ(popup->GetText(), "Walk on");
    EXPECT_EQ(popup->grow, 1);
    EXPECT_EQ(popup->GetKind(), 0);
    EXPECT_EQ(popup->GetLifetime(), 3.0f);
    // The anchors come from the alignment keys: "Horz" 1 gives 0 and "Vert" 2 gives -1.
    EXPECT_EQ(popup->anchorX, 0.0f);
    EXPECT_EQ(popup->anchorY, -1.0f);
    // An invalid text is empty; the font key takes the font of that name.
    std::unique_ptr<Event> plain = Make("DM:T", {});
    // Without keys the popup has no text at all, a null and not an empty string, and lives for the
    // default 5 seconds.
    plain->Execute(nullptr, nullptr, actor);
    EXPECT_EQ(Alive<TextPopup>().back()->GetText(), nullptr);
    EXPECT_EQ(Alive<TextPopup>().back()->GetLifetime(), 5.0f);
}

TEST_F(ScreenEvents, CinemasSetTheGamesFlagsAndTheActingActor)
{
    KavanGame& game = *rig.game;
    game.cinemaEnded = 0;
    std::unique_ptr<Event> start = Make("StartCinema", {});
    std::unique_ptr<Event> end = Make("EndCinema", {});
    // The flag and the radius are set first so that the start event has something to undo: it must
    // let the actor tick again and bring the radius from 30 down to 0.
    actor->stateFlags |= Actor::kStateNotTicked;
    actor->wake.radius = 30.0f;
    start->Execute(nullptr, actor, nullptr);
    EXPECT_EQ(game.cinemaRunning, 1);
    EXPECT_TRUE(actor->a_fl & 0x4u);
    EXPECT_FALSE(actor->stateFlags & Actor::kStateNotTicked);
    EXPECT_EQ(actor->wake.radius, 0.0f) << "near every camera";
    end->Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(game.cinemaRunning, 0);
    EXPECT_EQ(game.cinemaEnded, 1);
    // cinemaRunning is 0 again after the end event, so the 1 below comes from this firing. The
    // game's flag must be set even though there is no actor to wake.
    start->Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(game.cinemaRunning, 1) << "without an acting actor too";
}

TEST_F(ScreenEvents, TheLoadingScreensTextsTakeTheTitlesTable)
{
    KavanGame& game = *rig.game;
    std::unique_ptr<Event> event =
        Make("LoadingScreen",
             {PropertyNode::Text("BackgroundFilename", "loading.tga"), PropertyNode::Int("lscr_txt_1", 2),
              PropertyNode::Int("lscr_txt_title", 1), PropertyNode::Text("lscr_txt_file", "$/Data/Text/Levels.txm"),
              PropertyNode::Int("lscr_txt_2", 4), PropertyNode::Float("lscr_txt_title_xpos", 0.5f),
              PropertyNode::Float("lscr_txt_line2_ypos", 0.8f)});
    event->Execute(nullptr, nullptr, actor);
    EXPECT_STREQ(game.loadingBackground, "loading.tga");
    EXPECT_STREQ(game.loadingTitle, "The Meadow") << "the title works in either order";
    EXPECT_STREQ(game.loadingLine1, "") << "line 1 before the table keeps table 0";
    // The table's reader keeps 767 characters of an item; the copy would cut at 1,023.
    EXPECT_STREQ(game.loadingLine2, rig.game->GetTextDatabase()->GetText((1u << 16) | 4u));
    EXPECT_LE(std::string(game.loadingLine2).size(), 1023u);
    EXPECT_GT(std::string(game.loadingLine2).size(), 700u) << "the long item whole";
    EXPECT_EQ(game.loadingLayout[0], 0.5f);
    EXPECT_EQ(game.loadingLayout[5], 0.8f);
    // A table the database lacks refuses its key.
    std::unique_ptr<Event> other(GameEventFactory::Create("LoadingScreen"));
    EntryReader entry(Form::Text, PropertyNode::Text("lscr_txt_file", "$/Data/Text/None.txm"));
    EXPECT_EQ(other->ReadProperty(entry.Reader()), 0);
}

TEST_F(ScreenEvents, ViewFlashesWaterFogAndTheDeathCameraAskForAPlayer)
{
    std::unique_ptr<Event> flash = Make("FlashPlayerView", {PropertyNode::Float("Red", 1.0f)});
    // Only "Red" was given, so the time and both fades read here are the event's defaults.
    const auto& kind = static_cast<FlashPlayerViewEvent*>(flash.get())->GetKindData();
    EXPECT_EQ(kind.time, 1.0f);
    EXPECT_EQ(kind.fadeIn, 0.1f);
    EXPECT_EQ(kind.fadeOut, 0.1f);
    auto* viewer = static_cast<FlashPlayerViewEvent*>(flash.get());
    Actor player("player", "Actor", nullptr);
    // The category alone makes this plain actor count as a player for Viewer, so the choice can be
    // tested without building a real one.
    player.category = Actor::kCategoryPlayer;
    EXPECT_EQ(viewer->Viewer(&player, actor), &player) << "\"Affect\" 0: the instigator";
    // There is no falling back: with "Affect" 0 the acting actor is ignored even if it is a player
    // and the instigator is not.
    EXPECT_EQ(viewer->Viewer(actor, &player), nullptr) << "the instigator is no player";
    std::unique_ptr<Event> acting = Make("FlashPlayerView", {PropertyNode::Int("Affect", 1)});
    EXPECT_EQ(static_cast<FlashPlayerViewEvent*>(acting.get())->Viewer(actor, &player), &player);
    // Both actors passed are players, so the null can only come from the value 2, which picks
    // neither.
    std::unique_ptr<Event> none = Make("FlashPlayerView", {PropertyNode::Int("Affect", 2)});
    EXPECT_EQ(static_cast<FlashPlayerViewEvent*>(none.get())->Viewer(&player, &player), nullptr);

    std::unique_ptr<Event> fog = Make("WaterFog", {PropertyNode::Int("A", 64), PropertyNode::Int("f_c", 0x405060),
                                                   PropertyNode::Float("f_bd", 2.0f)});
    const auto* water = static_cast<WaterFogEvent*>(fog.get());
    EXPECT_EQ(water->GetApplyBits(), 64);
    // The mask drops the top byte, which the "f_c" key does not give here.
    EXPECT_EQ(water->GetFog().GetPackedColor() & 0xFFFFFFu, 0x405060u);
    EXPECT_EQ(water->GetFog().GetBegin(), 2.0f);
    // The same ordinary actor fills all three places, so no role can supply a player, and both
    // this event and the one below must return without touching a view.
    fog->Execute(actor, actor, actor);  // no player: nothing
    Make("SurpressDeathcam", {})->Execute(nullptr, nullptr, actor);
}
