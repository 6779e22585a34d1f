/*
 * Compares and upper-cases NUL-terminated byte strings, folding ASCII letters without the C
 * locale; bytes from 128 up pass unchanged.
 */
#include "Engine/Core/Text/TextCompare.h"

namespace {

int Upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

int Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

} // namespace

int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ra = static_cast<unsigned char>(*a);
        unsigned char rb = static_cast<unsigned char>(*b);
        // Equal bytes are equal mapped bytes: only a difference is folded.
        if (ra == rb) {
            if (ra == 0)
                return 0;
            continue;
        }
        // Gives '_' against 'a' as 95 - 65 = 30, while CompareNoCaseN gives 95 - 97 = -2, so one
        // table must not mix the two orders.
        int ca = Upper(ra);
        int cb = Upper(rb);
        if (ca != cb)
            return ca - cb;
    }
}

int CompareNoCaseN(const char* a, const char* b, int n)
{
    for (; n > 0; --n, ++a, ++b) {
        int ca = Lower(static_cast<unsigned char>(*a));
        int cb = Lower(static_cast<unsigned char>(*b));
        // Also stops at a shared terminator, where the difference is 0.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

char* ToUpperInPlace(char* text)
{
    for (char* p = text; *p; ++p)
        *p = char(Upper(static_cast<unsigned char>(*p)));
    return text;
}
