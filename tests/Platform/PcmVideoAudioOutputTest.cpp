// A video's sound through the sound device, on the headless device and its manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Sound/PcmVideoAudioOutput.h"

namespace {

constexpr int64_t kMs = 1000000;

class PcmVideoAudioTest : public ::testing::Test {
protected:
    void SetUp() override { backend = &Platform::UseHeadless(); }

    int Count(const std::string& fragment) const
    {
        return int(std::count_if(backend->Calls().begin(), backend->Calls().end(),
                                 [&](const std::string& c) { return c.find(fragment) != std::string::npos; }));
    }

    Platform::HeadlessBackend* backend = nullptr;
};

TEST_F(PcmVideoAudioTest, SoundWrittenAheadWaitsAndPlaysOut)
{
    // Mono at 1000 Hz (2 bytes a frame), a ring of 400 ms: 800 bytes, playing from 400.
    Platform::PcmVideoAudioOutput output(400, false);
    std::unique_ptr<Platform::VideoAudioSink> opened(output.OpenStream(0, 1000, 1));
    ASSERT_NE(opened, nullptr);
    auto* sink = static_cast<Platform::PcmVideoAudioSink*>(opened.get());

    std::vector<int16_t> second(1000, 300);
    sink->Write(second.data(), 100);  // 200 bytes: not enough to start
    sink->Service();
    EXPECT_FALSE(sink->Playing());
    EXPECT_EQ(sink->WrittenBytes(), 200u);
    sink->Write(second.data(), 1000);  // a whole second, far more than the ring holds
    sink->Service();
    EXPECT_TRUE(sink->Playing());
    EXPECT_EQ(sink->WrittenBytes(), 800u);
    EXPECT_EQ(sink->WaitingBytes(), 1400u);
    EXPECT_EQ(Count(".Play(looping)"), 1);

    // As the ring plays, what waited goes in behind the cursor.
    backend->AdvanceClock(250 * kMs);
    sink->Service();
    EXPECT_EQ(sink->WrittenBytes(), 1300u);
    sink->EndOfStream();
    sink->Write(second.data(), 10);  // nothing after the end
    for (int i = 0; i < 20 && !sink->Finished(); ++i) {
        backend->AdvanceClock(100 * kMs);
        sink->Service();
    }
    EXPECT_TRUE(sink->Finished());
    EXPECT_EQ(sink->WrittenBytes(), 2200u);
    EXPECT_EQ(sink->WaitingBytes(), 0u);
    EXPECT_FALSE(sink->Playing());
    EXPECT_EQ(Count(".Stop()"), 1);
}

TEST_F(PcmVideoAudioTest, AShortSoundPlaysWhenItsStreamEnds)
{
    Platform::PcmVideoAudioOutput output(400, false);
    std::unique_ptr<Platform::VideoAudioSink> sink(output.OpenStream(1, 1000, 2));
    ASSERT_NE(sink, nullptr);
    std::vector<int16_t> stereo(40, 5);
    sink->Write(stereo.data(), 20);  // 80 bytes, below the start
    auto* pcm = static_cast<Platform::PcmVideoAudioSink*>(sink.get());
    pcm->Service();
    EXPECT_FALSE(pcm->Playing());
    sink->EndOfStream();
    pcm->Service();
    EXPECT_TRUE(pcm->Playing());
    backend->AdvanceClock(50 * kMs);
    pcm->Service();
    EXPECT_TRUE(pcm->Finished());
}

TEST_F(PcmVideoAudioTest, FormatsTheDeviceCannotPlayDropTheSound)
{
    Platform::PcmVideoAudioOutput output;
    EXPECT_EQ(output.OpenStream(0, 0, 1), nullptr);
    EXPECT_EQ(output.OpenStream(0, 44100, 6), nullptr);
    backend->Script("DirectSoundCreate8", {DSERR_NODRIVER});
    EXPECT_EQ(output.OpenStream(0, 44100, 2), nullptr);
}

TEST_F(PcmVideoAudioTest, AServicedSinkFeedsItselfAndStopsWithTheGraph)
{
    Platform::PcmVideoAudioOutput output(400, true);
    std::unique_ptr<Platform::VideoAudioSink> sink(output.OpenStream(0, 1000, 1));
    ASSERT_NE(sink, nullptr);
    std::vector<int16_t> samples(2000, 9);
    sink->Write(samples.data(), 2000);
    auto* pcm = static_cast<Platform::PcmVideoAudioSink*>(sink.get());
    for (int i = 0; i < 400 && pcm->WaitingBytes() == 4000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pcm->WaitingBytes(), 4000u - 800u);  // the ring filled from the sink's own thread
    sink.reset();  // the graph stops: the thread ends at once
}

} // namespace
