/*
 * Checks how a list of sound entries creates, starts, places, culls, suspends and erases voices
 * for actors, particles, levels and the game. The list asks a fake world for positions, listeners
 * and the sound variant, and reports finished sounds back to it, where they are recorded for
 * comparison. Tests add their samples first, then start the sound system, then play references and
 * advance a simulated clock. Each simulated frame updates the sound system before the list, so the
 * list's pass works on the voice states that update left behind. Entries are addressed by
 * reference or by a non-zero key, and many checks read the voice itself to see what reached the
 * sound API.
 */
#include "tests/App/Sound/SoundFixture.h"

#include <map>

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/ActorSoundWorld.h"
#include "App/Sound/CompositeState.h"
#include "App/Sound/SoundSystem.h"

namespace {

using namespace SoundTest;

// Levels and actors are addresses here; listeners are points, and a point
// in a listener's space is the point less the listener's position.
class FakeWorld : public ActorSoundWorld {
public:
    struct Fired {
        // Holds an Actor or a Level address and is compared by address alone, so both kinds of
        // cause share one record.
        const void* where;
        int32_t key;
        // The tests expect 0 from an actor's list, 1 from a level's list and 2 from the game's
        // list.
        int32_t origin;
        bool operator==(const Fired& o) const { return where == o.where && key == o.key && origin == o.origin; }
    };

    Level* CurrentLevel() override { return current; }
    // Looking up a level that has no entry inserts an empty vector, so it reports zero listeners
    // rather than failing.
    int32_t ListenerCount(Level* level) override { return int32_t(listeners[level].size()); }
    // The index is not checked; it must be below ListenerCount for the same level.
    Vec3 ListenerPosition(Level* level, int32_t index) override { return listeners[level][size_t(index)]; }
    Vec3 ToListenerSpace(Level* level, int32_t index, const Vec3& point) override
    {
        Vec3 local = point;
        local -= listeners[level][size_t(index)];
        return local;
    }
    // Every actor counts as being in the current level, whichever pointer is passed.
    Level* LevelOf(Actor*) override { return current; }
    Vec3 PositionOf(Actor* actor) override { return positions[actor]; }
    // The three components differ, so a check on one axis would notice swapped components.
    Vec3 VelocityOf(Actor*) override { return Vec3{1.0f, 2.0f, 3.0f}; }
    Vec3 HotPointPosition(Actor*, int32_t hotPoint) override { return Vec3{float(hotPoint), 0.0f, 0.0f}; }
    // Actor and level causes go into the same vector, which keeps the order in which they were
    // raised.
    void FireSoundCause(Actor* actor, int32_t key, int32_t origin) override { fired.push_back({actor, key, origin}); }
    void FireSoundCauseOnLevel(Level* level, int32_t key, int32_t origin) override
    {
        fired.push_back({level, key, origin});
    }
    int32_t SoundVariant() override { return variant; }

    Level* current = nullptr;
    std::map<Level*, std::vector<Vec3>> listeners;
    std::map<Actor*, Vec3> positions;
    std::vector<Fired> fired;
    int32_t variant = 1;
};

// Gives each test one actor in one level, one listener at the origin and an empty list. The sound
// system is not started here, because samples have to be added before Start mounts and opens the
// bank.
class ActorSoundListTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ActorSoundList::SetWorld(&world);
        world.current = level;
        // Exactly one listener matters: with a second one sounds are no longer culled by range.
        world.listeners[level] = {Vec3{0, 0, 0}};
    }

    void TearDown() override
    {
        // The list is emptied while the sound system still runs. The world pointer is static, so
        // it is reset before this fixture's world is destroyed; otherwise it would dangle into the
        // next test.
        list.Clear();
        ActorSoundList::SetWorld(nullptr);
        system.Shutdown();
        SoundFixture::TearDown();
    }

    // Returns the system's start code, 0 on success. Call it after the last sample is added, since
    // mounting comes first and the bank is opened from what was mounted.
    int32_t Start()
    {
        Mount();
        return system.Start(bankPath.c_str());
    }

    // A 3D static sample (the voice keeps a position).
    int32_t Add3D(uint32_t frames, int32_t loopCount, uint32_t flags = 0)
    {
        Tools::SampleFileWriter w(0);
        w.BaseBlock().loopCount = loopCount;
        w.Block3D({0, 0, 0, 1, 100});
        return AddStatic(frames, w, kSample3D | flags);
    }

    static SoundRef Ref(const char* text)
    {
        SoundRef ref;
        EXPECT_TRUE(ref.Parse(text));
        return ref;
    }

    // Makes a reference with no switch pairs. The id is narrowed to 16 bits, so it must fit; -1
    // stands for no sound.
    static SoundRef RefTo(int32_t id)
    {
        SoundRef ref;
        ref.soundId = int16_t(id);
        return ref;
    }

    // A sound update and the actor's pass, as a frame runs them.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Time moves first so that the update sees 50 ms gone by; the list then reacts to
            // voices that ended in that step. Swapping the last two calls would make the list lag
            // one frame behind.
            backend->AdvanceClock(50 * kMs);
            system.Update();
            list.UpdateForActor(actor);
        }
    }

    // Moves the sound API's listener and leaves the fake world's listeners where they are, so the
    // listener count the list sees does not change.
    void MoveListener(float x)
    {
        SoundListener l = DefaultSoundListener();
        l.position[0] = x;
        SoundApiSetListener(kListenerPosition, &l);
    }

    // Reads the position back from the voice rather than from the list's entry, which shows that
    // the value was really passed on.
    static Vec3 Position(SoundVoice* voice)
    {
        float at[3] = {};
        SoundApiGetVoice3D(voice, k3DPosition, at);
        return Vec3{at[0], at[1], at[2]};
    }

    // Declared ahead of the system and the list, so it is destroyed after both.
    FakeWorld world;
    int levelTag = 0;
    int actorTag = 0;
    // The address of an int serves as a unique, non-null handle. It may be compared and used as a
    // map key but must not be dereferenced as a Level; the same holds for the actor.
    Level* level = reinterpret_cast<Level*>(&levelTag);
    Actor* actor = reinterpret_cast<Actor*>(&actorTag);
    SoundSystem system;
    ActorSoundList list;
};

// One text and what parsing it must give. When ok is false the id is ignored, because the test
// then expects the old id to remain, and pairs must be empty.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    int16_t id;
    std::vector<std::pair<int, int>> pairs;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of the raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoundRefParseTest : public ::testing::TestWithParam<ParseCase> {
};

TEST_P(SoundRefParseTest, ReadsTheIdAndEverySwitchPair)
{
    const ParseCase& c = GetParam();
    SoundRef ref;
    // A value no case uses, to tell an untouched id from a parsed one: a failed parse leaves 99,
    // while empty or null text succeeds and gives -1.
    ref.soundId = 99;
    EXPECT_EQ(ref.Parse(c.text), c.ok);
    EXPECT_EQ(ref.soundId, c.ok ? c.id : 99);
    // Must be an ASSERT: the loop below indexes pairs by the expected count, which is valid only
    // if the counts agree.
    ASSERT_EQ(ref.pairCount, int8_t(c.pairs.size()));
    for (size_t i = 0; i < c.pairs.size(); ++i) {
        EXPECT_EQ(ref.pairs[i].id, c.pairs[i].first);
        EXPECT_EQ(ref.pairs[i].value, c.pairs[i].second);
    }
}

// The text has to begin with the id, so a leading blank fails, while a blank after the equals sign
// is accepted. A pair needs both numbers: of "V=x V=2 V=2,9" just {2, 9} is kept. Four pairs fit,
// and a fifth is dropped without failing the parse. Case names become test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, SoundRefParseTest,
    ::testing::Values(ParseCase{"TwoPairs", "S=7 V=1,2 V=3,4", true, 7, {{1, 2}, {3, 4}}},
                      ParseCase{"Empty", "", true, -1, {}}, ParseCase{"Null", nullptr, true, -1, {}},
                      ParseCase{"NoId", "V=1,2", false, 0, {}}, ParseCase{"BlankFirst", " S=3", false, 0, {}},
                      ParseCase{"BlankInNumber", "S= 3", true, 3, {}},
                      ParseCase{"UnreadablePartSkipped", "S=5 V=x V=2 V=2,9", true, 5, {{2, 9}}},
                      ParseCase{"FifthPairIgnored", "S=1 V=1,1 V=2,2 V=3,3 V=4,4 V=5,5", true, 1,
                                {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
                      ParseCase{"Negative", "S=-1", true, -1, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(SoundRef, InitAndCopy)
{
    SoundRef ref;
    EXPECT_EQ(ref.soundId, -1);
    EXPECT_EQ(ref.pairCount, 0);
    // Unused pair slots hold 255 in both fields; index 3 is the last of the four slots.
    EXPECT_EQ(ref.pairs[3].id, 255);
    EXPECT_EQ(ref.pairs[3].value, 255);
    ASSERT_TRUE(ref.Parse("S=12 V=4,5"));
    ref.position = Vec3{1, 2, 3};
    SoundRef copy;
    copy.Copy(ref);
    EXPECT_EQ(copy.soundId, 12);
    EXPECT_EQ(copy.pairCount, 1);
    EXPECT_EQ(copy.pairs[0].id, 4);
    EXPECT_EQ(copy.pairs[0].value, 5);
    EXPECT_EQ(copy.position.z, 3.0f);
}

TEST_F(ActorSoundListTest, NothingHappensWhileSoundIsOff)
{
    int32_t id = AddStatic(100);
    Mount();
    EXPECT_EQ(list.Play(RefTo(id), 0, true), nullptr);
    EXPECT_TRUE(list.IsEmpty());
    // A failed start must leave sound off just as no start does, so the Play after it is refused
    // too.
    EXPECT_EQ(system.Start("no such bank"), -2);
    EXPECT_EQ(list.Play(RefTo(id), 0, true), nullptr);
}

// Key 0 means the entry is identified by its reference, and playing it again returns the same
// voice. A non-zero key identifies the entry by itself, and playing on that key again replaces the
// voice.
TEST_F(ActorSoundListTest, EntriesAreFoundByReferenceOrReplacedByKey)
{
    int32_t id = Add3D(22050, 0);
    ASSERT_EQ(Start(), 0);
    SoundVoice* first = list.Play(RefTo(id), 0, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_header->m_loadState, kSampleReady) << "loaded before the call returns";
    EXPECT_EQ(list.Play(RefTo(id), 0, true), first) << "one entry per reference";
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryMade);
    EXPECT_EQ(list.EntryAt(0).radius, 20);
    EXPECT_EQ(first->m_state, kVoiceIdle) << "not started";
    // An id of -1 names no sound, so there is no voice and no entry; starting a key that was not
    // played reports false.
    EXPECT_EQ(list.Play(RefTo(-1), 0, true), nullptr);
    EXPECT_FALSE(list.StartByKey(3));

    // The same reference under key 5 is not merged with the entry of key 0, hence the count of 2
    // further down: one entry without a key and one for key 5.
    SoundVoice* keyed = list.Play(RefTo(id), 5, true);
    ASSERT_TRUE(list.StartByKey(5));
    EXPECT_EQ(keyed->m_state, kVoiceStarting);
    SoundVoice* again = list.Play(RefTo(id), 5, true);
    EXPECT_NE(again, keyed);
    EXPECT_EQ(keyed->m_state, kVoiceStopping) << "stopped at once";
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.StopAndEraseByKey(5, 0.0f));
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(ActorSoundListTest, AStreamedEntryIsReplacedEvenWithoutAKey)
{
    int32_t stream = AddStream(20000);
    ASSERT_EQ(Start(), 0);
    ASSERT_NE(list.Play(RefTo(stream), 0, true), nullptr);
    // Marks the old voice. If the next Play reused it, the volume would read 0.25 instead of a new
    // voice's 1.0.
    ASSERT_TRUE(list.SetVolumeByRef(RefTo(stream), 0.25f, 0, 0.0f));
    SoundVoice* second = list.Play(RefTo(stream), 0, true);
    ASSERT_NE(second, nullptr) << "the old voice went first, so the one voice of the stream is made again";
    float volume = 0.0f;
    SoundApiGetVoiceParam(second, kParamVolume, &volume);
    EXPECT_EQ(volume, 1.0f) << "a new voice, not the old one reused";
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.EntryAt(0).voice, second);
    EXPECT_EQ(SoundApiFindVoice(stream), second);

    // Another key finds no entry, and the stream has its one voice.
    EXPECT_EQ(list.Play(RefTo(stream), 4, true), nullptr);
    // The refused Play leaves no empty entry behind, and the existing one stays.
    EXPECT_EQ(list.Count(), 1u);
    // With a key the entry of that key is replaced.
    ASSERT_TRUE(list.StopAndEraseByRef(RefTo(stream), 0.0f));
    SoundVoice* keyed = list.Play(RefTo(stream), 4, true);
    ASSERT_NE(keyed, nullptr);
    SoundVoice* again = list.Play(RefTo(stream), 4, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.EntryAt(0).voice, again);
    EXPECT_EQ(SoundApiFindVoice(stream), again);
}

TEST_F(ActorSoundListTest, ASoundOutOfRangeStopsWithinFourUpdatesAndStartsAgainInRange)
{
    int32_t id = Add3D(22050, 0);
    ASSERT_EQ(Start(), 0);
    SoundRef ref = RefTo(id);
    SoundVoice* voice = list.Play(ref, 0, true);
    // The last argument is the restart flag, which lets the entry wait and come back instead of
    // finishing.
    ASSERT_TRUE(list.SetRangeByRef(ref, 20, 1));
    ASSERT_TRUE(list.SetOffsetByRef(ref, Vec3{0, 1, 0}));
    world.positions[actor] = Vec3{5, 0, 0};
    ASSERT_TRUE(list.StartByRef(ref));
    Frame();
    EXPECT_EQ(Position(voice).x, 5.0f);
    EXPECT_EQ(Position(voice).y, 1.0f) << "the owner's position plus the offset";
    float velocity[3] = {};
    SoundApiGetVoice3D(voice, k3DVelocity, velocity);
    EXPECT_EQ(velocity[2], 3.0f);

    // The sound is at x = 5, so the distance along x is 25, beyond the radius of 20.
    MoveListener(30.0f);
    int updates = 0;
    // The range test may take a few updates to react. The cap of 8 ends the loop if the state
    // never comes, and the check below then fails with the count.
    for (; updates < 8 && list.EntryAt(0).state != kSoundEntryWaiting; ++updates)
        Frame();
    EXPECT_LE(updates, 4);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryWaiting);
    // Waiting is the entry's state; the voice still needs time to go from stopping to idle.
    Frame(2);
    EXPECT_EQ(voice->m_state, kVoiceIdle);
    Frame(8);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryWaiting) << "waits while out of range";

    // Now 20 - 5 = 15 along x, inside the radius again.
    MoveListener(20.0f);
    for (updates = 0; updates < 8 && list.EntryAt(0).state != kSoundEntryPlaying; ++updates)
        Frame();
    EXPECT_LE(updates, 4);
    EXPECT_NE(voice->m_state, kVoiceIdle);

    // With a second listener (split screen) nothing is culled.
    world.listeners[level].push_back(Vec3{500, 0, 0});
    // At 295 from the sound this would be far out of range for a single listener, yet the entry
    // keeps playing.
    MoveListener(300.0f);
    Frame(8);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryPlaying);
}

TEST_F(ActorSoundListTest, RangeIsASphereOfTheRadiusWhateverItsSize)
{
    int32_t id = Add3D(2205, 0);
    AddStatic(2205);
    ASSERT_EQ(Start(), 0);
    SoundRef ref = RefTo(id);
    list.Play(ref, 0, true);
    list.SetRangeByRef(ref, 200, 1);
    struct Case {
        Vec3 at;
        int16_t radius;
        bool in;
    };
    // {150, 0, 100} is about 180 away and inside 200. {199, 0, 199} is about 281 away and outside,
    // though each axis alone is below 200, so a box test would get it wrong. A distance equal to
    // the radius is already outside. A radius of zero or less means no limit.
    const Case cases[] = {
        {{150, 0, 100}, 200, true},   {{0, 0, 199.5f}, 200, true}, {{199, 0, 199}, 200, false},
        {{0, 200, 0}, 200, false},    {{0, 25, 0}, 20, false},     {{0, 19, 0}, 20, true},
        {{5000, 0, 0}, 0, true},      {{5000, 0, 0}, -3, true},
    };
    for (const Case& c : cases) {
        list.SetRangeByRef(ref, c.radius, 1);
        list.SetPositionByRef(ref, c.at);
        EXPECT_EQ(list.IsInRange(list.EntryAt(0), level), c.in) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    EXPECT_TRUE(list.IsInRange(list.EntryAt(0), nullptr)) << "no level";

    // The offset moves the voice's position by itself.
    list.SetPositionByRef(ref, Vec3{10, 0, 0});
    ASSERT_TRUE(list.SetOffsetByRef(ref, Vec3{0, 1, 2}));
    EXPECT_EQ(Position(list.EntryAt(0).voice).x, 10.0f);
    EXPECT_EQ(Position(list.EntryAt(0).voice).y, 1.0f);
    EXPECT_EQ(Position(list.EntryAt(0).voice).z, 2.0f);

    // A voice without 3D sounds at the reference's position plus the offset.
    int32_t flat = int32_t(bank.Count()) - 1;
    // Ids follow the order of adding, so the last id is that of the sample added without a 3D
    // block.
    SoundRef flatRef = RefTo(flat);
    ASSERT_NE(list.Play(flatRef, 0, true), nullptr);
    list.SetRangeByRef(flatRef, 20, 1);
    list.SetPositionByRef(flatRef, Vec3{0, 0, 15});
    EXPECT_TRUE(list.IsInRange(list.EntryAt(1), level));
    // The offset counts towards the range: 15 + 10 = 25 on z, past the radius of 20.
    list.SetOffsetByRef(flatRef, Vec3{0, 0, 10});
    EXPECT_FALSE(list.IsInRange(list.EntryAt(1), level));
}

TEST_F(ActorSoundListTest, WithSeveralListenersSoundsArePlacedForTheNearestFromTheSecond)
{
    // With several listeners the search begins at index 1. The point 90 is 10 from the listener at
    // 100, giving 90 - 100 = -10. The point -5 is nearest to the origin, but that listener is
    // skipped; the one at -100 is 95 away and the one at 100 is 105 away, so the result is -5 +
    // 100 = 95.
    world.listeners[level] = {Vec3{0, 0, 0}, Vec3{100, 0, 0}, Vec3{-100, 0, 0}};
    EXPECT_EQ(ActorSoundList::PlaceForListeners(level, Vec3{90, 0, 0}).x, -10.0f);
    EXPECT_EQ(ActorSoundList::PlaceForListeners(level, Vec3{-5, 0, 0}).x, 95.0f) << "the first listener is passed over";
    world.listeners[level].resize(1);
    EXPECT_EQ(ActorSoundList::PlaceForListeners(level, Vec3{90, 0, 0}).x, 90.0f);
}

TEST_F(ActorSoundListTest, FinishedKeyedSoundsRaiseTheCauseOnceAndEraseWhenTheSampleSaysSo)
{
    int32_t shortOne = AddStatic(1000);
    int32_t erasing = AddStatic(1100, Tools::SampleFileWriter(0), kSampleEraseWhenDone);
    int32_t plain = AddStatic(1200);
    ASSERT_EQ(Start(), 0);
    list.Play(RefTo(shortOne), 7, true);
    list.Play(RefTo(erasing), 8, true);
    list.Play(RefTo(plain), 0, true);
    ASSERT_TRUE(list.StartByKey(7));
    ASSERT_TRUE(list.StartByKey(8));
    ASSERT_TRUE(list.StartByRef(RefTo(plain)));
    Frame(4);
    // The sound with key 0 ends as well but raises no cause, since there is no key to report.
    EXPECT_EQ(world.fired, (std::vector<FakeWorld::Fired>{{actor, 7, 0}, {actor, 8, 0}}));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryFinished);
    // The erasing sample's entry raised its cause and was then removed, so the entry without a key
    // moved up to index 1.
    EXPECT_EQ(list.EntryAt(1).key, 0);
    EXPECT_EQ(list.EntryAt(1).state, kSoundEntryFinished);
    Frame(4);
    EXPECT_EQ(world.fired.size(), 2u) << "once";

    // A level's list and the game's list fire on the level's actors.
    ActorSoundList levelSounds;
    // This list is local, so it is gone before TearDown shuts the sound system down.
    levelSounds.Play(RefTo(shortOne), 3, true);
    levelSounds.StartByKey(3);
    system.GameSounds()->Play(RefTo(erasing), 4, true);
    system.GameSounds()->StartByKey(4);
    for (int i = 0; i < 4; ++i) {
        Update();
        // The level's list runs ahead of the game's list in each pass, so if both sounds end in
        // the same pass the level's cause is recorded first, as the checks on indexes 2 and 3
        // expect.
        levelSounds.UpdateForLevel(level);
        system.UpdateActorSounds(nullptr, level);
    }
    EXPECT_EQ(world.fired[2], (FakeWorld::Fired{level, 3, 1}));
    EXPECT_EQ(world.fired[3], (FakeWorld::Fired{level, 4, 2}));
    EXPECT_TRUE(system.GameSounds()->IsEmpty());
}

TEST_F(ActorSoundListTest, AParticlesSoundsFollowTheParticleAndRaiseNothing)
{
    int32_t shortOne = Add3D(1000, 1);
    ASSERT_EQ(Start(), 0);
    SoundRef ref = RefTo(shortOne);
    SoundVoice* voice = list.Play(ref, 9, true);
    list.SetOffsetByKey(9, Vec3{0, 0, 1});
    list.StartByKey(9);
    // The frame is spelled out here because Frame would run the actor's pass, which takes position
    // and velocity from the world.
    backend->AdvanceClock(50 * kMs);
    system.Update();
    list.UpdateForParticles(actor, Vec3{4, 5, 6}, Vec3{7, 8, 9});
    EXPECT_EQ(Position(voice).x, 4.0f);
    EXPECT_EQ(Position(voice).z, 7.0f) << "the particle's position plus the offset";
    float velocity[3] = {};
    SoundApiGetVoice3D(voice, k3DVelocity, velocity);
    // 8 comes from the velocity passed in; the world's own velocity would have given 2.
    EXPECT_EQ(velocity[1], 8.0f);
    for (int i = 0; i < 4; ++i) {
        backend->AdvanceClock(50 * kMs);
        system.Update();
        list.UpdateForParticles(actor, Vec3{4, 5, 6}, Vec3{7, 8, 9});
    }
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryFinished);
    EXPECT_TRUE(world.fired.empty()) << "particle lists fire no cause";
}

// The low 16 bits of a switch value go to slot 0 and the high 16 bits to slot 1, each stored as
// its bit length plus one. So 3 (two bits) becomes 3, 5 (three bits) becomes 4, 0 becomes 1 and
// 0x8000 (sixteen bits) becomes 17.
TEST_F(ActorSoundListTest, SwitchValuesSplitIntoTwoBitLengths)
{
    int32_t a = AddStatic(100);
    int32_t composite = AddComposite(128, {{1, 0}, {2, 0}}, {{a, 0, 0}});
    Tools::SampleFileWriter voiced(128);
    voiced.Group(2).ChildTable({{2, 0}}, {{a, 0}});
    int32_t dialogue = AddSample(128, voiced);
    ASSERT_EQ(Start(), 0);
    SoundRef ref;
    ASSERT_TRUE(ref.Parse(("S=" + std::to_string(composite) + " V=1,9 V=2,9").c_str()));
    SoundVoice* voice = list.Play(ref, 6, true);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->m_composite->SlotValue(0), 9) << "the reference's pairs are set on the new voice";
    ASSERT_TRUE(list.SetSwitchByKey(6, 5u << 16 | 3u));
    EXPECT_EQ(voice->m_composite->SlotValue(0), 3);
    EXPECT_EQ(voice->m_composite->SlotValue(1), 4);
    ASSERT_TRUE(list.SetSwitchByVoice(voice, 0));
    EXPECT_EQ(voice->m_composite->SlotValue(0), 1);
    EXPECT_EQ(voice->m_composite->SlotValue(1), 1);
    ASSERT_TRUE(list.SetSwitchByKey(6, 0x8000u));
    EXPECT_EQ(voice->m_composite->SlotValue(0), 17);

    // Set before Play, because the new voice takes its variant then. The reference has no pairs,
    // so the 3 can come only from the world.
    world.variant = 3;
    SoundVoice* spoken = list.Play(RefTo(dialogue), 0, true);
    EXPECT_EQ(spoken->m_composite->SlotValue(0), 3) << "group 2 takes the game's sound variant";
}

TEST_F(ActorSoundListTest, VolumePanAndPitchAreKeptWithinTheirRanges)
{
    int32_t id = AddStatic(22050, Tools::SampleFileWriter(0));
    ASSERT_EQ(Start(), 0);
    list.Play(RefTo(id), 2, true);
    EXPECT_TRUE(list.SetVolumeByKey(2, 1.5f, 0, 0.0f));
    EXPECT_EQ(list.GetVolumeByKey(2), 1.0f);
    EXPECT_TRUE(list.SetVolumeByKey(2, -2.5f, 1, 0.0f));
    EXPECT_EQ(list.GetVolumeByKey(2), -1.0f) << "relative: within [-1, 1]";
    EXPECT_TRUE(list.SetPitchByKey(2, 6000.0f, 0, 0.0f));
    EXPECT_EQ(list.GetPitchByKey(2), 4800.0f);
    // A relative change starts from the limited pitch, not the requested one: 4800 - 1000 = 3800,
    // where 6000 would have led to 5000.
    EXPECT_TRUE(list.SetPitchByKey(2, -1000.0f, 1, 0.0f));
    EXPECT_EQ(list.GetPitchByKey(2), 3800.0f);
    EXPECT_TRUE(list.SetPanByKey(2, 3.0f, 0, 0.0f));
    float pan = 0.0f;
    SoundApiGetVoiceParam(list.EntryAt(0).voice, kParamPan, &pan);
    EXPECT_EQ(pan, 1.0f);
    // A missing key reads as 0, the same as a silent sound; the false returned by a setter tells
    // them apart.
    EXPECT_EQ(list.GetVolumeByKey(9), 0.0f);
    EXPECT_FALSE(list.SetVolumeByKey(9, 0.5f, 0, 0.0f));
}

TEST_F(ActorSoundListTest, ASuspendedListStopsAndStartsNothingUntilCleared)
{
    int32_t looping = Add3D(22050, 0);
    int32_t other = Add3D(22050, 0);
    ASSERT_EQ(Start(), 0);
    SoundVoice* a = list.Play(RefTo(looping), 1, true);
    SoundVoice* b = list.Play(RefTo(other), 2, true);
    // Key 1 gets the restart flag and key 2 does not, which is why Suspend leaves the first
    // waiting and the second finished.
    list.SetRangeByKey(1, 20, 1);
    list.StartByKey(1);
    list.StartByKey(2);
    list.Suspend();
    EXPECT_TRUE(list.IsSuspended());
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryWaiting) << "with the restart flag";
    EXPECT_EQ(list.EntryAt(1).state, kSoundEntryFinished);
    // These passes let both voices run down to idle and show that a waiting entry in range is not
    // restarted while the list is suspended.
    Frame(3);
    EXPECT_EQ(a->m_state, kVoiceIdle);
    EXPECT_EQ(b->m_state, kVoiceIdle);
    // True here says that the entry was found, not that its voice started.
    EXPECT_TRUE(list.StartByKey(2));
    EXPECT_EQ(b->m_state, kVoiceIdle) << "nothing starts while suspended";
    list.ClearSuspended();
    Frame(4);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryPlaying) << "the waiting sound comes back";
    EXPECT_NE(a->m_state, kVoiceIdle);
    list.StopAll();
    EXPECT_EQ(a->m_state, kVoiceStopping);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryPlaying) << "states stay; the next pass reports it";
}

TEST_F(ActorSoundListTest, SuspendingAndStoppingEraseTheEntriesOfErasingSamples)
{
    int32_t erasing = Add3D(22050, 0, kSampleEraseWhenDone);
    int32_t plain = Add3D(22050, 0);
    ASSERT_EQ(Start(), 0);
    // Keys belong to their list, so both lists can use 1 to 3. Key 3 is deliberately not started,
    // to show that stopping and suspending pass over such entries.
    for (ActorSoundList* l : {&list, system.GameSounds()}) {
        l->Play(RefTo(erasing), 1, true);
        l->Play(RefTo(plain), 2, true);
        l->Play(RefTo(plain), 3, false);
        l->StartByKey(1);
        l->StartByKey(2);
    }
    list.StopAll();
    ASSERT_EQ(list.Count(), 2u) << "the playing erasing entry went";
    // With the erasing entry gone the later ones move down, so key 2 is now at index 0.
    EXPECT_EQ(list.EntryAt(0).key, 2);
    EXPECT_EQ(list.EntryAt(0).state, kSoundEntryPlaying);
    EXPECT_EQ(list.EntryAt(1).state, kSoundEntryMade) << "an entry not started is left alone";
    ActorSoundList* game = system.GameSounds();
    // Unlike StopAll, which left the plain entry in the playing state, Suspend changes the state
    // of the entry it stops.
    game->Suspend();
    ASSERT_EQ(game->Count(), 2u);
    EXPECT_EQ(game->EntryAt(0).key, 2);
    EXPECT_EQ(game->EntryAt(0).state, kSoundEntryFinished) << "no restart flag";
    EXPECT_EQ(game->EntryAt(1).state, kSoundEntryMade);
    // TearDown clears the fixture's own list but not the game's, so it is emptied here before
    // shutdown.
    game->Clear();
}

} // namespace
