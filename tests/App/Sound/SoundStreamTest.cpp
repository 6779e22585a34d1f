/*
 * Plays streamed samples on a shadow DirectSound and checks the ring, the looping buffer they are
 * read into, through the log of its calls. Samples are added first, then Init runs, a voice is
 * loaded and played, and Update moves time on. One update stands for 50 ms, or 2205 bytes at this
 * rate, so the expected refills and ends follow from byte counts. The cases cover refilling,
 * padding with silence, looping, wave parsing, pausing and release.
 */
#include "tests/App/Sound/SoundFixture.h"

#include "App/Sound/StreamSoundSample.h"
#include "App/Sound/StreamState.h"
#include "Platform/Sound/ShadowDirectSound.h"

namespace {

using namespace SoundTest;

// Mono 16-bit at 22050 Hz: 44100 bytes a second, halves of 65536 bytes.
class SoundStreamTest : public SoundFixture {
protected:
    // A loop count of 1 plays the data once; 0 repeats it until the voice is stopped.
    static Tools::SampleFileWriter Looping(int32_t loopCount)
    {
        Tools::SampleFileWriter w(32);
        w.BaseBlock().loopCount = loopCount;
        return w;
    }

    // Looks only at buffer 1, so the stream under test has to be the first sound its test plays.
    std::vector<std::string> Writes() const { return Calls("#1.Write("); }

    // The ring's bytes.
    const std::vector<uint8_t>& Ring(SoundVoice* v) const
    {
        // The downcast holds because the tests' backend made the buffer. The bytes belong to that
        // buffer, so they have to be read before the voice ends and releases it.
        auto* buffer = static_cast<Platform::ShadowSoundBuffer*>(
            static_cast<IDirectSoundBuffer*>(v->m_stream->wave.slots[0].buffer));
        return buffer->Bytes();
    }
};

TEST_F(SoundStreamTest, HalfSizeIsTheLargestMultipleOfTheBlockAlignment)
{
    EXPECT_EQ(StreamHalfSize(4), 65536u);
    // 10922 blocks of 6 bytes make 65532; one more would pass 65536. Whole blocks keep a sample
    // frame from being split between the halves.
    EXPECT_EQ(StreamHalfSize(6), 65532u);
    EXPECT_EQ(StreamHalfSize(2), 65536u);
    EXPECT_EQ(StreamHalfSize(0), 0u);
}

TEST_F(SoundStreamTest, TheRingRefillsAHalfOnlyOnceTheCursorHasLeftIt)
{
    int32_t id = AddStream(300000, Looping(1));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_NE(v->m_stream, nullptr);
    EXPECT_EQ(v->m_stream->halfSize, 65536u);
    EXPECT_EQ(v->m_stream->fill, 65536u) << "the first half is staged before the voice returns";
    // The return value is the channel taken, here channel 0, and not a status.
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("DirectSound.CreateSoundBuffer(#1, 000001e8, 131072 bytes, 1 x 16 bit at 22050 Hz)"));
    EXPECT_TRUE(Recorded("#1.Play(looping)"));
    // The first write covers the whole ring, two halves of 65536; the second puts the staged data
    // into half 0.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"#1.Write(0, 131072)", "#1.Write(0, 65536)"}));

    // One 8 KB read an update: the second half is written after eight.
    Update(8);
    EXPECT_EQ(Writes().back(), "#1.Write(65536, 65536)");
    // The third fill waits until the cursor (44100 bytes a second) leaves half 0 at 1.486 s.
    Update(21);
    EXPECT_EQ(Writes().size(), 3u);
    // 29 updates are 1.45 s, still inside half 0; the thirtieth reaches 1.5 s.
    Update();
    EXPECT_EQ(Writes().back(), "#1.Write(0, 65536)");
    EXPECT_EQ(Writes().size(), 4u);
    Update(29);
    EXPECT_EQ(Writes().size(), 4u);
    // Update 60, at 3.0 s, is the first one past 131072 / 44100 = 2.972 s, where the cursor leaves
    // the second half.
    Update();
    EXPECT_EQ(Writes().back(), "#1.Write(65536, 65536)");
    // The rest of the data, then silence after it, and the end.
    Update(30);
    // Four full halves took 262144 bytes, which leaves 37856 for the fifth fill.
    EXPECT_EQ(Writes().back(), "#1.Write(0, 37856)");
    EXPECT_EQ(v->m_stream->mode, kStreamEnding);
    // The data (300000 bytes) runs out 6.8 s in; silence follows it in the other half.
    Update(40);
    // The silence starts where the data stops and runs to byte 103392, well into the second half,
    // covering the old sound there.
    EXPECT_EQ(Writes().back(), "#1.Write(37856, 65536)");
    EXPECT_EQ(v->m_state, kVoicePlaying);
    Update(10);
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_TRUE(Recorded("#1.Stop()"));
    EXPECT_EQ(SoundManager::Instance()->Channel(0), nullptr);
}

TEST_F(SoundStreamTest, ShortDataIsPaddedWithSilenceAndTheVoiceEndsAfterIt)
{
    int32_t id = AddStream(1000, Looping(1));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Writes().back(), "#1.Write(0, 1000)");
    Update(2);
    EXPECT_EQ(Writes().back(), "#1.Write(1000, 49152)") << "three quarters of a half of silence";
    // The last data byte is 1 + 199 = 200. Being nonzero, it cannot be mistaken for the silence
    // that starts at byte 1000.
    EXPECT_EQ(Ring(v)[999], uint8_t(1 + 999 % 200));
    EXPECT_EQ(Ring(v)[1000], 0);
    EXPECT_EQ(v->m_state, kVoicePlaying);
    Update();
    EXPECT_EQ(v->m_state, kVoicePlaying);
    Update();
    EXPECT_EQ(v->m_state, kVoiceIdle) << "ended once the data's half was played out";
    EXPECT_TRUE(Recorded("#1.Stop()"));
    EXPECT_EQ(v->m_header->m_liveCount, 0);
}

TEST_F(SoundStreamTest, ALoopingStreamRewindsAndContinuesInTheRing)
{
    int32_t id = AddStream(30000, Looping(0));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Writes().back(), "#1.Write(0, 30000)");
    Update(6);
    // The second pass follows the first at byte 30000 without a gap, not at the border of a half.
    ASSERT_EQ(Writes().back(), "#1.Write(30000, 30000)");
    const std::vector<uint8_t>& ring = Ring(v);
    EXPECT_TRUE(std::equal(ring.begin(), ring.begin() + 30000, ring.begin() + 30000)) << "the same data again";
    Update(60);
    EXPECT_EQ(v->m_state, kVoicePlaying) << "an endless loop";
    EXPECT_GT(Writes().size(), 5u);
    EXPECT_EQ(SoundApiStopVoice(v, 0.0f), 0);
    Update(2);
    EXPECT_EQ(v->m_state, kVoiceIdle);
}

TEST_F(SoundStreamTest, StreamsFindTheirDataBehindOtherChunksAndFailWithoutIt)
{
    auto addStream = [&](std::vector<uint8_t> wave) {
        // The id is taken before AddSample so that the wave's name and the sample's header carry
        // the same number, 100 + id.
        int32_t id = int32_t(bank.Count());
        members[NumberedName(100 + id, ".wav")] = wave;
        return AddSample(32, Tools::SampleFileWriter(32).WaveNumber(100 + id).DataSize(uint32_t(wave.size())));
    };
    std::vector<uint8_t> pcm(4000, 3);
    // The 9000 byte chunk pushes the data past the first 8192 bytes, out of reach of a single 8 KB
    // read.
    int32_t extra = addStream(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).ChunkBeforeData("LIST", std::vector<uint8_t>(9000, 1)).Build());
    int32_t bare = addStream(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).WithoutRiff().Build());
    int32_t noData = addStream(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).WithoutData().Build());
    int32_t junkFirst = addStream(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).ChunkBeforeFormat("JUNK", {1}).Build());
    int32_t oddAlign = addStream(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).BlockAlign(0).Build());
    int32_t claims = addStream(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).DataSizeWord(0xFFFFFFF0u).Build());
    ASSERT_EQ(Init(), 0);
    for (int32_t id : {extra, bare, claims}) {
        SoundVoice* v = Loaded(id);
        ASSERT_EQ(v->Kind(), kSoundStream) << id;
        auto* sample = v->m_header->m_sample->AsStream();
        EXPECT_EQ(sample->DataSize(), 4000u) << id;
        EXPECT_EQ(v->m_stream->fill, 4000u) << id;
        SoundApiReleaseVoice(v);
    }
    // A failed voice is still an object the caller has to release.
    for (int32_t id : {noData, junkFirst, oddAlign}) {
        SoundVoice* v = Loaded(id);
        EXPECT_EQ(v->Kind(), kSoundFailed) << id;
        SoundApiReleaseVoice(v);
    }
}

TEST_F(SoundStreamTest, PausingStopsTheRingAndStoppingReleasesIt)
{
    int32_t id = AddStream(100000, Looping(0));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update(2);
    EXPECT_EQ(SoundApiPauseVoice(v), 0);
    EXPECT_TRUE(Recorded("#1.Stop()"));
    Update(10);
    EXPECT_EQ(v->m_state, kVoicePaused);
    EXPECT_EQ(SoundApiResumeVoice(v), 0);
    EXPECT_EQ(Calls("#1.Play(looping)").size(), 2u);
    EXPECT_EQ(SoundApiStopVoice(v, 0.0f), 0);
    Update(2);
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_TRUE(Recorded("#1.Release()"));
    EXPECT_EQ(SoundApiReleaseVoice(v), 0);
    EXPECT_EQ(SoundManager::Instance()->MemoryUsed(), 0u) << "the staging buffer went with the voice";
}

} // namespace
