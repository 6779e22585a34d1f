/*
 * Pins down the string class: its values, its buffer sizes and the number of allocations behind
 * them. Empty strings without a buffer share one static value, recognised by its address, and
 * other buffers come from hooks that count requests and frees. Many tests run a chain of edits on
 * one string, so an expected text or capacity depends on the calls before it. The last test swaps
 * in a failing allocator of its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../AllocCounter.h"
#include "Engine/Core/Text/String.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace {

// The characters up to the length; the text must also end there as a C
// string (CStr() is read by C functions).
std::string Text(const String& s)
{
    // A non-fatal check, so the text is still returned and the caller's own comparison is reported
    // too.
    EXPECT_EQ(s.CStr()[s.Length()], '\0') << "no terminator after " << std::string(s.CStr(), size_t(s.Length()));
    return std::string(s.CStr(), size_t(s.Length()));
}

class StringTest : public ::testing::Test {
protected:
    // Must stay the first member: members are built in order, so the counters are in place before
    // the String below is made.
    CountedHooks hooks;
    // The temporary dies at once, but the pointer stays usable because it refers to the shared
    // value, not to a buffer of its own.
    const char* empty = String().CStr();
};

TEST_F(StringTest, EmptyStringsShareOneValueAndAllocateNothing)
{
    {
        String fromDefault;
        String fromNull(nullptr);
        String fromEmptyText("");
        String fromEmptyString(fromDefault);
        String abc("abc");
        String piece(abc, 1, 0);
        // Position 3 is the end of "abc", so there is nothing to copy whatever the count says.
        String pastEnd(abc, 3, 5);
        for (const String* s : {&fromDefault, &fromNull, &fromEmptyText, &fromEmptyString, &piece, &pastEnd}) {
            EXPECT_EQ(s->CStr(), empty);
            EXPECT_EQ(s->Length(), 0);
            EXPECT_EQ(s->Capacity(), 0);
        }
        EXPECT_EQ(AllocCounter::sizes.size(), 1u);  // "abc" alone
    }
    EXPECT_EQ(AllocCounter::frees, 1u);  // and only "abc" is freed
}

TEST_F(StringTest, CapacityIsTheRequestPlusTen)
{
    String s;
    s = "abc";
    ASSERT_EQ(AllocCounter::sizes.size(), 1u);
    // Capacity 13 plus 9 bytes beyond it, one of them for the terminator.
    EXPECT_EQ(AllocCounter::sizes[0], 22u);
    EXPECT_EQ(s.Capacity(), 13);
    // Ten appends take the length from 3 to 13, filling the buffer exactly without a new request.
    for (int i = 0; i < 10; ++i)
        s.AppendChar('x');
    EXPECT_EQ(s.Length(), 13);
    EXPECT_EQ(AllocCounter::sizes.size(), 1u);
    s.AppendChar('y');  // length 14: a new buffer for exactly 14 + 10
    EXPECT_EQ(AllocCounter::sizes.size(), 2u);
    EXPECT_EQ(s.Capacity(), 24);
    EXPECT_EQ(Text(s), "abcxxxxxxxxxxy");
    EXPECT_EQ(AllocCounter::frees, 1u);

    // A request below the capacity is ignored: Reserve does not shrink a string that has text.
    s.Reserve(5);
    EXPECT_EQ(s.Capacity(), 24);
    s.Reserve(30);
    EXPECT_EQ(s.Capacity(), 40);
    EXPECT_EQ(Text(s), "abcxxxxxxxxxxy");
}

TEST_F(StringTest, ReserveZeroAndAssignmentKeepOrReleaseTheBuffer)
{
    String s("hello");
    s.Clear();
    EXPECT_EQ(s.Capacity(), 15);
    s.Reserve(0);  // empty: back to the shared value
    EXPECT_EQ(s.CStr(), empty);
    EXPECT_EQ(AllocCounter::live.size(), 0u);

    String t("hello");
    t.Reserve(0);  // not empty: left alone
    EXPECT_EQ(t.Capacity(), 15);
    // Assigning empty text keeps the buffer for reuse, whereas the null pointer further down gives
    // it up.
    t = "";
    EXPECT_EQ(t.Length(), 0);
    EXPECT_EQ(t.Capacity(), 15);
    t = String();
    EXPECT_EQ(t.Capacity(), 15);
    t = "hi";  // fits: no new buffer
    EXPECT_EQ(t.Capacity(), 15);
    t = static_cast<const char*>(nullptr);
    EXPECT_EQ(t.CStr(), empty);
    EXPECT_EQ(AllocCounter::live.size(), 0u);
}

TEST_F(StringTest, CopiesAreDeepAndKeepEmbeddedZeros)
{
    String s;
    s.Assign("a\0b", 3);
    String copy(s);
    EXPECT_NE(copy.CStr(), s.CStr());
    EXPECT_EQ(copy.Length(), 3);
    // Four bytes are compared so that the terminator after the embedded zero is covered as well.
    EXPECT_EQ(std::memcmp(copy.CStr(), "a\0b", 4), 0);
    String assigned;
    assigned = s;
    EXPECT_EQ(assigned.Length(), 3);
    const String& same = assigned;
    // A self-assignment through a reference; the text must survive it.
    assigned = same;
    EXPECT_EQ(assigned.Length(), 3);
    String longer("0123456789");
    assigned = longer;  // too big for capacity 13? no: fits, buffer kept
    EXPECT_EQ(Text(assigned), "0123456789");
}

TEST_F(StringTest, AppendingItselfWorks)
{
    String s("abc");
    s.Append(s);
    EXPECT_EQ(Text(s), "abcabc");
    // Adds all but the first character of the string to itself: 6, 11, 21, 41, 81. From 21 on the
    // capacity is exceeded, so the source lies in the buffer being replaced and must be copied
    // before that is freed.
    for (int i = 0; i < 4; ++i)
        s.Append(s.CStr() + 1);
    EXPECT_EQ(s.Length(), 6 + 5 + 10 + 20 + 40);
    String t("0123456789");
    t.AppendSubstring(t, 8, String::Rest);
    EXPECT_EQ(Text(t), "012345678989");
    // The source is characters 10 and 11 of the same string, which move right when room is made at
    // the front.
    t.Insert(0, t, 10, 2);
    EXPECT_EQ(Text(t), "89012345678989");
    // The result needs 24 characters and the capacity is 20, so this replacement reads from its
    // own buffer while growing.
    t.Replace(0, 2, t.CStr() + 2, 12);
    EXPECT_EQ(Text(t), "012345678989012345678989");
    String u("xy");
    // The source "xy" straddles the insertion point: its second character is shifted before it can
    // be copied from its old place.
    u.InsertBytes(1, u.CStr(), 2);
    EXPECT_EQ(Text(u), "xxyy");
}

TEST_F(StringTest, AppendForms)
{
    String s;
    s.Append(static_cast<const char*>(nullptr));
    s.Append("");
    s.AppendN("zz", 0);
    EXPECT_EQ(s.CStr(), empty);
    s.Append("ab");
    s.AppendN("cdef", 2);
    s.AppendFill(3, '-');
    s.AppendChar('!');
    // The count of 100 is clipped to the two characters left from position 2.
    s.AppendSubstring(String("0123"), 2, 100);
    EXPECT_EQ(Text(s), "abcd---!23");
    String sum = String("left") + "right";
    EXPECT_EQ(Text(sum), "leftright");
    // 4 + 5 + 10: the result is sized for the whole sum. Appending to the 14-character buffer of
    // "left" would have left 14.
    EXPECT_EQ(sum.Capacity(), 19);
}

TEST_F(StringTest, InsertEraseAndChop)
{
    String s("abcde");
    s.Erase(2, String::Rest);
    EXPECT_EQ(Text(s), "ab");
    String t("abcde");
    t.ChopRight(10);
    EXPECT_EQ(t.Length(), 0);
    EXPECT_EQ(t.Capacity(), 15);
    String u("abcde");
    u.EraseRange(1, 2);
    EXPECT_EQ(Text(u), "ade");
    // A huge count must be clipped to the end of the text, not added to the position unchecked.
    u.EraseRange(1, 1000000000);
    EXPECT_EQ(Text(u), "a");
    // A start beyond the end erases nothing.
    u.EraseRange(5, 1);
    u.ChopRight(0);
    EXPECT_EQ(Text(u), "a");

    String v("ace");
    v.Insert(1, "b");
    v.InsertFill(3, 2, 'd');
    // Position 6 equals the length, so this appends "yz". An insertion past the end, as at 99
    // below, returns null and changes nothing.
    v.Insert(6, String("xyz"), 1, 100);
    EXPECT_EQ(Text(v), "abcddeyz");
    EXPECT_EQ(v.InsertBytes(99, "q", 1), nullptr);
    v.Insert(0, static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(v), "abcddeyz");
    v.Resize(10, '.');
    EXPECT_EQ(Text(v), "abcddeyz..");
    v.Resize(3, '.');
    EXPECT_EQ(Text(v), "abc");
    v.AssignFill(4, 'k');
    EXPECT_EQ(Text(v), "kkkk");
    v.SetLength(2);
    EXPECT_EQ(Text(v), "kk");
}

TEST_F(StringTest, ReplaceGrowsOrShrinksInPlace)
{
    String s("hello world");
    char* region = s.Replace(6, 5, "there", 5);
    EXPECT_EQ(Text(s), "hello there");
    // Reading up to the terminator as well shows that no old tail is left behind after the text
    // shrinks or grows.
    EXPECT_STREQ(s.CStr(), "hello there");
    EXPECT_EQ(region, s.CStr() + 6);
    s.Replace(0, 5, "hi", 2);
    EXPECT_EQ(Text(s), "hi there");
    EXPECT_STREQ(s.CStr(), "hi there");
    s.Replace(2, 0, ",", 1);
    EXPECT_EQ(Text(s), "hi, there");
    // Nothing removed and nothing inserted leaves no region to point to, hence null.
    EXPECT_EQ(s.Replace(3, 0, "x", 0), nullptr);
    s.ReplaceFill(0, 2, 4, '#');
    EXPECT_EQ(Text(s), "####, there");
    // The count is clipped to the tail, and an empty replacement turns the call into an erase.
    s.Replace(4, 100, nullptr, 0);
    EXPECT_EQ(Text(s), "####");
    EXPECT_STREQ(s.CStr(), "####");
}

TEST_F(StringTest, Comparisons)
{
    String abc("abc"), ab("ab"), none;
    EXPECT_EQ(abc.Compare(ab), 1);
    EXPECT_EQ(ab.Compare(abc), -1);
    EXPECT_EQ(none.Compare(String()), 0);
    EXPECT_EQ(abc.Compare(String("abd")), -1);
    String high("\xE9");
    EXPECT_EQ(high.Compare(String("a")), 1);  // unsigned bytes

    EXPECT_EQ(none.Compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(none.Compare(""), 0);
    EXPECT_EQ(abc.Compare(static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(abc.Compare("abc"), 0);
    EXPECT_EQ(high.Compare("a"), 1);
    EXPECT_EQ(abc.Compare("b"), -1);

    struct Case {
        const char* text;
        uint32_t pos, n;
        const char* other;
        int sign;
    };
    // The first entry orders "\xE9" below "a", the reverse of Compare above, because
    // CompareSubstring treats characters as signed: -23 against 97.
    const Case cases[] = {
        {"\xE9xyz", 0, 1, "a", -1},  // signed characters
        {"abcdef", 1, 3, "bcd", 0},
        {"abcdef", 1, 3, "bc", 1},    // range longer than the text
        {"abcdef", 1, 3, "bcde", -1},  // range shorter
        {"abcdef", 1, 3, nullptr, 1},
        {"abcdef", 6, 3, nullptr, 0},  // empty range
        {"abcdef", 6, 3, "", 0},
        {"abcdef", 9, 3, "a", -1},
    };
    for (const Case& c : cases) {
        int r = String(c.text).CompareSubstring(c.pos, c.n, c.other);
        // Reduces the result to -1, 0 or 1, since only its sign matters in the table.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.text << " " << c.pos;
    }
    // The size of the result is the difference of the first unequal characters, here 24.
    EXPECT_EQ(String("bz").CompareSubstring(0, 2, "bb"), 'z' - 'b');
}

TEST_F(StringTest, Searches)
{
    String s("abcabc");
    struct Case {
        const char* what;
        int32_t got, expected;
    };
    // For reverse searches the number is the last position where a match may start: "ab" from 2
    // finds the one at 0, not the one at 3. Starts beyond the text are pulled back to it, as 99
    // shows.
    const Case cases[] = {
        {"Find bc", s.Find("bc"), 1},
        {"Find bc from 2", s.Find("bc", 2), 4},
        {"Find empty", s.Find(""), -1},
        {"Find null", s.Find(nullptr), -1},
        {"Find past end", s.Find("a", 6), -1},
        {"Find missing", s.Find("cab", 3), -1},
        {"Find in empty", String().Find("a"), -1},
        {"FindChar", s.FindChar('c', 3), 5},
        {"FindChar missing", s.FindChar('z'), -1},
        {"ReverseFind", s.ReverseFind("ab"), 3},
        {"ReverseFind from 2", s.ReverseFind("ab", 2), 0},
        {"ReverseFind at tail", s.ReverseFind("bc", 5), 4},
        {"ReverseFind empty", s.ReverseFind(""), -1},
        {"ReverseFindChar -1", s.ReverseFindChar('c'), 5},
        {"ReverseFindChar 4", s.ReverseFindChar('c', 4), 2},
        {"ReverseFindChar beyond", s.ReverseFindChar('a', 99), 3},
        {"FindLastOf", String("a/b\\c").FindLastOf("/\\"), 3},
        {"FindLastOf from 2", String("a/b\\c").FindLastOf("/\\", 2), 1},
        {"FindLastOf empty set", s.FindLastOf(""), -1},
        {"FindLastOf in empty", String().FindLastOf("a"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(StringTest, SubstringsAndCase)
{
    String s("Hello, World");
    EXPECT_EQ(Text(s.Substr(7)), "World");
    EXPECT_EQ(Text(s.Substr(0, 5)), "Hello");
    EXPECT_EQ(s.Substr(12).CStr(), empty);
    EXPECT_EQ(s.Substr(3, 0).CStr(), empty);
    String zeros;
    zeros.Assign("ab\0cd", 5);
    EXPECT_EQ(zeros.Substr(0).Length(), 2);  // short pieces stop at a zero byte
    std::string big(150, 'q');
    big[10] = 0;
    String bigString;
    bigString.Assign(big.data(), uint32_t(big.size()));
    // A longer piece keeps its full length despite the zero at position 10, unlike the short one
    // above.
    EXPECT_EQ(bigString.Substr(0).Length(), 150);
    EXPECT_EQ(Text(String(s, 7, 100)), "World");

    s.MakeUpper();
    EXPECT_EQ(Text(s), "HELLO, WORLD");
    s.MakeLower();
    EXPECT_EQ(Text(s), "hello, world");
    String high("\xC9t\xE9");
    high.MakeUpper();
    // Only the ASCII letter changes; bytes above 127 are left alone.
    EXPECT_EQ(Text(high), "\xC9T\xE9");

    String a("one"), b("two");
    const char* bufferA = a.CStr();
    a.Swap(b);
    // The buffers change owners and no text is copied, so a pointer taken from `a` now belongs to
    // `b`.
    EXPECT_EQ(b.CStr(), bufferA);
    EXPECT_EQ(Text(a), "two");
}

TEST_F(StringTest, FormatIsBoundedByMeasuring)
{
    String s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(Text(s), "42-x");
    // The measured length 4 plus the usual 10.
    EXPECT_EQ(s.Capacity(), 14);
    std::string big(20000, 'w');
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.Length(), 20002);
    EXPECT_EQ(s.CStr()[20001], '>');
    // The string is both argument and target, so its old text must stay readable until the result
    // is complete.
    s.Format("%s%s", s.CStr(), "!");
    EXPECT_EQ(s.Length(), 20003);
}

TEST(String, FailedBufferAllocationIsFatal)
{
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    SetStringAllocHooks([](size_t) -> void* { return nullptr; }, nullptr);
    // The fatal path ends in an exception on the headless backend, which lets the test go on and
    // read the message.
    EXPECT_THROW(String("abc"), Platform::HeadlessExit);
    // Takes the failing hook out again; it is process-wide, and later strings would die on it.
    SetStringAllocHooks(nullptr, nullptr);
    EXPECT_NE(backend.Stdout().find("FATAL: Out of memory: string buffer of 22 bytes"), std::string::npos);
}

} // namespace
