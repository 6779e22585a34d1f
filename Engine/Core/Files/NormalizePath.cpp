/*
 * Builds the canonical name in one pass straight into the caller's buffer, with a null source
 * treated as an empty name.
 */
#include "Engine/Core/Files/NormalizePath.h"

bool NormalizePath(const char* source, char* destination, size_t capacity)
{
    if (!destination || capacity == 0)
        return false;
    size_t length = 0;
    for (const char* s = source ? source : ""; *s; ++s) {
        char c = *s;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
        else if (c == '/')
            c = '\\';
        if (c == '\\' && length > 0 && destination[length - 1] == '\\')
            continue;
        // One byte stays reserved for the terminator: with capacity 4, "abc" and "abc  " fit,
        // while "abc d" fails and leaves an empty text.
        if (length + 1 >= capacity) {
            // Out of room: only trailing spaces may be left over.
            while (*s == ' ')
                ++s;
            if (*s) {
                destination[0] = 0;
                return false;
            }
            break;
        }
        destination[length++] = c;
    }
    while (length > 0 && destination[length - 1] == ' ')
        --length;
    destination[length] = 0;
    return true;
}
