/*
 * Reads decimal numbers by moving a pointer over blanks, a sign and digits. ParseInt and
 * ParseDouble share ReadSign and ReadDigits and set consumed to one more than the characters read,
 * so a caller steps on by consumed - 1. ParseIntClamped goes through strtoll instead.
 */
#include "Engine/Core/Text/NumberParse.h"

#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Math/FloatMath.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Accumulates digits modulo 2^32 (the value a 32-bit register would hold).
uint32_t ReadDigits(const char*& p, int* count)
{
    // The count, not the value, tells "0" from no digits, as both give 0.
    uint32_t value = 0;
    *count = 0;
    while (IsDigit(*p)) {
        value = value * 10u + uint32_t(*p - '0');
        ++p;
        ++*count;
    }
    return value;
}

// Blanks, then the sign; true for '-'.
bool ReadSign(const char*& p)
{
    while (*p == ' ')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    return negative;
}

} // namespace

bool ParseInt(const char* text, int* value, int* consumed)
{
    const char* p = text;
    bool negative = ReadSign(p);
    int digits;
    // The sign is applied in unsigned arithmetic, where wrapping is defined: "-5" gives 0u - 5,
    // which is -5 as an int.
    uint32_t magnitude = ReadDigits(p, &digits);
    *value = int(negative ? 0u - magnitude : magnitude);
    *consumed = int(p - text) + 1;
    return digits > 0;
}

bool ParseDouble(const char* text, double* value, int* consumed)
{
    const char* p = text;
    bool negative = ReadSign(p);
    int integerDigits;
    double result = double(int32_t(ReadDigits(p, &integerDigits)));
    int fractionDigits = 0;
    if (*p == '.') {
        ++p;
        const char* start = p;
        uint32_t fraction = ReadDigits(p, &fractionDigits);
        // One factor of ten per fraction digit, so leading zeros count: "2.05" gives fraction 5
        // and scale 100.
        double scale = 1.0;
        for (const char* q = start; q < p; ++q)
            scale *= 10.0;
        result += double(fraction) / scale;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        int exponentDigits;
        uint32_t exponent = ReadDigits(p, &exponentDigits);
        if (exponent < 30) {
            for (uint32_t i = 0; i < exponent; ++i)
                result = negativeExponent ? result / 10.0 : result * 10.0;
        } else if (negativeExponent) {
            result /= Pow(10.0, double(exponent));
        } else {
            result *= Pow(10.0, double(exponent));
        }
    }
    *value = negative ? -result : result;
    *consumed = int(p - text) + 1;
    // Digits on one side of the point are enough: "5." and ".5" pass, "." fails.
    return integerDigits + fractionDigits > 0;
}

int32_t ParseIntClamped(const char* text)
{
    // strtoll saturates at the long long limits, so even longer numbers end up clamped below.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}
