/*
 * Checks the video player against the headless backend: path building, the completion callback,
 * pausing of rendering, skip keys, the choice of audio track, texture sizes and a lost device. The
 * base class is tested through a small player with a made-up handle, the DirectX 9 player through
 * scripted filter graphs. Frames move only when a test steps the backend, and the graph's end
 * takes effect only when the window's messages are pumped. Fixtures that need another file or
 * other device abilities set them in Customise, which runs before the application and its device
 * exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Video/VideoFixture.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Video/FilterGraph.h"

namespace {

using VideoPlayerTest = VideoFixture;

// A player whose open gives a handle while `open` says so.
class HandlePlayer : public VideoPlayer {
public:
    // Hands out the same handle on each call; the counter tells a test how often the base opened
    // something.
    void* Open() override
    {
        ++opens;
        return handle;
    }
    // The answer is scripted through stopGives: false stands for a stop that found nothing to
    // stop, after which the base keeps its handle.
    bool Stop() override
    {
        ++stops;
        return stopGives;
    }
    // Null here is how the base learns that a video ended by itself.
    void* IsOpen() override { return stillOpen ? handle : nullptr; }
    // An arbitrary non-null value that is only compared, so it needs no object behind it.
    void* handle = reinterpret_cast<void*>(0x1234);
    bool stopGives = true;
    bool stillOpen = true;
    int opens = 0;
    int stops = 0;
};

// The folder part of the name is dropped and the extension replaced, so "Movies\Intro.bik" becomes
// Intro.avi in the data folder and in the folder under the "Installed From" registry value.
TEST_F(VideoPlayerTest, PathsComeFromTheNamesLastPartUnderBothVideoFolders)
{
    HandlePlayer p;
    EXPECT_EQ(p.PlayValue(), 1.0f);
    p.Play("Movies\\Intro.bik", 0.5f);
    EXPECT_STREQ(p.PrimaryPath(), kPrimary) << "resolved, and so lower-cased";
    EXPECT_STREQ(p.SecondaryPath(), kSecondary);
    EXPECT_EQ(p.PlayValue(), 0.5f);
    p.Play("Outro.mpg", 1.0f);
    EXPECT_STREQ(p.PrimaryPath(), "c:\\kavan\\data\\video\\outro.avi") << "a bare name is a file of the folder";
    EXPECT_STREQ(p.SecondaryPath(), "D:\\CD\\Data\\Video\\Outro.avi");
    SetGamePathResolver(nullptr);
    // "$/Data/Video/x" loses its last three characters, "o/x", and gains "avi". Without a resolver
    // the "$/" stays in the path.
    p.Play("a\\b\\x", 1.0f);
    EXPECT_STREQ(p.PrimaryPath(), "$/Data/Videavi") << "the last three characters become avi, whatever they were";
    int stops = p.stops;
    EXPECT_EQ(p.Play(nullptr, 1.0f), nullptr) << "no name: the open video stops, nothing opens";
    EXPECT_EQ(p.stops, stops + 1);
    EXPECT_EQ(p.OpenHandle(), nullptr);
    // 511 characters and the closing zero fill the 512 of the buffer.
    std::string longName(700, 'n');
    p.Play(("x\\" + longName).c_str(), 1.0f);
    EXPECT_EQ(std::string(p.PrimaryPath()).size(), 511u) << "cut to the player's 512 characters";
}

// The count runs on through the whole test: one call when Update finds the video over, a second
// when a new Play replaces an open one.
TEST_F(VideoPlayerTest, TheBaseCallsBackWhenAVideoItHoldsIsStopped)
{
    HandlePlayer p;
    int calls = 0;
    EXPECT_EQ(p.Update(), 0) << "nothing open";
    EXPECT_EQ(p.Play("Intro.bik", 1.0f), p.handle);
    // A lambda without captures converts to a plain function pointer, so the counter travels
    // through the void pointer.
    p.SetCompletion([](void* n) { ++*static_cast<int*>(n); }, &calls);
    EXPECT_EQ(p.Update(), reinterpret_cast<intptr_t>(p.handle)) << "while it reports itself open";
    EXPECT_EQ(calls, 0);
    p.stillOpen = false;
    EXPECT_EQ(p.Update(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.OpenHandle(), nullptr);
    EXPECT_TRUE(p.PollFinished());

    // The handle was dropped above, so this Play ends nothing and adds no call.
    p.Play("Intro.bik", 1.0f);
    p.Play("Other.bik", 1.0f);
    EXPECT_EQ(calls, 2) << "a new video ends the one open";
    p.stopGives = false;
    EXPECT_FALSE(p.PollFinished()) << "nothing stopped: the handle stays";
    EXPECT_EQ(calls, 2);
}

// With nothing held the answer is true without a call to Stop. With a video held, Stop is asked
// once, and its answer decides whether the callback runs and the handle is cleared.
TEST_F(VideoPlayerTest, StopAndNotifyCallsBackOnlyWhenItStopsTheVideoItHolds)
{
    const struct {
        const char* name;
        bool play, stopGives;
        bool result;
        int calls, stops;
    } cases[] = {
        {"nothing held", false, true, true, 0, 0},
        {"held and stopped", true, true, true, 1, 1},
        {"held, nothing to stop", true, false, false, 0, 1},
    };
    for (const auto& c : cases) {
        HandlePlayer p;
        int calls = 0;
        if (c.play)
            p.Play("Intro.bik", 1.0f);
        p.SetCompletion([](void* n) { ++*static_cast<int*>(n); }, &calls);
        p.stopGives = c.stopGives;
        EXPECT_EQ(p.StopAndNotify(), c.result) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(p.stops, c.stops) << c.name;
        EXPECT_EQ(p.OpenHandle() == nullptr, c.result) << c.name;
    }
}

// Follows one playback from opening to release. The fixture registers the file only under the
// secondary path, so the primary one must fail first with 80070002, the code for a file not found.
TEST_F(VideoPlayerTest, PlaysTheSecondaryPathWithRenderingPausedThenStopsAtTheEnd)
{
    EXPECT_TRUE(Recorded("CoCreateInstance(VideoMixingRenderer9) = 00000000"));
    ASSERT_NE(player->Presenter(), nullptr) << "made when the device came";
    EXPECT_EQ(player->Play("Movies\\Intro.bik", 1.0f), nullptr) << "this player never keeps a handle";
    EXPECT_TRUE(Recorded(std::string("Graph.RenderFile(") + kPrimary + ") = 80070002"));
    EXPECT_TRUE(Recorded(std::string("Graph.RenderFile(") + kSecondary + ") = 00000000"));
    EXPECT_TRUE(Recorded("Graph.AddFilter(Video Mixing Renderer 9)"));
    ASSERT_TRUE(Playing());
    // Counted from the end of the fixture's set-up, so pauses made while starting the application
    // don't show.
    EXPECT_EQ(Pauses(), 1);
    EXPECT_FALSE(AppFramework_DX9::RenderingActive());
    EXPECT_EQ(player->Update(), 0);

    // Frames on the streaming side: each drawn over the whole screen and presented.
    int before = Presents();
    EXPECT_EQ(headless->Video().Step(), 1);
    EXPECT_EQ(headless->Video().Step(), 1);
    EXPECT_EQ(Presents(), before + 2);
    std::vector<DrawnRectangle> drawn = parts.drawing->Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].width, 640.0f);
    EXPECT_EQ(drawn[1].height, 480.0f);
    EXPECT_EQ(drawn[1].z, 1.0f);
    EXPECT_EQ(drawn[1].rightU, 1.0f);
    EXPECT_EQ(drawn[1].bottomV, 1.0f);
    EXPECT_EQ(drawn[1].colour, 0xFFFFFFFFu);
    ASSERT_EQ(drawn[1].textureWidth, file.width);
    // Texel leaves out the alpha byte, so the expected frame colour is masked the same way.
    EXPECT_EQ(drawn[0].Texel(5, 5), file.frames[0] & 0xFFFFFFu);
    EXPECT_EQ(drawn[1].Texel(5, 5), file.frames[1] & 0xFFFFFFu);
    // Primitive type 5 is a triangle strip, here of 2 triangles. A vertex takes 28 bytes: four
    // floats, a colour and two texture coordinates.
    EXPECT_TRUE(Recorded("Device.DrawPrimitiveUP(5, 2, 28)"));

    // The end: the graph's event, then the stop message.
    headless->Video().RunToEnd();
    // The graph has finished, but the player still counts as playing and rendering stays paused
    // until the window handles the message.
    EXPECT_TRUE(Recorded("Graph.Complete()"));
    EXPECT_TRUE(Playing()) << "until the window gets the graph's message";
    PumpMessages();
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(player->HasGraph());
    EXPECT_EQ(Pauses(), 0);
    EXPECT_TRUE(Recorded("Graph.Stop()"));
    EXPECT_TRUE(Recorded("Graph.Abort()"));
    EXPECT_EQ(headless->Video().LiveGraphs(), 0u) << "the graph is released";
    EXPECT_EQ(player->Presenter()->SurfaceCount(), 0u) << "the renderer's stream ended";
}

// Four keys with two messages each give eight playbacks. Key-up must work as well as key-down, and
// any one of them has to end the video without waiting for a message to be pumped.
TEST_F(VideoPlayerTest, SkipKeysStopAPlayingVideoAtOnce)
{
    for (WORD key : {VK_SPACE, VK_ESCAPE, VK_RETURN, VK_TAB}) {
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            player->Play("Intro.bik", 1.0f);
            ASSERT_TRUE(Playing());
            // Starts at 1 so that the 0 expected below proves the player wrote the result.
            LRESULT r = 1;
            EXPECT_FALSE(player->RouteMessage(message, 'A', 0, &r)) << "other keys pass";
            EXPECT_TRUE(player->RouteMessage(message, key, 0, &r)) << key;
            EXPECT_EQ(r, 0);
            EXPECT_FALSE(Playing());
            EXPECT_EQ(Pauses(), 0) << "rendering resumes";
            EXPECT_FALSE(player->RouteMessage(message, key, 0, &r)) << "no video: the key is the game's";
        }
    }
    // Through the window, as the game application routes it.
    player->Play("Intro.bik", 1.0f);
    headless->Video().Step();
    Platform::Current().Windows().OnKey(app.Window(), VK_ESCAPE, true);
    PumpMessages();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Pauses(), 0);
}

// Guards the balance of pauses: a playback adds one pause and only the stop that ends its graph
// takes it back. A second stop that resumed again would start rendering while someone else still
// holds it paused.
TEST_F(VideoPlayerTest, StopActsOnceAndOnlyOnAGraph)
{
    // With a renderer a stop always answers true; only a graph is stopped.
    EXPECT_TRUE(player->Stop()) << "no graph";
    EXPECT_EQ(Pauses(), 0);
    player->Play("Intro.bik", 1.0f);
    player->Play("Intro.bik", 1.0f);
    EXPECT_EQ(Pauses(), 1) << "the first video stopped before the second opened";
    EXPECT_EQ(headless->Video().LiveGraphs(), 1u);
    EXPECT_TRUE(player->Stop());
    EXPECT_TRUE(player->Stop());
    EXPECT_EQ(Pauses(), 0) << "the second stop resumes nothing";
    EXPECT_EQ(headless->Video().LiveGraphs(), 0u);
    LRESULT r = 0;
    // The message is consumed even without a graph, and only the E_FAIL result tells that there
    // was nothing to stop.
    EXPECT_TRUE(player->RouteMessage(WM_VIDEO_STOP, 0, 0, &r));
    EXPECT_EQ(r, E_FAIL);
    EXPECT_EQ(Pauses(), 0) << "a late stop message resumes nothing";
    // A graph event still queued when its graph is gone is swallowed too.
    EXPECT_TRUE(player->RouteMessage(WM_VIDEO_GRAPH_EVENT, 0, 0, &r));
}

// A failed Play must leave no trace: no graph alive and no pause held, or the game would stay
// frozen behind a video that never started.
TEST_F(VideoPlayerTest, AVideoFoundNowhereLeavesRenderingRunning)
{
    player->Play("Missing.bik", 1.0f);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(player->HasGraph());
    EXPECT_EQ(Pauses(), 0);
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());
    EXPECT_EQ(headless->Video().LiveGraphs(), 0u);

    // This time the file exists but the graph itself cannot be made.
    headless->Video().SetGraphResult(E_OUTOFMEMORY);
    player->Play("Intro.bik", 1.0f);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Pauses(), 0);
}

struct LanguageCase {
    const char* language; // null: no value
    // Name of the audio renderer expected to remain in the graph beside the video renderer.
    const char* kept;
};

class VideoLanguageTest : public VideoFixture, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // Four tracks are needed here: with three the player doesn't choose between them, as
    // VideoThreeTracksTest shows.
    void Customise() override { file.audioStreams = 4; }
};

TEST_P(VideoLanguageTest, OneAudioRendererStaysByTheLanguage)
{
    // The value is set after the application has started and is still honoured by the Play that
    // follows.
    if (GetParam().language)
        headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Language",
                                      GetParam().language);
    player->Play("Intro.bik", 1.0f);
    ASSERT_TRUE(Playing());
    auto* graph = dynamic_cast<Platform::FilterGraph*>(player->Graph());
    ASSERT_NE(graph, nullptr);
    // The whole list is compared, so a leftover renderer of another language would fail the test
    // too.
    EXPECT_EQ(graph->FilterNames(), (std::vector<std::string>{"Video Mixing Renderer 9", GetParam().kept}));
}

// The first renderer has no number; the later ones count in twos, French 0002, German 0004 and
// Spanish 0006. A missing value and a language without a track both fall back to the first.
INSTANTIATE_TEST_SUITE_P(Languages, VideoLanguageTest,
                         ::testing::Values(LanguageCase{nullptr, "Default DirectSound Device"},
                                           LanguageCase{"English", "Default DirectSound Device"},
                                           LanguageCase{"French", "Default DirectSound Device 0002"},
                                           LanguageCase{"German", "Default DirectSound Device 0004"},
                                           LanguageCase{"Spanish", "Default DirectSound Device 0006"},
                                           LanguageCase{"Italian", "Default DirectSound Device"}));

class VideoThreeTracksTest : public VideoFixture {
protected:
    void Customise() override { file.audioStreams = 3; }
};

// German would pick one track out of four. Here the graph runs with tracks 0, 1 and 2 together.
TEST_F(VideoThreeTracksTest, AVideoWithoutFourTracksKeepsThemAll)
{
    headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Language", "German");
    player->Play("Intro.bik", 1.0f);
    EXPECT_TRUE(Recorded("Graph.Run(audio 0 1 2)"));
}

class VideoPow2Test : public VideoFixture {
protected:
    void Customise() override
    {
        // Must be set before the device is created, which is why it sits in Customise.
        headless->Adapters()[0].deviceTypes[0].caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
        file.width = 640;
        file.height = 480;
        file.frames = {0xFF102030u};
    }
};

// 640 x 480 rounds up to 1024 x 512, so the picture covers 640 / 1024 = 0.625 of the width and 480
// / 512 = 0.9375 of the height. Drawing up to 1.0 would show the unused border.
TEST_F(VideoPow2Test, PowerOfTwoTexturesCoverThePartTheVideoUses)
{
    player->Play("Intro.bik", 1.0f);
    headless->Video().Step();
    std::vector<DrawnRectangle> drawn = parts.drawing->Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].textureWidth, 1024u);
    EXPECT_EQ(drawn[0].textureHeight, 512u);
    EXPECT_FLOAT_EQ(drawn[0].rightU, 0.625f);
    EXPECT_FLOAT_EQ(drawn[0].bottomV, 0.9375f);
    // (639, 479) is the last pixel of the picture, and column 640 the first one beyond it.
    EXPECT_EQ(drawn[0].Texel(639, 479), 0x102030u);
    EXPECT_EQ(drawn[0].Texel(640, 0), 0u) << "outside the picture";
}

class VideoPow2SidesTest : public VideoFixture {
protected:
    void Customise() override
    {
        headless->Adapters()[0].deviceTypes[0].caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
        file.width = 512;
        file.height = 256;
        file.frames = {0xFF102030u};
    }
};

// Catches rounding that looks for the next larger power: it would turn 512 x 256 into 1024 x 512.
TEST_F(VideoPow2SidesTest, SidesThatArePowersOfTwoAlreadyAreNotDoubled)
{
    player->Play("Intro.bik", 1.0f);
    headless->Video().Step();
    std::vector<DrawnRectangle> drawn = parts.drawing->Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].textureWidth, 512u);
    EXPECT_EQ(drawn[0].textureHeight, 256u);
    EXPECT_FLOAT_EQ(drawn[0].rightU, 1.0f);
    EXPECT_FLOAT_EQ(drawn[0].bottomV, 1.0f);
}

class VideoYuvTest : public VideoFixture {
protected:
    void Customise() override { file.frames = {0xFFC08040u, 0xFF20A0E0u}; }
};

TEST_F(VideoYuvTest, FramesInAYuvFormatAreCopiedIntoAPrivateTexture)
{
    headless->Video().SetFrameFormat(D3DFMT_YUY2);
    player->Play("Intro.bik", 1.0f);
    headless->Video().Step();
    EXPECT_TRUE(player->Presenter()->HasPrivateTexture());
    // The display's format, one level, a render target in the default pool.
    EXPECT_TRUE(Recorded("Device.CreateTexture(64, 48, 1, 1, 21, 0)"));
    // 844715353 is D3DFMT_YUY2 as a number, the bytes "YUY2" read as a little-endian value.
    EXPECT_TRUE(Recorded("Device.CreateOffscreenPlainSurface(64, 48, 844715353, 0)"));
    EXPECT_TRUE(Recorded("Device.StretchRect(whole, whole, 0)"));
    std::vector<DrawnRectangle> drawn = parts.drawing->Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    uint32_t got = drawn[0].Texel(10, 10);
    // Going to YUV and back rounds, so each channel may be off by up to 4.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((0xC08040u >> shift) & 0xFF), 4) << std::hex << got;
}

// The first Present reports the device lost and the player gives up its surfaces. The next frame
// makes the renderer ask for them again, and playback goes on without a new Play.
TEST_F(VideoPlayerTest, ALostDeviceReleasesTheSurfacesAndTheRendererAsksAgain)
{
    player->Play("Intro.bik", 1.0f);
    headless->Script("Present", {D3DERR_DEVICELOST});
    headless->Video().Step();
    EXPECT_EQ(player->Presenter()->SurfaceCount(), 0u);
    // Taken after the failed frame, so only the recovered one is counted.
    int before = Presents();
    headless->Video().Step();
    EXPECT_EQ(player->Presenter()->SurfaceCount(), 2u);
    EXPECT_EQ(Presents(), before + 1);
    player->InvalidateDeviceObjects();
    EXPECT_EQ(player->Presenter()->SurfaceCount(), 0u) << "the device hook releases them too";
    player->RestoreDeviceObjects();
    EXPECT_EQ(player->Presenter()->SurfaceCount(), 0u) << "a reset does nothing";
}

class VideoNoRendererTest : public VideoFixture {
protected:
    void Customise() override { headless->Video().SetRendererResult(REGDB_E_CLASSNOTREG); }
};

// The renderer is tried when the device objects are made. If that fails, Play doesn't even create
// a graph, and Stop answers false where a player with a renderer answers true.
TEST_F(VideoNoRendererTest, WithoutARendererNothingEverPlays)
{
    EXPECT_FALSE(player->HasRenderer());
    EXPECT_EQ(player->NotifyWindow(), nullptr);
    EXPECT_EQ(player->Presenter(), nullptr);
    player->Play("Intro.bik", 1.0f);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(Recorded("CoCreateInstance(FilterGraph) = 00000000"));
    EXPECT_FALSE(player->Stop());
    EXPECT_EQ(Pauses(), 0);
}

} // namespace
