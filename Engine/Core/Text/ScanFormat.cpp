/*
 * Walks the format over a heap copy of the input. A conversion stores through the next argument,
 * while an ordinary character moves the input just past its next occurrence. The scan stops at the
 * end of the format, at a character that is not found, or at a conversion with no input left; the
 * copy is then freed.
 */
#include "Engine/Core/Text/ScanFormat.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Text/NumberParse.h"

int ScanFormat(const char* input, const char* format, ...)
{
    size_t length = std::strlen(input);
    char* copy = static_cast<char*>(EngineHeap::AllocTagged(length + 1, "ScanFormat", 0));
    std::memcpy(copy, input, length + 1);
    const char* end = copy + length;
    const char* in = copy;
    const char* f = format;
    int stored = 0;
    bool inputEnded = false;

    va_list args;
    va_start(args, format);
    while (*f) {
        char literal = *f;
        if (literal == '%') {
            void* out = va_arg(args, void*);
            char conversion = f[1];
            if (conversion == 0)
                break;
            f += 2;
            if (in == end) {
                inputEnded = true;
                break;
            }
            switch (conversion) {
            case 'c':
                *static_cast<char*>(out) = *in;
                ++stored;
                // Goes on with the next format character, skipping the literal search below the
                // switch.
                continue;
            case 'd':
            case 'i':
            case 'u': {
                int value, consumed;
                // A failed parse stores nothing and leaves the input where it is, but the scan
                // goes on.
                if (ParseInt(in, &value, &consumed)) {
                    *static_cast<int32_t*>(out) = value;
                    ++stored;
                    // Past the digits; the character after them is left for the format.
                    in += consumed - 1;
                }
                continue;
            }
            case 'e':
            case 'f':
            case 'g': {
                double value;
                int consumed;
                if (ParseDouble(in, &value, &consumed)) {
                    *static_cast<float*>(out) = float(value);
                    ++stored;
                    in += consumed - 1;
                }
                continue;
            }
            case 's': {
                // Read as a size_t, so callers must pass exactly that type and not a plain int.
                size_t capacity = va_arg(args, size_t);
                if (capacity > 0) {
                    size_t rest = size_t(end - in);
                    // With 10 characters left and a capacity of 4, 3 are copied and the terminator
                    // goes to out[3].
                    size_t count = rest < capacity - 1 ? rest : capacity - 1;
                    std::memcpy(out, in, count);
                    static_cast<char*>(out)[count] = 0;
                }
                ++stored;
                in = end - 1;
                continue;
            }
            default:
                // Searched for as an ordinary character below.
                literal = conversion;
                // Back onto the conversion character, so that the ++f after the search steps past
                // it.
                --f;
                break;
            }
        }
        const char* found = std::strchr(in, literal);
        if (!found) {
            inputEnded = true;
            break;
        }
        in = found + 1;
        ++f;
    }
    va_end(args);
    EngineHeap::Free(copy);
    // Input "abc" with "%d" gives 0, since the input did not end; an empty input gives -1.
    return inputEnded && stored == 0 ? -1 : stored;
}
