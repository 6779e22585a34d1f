// The engine's own printf-style formatter. Its number rules are not the C
// library's: reals are made digit by digit with a rounding half added once,
// "%g" drops a leading zero and keeps max(precision, width) digits, and the
// exponent letter is always 'e'. Output is bounded by the caller's capacity.
#include <cmath>
#include <cstdint>

#include "Engine/Core/Diagnostics/Diagnostics.h"

namespace {

// Writes into the destination, silently dropping what does not fit so that a
// terminator always has room.
class Sink {
public:
    Sink(char* destination, size_t capacity) : m_dst(destination), m_cap(capacity) {}

    // With a capacity of 4 the third character is the last one stored; with a capacity of 0 or 1
    // none is.
    void Put(char c)
    {
        if (m_len + 1 < m_cap)
            m_dst[m_len++] = c;
    }

    // The count is clipped before the loop, so a field width in the billions costs no more than
    // the room left.
    void Fill(char c, uint64_t count)
    {
        uint64_t room = Room();
        if (count > room)
            count = room;
        for (uint64_t i = 0; i < count; ++i)
            m_dst[m_len++] = c;
    }

    void Write(const char* text, size_t count)
    {
        uint64_t room = Room();
        if (count > room)
            count = size_t(room);
        for (size_t i = 0; i < count; ++i)
            m_dst[m_len++] = text[i];
    }

    // Returns the stored length, not the length the whole text would have had as C's snprintf
    // does, so a cut text shows up as capacity - 1. A capacity of 0 leaves the destination
    // untouched.
    int Finish()
    {
        if (m_cap > 0)
            m_dst[m_len] = 0;
        return int(m_len);
    }

    size_t Length() const { return m_len; }

private:
    // Compares before subtracting because the sizes are unsigned: with a capacity of 0 the
    // difference would wrap to a huge count.
    uint64_t Room() const { return m_cap > m_len + 1 ? m_cap - m_len - 1 : 0; }

    char* m_dst;
    size_t m_cap;
    size_t m_len = 0;
};

// Bits that are or-ed together, so a repeated letter as in "ll" means the same as one.
enum Modifier : unsigned { ModH = 1, ModL = 2, ModLongDouble = 4, ModQ = 8 };

struct Field {
    bool left = false;
    bool alt = false;
    bool zero = false;
    // Reals and the 'g' width rule look at this flag; signed integers print the sign field
    // instead.
    bool plus = false;
    char sign = 0;       // '+' or ' ' for signed decimal
    uint64_t width = 0;
    int precision = -1;  // -1: none
    unsigned modifiers = 0;
};

// Padding needed to reach the width, held at 0 because the unsigned difference would wrap for a
// text longer than its field.
uint64_t Gap(uint64_t width, uint64_t length)
{
    return width > length ? width - length : 0;
}

// Text fields ("c", "s" and the one-character fields): no precision zeros,
// "0" pads with zeros.
void EmitText(Sink& out, const Field& f, const char* text, size_t length)
{
    uint64_t pad = Gap(f.width, length);
    if (!f.left)
        out.Fill(f.zero ? '0' : ' ', pad);
    out.Write(text, length);
    if (f.left)
        out.Fill(' ', pad);
}

// Takes the magnitude and the sign apart. Zero padding has to come after the sign and the prefix,
// so that "%05d" of -42 gives "-0042"; space padding comes before both. The field is a copy
// because its zero flag may be cleared.
void EmitInteger(Sink& out, Field f, uint64_t value, unsigned base, bool upper, char sign,
                 bool hexPrefix, bool octalAlt)
{
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[32];
    int count = 0;
    // A given precision turns zero padding off: "%05.3d" of 7 gives two spaces and "007".
    if (f.precision >= 0)
        f.zero = false;
    // Digits are stored lowest first and written back to front. Zero with a precision of 0 yields
    // no digits at all.
    if (!(value == 0 && f.precision == 0)) {
        do {
            digits[count++] = digitSet[value % base];
            value /= base;
        } while (value != 0);
    }
    // Adds a leading zero unless the top digit is one already: 8 becomes "010", while 0 stays "0".
    if (octalAlt && (count == 0 || digits[count - 1] != '0'))
        digits[count++] = '0';

    uint64_t numberLength = uint64_t(f.precision > count ? f.precision : count);
    uint64_t content = numberLength + (sign ? 1 : 0) + (hexPrefix ? 2 : 0);
    uint64_t pad = Gap(f.width, content);
    if (!f.left && !f.zero)
        out.Fill(' ', pad);
    if (sign)
        out.Put(sign);
    if (hexPrefix) {
        out.Put('0');
        out.Put(upper ? 'X' : 'x');
    }
    if (f.zero && !f.left)
        out.Fill('0', pad);
    out.Fill('0', numberLength - uint64_t(count));
    while (count > 0)
        out.Put(digits[--count]);
    if (f.left)
        out.Fill(' ', pad);
}

// Multiplies together the squarings of 10 that match the set bits of p: for 5 (binary 101) it
// takes 10 and 10000, giving 100000. A p of 0 or less gives 1.
double PowerOfTen(int p)
{
    double result = 1.0;
    double base = 10.0;
    while (p > 0) {
        if (p & 1)
            result *= base;
        base *= base;
        p >>= 1;
    }
    return result;
}

// Digits of an integer-valued double; a value beyond 32 bits is taken apart
// from the right by multiplying by 0.1.
int IntegerDigits(double whole, char* digits)
{
    char reversed[400];
    int count = 0;
    // Values that fit 32 bits use exact integer division; the do loop gives "0" for zero.
    if (whole <= 2147483647.0) {
        uint32_t v = uint32_t(whole);
        do {
            reversed[count++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
    } else {
        double x = whole;
        while (x > 0.5 && count < int(sizeof reversed)) {
            // For 2147483648 the first step gives 214748364.8; the fraction 0.8 plus 0.05, times
            // 10, is 8.5, so the digit is 8 and 214748364 goes on to the next step. The 0.05
            // absorbs the error of multiplying by 0.1.
            x *= 0.1;
            double w = std::floor(x);
            int d = int((x - w + 0.05) * 10.0);
            reversed[count++] = char('0' + (d > 9 ? 9 : d));
            x = w;
        }
    }
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

// Builds the digits of the magnitude in text, in plain or exponent form, and keeps the sign apart
// so that padding can go on either side of it.
void EmitReal(Sink& out, const Field& f, char conversion, double value)
{
    char text[640];
    int length = 0;
    char sign = 0;

    if (std::isnan(value)) {
        // A NaN prints as an empty field.
        out.Fill(' ', f.width);
        return;
    }
    // Negative zero is not less than 0, so it prints without a minus sign.
    bool negative = value < 0;
    double magnitude = negative ? -value : value;
    if (negative)
        sign = '-';
    else if (f.plus)
        sign = '+';

    if (std::isinf(magnitude)) {
        // Not a case the game prints; say what it is rather than loop.
        text[length++] = 'i';
        text[length++] = 'n';
        text[length++] = 'f';
    } else {
        const bool g = conversion == 'g';
        // Without a precision 6 is used. For "g" the precision counts significant digits rather
        // than decimals, so 0 is raised to 1.
        int p = f.precision < 0 ? 6 : f.precision;
        if ((conversion == 'g' || conversion == 'G') && p == 0)
            p = 1;
        // Keeps the digit loops within the 130 bytes of fraction.
        if (p >= 127)
            p = 126;
        const double scale = p == 6 ? 1000000.0 : PowerOfTen(p);
        // Half a unit of the last decimal: 0.005 for two decimals.
        const double half = 0.5 / scale;
        // Columns that "g" may fill with digits beyond its precision. A '+' takes one of them, and
        // a left-aligned field offers none.
        int64_t gWidth = f.left ? 0 : int64_t(f.width > 0x7fffffff ? 0x7fffffff : f.width) - (f.plus ? 1 : 0);

        char fraction[130];
        int fractionCount = 0;
        // "g" uses plain form for 0 and from 0.0001 up to 10^p: with p at 6, 999999 stays plain
        // and 1000000 prints as "1e+06".
        bool fixed = conversion == 'f'
            || (g && (magnitude == 0 || (magnitude >= 0.0001 && magnitude < scale)));

        if (fixed) {
            double whole = std::floor(magnitude);
            double frac = magnitude - whole;
            // Adding the half may carry into the integer: "%.2f" of 1.999 has 0.999 + 0.005 =
            // 1.004, so whole becomes 2 and the text is "2.00". "g" skips a fraction smaller than
            // the half, so 3.0000001 prints as "3".
            if (!(g && frac < half)) {
                frac += half;
                if (frac >= 1) {
                    frac -= 1;
                    whole += 1;
                }
                for (int i = 0; i < p; ++i) {
                    frac *= 10;
                    int d = int(frac);
                    frac -= d;
                    fraction[fractionCount++] = char('0' + (d > 9 ? 9 : d));
                }
                if (g)
                    while (fractionCount > 0 && fraction[fractionCount - 1] == '0')
                        --fractionCount;
            }

            char integer[420];
            int integerCount = 0;
            if (whole == 0) {
                // "g" leaves the zero out when the decimals alone fill both the precision and the
                // width: one third prints as ".333333" but 0.5 as "0.5", and "%10g" of one third
                // keeps its zero.
                if (!(g && fractionCount >= p && fractionCount >= gWidth))
                    integer[integerCount++] = '0';
            } else {
                integerCount = IntegerDigits(whole, integer);
            }

            if (g) {
                // Keep max(p, width) significant digits; a removed digit above
                // '5' carries, a removed '5' does not.
                int64_t keep = p > gWidth ? p : gWidth;
                // For 123.456789 there are 6 decimals and 3 integer digits to keep within 6, so 3
                // go: 9, 9 and 8 are removed in turn, each carrying, and "123.457" is left.
                // Integer digits are not removed, hence the limit below.
                int64_t remove = int64_t(fractionCount) + integerCount - keep;
                if (remove > fractionCount)
                    remove = fractionCount;
                while (remove > 0) {
                    char removed = fraction[--fractionCount];
                    --remove;
                    // 12.34565 loses its last digit without a carry and prints as "12.3456".
                    if (removed <= '5')
                        continue;
                    bool carry = true;
                    for (int k = fractionCount - 1; carry && k >= 0; --k) {
                        if (fraction[k] == '9')
                            fraction[k] = '0';
                        else {
                            ++fraction[k];
                            carry = false;
                        }
                    }
                    for (int k = integerCount - 1; carry && k >= 0; --k) {
                        if (integer[k] == '9')
                            integer[k] = '0';
                        else {
                            ++integer[k];
                            carry = false;
                        }
                    }
                    // The carry ran through nines only, now all zeros, so the digits move up one
                    // place behind a new 1: 999999.7 becomes "1000000".
                    if (carry) {
                        for (int k = integerCount; k > 0; --k)
                            integer[k] = integer[k - 1];
                        integer[0] = '1';
                        ++integerCount;
                        --remove;
                    }
                }
            }

            for (int i = 0; i < integerCount; ++i)
                text[length++] = integer[i];
            // Only "g" drops the point when no decimals follow; "%.0f" of 2.5 gives "3.".
            if (!g || fractionCount > 0)
                text[length++] = '.';
            for (int i = 0; i < fractionCount; ++i)
                text[length++] = fraction[i];
        } else {
            int exponent = 0;
            double m = magnitude;
            while (m >= 10) {
                m *= 0.1;
                ++exponent;
            }
            // Repeated multiplying by 0.1 can leave m a hair under 1. The tolerance keeps such a
            // value from being scaled up again, and the rounding below lifts it to 1. Zero skips
            // the loop, which would not end for it.
            while (m > 0 && m < 1 - half) {
                m *= 10;
                --exponent;
            }
            double whole = std::floor(m);
            double frac = m - whole;
            int digitsWanted = p;
            double roundHalf = half;
            // The leading digit counts towards the precision of "g", so one decimal fewer is made
            // and the half is ten times larger.
            if (g) {
                digitsWanted = p - 1;
                roundHalf = 0.5 / (scale * 0.1);
            }
            if (!(g && frac < roundHalf)) {
                frac += roundHalf;
                if (frac >= 1) {
                    frac -= 1;
                    whole += 1;
                }
                // Rounding reached 10, so the point moves: "%e" of 9999999.9 goes from 9.9999999
                // with exponent 6 to "1.000000e+07".
                if (whole >= 10) {
                    whole /= 10;
                    frac /= 10;
                    ++exponent;
                }
                for (int i = 0; i < digitsWanted; ++i) {
                    frac *= 10;
                    int d = int(frac);
                    frac -= d;
                    fraction[fractionCount++] = char('0' + (d > 9 ? 9 : d));
                }
                if (g)
                    while (fractionCount > 0 && fraction[fractionCount - 1] == '0')
                        --fractionCount;
            }
            int lead = int(whole);
            text[length++] = char('0' + (lead > 9 ? 9 : lead));
            if (!g || fractionCount > 0)
                text[length++] = '.';
            for (int i = 0; i < fractionCount; ++i)
                text[length++] = fraction[i];
            text[length++] = 'e';
            text[length++] = exponent < 0 ? '-' : '+';
            int e = exponent < 0 ? -exponent : exponent;
            char expDigits[8];
            int expCount = 0;
            do {
                expDigits[expCount++] = char('0' + e % 10);
                e /= 10;
            } while (e != 0);
            // The exponent has at least two digits, stored lowest first like the rest: 6 is
            // written as "06".
            if (expCount < 2)
                expDigits[expCount++] = '0';
            while (expCount > 0)
                text[length++] = expDigits[--expCount];
        }
    }

    uint64_t total = uint64_t(length) + (sign ? 1 : 0);
    uint64_t pad = Gap(f.width, total);
    if (!f.left && !f.zero)
        out.Fill(' ', pad);
    if (sign)
        out.Put(sign);
    // Zeros go between the sign and the digits: "%08.2f" of -3.5 gives "-0003.50".
    if (!f.left && f.zero)
        out.Fill('0', pad);
    out.Write(text, size_t(length));
    if (f.left)
        out.Fill(' ', pad);
}

} // namespace

// Copies plain text up to each '%', gathers one directive into a fresh Field, then takes its
// argument and emits it. Arguments are read strictly in format order, so a '*' width or precision
// comes before the value it applies to.
int VFormat(char* destination, size_t capacity, const char* format, va_list args)
{
    Sink out(destination, capacity);
    const char* s = format;
    for (;;) {
        while (*s && *s != '%')
            out.Put(*s++);
        if (!*s)
            return out.Finish();
        ++s;  // the '%'

        Field f;
        // Takes flags, width, precision and modifiers in any order until a character is none of
        // these: continue reads on, while break leaves only the switch. A format that ends inside
        // a directive returns at once, since s already stands past the terminator.
        for (;;) {
            char c = *s++;
            switch (c) {
            case '-':
                f.left = true;
                continue;
            case '+':
                f.sign = '+';
                f.plus = true;
                continue;
            case ' ':
                if (!f.sign)
                    f.sign = ' ';
                continue;
            case '#':
                f.alt = true;
                continue;
            case '0':
                f.zero = true;
                continue;
            case '*': {
                int w = va_arg(args, int);
                if (w < 0) {
                    f.left = true;
                    // Negated in 64 bits, so that the lowest int has a valid width too.
                    f.width = uint64_t(0) - uint64_t(int64_t(w));
                } else {
                    f.width = uint64_t(w);
                }
                continue;
            }
            // A '.' with no digits after it means a precision of 0, not the default.
            case '.': {
                if (*s == '*') {
                    ++s;
                    int prec = va_arg(args, int);
                    f.precision = prec < 0 ? -1 : prec;
                } else {
                    uint32_t prec = 0;
                    while (*s >= '0' && *s <= '9')
                        prec = prec * 10u + uint32_t(*s++ - '0');
                    // Digits that overflow to a negative value mean "none".
                    f.precision = int32_t(prec) < 0 ? -1 : int(prec);
                }
                continue;
            }
            case 'h':
                f.modifiers |= ModH;
                continue;
            case 'l':
                f.modifiers |= ModL;
                continue;
            case 'L':
                f.modifiers |= ModLongDouble;
                continue;
            case 'q':
                f.modifiers |= ModQ;
                continue;
            default:
                break;
            }
            // A '0' that starts a number was taken as the flag above, but later zeros belong to
            // the width: "%010d" is the zero flag and a width of 10.
            if (c >= '1' && c <= '9') {
                uint32_t w = uint32_t(c - '0');
                while (*s >= '0' && *s <= '9')
                    w = w * 10u + uint32_t(*s++ - '0');
                f.width = w;
                continue;
            }

            // The conversion character.
            if (c == 0)
                return out.Finish();
            if (c == 'D' || c == 'U') {
                f.modifiers |= ModL;
                c = c == 'D' ? 'd' : 'u';
            }
            // 16 bits only when "h" is the one modifier given.
            const bool shortValue = f.modifiers == ModH;
            switch (c) {
            case 'd':
            case 'i': {
                // Integers are read as 32 bits whatever the modifiers; "l", "L" and "q" have no
                // effect here beyond stopping "h" from narrowing the value.
                int32_t v = va_arg(args, int32_t);
                if (shortValue)
                    v = int16_t(v);
                // Widened before negating, because 2147483648, the magnitude of the lowest value,
                // does not fit an int32_t.
                uint64_t magnitude = v < 0 ? uint64_t(0) - uint64_t(int64_t(v)) : uint64_t(v);
                EmitInteger(out, f, magnitude, 10, false, v < 0 ? '-' : f.sign, false, false);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                uint32_t v = va_arg(args, uint32_t);
                if (shortValue)
                    v = uint16_t(v);
                if (c == 'u')
                    EmitInteger(out, f, v, 10, false, 0, false, false);
                else if (c == 'o')
                    EmitInteger(out, f, v, 8, false, 0, false, f.alt);
                else
                    EmitInteger(out, f, v, 16, c == 'X', 0, f.alt && v != 0, false);
                break;
            }
            case 'p': {
                // Pointers are 64-bit here: at least eight digits, more when
                // the address needs them.
                uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                // Address 0x1234 prints as "00001234", with no prefix.
                if (f.precision < 0)
                    f.precision = 8;
                EmitInteger(out, f, v, 16, false, 0, false, false);
                break;
            }
            case 'c': {
                char ch = char(va_arg(args, int));
                EmitText(out, f, &ch, 1);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text)
                    text = "(null)";
                size_t n = 0;
                // The precision also bounds the reading, so an array without a terminator can be
                // printed if it holds that many characters.
                if (f.precision >= 0) {
                    while (n < size_t(f.precision) && text[n])
                        ++n;
                } else {
                    while (text[n])
                        ++n;
                }
                EmitText(out, f, text, n);
                break;
            }
            case 'n': {
                // Counts the characters stored, so text that did not fit is not included.
                size_t count = out.Length();
                if (f.modifiers & (ModQ | ModL))
                    *va_arg(args, int32_t*) = int32_t(count);
                else if (f.modifiers & ModH)
                    *va_arg(args, int16_t*) = int16_t(count);
                else
                    *va_arg(args, int32_t*) = int32_t(count);
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
                EmitReal(out, f, c, va_arg(args, double));
                break;
            // Any other character prints as itself and takes no argument; this is also how "%%"
            // gives a single '%'.
            default:
                EmitText(out, f, &c, 1);
                break;
            }
            // Leaves the directive loop and goes back to copying plain text.
            break;
        }
    }
}
