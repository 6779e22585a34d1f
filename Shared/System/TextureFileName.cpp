/*
 * Turns texture names into the file names to load and recognises animated ones by their ending,
 * using two matchers that ignore case.
 */
#include "Shared/System/TextureFileName.h"

#include <cctype>
#include <cstring>

namespace {

// Only `text` is lowered, so `letters` must already be lower case; the same holds for `ending` in
// EndsWithNoCase.
bool ContainsNoCase(const char* text, const char* letters)
{
    const size_t n = std::strlen(letters);
    for (const char* p = text; *p; ++p) {
        size_t i = 0;
        while (i < n && p[i] && std::tolower(static_cast<unsigned char>(p[i])) == letters[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

bool EndsWithNoCase(const char* text, size_t length, const char* ending)
{
    const size_t n = std::strlen(ending);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[length - n + i])) != ending[i])
            return false;
    return true;
}

} // namespace

String MapTextureFileName(const char* name)
{
    String mapped(name ? name : "");
    // "Wall.TGA" becomes "Wall.dds", "wall.atl" becomes "wall.atlx", and a null name becomes "x".
    if (ContainsNoCase(mapped.CStr(), "bmp") || ContainsNoCase(mapped.CStr(), "tga")) {
        const char* dot = std::strrchr(mapped.CStr(), '.');
        if (dot)
            mapped.SetLength(int32_t(dot - mapped.CStr()));
        mapped.Append(".dds");
    } else if (!ContainsNoCase(mapped.CStr(), "dds")) {
        mapped.Append("x");
    }
    return mapped;
}

bool IsAnimatedTextureName(const char* name)
{
    const size_t length = name ? std::strlen(name) : 0;
    // The length test also keeps a null name, whose length counts as 0, from being read.
    return length > 4 && (EndsWithNoCase(name, length, "atl") || EndsWithNoCase(name, length, "ttf"));
}
