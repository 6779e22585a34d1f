/*
 * Checks the result codes and effects of the SoundApi calls, the checks on the bank header, the
 * SoundSystem wrapper, the time arithmetic and the lookup of sound files. Most tests fill the
 * bank, call Init() and then drive voices from Loaded(), comparing return values, voice state and
 * the recorded platform calls. The tests of SoundSystem and of the file lookup build and mount
 * their own archive, because they start sound by another route than Init(). Errors come back as
 * negative codes, or as null where a voice is returned, and a successful play gives the channel
 * number.
 */
#include "tests/App/Sound/SoundFixture.h"

#include "App/Sound/SoundFiles.h"
#include "App/Sound/SoundSystem.h"
#include "App/Sound/SoundTime.h"

namespace {

using namespace SoundTest;

class SoundApiTest : public SoundFixture {
};

// Without a manager, calls that report a status give -2, those that return a voice give null, and
// SoundApiUpdate() gives 0, so a frame loop can call it while sound is off.
TEST_F(SoundApiTest, EveryCallBeforeInitReportsNoManagerAndTouchesNothing)
{
    // An address that holds no voice: reading through it would crash, so the test also shows that
    // the manager is checked before the voice is touched.
    SoundVoice* bogus = reinterpret_cast<SoundVoice*>(0x10);
    // A marker value; finding it unchanged below shows that a failed get does not write to its
    // output.
    float f = 7.0f;
    SoundListener listener = DefaultSoundListener();
    SoundVoiceInfo info{};
    EXPECT_EQ(SoundApiUpdate(), 0);
    EXPECT_EQ(SoundApiCreateVoice(0), nullptr);
    EXPECT_EQ(SoundApiReleaseVoice(bogus), -2);
    EXPECT_EQ(SoundApiPlayVoice(bogus, kAnyChannel), -2);
    EXPECT_EQ(SoundApiStopVoice(bogus, 0.0f), -2);
    EXPECT_EQ(SoundApiPauseVoice(bogus), -2);
    EXPECT_EQ(SoundApiResumeVoice(bogus), -2);
    SoundApiPauseAll();
    SoundApiResumeAll();
    EXPECT_EQ(SoundApiSetVoiceSwitch(bogus, 1, 1), -2);
    EXPECT_EQ(SoundApiSetVoiceParam(bogus, 0, 1.0f, 0.0f), -2);
    EXPECT_EQ(SoundApiGetVoiceParam(bogus, 0, &f), -2);
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(SoundApiSetGroupParam(0, 0, 1.0f), -2);
    EXPECT_EQ(SoundApiSetVoice3D(bogus, 0, &f), -2);
    EXPECT_EQ(SoundApiGetVoice3D(bogus, 0, &f), -2);
    EXPECT_EQ(SoundApiSetListener(kListenerAll, &listener), -2);
    EXPECT_EQ(SoundApiGetListener(&listener), -2);
    EXPECT_EQ(SoundApiGetVoiceInfo(bogus, &info), -2);
    EXPECT_EQ(SoundApiGetVoiceInfoById(0, &info), -2);
    EXPECT_EQ(SoundApiFindVoice(0), nullptr);
    EXPECT_EQ(SoundApiQuerySample(0), -2);
    EXPECT_EQ(SoundApiSetCreateLock(0), -2);
    EXPECT_TRUE(backend->Calls().empty());
}

// One bank header and the result Init() must give for it.
struct BankCase {
    const char* name;
    uint32_t magic;
    int32_t groups;
    // Wider than the 32-bit word it is written to, so that -1 can mean "leave it" and 0xFFFFFFFF
    // can still be tested as a count.
    int64_t countWord; // -1: the entries written
    int32_t status;
};

class SoundBankTest : public SoundFixture, public ::testing::WithParamInterface<BankCase> {
};

// The bank holds two entries, so a count word of 3 points past the end of the file and is refused,
// while 0 is accepted as an empty bank. For the groups 512 is the last number allowed.
TEST_P(SoundBankTest, HeaderDecidesWhetherSoundStarts)
{
    const BankCase& c = GetParam();
    bank.Add(0);
    bank.Add(32);
    bank.SetMagic(c.magic);
    bank.SetGroupCount(c.groups);
    if (c.countWord >= 0)
        bank.SetCountWord(uint32_t(c.countWord));
    EXPECT_EQ(Init(), c.status);
    // A refused bank must leave no manager behind, since the other calls take its presence to mean
    // that sound is running.
    EXPECT_EQ(SoundManager::Instance() != nullptr, c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Banks, SoundBankTest,
                         ::testing::Values(BankCase{"Good", 0x20020531u, 4, -1, 0},
                                           BankCase{"BadMagic", 0x20020530u, 4, -1, -2},
                                           BankCase{"TooManyGroups", 0x20020531u, 513, -1, -2},
                                           BankCase{"NegativeGroups", 0x20020531u, -1, -1, -2},
                                           BankCase{"MostGroups", 0x20020531u, 512, -1, 0},
                                           BankCase{"CountBeyondTheFile", 0x20020531u, 4, 3, -2},
                                           BankCase{"HugeCount", 0x20020531u, 4, 0xFFFFFFFFu, -2},
                                           BankCase{"NoEntries", 0x20020531u, 4, 0, 0}),
                         [](const ::testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

// A failed start leaves nothing that blocks a later one: the same test then starts with a real
// bank. A group count of 0 is read as 1, so group 0 works and group 1 is already out of range.
TEST_F(SoundApiTest, MissingBankLeavesSoundOffAndAGroupCountOfZeroIsOneGroup)
{
    EXPECT_EQ(SoundApiInit((dir / "nowhere.ad6").c_str(), 44100, 20.0f, 0, nullptr), -2);
    EXPECT_EQ(SoundManager::Instance(), nullptr);

    bank.Add(0);
    bank.SetGroupCount(0);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(SoundApiSetGroupParam(0, 0, 0.5f), 0);
    EXPECT_EQ(SoundApiSetGroupParam(1, 0, 0.5f), -306);
    EXPECT_EQ(SoundApiSetGroupParam(0, 2, 0.5f), -304);
}

// The order of the calls matters, as many codes depend on the state the voice has reached: the
// pause is refused while it is idle, the resume while it is playing.
TEST_F(SoundApiTest, ErrorCodesOfTheApi)
{
    int32_t tone = AddStatic(2205);
    int32_t stream = AddStream(1000);
    int32_t missing = bank.Add(0); // no sample file
    // A sample that has a header but nothing to sound; it loads, and just the play fails, with
    // -208.
    int32_t headerOnly = AddSample(64, Tools::SampleFileWriter(64));
    int32_t distance = AddStatic(2205, Tools::SampleFileWriter(0), kSampleDistance);
    ASSERT_EQ(Init(), 0);

    EXPECT_EQ(SoundApiCreateVoice(99), nullptr) << "outside the bank";
    EXPECT_EQ(SoundApiQuerySample(99), -101);
    EXPECT_EQ(SoundApiQuerySample(-1), -101);
    EXPECT_EQ(SoundApiQuerySample(stream), -603);
    EXPECT_EQ(SoundApiQuerySample(tone), 0);
    EXPECT_EQ(SoundApiReleaseVoice(nullptr), -300);
    SoundVoiceInfo info{};
    // The id is valid, but no voice of it exists yet, so the answer is -300; the same call
    // succeeds once the voice has been loaded.
    EXPECT_EQ(SoundApiGetVoiceInfoById(tone, &info), -300);

    SoundVoice* v = Loaded(tone);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(SoundApiFindVoice(tone), v);
    EXPECT_EQ(SoundApiGetVoiceInfoById(tone, &info), 0);
    EXPECT_EQ(info.idle, 1);
    EXPECT_EQ(SoundApiSetVoiceParam(v, 6, 1.0f, 0.0f), -304);
    EXPECT_EQ(SoundApiSetVoiceParam(v, 1, 0.5f, 1.0f), -304) << "only the volume ramps";
    EXPECT_EQ(SoundApiSetVoiceParam(v, 2, 1.0f, 0.0f), -4) << "no distance value without flag 0x40";
    float f = 0.0f;
    EXPECT_EQ(SoundApiGetVoiceParam(v, 7, &f), -304);
    EXPECT_EQ(SoundApiSetVoice3D(v, 0, &f), -320);
    EXPECT_EQ(SoundApiSetVoiceSwitch(v, 1, 1), -4) << "not a composite";
    EXPECT_EQ(SoundApiPauseVoice(v), -206);
    // Channel 300 is out of range and gives -202. A valid channel asked for by number is returned
    // by the play.
    EXPECT_EQ(SoundApiPlayVoice(v, 300), -202);
    EXPECT_EQ(SoundApiPlayVoice(v, 3), 3);
    EXPECT_EQ(SoundApiPlayVoice(v, 3), -201) << "already active and not polyphonic";
    EXPECT_EQ(SoundApiResumeVoice(v), -1) << "not paused";
    SoundVoice* other = Loaded(tone);
    ASSERT_NE(other, nullptr);
    // Channel 3 is still held by the first voice, which gives -203. With kAnyChannel the second
    // voice gets channel 0.
    EXPECT_EQ(SoundApiPlayVoice(other, 3), -203);
    EXPECT_EQ(SoundApiPlayVoice(other, kAnyChannel), 0);

    SoundVoice* s1 = Loaded(stream);
    ASSERT_NE(s1, nullptr);
    // A static sample can have several voices at once, as v and other show, but a streamed one
    // allows a single voice.
    EXPECT_EQ(SoundApiCreateVoice(stream), nullptr) << "a second voice of a streamed sample";
    EXPECT_EQ(SoundApiQuerySample(stream), -603);

    SoundVoice* failed = Loaded(missing);
    // A sample without a file still gives a voice. It answers -5 to playing and to setting
    // parameters, and it has to be released like the others.
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->Kind(), kSoundFailed);
    EXPECT_EQ(SoundApiPlayVoice(failed, kAnyChannel), -5);
    EXPECT_EQ(SoundApiSetVoiceParam(failed, 0, 1.0f, 0.0f), -5);
    EXPECT_EQ(SoundApiSetVoice3D(failed, 0, &f), -5);

    SoundVoice* empty = Loaded(headerOnly);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SoundApiPlayVoice(empty, kAnyChannel), -208) << "nothing to play";

    SoundVoice* d = Loaded(distance);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(SoundApiSetVoiceParam(d, 2, 12.0f, 0.0f), 0);
    // The distance parameter is kept in the second of the voice's 3D values.
    EXPECT_EQ(d->m_3d[1], 12.0f);

    // Releasing works for each kind of voice, for the failed one and for those still playing,
    // without a stop first.
    for (SoundVoice* each : {v, other, s1, failed, empty, d})
        EXPECT_EQ(SoundApiReleaseVoice(each), 0);
}

// Walks through the whole life of the wrapper, first with a bank that is missing and then with a
// real one.
TEST_F(SoundApiTest, SoundSystemStartsRunsItsFramePhaseAndShutsDown)
{
    SoundSystem off;
    off.Update();
    EXPECT_EQ(off.FramePhase(), 0) << "nothing at all while sound is not started";
    EXPECT_EQ(off.Start((dir / "missing.ad6").c_str()), -2);
    EXPECT_FALSE(off.IsEnabled());
    off.Update();
    EXPECT_EQ(off.FramePhase(), 0);
    EXPECT_EQ(off.Shutdown(), -2);

    int32_t tone = AddStatic(2205);
    bankPath = dir.Write("data/sound/sound.ad6", bank.Build());
    Tools::TreeFileBuilder archive;
    // SoundSystem starts sound by itself, so the samples have to be in a mounted archive before
    // Start() is called.
    for (const auto& m : members)
        archive.Add(m.first, m.second);
    fs = std::make_unique<FileSystem>();
    ASSERT_TRUE(fs->Mount(dir.Write("data/sound/sound0.tre", archive.Build()).c_str(), 0));

    SoundSystem sound;
    ASSERT_EQ(sound.Start(bankPath.c_str()), 0);
    EXPECT_TRUE(sound.IsEnabled());
    std::vector<int> phases;
    for (int i = 0; i < 5; ++i) {
        sound.Update();
        phases.push_back(sound.FramePhase());
    }
    // The frame phase counts the updates modulo 4 and begins at 0, so the first update leaves it
    // at 1 and the fourth brings it back to 0.
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0, 1}));
    SoundVoice* v = sound.CreateVoice(tone);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_header->m_loadState, kSampleReady) << "loaded before the call returns";
    // Creating the voice finished its load in one go, yet the manager is in stepwise mode
    // afterwards.
    EXPECT_EQ(SoundManager::Instance()->LoadMode(), kLoadStepwise);
    EXPECT_GE(sound.PlayVoice(v, kAnyChannel), 0);
    sound.PauseAll();
    EXPECT_EQ(v->m_state, kVoicePaused);
    sound.ResumeAll();
    EXPECT_EQ(v->m_state, kVoicePlaying);
    EXPECT_EQ(sound.StopVoice(v, 0.0f), 0);
    // No Update() follows the stop; the flush alone has to bring the voice to idle before it is
    // released.
    sound.Flush();
    EXPECT_EQ(v->m_state, kVoiceIdle);
    EXPECT_EQ(sound.ReleaseVoice(v), 0);
    EXPECT_EQ(sound.Shutdown(), 0);
    EXPECT_EQ(sound.Shutdown(), -2);
}

// The velocity is changed in the structure but not flagged, so it must reach neither the stored
// listener nor the platform.
TEST_F(SoundApiTest, ListenerTakesTheFlaggedPartsThatChanged)
{
    bank.Add(0);
    ASSERT_EQ(Init(), 0);
    SoundListener l = DefaultSoundListener();
    l.position[0] = 4.0f;
    l.velocity[1] = 2.0f;
    l.rolloffFactor = 3.0f;
    ASSERT_EQ(SoundApiSetListener(kListenerPosition | kListenerRolloffFactor, &l), 0);
    SoundListener stored{};
    ASSERT_EQ(SoundApiGetListener(&stored), 0);
    EXPECT_EQ(stored.position[0], 4.0f);
    EXPECT_EQ(stored.velocity[1], 0.0f) << "not flagged";
    EXPECT_EQ(stored.rolloffFactor, 3.0f);
    EXPECT_TRUE(Recorded("Listener.SetPosition(4, 0, 0, deferred)"));
    EXPECT_TRUE(Recorded("Listener.SetRolloffFactor(3, deferred)"));
    EXPECT_EQ(Calls("Listener.SetVelocity(0, 2").size(), 0u);
    // Clears the recorded calls, so that the check below sees just those of the second
    // SetListener.
    backend->Reset();
    ASSERT_EQ(SoundApiSetListener(kListenerAll, &stored), 0);
    EXPECT_TRUE(Calls("Listener.").empty()) << "nothing differs";
}

// A start time, the seconds to add and the sum expected.
struct TimeCase {
    SoundTime now;
    float seconds;
    SoundTime sum;
};

// Milliseconds carry only when they pass 1000. For the first case 0.9995 s counts as 999 ms: 999 +
// 999 = 1998, which becomes one second and 998. A sum of exactly 1000 is kept as it is, and a
// negative one borrows: 100 - 250 = -150 gives 99 s and 850 ms.
TEST(SoundTime, AddingCarriesMillisecondsAsTheGameDoes)
{
    const TimeCase cases[] = {
        {{100, 999}, 0.9995f, {101, 998}},
        {{100, 600}, 0.5f, {101, 100}},
        {{100, 0}, 1.0f, {101, 0}},
        {{100, 400}, 0.6f, {100, 1000}}, // exactly 1000 stays
        {{100, 100}, -0.25f, {99, 850}},
    };
    for (const TimeCase& c : cases) {
        SoundTime t = SoundTimeAdd(c.now, c.seconds);
        EXPECT_EQ(t.seconds, c.sum.seconds) << c.seconds;
        EXPECT_EQ(t.milliseconds, c.sum.milliseconds) << c.seconds;
    }
    // The difference borrows a second when the milliseconds would go below zero: 105.100 - 103.900
    // = 1.200.
    SoundTime d = SoundTimeDifference({105, 100}, {103, 900});
    EXPECT_EQ(d.seconds, 1u);
    EXPECT_EQ(d.milliseconds, 200u);
    // SoundTimeReached() is true at equal times, whereas SoundTimeExceeds() needs a strictly later
    // one. Seconds are compared before milliseconds, so {11, 0} is later than {10, 999}.
    EXPECT_TRUE(SoundTimeReached({10, 5}, {10, 5}));
    EXPECT_FALSE(SoundTimeReached({10, 4}, {10, 5}));
    EXPECT_TRUE(SoundTimeReached({11, 0}, {10, 999}));
    EXPECT_TRUE(SoundTimeExceeds({6, 1}, 6.0f));
    EXPECT_FALSE(SoundTimeExceeds({6, 0}, 6.0f));
    EXPECT_FALSE(SoundTimeExceeds({5, 999}, 6.0f));
}

} // namespace

namespace {

using namespace SoundTest;

class SoundFilesTest : public SoundFixture {
};

// The bank is added to the archive under the same path that is given to SoundApiInit(), so it is
// found there without a loose file on disk.
TEST_F(SoundFilesTest, TheBankComesFromTheArchivesAndSamplesByNumberedNames)
{
    int32_t id = AddStatic(100);
    members["data\\sound\\sound.ad6"] = bank.Build();
    Tools::TreeFileBuilder archive;
    for (const auto& m : members)
        archive.Add(m.first, m.second);
    fs = std::make_unique<FileSystem>();
    ASSERT_TRUE(fs->Mount(dir.Write("sound0.tre", archive.Build()).c_str(), 0));
    ASSERT_EQ(SoundApiInit("data\\sound\\sound.ad6", 44100, 20.0f, 0, nullptr), 0);
    // The number is padded to seven digits, and the folder is the one from the bank path given at
    // the start.
    EXPECT_STREQ(MakeNumberedSoundName(42, ".mdf"), "data\\sound\\0000042.mdf") << "the folder as the caller wrote it";
    // The folder in the request does not exist in the archive; the file is found by its name
    // alone.
    FileHandleRef file = OpenSoundFile("some\\folder\\0000000.MDF");
    ASSERT_NE(file, nullptr) << "opened as d:\\0000000.MDF";
    CloseSoundFile(file);
    EXPECT_EQ(Loaded(id)->Kind(), kSoundStatic);
}

} // namespace
