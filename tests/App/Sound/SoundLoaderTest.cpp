/*
 * Drives the sound loader from bank and sample files to finished voices and checks what each stage
 * leaves behind. Most tests first add entries to the bank and the member map and then start the
 * API, which reads the files written from them; voices made afterwards load at once or through
 * updates that move the clock. Results are read from the sample header and its sample object, the
 * voice's wave, the index of shared waves and the index of instances. The last tests cover an
 * index on its own and the memory budget that holds samples back.
 */
#include "tests/App/Sound/SoundFixture.h"

#include <cstring>

#include "App/Sound/ListenerPresetSample.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/StaticSoundSample.h"
#include "App/Sound/StreamSoundSample.h"
#include "App/Sound/WaveData.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Support/LayoutBytes.h"

namespace {

using namespace SoundTest;

class SoundLoaderTest : public SoundFixture {
};

// Expected progress for one load mode. The state after creation is read before an update runs, so
// it shows how much work the creation does by itself.
struct LoadModeCase {
    const char* name;
    int32_t mode;
    int32_t stateAfterCreation;
    int32_t updatesUntilReady; // -1: never
};

class SoundLoadModeTest : public SoundFixture, public ::testing::WithParamInterface<LoadModeCase> {
};

// A wave of three 8 KB reads: 24 + 20000 bytes.
TEST_P(SoundLoadModeTest, LoaderStepsAsTheModeSays)
{
    const LoadModeCase& c = GetParam();
    int32_t id = AddStatic(10000);
    ASSERT_EQ(Init(), 0);
    // The mode has to be set before the creation, which already acts on it: complete mode ends
    // ready, stepwise mode has read the header, and the other two leave the sample new.
    ASSERT_EQ(SoundApiSetCreateLock(c.mode), 0);
    SoundVoice* v = SoundApiCreateVoice(id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_header->m_loadState, c.stateAfterCreation);
    // With loading off, even a direct call of the loader is turned away with -100.
    if (c.mode == kLoadOff) {
        EXPECT_EQ(SoundManager::Instance()->RunLoader(), -100);
    }
    int32_t updates = 0;
    // The cap of 20 ends the loop for the mode that never loads; the longest load expected takes 6
    // updates.
    while (!v->IsReady() && updates < 20) {
        Update();
        ++updates;
    }
    // A voice still not ready at the cap counts as -1, the table's mark for never.
    EXPECT_EQ(v->IsReady() ? updates : -1, c.updatesUntilReady);
    if (v->IsReady()) {
        EXPECT_EQ(v->m_header->m_bytesRead, v->m_header->m_dataSize);
        EXPECT_NE(v->m_wave, nullptr) << "the voice was prepared";
        // One more update runs before the queue is checked, so the loader has had a chance to drop
        // the finished entry.
        Update();
        EXPECT_EQ(SoundManager::Instance()->QueuedLoads(), 0u);
    }
}

// Stepwise needs 4 updates because its header is read during the creation; loading in updates
// needs 6, as that work falls into them too. Changing the read size or the steps done per update
// shifts these counts.
INSTANTIATE_TEST_SUITE_P(Modes, SoundLoadModeTest,
                         ::testing::Values(LoadModeCase{"CompleteAtOnce", kLoadComplete, kSampleReady, 0},
                                           LoadModeCase{"Stepwise", kLoadStepwise, kSampleHeaderRead, 4},
                                           LoadModeCase{"InUpdates", kLoadInUpdates, kSampleNew, 6},
                                           LoadModeCase{"Off", kLoadOff, kSampleNew, -1}),
                         [](const ::testing::TestParamInfo<LoadModeCase>& info) { return std::string(info.param.name); });

// A bank, two sample files and their waves put together byte by byte from
// the layouts: the bank {magic, count, a word, group count, {u32 flags,
// u16 kind} per id}; the sample file {wave number, kind, channels, data
// size, group, flags}, the kind header (13 base words, then the kind's
// words and a 3D block), a marker table; RIFF/WAVE chunks walked by size.
TEST_F(SoundLoaderTest, ReadsFilesLaidOutByHand)
{
    using TestSupport::Bytes;
    constexpr auto& u16 = TestSupport::PutU16;
    constexpr auto& u32 = TestSupport::PutU32;
    constexpr auto& f32 = TestSupport::PutF32;
    constexpr auto& text = TestSupport::PutText;
    // A mono 16-bit wave at 11025 Hz with a chunk between "fmt " and "data", and
    // one before "fmt " (a streamed wave must begin with "fmt ").
    auto wave = [&](const Bytes& pcm, bool junkFirst) {
        // The body is built first because the RIFF size written in front of it counts all that
        // follows, the "WAVE" tag included.
        Bytes body;
        text(body, "WAVE");
        if (junkFirst) {
            // This chunk takes 8 + 6 = 14 bytes and so moves "fmt " from offset 12 to 26.
            text(body, "JUNK");
            u32(body, 6);
            body.insert(body.end(), 6, 0xEE);
        }
        text(body, "fmt ");
        // 16 bytes of PCM format: format 1, one channel, 11025 frames a second, 11025 * 2 = 22050
        // bytes a second, 2 bytes a frame and 16 bits a sample.
        u32(body, 16);
        u16(body, 1);
        u16(body, 1);
        u32(body, 11025);
        u32(body, 22050);
        u16(body, 2);
        u16(body, 16);
        text(body, "LIST");
        u32(body, 4);
        text(body, "abcd");
        text(body, "data");
        u32(body, uint32_t(pcm.size()));
        body.insert(body.end(), pcm.begin(), pcm.end());
        Bytes out;
        text(out, "RIFF");
        u32(out, uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    const Bytes pcm7 = {1, 2, 3, 4, 5, 6};
    const Bytes wave7 = wave(pcm7, true);
    const Bytes wave8 = wave(Bytes(40, 9), false);
    // The 13 words (52 bytes) that both kind headers here start with. The values differ from each
    // other, so a field read from the wrong offset shows up, and the fractions are exact in
    // binary, so they can be compared with EXPECT_EQ.
    auto base = [&](Bytes& out, uint32_t priority) {
        u32(out, priority);
        // In file order: volume and its variation, pitch, its variation and its step, pan and its
        // variation, then the distance value.
        for (float f : {0.5f, 0.125f, -200.0f, 25.0f, 10.0f, -0.25f, 0.0625f, 30.0f})
            f32(out, f);
        u32(out, 0x5EEDu);  // reserved
        f32(out, 0.75f);   // fade-in
        f32(out, 1.25f);   // release
        u32(out, 3);       // loop count
    };
    Bytes still;  // id 0: static, wave 7, markers
    // Wave 7, kind 0, one channel, the data size, group 2 and the flags. The size covers the whole
    // wave file, headers included: 26 + 24 + 12 + 8 + 6 = 76 bytes.
    for (uint32_t v : {7u, 0u, 1u, uint32_t(wave7.size()), 2u, 0x80u})
        u32(still, v);
    base(still, 9);
    // After the base come five words and four single bytes: 52 + 20 + 4 = 76, the header size
    // checked below. The two patterned words keep the later fields at their offsets.
    u32(still, 0x11111111u);
    u32(still, 0x22222222u);
    f32(still, 0.375f);  // probability
    f32(still, 2.5f);    // interval
    f32(still, 0.5f);    // spread
    // Written as single bytes; read back as one little-endian word they give 0xCDAB0604.
    still.insert(still.end(), {4, 6, 0xAB, 0xCD});  // polyphony, instance limit, two bytes
    // The marker table: a count of 2, then two entries of 8 bytes, (10, 20) and (30, 40).
    u32(still, 2);
    for (uint32_t v : {10u, 20u, 30u, 40u})
        u32(still, v);
    Bytes streamed;  // id 1: streamed 3D, wave 8
    for (uint32_t v : {8u, 32u, 1u, uint32_t(wave8.size()), 1u, 0x20u})
        u32(streamed, v);
    base(streamed, 5);
    // The base, two words and the 13 words of the 3D block make 52 + 8 + 52 = 112 bytes, the size
    // checked below.
    f32(streamed, 4.0f);   // interval
    f32(streamed, 0.25f);  // spread
    for (int i = 0; i < 13; ++i)
        f32(streamed, float(100 + i));
    Bytes bankFile;
    // A head of 16 bytes, then 6 bytes for each id, with no padding after the 16-bit kind.
    u32(bankFile, 0x20020531u);
    u32(bankFile, 2);
    f32(bankFile, 0.33f);
    u32(bankFile, 3);
    u32(bankFile, 0x80);
    u16(bankFile, 0);
    u32(bankFile, 0x20);
    u16(bankFile, 32);

    // Entered by name, as the handmade bytes fix the ids and wave numbers; the fixture's bank
    // writer stays empty in this test.
    members[NumberedName(0, ".mdf")] = still;
    members[NumberedName(1, ".mdf")] = streamed;
    members[NumberedName(7, ".wav")] = wave7;
    members[NumberedName(8, ".wav")] = wave8;
    Mount();
    // This has to follow Mount, which sets bankPath and writes the writer's empty bank to the same
    // path. Init can't be used here, because it would mount again and overwrite these bytes.
    dir.Write("data/sound/sound.ad6", bankFile);
    ASSERT_EQ(SoundApiInit(bankPath.c_str(), 44100, 20.0f, 0, nullptr), 0);
    SoundManager& manager = *SoundManager::Instance();
    ASSERT_EQ(manager.BankCount(), 2);
    EXPECT_EQ(manager.BankEntry(0).flags, 0x80u);
    EXPECT_EQ(manager.BankEntry(0).kind, 0);
    EXPECT_EQ(manager.BankEntry(1).flags, 0x20u);
    EXPECT_EQ(manager.BankEntry(1).kind, 32);
    EXPECT_EQ(manager.GroupCount(), 3);

    SoundVoice* a = Loaded(0);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->IsReady());
    const SampleHeader& h = *a->m_header;
    ASSERT_EQ(h.m_kind, 0);
    EXPECT_EQ(h.m_waveNumber, 7);
    EXPECT_EQ(h.m_channelWord, 1u);
    EXPECT_EQ(h.m_dataSize, uint32_t(wave7.size()));
    EXPECT_EQ(h.m_group, 2);
    EXPECT_EQ(h.m_flags, 0x80u);
    const SoundSample& s = *h.m_sample;
    EXPECT_EQ(s.HeaderSize(), 76);
    EXPECT_EQ(s.Priority(), 9u);
    EXPECT_EQ(s.Volume(), 0.5f);
    EXPECT_EQ(s.VolumeVariation(), 0.125f);
    EXPECT_EQ(s.Pitch(), -200.0f);
    EXPECT_EQ(s.PitchVariation(), 25.0f);
    EXPECT_EQ(s.PitchStep(), 10.0f);
    EXPECT_EQ(s.Pan(), -0.25f);
    EXPECT_EQ(s.PanVariation(), 0.0625f);
    EXPECT_EQ(s.DistanceValue(), 30.0f);
    EXPECT_EQ(s.FadeIn(), 0.75f);
    EXPECT_EQ(s.Release(), 1.25f);
    EXPECT_EQ(s.GetLoopCount(), 3);
    EXPECT_EQ(s.GetProbability(), 0.375f);
    EXPECT_EQ(s.GetInterval(), 2.5f);
    EXPECT_EQ(s.GetIntervalSpread(), 0.5f);
    EXPECT_EQ(s.GetPolyphony(), 4);
    EXPECT_EQ(s.GetInstanceLimit(), 6);
    EXPECT_EQ(s.GetPolyphonyWord(), 0xCDAB0604u);
    EXPECT_EQ(s.Defaults3D(), nullptr);
    ASSERT_EQ(h.m_markerCount, 2);
    // The header keeps the markers as little-endian bytes, so each word is read with LoadU32LE.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LoadU32LE(h.m_markers + 4 * i), uint32_t(10 * (i + 1)));
    // The wave: its format copied with the chunk's tag and size, the data found past the other chunks.
    EXPECT_EQ(s.GetSampleRate(), 11025u);
    ASSERT_NE(h.m_format, nullptr);
    // The RIFF head (12) and the extra chunk (14) put "fmt " at 26, and its 8 + 16 bytes end at
    // 50.
    EXPECT_EQ(Bytes(h.m_format, h.m_format + 24), Bytes(wave7.begin() + 26, wave7.begin() + 50));
    ASSERT_NE(a->m_wave, nullptr);
    EXPECT_EQ(a->m_wave->dataSize, 6u);
    EXPECT_EQ(Bytes(a->m_wave->data, a->m_wave->data + 6), pcm7);
    EXPECT_EQ(a->m_wave->slotCount, 4) << "one buffer per polyphony";

    SoundVoice* b = Loaded(1);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsReady());
    ASSERT_EQ(b->Kind(), 32);
    StreamSoundSample* stream = b->m_header->m_sample->AsStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->HeaderSize(), 112);
    EXPECT_EQ(stream->Priority(), 5u);
    EXPECT_EQ(stream->GetInterval(), 4.0f);
    EXPECT_EQ(stream->GetIntervalSpread(), 0.25f);
    ASSERT_NE(stream->Defaults3D(), nullptr);
    // Word returns raw bits, so memcpy is needed to get the float back; a cast would convert the
    // integer's value instead.
    for (int i = 0; i < 13; ++i) {
        float word;
        uint32_t bits = stream->Defaults3D()->Word(i);
        std::memcpy(&word, &bits, 4);
        EXPECT_EQ(word, float(100 + i)) << i;
    }
    EXPECT_EQ(stream->GetSampleRate(), 11025u);
    // RIFF head 12, "fmt " chunk 24, "LIST" chunk 12, and 8 for the data chunk's tag and size: the
    // samples start at byte 56 of the file.
    EXPECT_EQ(stream->DataOffset(), 12u + 24 + 12 + 8);
    EXPECT_EQ(stream->DataSize(), 40u);
    // The half size doesn't shrink with the wave: it is 65536 although there are only 40 bytes of
    // data.
    EXPECT_EQ(stream->HalfSize(), 65536u);
}

// The 3D flag adds its block of 52 bytes, so 76 becomes 128 and 60 becomes 112. The known kinds
// don't form one range: 131 has a size, while 132 gives -1.
TEST_F(SoundLoaderTest, KindHeaderSizesFollowKindAndThreeDFlag)
{
    struct Case {
        int32_t kind;
        uint32_t flags;
        int32_t size;
    };
    const Case cases[] = {{0, 0, 76},   {0, 0x20, 128}, {32, 0, 60},  {32, 0x20, 112}, {64, 0, 64},
                          {128, 0, 72}, {131, 0, 72},   {135, 0, 72}, {137, 0, 72},    {136, 0, 60},
                          {255, 0, 60}, {16, 0, -1},    {132, 0, -1}, {7, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundSample::KindHeaderSize(c.kind, c.flags), c.size) << c.kind << " " << c.flags;
}

TEST_F(SoundLoaderTest, EachKindsHeaderFillsItsSampleObject)
{
    // One base block goes into four kinds, so the loop below can expect the same values whatever
    // follows the base in each header.
    Tools::SampleBaseBlock base;
    base.priority = 7;
    base.volume = 0.75f;
    base.pitch = -100.0f;
    base.pan = 0.25f;
    base.distanceValue = 12.0f;
    base.fadeIn = 0.5f;
    base.release = 1.5f;
    base.loopCount = 4;
    Tools::SampleFileWriter still(0);
    still.Base(base).Probability(0.5f).Interval(2.0f, 1.0f).Polyphony(3).InstanceLimit(2);
    still.Block3D({10, 20, 0.5f, 3, 300});
    // The static sample is added before the composite, whose child table needs its id.
    int32_t staticId = AddStatic(100, still, kSample3D);
    Tools::SampleFileWriter streamed(32);
    streamed.Base(base).Interval(4.0f, 0.5f);
    int32_t streamId = AddStream(1000, streamed);
    // Kind 64 is given no wave, yet its voice must become ready like the others.
    int32_t headerOnly = AddSample(64, Tools::SampleFileWriter(64).Base(base));
    Tools::SampleFileWriter composite(131);
    // One slot and one entry list naming the static sample; the loaded object reports them as one
    // child and one switch.
    composite.Base(base).Interval(3.0f, 0.25f).Polyphony(5).InstanceLimit(6).ChildTable({{1, 2}}, {{staticId, 0}});
    int32_t compositeId = AddSample(131, composite);
    // The preset doesn't get the shared base block, so it is loaded and checked apart from the
    // loop.
    int32_t preset = AddSample(136, Tools::SampleFileWriter(136).ListenerFactors(2.0f, 0.5f, 3.0f));
    ASSERT_EQ(Init(), 0);

    std::map<int32_t, SoundVoice*> voices;
    for (int32_t id : {staticId, streamId, headerOnly, compositeId}) {
        SCOPED_TRACE(id);
        SoundVoice* v = voices[id] = Loaded(id);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->IsReady());
        ASSERT_NE(v->Kind(), kSoundFailed);
        const SoundSample& sample = *v->m_header->m_sample;
        EXPECT_EQ(sample.Priority(), 7u);
        EXPECT_EQ(sample.Volume(), 0.75f);
        EXPECT_EQ(sample.Pitch(), -100.0f);
        EXPECT_EQ(sample.Pan(), 0.25f);
        EXPECT_EQ(sample.DistanceValue(), 12.0f);
        EXPECT_EQ(sample.FadeIn(), 0.5f);
        EXPECT_EQ(sample.Release(), 1.5f);
        EXPECT_EQ(sample.GetLoopCount(), 4);
        EXPECT_EQ(v->m_loopCount, 4) << "the voice takes the sample's values";
        EXPECT_EQ(v->m_release, 1.5f);
    }
    const SoundSample& s0 = *voices[staticId]->m_header->m_sample;
    EXPECT_EQ(s0.HeaderSize(), 128);
    EXPECT_EQ(s0.GetProbability(), 0.5f);
    EXPECT_EQ(s0.GetInterval(), 2.0f);
    EXPECT_EQ(s0.GetIntervalSpread(), 1.0f);
    EXPECT_EQ(s0.GetPolyphony(), 3);
    EXPECT_EQ(s0.GetInstanceLimit(), 2);
    ASSERT_NE(s0.Defaults3D(), nullptr);
    // Word gives bits, not a number: 3.0 is 1.5 * 2, which as a 32-bit float is 0x40400000.
    EXPECT_EQ(s0.Defaults3D()->Word(3), 0x40400000u) << "minimum distance 3.0";
    const SoundSample& s32 = *voices[streamId]->m_header->m_sample;
    EXPECT_EQ(s32.HeaderSize(), 60);
    EXPECT_EQ(s32.GetInterval(), 4.0f);
    EXPECT_EQ(s32.GetIntervalSpread(), 0.5f);
    EXPECT_EQ(voices[headerOnly]->m_header->m_sample->HeaderSize(), 64);
    const SoundSample& s131 = *voices[compositeId]->m_header->m_sample;
    EXPECT_EQ(s131.HeaderSize(), 72);
    EXPECT_EQ(s131.GetChildCount(), 1);
    EXPECT_EQ(s131.GetSwitchCount(), 1);
    EXPECT_EQ(s131.GetInterval(), 3.0f);
    EXPECT_EQ(s131.GetIntervalSpread(), 0.25f);
    EXPECT_EQ(s131.GetPolyphony(), 5);
    EXPECT_EQ(s131.GetInstanceLimit(), 6);
    EXPECT_EQ(s131.GetProbability(), 1.0f) << "the base answer";
    SoundVoice* p = Loaded(preset);
    ASSERT_EQ(p->m_header->m_loadState, kSampleReady);
    ListenerPresetSample* listener = p->m_header->m_sample->AsListenerPreset();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->HeaderSize(), 60);
    // Of the factors written, 2.0, 0.5 and 3.0, the second is the rolloff and the third the
    // Doppler factor.
    EXPECT_EQ(listener->RolloffFactor(), 0.5f);
    EXPECT_EQ(listener->DopplerFactor(), 3.0f);
}

TEST_F(SoundLoaderTest, MarkerTablesAreCopiedClippedOrDroppedForThreeD)
{
    Tools::SampleFileWriter three(0);
    three.Markers({{1, 2}, {3, 4}, {5, 6}});
    int32_t withMarkers = AddStatic(100, three, kSampleMarkers);
    Tools::SampleFileWriter claims(0);
    // The count word says 50 while two entries follow, so the loader must bound the copy by the
    // bytes it has, not by the count.
    claims.Markers({{1, 2}, {3, 4}}).MarkerCountWord(50);
    int32_t overclaiming = AddStatic(100, claims, kSampleMarkers);
    Tools::SampleFileWriter spatial(0);
    spatial.Block3D({0, 0, 0, 2.0f, 50.0f, 0, 0, 0, 0, 0, 0, 0, 0});
    // Asks for a 3D block and markers together; the loader settles this in favour of 3D.
    int32_t threeD = AddStatic(100, spatial, kSample3D | kSampleMarkers);
    Tools::SampleFileWriter many(0);
    std::vector<std::pair<int32_t, int32_t>> twenty;
    // Entry i is (i, 100 + i), so each entry tells its own index.
    for (int32_t i = 0; i < 20; ++i)
        twenty.push_back({i, 100 + i});
    many.Markers(twenty);
    int32_t crowded = AddStatic(100, many, kSampleMarkers);
    Tools::SampleFileWriter none(0);
    none.Markers({});
    int32_t empty = AddStatic(100, none, kSampleMarkers);
    ASSERT_EQ(Init(), 0);

    SoundVoice* a = Loaded(withMarkers);
    EXPECT_EQ(a->m_header->m_markerCount, 3);
    SoundVoice* b = Loaded(overclaiming);
    EXPECT_EQ(b->m_header->m_markerCount, 2) << "only the entries the file holds";
    SoundVoice* d = Loaded(crowded);
    ASSERT_EQ(d->m_header->m_markerCount, 13) << "the first read has room for 13";
    // With 8 bytes an entry, entry 12, the last one kept, starts at byte 96 and holds (12, 112).
    EXPECT_EQ(LoadI32LE(d->m_header->m_markers + 8 * 12), 12);
    EXPECT_EQ(LoadI32LE(d->m_header->m_markers + 8 * 12 + 4), 112);
    SoundVoice* e = Loaded(empty);
    EXPECT_EQ(e->m_header->m_markerCount, 0);
    EXPECT_EQ(e->m_header->m_markers, nullptr) << "a count of 0 copies nothing";

    SoundVoice* c = Loaded(threeD);
    ASSERT_TRUE(c->IsReady());
    EXPECT_NE(c->Kind(), kSoundFailed);
    EXPECT_EQ(c->m_header->m_sample->HeaderSize(), 128);
    EXPECT_EQ(c->m_header->m_markerCount, 0);
    EXPECT_EQ(c->m_header->m_flags & kSampleMarkers, 0u) << "a 3D sample loses its marker flag";
    // The block's values 2.0 and 50.0 still reach the voice, so dropping the marker flag leaves
    // the 3D data intact.
    float distances[4] = {};
    ASSERT_EQ(SoundApiGetVoice3D(c, 2, distances), 0);
    EXPECT_EQ(distances[0], 2.0f);
    EXPECT_EQ(distances[1], 50.0f);
}

TEST_F(SoundLoaderTest, TheThreeDBlockGivesTheVoiceItsDefaults)
{
    Tools::SampleFileWriter w(0);
    // Counting up from 1 makes each value name its place in the block, so the table below shows
    // where each word lands.
    w.Block3D({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    int32_t id = AddStatic(100, w, kSample3D);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_TRUE(v->IsReady());
    struct Case {
        int32_t part;
        std::vector<float> values;
    };
    // The position doesn't come from the block and starts at zero. The cone takes values 1 to 3,
    // with the third in its last slot, and value 7 appears twice: as the last distance and as the
    // fifth float of part 5.
    const Case cases[] = {
        {k3DPosition, {0, 0, 0}},
        {k3DDistances, {4, 5, 6, 7}},
        {k3DCone, {1, 2, 0, 0, 0, 3}},
        {k3DPart4, {8}},
        {k3DPart5, {9, 10, 11, 12, 7, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Cleared for each part, so a value left from the part before can't satisfy a check; the
        // longest part compared has nine floats.
        float out[26] = {};
        ASSERT_EQ(SoundApiGetVoice3D(v, c.part, out), 0);
        EXPECT_EQ(std::vector<float>(out, out + c.values.size()), c.values) << "part " << c.part;
    }
}

TEST_F(SoundLoaderTest, AStereoThreeDSampleIsReadWithItsLongHeaderAndPlaysInTwoD)
{
    // AddSample hands out the bank's count as the next id, so the count read here gives the id,
    // and with it the wave's name, in advance.
    int32_t id = int32_t(bank.Count());
    members[NumberedName(100 + id, ".wav")] = Tools::WaveFileWriter(2, kRate, 16).Data(std::vector<uint8_t>(4000, 3)).Build();
    Tools::SampleFileWriter stereo(0);
    stereo.Channels(2).Block3D({0, 0, 0, 1, 100}).WaveNumber(100 + id).Flags(kSample3D | kSampleDistance);
    stereo.DataSize(uint32_t(members[NumberedName(100 + id, ".wav")].size()));
    stereo.BaseBlock().volume = 0.5f;
    // The bank entry carries the 3D flag as well, so that enough of the file is read for the long
    // header. A bank entry without it fails the sample, as the mismatch case among the bad files
    // shows.
    AddSample(0, stereo, kSample3D | kSampleDistance);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    ASSERT_NE(v->Kind(), kSoundFailed);
    // Two channels cost the sample its 3D and distance flags, and the voice then gets no 3D part.
    EXPECT_EQ(v->m_header->m_flags & (kSample3D | kSampleDistance), 0u);
    EXPECT_EQ(v->m_3d, nullptr);
    EXPECT_EQ(v->m_header->m_sample->Volume(), 0.5f) << "the base block is read all the same";
    ASSERT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Recorded("DirectSound.CreateSoundBuffer(#1, 000000e0, 4000 bytes, 2 x 16 bit at 22050 Hz)"));
}

TEST_F(SoundLoaderTest, BadSampleFilesFailTheSampleAndLeaveTheQueue)
{
    // Kind 16 has no header size (KindHeaderSize gives -1), so its sample can't be built.
    int32_t unloadable = AddSample(16, Tools::SampleFileWriter(16));
    Tools::SampleFileWriter odd(0);
    odd.Channels(0x01000001);
    int32_t oddChannels = AddStatic(100, odd);
    // The bank says 2D, the file says 3D: its kind header is longer than what was read.
    int32_t mismatch = int32_t(bank.Count());
    members[NumberedName(100 + mismatch, ".wav")] = Wave(100);
    members[NumberedName(mismatch, ".mdf")] =
        Tools::SampleFileWriter(0).WaveNumber(100 + mismatch).DataSize(224).Flags(kSample3D).Block3D({}).Build();
    bank.Add(0, 0);
    // No member is stored under wave number 555, so the sample file is sound but its wave can't be
    // opened.
    int32_t noWave = AddSample(0, Tools::SampleFileWriter(0).WaveNumber(555).DataSize(100));
    // Ten bytes don't even cover the six words (24 bytes) at the start of a sample file.
    int32_t truncated = AddSample(0, Tools::SampleFileWriter(0));
    members[NumberedName(truncated, ".mdf")].resize(10);
    ASSERT_EQ(Init(), 0);

    // The off mode is left out: nothing would be read, so no failure would be found.
    for (int32_t mode : {kLoadComplete, kLoadStepwise, kLoadInUpdates}) {
        SCOPED_TRACE(mode);
        for (int32_t id : {unloadable, oddChannels, mismatch, noWave, truncated}) {
            SCOPED_TRACE(id);
            SoundApiSetCreateLock(mode);
            SoundVoice* v = SoundApiCreateVoice(id);
            ASSERT_NE(v, nullptr);
            // A failed load counts as ready too, so code that waits on IsReady doesn't hang. The
            // failure shows in Kind, and in the -5 that playing returns.
            for (int i = 0; i < 20 && !v->IsReady(); ++i)
                Update();
            EXPECT_TRUE(v->IsReady());
            EXPECT_EQ(v->Kind(), kSoundFailed);
            EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), -5);
            Update();
            EXPECT_EQ(SoundManager::Instance()->QueuedLoads(), 0u);
            EXPECT_EQ(SoundApiReleaseVoice(v), 0);
        }
    }
}

TEST_F(SoundLoaderTest, AWaveShorterThanItsHeaderSaysIsClipped)
{
    int32_t id = AddStatic(2500); // 5044 bytes of wave
    // The sample file claims ten times the wave's size.
    members[NumberedName(id, ".mdf")] = Tools::SampleFileWriter(0).WaveNumber(100 + id).DataSize(50440).Build();
    ASSERT_EQ(Init(), 0);
    for (int32_t mode : {kLoadComplete, kLoadStepwise}) {
        SoundApiSetCreateLock(mode);
        SoundVoice* v = SoundApiCreateVoice(id);
        for (int i = 0; i < 10 && !v->IsReady(); ++i)
            Update();
        ASSERT_TRUE(v->IsReady());
        EXPECT_EQ(v->Kind(), kSoundStatic);
        // The claimed 50440 gives way to what the file holds: 2500 * 2 + 44 = 5044 bytes, of which
        // 5000 are samples.
        EXPECT_EQ(v->m_header->m_dataSize, 5044u);
        ASSERT_NE(v->m_wave, nullptr);
        EXPECT_EQ(v->m_wave->dataSize, 5000u);
        EXPECT_EQ(SoundApiReleaseVoice(v), 0);
        Update();
    }
}

TEST_F(SoundLoaderTest, BrokenWavesFailAndDataIsClippedToTheImage)
{
    // Adds a wave together with a sample file that states its true size, so only the wave's own
    // chunks can make the load fail.
    auto addWave = [&](std::vector<uint8_t> wave) {
        int32_t id = int32_t(bank.Count());
        members[NumberedName(100 + id, ".wav")] = wave;
        return AddSample(0, Tools::SampleFileWriter(0).WaveNumber(100 + id).DataSize(uint32_t(wave.size())));
    };
    std::vector<uint8_t> pcm(400, 1);
    int32_t noRiff = addWave(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).WithoutRiff().Build());
    int32_t noFormat = addWave(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).WithoutFormat().Build());
    int32_t noData = addWave(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).WithoutData().Build());
    // The data chunk claims 0x7FFFFFF0 bytes while 400 follow; taking the claim as it stands would
    // let playback read far past the buffer.
    int32_t claims = addWave(Tools::WaveFileWriter(1, kRate, 16).Data(pcm).DataSizeWord(0x7FFFFFF0u).Build());
    // Both extra chunks have odd lengths, 3 and 1. RIFF pads such chunks to an even length without
    // counting the pad byte in the size, which a walk from chunk to chunk has to allow for.
    int32_t extra = addWave(
        Tools::WaveFileWriter(1, kRate, 16).Data(pcm).ChunkBeforeFormat("JUNK", {1, 2, 3}).ChunkBeforeData("LIST", {9}).Build());
    ASSERT_EQ(Init(), 0);
    for (int32_t id : {noRiff, noFormat, noData})
        EXPECT_EQ(Loaded(id)->Kind(), kSoundFailed) << id;
    SoundVoice* c = Loaded(claims);
    ASSERT_EQ(c->Kind(), kSoundStatic);
    EXPECT_EQ(c->m_wave->dataSize, 400u);
    SoundVoice* e = Loaded(extra);
    ASSERT_EQ(e->Kind(), kSoundStatic);
    EXPECT_EQ(e->m_wave->dataSize, 400u);
    EXPECT_EQ(e->m_header->m_sample->GetSampleRate(), kRate);
}

TEST_F(SoundLoaderTest, SoundsOfOneWaveShareItsDataUntilTheLastGoes)
{
    // Two sound ids name wave 7. AddStatic keeps the file already stored under a wave number, and
    // the index of shared waves is keyed by that number, not by the sound id.
    int32_t first = AddStatic(1000, Tools::SampleFileWriter(0), 0, 7);
    int32_t second = AddStatic(1000, Tools::SampleFileWriter(0), 0, 7);
    ASSERT_EQ(Init(), 0);
    SoundVoice* a = Loaded(first);
    SampleManager& samples = SoundManager::Instance()->Samples();
    ASSERT_EQ(samples.Find(7), 0);
    // The second loads in one update: its header read only, no data read.
    SoundVoice* b = SoundApiCreateVoice(second);
    // Loaded has set the mode back to stepwise, so a wave not yet in memory would still need its
    // data read here.
    Update();
    ASSERT_TRUE(b->IsReady());
    EXPECT_EQ(b->m_header->m_data, a->m_header->m_data);
    // The entry's second member is the use count: 2 with both sounds loaded, 1 after the first
    // release, and at the last release the entry goes.
    EXPECT_EQ(samples.At(0).second, 2);
    EXPECT_EQ(SoundApiReleaseVoice(a), 0);
    EXPECT_EQ(samples.Find(7), 0) << "still in use";
    EXPECT_EQ(samples.At(0).second, 1);
    EXPECT_EQ(SoundApiReleaseVoice(b), 0);
    EXPECT_EQ(samples.Find(7), -1);
}

// Asked with the header alone, the sample tells its size; the bytes alone
// build it.
TEST(SoundSampleCreate, SizeFromTheHeaderAloneAndABuildFromTheBytesAlone)
{
    struct Case {
        int32_t kind;
        int32_t size;
    };
    // A null pointer asks for the size only: no object is built, and a kind without a header, such
    // as 99, gives -1.
    for (const Case& c : {Case{kSoundListenerPreset, 60}, Case{kSoundFailed, 60}, Case{99, -1}}) {
        SampleHeader header(5);
        header.m_kind = c.kind;
        EXPECT_EQ(SoundSample::Create(header, nullptr), c.size) << c.kind;
        EXPECT_EQ(header.m_sample, nullptr) << c.kind;
    }
    SampleHeader header(5);
    header.m_kind = kSoundListenerPreset;
    // Exactly as many bytes as the size query answered; a shorter buffer would be read past its
    // end.
    const std::vector<uint8_t> bytes(60, 0);
    EXPECT_EQ(SoundSample::Create(header, bytes.data()), 60);
    ASSERT_NE(header.m_sample, nullptr);
    EXPECT_EQ(header.m_sample->HeaderSize(), 60);
}

// The index's entry points point at the data they hold and at the voice itself.
TEST_F(SoundLoaderTest, IndexesReleaseByWaveNumberAndClearByVoice)
{
    // An index of the test's own, used before the sound API starts. Insert counts as the first use
    // and AddUse makes it 2, so wave 7 survives one release and goes with the next.
    SampleManager samples;
    samples.Insert(7, AllocSampleData(16));
    ASSERT_TRUE(samples.AddUse(7));
    samples.ReleaseUse(7);
    ASSERT_EQ(samples.Find(7), 0) << "one user left";
    EXPECT_EQ(samples.At(0).second, 1);
    samples.ReleaseUse(9);
    EXPECT_EQ(samples.Count(), 1u) << "an unknown wave number touches nothing";
    samples.ReleaseUse(7);
    EXPECT_EQ(samples.Find(7), -1);

    int32_t first = AddStatic(100);
    int32_t second = AddStatic(100);
    ASSERT_EQ(Init(), 0);
    SoundVoice* a = Loaded(first);
    SoundVoice* b = Loaded(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    IIPM& instances = SoundManager::Instance()->Instances();
    // The match is by voice pointer, so only the entry that holds b loses its voice.
    instances.ClearVoice(b);
    EXPECT_EQ(instances.FindVoice(first), a) << "another voice's entry stays";
    EXPECT_EQ(instances.FindVoice(second), nullptr);
    EXPECT_NE(instances.FindHeader(second), nullptr) << "the header stays entered";
    // The second entry holds no voice by now, so null is passed while an entry with a null voice
    // exists; both voices must still release normally afterwards.
    instances.ClearVoice(nullptr);
    for (SoundVoice* v : {a, b})
        EXPECT_EQ(SoundApiReleaseVoice(v), 0);
}

TEST_F(SoundLoaderTest, AFullFixedInstanceIndexRefusesNewIdsAfterItsWarning)
{
    int32_t a = AddStatic(100);
    int32_t b = AddStatic(100);
    int32_t c = AddStatic(100);
    // The fourth and fifth values, 2 and 1, give the instance index room for two ids and forbid it
    // to grow.
    SoundSettings settings{28, 0, 0, 2, 1, 0, 0};
    ASSERT_EQ(Init(&settings), 0);
    SoundVoice* va = Loaded(a);
    SoundVoice* vb = Loaded(b);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(backend->Stdout().find("IIPM"), std::string::npos);
    // Another voice of an id already entered takes no new place, so it can be made while the index
    // is full.
    SoundVoice* again = Loaded(a);
    EXPECT_NE(again, nullptr) << "an id already in the index";
    EXPECT_EQ(Loaded(c), nullptr);
    // Loaded shows a refusal only as null; the direct call gives its code, -6, and leaves the
    // pointer null.
    SoundVoice* refused = nullptr;
    EXPECT_EQ(SoundManager::Instance()->CreateVoice(c, &refused), -6);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(backend->Stdout().find("WARNING:  IIPM() Vector Growth.  Memory Fragmentation is probable!\n"),
              std::string::npos);
    for (SoundVoice* v : {va, vb, again})
        SoundApiReleaseVoice(v);
}

TEST_F(SoundLoaderTest, AFullSampleIndexWarnsAndStillGrowsUnlessFixed)
{
    int32_t a = AddStatic(100);
    int32_t b = AddStatic(100);
    // The sixth value gives the sample index room for one wave, and the 0 after it allows growth.
    // The samples use waves 100 and 101, so the second one needs a new entry.
    SoundSettings settings{28, 0, 0, 0, 0, 1, 0};
    ASSERT_EQ(Init(&settings), 0);
    Loaded(a);
    Loaded(b);
    EXPECT_EQ(SoundManager::Instance()->Samples().Count(), 2u);
    EXPECT_NE(backend->Stdout().find("WARNING:  SampleManager() Vector Growth.  Memory Fragmentation is probable!\n"),
              std::string::npos);
}

} // namespace

namespace {

using namespace SoundTest;

TEST(SoundIndex, BinarySearchFindsEveryKeyAndInsertionKeepsTheOrder)
{
    IIPM index;
    // Room for 4 against 11 keys, so the insertions must grow the index as well as keep it sorted.
    index.Init(4, false);
    std::vector<int32_t> keys = {50, 7, 93, 1, 64, 22, 8, 100, 0, 35, 71};
    for (int32_t k : keys)
        index.InsertOrSetVoice(k, nullptr, nullptr);
    // Binary search depends on this order. The strict comparison also rules out a key entered
    // twice.
    for (size_t i = 1; i < index.Count(); ++i)
        EXPECT_LT(index.At(i - 1).key, index.At(i).key);
    for (int32_t k : keys)
        EXPECT_EQ(index.At(size_t(index.Find(uint32_t(k)))).key, uint32_t(k));
    // Missing keys from gaps inside the range and from beyond the largest key, 100.
    for (int32_t k : {2, 49, 101, 1000})
        EXPECT_EQ(index.Find(uint32_t(k)), -1);
    // Searched without a call to Init: an empty index answers -1 like any missing key.
    IIPM empty;
    EXPECT_EQ(empty.Find(3), -1);
}

class SoundBudgetTest : public SoundFixture {
};

TEST_F(SoundBudgetTest, HeldBackSamplesLoadOnlyWhenABudgetLetsAPlayAskForThem)
{
    // This flag holds the sample back even when the voice is created in complete mode, so its
    // state after Loaded is held back, not ready.
    int32_t later = AddStatic(2500, Tools::SampleFileWriter(0), kSampleLoadAtStart);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(later);
    EXPECT_EQ(v->m_header->m_loadState, kSampleHeldBack);
    EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), -500) << "no budget: a direct play never loads it";
    EXPECT_EQ(SoundApiReleaseVoice(v), 0);
    // A new budget needs a new start. The bank file and the mounted archive outlast the shutdown,
    // so SoundApiInit is called directly and nothing is written again.
    SoundManager::Shutdown();

    // With a budget smaller than the sample the play queues its load and starts it once loaded.
    ASSERT_EQ(SoundApiInit(bankPath.c_str(), 44100, 20.0f, 1000, nullptr), 0);
    v = Loaded(later);
    EXPECT_EQ(v->m_header->m_loadState, kSampleHeldBack);
    // The play is accepted before the data is there: the sample moves from held back to needing
    // data, and the updates below do the reading and then start the voice.
    EXPECT_EQ(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(v->m_header->m_loadState, kSampleNeedsData);
    for (int i = 0; i < 6 && !v->IsReady(); ++i)
        Update();
    EXPECT_TRUE(v->IsReady());
    EXPECT_EQ(v->m_state, kVoicePlaying) << "started as soon as it was loaded";
    EXPECT_TRUE(Recorded("#1.Play(once)"));
}

// A sample is held back when its size is equal to the budget, not only when it is larger: 5044
// bytes wait under a budget of 5044 and load under 5045.
TEST_F(SoundBudgetTest, AStaticSampleThatExactlyFillsTheBudgetIsHeldBack)
{
    int32_t id = AddStatic(2500);
    // The first start serves to write and mount the files; each budget below then gets a start and
    // a shutdown of its own.
    ASSERT_EQ(Init(), 0);
    SoundManager::Shutdown();
    // The whole wave file counts against the budget, headers included: 2500 * 2 + 44 = 5044 bytes.
    const int32_t size = int32_t(Wave(2500).size());
    for (int32_t budget : {size, size + 1}) {
        SCOPED_TRACE(budget);
        ASSERT_EQ(SoundApiInit(bankPath.c_str(), 44100, 20.0f, budget, nullptr), 0);
        SoundVoice* v = Loaded(id);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_header->m_loadState == kSampleHeldBack, budget == size);
        EXPECT_EQ(SoundApiReleaseVoice(v), 0);
        SoundManager::Shutdown();
    }
}

} // namespace
