/*
 * Compiles small arithmetic expressions from text and runs them against an array of variables and
 * a value X. A shared table of cases covers the results, while the other tests pin what the table
 * cannot show: the exact bytes of the compiled form, the rounding of literals, and what happens
 * after a refused text. Compiled code and constants sit together in the expression's one String.
 * CompileExpression fills it, and EvaluateExpression runs it only if the last compile succeeded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Shared/World/Events/Script/ExpressionVariables.h"
#include "Shared/World/Events/Script/ScriptExpression.h"
#include "tools/ExpressionSeedWriter.h"

namespace {

// Keeps failure messages readable for very long table entries. A text of 60 characters is shown
// whole; one of 61 is cut to 60 and followed by its length.
std::string Shown(const std::string& text)
{
    return text.size() > 60 ? text.substr(0, 60) + "... (" + std::to_string(text.size()) + " characters)" : text;
}

std::vector<uint8_t> Bytes(const ScriptExpression& expression)
{
    // The compiled code contains zero bytes, so the copy must go by Length(); treating it as a C
    // string would stop at the first zero.
    const String& bytes = expression.GetBytes();
    return std::vector<uint8_t>(bytes.CStr(), bytes.CStr() + bytes.Length());
}

// Appends the float's raw bytes in the machine's own order. The code is taken and returned by
// value so that calls can be nested, one for each constant in order.
std::vector<uint8_t> WithFloat(std::vector<uint8_t> code, float value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    code.insert(code.end(), raw, raw + 4);
    return code;
}

TEST(ScriptExpression, TheTableCompilesAndEvaluatesAsExpected)
{
    for (const Tools::ExpressionCase& c : Tools::ExpressionCases()) {
        ScriptExpression expression;
        float variables[kExpressionVariableCount];
        // Each variable starts as its own index, so a stray write shows up: M5 must still be 5
        // after a refused text.
        for (int32_t i = 0; i < kExpressionVariableCount; ++i)
            variables[i] = float(i);
        const bool compiled = CompileExpression(expression, c.text.c_str());
        EXPECT_EQ(compiled, c.compiles) << "'" << Shown(c.text) << "'";
        EXPECT_EQ(expression.IsCompiled(), compiled);
        const float result = EvaluateExpression(variables, expression, c.x);
        if (!c.compiles) {
            // Never run: no variable changes.
            EXPECT_EQ(result, 0.0f) << "'" << Shown(c.text) << "'";
            for (int32_t i = 0; i < kExpressionVariableCount; ++i)
                EXPECT_EQ(variables[i], float(i)) << "'" << Shown(c.text) << "' M" << i;
            continue;
        }
        EXPECT_FLOAT_EQ(result, c.result) << "'" << Shown(c.text) << "' X " << c.x;
        // A variable of 0 in the table means there is no assignment to check. M0 is covered by the
        // check after this one, which wants it unchanged at 0 for every case that compiles.
        if (c.variable != 0) {
            EXPECT_FLOAT_EQ(variables[c.variable], c.value) << "'" << Shown(c.text) << "' M" << c.variable;
        }
        EXPECT_EQ(variables[0], 0.0f);
    }
}

TEST(ScriptExpression, CodePaddingAndConstantsAreLaidOutInOneText)
{
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    // The code part is filled with 32 up to a multiple of four bytes, and the constants follow as
    // raw floats. "X + 2" needs three filling bytes, while "M1 = M1 + 1" comes to eight by itself
    // and gets none. An empty byte list means that only compiling and the length are checked here.
    const Case cases[] = {
        {"X + 2", WithFloat({3, 4, 0, 5, 0, 32, 32, 32}, 2.0f)},
        {"M1 = M1 + 1", WithFloat({2, 1, 4, 0, 5, 1, 1, 0}, 1.0f)},
        {"max(1, X)", WithFloat({4, 0, 3, 19, 2, 0, 32, 32}, 1.0f)},
        {"-x > .5 or M10", WithFloat({3, 10, 4, 0, 13, 2, 10, 18, 0, 32, 32, 32}, 0.5f)},
        {"min(1,1)", WithFloat(WithFloat({4, 0, 4, 1, 20, 2, 0, 32}, 1.0f), 1.0f)},  // equal literals not shared
        {"M2 = M1 = 5", WithFloat({4, 0, 1, 1, 1, 2, 0, 32}, 5.0f)},
        {"(1 <= 2) != (3 >= 4) == 0", {}},
    };
    for (const Case& c : cases) {
        ScriptExpression expression;
        ASSERT_TRUE(CompileExpression(expression, c.text)) << c.text;
        if (!c.bytes.empty()) {
            EXPECT_EQ(Bytes(expression), c.bytes) << c.text;
        }
        EXPECT_EQ(expression.GetBytes().Length() % 4, 0) << c.text;
    }
    ScriptExpression comparisons;
    ASSERT_TRUE(CompileExpression(comparisons, "(1 <= 2) != (3 >= 4) == 0"));
    EXPECT_EQ(Bytes(comparisons)[2], 4);
    EXPECT_EQ(Bytes(comparisons)[4], 16);
    // The five literals 1, 2, 3, 4 and 0 are stored in the order they appear, so index 4 is the
    // final 0.
    EXPECT_EQ(comparisons.GetConstantCount(), 5);
    EXPECT_EQ(comparisons.GetConstant(4), 0.0f);
}

// A literal is kept as the float nearest its value, ties to even: summing
// digit by digit rounds some of them the wrong way.
TEST(ScriptExpression, LiteralsAreKeptAsTheNearestFloat)
{
    struct Case {
        const char* text;
        float constant;
    };
    // Near 2386010 floats lie 0.25 apart, so .375 falls midway between .25 and .5. At 16777217 the
    // step is 2, and the tie goes down to 16777216. The last literal is below the smallest float
    // above zero and becomes 0.
    const Case cases[] = {
        {"0.1", 0.1f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"2386010.375", 2386010.5f},   // a tie: to the even one above
        {"1112299.3125", 1112299.25f}, // a tie: to the even one below
        {"679634.03125", 679634.0f},
        {"16777217", 16777216.0f},
        {"0.00000000000000000000000000000000000000000000000000001", 0.0f},
    };
    for (const Case& c : cases) {
        ScriptExpression expression;
        ASSERT_TRUE(CompileExpression(expression, c.text)) << c.text;
        ASSERT_EQ(expression.GetConstantCount(), 1) << c.text;
        // Compared exactly: EXPECT_FLOAT_EQ accepts a neighbouring float, which is just the error
        // looked for here.
        EXPECT_EQ(expression.GetConstant(0), c.constant) << c.text;
    }
}

TEST(ScriptExpression, ARefusedTextIsWrittenButNeverRun)
{
    ScriptExpression expression;
    // The same object compiles a good text first, so a failed compile must also retire the older
    // code. M1 staying 0 shows that neither the 3 nor the 4 was stored.
    ASSERT_TRUE(CompileExpression(expression, "M1 = 3"));
    EXPECT_FALSE(CompileExpression(expression, "M1 = 4 +"));
    float variables[kExpressionVariableCount] = {};
    EXPECT_EQ(EvaluateExpression(variables, expression, 0.0f), 0.0f);
    EXPECT_EQ(variables[1], 0.0f);
    // A null text is an empty one.
    EXPECT_FALSE(CompileExpression(expression, nullptr));
    // An expression never compiled evaluates to 0.
    ScriptExpression fresh;
    EXPECT_EQ(EvaluateExpression(variables, fresh, 1.0f), 0.0f);
}

TEST(ScriptExpression, OddValuesFlowThroughWithoutFault)
{
    ScriptExpression expression;
    float variables[kExpressionVariableCount] = {};
    ASSERT_TRUE(CompileExpression(expression, "M1 = X % 3, M2 = X / 0, M3 = 3 % X"));
    // NaN passes through both the remainder and the division by zero. With 1e30 below, the same
    // division gives infinity instead.
    EvaluateExpression(variables, expression, NAN);
    EXPECT_TRUE(std::isnan(variables[1]));
    EXPECT_TRUE(std::isnan(variables[2]));
    EvaluateExpression(variables, expression, 1e30f);
    EXPECT_TRUE(std::isinf(variables[2]));
    EXPECT_EQ(variables[3], 3.0f);  // 3 % 1e30
    // The literal is beyond the largest float, about 3.4e38. It must still compile, and the result
    // is infinity, not a refusal.
    ASSERT_TRUE(CompileExpression(expression, "99999999999999999999999999999999999999999999999 * 10"));
    EXPECT_TRUE(std::isinf(EvaluateExpression(variables, expression, 0.0f)));
}

TEST(ScriptExpression, ClearingZeroesAllElevenVariables)
{
    float variables[kExpressionVariableCount];
    // Starts from a value other than zero, so a variable that is missed stays visible.
    for (float& v : variables)
        v = 5.0f;
    ClearExpressionVariables(variables);
    for (float v : variables)
        EXPECT_EQ(v, 0.0f);
    // Null is accepted, and the call has to return without writing anything.
    ClearExpressionVariables(nullptr);
}

} // namespace
