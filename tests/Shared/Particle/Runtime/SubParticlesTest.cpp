/*
 * Exercises the emitter that keeps its particles as small records in one array: stepping frame
 * phases, starting, updating and killing records, finding free slots, fading and drawing. The
 * fixture builds a holder whose emitter emits dots, and Start spawns it. Some tests run whole
 * frames through the world; others set fields on the shared definitions and call one static
 * SubParticle step on a record of their own. Live records are counted in the definition, the
 * manager and the emitter at once, so a test that makes or kills a record by hand has to keep all
 * three in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/Core/Math/Random.h"
#include "RuntimeTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

namespace {

using RuntimeTest::World;

// The phase goes in by reference and comes back as the fraction left over. 0.7 + 2.6 = 3.3 gives 3
// steps and leaves 0.3; 0.2 - 0.5 = -0.3 gives -1 step and leaves 0.7, so the phase stays in 0 to
// 1 for negative rates too. Sums beyond the integer range saturate and NaN gives no step; both
// reset the phase to 0.
TEST(SubParticleSteps, AccumulateSteps)
{
    struct Case {
        float phase, x;
        int32_t steps;
        float after;
    };
    const Case cases[] = {
        { 0.7f, 2.6f, 3, 0.3f },
        { 0.2f, -0.5f, -1, 0.7f },
        { 0.0f, 0.5f, 0, 0.5f },
        // Huge or broken rates take no loop per step.
        { 0.5f, 3.0e38f, INT32_MAX, 0.0f },
        { 0.5f, -3.0e38f, INT32_MIN, 0.0f },
        { 0.5f, std::nanf(""), 0, 0.0f },
    };
    for (const Case& c : cases) {
        float phase = c.phase;
        EXPECT_EQ(AccumulateSteps(phase, c.x), c.steps) << c.x;
        EXPECT_NEAR(phase, c.after, 1e-5f) << c.x;
    }
}

// The phase is the float sum less its whole steps, to the bit: what stepping
// one frame at a time leaves.
TEST(SubParticleSteps, AccumulateStepsKeepsTheFloatSum)
{
    struct Case {
        float phase, x;
        int32_t steps;
    };
    // Negative sums round down, not towards zero: 0.6 - 2.9 = -2.3 is -3 steps with about 0.7
    // left. The last row adds too little to reach a whole step.
    const Case cases[] = {
        { 0.7f, 2.6f, 3 },
        { 0.2f, -0.5f, -1 },
        { 0.9f, 0.3f, 1 },
        { 0.1f, 7.7f, 7 },
        { 0.6f, -2.9f, -3 },
        { 0.3333333f, 1.0e-8f, 0 },
    };
    for (const Case& c : cases) {
        // The loops take off or add one whole step at a time in float, so each rounding happens as
        // it would over single frames. The result is compared with EXPECT_EQ, without a tolerance,
        // so a shortcut that rounds differently fails even when it is very close.
        float expected = c.phase + c.x;
        while (expected >= 1.0f)
            expected -= 1.0f;
        while (expected < 0.0f)
            expected += 1.0f;
        float phase = c.phase;
        EXPECT_EQ(AccumulateSteps(phase, c.x), c.steps) << c.x;
        EXPECT_EQ(phase, expected) << c.phase << " + " << c.x;
    }
}

// Each test gets a fresh world, so changes to the shared definitions last for one test only.
// Definitions are changed through the pointers kept here; what the spawn reads, such as the live
// limit that sizes the array, must be set before Start.
class SubParticles : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder = world.AddParticle("holder", 1000.0f);
        // The holder only carries the emitter. Not being drawn itself, it adds no item of its own
        // to the renderer's record.
        holder->m_flags |= PDF_NOT_DRAWN;
        dot = world.AddParticle("dot", 2.0f);
        dot->m_flags |= PDF_SUB_PARTICLE;
        world.AddEffect("dot_1Part_", { { "dot", nullptr } });
        e = world.AddEmitter("dots", "dot_1Part_", 0.01f, 0);
        // Sets the size of the record array. At one dot per 0.01 s and a life of 2 s, many more
        // than 20 would otherwise be alive together, so the limit is reached within a few dozen
        // frames.
        e->m_liveLimit = 20;
        world.AddEffect("dots", { { "holder", "dots" } });
    }
    // Spawns the holder and hands it back as the emitter. The flag is tested before the downcast,
    // so a failed spawn or a particle of another kind gives null, which callers check with
    // ASSERT_NE before using it.
    SubParticleEmitter* Start()
    {
        Particle* p = world.Spawn("dots");
        return p && p->HasFlag(PF_SUB_EMITTER) ? static_cast<SubParticleEmitter*>(p) : nullptr;
    }
    // Makes a live record at the given frame without going through Start, so none of the live
    // counters know about it. The first frame plays no part, since m_frame holds the absolute
    // frame number.
    SubParticle Record(int32_t first, int32_t frame, bool forward)
    {
        SubParticle s;
        s.m_flags = SubParticle::kAlive | (forward ? SubParticle::kFramesForward : 0u);
        s.m_frame = frame;
        (void)first;
        return s;
    }
    World world;
    ParticleDefinition* holder = nullptr;
    ParticleDefinition* dot = nullptr;
    EmitterDefinition* e = nullptr;
};

TEST_F(SubParticles, FrameAnimations)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    // At one frame per second the time passed to AdvanceFrame equals the number of steps wanted.
    dot->m_frameRate = 1.0f;
    struct Case {
        int32_t kind, first, count, frame;
        bool forward;
        int32_t steps, expected;
        bool expectedForward, alive;
    };
    // The loop over frames 4 to 7 starts at offset 3, and (3 + 6) mod 4 = 1 gives frame 5. The
    // ping-pong goes 2, 3, 2, 1 and ends running backward. Playing once kills the record when it
    // steps past the last frame, while the to-end kind stays there. In the huge rows 1500000128 is
    // exact as a float: mod 5 it is 3, so 1 becomes 4; mod the ping-pong cycle of 6 it is 2, so 1
    // becomes 3.
    const Case cases[] = {
        { kFrameLoop, 4, 4, 7, true, 6, 5, true, true },
        { kFramePingPong, 0, 4, 2, true, 3, 1, false, true },
        { kFrameOnce, 0, 4, 3, true, 1, 3, true, false },
        { kFrameToEnd, 0, 4, 2, true, 5, 3, true, true },
        // Whole cycles of a huge step count change nothing.
        { kFrameLoop, 0, 5, 1, true, 1500000128, 4, true, true },
        { kFramePingPong, 0, 4, 1, true, 1500000128, 3, true, true },
    };
    for (const Case& c : cases) {
        dot->m_frameAnimation = c.kind;
        dot->m_firstFrame = c.first;
        dot->m_frameCount = c.count;
        SubParticle s = Record(c.first, c.frame, c.forward);
        // Counts the handmade record in all three places first, because the play-once case kills
        // it and a kill takes one off each. Without this the counters would drop below the records
        // that really exist.
        ++dot->m_liveCount;
        ++world.manager.m_liveSubParticles;
        ++emitter->m_liveEmittedCount;
        SubParticle::AdvanceFrame(emitter, &s, *dot, float(c.steps));
        EXPECT_EQ(s.m_frame, c.expected) << c.kind << " " << c.steps;
        EXPECT_EQ((s.m_flags & SubParticle::kFramesForward) != 0, c.expectedForward) << c.kind;
        EXPECT_EQ(s.IsAlive(), c.alive) << c.kind;
    }
}

TEST_F(SubParticles, LiveLimitAndSizes)
{
    // The z component is the end size of a record; 0 makes it shrink to nothing.
    dot->m_endScale = Vec3{-1.0f, -1.0f, 0.0f};
    dot->m_lifetime = 2.0f;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->m_capacity, 20);
    EXPECT_TRUE(e->HasFlag(EDF_SUB_EMITTER));
    // 30 frames of 0.01 s cover only 0.3 s of a 2 s life, so no dot dies and frees a slot. The
    // count stops at the limit because the array is full, not because births and deaths balance.
    for (int i = 0; i < 30; ++i)
        world.Frame(0.01f, false);
    EXPECT_EQ(emitter->m_liveEmittedCount, 20);
    EXPECT_EQ(world.manager.m_liveSubParticles, 20);
    EXPECT_EQ(dot->m_liveCount, 20);
    EXPECT_EQ(emitter->FindFreeSlot(), nullptr);
    EXPECT_EQ(emitter->Emit(world.manager.m_currentTime, 0, nullptr), 0);

    // End scale 0 over a life of 2: 1, 0.75, 0.5, 0.25, 0 at steps of 0.5 s.
    SubParticle s;
    // Each update moves the size by the elapsed share of the life that was left: 0.5 of 2 s takes
    // 1 to 0.75, then 0.5 of 1.5 s takes a third off that and gives 0.5. The last step covers all
    // the time left and lands on 0.
    s.m_flags = SubParticle::kAlive;
    s.m_size = 1.0f;
    const float sizes[] = { 0.75f, 0.5f, 0.25f, 0.0f };
    for (int k = 0; k < 4; ++k) {
        SubParticle::Update(emitter, &s, *dot, 0.5f * float(k + 1));
        EXPECT_NEAR(s.m_size, sizes[k], 1e-5f);
    }
    // Killing the particles must also return the emitter's records to the shared counters, or
    // later budget and limit checks would count records that are gone.
    world.manager.KillAll();
    EXPECT_EQ(world.manager.m_liveSubParticles, 0);
    EXPECT_EQ(dot->m_liveCount, 0);
}

TEST_F(SubParticles, BudgetScaleSkipsEmissions)
{
    // Room for all 500 calls below, so a missing record can only come from the budget scale and
    // not from a full array.
    e->m_liveLimit = 1000;
    e->m_interval = 0.001f;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    world.manager.m_budgetScale = 0.4f;
    int32_t made = 0;
    for (int i = 0; i < 500; ++i) {
        const int32_t before = emitter->m_liveEmittedCount;
        // A skipped emission still reports 1, so the return value does not tell whether a record
        // was made. The change in the live count does.
        EXPECT_EQ(emitter->Emit(0.0f, 0, nullptr), 1);
        made += emitter->m_liveEmittedCount - before;
    }
    // A scale of 0.4 over 500 calls should make about 200 records; the bounds leave room for the
    // random draw.
    EXPECT_GT(made, 150);
    EXPECT_LT(made, 250);
}

// The alpha formula sees the emitter at age 0, not the particle evaluated last.
TEST_F(SubParticles, AlphaFormulaSeesTheEmitter)
{
    dot->SetFormula(kFormulaFade, "tsec+0.5");
    world.AddParticle("other", 100.0f);
    world.AddEffect("other", { { "other", nullptr } });
    Particle* other = world.Spawn("other");
    // Leaves another particle and an age of 0.4 in the global context, as an earlier evaluation
    // would. With that age the formula would give 0.9 instead of 0.5.
    g_formulaContext.particle = other;
    g_formulaContext.age = 0.4f;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    EXPECT_FLOAT_EQ(emitter->m_alpha, 0.5f * 255.0f);
    EXPECT_EQ(g_formulaContext.particle, static_cast<Particle*>(emitter));
}

// A live limit whose records do not fit gets no array: it emits nothing and
// dies at its second update.
TEST_F(SubParticles, OversizedArraysRunWithoutRecords)
{
    // Set before the spawn, where the array is sized. The test expects a capacity of 0 together
    // with a null array, so loops bounded by the capacity never touch the pointer.
    e->m_liveLimit = INT32_MAX;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->m_capacity, 0);
    EXPECT_EQ(emitter->m_records, nullptr);
    world.Frame(0.01f, false);
    EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(SubParticles, RecordsAreDrawnAsOneBatch)
{
    dot->m_startScale = Vec3{1.0f, 1.0f, 2.0f};
    dot->m_anchor = 7;
    SubParticleEmitter* emitter = Start();
    for (int i = 0; i < 5; ++i)
        world.Frame(0.01f);
    // One item for each of the five frames, although the later frames hold several records: the
    // renderer is handed the emitter, and the squares come from its Render.
    ASSERT_EQ(world.renderer.items.size(), 5u);
    EXPECT_EQ(world.renderer.items.back().particle, emitter);
    int32_t drawn = 0;
    float corners[4][2] = {};
    // Calls back once per live record. Only the corners of the last square are kept, which is
    // enough because size, anchor and roll are the same for all of them.
    emitter->Render([&](const SubParticleEmitter::Square& square) {
        ++drawn;
        std::memcpy(corners, square.corners, sizeof(corners));
    });
    EXPECT_EQ(drawn, emitter->m_liveEmittedCount);
    // Anchor BOTTOMMID, size 2, no roll.
    EXPECT_FLOAT_EQ(corners[0][0], -1.0f);
    // The square stands on its anchor: half the size to the left, -1, and the whole size upward,
    // 2.
    EXPECT_FLOAT_EQ(corners[2][1], 2.0f);
    emitter->SetHidden(true);
    world.renderer.items.clear();
    const float before = world.manager.m_currentTime;
    world.Frame(0.01f);
    EXPECT_TRUE(world.renderer.items.empty());
    // Hidden, its records still age.
    int32_t aged = 0;
    // A record updated in the hidden frame has a last update later than the time noted before it.
    // The second check demands this of every live record, not just of some.
    for (int32_t i = 0; i < emitter->m_capacity; ++i)
        if (emitter->m_records[i].IsAlive())
            aged += emitter->m_records[i].m_lastUpdate > before;
    EXPECT_GT(aged, 0);
    EXPECT_EQ(aged, emitter->m_liveEmittedCount);
}

TEST_F(SubParticles, FindFreeSlotSearchesOnFromTheCursorAndEndsWithIt)
{
    // Four records are few enough to write each pattern of live and free slots as a string.
    e->m_liveLimit = 4;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->m_capacity, 4);
    uint32_t kept[4];
    for (int i = 0; i < 4; ++i)
        kept[i] = emitter->m_records[i].m_flags;
    // The search starts one past the cursor, wraps at the end and tries the cursor's own record
    // last. For 1101 with the cursor at 3 it passes 0 and 1 and takes 2. A find moves the cursor
    // to the slot found; a full array leaves it where it was.
    struct Case {
        const char* alive; // '1' for a live record
        int cursor;
        int found;         // -1: null
    } cases[] = {
        {"0000", 0, 1},
        {"0000", 3, 0}, // the last record wraps to the first
        {"1101", 3, 2},
        {"0111", 1, 0},
        {"1101", 2, 2}, // the cursor's own record comes last
        {"1111", 1, -1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            emitter->m_records[i].m_flags = c.alive[i] == '1' ? SubParticle::kAlive : 0u;
        emitter->m_cursor = &emitter->m_records[c.cursor];
        SubParticle* s = emitter->FindFreeSlot();
        if (c.found < 0) {
            EXPECT_EQ(s, nullptr) << c.alive;
            EXPECT_EQ(emitter->m_cursor, &emitter->m_records[c.cursor]) << c.alive;
        } else {
            EXPECT_EQ(s, &emitter->m_records[c.found]) << c.alive << " " << c.cursor;
            EXPECT_EQ(emitter->m_cursor, s) << c.alive;
        }
    }
    // The patterns changed flags without touching the live counters. Putting the flags back makes
    // records and counters agree again before the fixture is torn down.
    for (int i = 0; i < 4; ++i)
        emitter->m_records[i].m_flags = kept[i];
}

TEST_F(SubParticles, StartPlacesCountsAndColoursARecord)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    // A flat record uses just the z components here: the scale gives its size, the rotation its
    // roll and the spin its roll speed.
    dot->m_startScale = Vec3{1.0f, 1.0f, 1.5f};
    dot->m_velocity = Vec3{0.0f, 0.0f, 0.0f};
    dot->m_rotation = Vec3{0.0f, 0.0f, 0.25f};
    dot->m_spin = Vec3{0.0f, 0.0f, -2.0f};
    dot->m_colours[0] = 0x12ABCDEFu;
    dot->m_frameCount = 1;
    // A turned, moved emitter: the orders of the products show in the position.
    Matrix turned;
    turned.SetIdentity();
    turned.RotateY(0.5f);
    turned.m[3][0] = 10.0f;
    turned.m[3][1] = 20.0f;
    turned.m[3][2] = 30.0f;
    emitter->m_transform = turned;
    emitter->m_previousPosition = Vec3{-4.0f, -5.0f, -6.0f};
    emitter->m_alpha = 127.9f;
    // Works out the expected point by hand as a row vector times the matrix, with the translation
    // in row 3, so that the expectation does not lean on the matrix code under test.
    const auto place = [&](const Vec3& p) {
        const Matrix& m = turned;
        return Vec3{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                    p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                    p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
    };
    Matrix given;
    given.SetIdentity();
    given.m[3][0] = 1.0f;
    given.m[3][1] = 2.0f;
    given.m[3][2] = 3.0f;
    e->m_localTransform.SetIdentity();
    e->m_localTransform.m[3][0] = 100.0f;
    // Without an offset or a matrix the record starts at the emitter's previous position.
    // Otherwise the offsets are combined first and then carried through the emitter's transform:
    // 100 from the definition and (1, 2, 3) from the caller make (101, 2, 3) in the emitter's
    // space. Adding either after the turn would give another x and z.
    struct Case {
        bool localOffset, hasMatrix;
        Vec3 expected;
    } cases[] = {
        {false, false, Vec3{-4.0f, -5.0f, -6.0f}},
        {false, true, place(Vec3{1.0f, 2.0f, 3.0f})},
        {true, false, place(Vec3{100.0f, 0.0f, 0.0f})},
        {true, true, place(Vec3{101.0f, 2.0f, 3.0f})},
    };
    for (const Case& c : cases) {
        e->m_flags = c.localOffset ? (e->m_flags | EDF_LOCAL_OFFSET) : (e->m_flags & ~uint32_t(EDF_LOCAL_OFFSET));
        // The emitter may already hold records of its own, so the counters are compared with their
        // values before this start.
        const int32_t live = dot->m_liveCount, managed = world.manager.m_liveSubParticles;
        const int32_t emitted = emitter->m_emittedCount, liveEmitted = emitter->m_liveEmittedCount;
        SubParticle s;
        // Stale values as in a reused slot: Start has to clear the forward flag and the old frame,
        // not just add the live flag.
        s.m_flags = SubParticle::kFramesForward;
        s.m_frame = 9;
        SubParticle::Start(emitter, &s, *dot, 3.0f, c.hasMatrix, c.hasMatrix ? &given : nullptr);
        EXPECT_NEAR(s.m_position.x, c.expected.x, 1e-4f) << c.localOffset << c.hasMatrix;
        EXPECT_NEAR(s.m_position.y, c.expected.y, 1e-4f) << c.localOffset << c.hasMatrix;
        EXPECT_NEAR(s.m_position.z, c.expected.z, 1e-4f) << c.localOffset << c.hasMatrix;
        EXPECT_EQ(s.m_birthTime, 3.0f);
        EXPECT_EQ(s.m_lastUpdate, 3.0f);
        EXPECT_EQ(s.m_size, 1.5f);
        EXPECT_EQ(s.m_roll, 0.25f);
        EXPECT_EQ(s.m_spin, -2.0f);
        EXPECT_EQ(s.m_flags, SubParticle::kAlive) << "alive and nothing else";
        EXPECT_EQ(s.m_frame, 0) << "one frame";
        EXPECT_EQ(s.m_colour, 0x7FABCDEFu) << "the key's colour, the emitter's alpha truncated";
        EXPECT_EQ(dot->m_liveCount, live + 1);
        EXPECT_EQ(world.manager.m_liveSubParticles, managed + 1);
        EXPECT_EQ(emitter->m_emittedCount, emitted + 1);
        EXPECT_EQ(emitter->m_liveEmittedCount, liveEmitted + 1);
        // The record is a local outside the emitter's array, so nothing else would take it off the
        // live counters. Kill lowers the three live counts and leaves the running total of emitted
        // records alone.
        SubParticle::Kill(emitter, &s, *dot);
        EXPECT_FALSE(s.IsAlive());
        EXPECT_EQ(dot->m_liveCount, live);
        EXPECT_EQ(world.manager.m_liveSubParticles, managed);
        EXPECT_EQ(emitter->m_emittedCount, emitted + 1) << "the emitted count keeps its record";
        EXPECT_EQ(emitter->m_liveEmittedCount, liveEmitted);
    }
}

// The start velocity turns with the emitter: by its roll, then its pitch,
// then its yaw, which is the emitter's own rotation.
TEST_F(SubParticles, StartTurnsTheVelocityWithTheEmitter)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    dot->m_velocity = Vec3{1.0f, 2.0f, 3.0f};
    dot->m_velocityVariance = Vec3{0.0f, 0.0f, 0.0f};
    // Each row is pitch, yaw, roll, while the matrix below is built roll first, then pitch, then
    // yaw. The first three rows turn about one axis each; the last uses all three, where a wrong
    // order shows.
    const float turns[][3] = { {0.0f, 0.5f, 0.0f}, {0.4f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.7f}, {0.3f, -1.1f, 0.6f} };
    for (const auto& t : turns) {
        Matrix m;
        m.SetIdentity();
        m.RotateZ(t[2]);
        m.RotateX(t[0]);
        m.RotateY(t[1]);
        m.m[3][0] = 5.0f;
        emitter->m_transform = m;
        Vec3 expected;
        m.TransformVector(expected, dot->m_velocity);
        SubParticle s;
        SubParticle::Start(emitter, &s, *dot, 0.0f, false, nullptr);
        EXPECT_NEAR(s.m_velocity.x, expected.x, 2e-3f) << t[0] << " " << t[1] << " " << t[2];
        EXPECT_NEAR(s.m_velocity.y, expected.y, 2e-3f) << t[0] << " " << t[1] << " " << t[2];
        EXPECT_NEAR(s.m_velocity.z, expected.z, 2e-3f) << t[0] << " " << t[1] << " " << t[2];
        SubParticle::Kill(emitter, &s, *dot);
    }
}

TEST_F(SubParticles, UpdateMovesUnderTheEmittersGravity)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    emitter->m_subGravity = -10.0f;
    dot->m_endScale = Vec3{0.0f, 0.0f, -1.0f};
    SubParticle s;
    s.m_flags = SubParticle::kAlive;
    s.m_lastUpdate = 1.0f;
    s.m_birthTime = 1.0f;
    s.m_velocity = Vec3{1.0f, 2.0f, 3.0f};
    s.m_spin = 0.5f;
    s.m_size = 2.0f;
    s.m_colour = 0x11223344u;
    // Half a second passes. The height uses the velocity from before the step, 2 * 0.5 - 0.5 * 10
    // * 0.25 = -0.25, and only then does the velocity become 2 - 5 = -3.
    SubParticle::Update(emitter, &s, *dot, 1.5f);
    EXPECT_FLOAT_EQ(s.m_position.x, 0.5f);
    EXPECT_FLOAT_EQ(s.m_position.y, -0.25f) << "1 + 0.5 g dt^2";
    EXPECT_FLOAT_EQ(s.m_position.z, 1.5f);
    EXPECT_FLOAT_EQ(s.m_velocity.y, -3.0f);
    EXPECT_FLOAT_EQ(s.m_roll, 0.25f);
    EXPECT_EQ(s.m_size, 2.0f) << "end scale -1 keeps the size";
    // With no fade set up the update leaves the alpha as Start wrote it, whereas a direct call of
    // UpdateAlpha writes the emitter's alpha even when both fade times are 0.
    EXPECT_EQ(s.m_colour, 0x11223344u) << "no fade times, no fade";
    EXPECT_EQ(s.m_lastUpdate, 1.5f);
}

// Frames step only on a grid of more than one cell; at the end of its life
// the size is the end size.
TEST_F(SubParticles, UpdateStepsFramesOnGridsAndEndsAtTheEndSize)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    dot->m_frameAnimation = kFrameLoop;
    dot->m_firstFrame = 0;
    dot->m_frameCount = 4;
    dot->m_frameRate = 4.0f;
    dot->m_lifetime = 1.0f;
    dot->m_endScale = Vec3{0.0f, 0.0f, 3.0f};
    // 4 frames per second over 0.25 s is exactly one step, taken only when the grid side is above
    // 1. The time left is measured at the last update; once it is 0 or less the size is set to the
    // end size, which avoids dividing by it.
    struct Case {
        int32_t gridSide;
        float lastUpdate;
        int32_t frame;
        float size;
    } cases[] = {
        {1, 0.5f, 0, 2.0f},  // 0.5 s left: half the way to 3 in 0.25 s
        {2, 0.5f, 1, 2.0f},
        {2, 1.0f, 1, 3.0f},  // no life left
        {2, 1.25f, 1, 3.0f}, // past its life
    };
    for (const Case& c : cases) {
        dot->m_gridSide = c.gridSide;
        SubParticle s;
        s.m_flags = SubParticle::kAlive;
        s.m_size = 1.0f;
        s.m_lastUpdate = c.lastUpdate;
        SubParticle::Update(emitter, &s, *dot, c.lastUpdate + 0.25f);
        EXPECT_EQ(s.m_frame, c.frame) << c.gridSide << " " << c.lastUpdate;
        EXPECT_FLOAT_EQ(s.m_size, c.size) << c.gridSide << " " << c.lastUpdate;
    }
}

TEST_F(SubParticles, UpdateAlphaFadesInAndOutWithTheEmittersAlpha)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    dot->m_lifetime = 2.0f;
    // The alpha is the emitter's alpha times each fade that applies, clamped to 0 to 255 and
    // truncated. At age 1.5 of a 2 s life with fade times 2 and 1 that is 0.75 * 0.5 * 200 = 75.
    // The low 24 bits, the colour, stay as they are.
    struct Case {
        float fadeIn, fadeOut;
        bool limited, parentFade;
        float emitterAlpha, age;
        uint32_t alpha;
    } cases[] = {
        {1.0f, 0.0f, true, false, 200.0f, 0.5f, 100},
        {1.0f, 0.0f, true, false, 200.0f, 1.0f, 200},  // fade-in time equal to the age
        {3.0f, 0.0f, true, false, 200.0f, 1.0f, 66},   // 66.67 truncated
        {0.0f, 1.0f, true, false, 200.0f, 1.5f, 100},
        {0.0f, 1.0f, false, false, 200.0f, 1.5f, 200}, // unlimited life: no fade-out
        {0.0f, 1.0f, true, false, 200.0f, 1.0f, 200},  // fade-out time equal to the time left
        {0.0f, 1.0f, true, false, 200.0f, 2.5f, 0},    // past its life
        {2.0f, 1.0f, true, false, 200.0f, 1.5f, 75},   // 0.75 of 0.5 of 200
        {0.0f, 0.0f, true, false, 300.0f, 0.0f, 255},
        {0.0f, 0.0f, true, false, -5.0f, 0.0f, 0},
        {0.0f, 0.0f, true, true, 200.0f, 0.0f, 50},    // the emitter's fade, 0.25
    };
    for (const Case& c : cases) {
        dot->m_fadeInTime = c.fadeIn;
        dot->m_fadeOutTime = c.fadeOut;
        // Clears both flags before setting them, since the definition is shared by all rows and
        // would otherwise carry a flag from one case to the next.
        dot->m_flags = (dot->m_flags & ~uint32_t(PDF_LIMITED_LIFE | PDF_PARENT_FADE)) |
                       (c.limited ? PDF_LIMITED_LIFE : 0u) | (c.parentFade ? PDF_PARENT_FADE : 0u);
        emitter->m_alpha = c.emitterAlpha;
        emitter->m_fade = 0.25f; // computed in this frame
        SubParticle s;
        s.m_colour = 0x00ABCDEFu;
        SubParticle::UpdateAlpha(*dot, emitter, &s, c.age);
        EXPECT_EQ(s.m_colour, (c.alpha << 24) | 0x00ABCDEFu) << c.fadeIn << " " << c.fadeOut << " " << c.age;
    }
}

TEST_F(SubParticles, InitFrameStartsEachKindAtItsFrame)
{
    struct Case {
        int32_t kind;
        float rate;
        int32_t frame;
        bool forward;
        float phase;
    } cases[] = {
        {kFrameLoop, 1.0f, 2, false, 0.0f},
        {kFrameOnce, 1.0f, 2, false, 0.0f},
        {kFrameToEnd, 1.0f, 2, false, 0.0f},
        {kFrameLife, -1.0f, 2, false, 0.0f},
        {kFramePingPong, 1.0f, 2, true, 0.0f},
        {11, 1.0f, 2, true, 0.0f},                // any other kind runs upward from the first
        {kFrameLoop, -1.0f, 5, false, 0.99999f}, // backward loops start at the last frame
    };
    // Turns off the random start phase, so the exact phases in the table can be expected.
    dot->m_flags |= PDF_NO_FRAME_PHASE;
    dot->m_firstFrame = 2;
    dot->m_frameCount = 4;
    for (const Case& c : cases) {
        dot->m_frameAnimation = c.kind;
        dot->m_frameRate = c.rate;
        SubParticle s;
        s.m_flags = SubParticle::kAlive;
        // A leftover phase that InitFrame has to overwrite. A backward loop gets almost a whole
        // step, because from a phase of 0 the first small negative step would already change the
        // frame.
        s.m_framePhase = 0.5f;
        SubParticle::InitFrame(&s, *dot);
        EXPECT_EQ(s.m_frame, c.frame) << c.kind;
        EXPECT_EQ((s.m_flags & SubParticle::kFramesForward) != 0, c.forward) << c.kind;
        EXPECT_EQ(s.m_framePhase, c.phase) << c.kind;
    }
    // The random kinds start anywhere in the frames.
    for (int32_t kind : {kFrameLoopRandom, kFrameOnceRandom, kFrameToEndRandom, kFramePingPongRandom, kFrameRandom,
                         kFrameLifeRandom}) {
        dot->m_frameAnimation = kind;
        dot->m_frameRate = 1.0f;
        bool seen[4] = {};
        for (int i = 0; i < 200; ++i) {
            SubParticle s;
            SubParticle::InitFrame(&s, *dot);
            // The frames run from 2 to 2 + 4 - 1 = 5. ASSERT leaves the test on a value outside
            // them, before it could index past the end of seen.
            ASSERT_GE(s.m_frame, 2) << kind;
            ASSERT_LE(s.m_frame, 5) << kind;
            seen[s.m_frame - 2] = true;
        }
        // The ping-pong kind's two draws alternate, and the generator's low
        // bits tie them together: only the range is its own.
        if (kind != kFramePingPongRandom) {
            EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]) << kind;
        }
    }
}

} // namespace
