/*
 * Supplies a fixed table of expression texts with their expected outcomes, and the same texts as
 * raw bytes for fuzzing. The table is built once and kept; the long rows at its end come from
 * Nested and Joined, which let a limit be probed from both sides. ExpressionSeeds walks the same
 * table, so a new row becomes both a test case and a seed.
 */
#include "tools/ExpressionSeedWriter.h"

namespace Tools {

// The count is cast to size_t, so n must not be negative: -1 would ask for a huge string and
// throw. Zero returns the inner text unchanged.
std::string Nested(int32_t n, const std::string& inner)
{
    return std::string(size_t(n), '(') + inner + std::string(size_t(n), ')');
}

std::string Joined(int32_t n, const std::string& item, const std::string& separator)
{
    std::string text;
    // The separator goes before each item but the first, so 3 items of "1" with "+" give "1+1+1".
    // A zero or negative n gives an empty text.
    for (int32_t i = 0; i < n; ++i)
        text += (i ? separator : "") + item;
    return text;
}

const std::vector<ExpressionCase>& ExpressionCases()
{
    // In a refused row the numbers are zeros that just fill the fields. Variables start at their
    // own index, so max(1, X, M3) with X at -1 gives 3. A comma list of 32 X compiles, yet behind
    // "1 + " only 31 do, since the waiting 1 takes a place on the stack.
    static const std::vector<ExpressionCase> cases = {
        // Assignment.
        {"M1 = M1 + 1", true, 0, 2, 1, 2},
        {"M2 = M1 = 5", true, 0, 5, 2, 5},
        {"M2 = M1 = 5, M1", true, 0, 5, 2, 5},
        {"m10 = X", true, 4, 4, 10, 4},
        {"M3 = 2, M3 * 10", true, 0, 20, 3, 2},
        {"M1 == 1", true, 0, 1, 1, 1},
        // Arithmetic and precedence.
        {"1 + 2 * 3", true, 0, 7, 0, 0},
        {"(1 + 2) * 3", true, 0, 9, 0, 0},
        {"2 - 3 - 4", true, 0, -5, 0, 0},
        {"10 / 4", true, 0, 2.5f, 0, 0},
        {"1, 2, 3", true, 0, 3, 0, 0},
        {" \t2\t*\t3 ", true, 0, 6, 0, 0},
        // Remainder: truncated operands, the sign of a; 0 for a divisor that truncates to 0; no overflow.
        {"7 % 3", true, 0, 1, 0, 0},
        {"-7 % 3", true, 0, -1, 0, 0},
        {"7.9 % 3", true, 0, 1, 0, 0},
        {"7 % 0.5", true, 0, 0, 0, 0},
        {"X % 0", true, 5, 0, 0, 0},
        {"3000000000 % 7", true, 0, 4, 0, 0},
        // Comparisons and logic.
        {"X > 3 and X < 10", true, 5, 1, 0, 0},
        {"X > 3 and X < 10", true, 11, 0, 0, 0},
        {"X > 3 and X < 10 or X == 0", false, 0, 0, 0, 0},
        {"(X > 3 and X < 10) or X == 0", true, 0, 1, 0, 0},
        {"1 AND 0", true, 0, 0, 0, 0},
        {"0 or 0 or 2", true, 0, 1, 0, 0},
        {"M1 == 1 != 0", true, 0, 1, 0, 0},
        {"2 >= 2", true, 0, 1, 0, 0},
        {"1 <= 0", true, 0, 0, 0, 0},
        {"3 != 3", true, 0, 0, 0, 0},
        // min and max.
        {"max(1, X, M3)", true, 7, 7, 0, 0},
        {"max(1, X, M3)", true, -1, 3, 0, 0},
        {"min(4)", true, 0, 4, 0, 0},
        {"MAX(1,2)", true, 0, 2, 0, 0},
        {"min (2, M1 = 1, 3)", true, 0, 1, 1, 1},
        // Numbers and signs.
        {".5 * 4", true, 0, 2, 0, 0},
        {"1. + 1", true, 0, 2, 0, 0},
        {"-(-X)", true, 3, 3, 0, 0},
        {"+X", true, 3, 3, 0, 0},
        {"-X * 2", true, 3, -6, 0, 0},
        {"x", true, 9, 9, 0, 0},
        // Refused texts.
        {"", false, 0, 0, 0, 0},
        {"   ", false, 0, 0, 0, 0},
        {"(", false, 0, 0, 0, 0},
        {"1 +", false, 0, 0, 0, 0},
        {"M", false, 0, 0, 0, 0},
        {"M0", false, 0, 0, 0, 0},
        {"M11", false, 0, 0, 0, 0},
        {"M20", false, 0, 0, 0, 0},
        {"M90 = 1", false, 0, 0, 0, 0},
        {"--X", false, 0, 0, 0, 0},
        {"- -X", false, 0, 0, 0, 0},
        {"1.5.2", false, 0, 0, 0, 0},
        {".", false, 0, 0, 0, 0},
        {"1 2", false, 0, 0, 0, 0},
        {"min()", false, 0, 0, 0, 0},
        {"max(1,)", false, 0, 0, 0, 0},
        {"maxx(1)", false, 0, 0, 0, 0},
        {"X andy", false, 0, 0, 0, 0},
        {"M1 =", false, 0, 0, 0, 0},
        {"M1 = = 2", false, 0, 0, 0, 0},
        {"1 = 2", false, 0, 0, 0, 0},
        {"(1))", false, 0, 0, 0, 0},
        {"1e3", false, 0, 0, 0, 0},
        // Limits: nesting, stack, constants, code.
        {Nested(64, "1"), true, 0, 1, 0, 0},
        {Nested(65, "1"), false, 0, 0, 0, 0},
        {Nested(70, "1"), false, 0, 0, 0, 0},
        {Joined(64, "M1 = ", "") + "7", true, 0, 7, 1, 7},
        {Joined(65, "M1 = ", "") + "7", false, 0, 0, 0, 0},
        {Joined(40, "1", " + "), true, 0, 40, 0, 0},
        {Joined(40, "1", ", "), false, 0, 0, 0, 0},
        {Joined(32, "X", ", "), true, 2, 2, 0, 0},
        {"max(" + Joined(32, "X", ", ") + ")", true, 2, 2, 0, 0},
        {"max(" + Joined(33, "X", ", ") + ")", false, 0, 0, 0, 0},
        {"1 + " + Nested(1, Joined(31, "X", ", ")), true, 1, 2, 0, 0},
        {"1 + " + Nested(1, Joined(32, "X", ", ")), false, 0, 0, 0, 0},
        {Joined(100, "1", "+"), true, 0, 100, 0, 0},
        {Joined(101, "1", "+"), false, 0, 0, 0, 0},
        {Joined(500, "X", "+"), true, 1, 500, 0, 0},
        {Joined(501, "X", "+"), false, 0, 0, 0, 0},
    };
    return cases;
}

std::vector<std::vector<uint8_t>> ExpressionSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // Just the text is copied, without a closing NUL; refused texts are included, and the empty
    // one gives an empty seed. A text listed twice for two values of X gives two equal seeds.
    for (const ExpressionCase& c : ExpressionCases())
        seeds.emplace_back(c.text.begin(), c.text.end());
    return seeds;
}

} // namespace Tools
