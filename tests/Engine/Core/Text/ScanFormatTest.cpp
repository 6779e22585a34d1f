#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Engine/Core/Text/ScanFormat.h"

namespace {

TEST(ScanFormat, NumbersAndSeparators)
{
    int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(ScanFormat("10 20 30", "%d %d %d", &a, &b, &c), 3);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 30);

    float x = 0, y = 0, z = 0;
    EXPECT_EQ(ScanFormat("1.5,-2,3e1", "%f,%f,%f", &x, &y, &z), 3);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, -2.0f);
    EXPECT_FLOAT_EQ(z, 30.0f);

    // Text before a format character is skipped.
    EXPECT_EQ(ScanFormat("size = 640 x 480", "= %d x %d", &a, &b), 2);
    EXPECT_EQ(a, 640);
    EXPECT_EQ(b, 480);
}

TEST(ScanFormat, EndOfInputAndFailures)
{
    int32_t a = 7, b = 7;
    EXPECT_EQ(ScanFormat("", "%d", &a), -1);
    EXPECT_EQ(ScanFormat("abc", ":%d", &a), -1);  // ':' never found
    EXPECT_EQ(a, 7);
    EXPECT_EQ(ScanFormat("5", "%d,%d", &a, &b), 1);  // ended after one item
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(ScanFormat("abc", "%d", &a), 0);  // a failed parse stores nothing
    EXPECT_EQ(a, 5);
}

TEST(ScanFormat, CharactersStringsAndUnknownConversions)
{
    char ch = 0;
    int32_t n = 0;
    // %c does not advance the input: the 'Q' is still there to be found.
    EXPECT_EQ(ScanFormat("Q12", "%cQ%d", &ch, &n), 2);
    EXPECT_EQ(ch, 'Q');
    EXPECT_EQ(n, 12);
    EXPECT_EQ(ScanFormat("Q12", "%c%d", &ch, &n), 1);

    char name[8];
    std::memset(name, '#', sizeof name);
    char guard[4] = "ok";
    EXPECT_EQ(ScanFormat("id=some long name", "=%s", name, sizeof name), 1);
    EXPECT_STREQ(name, "some lo");  // cut to the capacity
    EXPECT_STREQ(guard, "ok");

    char whole[32];
    EXPECT_EQ(ScanFormat("abc", "%s", whole, sizeof whole), 1);
    EXPECT_STREQ(whole, "abc");

    // %% takes an output and then looks for '%'.
    int32_t unused = 0, pct = 0;
    EXPECT_EQ(ScanFormat("50% 9", "%%%d", &unused, &pct), 1);
    EXPECT_EQ(pct, 9);
    EXPECT_EQ(unused, 0);
}

} // namespace
