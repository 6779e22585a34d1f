/*
 * Checks how many voices of one sample may exist or sound together. Samples come from the
 * fixture's writers, voices are loaded at once and played, and the result codes are compared with
 * the live count in the sample's header, which the voices of one sample share. Each test releases
 * its voices before it ends.
 */
#include "App/Sound/SoundDevice.h"
#include "tests/App/Sound/SoundFixture.h"

namespace {

using namespace SoundTest;

using SoundLimitsTest = SoundFixture;

TEST_F(SoundLimitsTest, TheInstanceLimitCapsTheVoicesSoundingAtOnce)
{
    Tools::SampleFileWriter limited(0);
    limited.BaseBlock().loopCount = 1;
    limited.InstanceLimit(2);
    int32_t id = AddStatic(2205, limited); // a tenth of a second
    ASSERT_EQ(Init(), 0);
    SoundVoice* first = Loaded(id);
    SoundVoice* second = Loaded(id);
    SoundVoice* third = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(first, kAnyChannel), 0);
    ASSERT_EQ(SoundApiPlayVoice(second, kAnyChannel), 1);
    EXPECT_EQ(first->m_header->m_liveCount, 2);
    EXPECT_EQ(SoundApiPlayVoice(third, kAnyChannel), -209) << "the limit is reached";
    EXPECT_EQ(third->m_state, kVoiceIdle);
    EXPECT_EQ(SoundManager::Instance()->Channel(2), nullptr) << "a refused voice takes no channel";
    // Five updates of 50 ms move the clock 250 ms, well past the 100 ms the sounds last, so both
    // finish and leave the live count.
    Update(5);
    EXPECT_EQ(first->m_header->m_liveCount, 0);
    EXPECT_EQ(SoundApiPlayVoice(third, kAnyChannel), 0) << "free again once the others finished";
    for (SoundVoice* v : {first, second, third})
        EXPECT_EQ(SoundApiReleaseVoice(v), 0);
}

TEST_F(SoundLimitsTest, TheBufferThatBringsTheCountToTheLimitStillPlays)
{
    Tools::SampleFileWriter limited(0);
    limited.InstanceLimit(2);
    int32_t id = AddStatic(2205, limited);
    ASSERT_EQ(Init(), 0);
    SoundVoice* voice = Loaded(id);
    ASSERT_NE(voice, nullptr);
    // The count is set by hand to reach PlayBuffer's own check, which refuses only above the
    // limit: 2 passes and 3 gives -209, whereas starting a further voice is refused at 2 already.
    voice->m_header->m_liveCount = 2;  // this voice among them
    EXPECT_NE(PlayBuffer(*voice, 0), -209);
    voice->m_header->m_liveCount = 3;
    EXPECT_EQ(PlayBuffer(*voice, 0), -209);
    voice->m_header->m_liveCount = 0;
    EXPECT_EQ(SoundApiReleaseVoice(voice), 0);
}

TEST_F(SoundLimitsTest, OneVoiceOfAStreamedSampleAtATime)
{
    int32_t stream = AddStream(4000);
    ASSERT_EQ(Init(), 0);
    SoundVoice* first = Loaded(stream);
    ASSERT_NE(first, nullptr);
    // The non-null start value shows that a refused creation writes null through the pointer.
    SoundVoice* second = reinterpret_cast<SoundVoice*>(1);
    EXPECT_EQ(SoundManager::Instance()->CreateVoice(stream, &second), -307);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(SoundManager::Instance()->ActiveVoices().Count(), 1u);
    EXPECT_EQ(SoundApiReleaseVoice(first), 0);
    SoundVoice* again = Loaded(stream);
    EXPECT_NE(again, nullptr) << "the released voice lets a new one be made";
    EXPECT_EQ(SoundApiReleaseVoice(again), 0);
}

} // namespace
