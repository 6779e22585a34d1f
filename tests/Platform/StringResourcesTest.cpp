// String tables by language and the code-page conversion.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Win32/StringResources.h"

namespace {

TEST(StringResources, BlocksOfSixteenByLanguage)
{
    Platform::ClearStringResources();
    // A block holds the ids that share id / 16, and its number is that plus one: 102 / 16 and 97 /
    // 16 are both 6, so both strings land in block 7, ordered by id and not by registration.
    Platform::RegisterStringResource(102, LANG_ID_GERMAN, "Primärfeuer");
    Platform::RegisterStringResource(97, LANG_ID_GERMAN, "x");
    EXPECT_EQ(FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(7), LANG_ID_ENGLISH_US), nullptr);
    EXPECT_EQ(FindResourceExA(nullptr, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(7), LANG_ID_GERMAN), nullptr);
    HRSRC r = FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(102 / 16 + 1), LANG_ID_GERMAN);
    ASSERT_NE(r, nullptr);
    const char16_t* block = static_cast<const char16_t*>(LockResource(LoadResource(nullptr, r)));
    // Entries 96..111: 96 empty, 97 "x", 98..101 empty, then 102.
    ASSERT_EQ(SizeofResource(nullptr, r), (16 + 1 + 11) * 2u);
    EXPECT_EQ(block[0], 0);
    // Each entry is a length followed by its characters, with no terminator: 97 takes words 1 and
    // 2, the empty 98 to 101 take words 3 to 6, and 102 has its length in word 7.
    EXPECT_EQ(block[1], 1);
    EXPECT_EQ(block[2], u'x');
    EXPECT_EQ(block[7], 11);
    EXPECT_EQ(std::u16string(block + 8, 11), u"Primärfeuer");
    Platform::ClearStringResources();
}

TEST(StringResources, WideTextToTheProgramsCodePageAndToUtf8)
{
    const char16_t* text = u"Sélection € 中";
    char out[32] = {};
    BOOL usedDefault = FALSE;
    // A length of -1 converts the terminator too: 13 characters and the null make 14 bytes. The
    // euro sign has a code in this page, the last character has none and becomes the question mark
    // that sets usedDefault.
    int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, out, sizeof out, nullptr, &usedDefault);
    EXPECT_EQ(n, 14);
    EXPECT_EQ(std::string(out), "S\xE9lection \x80 ?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, nullptr, 0, nullptr, nullptr), 3) << "the size asked for";
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, 4, nullptr, nullptr), 0) << "too small";
    // Three UTF-16 units, the last two a surrogate pair. An explicit length writes no terminator,
    // so the string is built from n.
    n = WideCharToMultiByte(CP_UTF8, 0, u"ä\U0001F600", 3, out, sizeof out, nullptr, nullptr);
    EXPECT_EQ(std::string(out, size_t(n)), "ä\U0001F600");
}

} // namespace
