/*
 * Builds string-table blocks in the layout Windows uses and serves them through the resource
 * calls, and converts UTF-16 text to bytes. Registering a string stores it as UTF-16 and rebuilds
 * its block of 16. A reader then goes from FindResourceExA to LoadResource and LockResource, which
 * hand out the block's own memory without copying. Registering into a block or clearing the tables
 * can therefore invalidate pointers obtained earlier, so registration belongs before reading.
 */
#include "Platform/Win32/StringResources.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct HRSRC__ {
    std::vector<char16_t> block; // 16 length-prefixed strings
};

namespace {

struct Strings {
    std::u16string entries[16];
};

// (language, block number) -> its strings and their built block.
std::map<std::pair<WORD, int>, std::pair<Strings, HRSRC__>>& Blocks()
{
    static std::map<std::pair<WORD, int>, std::pair<Strings, HRSRC__>> blocks;
    return blocks;
}

std::u16string FromUtf8(const char* text)
{
    std::u16string out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t c = *s++;
        // The lead byte tells how many bytes follow, and the mask drops its marker bits. For C3
        // A9, extra is 1, C3 leaves 3, and 3 << 6 with 0x29 gives 0xE9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            c &= 0x3Fu >> extra;
        // Stops at the first byte that is not a continuation, the terminator included, so a
        // sequence cut short cannot read past the end of the text.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i)
            c = (c << 6) | (*s++ & 0x3Fu);
        // Characters above 0xFFFF take two UTF-16 units: 0x1F600 less 0x10000 is 0xF600, which
        // splits into D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// The characters of Windows-1252 at 0x80 to 0x9F (0 where it has none).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// One character in the code page; false when it has none.
bool ToCp1252(char16_t c, char* out)
{
    // In these two ranges the byte equals the character number, so 0xE9 stays 0xE9. The rest is
    // searched in the table, where 0x2019 sits at index 18 and becomes 0x92.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        *out = char(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] && kCp1252High[i] == c) {
            *out = char(0x80 + i);
            return true;
        }
    }
    return false;
}

void AppendUtf8(uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

HRSRC FindResourceExA(HINSTANCE, const char* type, const char* name, WORD language)
{
    // The name must be a block number carried in the pointer value, not a text. The language has
    // to match exactly; no other language is tried.
    if (type != RT_STRING || !IS_INTRESOURCE(name))
        return nullptr;
    int block = int(reinterpret_cast<uintptr_t>(name));
    auto it = Blocks().find({language, block});
    return it == Blocks().end() ? nullptr : &it->second.second;
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource)
{
    return resource ? resource->block.data() : nullptr;
}

const void* LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HINSTANCE, HRSRC resource)
{
    // The size is in bytes and counts the length words, so a block of 16 empty strings has 32.
    return resource ? DWORD(resource->block.size() * sizeof(char16_t)) : 0;
}

int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* wide, int wideCount, char* out, int outSize,
                        const char* defaultChar, BOOL* usedDefault)
{
    if (usedDefault)
        *usedDefault = FALSE;
    if (!wide || outSize < 0 || (outSize > 0 && !out))
        return 0;
    // A negative count takes in the terminator, so the result is then terminated too. With an
    // explicit count the output ends in a zero only if the input did.
    size_t count = wideCount >= 0 ? size_t(wideCount) : std::char_traits<char16_t>::length(wide) + 1;
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        char16_t c = wide[i];
        if (codePage == CP_UTF8) {
            uint32_t code = c;
            // A high and a low surrogate join into one character, and ++i consumes the second
            // unit. A half without its partner becomes U+FFFD and does not set usedDefault.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
                code = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(wide[++i]) - 0xDC00);
            else if (c >= 0xD800 && c < 0xE000)
                code = 0xFFFD;
            AppendUtf8(code, bytes);
            continue;
        }
        char b;
        if (!ToCp1252(c, &b)) {
            b = defaultChar ? *defaultChar : '?';
            if (usedDefault)
                *usedDefault = TRUE;
        }
        bytes += b;
    }
    if (outSize == 0)
        return int(bytes.size());
    // All or nothing: the text is converted in full first, so a short buffer is left untouched.
    if (bytes.size() > size_t(outSize))
        return 0; // the buffer is too small
    std::memcpy(out, bytes.data(), bytes.size());
    return int(bytes.size());
}

namespace Platform {

void RegisterStringResource(int id, WORD language, const char* utf8Text)
{
    if (id < 0 || id > 0xFFFF || !utf8Text)
        return;
    // Id 100 goes to block 7, entry 4. The text is cut at 0xFFFF units because its length must fit
    // the single word in front of it.
    auto& entry = Blocks()[{language, id / 16 + 1}];
    entry.first.entries[id % 16] = FromUtf8(utf8Text).substr(0, 0xFFFF);
    std::vector<char16_t>& block = entry.second.block;
    block.clear();
    // Unregistered entries still write a zero length, since a reader reaches entry n by stepping
    // over the n before it.
    for (const std::u16string& s : entry.first.entries) {
        block.push_back(char16_t(s.size()));
        block.insert(block.end(), s.begin(), s.end());
    }
}

void ClearStringResources()
{
    Blocks().clear();
}

} // namespace Platform
