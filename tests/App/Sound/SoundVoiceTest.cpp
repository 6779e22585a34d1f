/*
 * Drives voices through the sound API on a shadow DirectSound and checks three things: the states
 * they pass through, the channel they hold and the calls that reach their buffers. A test adds its
 * samples, calls Init, loads voices and then alternates API calls with Update, which stands for 50
 * ms. Many state changes take effect only in the next update, so the number of updates between two
 * checks is part of what is tested. Tests of random variations seed the generator, take the draws
 * themselves and seed it again, so that the voice gets the same numbers.
 */
#include "tests/App/Sound/SoundFixture.h"

#include "App/Sound/SoundDevice.h"
#include "App/Sound/WaveData.h"
#include "Platform/Sound/ShadowDirectSound.h"

namespace {

using namespace SoundTest;

class SoundVoiceTest : public SoundFixture {
protected:
    // A loop count of 0 plays endlessly and 1 plays once. Of two priorities the larger number wins
    // a channel.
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
    // Together with the update before, this is 0.95 s of a one second sound; two more make 1.05 s
    // and end it.
    Update(18);
    EXPECT_EQ(v->m_state, kVoicePlaying);
    Update(2);
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(SoundManager::Instance()->Channel(0), nullptr);
    EXPECT_EQ(v->m_header->m_liveCount, 0);
    EXPECT_TRUE(Recorded("#1.Release()")) << "a finished voice gives its buffers back";
    // A finished voice can be played again without loading it anew, but on a new buffer, number 2.
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("#2.Play(once)"));
}

TEST_F(SoundVoiceTest, VolumePitchAndGroupsReachTheBufferInDirectSoundUnits)
{
    // Volumes become hundredths of a decibel: 2000 * log10(0.5) is -602.06, which goes down to
    // -603. Silence has no logarithm and gets DirectSound's minimum, -10000.
    EXPECT_EQ(VolumeToHundredths(0.5f), -603);
    EXPECT_EQ(VolumeToHundredths(0.0f), -10000);
    EXPECT_EQ(VolumeToHundredths(1.0f), 0);
    // Pitch is in cents, so 1200 is an octave and doubles the frequency, while -1200 halves it.
    EXPECT_EQ(PitchToFrequency(22050, 1200.0f), 44100u);
    EXPECT_EQ(PitchToFrequency(22050, -1200.0f), 11025u);

    int32_t id = AddStatic(22050, With(1.0f, 0));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(SoundApiSetVoiceParam(v, kParamPitch, 1200.0f, 0.0f), 0);
    EXPECT_TRUE(Recorded("#1.SetFrequency(44100)"));
    EXPECT_EQ(SoundApiSetVoiceParam(v, kParamPan, -0.5f, 0.0f), 0);
    // Pan scales by 10000, from -1..1 to DirectSound's -10000..10000.
    EXPECT_TRUE(Recorded("#1.SetPan(-5000)"));
    EXPECT_NE(std::find(backend->DebugLines().begin(), backend->DebugLines().end(), "The current setting is -5000\n"),
              backend->DebugLines().end());
    EXPECT_EQ(SoundApiSetGroupParam(0, kParamVolume, 0.5f), 0);
    EXPECT_EQ(Calls("#1.SetVolume(-603)").size(), 1u) << "the group's volume joins the voice's";
    EXPECT_EQ(SoundApiSetGroupParam(0, kParamPitch, -1200.0f), 0);
    // The group's -1200 cancels the voice's +1200, giving the sample's own rate. The other of the
    // two calls dates from the start of play.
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
    // Each update takes 1/20 off the volume, so 19 of them leave 0.05 and the voice still counts
    // as stopping.
    Update(19);
    EXPECT_EQ(v->m_state, kVoiceStopping);
    EXPECT_NEAR(v->m_volume, 0.05f, 1e-4f);
    Update();
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(v->m_volume, 1.0f) << "back to the volume before the fade";
    EXPECT_TRUE(Recorded("#1.Stop()"));
    // Stopping a voice that is already idle reports -206 and starts no second fade.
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
    // The half second interval is ten updates: nine leave the voice waiting and the tenth starts
    // it.
    Update(9);
    EXPECT_EQ(v->m_state, kVoiceScheduled);
    Update();
    EXPECT_EQ(v->m_state, kVoiceStarting);
    // The sound lasts 0.1 s, so five updates outlast it. The voice ending idle, with one Play
    // logged, shows that the interval does not schedule it again.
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
        // The samples loop, so no channel comes free by itself. Channel 100 alone gets priority 4,
        // which makes it the one to be taken from the fives.
        SoundVoice* v = Loaded(c == 100 ? four : five);
        ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), c);
        voices.push_back(v);
    }
    Update();
    SoundVoice* low = Loaded(three);
    // Priority 3 is below every voice in the table, so no channel is given up and the call returns
    // -202.
    EXPECT_EQ(SoundApiPlayVoice(low, kAnyChannel), -202);
    SoundVoice* high = Loaded(seven);
    EXPECT_EQ(SoundApiPlayVoice(high, kAnyChannel), 100) << "the lowest priority, last in table order";
    EXPECT_EQ(voices[100]->m_state, kVoiceStopping);
    EXPECT_EQ(high->m_state, kVoiceAssigned);
    // The handover takes an update: the old voice has to finish stopping before the new one, so
    // far only assigned, may start.
    Update();
    EXPECT_EQ(voices[100]->m_state, kVoiceIdle);
    EXPECT_EQ(high->m_state, kVoiceStarting);
    SoundVoice* another = Loaded(seven);
    // Channel 100 now holds a seven, so the fives are the lowest left and the search settles on
    // the last of them.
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
    // Resuming a voice that is not paused is refused with -1 and leaves it playing.
    EXPECT_EQ(SoundApiResumeVoice(v), -1);
    EXPECT_EQ(SoundApiPauseVoice(v), 0);
    EXPECT_EQ(v->m_state, kVoicePaused);
    Update(3);
    EXPECT_EQ(v->m_state, kVoicePaused);
    EXPECT_EQ(SoundApiResumeVoice(v), 0);
    EXPECT_EQ(v->m_state, kVoicePlaying);
    EXPECT_EQ(Calls("#1.Play(looping)").size(), 2u);

    SoundVoice* queued = Loaded(id);
    // The voice is queued behind the one already on channel 5, so the channel holds two until the
    // stop below.
    EXPECT_EQ(queued->Play(5, true), 5);
    EXPECT_EQ(queued->m_state, kVoiceForced);
    // The stop reports -206, as it does for an idle voice, and yet it cancels the queued start.
    EXPECT_EQ(SoundApiStopVoice(queued, 0.0f), -206);
    EXPECT_EQ(queued->m_state, kVoiceIdle);
    EXPECT_EQ(SoundApiReleaseVoice(queued), 0);
    // Only the first voice is left: the cancelled one has gone from the channel's list.
    EXPECT_EQ(SoundManager::Instance()->Channel(5)->Count(), 1u);
}

TEST_F(SoundVoiceTest, ReleasingASoundingVoiceLetsItFadeWithItsReleaseTime)
{
    Tools::SampleFileWriter w = With(1.0f, 0);
    // 0.1 s is two updates, the time the released voice needs to fade out.
    w.BaseBlock().release = 0.1f;
    int32_t id = AddStatic(22050, w);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update();
    EXPECT_EQ(SoundApiReleaseVoice(v), 0);
    EXPECT_EQ(v->m_state, kVoiceStopping);
    // The release takes the voice off the active list at once, but it can still be found by id
    // while it fades.
    EXPECT_TRUE(SoundManager::Instance()->ActiveVoices().IsEmpty());
    EXPECT_EQ(SoundApiFindVoice(id), v);
    Update(2);
    // From here on v points to a freed voice, so the checks use the id and the channel instead.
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
        // The order of the draws matters: two for the volume, then two for the pan. In each pair
        // the first gives the size and the second, by its parity, the direction.
        int32_t r1 = Random(), r2 = Random(), p1 = Random(), p2 = Random();
        // A variation of 0.2 gives a modulus of 0.2 * 50 = 10, so the offset is 0 to 9 hundredths:
        // 0.41 to 0.59 around 0.5.
        float volume = (r2 & 1) ? 0.5f - float(r1 % 10) * 0.01f : std::min(1.0f, 0.5f + float(r1 % 10) * 0.01f);
        // 99.5 + 1 passes 100 by half a unit, which truncates to 0. An even p2 therefore lands
        // exactly on -1, and an odd one leaves the pan as it was, whatever p1 is.
        float pan = (p2 & 1) == 0 ? -1.0f : 0.995f;
        (void)p1;
        SeedRandom(seed);
        ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
        EXPECT_FLOAT_EQ(v->m_volume, volume);
        EXPECT_FLOAT_EQ(v->m_effectiveVolume, volume * 0.5f);
        EXPECT_FLOAT_EQ(v->m_effectivePan, pan);
        SoundApiStopVoice(v, 0.0f);
        // Lets the stop finish, so that the next seed's play starts from an idle voice.
        Update(2);
    }
}

// Pitch offsets and every pan branch, by the parities of the two draws: the
// pitch draws come first, then the pan's; the set pan is not combined with
// the sample's, the set pitch is added to the sample's.
TEST_F(SoundVoiceTest, PitchAndPanVariationsFollowTheirDraws)
{
    struct Case {
        float pitch, pitchVariation, pitchStep, pan, panVariation;
    };
    const Case cases[] = {
        {100.0f, 10.0f, 3.0f, 0.5f, 0.5f},    // pitch offset r mod 3; pan 50 +/- r mod 25
        {0.0f, 40.0f, 6.0f, 0.75f, 0.5f},     // r mod 18; 75 + 25 reaches the bound exactly: still inside
        {100.0f, 10.0f, 1.0f, 0.75f, 1.0f},   // a step of 1: the set pitch is the sample's; excess 25 wraps
        {50.0f, 7.0f, 5.0f, -0.75f, 1.0f},    // 3 rounded down to 0, raised to 1; the mirror at -100
        {0.0f, 1.5f, 4.0f, 1.0f, 0.25f},      // below 2: no offset; a pan at the bound gives 0 on odd, odd
        {20.0f, 12.0f, 2.0f, -1.0f, 0.25f},   // r mod 6
        {20.0f, 12.0f, 2.0f, 0.5f, 0.01f},    // a pan variation below 0.02 keeps the sample's pan
    };
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        Tools::SampleFileWriter w = With(1.0f, 0);
        w.BaseBlock().pitch = c.pitch;
        w.BaseBlock().pitchVariation = c.pitchVariation;
        w.BaseBlock().pitchStep = c.pitchStep;
        w.BaseBlock().pan = c.pan;
        w.BaseBlock().panVariation = c.panVariation;
        ids.push_back(AddStatic(2205, w));
    }
    ASSERT_EQ(Init(), 0);
    // Worked out by hand, one entry per case in the same order: half the variation, rounded down
    // to a multiple of the step. 10 with a step of 3 gives 5, then 3; 40 with a step of 6 gives
    // 20, then 18. A 0 means no offset is applied.
    const int32_t pitchModulus[] = {3, 18, 0, 1, 0, 6, 6};
    int32_t branches[3][4] = {};
    for (size_t n = 0; n < ids.size(); ++n) {
        const Case& c = cases[n];
        SoundVoice* v = Loaded(ids[n]);
        ASSERT_NE(v, nullptr);
        for (int32_t seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE(testing::Message() << "case " << n << " seed " << seed);
            SeedRandom(seed);
            // All four are drawn even where the pitch modulus is 0: the voice uses up its pitch
            // draws in those cases too, and the pan would otherwise be computed from the wrong
            // pair.
            int32_t q1 = Random(), q2 = Random(), r1 = Random(), r2 = Random();
            float setPitch = c.pitch;
            // A modulus of 1 differs from 0: the offset is then 0 and so is the set pitch, whereas
            // without a modulus the set pitch is the sample's, which then counts twice. Case 2
            // ends at 100 + 100 = 200.
            if (pitchModulus[n] > 0)
                setPitch = float((q2 & 1) ? -(q1 % pitchModulus[n]) : q1 % pitchModulus[n]);
            float P = c.pan * 100.0f;
            float pan = P;
            if (c.panVariation >= 0.02f) {
                // Half the variation in hundredths, truncated: 0.25 gives 12.5, then 12.
                int32_t h = int32_t(c.panVariation * 50.0f);
                bool evenR1 = r1 % 2 == 0, evenR2 = r2 % 2 == 0;
                // Picks the side on which the range leaves -100..100. Case 2 reaches 75 + 50 = 125
                // and takes branch 1; case 3 reaches -125 and takes branch 2.
                int32_t branch = P + float(h) > 100.0f ? 1 : (P - float(h) < -100.0f ? 2 : 0);
                // Columns are indexed by parity: 1 for an odd r1, plus 2 for an odd r2.
                ++branches[branch][(evenR1 ? 0 : 1) + (evenR2 ? 0 : 2)];
                // With an even r2 the part beyond a bound re-enters from the opposite side. In
                // case 2 an r1 of 31 gives 31 % 25 = 6, so the pan is -94. With an odd r2 and an
                // even r1 it moves back inside: 30 gives 75 - 30 = 45.
                if (branch == 0)
                    pan = evenR2 ? P + float(r1 % h) : P - float(r1 % h);
                else if (branch == 1)
                    pan = evenR2 ? -100.0f + float(r1 % int32_t(P + float(h) - 100.0f))
                          : evenR1 ? P - float(r1 % h)
                          : P == 100.0f ? 0.0f : P + float(r1 % int32_t(100.0f - P));
                else
                    pan = evenR2 ? 100.0f - float(r1 % int32_t(-100.0f - (P - float(h))))
                          : evenR1 ? P + float(r1 % h)
                          : P == -100.0f ? 0.0f : P + float(r1 % int32_t(P + 100.0f));
            }
            SeedRandom(seed);
            ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
            EXPECT_FLOAT_EQ(v->m_pitch, setPitch);
            EXPECT_FLOAT_EQ(v->m_effectivePitch, setPitch + c.pitch);
            EXPECT_FLOAT_EQ(v->m_effectivePan, pan / 100.0f);
            SoundApiStopVoice(v, 0.0f);
            Update(2);
        }
    }
    // Every branch of the pan was met with both parity pairs the generator
    // gives: its consecutive draws always differ in parity, so an odd r1
    // with an odd r2 (the 0 at a bound) does not occur.
    for (const auto& branch : branches) {
        EXPECT_GT(branch[1], 0); // odd r1, even r2
        EXPECT_GT(branch[2], 0); // even r1, odd r2
    }
}

TEST_F(SoundVoiceTest, APolyphonicVoiceRetriggersOnItsNextOrOldestBuffer)
{
    Tools::SampleFileWriter w = With(1.0f, 1);
    // Two buffers serve one voice, which keeps its single channel: each of the three plays returns
    // channel 0.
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
    // The restart is spread over updates: the buffer is muted first and must not have been played
    // again yet.
    EXPECT_EQ(Calls("#1.Play(once)").size(), 1u);
    Update();
    EXPECT_TRUE(Recorded("#1.SetCurrentPosition(0)"));
    EXPECT_EQ(Calls("#1.Play(once)").size(), 2u);
}

TEST_F(SoundVoiceTest, ThreeDVoicesPlaceTheirBuffersAndListenerPresetsSetTheListener)
{
    Tools::SampleFileWriter w = With(1.0f, 0);
    // The first two values are the cone angles, the fourth and fifth the minimum and maximum
    // distance. The zeros at the end leave the orientation unset.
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
    // The position is set as deferred, so the buffer keeps its old one until the update commits
    // it.
    EXPECT_EQ(b3->Current().position[2], 0.0f);
    Update();
    EXPECT_EQ(b3->Current().position[2], 3.0f) << "committed after the channel update";
    float out[3] = {};
    EXPECT_EQ(SoundApiGetVoice3D(v, k3DPosition, out), 0);
    EXPECT_EQ(out[1], 2.0f);
    // 6 is not a parameter that can be read, and the call answers -4.
    EXPECT_EQ(SoundApiGetVoice3D(v, 6, out), -4);

    SoundVoice* p = Loaded(listener);
    // The preset takes a channel like any voice, here 1 because the 3D voice holds 0, and gives it
    // back at the next update.
    ASSERT_EQ(SoundApiPlayVoice(p, kAnyChannel), 1);
    EXPECT_TRUE(Recorded("Listener.SetDistanceFactor(2, deferred)"));
    EXPECT_TRUE(Recorded("Listener.SetDopplerFactor(3, deferred)"));
    Update();
    EXPECT_EQ(SoundManager::Instance()->Channel(1), nullptr) << "a preset has nothing to play";
}

TEST_F(SoundVoiceTest, WithoutADeviceEveryStartFailsAndTheVoiceFinishes)
{
    // The failure has to be scripted before Init, which still succeeds without a device.
    backend->Script("DirectSoundCreate8", {DSERR_NODRIVER});
    int32_t id = AddStatic(2205, With(1.0f, 1));
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    SoundListener l = DefaultSoundListener();
    l.position[0] = 3.0f;
    EXPECT_EQ(SoundApiSetListener(kListenerPosition, &l), 0);
    // The call returns channel 0 although nothing sounds. The failure shows only in the state, and
    // the next update frees the channel.
    EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(v->m_state, kVoiceFinished);
    Update();
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(SoundManager::Instance()->Channel(0), nullptr);
}

} // namespace
