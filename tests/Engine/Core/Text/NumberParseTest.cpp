/*
 * Runs tables of texts through the integer and floating-point parsers and compares the success
 * flag, the stored value and the consumed count. That count includes the character that stopped
 * the parse, even when it is the terminator or when parsing failed.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Engine/Core/Text/NumberParse.h"

namespace {

TEST(NumberParse, ParseIntCases)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
        int consumed;
    } cases[] = {
        {"  -42x", true, -42, 6},
        {"abc", false, 0, 1},
        {"42", true, 42, 3},          // the terminator counts as the character after
        {"+7 ", true, 7, 3},
        {"\t5", false, 0, 1},         // only ' ' is a blank
        {"-", false, 0, 2},
        {"2147483647", true, 2147483647, 11},
        {"-2147483648", true, INT32_MIN, 12},
        {"4294967297", true, 1, 11},  // wraps modulo 2^32
        {"99999999999999999999", true, 1661992959, 21},  // 10^20 - 1 modulo 2^32
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a failed parse still writes both outputs: "abc" must give
        // value 0 and consumed 1.
        int value = -1, consumed = -1;
        EXPECT_EQ(ParseInt(c.text, &value, &consumed), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

TEST(NumberParse, ParseDoubleCases)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        int consumed;
    } cases[] = {
        {"1.5e2", true, 150, 6},
        {"-.25", true, -0.25, 5},
        {" 3.", true, 3, 4},
        {"0.017453292", true, 0.017453292, 12},
        {"2E-3,", true, 0.002, 5},
        {"1e+2", true, 100, 5},
        {"1e30", true, 1e30, 5},      // from 30 on through Pow
        {"5e-35", true, 5e-35, 6},
        {"x", false, 0, 1},
        {"-.", false, 0, 3},
        {"12.5abc", true, 12.5, 5},
        {"3000000000.5", true, -1294967295.5, 13},  // the integer part wraps as a signed 32-bit value
    };
    for (const Case& c : cases) {
        double value = -1;
        int consumed = -1;
        EXPECT_EQ(ParseDouble(c.text, &value, &consumed), c.ok) << c.text;
        // The tolerance scales with the expected value, so 5e-35 is checked as strictly as 1e30.
        // The tiny constant keeps it above zero when 0 is expected. For "3000000000.5" the
        // expected value is 3000000000 - 4294967296 + 0.5.
        EXPECT_NEAR(value, c.value, 1e-12 * (c.value < 0 ? -c.value : c.value) + 1e-300) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

} // namespace
