/*
 * Turns backslash escapes and named entities into single bytes, within the storage of the text
 * itself. Both public decoders run Decode, which copies bytes forward and asks FindTextEntity at
 * an ampersand; they differ in what a last lone backslash gives and in how the shorter length is
 * set.
 */
#include "Engine/Core/Data/TextEscapes.h"

#include <cstring>

#include "Engine/Core/Text/String.h"

namespace {

// The binary search needs these rows in byte order, capitals before small letters, and each length
// equal to its name's. No name begins another, so a match over that length settles the row.
const TextEntity kEntities[kTextEntityCount] = {
    {"Aacute", 6, 0xA6}, {"Agrave", 6, 0xA7}, {"Auml", 4, 0x8E},   {"Eacute", 6, 0x90}, {"Egrave", 6, 0xA9},
    {"Iacute", 6, 0xAA}, {"Igrave", 6, 0xAB}, {"Ntilde", 6, 0xA5}, {"Oacute", 6, 0x9D}, {"Ograve", 6, 0x9E},
    {"Ouml", 4, 0x99},   {"Uacute", 6, 0x9B}, {"Ugrave", 6, 0x9C}, {"Uuml", 4, 0x9A},   {"aacute", 6, 0xA0},
    {"acirc", 5, 0x83},  {"agrave", 6, 0x85}, {"auml", 4, 0x84},   {"ccedil", 6, 0x87}, {"eacute", 6, 0x82},
    {"ecirc", 5, 0x88},  {"egrave", 6, 0x8A}, {"iacute", 6, 0xA1}, {"icirc", 5, 0x8C},  {"iexcl", 5, 0xAD},
    {"igrave", 6, 0x8D}, {"iquest", 6, 0xA8}, {"iuml", 4, 0x8B},   {"ntilde", 6, 0xA4}, {"oacute", 6, 0xA2},
    {"ocirc", 5, 0x93},  {"ograve", 6, 0x95}, {"ouml", 4, 0x94},   {"szlig", 5, 0xAF},  {"uacute", 6, 0xA3},
    {"ucirc", 5, 0x96},  {"ugrave", 6, 0x97}, {"uuml", 4, 0x81},
};

// Decodes text[0, length) into the same storage; returns the new length.
int32_t Decode(char* text, int32_t length, bool dropTrailingBackslash)
{
    char* out = text;
    const char* in = text;
    const char* end = text + length;
    // The write position cannot overtake the read position, since an escape yields one byte for at
    // least two read.
    while (in < end) {
        // The backslash is tested before the ampersand, so \&Eacute; comes out as the plain text
        // &Eacute; and not as the entity's byte.
        if (*in == '\\') {
            if (in + 1 >= end) {
                if (!dropTrailingBackslash)
                    *out++ = '\\';
                ++in;
                continue;
            }
            char c = in[1];
            if (c == 'n' || c == 'N')
                c = '\n';
            else if (c == 't' || c == 'T')
                c = '\t';
            *out++ = c;
            in += 2;
            continue;
        }
        if (*in == '&') {
            const char* position = in;
            if (const TextEntity* entity = FindTextEntity(&position)) {
                *out++ = char(entity->code);
                in = position;
                continue;
            }
        }
        *out++ = *in++;
    }
    return int32_t(out - text);
}

} // namespace

const TextEntity* GetTextEntities()
{
    return kEntities;
}

const TextEntity* FindTextEntity(const char** position)
{
    const char* text = *position;
    if (*text != '&')
        return nullptr;
    const char* name = text + 1;
    int32_t low = 0;
    int32_t high = kTextEntityCount - 1;
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        const TextEntity& entity = kEntities[mid];
        // For &Eacute; the probes are rows 18 (ccedil), 8 (Oacute) and 3 (Eacute), where six
        // characters match.
        int c = std::strncmp(name, entity.name, size_t(entity.length));
        if (c == 0) {
            // A known name without its semicolon is no entity; Decode then copies the ampersand as
            // plain text.
            if (name[entity.length] != ';')
                return nullptr;
            *position = name + entity.length + 1;
            return &entity;
        }
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

void DecodeTextEscapes(String& text)
{
    if (text.IsEmpty())
        return;
    text.SetLength(Decode(text.Data(), text.Length(), false));
}

void DecodeTextEscapesInPlace(char* text)
{
    if (!text)
        return;
    int32_t length = int32_t(std::strlen(text));
    text[Decode(text, length, true)] = 0;
}
