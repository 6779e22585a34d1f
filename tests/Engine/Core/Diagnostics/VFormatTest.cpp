/*
 * Checks the engine's own printf formatter, VFormat, mostly through tables of formats and wanted
 * texts. F formats into a large buffer and returns text and count together, and CheckRows compares
 * both for each row. Bounded passes on the caller's buffer and capacity instead, so a test can
 * look at the bytes behind the limit. Many rows pin down results that differ from the C library,
 * such as the kept point in "2." or the missing zero in ".123456", so the standard is no guide
 * when one of them fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"

namespace {

struct Result {
    std::string text;
    int count;
};

// No printf attribute here: the engine's own modifiers ("%hld", "%q") and its
// 32-bit reading of "%ld" are part of what is tested.
Result F(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = VFormat(buffer, sizeof buffer, format, args);
    va_end(args);
    // The text is copied into a string here, before the local buffer goes out of scope.
    return {buffer, n};
}

// The buffer stays with the caller, so bytes beyond the capacity can be examined after the call.
int Bounded(char* buffer, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = VFormat(buffer, capacity, format, args);
    va_end(args);
    return n;
}

struct Row {
    Result got;
    const char* want;
};

void CheckRows(const std::vector<Row>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ", want '" + rows[i].want + "'");
        EXPECT_EQ(rows[i].got.text, rows[i].want);
        // The count is compared with the text produced, so a formatter that counts characters it
        // did not store fails here.
        EXPECT_EQ(rows[i].got.count, int(rows[i].got.text.size()));
    }
}

TEST(VFormat, EdgeCaseExamples)
{
    Result mixed = F("%5.2f|%-6d|%06.1f", 3.14159, 42, -2.5);
    // The fields are 5, 6 and 6 wide with two bars between them, which makes the 19 below. Zero
    // padding goes between the sign and the digits.
    EXPECT_EQ(mixed.text, " 3.14|42    |-002.5");
    EXPECT_EQ(mixed.count, 19);

    Result left = F("%-8.1f|", 1.25);
    EXPECT_EQ(left.text, "1.3     |");
    EXPECT_EQ(left.count, 9);

    // A percent sign that ends the format prints nothing and is not counted.
    Result trailing = F("abc%");
    EXPECT_EQ(trailing.text, "abc");
    EXPECT_EQ(trailing.count, 3);

    // 74565 is 0x12345, and "%hd" keeps the low 16 bits, 0x2345 or 9029; in "%hld" the "l"
    // overrides the "h". "%g" drops the zero before the point when the fraction fills its six
    // digits, so 0.5 keeps it and 0.123456 does not. An unknown conversion prints its own letter.
    CheckRows({
        {F("%#x", 0), "0"},
        {F("%#x", 255), "0xff"},
        {F("%p", reinterpret_cast<void*>(26)), "0000001a"},
        {F("%.0d", 0), ""},
        {F("%hd", 74565), "9029"},
        {F("%hld", 74565), "74565"},
        {F("%.0f", 2.0), "2."},
        {F("%.0f", 2.5), "3."},
        {F("%g", 0.5), "0.5"},
        {F("%g", 0.123456), ".123456"},
        {F("%g", 100.0), "100"},
        {F("%g", 2500000.0), "2.5e+06"},
        {F("%e", 12345.678), "1.234568e+04"},
        {F("%+f", -1.5), "-1.500000"},
        {F("%y"), "y"},
        {F("%5%"), "    %"},
    });
}

TEST(VFormat, SignedAndUnsignedDecimal)
{
    // A precision switches zero padding off, as "%08.3d" shows, and so does "-". Zero with
    // precision 0 prints no digits, which leaves only the padding or the sign. A negative "*"
    // width means left alignment, and a negative "*" precision counts as none. INT_MIN is included
    // because its magnitude does not fit an int.
    CheckRows({
        {F("%d", 0), "0"},
        {F("%d|%i", -42, 17), "-42|17"},
        {F("%d", INT_MIN), "-2147483648"},
        {F("%+d|%+d", 5, -5), "+5|-5"},
        {F("% d|% d", 5, -5), " 5|-5"},
        {F("%+ d|% +d", 5, 5), "+5|+5"},
        {F("%5d|%-5d|", 42, 42), "   42|42   |"},
        {F("%05d|%+05d", -42, 42), "-0042|+0042"},
        {F("%.3d|%08.3d", 7, 7), "007|     007"},
        {F("%5.0d|%+.0d|%.d", 0, 0, 0), "     |+|"},
        {F("%-05d|", 3), "3    |"},
        {F("%*d|%*d|", 4, 7, -4, 7), "   7|7   |"},
        {F("%.*d|%.*d", 3, 7, -1, 7), "007|7"},
        {F("%.2147483648d", 7), "7"},  // precision digits overflowing: none
        {F("%D|%U", -5, 5u), "-5|5"},
        {F("%hD", 74565), "74565"},  // "D" sets "l", so "h" is not alone
        {F("%ld|%qd|%lld", 5, 6, 7), "5|6|7"},
        {F("%u|%+u|% u", 4294967295u, 5u, 5u), "4294967295|5|5"},
        {F("%hu|%hd", 65535u, 65535), "65535|-1"},
        {F("%10d|%010d", -12345, -12345), "    -12345|-000012345"},
    });
}

TEST(VFormat, OctalHexAndPointers)
{
    // "%#o" adds a zero only if the digits do not already start with one, so "%#.3o" of 8 stays
    // "010". Pointers get at least eight digits unless a precision says otherwise, and "#" gives
    // them no "0x".
    CheckRows({
        {F("%o|%#o", 8u, 8u), "10|010"},
        {F("%#o|%#.0o", 0u, 0u), "0|0"},
        {F("%#5o|%#.3o", 8u, 8u), "  010|010"},
        {F("%x|%X", 255u, 255u), "ff|FF"},
        {F("%#X", 255u), "0XFF"},
        {F("%#06x|%#6x|%#-6x|", 255u, 255u, 255u), "0x00ff|  0xff|0xff  |"},
        {F("%#.4x", 255u), "0x00ff"},
        {F("%x|%hx", 0xffffffffu, 0x12345u), "ffffffff|2345"},
        {F("%#p|%.2p|%10p", reinterpret_cast<void*>(26), reinterpret_cast<void*>(26),
           reinterpret_cast<void*>(26)),
         "0000001a|1a|  0000001a"},
    });
    // 64-bit addresses keep every digit.
    EXPECT_EQ(F("%p", reinterpret_cast<void*>(uintptr_t(0x123456789abcull))).text, "123456789abc");
}

TEST(VFormat, CharactersStringsAndOddConversions)
{
    // The array has no terminator, so only the precision keeps the formatter from reading past its
    // end.
    const char notTerminated[3] = {'a', 'b', 'c'};
    // "%c" uses the low byte, so 0x141 prints as 0x41, 'A'. The "0" flag pads characters, strings
    // and even "%%" with zeros, and "L" leaves a double as it is.
    CheckRows({
        {F("%c|%3c|%-3c|%03c", 'A', 'A', 'A', 'A'), "A|  A|A  |00A"},
        {F("%c", 0x141), "A"},
        {F("%s|%5s|%-5s|", "abc", "abc", "abc"), "abc|  abc|abc  |"},
        {F("%.2s|%05s|%.*s", "abc", "abc", 2, "abcdef"), "ab|00abc|ab"},
        {F("%.3s", notTerminated), "abc"},  // the terminator is looked for only within
        {F("%%|%-3%|%05%", 0), "%|%  |0000%"},
        {F("%Lf", 1.5), "1.500000"},
    });
}

TEST(VFormat, CountConversionStoresWithoutPrinting)
{
    // The targets start at -1 so that a store that did not happen shows. "%ln" gets a 32-bit
    // target because "l" does not widen here, and "%hn" gets a 16-bit one.
    int32_t plain = -1;
    int32_t wide = -1;
    int16_t narrow = -1;
    Result r = F("ab%ncd%lnef%hn", &plain, &wide, &narrow);
    EXPECT_EQ(r.text, "abcdef");
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(wide, 4);
    EXPECT_EQ(narrow, 6);
}

TEST(VFormat, FixedReals)
{
    // The space flag has no effect on fixed reals, while "+" has. A NaN prints only its padding,
    // and a negative value that rounds to zero keeps its sign. 2147483647.96 with one decimal
    // rounds up to 2147483648.0, one more than a signed 32-bit integer holds.
    CheckRows({
        {F("%f|%f", 0.0, 1.0), "0.000000|1.000000"},
        {F("%+f|% f|%#.0f", 1.5, 1.5, 2.0), "+1.500000|1.500000|2."},
        {F("%010.3f|%-10.2f|", -3.14159, 2.5), "-00003.142|2.50      |"},
        {F("%.f", 2.5), "3."},
        {F("%.10f", 1.0 / 3.0), "0.3333333333"},
        {F("%f", 3e9), "3000000000.000000"},  // beyond 32 bits: digit by digit
        {F("%.2f", -0.004), "-0.00"},
        {F("%5.1f|%f", NAN, INFINITY), "     |inf"},
        // Integer parts past 32 bits, also when the rounding carries them there.
        {F("%.0f|%.1f", 1e20, 2147483647.96), "100000000000000000000.|2147483648.0"},
    });
    // Precisions of 127 and more print 126 digits.
    EXPECT_EQ(F("%.200f", 1.0).text, "1." + std::string(126, '0'));
}

TEST(VFormat, ExponentReals)
{
    // Rounding can move the exponent: 9.9999999 becomes 10.000000 and is written as 1.000000e+01.
    // The exponent has at least two digits and a third when needed. With zero padding, -1.235e+03
    // takes 10 places, so two zeros follow the sign to fill 12.
    CheckRows({
        {F("%e|%E", 12345.678, 12345.678), "1.234568e+04|1.234568e+04"},
        {F("%e", 0.0), "0.000000e+00"},
        {F("%e", 9.9999999), "1.000000e+01"},
        {F("%e", 0.999), "9.990000e-01"},
        {F("%e", 1e100), "1.000000e+100"},
        {F("%e|%e", 1e20, 2.5e-42), "1.000000e+20|2.500000e-42"},
        {F("%.0e", 2.5), "3.e+00"},
        {F("%012.3e", -1234.56), "-001.235e+03"},
        {F("%G|%.0G", 2.5, 2.5), "2.500000e+00|2.5e+00"},
        {F("%e", 0.99999999), "1.000000e+00"},  // within half a unit of 1: no exponent -1
        {F("%+012.3e|%-12.2e|", 1234.56, 1234.56), "+001.235e+03|1.23e+03    |"},
    });
}

TEST(VFormat, GeneralReals)
{
    // Six digits are kept by default, and values below 0.0001 or from 1e6 up switch to the
    // exponent form. A width of 8 keeps eight digits, 123.45679; with "+" seven remain, 123.4568,
    // and with "-" the usual six, 123.457. In .001235 the two zeros after the point use up two of
    // the six.
    CheckRows({
        {F("%g", 0.0), "0"},
        {F("%g|%g", 0.0001, 0.00009999), "0.0001|9.999e-05"},
        {F("%g", 1e-5), "1e-05"},
        {F("%g", 1e6), "1e+06"},
        {F("%g|%g", 123.456789, 123456.7), "123.457|123457"},
        {F("%g", 1234567.0), "1.23457e+06"},
        {F("%g", 999999.5), "999999"},  // a removed '5' does not round up
        {F("%.0g|%.1g|%.1g", 2.5, 2.7, 9.7), "2|3|10"},
        {F("%g", 99999.97), "100000.0"},  // a carry into a new leading digit
        {F("%10g|%-10g|", 0.123456, 0.123456), "  0.123456|.123456   |"},
        {F("%+g|%+g", 0.5, -0.5), "+0.5|-0.5"},
        {F("%08g", -0.5), "-00000.5"},
        // The width raises the digits kept; "+" takes one off it, "-" makes it 0.
        {F("%8g|%+8g|%-8g|", 123.4567891, 123.4567891, 123.4567891), "123.45679|+123.4568|123.457 |"},
        {F("%012g", -1234.5678), "-001234.5678"},
        {F("%g|%g", 5.0000001, 9999995.0), "5|1e+07"},
        {F("%.3g|%g", 12.97, 0.001234567), "13.0|.001235"},  // leading fraction zeros count
        {F("%.12g", 4294967296.5), "4294967296.5"},
    });
}

TEST(VFormat, NeverWritesPastTheCapacity)
{
    char buffer[16];
    // The fill makes a write beyond the capacity visible.
    std::memset(buffer, 'x', sizeof buffer);
    auto format = [&](size_t capacity, const char* fmt, auto... args) {
        return Bounded(buffer, capacity, fmt, args...);
    };
    EXPECT_EQ(format(8, "%s", "abcdefghij"), 7);
    EXPECT_STREQ(buffer, "abcdefg");
    // Index 8 is the first byte outside a capacity of 8.
    EXPECT_EQ(buffer[8], 'x');

    // The padding alone is far longer than the buffer, so it too has to stop at the limit and
    // leave room for the terminator.
    EXPECT_EQ(format(8, "%100000d", 5), 7);
    EXPECT_STREQ(buffer, "       ");
    EXPECT_EQ(format(8, "%-20f|", -1.5), 7);
    EXPECT_STREQ(buffer, "-1.5000");
    EXPECT_EQ(format(8, "%.200f", 1.0), 7);
    EXPECT_STREQ(buffer, "1.00000");

    // A capacity of 1 has room for the terminator only.
    EXPECT_EQ(format(1, "abc"), 0);
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'x';
    // With capacity 0 not even a terminator may be written; the byte was set again because the
    // call before put its terminator there.
    EXPECT_EQ(format(0, "abc"), 0);
    EXPECT_EQ(buffer[0], 'x');

    // Text that fits exactly is kept whole.
    EXPECT_EQ(format(sizeof buffer, "%15s", "fits"), 15);
    EXPECT_EQ(std::string(buffer), std::string(11, ' ') + "fits");
}

} // namespace
