/*
 * Plays real AVI files through the FFmpeg graph and checks what reaches the screen and the audio
 * output. The fixture writes a video into a temporary folder, points the path resolver there and
 * hands the FFmpeg graph factory to the headless backend. Decoded frames end up as rectangles kept
 * by the drawing part, and sound ends up in the recording output. The end of a video and the skip
 * key arrive as window messages, so a test must pump them before it sees playback stop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "App/Video/VideoFixture.h"
#include "Platform/Ffmpeg/FfmpegGraphFactory.h"
#include "Platform/Headless/RecordingAudioOutput.h"
#include "Support/TempDir.h"
#include "tools/Video/AviWriter.h"

namespace {

// The player over the FFmpeg graph, decoding as fast as it goes, with the
// written AVI as the video of the data root.
class VideoFfmpegTest : public VideoFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it makes `headless` and installs its own path resolver, which is
        // replaced below.
        VideoFixture::SetUp();
        headless->Video().UseGraphs(&graphs);
        std::string error;
        std::filesystem::create_directories(data / "data/video");
        ASSERT_TRUE(Tools::WriteAvi(data / "data/video/intro.avi", spec, &error)) << error;
        SetGamePathResolver(&Resolve);
        root = data.Path();
    }

    // Drops the first two characters, the "$/", and puts the rest under the temporary folder. The
    // text sits in a static string, so the pointer holds only until the next call.
    static const char* Resolve(const char* name)
    {
        static std::string out;
        out = root + "\\" + std::string(name).substr(2);
        return out.c_str();
    }

    // Pumps the window's messages until the video stopped (a few seconds at most).
    bool PlayToTheEnd()
    {
        // 2000 rounds of 2 ms wait at least four seconds before giving up.
        for (int i = 0; i < 2000 && Playing(); ++i) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !Playing();
    }

    // A full wave changes sign twice, so 880 changes in one second of samples give 440 Hz. No
    // samples give 0 instead of a division by zero.
    static double ToneOf(const std::vector<int16_t>& samples, int rate)
    {
        int crossings = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        return samples.empty() ? 0.0 : crossings / 2.0 / (double(samples.size()) / rate);
    }

    // Static because the resolver is a plain function pointer and carries no fixture.
    static inline std::string root;
    TestSupport::TempDir data;
    Tools::AviSpec spec;
    Platform::RecordingAudioOutput audio;
    Platform::FfmpegGraphFactory graphs{&audio, false};
};

TEST_F(VideoFfmpegTest, DecodedFramesReachTheScreenAndTheLanguagesTrackPlays)
{
    const struct {
        const char* language;
        int stream;
    } cases[] = {{"English", 0}, {"French", 1}, {"German", 2}, {"Spanish", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Language", c.language);
        GameSettings::ResetCaches();
        audio.Clear();
        parts.drawing->drawnRectangles.clear();
        player->Play("Movies\\Intro.bik", 1.0f);
        ASSERT_TRUE(Playing());
        EXPECT_EQ(Pauses(), 1);
        ASSERT_TRUE(PlayToTheEnd()) << "the end of the video stops it";
        EXPECT_EQ(Pauses(), 0);

        std::vector<DrawnRectangle> drawn = parts.drawing->Drawn();
        ASSERT_EQ(int(drawn.size()), spec.frames);
        for (int f = 0; f < spec.frames; ++f) {
            const DrawnRectangle& d = drawn[size_t(f)];
            ASSERT_EQ(d.textureWidth, UINT(spec.width));
            EXPECT_EQ(d.width, 640.0f);
            for (int q = 0; q < 4; ++q) {
                // Bit 0 of q picks the column and bit 1 the row: q = 2 samples a quarter across
                // and three quarters down, well inside its quadrant.
                int x = (q & 1) ? spec.width * 3 / 4 : spec.width / 4, y = (q & 2) ? spec.height * 3 / 4 : spec.height / 4;
                uint32_t want = Tools::AviPatternColour(f, x, y, spec.width, spec.height), got = d.Texel(UINT(x), UINT(y));
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 24)
                        << "frame " << f << " quadrant " << q;
            }
        }
        // Exactly one stream may be opened, the one that belongs to the language.
        EXPECT_EQ(audio.Opened(), std::vector<int>{c.stream});
        Platform::RecordingAudioOutput::Stream sound = audio.Received(c.stream);
        EXPECT_NEAR(ToneOf(sound.samples, sound.sampleRate), spec.toneHz[size_t(c.stream)], 10.0);
    }
}

TEST_F(VideoFfmpegTest, MissingAndBrokenVideosPlayNothing)
{
    player->Play("Movies\\Missing.bik", 1.0f);
    EXPECT_FALSE(Playing());
    std::vector<uint8_t> bytes = TestSupport::ReadWholeFile(data / "data/video/intro.avi");
    bytes.resize(bytes.size() / 3);
    // With its first 64 bytes changed the file no longer starts with a valid AVI header, besides
    // being cut to a third.
    for (size_t i = 0; i < 64 && i < bytes.size(); ++i)
        bytes[i] ^= 0x5A;
    data.Write("data/video/broken.avi", bytes);
    player->Play("Movies\\Broken.bik", 1.0f);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Pauses(), 0);
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());
}

TEST_F(VideoFfmpegTest, ASkipKeyEndsAPacedVideoAtOnce)
{
    Platform::FfmpegGraphFactory paced(&audio, true);
    headless->Video().UseGraphs(&paced);
    spec.frames = 50;
    ASSERT_TRUE(Tools::WriteAvi(data / "data/video/long.avi", spec));
    player->Play("Long.bik", 1.0f);
    ASSERT_TRUE(Playing());
    // Lets the paced video get under way, so that the key interrupts a running one.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    auto start = std::chrono::steady_clock::now();
    Platform::Current().Windows().OnKey(app.Window(), VK_SPACE, false);
    PumpMessages();
    EXPECT_FALSE(Playing());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_LT(parts.drawing->Drawn().size(), size_t(spec.frames));
    EXPECT_EQ(Pauses(), 0);
}

} // namespace
