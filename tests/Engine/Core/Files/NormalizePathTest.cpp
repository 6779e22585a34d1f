/*
 * Checks that NormalizePath lower-cases ASCII letters, folds each run of slashes of either kind
 * into one backslash and drops trailing spaces. The table test goes through Normalized, which
 * supplies a full-size buffer and expects success, while the null and size-limit cases call
 * NormalizePath directly to see its result.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Files/NormalizePath.h"

namespace {

std::string Normalized(const char* name)
{
    char buffer[kNormalizedNameCapacity];
    EXPECT_TRUE(NormalizePath(name, buffer, sizeof buffer));
    return buffer;
}

TEST(NormalizePath, CanonicalForms)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Data/Textures/X.DDS", "data\\textures\\x.dds"},
        {"data\\textures\\x.dds ", "data\\textures\\x.dds"},
        {"DATA//Textures\\/x.dds   ", "data\\textures\\x.dds"},
        {"data\\x.dds\t", "data\\x.dds\t"},  // only spaces are trimmed
        {" lead", " lead"},
        {"\\\\server\\.\\..\\a", "\\server\\.\\..\\a"},
        {"Caf\xC9", "caf\xC9"},  // bytes above 127 are left alone
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Normalized(c.in), c.out);
    }
    char buffer[8];
    EXPECT_TRUE(NormalizePath(nullptr, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
}

TEST(NormalizePath, NamesThatDoNotFitFail)
{
    // 511 characters plus the terminator just fit. One more letter fails and empties the buffer,
    // but four trailing spaces cost nothing because they are trimmed.
    std::string longest(511, 'a');
    char buffer[kNormalizedNameCapacity];
    EXPECT_TRUE(NormalizePath(longest.c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), longest);
    EXPECT_TRUE(NormalizePath((longest + "    ").c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), longest);
    EXPECT_FALSE(NormalizePath((longest + "b").c_str(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    // Collapsed separators count only once.
    std::string folded = std::string(300, 'a') + std::string(300, '/') + "b";
    // The limit applies to the result: 601 input characters fold to 302.
    EXPECT_TRUE(NormalizePath(folded.c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(300, 'a') + "\\b");
    char tiny[4];
    // Four letters need five bytes with the terminator.
    EXPECT_FALSE(NormalizePath("abcd", tiny, sizeof tiny));
    EXPECT_FALSE(NormalizePath("a", tiny, 0));
}

} // namespace
