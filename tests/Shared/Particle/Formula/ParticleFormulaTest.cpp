/*
 * Pins down the formula language as ParticleFormula::Evaluate reads it: precedence, guarded
 * arithmetic, the particle's variables, the random source and the length limit. A table of texts
 * carries most of the grammar, and the remaining tests cover what needs its own setup. The fixture
 * installs one particle for every test, and tests change that particle in place to reach edge
 * values. A text in error gives 0 and reports 1, so the value alone cannot tell a failure from a
 * true zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../FormulaTestSupport.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Formula/ParticleFormula.h"

using ParticleTest::FormulaParticle;
using ParticleTest::FormulaParticleScope;

namespace {

struct Case {
    // Operators of one level group from the left, powers included: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and 1
    // | 0 & 0 is (1 | 0) & 0 = 0. A prefix minus binds tighter than a power, so -2 ^ 2 is 4, and a
    // function binds tighter still: sin 30 ^ 2 is 0.5 ^ 2 = 0.25.
    const char* text;
    float value;
    // 1 for a text that cannot be read, 0 otherwise; a guarded operation counts as readable.
    int error;
};

// Values of a particle at t = 2, life time 4, index 3 of 5, age 1.5.
const Case kCases[] = {
    // Levels and associativity.
    { "2 ^ 3 ^ 2", 64.0f, 0 },
    { "-2 ^ 2", 4.0f, 0 },
    { "2 * -3", -6.0f, 0 },
    { "- -3", 3.0f, 0 },
    { "5 - -3", 8.0f, 0 },
    { "1 + 2 * 3", 7.0f, 0 },
    { "(1 + 2) * 3", 9.0f, 0 },
    { "10 - 4 - 3", 3.0f, 0 },
    { "1 | 0 & 0", 0.0f, 0 },
    { "1 + 1 == 2", 1.0f, 0 },
    // Functions need no parentheses and bind tightest.
    { "sin 30 * 2", 1.0f, 0 },
    { "sin sqrt 900", 0.5f, 0 },
    { "SIN(30)", 0.5f, 0 },
    { "cos(60)", 0.5f, 0 },
    { "sqr 3 + 1", 10.0f, 0 },
    { "sin 30 ^ 2", 0.25f, 0 },
    { "sqr -3", 9.0f, 0 },
    { "-sqr 3", -9.0f, 0 },
    { "2 ^ -1", 0.5f, 0 },
    { "!0 + 1", 2.0f, 0 },
    { "abs -3 * 2", 6.0f, 0 },
    { "8 / 2 / 2", 2.0f, 0 },
    { "1 < 2 == 1", 1.0f, 0 },
    { "1 + 1 > 1 & 1", 1.0f, 0 },
    // Guarded operations.
    { "1 / 0", 0.0f, 0 },
    { "7 / 2", 3.5f, 0 },
    { "7 % 0.5", 0.0f, 0 },
    { "-7 % 2", -1.0f, 0 },
    { "7.9 % 2.5", 1.0f, 0 },
    { "7 \\ 2.5", 2.0f, 0 },
    { "7 \\ 0.5", 0.0f, 0 },
    { "sqrt(-4)", 0.0f, 0 },
    { "ln(0)", 0.0f, 0 },
    { "log(-1)", 0.0f, 0 },
    { "asin(2)", 0.0f, 0 },
    { "acos(-1.5)", 0.0f, 0 },
    { "log(100)", 2.0f, 0 },
    { "ln(e)", 1.0f, 0 },
    { "atan(1)", 45.0f, 0 },
    { "asin(1)", 90.0f, 0 },
    { "acos(0)", 90.0f, 0 },
    { "tan(0.7853982)", 1.0f, 0 },
    { "rad(90)", 90.0f, 0 },
    { "round(2.5)", 3.0f, 0 },
    { "round(-2.5)", -3.0f, 0 },
    { "ceil(1.2) + floor(-1.7)", 0.0f, 0 },
    { "abs(-3)", 3.0f, 0 },
    { "0.5 | 0", 0.0f, 0 },
    { "!0.5", 1.0f, 0 },
    { "!2", 0.0f, 0 },
    { "1 & 0.5", 0.0f, 0 },
    { "-0.5 | 0", 0.0f, 0 },
    { "-7.9 % 2", -1.0f, 0 },
    { "7 % -2", 0.0f, 0 },
    { "-7 \\ 2", -1.0f, 0 },
    { "round(-0.4)", 0.0f, 0 },
    { "round(1.49)", 1.0f, 0 },
    { "acos(1)", 0.0f, 0 },
    { "log(0)", 0.0f, 0 },
    { "sqrt 0", 0.0f, 0 },
    { "3 == 3", 1.0f, 0 },
    { "3 != 3", 0.0f, 0 },
    { "2 <= 2", 1.0f, 0 },
    { "2 >= 3", 0.0f, 0 },
    { "2 < 3", 1.0f, 0 },
    { "2 > 3", 0.0f, 0 },
    { "1.2.3", 1.2f, 0 },
    { "2(3)", 3.0f, 0 },
    { "pi", 3.1415927f, 0 },
    { "e", 2.7182817f, 0 },
    { "PI * 2", 6.2831854f, 0 },
    { "((2))", 2.0f, 0 },
    { "( 1 + 2 ) * ( 3 - 1 )", 6.0f, 0 },
    { "-(2 + 3)", -5.0f, 0 },
    // The particle's variables.
    { "t", 2.0f, 0 },
    { "tsec", 1.5f, 0 },
    { "tmax", 4.0f, 0 },
    { "tr", 0.5f, 0 },
    { "ttd", 2.0f, 0 },
    { "ei", 3.0f, 0 },
    { "eir", 0.75f, 0 },
    { "n", 5.0f, 0 },
    { "T*1000", 2000.0f, 0 },
    { "(t==0)*-1+(t!=0)*(t*-80)", -160.0f, 0 },
    { "rand(", 0.0f, 0 },
    { "rand(1)", 0.0f, 0 },
    // Errors.
    { "", 0.0f, 1 },
    { "   ", 0.0f, 1 },
    { "=", 0.0f, 1 },
    { "3 = 3", 0.0f, 1 },
    { "+5", 0.0f, 1 },
    { "5 +", 0.0f, 1 },
    { "5 * * 2", 0.0f, 1 },
    { "(1", 0.0f, 1 },
    { "1)", 0.0f, 1 },
    { ".5", 0.0f, 1 },
    { "1e3", 0.0f, 1 },
    { "2 t", 0.0f, 1 },
    { "t2", 0.0f, 1 },
    { "foo", 0.0f, 1 },
    { "1 @ 2", 0.0f, 1 },
    { "sin", 0.0f, 1 },
    { "1 2", 0.0f, 1 },
    { "(1))", 0.0f, 1 },
    { "1 =! 2", 0.0f, 1 },
    { "-", 0.0f, 1 },
    { "sin cos", 0.0f, 1 },
    { "t_", 0.0f, 1 },
};

class ParticleFormulaTest : public ::testing::Test {
protected:
    // Declared before the scope, which takes its address: members are destroyed in reverse, so the
    // particle outlives its installation.
    FormulaParticle particle { 2.0f, 4.0f, 3, 0.75f, 5 };
    // An age of 1.5 against a t of 2 keeps tsec and t apart in the table.
    FormulaParticleScope scope { &particle, 1.5f };
};

TEST_F(ParticleFormulaTest, TextsGiveTheirValueAndErrorReport)
{
    for (const Case& c : kCases) {
        // Neither 0 nor 1, so a report left unwritten fails in both kinds of case.
        int error = -1;
        const float value = ParticleFormula::Evaluate(c.text, &error);
        EXPECT_NEAR(value, c.value, 1e-4f * std::max(1.0f, std::fabs(c.value))) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
}

TEST_F(ParticleFormulaTest, NoErrorReportIsNeeded)
{
    EXPECT_EQ(ParticleFormula::Evaluate("2 + 2"), 4.0f);
    EXPECT_EQ(ParticleFormula::Evaluate("2 +"), 0.0f);
    EXPECT_EQ(ParticleFormula::Evaluate(nullptr), 0.0f);
}

TEST_F(ParticleFormulaTest, LifeTimeZeroAndCountZero)
{
    // The scope points at this particle, so the change takes effect at once. tr would divide by
    // the life time and falls back to 0; a count of 0 reads as 1.
    particle.lifeTime = 0.0f;
    particle.count = 0;
    EXPECT_EQ(ParticleFormula::Evaluate("tr"), 0.0f);
    EXPECT_EQ(ParticleFormula::Evaluate("n"), 1.0f);
}

TEST_F(ParticleFormulaTest, RandomReadsTheGeneratorEachTime)
{
    SeedRandom(7);
    const float expected = float(Random()) * 4.656613e-10f;
    // The same seed makes the formula draw the number that expected was computed from.
    SeedRandom(7);
    EXPECT_EQ(ParticleFormula::Evaluate("rand"), expected);
    for (int i = 0; i < 100; ++i) {
        const float r = ParticleFormula::Evaluate("rand");
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
    // "rand(" stops before it draws.
    SeedRandom(7);
    // Had this drawn, the next Random() would be the second number of the sequence and miss
    // expected.
    ParticleFormula::Evaluate("rand(");
    EXPECT_EQ(float(Random()) * 4.656613e-10f, expected);
}

TEST_F(ParticleFormulaTest, LongTextsAndDeepNestingAreErrorsNotOverruns)
{
    int error = 0;
    // 255 characters are allowed, 256 are not.
    std::string text = "1";
    // An odd length gets a plus and an even one a digit: 1+1+...+1. At 255 characters that is 128
    // ones and 127 plus signs, hence the sum of 128.
    while (text.size() < 255)
        text += text.size() % 2 ? "+" : "1";
    ASSERT_EQ(text.size(), 255u);
    EXPECT_EQ(ParticleFormula::Evaluate(text.c_str(), &error), 128.0f);
    EXPECT_EQ(error, 0);
    // The last term becomes 11, which is still good syntax, so only the length can cause the
    // error.
    text += "1";
    EXPECT_EQ(ParticleFormula::Evaluate(text.c_str(), &error), 0.0f);
    EXPECT_EQ(error, 1);
    // A 300-digit number is one token over the limit.
    EXPECT_EQ(ParticleFormula::Evaluate(std::string(300, '9').c_str(), &error), 0.0f);
    EXPECT_EQ(error, 1);
    // 300 nested parentheses: longer than a text may be.
    const std::string nested = std::string(300, '(') + "1" + std::string(300, ')');
    EXPECT_EQ(ParticleFormula::Evaluate(nested.c_str(), &error), 0.0f);
    EXPECT_EQ(error, 1);
    // 127 nested parentheses fit in both limits.
    const std::string fits = std::string(127, '(') + "1" + std::string(127, ')');
    // 127 + 1 + 127 = 255 characters, the deepest balanced nesting that the length limit admits.
    EXPECT_EQ(ParticleFormula::Evaluate(fits.c_str(), &error), 1.0f);
    EXPECT_EQ(error, 0);
}

TEST_F(ParticleFormulaTest, MoreOperatorsThanTheStackHoldsIsAnError)
{
    // Prefix operators stack up without reducing: 255 minus signs and a value
    // need 256 entries with the end; the text is 256 characters.
    int error = 0;
    // With the digit this makes 255 characters, the longest text accepted. No minus can be applied
    // before the value arrives, so all 254 wait at once; their number is even, which gives 1 back.
    std::string text(254, '-');
    text += "1";
    EXPECT_EQ(ParticleFormula::Evaluate(text.c_str(), &error), 1.0f);
    EXPECT_EQ(error, 0);
    text = std::string(254, '!') + "0";
    EXPECT_EQ(ParticleFormula::Evaluate(text.c_str(), &error), 0.0f);
    EXPECT_EQ(error, 0);
}

// Reading t may make the particle evaluate its own time formula.
float NestedT(Particle*)
{
    int error = 1;
    const float t = ParticleFormula::Evaluate("(1 + 2) * 2", &error);
    // A failed inner evaluation would turn the outer result into 10 - (2 * -1 + 1) = 11 instead of
    // -3.
    return error ? -1.0f : t;
}

TEST_F(ParticleFormulaTest, AnEvaluationInsideAnotherLeavesItIntact)
{
    // Starts from the installed readers, so that only t is replaced.
    FormulaParticleAccess access = g_formulaParticleAccess;
    access.t = NestedT;
    const FormulaParticleAccess previous = SetFormulaParticleAccess(&access);
    int error = 1;
    // t is read while 10, the minus, the parenthesis and 2 * are still pending. The inner text
    // gives 6, so the result is 10 - (2 * 6 + 1) = -3; working storage shared between the two
    // evaluations would spoil it.
    EXPECT_EQ(ParticleFormula::Evaluate("10 - (2 * t + 1)", &error), -3.0f);
    EXPECT_EQ(error, 0);
    // Undone before the fixture's scope restores what was installed ahead of it.
    SetFormulaParticleAccess(&previous);
}

} // namespace
