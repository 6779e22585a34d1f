/*
 * Checks how a composite voice picks, starts, repeats and releases its child voices, for the
 * composite kinds 128 to 131, 135 and 137. A test adds the children and the composite to the bank,
 * calls Init(), takes the voice from Loaded() and then plays it and steps it with Update().
 * Results are read in two places: the state of the voice (its children table, the current round,
 * m_state) and the platform calls that the shadow sound backend records. Since a sound is
 * recognised by its buffer size, children used in one test need different lengths.
 */
#include "tests/App/Sound/SoundFixture.h"

#include <functional>
#include <set>

#include "App/Sound/CompositeState.h"
#include "App/Sound/StreamState.h"
#include "Platform/Sound/ShadowDirectSound.h"

namespace {

using namespace SoundTest;

// Children are mono 16-bit tones; each has its own length, so the size of the
// buffer made for it tells which child sounds.
class CompositeSoundTest : public SoundFixture {
protected:
    static Tools::SampleFileWriter Loops(int32_t loopCount)
    {
        Tools::SampleFileWriter w(0);
        w.BaseBlock().loopCount = loopCount;
        return w;
    }

    static Tools::SampleBaseBlock Base(int32_t loopCount)
    {
        Tools::SampleBaseBlock base;
        base.loopCount = loopCount;
        return base;
    }

    // A static child of `frames` frames (2 bytes each).
    int32_t Child(uint32_t frames, int32_t loopCount = 1, uint32_t flags = 0)
    {
        return AddStatic(frames, Loops(loopCount), flags);
    }

    // Looks for the size in the recorded platform calls, so it stays true once the buffer has been
    // made, even after the child has ended. With 300 frames the text is ", 600 bytes,"; the
    // leading comma and space keep it from matching a size such as 1600.
    bool Created(uint32_t frames) const
    {
        return !Calls(", " + std::to_string(2 * frames) + " bytes,").empty();
    }

    // Sound ids of the round's children, in order.
    static std::vector<int32_t> Round(SoundVoice* v)
    {
        // Reads m_composite without a check, so the voice has to be a composite that has loaded.
        // The round holds the children chosen for the current pass, not the whole children table.
        std::vector<int32_t> ids;
        for (SoundVoice* child : v->m_composite->round)
            ids.push_back(child->m_header->m_soundId);
        return ids;
    }

    // The limit turns a voice that never ends into a failure instead of a hang. The ASSERT leaves
    // just this helper, so the calling test runs on after a failure here. A voice that is idle
    // already gets no Update at all.
    void UpdateUntilIdle(SoundVoice* v, int limit = 200)
    {
        for (int i = 0; i < limit && v->m_state != kVoiceIdle; ++i)
            Update();
        ASSERT_EQ(v->m_state, kVoiceIdle);
    }

    // A streamed sample whose data is `bytes` bytes of one value.
    int32_t AddStreamOf(uint32_t bytes, uint8_t value)
    {
        // The id is taken from the bank count before the sample is added, so nothing may be added
        // to the bank between here and AddSample(). The wave gets its own number, 100 above the
        // id.
        int32_t id = int32_t(bank.Count());
        members[NumberedName(100 + id, ".wav")] =
            Tools::WaveFileWriter(1, kRate, 16).Data(std::vector<uint8_t>(bytes, value)).Build();
        Tools::SampleFileWriter sample(32);
        // DataSize gets the size of the whole built wave file, not the `bytes` of sound in it.
        sample.WaveNumber(100 + id).DataSize(uint32_t(members[NumberedName(100 + id, ".wav")].size()));
        return AddSample(32, sample);
    }
};

// One set of weights with the rule that maps a raw Random() value to the index of the expected
// child.
struct WeightCase {
    const char* name;
    std::vector<int32_t> weights;
    // The candidate picked for the first draw of the play.
    std::function<size_t(int32_t)> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in messages instead
// of the raw bytes, so it has to stay in the namespace of WeightCase.
void PrintTo(const WeightCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompositeWeightTest : public CompositeSoundTest, public ::testing::WithParamInterface<WeightCase> {
};

// Kind 129 plays one child per round. The draw is reduced by each weight in turn, and the first
// child that leaves nothing is taken: with weights 1, 1, 2 and r = 3 the rest goes 2, 1, -1, so
// the third child wins, while r = 1 drops to 0 at the first.
TEST_P(CompositeWeightTest, OneOfPicksByWeightAfterWhoseSubtractionNothingIsLeft)
{
    const WeightCase& c = GetParam();
    std::vector<std::vector<int32_t>> entries;
    std::vector<int32_t> ids;
    for (size_t i = 0; i < c.weights.size(); ++i) {
        ids.push_back(Child(uint32_t(400 + 100 * i)));
        entries.push_back({ids.back(), c.weights[i]});
    }
    int32_t composite = AddComposite(129, {}, entries);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_NE(v->m_composite, nullptr);
    std::set<size_t> seen;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        // This draw uses up the first random number of the seed. Seeding again below lets the play
        // draw the same number; without that it would get the second one and the prediction would
        // not hold.
        size_t expected = c.expected(Random());
        SeedRandom(seed);
        ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
        EXPECT_EQ(Round(v), std::vector<int32_t>{ids[expected]});
        seen.insert(expected);
        // The voice has to be idle before the next pass, so that the next play begins a round of
        // its own with the first draw of its seed.
        UpdateUntilIdle(v);
    }
    // The set is filled from the predictions, so this guards the test itself: the forty seeds must
    // lead to each child at least once, or a branch of the rule would go untested.
    EXPECT_EQ(seen.size(), c.weights.size()) << "forty plays reach every child";
}

// Equal weights follow a shorter rule than the subtraction: the index is the draw modulo the
// number of children. With 3, 3, 3 a draw of 1 gives the second child, where subtracting weights
// would give the first.
INSTANTIATE_TEST_SUITE_P(
    Weights, CompositeWeightTest,
    ::testing::Values(
        // r = Random % 4: 0 and 1 the first, 2 the second, 3 the third.
        WeightCase{"OneOneTwo", {1, 1, 2}, [](int32_t r) { return size_t(r % 4 <= 1 ? 0 : r % 4 == 2 ? 1 : 2); }},
        WeightCase{"Equal", {3, 3, 3}, [](int32_t r) { return size_t(r % 3); }},
        // A weight of 0 first in line still wins r = 0.
        WeightCase{"ZeroFirst", {0, 5}, [](int32_t r) { return size_t(r % 5 == 0 ? 0 : 1); }}),
    [](const ::testing::TestParamInfo<WeightCase>& info) { return std::string(info.param.name); });

// Kind 130 goes through its children in cycles. Order within a cycle is left open: three plays are
// gathered in a set, and a child played twice would leave the set one short. Repeating for three
// cycles shows that the memory of played children starts afresh after each.
TEST_F(CompositeSoundTest, OneOfWithoutRepetitionPlaysEachChildOncePerCycle)
{
    std::vector<int32_t> ids = {Child(300), Child(400), Child(500)};
    int32_t composite = AddComposite(130, {}, {{ids[0], 1}, {ids[1], 1}, {ids[2], 1}});
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::set<int32_t> played;
        for (int play = 0; play < 3; ++play) {
            ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
            ASSERT_EQ(Round(v).size(), 1u);
            played.insert(Round(v)[0]);
            UpdateUntilIdle(v);
        }
        EXPECT_EQ(played, std::set<int32_t>(ids.begin(), ids.end())) << "cycle " << cycle;
    }
}

// Kind 128 starts its children together, so both buffers exist right after the play, before any
// Update.
TEST_F(CompositeSoundTest, AllPlaysEveryChildThatPassesItsChance)
{
    int32_t a = Child(300);
    int32_t b = Child(400);
    int32_t composite = AddComposite(128, {}, {{a}, {b}});
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Round(v), (std::vector<int32_t>{a, b}));
    EXPECT_TRUE(Created(300) && Created(400));
    EXPECT_EQ(v->m_header->m_liveCount, 1);
    EXPECT_EQ(v->m_composite->children[0]->m_playedMarker, 1);
    UpdateUntilIdle(v);
    // Finished children leave the round, so an idle composite has an empty one, although its
    // children table still holds the voices for the next play.
    EXPECT_TRUE(v->m_composite->round.IsEmpty());

    // A child that never passes its chance stays silent.
    SoundApiSetVoiceParam(v->m_composite->children[1], kParamProbability, -1.0f, 0.0f);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Round(v), std::vector<int32_t>{a});
    UpdateUntilIdle(v);
}

// Each round makes a new buffer for the child, so the number of 600-byte buffers (300 frames of 2
// bytes) equals the number of rounds. The sample is written by hand because it needs a loop count
// and an interval as well as its child table.
TEST_F(CompositeSoundTest, ALoopCountRepeatsTheRoundAfterTheInterval)
{
    int32_t a = Child(300);
    Tools::SampleFileWriter sample(128);
    sample.BaseBlock().loopCount = 3;
    sample.Interval(0.2f, 0.0f).ChildTable({}, {{a}});
    int32_t composite = AddSample(128, sample);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    for (int i = 0; i < 60; ++i)
        Update();
    EXPECT_EQ(Calls(", 600 bytes,").size(), 3u) << "three rounds of one child";
    EXPECT_EQ(v->m_state, kVoiceIdle);
}

// Follows one repeat through its states: the composite goes from scheduled to playing and assigns
// a child in the same Update, and the child reaches the platform one Update later.
TEST_F(CompositeSoundTest, AScheduledRoundChoosesOnceAndStartsWithTheNextUpdate)
{
    // Polyphony 0 lets rounds repeat at the interval while they run; a round
    // that was scheduled still chooses its child only once.
    int32_t a = Child(300);
    int32_t b = Child(400);
    Tools::SampleFileWriter sample(129);
    sample.BaseBlock().loopCount = 3;
    sample.Interval(0.2f, 0.0f).ChildTable({}, {{a, 1}, {b, 1}});
    int32_t composite = AddSample(129, sample);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    int i = 0;
    for (; i < 40 && v->m_state != kVoiceScheduled; ++i)
        Update();
    ASSERT_EQ(v->m_state, kVoiceScheduled);
    // Counted while the round is still scheduled, so that the comparison after the loop covers the
    // very Update in which the state changes.
    size_t plays = Calls("Play(once)").size();
    for (i = 0; i < 40 && v->m_state == kVoiceScheduled; ++i)
        Update();
    EXPECT_EQ(v->m_state, kVoicePlaying);
    ASSERT_EQ(v->m_composite->round.Count(), 1u) << "one child chosen for the round";
    EXPECT_EQ(v->m_composite->round[0]->m_state, kVoiceAssigned) << "assigned, not started yet";
    EXPECT_EQ(Calls("Play(once)").size(), plays);
    Update();
    EXPECT_EQ(Calls("Play(once)").size(), plays + 1);
    UpdateUntilIdle(v);
    EXPECT_EQ(Calls("Play(once)").size(), 3u) << "three rounds, one child each";
}

// In kind 131 the round holds both children from the start, but the second stays assigned, without
// a buffer, until the first has ended and left the round. At 22050 Hz, 3000 frames last 3000 /
// 22050 = 0.136 s, which the ten updates below must cover.
TEST_F(CompositeSoundTest, SequencePlaysItsChildrenOneAfterAnother)
{
    int32_t a = Child(3000); // 136 ms
    int32_t b = Child(3100);
    int32_t composite = AddComposite(131, {}, {{a}, {b}});
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Round(v), (std::vector<int32_t>{a, b}));
    EXPECT_TRUE(Created(3000));
    EXPECT_FALSE(Created(3100)) << "the second waits for the first";
    EXPECT_EQ(v->m_composite->round[1]->m_state, kVoiceAssigned);
    for (int i = 0; i < 10 && !Created(3100); ++i)
        Update();
    EXPECT_TRUE(Created(3100));
    EXPECT_EQ(Round(v), std::vector<int32_t>{b});
    UpdateUntilIdle(v);
}

// Each child entry gives its id and the switch value it wants; the composite itself starts with
// switch 5 at 1. With kSampleLoadAtStart it keeps voices just for matching children, so a new
// value has to release one child and make the other.
TEST_F(CompositeSoundTest, SwitchesChooseChildrenAndAChangeRestartsAnEndlessOne)
{
    // Switch 5 selects: A with 1, B with 2; both loop for ever.
    int32_t a = Child(3000, 0);
    int32_t b = Child(3100, 0);
    int32_t composite = AddComposite(128, {{5, 1}}, {{a, 1}, {b, 2}}, kSampleLoadAtStart);
    int32_t plain = Child(100);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_NE(v->m_composite->children[0], nullptr);
    EXPECT_EQ(v->m_composite->children[1], nullptr) << "a switch-driven composite makes only the matching";
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update(2);
    EXPECT_TRUE(Created(3000));
    EXPECT_FALSE(Created(3100));

    // A composite without a switch 9 answers -303, while a sound that is no composite at all
    // answers -4.
    EXPECT_EQ(SoundApiSetVoiceSwitch(v, 9, 1), -303);
    EXPECT_EQ(SoundApiSetVoiceSwitch(Loaded(plain), 5, 1), -4);
    EXPECT_EQ(SoundApiSetVoiceSwitch(v, 5, 2), 0);
    // The table entry is cleared at once, before any Update, while the replaced child may still be
    // fading. That is why the round and the release of its voice are checked after the loop.
    EXPECT_EQ(v->m_composite->children[0], nullptr);
    ASSERT_NE(v->m_composite->children[1], nullptr);
    for (int i = 0; i < 10 && !Created(3100); ++i)
        Update();
    EXPECT_TRUE(Created(3100)) << "the second child starts";
    EXPECT_EQ(Round(v), std::vector<int32_t>{b}) << "the first has faded and gone";
    EXPECT_EQ(v->m_state, kVoicePlaying);
    EXPECT_EQ(SoundManager::Instance()->Instances().FindVoice(a), nullptr) << "released";
    // The child loops for ever, so without this stop the composite would never become idle and
    // UpdateUntilIdle() would run into its limit.
    EXPECT_EQ(SoundApiStopVoice(v, 0.0f), 0);
    UpdateUntilIdle(v);
}

// Under the looser matching, used without kSampleEraseWhenDone, a 0 in the child entry is a
// wildcard: the second child is present with the switch at 1 and at 2.
TEST_F(CompositeSoundTest, AChildWhoseSwitchValueIsZeroMatchesAnyValue)
{
    int32_t a = Child(3000, 0);
    int32_t any = Child(3200, 0);
    int32_t composite = AddComposite(128, {{5, 1}}, {{a, 1}, {any, 0}}, kSampleLoadAtStart);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    EXPECT_NE(v->m_composite->children[0], nullptr);
    EXPECT_NE(v->m_composite->children[1], nullptr);
    EXPECT_EQ(SoundApiSetVoiceSwitch(v, 5, 2), 0);
    EXPECT_EQ(v->m_composite->children[0], nullptr);
    EXPECT_NE(v->m_composite->children[1], nullptr) << "its 0 matches 2 as well";
}

// For kind 129 the entry holds id, weight and then the switch value. Both flags together give
// strict matching with voices made on demand: the switch starts at 0, which matches neither 1 nor
// 2, so no child exists until a value is set.
TEST_F(CompositeSoundTest, StrictMatchingNeedsEverySwitchAndForgetsThemAfterAPlay)
{
    int32_t a = Child(300);
    int32_t b = Child(400);
    int32_t composite = AddComposite(129, {{1, 0}}, {{a, 1, 1}, {b, 1, 2}}, kSampleLoadAtStart | kSampleEraseWhenDone);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    EXPECT_EQ(v->m_composite->children[0], nullptr);
    EXPECT_EQ(v->m_composite->children[1], nullptr);
    EXPECT_EQ(SoundApiSetVoiceSwitch(v, 1, 2), 0);
    EXPECT_EQ(v->m_composite->children[0], nullptr);
    ASSERT_NE(v->m_composite->children[1], nullptr);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Round(v), std::vector<int32_t>{b});
    UpdateUntilIdle(v);
    // The slot returns to 0 once the play has ended, and the child is released with it, so a
    // caller has to set the switch again before each play.
    EXPECT_EQ(v->m_composite->SlotValue(0), 0);
    EXPECT_EQ(v->m_composite->children[1], nullptr) << "nothing matches until a switch is set again";
}

// kSampleEraseWhenDone without kSampleLoadAtStart changes the choice made at play time, not which
// voices exist. Under it a 0 stands for an unset switch and no longer for any value.
TEST_F(CompositeSoundTest, FlagTwoAloneMatchesStrictlyWhenTheChildrenAreChosen)
{
    // Not switch-driven: every child is made, and the choice matches strictly.
    int32_t a = Child(300);
    int32_t b = Child(400);
    int32_t composite = AddComposite(128, {{1, 0}}, {{a, 1}, {b, 0}}, kSampleEraseWhenDone);
    int32_t noSwitches = AddComposite(128, {}, {{a}, {b}}, kSampleEraseWhenDone);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_NE(v->m_composite->children[0], nullptr);
    ASSERT_NE(v->m_composite->children[1], nullptr);
    // Playing succeeds even though no child is chosen; the composite then runs with an empty round
    // and still has to be updated to idle before it is played again.
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_TRUE(Round(v).empty()) << "the switch is not set";
    UpdateUntilIdle(v);
    EXPECT_EQ(SoundApiSetVoiceSwitch(v, 1, 1), 0);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    EXPECT_EQ(Round(v), std::vector<int32_t>{a}) << "a child's 0 is no match for a set switch";
    UpdateUntilIdle(v);
    EXPECT_EQ(v->m_composite->SlotValue(0), 1) << "only a switch-driven composite forgets its switches";

    SoundVoice* w = Loaded(noSwitches);
    ASSERT_GE(SoundApiPlayVoice(w, kAnyChannel), 0);
    EXPECT_TRUE(Round(w).empty()) << "without switches nothing matches strictly";
    UpdateUntilIdle(w);
}

// A child flagged kSampleTail is left out of the normal round and is started by the stop itself,
// so its buffer exists before the next Update.
TEST_F(CompositeSoundTest, ATailChildSoundsOnlyWhenTheCompositeIsStopped)
{
    int32_t body = Child(22050, 0);
    int32_t tail = Child(2000, 1, kSampleTail);
    int32_t composite = AddComposite(128, {}, {{body}, {tail}});
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(composite);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update(3);
    EXPECT_FALSE(Created(2000));
    EXPECT_EQ(SoundApiStopVoice(v, 0.0f), 0);
    EXPECT_TRUE(Created(2000)) << "played by the stop";
    SoundVoice* tailVoice = v->m_composite->children[1];
    EXPECT_EQ(tailVoice->m_channel, 1) << "on a channel of its own";
    UpdateUntilIdle(v);
    // The tail runs on its own channel, so the composite being idle does not show that the tail
    // has ended; both are waited for.
    UpdateUntilIdle(tailVoice);
    // The endless body is not started with Play(once), so the single recorded call belongs to the
    // tail.
    EXPECT_EQ(Calls("Play(once)").size(), 1u) << "once";
    // Stopping a voice that stands idle plays no tail.
    EXPECT_EQ(SoundApiStopVoice(v, 0.0f), -206);
    EXPECT_EQ(Calls("Play(once)").size(), 1u);
}

// In kind 135 the second word of an entry is the index of the entry that follows it: a leads to 1,
// which is b, and b leads to 0, which is a again. The segments are written one behind the other
// into one stream buffer.
TEST_F(CompositeSoundTest, AChainPlaysItsSegmentsInOneRingAndLoopsBack)
{
    int32_t a = AddStreamOf(30000, 0x11);
    int32_t b = AddStreamOf(20000, 0x22);
    int32_t chain = AddComposite(135, {}, {{a, 1}, {b, 0}});
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(chain);
    ASSERT_NE(v->m_composite, nullptr);
    SoundVoice* first = v->m_composite->children[0];
    SoundVoice* second = v->m_composite->children[1];
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_parent, v);
    // The same code as for a streamed sample.
    EXPECT_EQ(SoundApiQuerySample(chain), -603);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    // Goes through the current segment on each call, because the segment changes while the chain
    // plays. The explicit reference return type avoids copying the whole ring each time.
    auto ring = [v]() -> const std::vector<uint8_t>& {
        return static_cast<Platform::ShadowSoundBuffer*>(
                   static_cast<IDirectSoundBuffer*>(v->m_composite->segment->m_stream->wave.slots[0].buffer))
            ->Bytes();
    };
    // Mono 16-bit at 22050 Hz: the ring of 131072 bytes plays 44100 a second.
    std::vector<int32_t> segments = {v->m_composite->segment->m_header->m_soundId};
    // Runs until the third segment has reached the ring and notes each change of segment on the
    // way. The first covers bytes 0 to 29999, the second 30000 to 49999, and the first begins
    // again at 50000, all within the first lap of the ring.
    for (int i = 0; i < 60 && ring()[50000] != 0x11; ++i) {
        Update();
        int32_t now = v->m_composite->segment->m_header->m_soundId;
        if (now != segments.back())
            segments.push_back(now);
    }
    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(segments.begin(), segments.begin() + 3), (std::vector<int32_t>{a, b, a}))
        << "the last entry leads back to the first";
    EXPECT_EQ(Calls(", 131072 bytes,").size(), 1u) << "one platform buffer";
    const std::vector<uint8_t>& bytes = ring();
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[29999], 0x11);
    EXPECT_EQ(bytes[30000], 0x22) << "without a gap";
    EXPECT_EQ(bytes[49999], 0x22);
    EXPECT_EQ(bytes[50000], 0x11);
    EXPECT_EQ(SoundApiStopVoice(v, 0.0f), 0);
    UpdateUntilIdle(v);
    EXPECT_EQ(SoundApiReleaseVoice(v), 0);
}

// Kind 137 loads the headers of its children without making voices. The count on a goes 1 for the
// group, 2 with a voice of its own, and back to 1 when the group is released; b has no other
// holder, so its header goes with the group.
TEST_F(CompositeSoundTest, PreloadGroupsLoadTheirChildrenAndGiveBackOnlyWhatTheyTook)
{
    int32_t a = Child(300);
    int32_t b = Child(400);
    int32_t counted = AddComposite(137, {}, {{a}, {b}});
    // On this kind kSampleEraseWhenDone means that the group takes no reference on its children,
    // and so has none to give back.
    int32_t uncounted = AddComposite(137, {}, {{a}}, kSampleEraseWhenDone);
    ASSERT_EQ(Init(), 0);
    IIPM& index = SoundManager::Instance()->Instances();
    SoundVoice* group = Loaded(counted);
    SampleHeader* ha = index.FindHeader(a);
    ASSERT_NE(ha, nullptr);
    ASSERT_NE(index.FindHeader(b), nullptr);
    EXPECT_TRUE(ha->IsReady());
    EXPECT_EQ(index.FindVoice(a), nullptr) << "headers without voices";
    EXPECT_EQ(ha->m_referenceCount, 1);
    SoundVoice* own = Loaded(a);
    EXPECT_EQ(ha->m_referenceCount, 2);
    EXPECT_EQ(SoundApiReleaseVoice(group), 0);
    EXPECT_EQ(index.FindHeader(b), nullptr) << "the group's reference was b's last";
    ASSERT_EQ(index.FindHeader(a), ha) << "a voice still holds a";
    EXPECT_EQ(ha->m_referenceCount, 1);

    SoundVoice* loose = Loaded(uncounted);
    EXPECT_EQ(ha->m_referenceCount, 1) << "an uncounted preload takes nothing";
    EXPECT_EQ(SoundApiReleaseVoice(loose), 0);
    EXPECT_EQ(SoundApiReleaseVoice(own), 0);
}

// The sample names itself twice, so each level of the tree would have twice as many voices as the
// one above, without end. Loading must stop at a limit and still return a voice that can be
// played.
TEST_F(CompositeSoundTest, CompositesThatNameThemselvesAreCutWithALogLine)
{
    // The id the composite is about to get, read before it is added so that its own entries can
    // name it.
    int32_t self = int32_t(bank.Count());
    AddComposite(128, {}, {{self}, {self}});
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(self);
    ASSERT_NE(v, nullptr);
    EXPECT_LE(v->m_composite->treeVoices, 512);
    EXPECT_NE(backend->Stdout().find("composite tree too deep or too large"), std::string::npos);
    ASSERT_GE(SoundApiPlayVoice(v, kAnyChannel), 0);
    Update(3);
    EXPECT_EQ(SoundApiReleaseVoice(v), 0);
    EXPECT_EQ(SoundManager::Instance()->Instances().FindHeader(self), nullptr) << "every voice of the tree went";
}

// A table that is refused still yields a voice, of the kind kSoundFailed, so callers cannot rely
// on a null pointer to notice a bad sample.
TEST_F(CompositeSoundTest, ChildTablesThatDoNotFitTheirCountsFailTheSample)
{
    Tools::SampleFileWriter sample(129);
    sample.Children(4, 1).Words({1, 1, 7, 1});
    int32_t id = AddSample(129, sample);
    ASSERT_EQ(Init(), 0);
    SoundVoice* v = Loaded(id);
    EXPECT_EQ(v->Kind(), kSoundFailed);
    EXPECT_NE(backend->Stdout().find("the child table does not fit its counts"), std::string::npos);
}

} // namespace
