/*
 * Holds the compiled formula table to the interpreter: each row's function must give what
 * ParticleFormula::Evaluate gives for the row's text, and ParticleFormula::Find must turn a text
 * into its function or log one line. Formulas read their variables from a globally installed
 * particle, so a test puts a FormulaParticle in place through FormulaParticleScope before it calls
 * one. Log output is redirected into g_log for the length of each test, which makes a silent
 * lookup and a reported miss distinguishable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../FormulaTestSupport.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/Particle/Formula/FormulaTable.h"
#include "Shared/Particle/Formula/ParticleFormula.h"

using ParticleTest::FormulaParticle;
using ParticleTest::FormulaParticleScope;

namespace {

std::vector<std::string> g_log;
// A plain function has no object to write to, hence the file-wide g_log. The text is copied into a
// string, so the caller's buffer may be reused.
void KeepLine(const char* text)
{
    g_log.emplace_back(text);
}

// The log is emptied before each test, so a size of 1 means one line from that test alone.
// Resetting the output afterwards keeps later tests from logging into this file's vector.
class FormulaTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        SetTextOutput(KeepLine, nullptr);
    }
    void TearDown() override { ResetTextOutput(); }
};

TEST_F(FormulaTableTest, TheTableHasItsRowsAndSharedFunctions)
{
    // The row after the last counted one is an end marker with a null function, so index
    // kFormulaTableRows may be read but not called.
    EXPECT_STREQ(g_formulaTable[kFormulaTableRows].text, "FormulaTable END");
    EXPECT_EQ(g_formulaTable[kFormulaTableRows].function, nullptr);
    std::set<std::string> texts;
    std::set<FormulaFunction> functions;
    size_t longest = 0;
    for (size_t i = 0; i < kFormulaTableRows; ++i) {
        ASSERT_NE(g_formulaTable[i].function, nullptr) << i;
        // Find drops blanks from its argument before comparing, so a row text that held a blank
        // could never be matched.
        EXPECT_EQ(std::strchr(g_formulaTable[i].text, ' '), nullptr);
        texts.insert(g_formulaTable[i].text);
        functions.insert(g_formulaTable[i].function);
        longest = std::max(longest, std::strlen(g_formulaTable[i].text));
    }
    EXPECT_EQ(texts.size(), 190u);
    // Four fewer functions than texts: the four pairs below each share one function.
    EXPECT_EQ(functions.size(), 186u);
    EXPECT_EQ(longest, 27u);
    EXPECT_EQ(ParticleFormula::Find("1"), &FormulaConstantOne);
    EXPECT_EQ(ParticleFormula::Find("0"), &FormulaConstantZero);
    const char* pairs[][2]
        = { { "t*5", "5*t" }, { "30*t", "t*30" }, { "t*1000", "T*1000" }, { "5*sin(t*90)", "sin(t*90)*5" } };
    // Two misses would compare equal as null pointers. The empty log checked after the loop rules
    // that out, because a miss writes a line.
    for (auto& pair : pairs)
        EXPECT_EQ(ParticleFormula::Find(pair[0]), ParticleFormula::Find(pair[1])) << pair[0];
    EXPECT_TRUE(g_log.empty());
}

TEST_F(FormulaTableTest, EveryRowComputesItsText)
{
    // 0 and 3 sit on the edges of comparisons such as t==0 and t<3.
    const float ts[] = { 0.0f, 0.25f, 1.0f, 2.5f, 3.0f, 7.3f };
    const int32_t indices[] = { 0, 1, 7, 33 };
    const float ratios[] = { 0.0f, 0.4f, 1.0f };
    for (float t : ts)
        for (int32_t index : indices)
            for (float ratio : ratios) {
                FormulaParticle particle { t, 5.0f, index, ratio, 10 };
                // The age is set to t as well, so tsec and t read the same value here.
                FormulaParticleScope scope(&particle, t);
                for (size_t i = 0; i < kFormulaTableRows; ++i) {
                    const FormulaTableRow& row = g_formulaTable[i];
                    // Starts as a failure, so an Evaluate that did not write the report would be
                    // caught.
                    int error = 1;
                    const float interpreted = ParticleFormula::Evaluate(row.text, &error);
                    const float compiled = row.function();
                    ASSERT_EQ(error, 0) << row.text;
                    // The tolerance is absolute below 1 and relative above: 0.3 may differ by
                    // 0.0001, 200 by 0.02. Exact equality would fail on the rounded reciprocals in
                    // the compiled rows.
                    EXPECT_NEAR(compiled, interpreted, 1e-4f * std::max(1.0f, std::fabs(interpreted)))
                        << row.text << " t=" << t << " ei=" << index << " eir=" << ratio;
                }
            }
}

TEST_F(FormulaTableTest, TheTimeFormulaExample)
{
    FormulaParticle particle { 0.0f, 1.0f, 0, 0.0f, 1 };
    FormulaParticleScope scope(&particle);
    FormulaFunction f = ParticleFormula::Find("(t==0)*-1+(t!=0)*(t*-80)");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(), -1.0f);
    // The scope holds the particle's address, so the same function sees the new t: 0*-1 +
    // 1*(0.5*-80) = -40.
    particle.t = 0.5f;
    EXPECT_EQ(f(), -40.0f);
}

// The compiled functions carry the exporter's folded constants: a division
// by a number is a product with the reciprocal to six decimals.
TEST_F(FormulaTableTest, CompiledRowsFoldTheirConstants)
{
    // Below 3, so the first text takes its t/3 branch: 1.5 * 0.333333 = 0.4999995, and 8 - 3 *
    // 0.4999995 is about 6.5000015.
    const float t = 1.5f;
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        { "8-(8-5)*((t<3)*(t/3)+(t>3))", 8.0f - 3.0f * (t * 0.333333f) },
        { "0.4+0.6*t*2", 0.4f + 1.2f * t },
        { "t/2", t * 0.5f },
        { "t/4+0.1", t * 0.25f + 0.1f },
    };
    FormulaParticle particle { t, 5.0f, 0, 0.0f, 1 };
    FormulaParticleScope scope(&particle, t);
    for (const auto& c : cases) {
        FormulaFunction f = ParticleFormula::Find(c.text);
        ASSERT_NE(f, nullptr) << c.text;
        // Compared exactly on purpose: a true division would give 6.5 for the first text, which a
        // tolerance would accept.
        EXPECT_EQ(f(), c.expected) << c.text;
    }
}

TEST_F(FormulaTableTest, FindIgnoresBlanksOnlyAndKeepsCase)
{
    const FormulaFunction f = ParticleFormula::Find("t*5");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ParticleFormula::Find(" t * 5 "), f);
    EXPECT_EQ(ParticleFormula::Find("t*5   "), f);
    EXPECT_TRUE(g_log.empty());

    struct Missing {
        const char* text;
        const char* printed;
    };
    // A text of blanks only is still looked up and reported with empty brackets, unlike the empty
    // and null texts further down. The end marker's text loses its blank on the way in, so it
    // cannot match its own row.
    const Missing missing[] = {
        { "t*\t5", "t*\t5" }, // a tab is not a blank
        { "COS(t*60)", "COS(t*60)" }, // case matters
        { "   ", "" },
        { "FormulaTable END", "FormulaTableEND" },
    };
    for (const Missing& m : missing) {
        g_log.clear();
        EXPECT_EQ(ParticleFormula::Find(m.text), nullptr) << m.text;
        ASSERT_EQ(g_log.size(), 1u) << m.text;
        EXPECT_EQ(g_log[0],
            std::string("PARTICLE FORMULA [") + m.printed
                + "] NOT FOUND IN EXPORTED FILE!!  RE-EXPORT THE FORMULA.\n");
    }
    g_log.clear();
    EXPECT_EQ(ParticleFormula::Find(""), nullptr);
    EXPECT_EQ(ParticleFormula::Find(nullptr), nullptr);
    EXPECT_TRUE(g_log.empty());

    // The interpreter lower-cases names, so the text still has its value.
    FormulaParticle particle { 1.0f, 1.0f, 0, 0.0f, 1 };
    FormulaParticleScope scope(&particle);
    EXPECT_NEAR(ParticleFormula::Evaluate("COS(t*60)"), 0.5f, 1e-5f);
}

TEST_F(FormulaTableTest, ATextTooLongForFindBindsNothing)
{
    // 255 blank-free characters are compared; 256 are reported, with the
    // first 255 of them.
    std::string text(300, ' ');
    // The 300 blanks do not count towards the limit, so this text is compared and merely matches
    // no row. The 400 letters below exceed the limit and are cut to 255 in the message.
    text += std::string(255, '1');
    EXPECT_EQ(ParticleFormula::Find(text.c_str()), nullptr);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find(std::string(255, '1') + "]"), std::string::npos);
    g_log.clear();
    EXPECT_EQ(ParticleFormula::Find(std::string(400, 't').c_str()), nullptr);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find(std::string(255, 't') + "]"), std::string::npos);
}

} // namespace
