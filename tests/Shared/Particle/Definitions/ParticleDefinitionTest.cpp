/*
 * Checks the particle and emitter definition records on their own, without loading a data file:
 * the defaults, the setters, the values worked out from other fields, the keyword lookups and the
 * local transform. A case builds a record on the stack, writes its public fields, calls the one
 * method under test and compares fields or returned values. The order matters where a method
 * derives its results, since Finish, FinishLoad, TexturesNeeded and MaxLive work from what the
 * fields hold at the time of the call. Cases that read the log keep a DataRoot alive while they
 * run and look into what it gathered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../ParticleTestSupport.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/LocalTransform.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Formula/FormulaTable.h"

using ParticleTest::DataRoot;

namespace {

TEST(ParticleDefinitionTest, DefaultsOfANewDefinition)
{
    ParticleDefinition d;
    // Bits 0 and 4 are set from the start, so a flag word of a new definition is not 0.
    EXPECT_EQ(d.m_flags, 0x11u);
    EXPECT_EQ(d.m_colours[0], 0xFFFFFFFFu);
    EXPECT_EQ(d.m_liveLimit, -1);
    // The -1 start lies below any real age, so that even an emitter offering age 0 is recorded as
    // the greatest so far.
    EXPECT_EQ(d.m_maxAgeSeen, -1.0f);
    EXPECT_EQ(d.m_maxDrawDistance, 99999.0f);
    EXPECT_EQ(d.m_subParticleTexture, -1);
    EXPECT_EQ(d.m_drawOrder, int32_t(DRAWORDER_MIDDLE));
    EXPECT_EQ(d.m_gridSide, 1);
    EXPECT_TRUE(d.IsUsable());

    // Integers and floats are both compared as float so that one table can hold them; the field
    // name is printed when a row fails, as the loop alone would not tell which one it was.
    struct Default {
        const char* field;
        float value, expected;
    };
    const Default defaults[] = { { "m_alignment", float(d.m_alignment), 1.0f },
        { "m_colourCount", float(d.m_colourCount), 1.0f }, { "m_frameRate", d.m_frameRate, 1.0f },
        { "m_colourPeriod", d.m_colourPeriod, 1.0f }, { "m_weight", d.m_weight, 1.0f },
        { "m_nearScale", d.m_nearScale, 1.0f }, { "m_farScale", d.m_farScale, 1.0f },
        { "m_nearDistance", d.m_nearDistance, -1.0f }, { "m_farDistance", d.m_farDistance, -1.0f },
        { "m_minDrawDistance", d.m_minDrawDistance, 0.0f }, { "m_lifetime", d.m_lifetime, 0.0f },
        { "m_lifetimeVariance", d.m_lifetimeVariance, 0.0f },
        { "m_timeRateVariance", d.m_timeRateVariance, 0.0f },
        { "m_frameRateVariance", d.m_frameRateVariance, 0.0f },
        { "m_trailLength", float(d.m_trailLength), 0.0f },
        { "m_frameAnimation", float(d.m_frameAnimation), 0.0f },
        { "m_colourAnimation", float(d.m_colourAnimation), 0.0f },
        { "m_colourInterpolation", float(d.m_colourInterpolation), 0.0f },
        { "m_liveCount", float(d.m_liveCount), 0.0f }, { "m_radius", d.m_radius, 0.0f },
        { "m_extraInt[0]", float(d.m_extraInt[0]), 0.0f }, { "m_extraInt[1]", float(d.m_extraInt[1]), 0.0f },
        { "m_id", float(d.m_id), 0.0f } };
    for (const Default& c : defaults)
        EXPECT_EQ(c.value, c.expected) << c.field;
    EXPECT_EQ(d.m_mesh, nullptr);
    EXPECT_EQ(d.m_maxAgeEmitter, nullptr);
    EXPECT_TRUE(d.m_swooshName.IsEmpty());
    EXPECT_TRUE(d.m_textureName.IsEmpty());
    EXPECT_EQ(d.m_links.Count(), 0u);
    // Each slot is empty in both halves: the text as written in the data and the function bound to
    // it.
    for (int32_t slot = 0; slot < kFormulaSlots; ++slot) {
        EXPECT_TRUE(d.m_formulaText[slot].IsEmpty()) << slot;
        EXPECT_EQ(d.GetFormulaFunction(slot), nullptr) << slot;
    }
}

// The variance is given the opposite sign of the lifetime, so each nonzero round has one negative
// input: 2.5 stores a lifetime of 2.5 and a variance of 5 from -5, and -2.5 stores the same pair.
TEST(ParticleDefinitionTest, LifetimesAreStoredAsAbsoluteValues)
{
    ParticleDefinition d;
    for (float value : { 2.5f, -2.5f, 0.0f, -0.0f }) {
        d.SetLifetime(value);
        d.SetLifetimeVariance(-value * 2.0f);
        EXPECT_EQ(d.m_lifetime, std::fabs(value)) << value;
        EXPECT_EQ(d.m_lifetimeVariance, std::fabs(value * 2.0f)) << value;
        // Negative zero compares equal to zero, so the equality checks above cannot see a sign
        // left behind; only signbit can.
        EXPECT_FALSE(std::signbit(d.m_lifetime)) << value;
    }
}

// The two emitters are made-up addresses that are stored and compared but must not be followed,
// which holds RecordMaxAge to keeping the pointer without looking into the particle.
TEST(ParticleDefinitionTest, TheGreatestAgeOfferedIsKeptWithItsEmitter)
{
    ParticleDefinition d;
    Particle* const first = reinterpret_cast<Particle*>(uintptr_t(0x10));
    Particle* const second = reinterpret_cast<Particle*>(uintptr_t(0x20));
    struct Offer {
        Particle* emitter;
        float age;
        Particle* keptEmitter;
        float keptAge;
    };
    // Only a greater age replaces: an equal one keeps the first emitter.
    const Offer offers[] = { { first, -1.0f, nullptr, -1.0f }, { first, 0.0f, first, 0.0f },
        { second, 0.0f, first, 0.0f }, { second, 3.0f, second, 3.0f }, { first, 2.0f, second, 3.0f } };
    // The offers build on each other: the start value is -1, so the first offer of -1 is not
    // greater and leaves the emitter null, 0 makes the first emitter the holder, 3 hands over to
    // the second, and 2 comes too late. Reordering the rows changes what they should expect.
    for (const Offer& o : offers) {
        d.RecordMaxAge(o.emitter, o.age);
        EXPECT_EQ(d.m_maxAgeEmitter, o.keptEmitter) << o.age;
        EXPECT_EQ(d.m_maxAgeSeen, o.keptAge) << o.age;
    }
}

TEST(ParticleDefinitionTest, FinishDerivesFlagsAndFrameValues)
{
    DataRoot root;
    {
        // One frame: random kinds become plain, the frame rate 0.
        ParticleDefinition d;
        d.m_frameCount = 1;
        d.m_frameRate = 12.0f;
        d.m_frameAnimation = kFrameLoopRandom;
        d.Finish();
        EXPECT_EQ(d.m_frameAnimation, int32_t(kFrameLoop));
        EXPECT_EQ(d.m_frameRate, 0.0f);
    }
    {
        // A colour period of 0 is filled in from the frames: a rate of 12 over 4 frames gives 3.
        // The middle is written as a percentage and kept as a fraction, so 50 becomes 0.5. With
        // more than one frame the random animation kind stays.
        ParticleDefinition d;
        d.m_frameCount = 4;
        d.m_frameRate = 12.0f;
        d.m_colourPeriod = 0.0f;
        d.m_colourMiddle = 50.0f;
        d.m_frameAnimation = kFrameRandom;
        d.Finish();
        EXPECT_EQ(d.m_colourPeriod, 3.0f);
        EXPECT_FLOAT_EQ(d.m_colourMiddle, 0.5f);
        EXPECT_EQ(d.m_frameAnimation, int32_t(kFrameRandom));
        // Nothing was set for the end scale, the scale formulas or the angular acceleration, so
        // neither derived flag may appear.
        EXPECT_FALSE(d.HasFlag(PDF_SCALE_CHANGES));
        EXPECT_FALSE(d.HasFlag(PDF_HAS_ANGULAR_ACCELERATION));
    }
    {
        // No frames: the period stays 0 (never a division by zero).
        ParticleDefinition d;
        d.m_colourPeriod = 0.0f;
        d.Finish();
        EXPECT_EQ(d.m_colourPeriod, 0.0f);
    }
    {
        // One component is enough for each derived flag: -1 leaves an axis of the end scale unset
        // and only y is given, and only z has an angular acceleration. A mesh has no texture
        // frames, so the count of 8 is put back to 0.
        ParticleDefinition d;
        d.m_endScale = { -1.0f, 2.0f, -1.0f };
        d.m_angularAcceleration = { 0.0f, 0.0f, 0.5f };
        d.SetFlag(PDF_MESH, 1);
        d.m_frameCount = 8;
        d.Finish();
        EXPECT_TRUE(d.HasFlag(PDF_SCALE_CHANGES));
        EXPECT_TRUE(d.HasFlag(PDF_HAS_ANGULAR_ACCELERATION));
        EXPECT_EQ(d.m_frameCount, 0);
    }
    {
        // A scale formula sets the same flag by itself, with the end scale left at its default.
        ParticleDefinition d;
        d.SetFormula(kFormulaScaleY, "t*5");
        d.Finish();
        EXPECT_TRUE(d.HasFlag(PDF_SCALE_CHANGES));
    }
}

TEST(ParticleDefinitionTest, FrameGridsAndTexturesNeeded)
{
    ParticleDefinition d;
    // Sixteen frames make a grid of 4 by 4, each cell 0.25 wide. Frame 5 is 1 * 4 + 1, so it lies
    // in row 1 and column 1 and covers 0.25 to 0.5 both ways.
    d.SetFrameGrid(16);
    EXPECT_EQ(d.m_gridSide, 4);
    const FrameRect& frame = d.m_frameTable[5];
    EXPECT_EQ(frame.uMin, 0.25f);
    EXPECT_EQ(frame.vMin, 0.25f);
    EXPECT_EQ(frame.uMax, 0.5f);
    EXPECT_EQ(frame.vMax, 0.5f);
    // Frames wrap modulo the grid, and the rectangle copies out as two pairs.
    const struct {
        int32_t frame;
        float minUV[2], maxUV[2];
    } frames[] = { { 5, { 0.25f, 0.25f }, { 0.5f, 0.5f } }, { 21, { 0.25f, 0.25f }, { 0.5f, 0.5f } },
                   { 15, { 0.75f, 0.75f }, { 1.0f, 1.0f } }, { -1, { 0.75f, 0.75f }, { 1.0f, 1.0f } } };
    for (const auto& c : frames) {
        // No expected coordinate is negative, so a -1 still here after the call shows an element
        // that was not written.
        float minUV[2] = { -1.0f, -1.0f };
        float maxUV[2] = { -1.0f, -1.0f };
        d.GetFrameRect(c.frame, minUV, maxUV);
        EXPECT_EQ(minUV[0], c.minUV[0]) << c.frame;
        EXPECT_EQ(minUV[1], c.minUV[1]) << c.frame;
        EXPECT_EQ(maxUV[0], c.maxUV[0]) << c.frame;
        EXPECT_EQ(maxUV[1], c.maxUV[1]) << c.frame;
        EXPECT_EQ(d.GetFrameRect(c.frame).uMin, c.minUV[0]) << c.frame;
    }
    d.SetFrameGrid(8); // not a grid: nothing changes
    EXPECT_EQ(d.m_gridSide, 4);
    // Zero is treated apart from other counts that form no grid: it goes back to a single frame
    // per texture instead of keeping the side of 4.
    d.SetFrameGrid(0);
    EXPECT_EQ(d.m_gridSide, 1);

    // The result is the first frame plus the count, divided by the frames per texture and rounded
    // up. 3 + 14 = 17 frames need 5 textures of 4 but 2 textures of 16, and 2 + 8 = 10 need 3
    // textures of 4. No frames need no texture.
    struct Case {
        int32_t first, count, perTexture, needed;
    };
    const Case cases[]
        = { { 3, 14, 4, 5 }, { 3, 14, 16, 2 }, { 2, 8, 4, 3 }, { 0, 0, 1, 0 }, { 0, 1, 256, 1 } };
    for (const Case& c : cases) {
        d.m_firstFrame = c.first;
        d.m_frameCount = c.count;
        d.SetFrameGrid(c.perTexture);
        EXPECT_EQ(d.TexturesNeeded(), c.needed) << c.first << " " << c.count << " " << c.perTexture;
    }
}

// The formula table knows "t*5" but not "t*7". The unknown text stands in three slots, yet slot 11
// is not among those that get bound, so the message comes twice and not three times.
TEST(ParticleDefinitionTest, BindingLogsTextsTheTableLacksOncePerBoundSlot)
{
    DataRoot root;
    ParticleDefinition d;
    d.SetFormula(kFormulaTime, "t*5");
    d.SetFormula(kFormulaOffsetX, "t*7");
    d.SetFormula(kFormulaScaleX, "t*7");
    d.SetFormula(11, "t*7"); // stored only
    d.BindFormulas();
    EXPECT_NE(d.GetFormulaFunction(kFormulaTime), nullptr);
    EXPECT_EQ(d.GetFormulaFunction(kFormulaOffsetX), nullptr);
    EXPECT_EQ(root.Count("PARTICLE FORMULA [t*7] NOT FOUND IN EXPORTED FILE!!  RE-EXPORT THE FORMULA.\n"), 2);

    // Kinematic particles bind no position or rotation formula.
    root.ClearLog();
    ParticleDefinition k;
    // The rotation text is one the table has, so a null function can only come from the kinematic
    // flag. The offset text is one it lacks, and the empty log shows that the slot was not even
    // looked up.
    k.SetFlag(PDF_KINEMATIC, 1);
    k.SetFormula(kFormulaOffsetX, "t*7");
    k.SetFormula(kFormulaRotationX, "t*5");
    k.SetFormula(kFormulaFade, "1");
    k.BindFormulas();
    EXPECT_EQ(k.GetFormulaFunction(kFormulaRotationX), nullptr);
    EXPECT_EQ(k.GetFormulaFunction(kFormulaFade), &FormulaConstantOne);
    EXPECT_TRUE(root.Log().empty());
}

// An unknown word, a null pointer and the first keyword of a table all give 0, so a caller cannot
// tell a misspelt word from the first value. Case counts: "ADD" is 1 while "add" is 0.
TEST(ParticleDefinitionTest, KeywordsAreExactAndDefaultToTheFirstValue)
{
    EXPECT_EQ(LookupBlend("ADD"), 1);
    EXPECT_EQ(LookupBlend("add"), 0);
    EXPECT_EQ(LookupShape("PYRAMID_EDGE"), 21);
    EXPECT_EQ(LookupShape("UNDEFINED"), 0);
    EXPECT_EQ(LookupAlignment("PARENTSALIGN"), 9);
    EXPECT_EQ(LookupFrameAnimation("LIFE_RAND"), 10);
    EXPECT_EQ(LookupAnchor("BOTTOMRIGHT"), 8);
    EXPECT_EQ(LookupColourCount("FORMULA"), 5);
    EXPECT_EQ(LookupColourInterpolation("DECEL"), 2);
    EXPECT_EQ(LookupColourAnimation("RAND_HOLD"), 5);
    EXPECT_EQ(LookupDrawOrder("DRAWORDER_2NDRENDER"), 4);
    EXPECT_EQ(LookupDrawOrder(nullptr), 0);

    // Every keyword of every table, in its table's order from value 0.
    struct Table {
        // The lookups share one signature, which lets a single loop run every table through a
        // function pointer.
        int32_t (*lookup)(const char*);
        std::vector<const char*> words;
    };
    const Table tables[] = {
        { LookupShape,
            { "POINT", "LINE", "RECT", "RECT_EDGE", "TRI", "TRI_EDGE", "TRI_CENTER", "CIRCLE", "SPHERE",
                "SPHERE_EDGE", "BOX", "BOX_EDGE", "CYLINDER", "CYLINDER_EDGE", "CONE", "CONE_EDGE", "CONIC",
                "CONIC_EDGE", "ENAGON", "ENAGON_EDGE", "PYRAMID", "PYRAMID_EDGE" } },
        { LookupAlignment,
            { "PARENT", "SCREEN", "SCREENEXACT", "COLLIDE", "GLOBAL_Y", "GLOBAL_UP", "GLOBAL_DOWN", "DIR",
                "POSITION", "PARENTSALIGN" } },
        { LookupFrameAnimation,
            { "LOOP", "LOOP_RAND", "ONCE", "ONCE_RAND", "TOEND", "TOEND_RAND", "PINGPONG", "PINGPONG_RAND",
                "RAND", "LIFE", "LIFE_RAND" } },
        { LookupAnchor,
            { "TOPLEFT", "TOPMID", "TOPRIGHT", "MIDLEFT", "CENTER", "MIDRIGHT", "BOTTOMLEFT", "BOTTOMMID",
                "BOTTOMRIGHT" } },
        { LookupBlend, { "NORMAL", "ADD", "SUBTRACT", "MULTIPLY", "SATURATEX2" } },
        { LookupColourCount, { "NONE", "ONE", "TWO", "THREE", "FOUR", "FORMULA" } },
        { LookupColourInterpolation, { "LINEAR", "ACCEL", "DECEL" } },
        { LookupColourAnimation, { "NONE", "LOOP", "LOOP_RAND", "PINGPONG", "PINGPONG_RAND", "RAND_HOLD" } },
        { LookupDrawOrder,
            { "DRAWORDER_BEHIND", "DRAWORDER_MIDDLE", "DRAWORDER_SORTED", "DRAWORDER_FRONT",
                "DRAWORDER_2NDRENDER" } },
    };
    // A keyword's value is its place in the list, so adding a word anywhere but at the end would
    // shift the values of those after it.
    for (const Table& table : tables) {
        for (size_t i = 0; i < table.words.size(); ++i)
            EXPECT_EQ(table.lookup(table.words[i]), int32_t(i)) << table.words[i];
        // Whole words only: a prefix or a longer word is not a keyword.
        const std::string last = table.words.back();
        // The last word is used because its value is not 0, so matching it by mistake shows up.
        // "DECEL" has the value 2, while "DECE" and "DECELX" must give 0.
        EXPECT_EQ(table.lookup(last.substr(0, last.size() - 1).c_str()), 0) << last;
        EXPECT_EQ(table.lookup((last + "X").c_str()), 0) << last;
        EXPECT_EQ(table.lookup(""), 0) << last;
    }
}

// Scale is applied to the rows of the rotation and the translation sits in row 3, which is the
// layout for row vectors. With no rotation the scale factors stand on the diagonal.
TEST(ParticleDefinitionTest, LocalTransformScalesTheRotationRows)
{
    Matrix m;
    MakeLocalTransform(m, { 2.0f, 3.0f, 4.0f }, { 0.0f, 0.0f, 0.0f }, { 5.0f, 6.0f, 7.0f });
    // The engine's cosine of 0 is its polynomial's, a little below 1.
    EXPECT_NEAR(m.m[0][0], 2.0f, 1e-3f);
    EXPECT_NEAR(m.m[1][1], 3.0f, 1e-3f);
    EXPECT_NEAR(m.m[2][2], 4.0f, 1e-3f);
    EXPECT_EQ(m.m[3][0], 5.0f);
    EXPECT_EQ(m.m[3][2], 7.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    Matrix r;
    // A quarter turn about y moves the row's weight off the diagonal, which tells scaled rows from
    // scaled columns. Only x is scaled, so row 0 has to be doubled and row 1 left as it was.
    MakeLocalTransform(r, { 2.0f, 1.0f, 1.0f }, { 0.0f, 1.5707964f, 0.0f }, { 0.0f, 0.0f, 0.0f });
    Matrix plain;
    // The comparison is with the engine's own rotation matrix and not with exact sines and
    // cosines, since the engine's functions are approximations.
    plain.SetRotationXYZ({ 0.0f, 1.5707964f, 0.0f });
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(r.m[0][c], 2.0f * plain.m[0][c]);
        EXPECT_FLOAT_EQ(r.m[1][c], plain.m[1][c]);
    }
}

// Covers the emitter record from its defaults through Reset and FinishLoad to the two values
// worked out on demand, the live maximum and the ids of what it emits.
TEST(EmitterDefinitionTest, DefaultsDistanceAndLiveLimit)
{
    EmitterDefinition e;
    EXPECT_EQ(e.m_id, NameHash::Compute(""));
    EXPECT_EQ(e.m_flags, 0xCu);
    EXPECT_EQ(e.m_pointCount, 1);
    EXPECT_EQ(e.m_emitChance, 1.0f);
    EXPECT_EQ(e.m_maxDistanceSq, -1.0f);
    EXPECT_EQ(e.m_minDistanceSq, 0.0f);
    EXPECT_EQ(e.m_skipChance, 0.0f);
    EXPECT_EQ(e.m_totalCount, 0);
    EXPECT_EQ(e.m_liveLimit, 0);
    EXPECT_EQ(e.m_firstDelay, 0.0f);
    EXPECT_EQ(e.m_interval, 0.0f);
    EXPECT_EQ(e.m_shape, 0);
    EXPECT_EQ(e.m_spread, 0.0f);
    EXPECT_EQ(e.m_emittedEffect, nullptr);
    // Reset brings every default back.
    e.m_flags = 0x3F;
    e.m_pointCount = 7;
    e.m_maxDistanceSq = 9.0f;
    e.m_emitChance = 0.5f;
    e.Reset();
    EXPECT_EQ(e.m_flags, 0xCu);
    EXPECT_EQ(e.m_pointCount, 1);
    EXPECT_EQ(e.m_maxDistanceSq, -1.0f);
    EXPECT_EQ(e.m_emitChance, 1.0f);
    e.m_maxDistanceSq = 0.0f; // 0 counts as unset too
    e.FinishLoad();
    // An unset limit becomes 30250000, the square of 5500. The field holds a squared distance, so
    // it can be compared without taking a root.
    EXPECT_EQ(e.m_maxDistanceSq, 30250000.0f);
    e.m_maxDistanceSq = -1.0f;
    e.FinishLoad();
    EXPECT_EQ(e.m_maxDistanceSq, 30250000.0f);
    // A positive limit is the data's own choice and passes through FinishLoad unchanged.
    e.m_maxDistanceSq = 100.0f;
    e.FinishLoad();
    EXPECT_EQ(e.m_maxDistanceSq, 100.0f);

    struct Case {
        int32_t total, live, max;
    };
    // Zero means no limit in either field, otherwise the smaller one wins: 10 in total with 4
    // alive gives 4, 3 in total with 4 alive gives 3, and 10 with no live limit gives 10. Both at
    // 0 give 0, which stands for unlimited and not for none.
    for (const Case& c :
        { Case { 10, 0, 10 }, Case { 0, 4, 4 }, Case { 10, 4, 4 }, Case { 3, 4, 3 }, Case { 0, 0, 0 } }) {
        e.m_totalCount = c.total;
        e.m_liveLimit = c.live;
        EXPECT_EQ(e.MaxLive(), c.max) << c.total << " " << c.live;
    }
    // One call sets two ids: that of the name itself and that of the name with "_simpleadd" added,
    // under which the loader files the effect it makes for a single emitted particle.
    e.SetEmittedName("spark");
    EXPECT_EQ(e.m_emittedId, NameHash::Compute("spark"));
    EXPECT_EQ(e.m_simpleEffectId, NameHash::Compute("spark_simpleadd"));
}

} // namespace
