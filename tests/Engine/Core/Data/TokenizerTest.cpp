/*
 * Runs a tokenizer over short texts and pins down three ways of reading them: star entries with
 * key, index and value, single tokens from Scan, and scanf-like fields. All of them move one
 * shared position, so each call goes on where the last one stopped and the order of calls in a
 * test matters. Brace depth is kept by the tokenizer and noted in the entry tokens. Where numbers
 * are converted, atof and strtol give many of the expected values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/Tokenizer.h"
#include "Support/TempDir.h"

namespace {

// A tokenizer over a copy of the text that lives as long as the test.
struct Over {
    // The tokenizer is opened on text, not on s, which has been moved from by then. text is
    // declared before t, so it is built first and destroyed last, and the buffer outlives its
    // reader.
    explicit Over(std::string s) : text(std::move(s)) { t.OpenMemory(text.data(), int32_t(text.size())); }
    std::string text;
    Tokenizer t;
};

TEST(Tokenizer, EntryWithKeyAndNumber)
{
    Over o("* Speed = 12.5\n");
    Token token;
    ASSERT_TRUE(o.t.NextToken(token, false));
    // key is the upper-cased form and rawKey keeps the spelling of the text. Is() ignores case but
    // wants the whole key, so neither a longer nor a shorter name matches.
    EXPECT_STREQ(token.key, "SPEED");
    EXPECT_STREQ(token.rawKey, "Speed");
    EXPECT_STREQ(token.value, "12.5");
    EXPECT_FLOAT_EQ(token.floatValue, 12.5f);
    EXPECT_EQ(token.numberKind, 1);
    EXPECT_EQ(token.kind, Tokenizer::kNumber);
    EXPECT_TRUE(token.Is("speed"));
    EXPECT_TRUE(token.Is("SpEeD"));
    EXPECT_FALSE(token.Is("speeds"));
    EXPECT_FALSE(token.Is("spee"));
    EXPECT_FALSE(o.t.NextToken(token, false));
    // The call that finds no entry still writes the token, marking it as the end.
    EXPECT_EQ(token.kind, Tokenizer::kEnd);
}

TEST(Tokenizer, EntryValues)
{
    // A number fills only the field of its kind: "7" gives intValue 7 and numberKind 2 with
    // floatValue 0, while "1.5e3" gives floatValue 1500 and numberKind 1 with intValue 0. Text has
    // numberKind 0. A key without brackets has index 0. In the last case ';' and '#' each hide the
    // rest of their line, so Real is the first entry found.
    struct Case {
        const char* text;
        int32_t index;
        const char* value;
        int32_t intValue;
        float floatValue;
        int32_t numberKind;
    } cases[] = {
        {"* Key[3] = 7", 3, "7", 7, 0.0f, 2},
        {"* Big = 1.5e3", 0, "1.5e3", 0, 1500.0f, 1},
        {"* Name = Word", 0, "", 0, 0.0f, 0},              // an unquoted word reads as empty
        {"* Name = \"Word Two\"", 0, "Word Two", 0, 0.0f, 0},
        {"* Neg : -4", 0, "-4", -4, 0.0f, 2},             // the separator is not looked at
        {"noise ; * Hidden = 1\n# * Also = 2\n* Real = 3", 0, "3", 3, 0.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Over o(c.text);
        Token token;
        ASSERT_TRUE(o.t.NextToken(token, false));
        EXPECT_EQ(token.index, c.index);
        EXPECT_STREQ(token.value, c.value);
        EXPECT_EQ(token.intValue, c.intValue);
        EXPECT_FLOAT_EQ(token.floatValue, c.floatValue);
        EXPECT_EQ(token.numberKind, c.numberKind);
    }
}

TEST(Tokenizer, WordsCommentsAndQuotes)
{
    // The bytes E9 and 01 stay inside a word, while a tab or line break ends it. Both comment
    // forms are passed over, and a quote that is never closed runs to the end of the text.
    Over o("caf\xE9\x01x tab\tbreak\nend ; comment\n# other\n\"unclosed text");
    const char* words[] = {"caf\xE9\x01x", "tab", "break", "end"};
    for (const char* w : words) {
        EXPECT_EQ(o.t.Scan(false), Tokenizer::kWord);
        EXPECT_STREQ(o.t.GetText(), w);
    }
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kQuoted);
    EXPECT_STREQ(o.t.GetText(), "unclosed text");
    EXPECT_STREQ(o.t.GetUpperText(), "UNCLOSED TEXT");
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kEnd);

    Over n("-1.5E2 +3 1.0#INF");
    EXPECT_EQ(n.t.Scan(false), Tokenizer::kNumber);
    // A number's characters are found in the upper-case text only; GetText is empty for it.
    EXPECT_STREQ(n.t.GetUpperText(), "-1.5E2");
    EXPECT_STREQ(n.t.GetText(), "");
    EXPECT_FLOAT_EQ(n.t.GetFloat(), -150.0f);
    EXPECT_EQ(n.t.Scan(false), Tokenizer::kNumber);
    EXPECT_EQ(n.t.GetInt(), 3);
    EXPECT_EQ(n.t.GetNumberKind(), 2);
    EXPECT_EQ(n.t.Scan(false), Tokenizer::kNumber);
    EXPECT_STREQ(n.t.GetUpperText(), "1.0#INF");
}

TEST(Tokenizer, LongTextsAreCut)
{
    // A token holds 767 characters. The word of 2000 comes out in pieces of 767, 767 and 466, but
    // the quoted text loses what does not fit: after its first 767 characters the other 233 are
    // gone and the next token is "after".
    Over o(std::string(2000, 'w') + " \"" + std::string(1000, 'q') + "\" after");
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kWord);
    EXPECT_EQ(std::string(o.t.GetText()), std::string(767, 'w'));
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kWord);  // the rest of the word
    EXPECT_EQ(std::string(o.t.GetText()).size(), 767u);
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kWord);
    EXPECT_EQ(std::string(o.t.GetText()).size(), 2000u - 767u - 767u);
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kQuoted);
    EXPECT_EQ(std::string(o.t.GetText()), std::string(767, 'q'));
    EXPECT_EQ(o.t.Scan(false), Tokenizer::kWord);
    EXPECT_STREQ(o.t.GetText(), "after");
}

TEST(Tokenizer, PunctuationDepthAndRawMode)
{
    Over o("* Block = \"b\" { * Inner = 1 } * After = 2");
    Token token;
    ASSERT_TRUE(o.t.NextToken(token, false));
    // The entry's depth is that of the entry itself, although reading it has already taken the '{'
    // behind its value and raised the tokenizer's depth to 1.
    EXPECT_EQ(token.depth, 0);
    EXPECT_EQ(o.t.GetDepth(), 1);  // the '{' after the value was taken
    ASSERT_TRUE(o.t.NextToken(token, false));
    EXPECT_STREQ(token.key, "INNER");
    EXPECT_EQ(token.depth, 1);
    ASSERT_TRUE(o.t.NextToken(token, false));
    EXPECT_STREQ(token.key, "AFTER");
    EXPECT_EQ(token.depth, 0);
    EXPECT_EQ(o.t.GetDepth(), 0);

    // With true passed to Scan, punctuation comes back as one-character words, and a brace taken
    // this way leaves the depth alone.
    Over r("{abc, x");
    EXPECT_EQ(r.t.Scan(true), Tokenizer::kWord);
    EXPECT_STREQ(r.t.GetText(), "{");
    EXPECT_EQ(r.t.GetDepth(), 0);
    EXPECT_EQ(r.t.Scan(true), Tokenizer::kWord);
    EXPECT_STREQ(r.t.GetText(), "abc");
    EXPECT_EQ(r.t.Scan(true), Tokenizer::kWord);
    EXPECT_STREQ(r.t.GetText(), ",");
}

TEST(Tokenizer, IsBlockNextSkipsOnlySemicolonComments)
{
    Over a("  ; note\n  {");
    EXPECT_TRUE(a.t.IsBlockNext());
    // The brace is only looked at: it is still the current character after the call.
    EXPECT_EQ(a.t.GetChar(), '{');
    Over b("  # note\n  {");
    EXPECT_FALSE(b.t.IsBlockNext());
    EXPECT_EQ(b.t.GetChar(), '#');
    EXPECT_EQ(b.t.Skip(100), false);
    // '#' is at offset 2, yet the position is 3, because the current character has already been
    // read. The refused Skip did not move it.
    EXPECT_EQ(b.t.GetPosition(), 3);
}

TEST(Tokenizer, NextStarEntryStopsAtTheClosingBrace)
{
    Over o("* A = 1.5 * B = \"x\" } * C = 3");
    Token token;
    ASSERT_TRUE(o.t.NextStarEntry(token));
    EXPECT_STREQ(token.key, "A");
    EXPECT_STREQ(token.value, "");  // a number keeps only its numbers
    EXPECT_FLOAT_EQ(token.floatValue, 1.5f);
    ASSERT_TRUE(o.t.NextStarEntry(token));
    EXPECT_STREQ(token.value, "x");
    // The '}' ends the run of entries, so C behind it is not delivered.
    EXPECT_FALSE(o.t.NextStarEntry(token));
    // A key whose value is missing at the end of the text is no entry either.
    Over e("* A =");
    EXPECT_FALSE(e.t.NextStarEntry(token));
}

TEST(Tokenizer, ScanfReaders)
{
    float v[4] = {};
    // A comma separates fields with or without blanks around it.
    Over a("1.0, 2  ,3.5 rest");
    ASSERT_TRUE(a.t.ReadFloat3(v));
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 2.0f);
    EXPECT_FLOAT_EQ(v[2], 3.5f);

    float w[3] = {9, 9, 9};
    Over b("1.0 2.0 word");
    EXPECT_FALSE(b.t.ReadFloat3(w));
    EXPECT_FLOAT_EQ(w[0], 1.0f);  // the two fields before the word are stored
    EXPECT_FLOAT_EQ(w[1], 2.0f);
    EXPECT_FLOAT_EQ(w[2], 9.0f);
    // The word that failed the third field was consumed with it, so this call meets the end of the
    // text and stores nothing.
    EXPECT_EQ(b.t.Scanf("%f", w), 0);  // already past the word
    Over b2("1.0 2.0 word");
    // The result counts the fields stored before the one that did not fit, here 2.
    EXPECT_EQ(b2.t.Scanf("%f %f %f", &w[0], &w[1], &w[2]), 2);
    EXPECT_FLOAT_EQ(w[1], 2.0f);
    EXPECT_FLOAT_EQ(w[2], 9.0f);

    int32_t i = 5;
    Over c("3.5");
    // A field with a point is not cut down to 3 for an integer: it is refused and the target keeps
    // its value.
    EXPECT_FALSE(c.t.ReadInt(&i));
    EXPECT_EQ(i, 5);
    Over d("1e5");
    // Scanf fields refuse an exponent, though Scan accepts one, as with "1.5e3" above.
    EXPECT_FALSE(d.t.ReadFloat(v));
    // The comma closes the first field, and the comment between the two numbers is passed over
    // like a blank.
    Over e("-12, ; comment\n 7");
    EXPECT_TRUE(e.t.ReadInt(&i));
    EXPECT_EQ(i, -12);
    EXPECT_TRUE(e.t.ReadInt(&i));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(e.t.ReadInt(&i));
    double dv = 0;
    Over f("0.125");
    EXPECT_TRUE(f.t.ReadDouble(&dv));
    EXPECT_DOUBLE_EQ(dv, 0.125);
    // The end while a float is wanted makes the whole result 0.
    Over g("1.0 2.0");
    EXPECT_EQ(g.t.Scanf("%f %f %f", &w[0], &w[1], &w[2]), 0);
}

// Decimal fields are worked out without atof where that is exact: every
// value must still be atof's to the bit, at the limits of that path too.
TEST(Tokenizer, DecimalFieldsReadAsAtofReadsThem)
{
    // The list straddles the limits: fifteen nines and sixteen nines, fifteen decimals and
    // sixteen. 16777217 is 2^24 + 1, which a float cannot hold, so the float read must round to
    // 16777216 just as the conversion from double does.
    const char* fields[] = {"0", "-0", "+0.0", "7", "-12.5", "0.1", "0.3", "123456.789", ".5", "5.", "-.25",
                            "3.14159265358979", "999999999999999", "9999999999999999", "0.000000000000001",
                            "0.0000000000000001", "1.7976931348623157", "00000000000000012.5", "1-2", "+-1",
                            "16777217", "0.30000001192092896"};
    for (const char* field : fields) {
        double expected = std::atof(field);
        // A start value that no field spells, so a read that stored nothing would show up.
        double value = 1234.0;
        Over over(field);
        ASSERT_TRUE(over.t.ReadDouble(&value)) << field;
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << field << ": " << value << " vs "
                                                                   << expected;
        float single = 0.0f;
        float expectedSingle = float(expected);
        Over again(field);
        ASSERT_TRUE(again.t.ReadFloat(&single)) << field;
        EXPECT_EQ(std::memcmp(&single, &expectedSingle, sizeof single), 0) << field;
    }
    // Only plain decimals of up to 15 digits are taken; the rest is atof's.
    for (const char* other :
         {"", "+", ".", "1e5", "1.2.3", "1234567890123456", "0.0000000000000001", "1-2", " 1"}) {
        double value = 0.0;
        EXPECT_FALSE(ParsePlainDecimal(other, other + std::strlen(other), &value)) << other;
    }
    const char text[] = "12.75 ";
    double value = 0.0;
    // The end pointer bounds the number: text + 5 stops right after "12.75" and leaves the blank
    // outside, where " 1" above was refused for having one inside.
    ASSERT_TRUE(ParsePlainDecimal(text, text + 5, &value));
    EXPECT_EQ(value, 12.75);
}

TEST(Tokenizer, ReadWordAndFieldLimits)
{
    char word[64];
    Over a("  \"two words\" next o,n,e");
    ASSERT_TRUE(a.t.ReadWord(word, sizeof word));
    EXPECT_STREQ(word, "two words");
    ASSERT_TRUE(a.t.ReadWord(word, sizeof word));
    EXPECT_STREQ(word, "next");
    ASSERT_TRUE(a.t.ReadWord(word, sizeof word));
    EXPECT_STREQ(word, "one");  // commas inside a field are dropped
    EXPECT_FALSE(a.t.ReadWord(word, sizeof word));

    // A field keeps 255 characters; a destination gets what fits.
    Over b(std::string(300, 'z') + " tail");
    char small[8];
    // Eight bytes take seven characters and the terminator. The field itself kept 255 of the 300,
    // and the remaining 45 are dropped, not left for the next read, which finds "tail".
    ASSERT_TRUE(b.t.ReadWord(small, sizeof small));
    EXPECT_STREQ(small, "zzzzzzz");
    EXPECT_EQ(std::string(b.t.GetField()), std::string(255, 'z'));
    ASSERT_TRUE(b.t.ReadWord(word, sizeof word));
    EXPECT_STREQ(word, "tail");

    Over c("\"quoted text\" ");
    String s("keep");
    ASSERT_TRUE(c.t.ReadString(s));
    EXPECT_STREQ(s.CStr(), "quoted text");
    // At the end of the text the read fails and the string keeps what it had.
    EXPECT_FALSE(c.t.ReadString(s));
    EXPECT_STREQ(s.CStr(), "quoted text");
}

TEST(Tokenizer, SkipStaysInsideTheData)
{
    Over o("abcdef");
    // Valid positions in six bytes are 0 to 5. From 0 a skip of 6 is refused, from 5 a skip of -6
    // would land on -1 and is refused too, and a refusal leaves the position unchanged.
    EXPECT_FALSE(o.t.Skip(6));  // exactly the size
    EXPECT_EQ(o.t.GetPosition(), 0);
    EXPECT_TRUE(o.t.Skip(5));
    EXPECT_FALSE(o.t.Skip(-6));
    EXPECT_TRUE(o.t.Skip(-5));
    EXPECT_EQ(o.t.GetPosition(), 0);
}

TEST(Tokenizer, OpensFilesThroughTheHooks)
{
    // The file is opened through these hooks, so they are set before the first OpenFile.
    FileHooks::SetDefaults();
    TestSupport::TempDir dir;
    std::string path = dir.Write("Props.txt", std::string("* Speed = 3"));
    Tokenizer t;
    EXPECT_FALSE(t.OpenFile(""));
    EXPECT_FALSE(t.OpenFile((dir / "missing.txt").c_str()));
    // The file was written as Props.txt: the lookup ignores case, while GetFileName returns the
    // spelling that was asked for.
    ASSERT_TRUE(t.OpenFile((dir / "PROPS.TXT").c_str()));
    EXPECT_STREQ(t.GetFileName(), (dir / "PROPS.TXT").c_str());
    EXPECT_EQ(t.GetSize(), 11);
    // A zero byte follows the 11 bytes of the file and is not counted in the size.
    EXPECT_EQ(t.GetData()[11], 0);
    Token token;
    ASSERT_TRUE(t.NextToken(token, false));
    EXPECT_EQ(token.intValue, 3);
    std::string empty = dir.Write("empty.txt", std::string());
    // An empty file opens successfully and gives the end at once. The same tokenizer is reused
    // here, and opening memory afterwards clears the file name.
    ASSERT_TRUE(t.OpenFile(empty.c_str()));
    EXPECT_EQ(t.Scan(false), Tokenizer::kEnd);
    t.OpenMemory("x", 1);
    EXPECT_EQ(t.GetFileName(), nullptr);
}

TEST(Tokenizer, ParseFloatText)
{
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number, so "7xyz" is 7. Text with no number gives 0.
    EXPECT_FLOAT_EQ(ParseFloatText("  -2.5"), -2.5f);
    EXPECT_FLOAT_EQ(ParseFloatText("1.5e3"), 1500.0f);
    EXPECT_FLOAT_EQ(ParseFloatText("25E-1"), 2.5f);
    EXPECT_FLOAT_EQ(ParseFloatText("1e35"), 1e35f);
    EXPECT_FLOAT_EQ(ParseFloatText("7xyz"), 7.0f);
    EXPECT_FLOAT_EQ(ParseFloatText("x"), 0.0f);
}

// A whole number is read as atoi would without its overflow: strtol's value,
// held at the ends of the 64-bit range, modulo 2^32; through the scan and %d
// (which stores only a field of digits, signs and commas).
TEST(Tokenizer, WholeNumbersAreStrtolsValueModulo2To32)
{
    // Signs alone count as a field: "-" and "+-5" are stored, as the 0 that strtol makes of them.
    // "12e5" is not stored by %d, though the scan still reads 12 from it.
    const struct {
        const char* text;
        int stored;  // by "%d"
    } cases[] = {{"0", 1}, {"7", 1}, {"-7", 1}, {"+7", 1}, {"2147483647", 1}, {"2147483648", 1},
                 {"-2147483648", 1}, {"-2147483649", 1}, {"4294967296", 1}, {"4294967301", 1},
                 {"-4294967297", 1}, {"9223372036854775807", 1}, {"9223372036854775808", 1},
                 {"-9223372036854775808", 1}, {"-9223372036854775809", 1}, {"99999999999999999999999", 1},
                 {"-99999999999999999999999", 1}, {"12e5", 0}, {"3.9", 0}, {"-", 1}, {"+-5", 1}, {"--5", 1},
                 {"0007", 1}, {"1e", 0}, {"18446744073709551616", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // With a 64-bit long, 4294967301 is 2^32 + 5 and becomes 5. 9223372036854775808 is held at
        // 2^63 - 1, whose low 32 bits are all ones, and becomes -1; beyond the negative end the
        // value is held at -2^63 and becomes 0.
        const int32_t expected = int32_t(uint32_t(uint64_t(std::strtol(c.text, nullptr, 10))));
        Over scanned(c.text);
        ASSERT_EQ(scanned.t.Scan(false), Tokenizer::kNumber);
        EXPECT_EQ(scanned.t.GetInt(), expected);
        Over field(std::string(" ") + c.text);
        int32_t value = 12345;
        ASSERT_EQ(field.t.Scanf("%d", &value), c.stored);
        // A refused field must leave the 12345 untouched.
        EXPECT_EQ(value, c.stored ? expected : 12345);
    }
}

// Text run on after a number's bytes stays in the number's token, where the
// scan that took only the number's bytes left it as the next token: "0x7f"
// was 0 and a word. The token's number fields are still those of the number
// the old reading took, and what ends a number (a blank, punctuation, a quote,
// a comment) ends it as before.
TEST(Tokenizer, TextRunOnAfterANumberStaysInItsToken)
{
    // Capital A and B count among a number's bytes and lower-case a does not, so the old tokens of
    // "12ABC" and "12abc" differ while both now stay whole. The byte E9, which a word keeps, ends
    // a number and is itself skipped: "7", then "z".
    const struct {
        const char* text;
        const char* oldToken;  // the number's bytes alone
        const char* oldNext;   // the token the old reading scanned next (null: the end)
        const char* token;     // the number token now
        bool cut;
        const char* next;      // the token scanned after it now
    } cases[] = {
        {"0x7f", "0", "x7f", "0x7f", true, nullptr},
        {"1.0f", "1.0", "f", "1.0f", true, nullptr},
        {"12abc", "12", "abc", "12abc", true, nullptr},
        {"12ABC", "12AB", "C", "12ABC", true, nullptr},
        {"-nan x", "-", "nan", "-nan", true, "x"},
        {"5%", "5", "%", "5%", true, nullptr},
        {"1.5e3", "1.5e3", nullptr, "1.5e3", false, nullptr},
        {"-1.#INF", "-1.#INF", nullptr, "-1.#INF", false, nullptr},
        {"12.5.3", "12.5.3", nullptr, "12.5.3", false, nullptr},
        {"7,8", "7", ",", "7", false, ","},
        {"7}", "7", "}", "7", false, "}"},
        {"7\"q\"", "7", "q", "7", false, "q"},
        {"7;c", "7", nullptr, "7", false, nullptr},
        {"7\xE9z", "7", "z", "7", false, "z"},
        {"0x7f ", "0", "x7f", "0x7f", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Over now(c.text);
        ASSERT_EQ(now.t.Scan(false), Tokenizer::kNumber);
        EXPECT_STREQ(now.t.GetUpperText(), c.token);
        EXPECT_EQ(now.t.GetNumberCut(), c.cut);
        // The number fields read the old token's number.
        EXPECT_EQ(now.t.GetFloat(), ParseFloatText(c.oldToken));
        // The run-on text does not change the value: "0x7f" reads as 0, not 127.
        EXPECT_EQ(now.t.GetInt(), int32_t(std::strtol(c.oldToken, nullptr, 10)));
        // Searching backwards from position 0 can match only there, which makes this a prefix
        // test.
        EXPECT_EQ(std::string(c.token).rfind(c.oldToken, 0), 0u) << "the old token begins the new one";
        if (c.cut) {
            // Every row with cut set needs a non-null oldNext, since a std::string cannot be
            // joined with a null pointer. For "12ABC" this is "12AB" plus "C".
            EXPECT_EQ(std::string(c.oldToken) + c.oldNext, std::string(c.token)) << "the run-on joined";
        }
        const int32_t next = now.t.Scan(false);
        if (c.next)
            EXPECT_STREQ(now.t.GetText(), c.next);
        else
            EXPECT_EQ(next, Tokenizer::kEnd);
    }
}

} // namespace
