/*
 * Checks the decoding of backslash escapes and named entities, and the table of languages. One set
 * of cases runs through both decoders, the one for String and the one for a char buffer, which
 * differ on a trailing backslash. The entity table is checked for its order and lengths, and each
 * entry is looked up by its own name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/Data/LanguageInfo.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/TextEscapes.h"

namespace {

std::string DecodeString(const std::string& in)
{
    String text(in.c_str());
    DecodeTextEscapes(text);
    return std::string(text.CStr(), size_t(text.Length()));
}

std::string DecodeChars(const std::string& in)
{
    std::string buffer = in;
    DecodeTextEscapesInPlace(buffer.data());
    // Decoding shortens the text inside the buffer while std::string keeps its old size, so the
    // result is read up to the terminating zero.
    return std::string(buffer.c_str());
}

TEST(TextEscapes, BackslashesAndEntities)
{
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a\\nb\\Nc", "a\nb\nc"},
        {"x\\ty\\Tz", "x\ty\tz"},
        {"\\\\ \\\" \\q", "\\ \" q"},
        {"Caf&eacute;", "Caf\x82"},
        {"&Eacute;t&eacute;", "\x90t\x82"},
        {"&szlig;&uuml;&Aacute;", "\xAF\x81\xA6"},
        {"&Foo; &amp;", "&Foo; &amp;"},           // unknown names stay as written
        {"&Eacute no semicolon", "&Eacute no semicolon"},
        {"&Eacutex;", "&Eacutex;"},
        {"&&Eacute;", "&\x90"},
        {"\\&Eacute;", "&Eacute;"},              // the backslash takes the '&' as it is
        {"&", "&"},
        {"&E", "&E"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeString(c.in), c.out) << c.in;
        EXPECT_EQ(DecodeChars(c.in), c.out) << c.in;
    }
}

TEST(TextEscapes, TrailingBackslashStaysInStringsOnly)
{
    EXPECT_EQ(DecodeString("end\\"), "end\\");
    EXPECT_EQ(DecodeChars("end\\"), "end");
    EXPECT_EQ(DecodeString("\\"), "\\");
    EXPECT_EQ(DecodeChars("\\"), "");
    // Null is accepted and does nothing.
    DecodeTextEscapesInPlace(nullptr);
}

TEST(TextEscapes, EveryEntityIsFoundByTheSearch)
{
    const TextEntity* entities = GetTextEntities();
    for (int32_t i = 0; i < kTextEntityCount; ++i) {
        const TextEntity& entity = entities[i];
        EXPECT_EQ(int32_t(std::strlen(entity.name)), entity.length) << entity.name;
        // Names must rise strictly in strcmp order, which also rules out duplicates; a new entity
        // has to go in at its sorted place.
        if (i > 0) {
            EXPECT_LT(std::strcmp(entities[i - 1].name, entity.name), 0) << entity.name;
        }
        std::string text = std::string("&") + entity.name + ";rest";
        const char* position = text.c_str();
        EXPECT_EQ(FindTextEntity(&position), &entity) << entity.name;
        // On success the position moves past the semicolon.
        EXPECT_STREQ(position, "rest");
    }
    const char* position = "Eacute;";
    EXPECT_EQ(FindTextEntity(&position), nullptr);
    // On failure the position stays at the '&', so the caller can keep the text as written.
    const char* unknown = "&eacut;";
    EXPECT_EQ(FindTextEntity(&unknown), nullptr);
    EXPECT_STREQ(unknown, "&eacut;");
}

TEST(LanguageInfo, RowsAndFolders)
{
    EXPECT_STREQ(GetLanguageInfo(0).displayName, "None");
    EXPECT_EQ(GetLanguageInfo(0).folder, nullptr);
    EXPECT_STREQ(GetLanguageInfo(3).folder, "French");
    EXPECT_STREQ(GetLanguageInfo(7).folder, "Italian");
    EXPECT_EQ(GetLanguageInfo(5).id, 5);
    // Ids outside the table, above or below, get row 0.
    EXPECT_EQ(GetLanguageInfo(8).id, 0);
    EXPECT_EQ(GetLanguageInfo(-1).id, 0);
}

} // namespace
