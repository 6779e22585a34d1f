/*
 * Tests the video actor through a player that needs no media: the fake counts opens and stops, and
 * a movie ends only when a test says so. The fixture gives an actor its keys, adds it to a level,
 * and adding it starts the movie. Each End then runs the player's completion call into the actor,
 * which plays again or finishes. A second actor in the same level counts the end causes, so the
 * tests see what the rest of the world is told.
 */
#include "Shared/World/Simulation/WorldActors/VideoActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/RenderManager.h"
#include "App/Video/VideoPlayer.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Lighting/LightingTestSupport.h"

namespace {

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

// A player whose movies stay open until the test ends them.
class FakePlayer : public VideoPlayer {
public:
    // Registers itself as the global player, so the newest fake is the one an actor plays on.
    // Destroying any fake leaves the global null, even if an older one still exists.
    FakePlayer() { g_videoPlayer = this; }
    ~FakePlayer() override { g_videoPlayer = nullptr; }
    // Any non-null pointer serves as the handle, so the object hands out itself. Refused attempts
    // are counted as well.
    void* Open() override
    {
        ++opened;
        return refuse ? nullptr : this;
    }
    bool Stop() override
    {
        ++stopped;
        return true;
    }
    // Answers null even while OpenHandle still holds the handle from Open.
    void* IsOpen() override { return nullptr; }
    // The movie ends: the script's poll stops it and calls back.
    void End() { PollFinished(); }
    // Opens up the base's member, which the tests expect to be 1 once the video texture was
    // flagged and 0 when there was no material.
    int32_t Spare1() const { return m_spare1; }

    int32_t opened = 0;
    int32_t stopped = 0;
    bool refuse = false;
};

// Stands in for whatever else in the level waits for a video to end.
class VidStrCounter : public Actor {
public:
    VidStrCounter() : Actor("watcher", "", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        // Counted here, then passed on, so the base actor still handles the cause as usual.
        if (id == CauseId::VidStr)
            ++videoEnds;
        Actor::FireCause(id, other, argument);
    }
    int32_t videoEnds = 0;
};

// Records which actors asked for their texture to be flagged. Its answer, hasMaterial, tells the
// actor whether there was a material to flag.
class TextureFlagRender : public LightingTest::WorldActorRender {
public:
    bool FlagVideoTexture(Actor* actor) override
    {
        flagged.push_back(actor);
        return hasMaterial;
    }
    bool hasMaterial = true;
    std::vector<Actor*> flagged;
};

class VideoActors : public ::testing::Test {
protected:
    VideoActors()
    {
        // The render service must be in place before any actor is initialised, since a video actor
        // calls FlagVideoTexture at that point.
        GetWorldServices().render = &render;
        watcher = static_cast<VidStrCounter*>(Level::AddAndInitialiseActor(&level, new VidStrCounter, nullptr));
    }

    // The keys are read before the actor is added because initialising it already plays the movie
    // with them. A repeats value of 0 plays once, and removes decides whether the actor marks
    // itself for deletion after its last play.
    VideoActor* Make(const std::string& movie, int32_t repeats, int32_t removes = 1)
    {
        VideoActor* video = new VideoActor("screen", "Video", "");
        Read(video, PropertyNode::Text("v_mov", movie));
        Read(video, PropertyNode::Int("v_rpt", repeats));
        Read(video, PropertyNode::Int("v_del", removes));
        Level::AddAndInitialiseActor(&level, video, nullptr);
        return video;
    }
    // Encodes one key in the given form and returns what the actor answers: true if it took the
    // key, false if it does not know it.
    static bool Read(Actor* actor, const PropertyNode& node, Form form = Form::Text)
    {
        EntryReader entry(form, node);
        return actor->ReadProperty(entry.Reader());
    }

    // Members are destroyed in reverse, so the level goes first, while the player, the render and
    // the services it was used with still exist.
    LightingTest::LightingScope services;
    TextureFlagRender render;
    WorldTest::TestGame game;
    FakePlayer player;
    Level level{"cinema"};
    VidStrCounter* watcher = nullptr;
};

TEST_F(VideoActors, KeysClampTheOrderAndResolveTheMovie)
{
    // Text and binary entries must give the same results, so every key is read in both forms.
    for (Form form : {Form::Text, Form::Binary}) {
        VideoActor video("screen", "Video", "");
        EXPECT_TRUE(video.RemovesItself());
        // The order is held to the range of a signed byte: 300 becomes 127 and -500 becomes -128.
        // The draw layer follows it each time.
        EXPECT_TRUE(Read(&video, PropertyNode::Int("v_ord", 300), form));
        EXPECT_EQ(video.GetOrder(), 127);
        EXPECT_EQ(video.drawLayer, 127);
        EXPECT_TRUE(Read(&video, PropertyNode::Int("v_ord", -500), form));
        EXPECT_EQ(video.GetOrder(), -128);
        EXPECT_EQ(video.drawLayer, -128);
        EXPECT_TRUE(Read(&video, PropertyNode::Text("v_mov", "$/Data/Video/intro.avi"), form));
        EXPECT_NE(std::string(video.GetMovie()).find("intro.avi"), std::string::npos);
        // The leading $ is replaced while the key is read, so the stored name is already a
        // resolved path.
        EXPECT_NE(video.GetMovie()[0], '$');
        EXPECT_TRUE(Read(&video, PropertyNode::Int("v_del", 0), form));
        EXPECT_FALSE(video.RemovesItself());
        EXPECT_FALSE(Read(&video, PropertyNode::Int("v_zzz", 0), form));
    }
    // A name too long for a path is refused with a log line.
    WorldTest::LogLines log;
    VideoActor video("screen", "Video", "");
    // The key counts as read although its value of 604 characters is dropped, so the movie name
    // stays empty.
    EXPECT_TRUE(Read(&video, PropertyNode::Text("v_mov", std::string(600, 'a') + ".avi")));
    EXPECT_STREQ(video.GetMovie(), "");
    EXPECT_EQ(log.Count("too long"), 1);
}

TEST_F(VideoActors, InitialiseFlagsTheTextureAndTheSetupPlays)
{
    VideoActor* video = Make("$/Data/Video/intro.avi", 0);
    ASSERT_EQ(render.flagged.size(), 1u);
    EXPECT_EQ(render.flagged[0], video);
    // The flag reaches the player only because FlagVideoTexture returned true.
    EXPECT_EQ(player.Spare1(), 1);
    EXPECT_EQ(player.opened, 1);
    EXPECT_EQ(player.CompletionArgument(), video);

    // Without a material nothing is flagged on the player.
    FakePlayer other;
    // The second fake has taken over as the global player, so the next actor plays on it and the
    // first player's counts stay as they were.
    render.hasMaterial = false;
    Make("$/Data/Video/intro.avi", 0);
    EXPECT_EQ(other.Spare1(), 0);
}

TEST_F(VideoActors, RepeatsTwoPlaysThreeTimesThenEndsAndRemovesItself)
{
    // Initialising opens the movie once and the first two ends each use up a repeat, which makes
    // three opens. The third end finds none left, so it raises the cause and marks the actor for
    // deletion.
    VideoActor* video = Make("$/Data/Video/intro.avi", 2);
    player.End();
    player.End();
    EXPECT_EQ(player.opened, 3);
    EXPECT_EQ(watcher->videoEnds, 0);
    EXPECT_FALSE(video->deletePending);
    player.End();
    EXPECT_EQ(player.opened, 3);
    EXPECT_EQ(watcher->videoEnds, 1);
    EXPECT_TRUE(video->deletePending);
    // The completion is withdrawn, so the player keeps no pointer to an actor that is about to be
    // deleted.
    EXPECT_EQ(player.CompletionArgument(), nullptr);
    level.ProcessDeleteList();
    EXPECT_EQ(watcher->videoEnds, 1);  // not told a second time

    // With v_del at 0 the end is still announced, but the actor stays in the level.
    VideoActor* kept = Make("$/Data/Video/intro.avi", 0, 0);
    player.End();
    EXPECT_EQ(watcher->videoEnds, 2);
    EXPECT_FALSE(kept->deletePending);
}

TEST_F(VideoActors, RepeatsForeverNeverEndOnTheirOwn)
{
    // A count of -1 is not used up: one open at the start and one for each of 20 ends gives 21,
    // and the value is still -1.
    VideoActor* video = Make("$/Data/Video/loop.avi", -1);
    for (int i = 0; i < 20; ++i)
        player.End();
    EXPECT_EQ(player.opened, 21);
    EXPECT_EQ(watcher->videoEnds, 0);
    EXPECT_EQ(video->GetRepeats(), -1);
}

TEST_F(VideoActors, RemovalWhilePlayingStopsWithoutReplaying)
{
    // Five repeats are left, yet removal must not spend one: the movie is stopped once, not opened
    // again, and the player forgets the actor.
    VideoActor* video = Make("$/Data/Video/intro.avi", 5);
    level.RemoveActor(video);
    delete video;
    EXPECT_EQ(player.opened, 1);
    EXPECT_EQ(player.stopped, 1);
    EXPECT_EQ(player.OpenHandle(), nullptr);
    EXPECT_EQ(player.CompletionArgument(), nullptr);
}

TEST_F(VideoActors, AnotherMovieOrContextInThePlayerIsLeftAlone)
{
    // With no repeats left, a replay that took the player's movie for its own would end it and
    // raise the cause. Both the movie name and the completion argument have to match, and each
    // half of this test breaks one of them.
    VideoActor* video = Make("$/Data/Video/intro.avi", 0);
    player.SetCompletion(nullptr, nullptr);
    player.Play("$/Data/Video/other.avi", 1.0f);  // the same context, another movie
    player.SetCompletion(&VideoActor::OnMovieFinished, video);
    video->Replay(false);
    EXPECT_EQ(watcher->videoEnds, 0);
    EXPECT_NE(player.OpenHandle(), nullptr);
    // Now the movie is the actor's own, but the player's completion argument is null instead of
    // the actor.
    player.SetCompletion(nullptr, nullptr);
    player.Play("$/Data/Video/intro.avi", 1.0f);
    video->Replay(true);
    EXPECT_EQ(watcher->videoEnds, 0);
    EXPECT_NE(player.OpenHandle(), nullptr);

    // A name of fewer than three characters is compared whole.
    VideoActor* tiny = new VideoActor("tiny", "Video", "");
    Read(tiny, PropertyNode::Text("v_mov", "ab"));
    EXPECT_STREQ(tiny->GetMovie(), "ab");
    Level::AddAndInitialiseActor(&level, tiny, nullptr);
    tiny->Replay(true);  // the player holds another name: nothing
    EXPECT_EQ(watcher->videoEnds, 0);
}

TEST_F(VideoActors, ARefusedFileLeavesTheActorIdle)
{
    // Set before Make, because the open is attempted while the actor is being added.
    player.refuse = true;
    VideoActor* video = Make("$/Data/Video/missing.avi", 1);
    // A failed open is not an end: the completion is cleared, but the actor is not marked for
    // deletion although v_del is 1.
    EXPECT_EQ(player.CompletionArgument(), nullptr);
    EXPECT_FALSE(video->deletePending);
}

} // namespace
