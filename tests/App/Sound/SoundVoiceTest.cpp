#include "tests/App/Sound/SoundFixture.h"

#include "App/Sound/SoundDevice.h"
#include "App/Sound/WaveData.h"
#include "Platform/Sound/ShadowDirectSound.h"

namespace {

using namespace SoundTest;

class SoundVoiceTest : public SoundFixture {
protected:
    static Tools::SampleFileWriter With(float volume, int32_t loopCount, uint32_t priority = 0)
    {
        Tools::SampleFileWriter w(0);
        w.BaseBlock().volume = volume;
        w.BaseBlock().loopCount = loopCount;
        w.BaseBlock().priority = priority;
        return w;
    }
};

TEST_F(SoundVoiceTest, AStaticVoicePlaysThroughItsStatesAndFreesItsChannel)
{
    int32_t id = AddStatic(22050, With(0.5f, 1)); // one second
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(v->m_state, kVoiceStarting);
    EXPECT_TRUE(Recorded("DirectSound.CreateSoundBuffer(#1, 000000e0, 44100 bytes, 1 x 16 bit at 22050 Hz)"));
    EXPECT_TRUE(Recorded("#1.SetVolume(-603)")) << "a volume of 0.5";
    EXPECT_TRUE(Recorded("#1.SetFrequency(22050)"));
    EXPECT_TRUE(Recorded("#1.Play(once)"));
    EXPECT_EQ(v->m_header->m_liveCount, 1);
    Update();
    EXPECT_EQ(v->m_state, kVoicePlaying);
    Update(18);
    EXPECT_EQ(v->m_state, kVoicePlaying);
    Update(2);
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(SoundManager::Instance()->Channel(0), nullptr);
    EXPECT_EQ(v->m_header->m_liveCount, 0);
    EXPECT_TRUE(Recorded("#1.Release()")) << "a finished voice gives its buffers back";
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("#2.Play(once)"));
}

TEST_F(SoundVoiceTest, VolumePitchAndGroupsReachTheBufferInDirectSoundUnits)
{
    EXPECT_EQ(VolumeToHundredths(0.5f), -603);
    EXPECT_EQ(VolumeToHundredths(0.0f), -10000);
    EXPECT_EQ(VolumeToHundredths(1.0f), 0);
    EXPECT_EQ(PitchToFrequency(22050, 1200.0f), 44100u);
    EXPECT_EQ(PitchToFrequency(22050, -1200.0f), 11025u);

    int32_t id = AddStatic(22050, With(1.0f, 0));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(SoundApiSetVoiceParam(v, kParamPitch, 1200.0f, 0.0f), 0);
    EXPECT_TRUE(Recorded("#1.SetFrequency(44100)"));
    EXPECT_EQ(SoundApiSetVoiceParam(v, kParamPan, -0.5f, 0.0f), 0);
    EXPECT_TRUE(Recorded("#1.SetPan(-5000)"));
    EXPECT_NE(std::find(backend->DebugLines().begin(), backend->DebugLines().end(), "The current setting is -5000\n"),
              backend->DebugLines().end());
    EXPECT_EQ(SoundApiSetGroupParam(0, kParamVolume, 0.5f), 0);
    EXPECT_EQ(Calls("#1.SetVolume(-603)").size(), 1u) << "the group's volume joins the voice's";
    EXPECT_EQ(SoundApiSetGroupParam(0, kParamPitch, -1200.0f), 0);
    EXPECT_EQ(Calls("#1.SetFrequency(22050)").size(), 2u);
}

TEST_F(SoundVoiceTest, AStopWithAOneSecondFadeTakesTwentyUpdates)
{
    int32_t id = AddStatic(2205, With(1.0f, 0)); // looping
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("#1.Play(looping)"));
    Update();
    ASSERT_EQ(SoundApiStopVoice(v, 1.0f), 0);
    EXPECT_EQ(v->m_state, kVoiceStopping);
    Update(19);
    EXPECT_EQ(v->m_state, kVoiceStopping);
    EXPECT_NEAR(v->m_volume, 0.05f, 1e-4f);
    Update();
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(v->m_volume, 1.0f) << "back to the volume before the fade";
    EXPECT_TRUE(Recorded("#1.Stop()"));
    EXPECT_EQ(SoundApiStopVoice(v, 1.0f), -206);
}

TEST_F(SoundVoiceTest, AnIntervalSchedulesTheStartOnce)
{
    Tools::SampleFileWriter w = With(1.0f, 1);
    w.Interval(0.5f, 0.0f);
    int32_t id = AddStatic(2205, w);
    ASSERT_EQ(Init(), 0);
    Update();
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(v->m_state, kVoiceScheduled);
    EXPECT_TRUE(Calls(".Play(").empty());
    Update(9);
    EXPECT_EQ(v->m_state, kVoiceScheduled);
    Update();
    EXPECT_EQ(v->m_state, kVoiceStarting);
    Update(5);
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(Calls(".Play(").size(), 1u);
}

TEST_F(SoundVoiceTest, WithEveryChannelBusyOnlyAHigherPriorityTakesOne)
{
    int32_t five = AddStatic(2205, With(1.0f, 0, 5));
    int32_t four = AddStatic(2205, With(1.0f, 0, 4));
    int32_t three = AddStatic(2205, With(1.0f, 0, 3));
    int32_t seven = AddStatic(2205, With(1.0f, 0, 7));
    ASSERT_EQ(Init(), 0);
    std::vector<SoundVoice*> voices;
    for (int32_t c = 0; c < kSoundChannelCount; ++c) {
        SoundVoice* v = Loaded(c == 100 ? four : five);
        ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), c);
        voices.push_back(v);
    }
    Update();
    SoundVoice* low = Loaded(three);
    EXPECT_EQ(SoundApiPlayVoice(low, kAnyChannel), -202);
    SoundVoice* high = Loaded(seven);
    EXPECT_EQ(SoundApiPlayVoice(high, kAnyChannel), 100) << "the lowest priority, last in table order";
    EXPECT_EQ(voices[100]->m_state, kVoiceStopping);
    EXPECT_EQ(high->m_state, kVoiceAssigned);
    Update();
    EXPECT_EQ(voices[100]->m_state, kVoiceIdle);
    EXPECT_EQ(high->m_state, kVoiceStarting);
    SoundVoice* another = Loaded(seven);
    EXPECT_EQ(SoundApiPlayVoice(another, kAnyChannel), 255) << "among equals, the last slot";
}

TEST_F(SoundVoiceTest, PauseResumeAndCancellingAQueuedVoice)
{
    int32_t id = AddStatic(22050, With(1.0f, 0));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    EXPECT_EQ(SoundApiPauseVoice(v), -206);
    ASSERT_EQ(SoundApiPlayVoice(v, 5), 5);
    Update();
    EXPECT_EQ(SoundApiResumeVoice(v), -1);
    EXPECT_EQ(SoundApiPauseVoice(v), 0);
    EXPECT_EQ(v->m_state, kVoicePaused);
    Update(3);
    EXPECT_EQ(v->m_state, kVoicePaused);
    EXPECT_EQ(SoundApiResumeVoice(v), 0);
    EXPECT_EQ(v->m_state, kVoicePlaying);
    EXPECT_EQ(Calls("#1.Play(looping)").size(), 2u);

    SoundVoice* queued = Loaded(id);
    EXPECT_EQ(queued->Play(5, true), 5);
    EXPECT_EQ(queued->m_state, kVoiceForced);
    EXPECT_EQ(SoundApiStopVoice(queued, 0.0f), -206);
    EXPECT_EQ(queued->m_state, kVoiceIdle);
    EXPECT_EQ(SoundApiReleaseVoice(queued), 0);
    EXPECT_EQ(SoundManager::Instance()->Channel(5)->Count(), 1u);
}

TEST_F(SoundVoiceTest, ReleasingASoundingVoiceLetsItFadeWithItsReleaseTime)
{
    Tools::SampleFileWriter w = With(1.0f, 0);
    w.BaseBlock().release = 0.1f;
    int32_t id = AddStatic(22050, w);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update();
    EXPECT_EQ(SoundApiReleaseVoice(v), 0);
    EXPECT_EQ(v->m_state, kVoiceStopping);
    EXPECT_TRUE(SoundManager::Instance()->ActiveVoices().IsEmpty());
    EXPECT_EQ(SoundApiFindVoice(id), v);
    Update(2);
    EXPECT_EQ(SoundApiFindVoice(id), nullptr) << "freed once it finished";
    EXPECT_EQ(SoundManager::Instance()->Channel(0), nullptr);
    EXPECT_TRUE(Recorded("#1.Release()"));
}

TEST_F(SoundVoiceTest, VariationsDrawTwoNumbersEachAndTheVolumeCountsTwice)
{
    Tools::SampleFileWriter w = With(0.5f, 0);
    w.BaseBlock().volumeVariation = 0.2f;
    w.BaseBlock().pan = 0.995f;
    w.BaseBlock().panVariation = 0.02f; // its excess over the bound is below 1: a modulus of 0
    int32_t id = AddStatic(2205, w);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        SeedRandom(seed);
        int32_t r1 = Random(), r2 = Random(), p1 = Random(), p2 = Random();
        float volume = (r2 & 1) ? 0.5f - float(r1 % 10) * 0.01f : std::min(1.0f, 0.5f + float(r1 % 10) * 0.01f);
        float pan = (p2 & 1) == 0 ? -1.0f : 0.995f;
        (void)p1;
        SeedRandom(seed);
        ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
        EXPECT_FLOAT_EQ(v->m_volume, volume);
        EXPECT_FLOAT_EQ(v->m_effectiveVolume, volume * 0.5f);
        EXPECT_FLOAT_EQ(v->m_effectivePan, pan);
        SoundApiStopVoice(v, 0.0f);
        Update(2);
    }
}

TEST_F(SoundVoiceTest, APolyphonicVoiceRetriggersOnItsNextOrOldestBuffer)
{
    Tools::SampleFileWriter w = With(1.0f, 1);
    w.Polyphony(2);
    int32_t id = AddStatic(22050, w);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update();
    EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("#2.Play(once)"));
    Update();
    // Both buffers play: the oldest one restarts, silenced first, then from the beginning.
    EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(v->m_wave->slots[0].status, kSlotRestart);
    Update(2);
    EXPECT_TRUE(Recorded("#1.SetVolume(-10000)"));
    EXPECT_EQ(Calls("#1.Play(once)").size(), 1u);
    Update();
    EXPECT_TRUE(Recorded("#1.SetCurrentPosition(0)"));
    EXPECT_EQ(Calls("#1.Play(once)").size(), 2u);
}

TEST_F(SoundVoiceTest, ThreeDVoicesPlaceTheirBuffersAndListenerPresetsSetTheListener)
{
    Tools::SampleFileWriter w = With(1.0f, 0);
    w.Block3D({90, 180, -500, 2, 300, 0, 0, 0, 0, 0, 0, 0, 0});
    int32_t spatial = AddStatic(2205, w, kSample3D);
    Tools::SampleFileWriter preset(136);
    preset.ListenerFactors(2.0f, 0.5f, 3.0f);
    int32_t listener = AddSample(136, preset);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(spatial);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("DirectSound.CreateSoundBuffer(#1, 000000b0, 4410 bytes, 1 x 16 bit at 22050 Hz)"));
    EXPECT_TRUE(Recorded("#1.3D.SetMaxDistance(300, deferred)"));
    EXPECT_TRUE(Recorded("#1.3D.SetMinDistance(2, deferred)"));
    EXPECT_TRUE(Recorded("#1.3D.SetConeAngles(90, 180, deferred)"));
    EXPECT_TRUE(Calls("SetConeOrientation").empty()) << "no orientation given";
    const float position[3] = {1, 2, 3};
    ASSERT_EQ(SoundApiSetVoice3D(v, k3DPosition, position), 0);
    auto* b3 = static_cast<Platform::Shadow3DBuffer*>(v->m_wave->slots[0].buffer3D);
    EXPECT_EQ(b3->Current().position[2], 0.0f);
    Update();
    EXPECT_EQ(b3->Current().position[2], 3.0f) << "committed after the channel update";
    float out[3] = {};
    EXPECT_EQ(SoundApiGetVoice3D(v, k3DPosition, out), 0);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(SoundApiGetVoice3D(v, 6, out), -4);

    SoundVoice* p = Loaded(listener);
    ASSERT_EQ(SoundApiPlayVoice(p, kAnyChannel), 1);
    EXPECT_TRUE(Recorded("Listener.SetDistanceFactor(2, deferred)"));
    EXPECT_TRUE(Recorded("Listener.SetDopplerFactor(3, deferred)"));
    Update();
    EXPECT_EQ(SoundManager::Instance()->Channel(1), nullptr) << "a preset has nothing to play";
}

TEST_F(SoundVoiceTest, WithoutADeviceEveryStartFailsAndTheVoiceFinishes)
{
    backend->Script("DirectSoundCreate8", {DSERR_NODRIVER});
    int32_t id = AddStatic(2205, With(1.0f, 1));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    SoundListener l = DefaultSoundListener();
    l.position[0] = 3.0f;
    EXPECT_EQ(SoundApiSetListener(kListenerPosition, &l), 0);
    EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(v->m_state, kVoiceFinished);
    Update();
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(SoundManager::Instance()->Channel(0), nullptr);
}

} // namespace
