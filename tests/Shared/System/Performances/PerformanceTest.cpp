// Performances: the stream's records, playback timing, the walk to the
// start, the end actions and the library's sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/System/Performances/Performance.h"
#include "Shared/System/Performances/PerformanceLibrary.h"
#include "Shared/System/Performances/PerformanceSet.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Causes/PerfFinCause.h"
#include "Support/TempDir.h"
#include "tools/PerformanceWriter.h"

using Tools::PerformanceFileWriter;
using Tools::PerformanceListWriter;
using Tools::PerformanceStreamWriter;

namespace {

using Fields = PerformanceStreamWriter::Fields;
// The flags select, in order, x, y, z, the three rotation angles and the mode, the same order as
// the values passed to Absolute and Delta.
const Fields kX{true, false, false, false, false, false, false};
const Fields kXYZ{true, true, true, false, false, false, false};
const Fields kAll{true, true, true, true, true, true, true};

// Each case starts from the same sample and checks the result, the values and the read position. A
// refused record must leave both the sample and the position as they were.
TEST(PerformanceStream, RecordsReadTheirFieldsOrStopTheStream)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        Performance::Sample expected;
        size_t position;
    };
    Performance::Sample start;
    start.position = {1.0f, 2.0f, 3.0f};
    // 0x21 with B 0x40: a signed x byte (x -3 at 0.01) then the mode.
    std::vector<uint8_t> absolute = PerformanceStreamWriter().Absolute(kAll, 4, 5, 6, 0.5f, 1.5f, -1.0f, 7).Bytes();
    // Deltas add to the starting sample: the signed byte 0xFD is -3, so x becomes 1 + (-3 x 0.01)
    // = 0.97. Absolute values replace it. Rotation deltas are scaled in degrees but stored in
    // radians, so 90 gives 1.5707963.
    const Case cases[] = {
        {"delta 0x21", {0x21, 0x40, 0xFD, 9}, true, {{0.97f, 2.0f, 3.0f}, {0, 0, 0}, 9}, 4},
        {"absolute all", absolute, true, {{4, 5, 6}, {0.5f, 1.5f, -1.0f}, 7}, absolute.size()},
        {"delta rotation y 90 at 1 degree", {0x02, 90}, true, {{1, 2, 3}, {0, 1.5707963f, 0}, 0}, 2},
        {"kind 2 ends", {0x80}, false, start, 0},
        {"kind 3 ends", {0xE0, 1, 2, 3}, false, start, 0},
        {"absolute cut short", {0x60, 0, 0, 0x80}, false, start, 0},
        {"second byte missing", {0x01}, false, start, 0},
        {"mode byte missing", {0x01, 0x40}, false, start, 0},
    };
    for (const Case& c : cases) {
        Performance::Sample sample = start;
        size_t position = 0;
        EXPECT_EQ(Performance::ReadRecord(c.bytes.data(), c.bytes.size(), &position, sample, 0.01f, 1.0f), c.read) << c.what;
        EXPECT_EQ(position, c.position) << c.what;
        EXPECT_NEAR(sample.position.x, c.expected.position.x, 1e-5f) << c.what;
        EXPECT_NEAR(sample.position.y, c.expected.position.y, 1e-5f) << c.what;
        EXPECT_NEAR(sample.position.z, c.expected.position.z, 1e-5f) << c.what;
        EXPECT_NEAR(sample.rotation.x, c.expected.rotation.x, 1e-5f) << c.what;
        EXPECT_NEAR(sample.rotation.y, c.expected.rotation.y, 1e-5f) << c.what;
        EXPECT_NEAR(sample.rotation.z, c.expected.rotation.z, 1e-5f) << c.what;
        EXPECT_EQ(sample.mode, c.expected.mode) << c.what;
    }
}

// Records the causes raised on it with the performance published then.
class Listener : public Actor {
public:
    explicit Listener(const char* name) : Actor(name, "", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        // The published path is read while the cause is being raised, because the test is about
        // what a handler can see at that moment. A dash stands for nothing published.
        const char* published = PerfFinCause::GetPublished();
        causes.push_back(std::to_string(id) + " " + (published ? published : "-"));
        Actor::FireCause(id, other, argument);
    }
    std::vector<std::string> causes;
};

// The sets are declared after the level, so they are destroyed first, while the level they were
// started on still exists.
class Performances : public ::testing::Test {
protected:
    // The name must match the one in the performance file, since that is how a started set finds
    // its actor.
    Actor* Add(const char* name, Vec3 at = {0, 0, 0})
    {
        Actor* actor = new Actor(name, "", "");
        level.AddActor(actor, nullptr);
        actor->SetPosition(at);
        return actor;
    }

    // A set of one file written by the writer.
    PerformanceSet& Load(const PerformanceFileWriter& file)
    {
        std::string path = dir.Write("perf" + std::to_string(files++) + ".pg", file.Bytes());
        // The vector holds pointers, so the returned reference stays valid when later loads make
        // the vector grow. It ends when the test clears the vector.
        sets.emplace_back(new PerformanceSet);
        EXPECT_EQ(sets.back()->Load(path.c_str()), 1);
        return *sets.back();
    }

    // Gives one absolute record at the origin followed by `samples` deltas along x, so the path
    // has samples + 1 points. At the default scale of 0.01 a dx of 100 is one unit a step; dx is a
    // signed byte and cannot exceed 127.
    static std::vector<uint8_t> Line(int samples, int8_t dx)
    {
        PerformanceStreamWriter w;
        w.Absolute(kXYZ, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < samples; ++i)
            w.Delta(kX, dx, 0, 0, 0, 0, 0);
        return w.Bytes();
    }

    TestSupport::TempDir dir;
    WorldTest::ServicesScope services;
    WorldTest::TestGame game;
    Level level{"performances"};
    std::vector<std::unique_ptr<PerformanceSet>> sets;
    int files = 0;
};

TEST_F(Performances, StartDelayIsPlaybackTimeScaledByTheRate)
{
    // "Start" 2 at "Rate" 2: one second of real time before anything moves.
    PerformanceSet& set = Load(PerformanceFileWriter().Add(
        "dancer", {PerformanceFileWriter::Float("Start", 2), PerformanceFileWriter::Float("Rate", 2),
                   PerformanceFileWriter::Float("Sample", 0.1f)}, Line(50, 100)));
    Actor* dancer = Add("dancer", {0, 0, 0});
    ASSERT_EQ(set.Start(&level), 1);
    for (int i = 0; i < 9; ++i)
        set.Update(0.1f);
    // Nine updates have used 9 x 0.1 x 2 = 1.8 of the delay of 2, so the actor is still on the
    // first sample.
    EXPECT_FLOAT_EQ(dancer->position.x, 0.0f);
    set.Update(0.1f);  // the countdown reaches 0 exactly: the motion starts at once
    set.Update(0.1f);
    EXPECT_GT(dancer->position.x, 0.0f);
}

TEST_F(Performances, EachSampleIsReachedAtItsRecordedTime)
{
    // The first sample is where playback starts: the next one, one unit on,
    // is reached one "Sample" later, and so on down the stream.
    PerformanceSet& set = Load(PerformanceFileWriter().Add(
        "runner", {PerformanceFileWriter::Float("Sample", 0.1f)}, Line(5, 100)));
    Actor* runner = Add("runner", {3, 0, 0});
    ASSERT_EQ(set.Start(&level), 1);
    // Start alone moves the actor from 3 to the first recorded point, before any update.
    EXPECT_FLOAT_EQ(runner->position.x, 0.0f);
    for (int k = 1; k <= 5; ++k) {
        set.Update(0.1f);
        EXPECT_NEAR(runner->position.x, float(k), 1e-4f) << "after " << k << " samples' time";
    }
    // Half a sample's time goes half the way.
    PerformanceSet& half = Load(PerformanceFileWriter().Add(
        "walker", {PerformanceFileWriter::Float("Sample", 0.1f)}, Line(5, 100)));
    Actor* walker = Add("walker", {3, 0, 0});
    ASSERT_EQ(half.Start(&level), 1);
    // Between two samples the position is interpolated: 0.05 s of a 0.1 s sample covers half of
    // the one-unit step.
    half.Update(0.05f);
    EXPECT_NEAR(walker->position.x, 0.5f, 1e-4f);
}

TEST_F(Performances, BeginWithWalkWalksThenTurnsToTheRecordedYaw)
{
    PerformanceStreamWriter stream;
    // The fifth flag adds the yaw to the first sample, so the actor has both a place to walk to
    // and an angle of 1 radian to turn to.
    stream.Absolute({true, true, true, false, true, false, false}, 5, 0, 0, 0, 1.0f, 0);
    stream.Delta(kX, 1, 0, 0, 0, 0, 0);
    PerformanceSet& set = Load(PerformanceFileWriter().Add("walker", {PerformanceFileWriter::Int("BeginWith", 1)}, stream.Bytes()));
    Actor* walker = Add("walker", {0, 0, 0});
    ASSERT_EQ(set.Start(&level), 1);
    Performance* performance = set.Get(0);
    // Speed 10 (no movement speeds): 5 units in 0.5 s.
    for (int i = 0; i < 4; ++i)
        set.Update(0.1f);
    EXPECT_FALSE(performance->PositionReached());
    EXPECT_NEAR(walker->position.x, 4.0f, 1e-4f);
    // The fifth update covers the last unit. The sixth must not carry the actor on: the walk stops
    // on the recorded point at 5 and does not overshoot to 6.
    set.Update(0.1f);
    set.Update(0.1f);
    EXPECT_TRUE(performance->PositionReached());
    EXPECT_FLOAT_EQ(walker->position.x, 5.0f);
    // The turning speed is not checked, only that the turn ends within ten updates. The limit also
    // keeps a turn that never finishes from hanging the test.
    for (int i = 0; i < 10 && !performance->RotationReached(); ++i)
        set.Update(0.1f);
    EXPECT_TRUE(performance->RotationReached());
    EXPECT_NEAR(walker->GetEulerAngles().y, 1.0f, 1e-4f);
}

TEST_F(Performances, EndWithRepeatReplaysFromTheFirstSample)
{
    // A step is 10 x 0.1 = 1 unit, so one pass runs from 0 to 3 in 0.3 s and the 2 s of updates
    // below hold several passes.
    PerformanceSet& set = Load(PerformanceFileWriter().Add(
        "looper", {PerformanceFileWriter::Int("EndWith", 1), PerformanceFileWriter::Float("Sample", 0.1f),
                   PerformanceFileWriter::Float("Meters", 0.1f)}, Line(3, 10)));
    Actor* looper = Add("looper", {7, 0, 0});
    ASSERT_EQ(set.Start(&level), 1);
    EXPECT_FLOAT_EQ(looper->position.x, 0.0f);  // "BeginWith" 0 jumps to the first sample
    float furthest = 0.0f;
    bool wentBack = false;
    for (int i = 0; i < 20; ++i) {
        set.Update(0.1f);
        // Forward motion never lowers x, so a drop of more than half a unit below the furthest
        // point can only be the jump back to the start.
        if (looper->position.x < furthest - 0.5f)
            wentBack = true;
        furthest = std::max(furthest, looper->position.x);
    }
    // A replay that added its deltas to the last position would go past 3; beginning again from
    // the absolute record keeps every pass within it.
    EXPECT_NEAR(furthest, 3.0f, 1e-4f);
    EXPECT_TRUE(wentBack);
    EXPECT_TRUE(set.IsRunning());
}

// Runs each abort and end action for one second. The abort cases have 20 samples, 2 s of motion,
// so one that is no longer playing was stopped by its abort. The end cases have 2 samples and
// finish after 0.2 s.
TEST_F(Performances, AbortAndEndActions)
{
    // One unit a sample of 0.1 s; "Time" 0.25 is passed on the third update.
    struct Case {
        const char* key;
        int32_t value;
        int samples;
        bool destroyed;
        bool playing;   // after one second
        float furthest; // at most, or about (when it plays to the end)
    } cases[] = {
        {"AbortWith", 0, 20, false, true, 10.0f},
        {"AbortWith", 1, 20, false, true, 10.0f},
        {"AbortWith", 2, 20, false, true, 3.0f},  // starts again from the first sample
        {"AbortWith", 4, 20, true, false, 3.0f},
        {"EndWith", 0, 2, false, false, 2.0f},
        {"EndWith", 3, 2, true, false, 2.0f},
    };
    for (const Case& c : cases) {
        std::vector<PerformanceFileWriter::Setting> settings{PerformanceFileWriter::Float("Sample", 0.1f),
                                                             PerformanceFileWriter::Float("Meters", 0.01f)};
        // Only the abort cases get a "Time"; the end cases must reach the end of their stream for
        // their action to run.
        if (std::string(c.key) == "AbortWith")
            settings.push_back(PerformanceFileWriter::Float("Time", 0.25f));
        settings.push_back(PerformanceFileWriter::Int(c.key, c.value));
        PerformanceSet& set = Load(PerformanceFileWriter().Add("mover", settings, Line(c.samples, 100)));
        Actor* mover = Add("mover", {0, 0, 0});
        ASSERT_EQ(set.Start(&level), 1);
        float furthest = 0.0f;
        for (int i = 0; i < 10; ++i) {
            set.Update(0.1f);
            furthest = std::max(furthest, mover->position.x);
        }
        const std::string what = std::string(c.key) + " " + std::to_string(c.value);
        // Destruction shows as a pending flag on the actor, which is why its position can still be
        // read after the action.
        EXPECT_EQ(mover->deletePending != 0, c.destroyed) << what;
        EXPECT_EQ(set.Get(0)->IsPlaying(), c.playing) << what;
        // Only the restart case, "AbortWith" 2, takes the looser check: it is still moving, and
        // all that is asked is that no pass goes beyond the 3 units reached at the third update.
        // The others have a known furthest point.
        if (c.furthest == 10.0f || !c.playing)
            EXPECT_NEAR(furthest, c.furthest, 1e-3f) << what;
        else
            EXPECT_LE(furthest, c.furthest + 1e-3f) << what;
        // Frees this case's set, so `set` must not be used past here.
        sets.clear();
    }
}

TEST_F(Performances, ARunningSetIsRefusedAndAnEndedSetLeavesTheActiveList)
{
    // The set will count two performances: the one for "nobody" is kept although the level has no
    // such actor, and it does not make Start fail. The foreign block is not counted.
    std::string file = dir.Write("data/Perf/Short.pg", PerformanceFileWriter()
        .Add("actor", {PerformanceFileWriter::Float("Sample", 0.1f)}, Line(2, 1))
        .Add("nobody", {}, Line(2, 1))
        .Foreign("Other", "x")
        .Bytes());
    std::string list = dir.Write("list.txt", PerformanceListWriter().Add("walk", dir / "data/Perf/Walk.pg").Add("short", file).Str());
    Listener* actor = new Listener("actor");
    level.AddActor(actor, nullptr);
    PerformanceLibrary library;
    // The result counts the list's entries, not the files found: the walk's file was never
    // written, which shows only when that set is started.
    ASSERT_EQ(library.LoadList(list.c_str()), 2);
    // The level looks files up by their normalised path, as the list's are.
    String normalised(file.c_str());
    Game::NormalisePath(normalised);
    int32_t index = library.FindByName(normalised.CStr());
    ASSERT_EQ(index, 1);
    std::string upper = normalised.CStr();
    // The lookup must ignore case. The cast matters because toupper is undefined for a negative
    // char.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(library.FindByName(upper.c_str()), 1);
    EXPECT_EQ(library.Start(0, &level), 0);  // the walk's file is missing
    ASSERT_EQ(library.Start(index, &level), 1);
    EXPECT_EQ(library.GetSet(index)->Count(), 2u);
    // A set that is already running refuses a second start and stays active.
    EXPECT_EQ(library.Start(index, &level), 0);
    // Half of the first 0.1 s sample: the set must still be in the active list. The ten updates
    // that follow are far more than the 0.15 s left.
    library.Update(0.05f);
    EXPECT_EQ(library.ActiveCount(), 1);
    for (int i = 0; i < 10; ++i)
        library.Update(0.1f);
    EXPECT_EQ(library.ActiveCount(), 0);
    EXPECT_FALSE(library.GetSet(index)->IsRunning());
    // Two deltas of 1 at the default scale of 0.01 end at 0.02.
    EXPECT_NEAR(actor->position.x, 0.02f, 1e-5f);
    // "PerfFin" once, with the set's path published while it is raised.
    ASSERT_EQ(actor->causes.size(), 1u);
    // The listener stores the cause's number, a space and the published path. Case is ignored, so
    // only the path's spelling has to agree.
    EXPECT_EQ(CompareNoCase(actor->causes[0].c_str(), ("32 " + std::string(normalised.CStr())).c_str()), 0) << actor->causes[0];
    // Ended, it starts again.
    EXPECT_EQ(library.Start(index, &level), 1);
}

TEST_F(Performances, StopRestoresTheActorsState)
{
    PerformanceSet& set = Load(PerformanceFileWriter().Add("actor", {}, Line(10, 1)));
    Actor* actor = Add("actor");
    // The flags are taken before Start, which changes them; Stop must bring back exactly this
    // value even though no update has run.
    uint32_t flags = actor->stateFlags;
    ASSERT_EQ(set.Start(&level), 1);
    EXPECT_NE(actor->stateFlags, flags);
    set.Stop();
    EXPECT_EQ(actor->stateFlags, flags);
    EXPECT_FALSE(set.IsRunning());
    EXPECT_FALSE(set.Get(0)->IsPlaying());
}

// A file's "Size" is only a request for room, so a huge value must not decide how much is
// allocated. The second list starts just over half the cap, where growing by doubling would
// already pass it.
TEST_F(Performances, ReservedSizeIsCappedAndUnknownKeysAreRejected)
{
    // One "Size", and a second larger one after a reservation over half the cap.
    const std::vector<int32_t> sizes[] = {{0x7FFFFFFF}, {Performance::kMaxReservedStream / 2 + 1, 0x7FFFFFFF}};
    for (const std::vector<int32_t>& reserved : sizes) {
        // The block is written property by property, to repeat "Size" and add an unknown key.
        Tools::BinaryPropertyWriter w;
        w.Signature('i');
        w.BeginNamedBlock("Performance", "actor");
        for (int32_t size : reserved)
            w.Int32s("Size", {size});
        w.Int32s("Bogus", {1});
        w.Record(Tools::BinaryPropertyWriter::kRawBytes, "Stream", {0x40});
        w.EndBlock();
        PerformanceSet set;
        // The unknown "Bogus" key does not fail the load: the performance and the stream after it
        // are still read.
        ASSERT_EQ(set.LoadFromMemory(w.Bytes().data(), int32_t(w.Bytes().size()), "mem"), 1);
        ASSERT_EQ(set.Count(), 1u);
        EXPECT_LE(set.Get(0)->stream.Capacity(), size_t(Performance::kMaxReservedStream)) << reserved.size();
        // The reserved size does not affect the count, which is the single byte actually stored.
        EXPECT_EQ(set.Get(0)->stream.Count(), 1u);
    }
}

} // namespace
