/*
 * Pins down how names are ordered when case is ignored. CompareNoCase folds letters to upper case
 * and CompareNoCaseN to lower, so a table sorted with one must not be searched with the other. The
 * sort test fixes the order the first one gives, and the last test checks upper-casing in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Core/Text/TextCompare.h"

namespace {

int Sign(int v)
{
    // Each comparison counts as 1 or 0, so -2 becomes 0 - 1 = -1 and the table can ignore the size
    // of a difference.
    return (v > 0) - (v < 0);
}

TEST(TextCompare, CompareNoCaseFoldsToUpper)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},     {"", "", 0},          {"Door", "door", 0}, {"a", "b", -1},
        {"B", "a", 1},         {"abc", "ab", 1},     {"ab", "abc", -1},   {"", "a", -1},
        {"_x", "ax", 1},       // '_' (0x5F) sorts after 'A'-'Z' once letters fold up
        {"[", "z", 1},         {"Z", "[", -1},       {"\xE9", "z", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(CompareNoCase(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareNoCase("a", "c"), 'A' - 'C');
}

TEST(TextCompare, CompareNoCaseNFoldsToLower)
{
    EXPECT_EQ(CompareNoCaseN("HELLO", "help", 3), 0);
    // The fourth characters, 'l' and 'p', decide this one; a limit of 3 stops before them.
    EXPECT_LT(CompareNoCaseN("HELLO", "help", 4), 0);
    EXPECT_EQ(CompareNoCaseN("abc", "xyz", 0), 0);
    EXPECT_EQ(CompareNoCaseN("abc", "ABC", 10), 0);
    EXPECT_LT(CompareNoCaseN("ab", "abc", 10), 0);
    // The two orders disagree on the characters between 'Z' and 'a'.
    EXPECT_GT(CompareNoCase("_", "A"), 0);
    EXPECT_LT(CompareNoCaseN("_", "A", 1), 0);
}

TEST(TextCompare, NameTableOrder)
{
    std::vector<std::string> names = {"zombie", "Actor", "_hidden", "actor2", "Camera", "BAG"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareNoCase(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"Actor", "actor2", "BAG", "Camera", "zombie", "_hidden"}));
}

TEST(TextCompare, ToUpperInPlace)
{
    char text[] = "Mixed_case 12\xe9z";
    EXPECT_EQ(ToUpperInPlace(text), text);
    // Byte 0xE9 lies outside a-z and must stay as it is.
    EXPECT_STREQ(text, "MIXED_CASE 12\xe9Z");
}

} // namespace
