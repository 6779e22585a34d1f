/*
 * Manages text in a heap block that holds a header with length and capacity, followed by the
 * characters m_chars points at. Strings without a block share g_emptyStorage, which must not be
 * written or freed, so a buffer is obtained before characters are stored. Growing operations add
 * up the new length in 64 bits, check it against MaxLength, call Reserve, and then write the
 * characters, the length and the terminator. Append, InsertBytes and Replace first copy a source
 * that lies in their own buffer, because Reserve may move it.
 */
#include "Engine/Core/Text/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/StringAllocHooks.h"

namespace {

// Lengths stay within a signed 32-bit count, with room for the 10 spare
// characters and the header.
constexpr int64_t MaxLength = 0x7FFFFFFF - 32;

// Laid out like a real buffer, two counts and then the characters, so an empty string has a zero
// length and capacity in front of m_chars too.
struct EmptyStorage {
    int32_t length;
    int32_t capacity;
    char chars[8];
};

EmptyStorage g_emptyStorage = {0, 0, {0}};
char* const g_emptyChars = g_emptyStorage.chars;

// Cuts count to what lies from pos to the end, 0 when pos is at or past it. Subtracting pos from
// length avoids overflow in pos + count: length 10, pos 7 and count 0xFFFFFFFF give 3.
uint32_t ClipCount(uint32_t pos, uint32_t count, int32_t length)
{
    if (pos >= uint32_t(length))
        return 0;
    uint32_t left = uint32_t(length) - pos;
    return count < left ? count : left;
}

} // namespace

char* String::AllocBuffer(int64_t n)
{
    if (n < 0)
        n = 0;
    if (n > MaxLength)
        Fatal("String: %lld characters are too many", static_cast<long long>(n));
    // Header, n characters, 10 spare ones and the terminator. The capacity leaves the terminator
    // out: a request for 5 characters gives a capacity of 15.
    size_t bytes = size_t(n) + sizeof(Header) + 10 + 1;
    const StringAllocHooks& hooks = CurrentStringAllocHooks();
    void* block = hooks.Alloc ? hooks.Alloc(bytes) : MemAlloc(bytes);
    if (!block)
        Fatal("Out of memory: string buffer of %zu bytes", bytes);
    Header* header = static_cast<Header*>(block);
    header->length = 0;
    header->capacity = int32_t(n + 10);
    char* chars = reinterpret_cast<char*>(header + 1);
    chars[0] = 0;
    return chars;
}

void String::ReleaseBuffer(char* chars)
{
    // The shared empty storage did not come from the heap.
    if (chars == g_emptyChars)
        return;
    void* block = chars - sizeof(Header);
    // Looked up anew at each release, so a block has to be released under hooks that match those
    // it was allocated with.
    const StringAllocHooks& hooks = CurrentStringAllocHooks();
    if (hooks.Free)
        hooks.Free(block);
    else
        MemFree(block);
}

bool String::OwnsBuffer() const
{
    return m_chars != g_emptyChars;
}

bool String::PointsIntoBuffer(const char* p) const
{
    if (!p || !OwnsBuffer())
        return false;
    // std::less_equal orders pointers into unrelated objects too, which the built-in <= does not
    // promise.
    std::less_equal<const char*> le;
    return le(m_chars, p) && le(p, m_chars + Capacity());
}

void String::SetLengthUnchecked(int32_t n)
{
    // The shared storage stays untouched, so a caller that wants a length above 0 must have a
    // buffer first. n is not checked against the capacity.
    if (!OwnsBuffer())
        return;
    GetHeader()->length = n;
    m_chars[n] = 0;
}

String::String() : m_chars(g_emptyChars) {}

String::String(const char* text) : m_chars(g_emptyChars)
{
    if (text && *text) {
        size_t len = std::strlen(text);
        m_chars = AllocBuffer(int64_t(len));
        std::memcpy(m_chars, text, len + 1);
        GetHeader()->length = int32_t(len);
    }
}

String::String(const String& other) : m_chars(g_emptyChars)
{
    int32_t len = other.Length();
    if (len) {
        m_chars = AllocBuffer(len);
        std::memcpy(m_chars, other.m_chars, size_t(len) + 1);
        GetHeader()->length = len;
    }
}

String::String(const String& other, uint32_t pos, uint32_t len) : m_chars(g_emptyChars)
{
    len = ClipCount(pos, len, other.Length());
    if (len) {
        m_chars = AllocBuffer(len);
        std::memcpy(m_chars, other.m_chars + pos, len);
        // The character after the piece in the other string need not be a NUL, so the terminator
        // is written here rather than copied.
        SetLengthUnchecked(int32_t(len));
    }
}

String::~String()
{
    ReleaseBuffer(m_chars);
}

void String::FreeBuffer()
{
    ReleaseBuffer(m_chars);
    // Back to the shared storage, so the destructor does not release the same block again.
    m_chars = g_emptyChars;
}

void String::Swap(String& other)
{
    char* chars = m_chars;
    m_chars = other.m_chars;
    other.m_chars = chars;
}

String& String::operator=(const String& other)
{
    if (this == &other)
        return *this;
    int32_t len = other.Length();
    // An empty source only sets the length to 0; the buffer is kept for the next text.
    if (len == 0) {
        SetLengthUnchecked(0);
        return *this;
    }
    Reset(len);
    std::memcpy(m_chars, other.m_chars, size_t(len) + 1);
    GetHeader()->length = len;
    return *this;
}

String& String::operator=(const char* text)
{
    // Null gives the buffer back, whereas an empty text below keeps it.
    if (!text) {
        FreeBuffer();
        return *this;
    }
    size_t len = std::strlen(text);
    if (len == 0) {
        SetLengthUnchecked(0);
        return *this;
    }
    Assign(text, uint32_t(len));
    return *this;
}

void String::Assign(const char* source, uint32_t len)
{
    if (len == 0) {
        SetLengthUnchecked(0);
        return;
    }
    // A source inside our own buffer fits it, so Reset keeps the buffer.
    Reset(int32_t(len));
    std::memmove(m_chars, source, len);
    SetLengthUnchecked(int32_t(len));
}

void String::AssignFill(uint32_t count, char ch)
{
    if (count == 0) {
        SetLengthUnchecked(0);
        return;
    }
    Reset(int32_t(count));
    std::memset(m_chars, ch, count);
    SetLengthUnchecked(int32_t(count));
}

// Makes room for n characters and drops the old text, where Reserve would keep it. A capacity of
// 15 serves n = 12 but not n = 16. The string owns a buffer afterwards even for n = 0, because a
// capacity of 0 leads to an allocation.
void String::Reset(int32_t n)
{
    if (n < 0)
        n = 0;
    int32_t capacity = Capacity();
    if (capacity != 0 && capacity >= n) {
        SetLengthUnchecked(0);
        return;
    }
    ReleaseBuffer(m_chars);
    // While AllocBuffer runs, the string must not point at the block just released.
    m_chars = g_emptyChars;
    m_chars = AllocBuffer(n);
}

void String::Format(const char* format, ...)
{
    // Measured first: short texts go through a stack buffer, longer ones are
    // formatted again into a buffer of their exact size.
    char buffer[5004];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        Clear();
        return;
    }
    // n leaves out the terminator, so 5003 characters still fit the 5004 bytes and 5004 do not.
    if (size_t(n) < sizeof buffer) {
        va_end(again);
        Assign(buffer, uint32_t(n));
        return;
    }
    // Formatted into a separate string, so that arguments pointing into this string's text stay
    // readable until the end.
    String formatted;
    formatted.Reset(n);
    std::vsnprintf(formatted.m_chars, size_t(n) + 1, format, again);
    va_end(again);
    formatted.SetLengthUnchecked(n);
    *this = formatted;
}

// Makes room for at least n characters and keeps the text. It does not shrink a buffer that holds
// text; n of 0 or less gives the buffer back only when the string is empty.
void String::Reserve(int32_t n)
{
    if (n <= 0) {
        if (Length() == 0)
            FreeBuffer();
        return;
    }
    if (Capacity() >= n)
        return;
    char* chars = AllocBuffer(n);
    int32_t len = Length();
    // Copies the terminator as well. This also works from the shared empty storage, where the NUL
    // is all there is to copy.
    std::memcpy(chars, m_chars, size_t(len) + 1);
    ReleaseBuffer(m_chars);
    m_chars = chars;
    // AllocBuffer started the new header at length 0.
    GetHeader()->length = len;
}

// When the string grows, the characters between the old and the new length are not filled in; the
// caller has to write them. Resize fills them.
void String::SetLength(int32_t n)
{
    if (n < 0)
        n = 0;
    Reserve(n);
    SetLengthUnchecked(n);
}

void String::Resize(int32_t n, char fill)
{
    if (n < 0)
        n = 0;
    int32_t len = Length();
    if (n > len)
        AppendFill(uint32_t(n - len), fill);
    else if (n < len)
        SetLengthUnchecked(n);
}

void String::Clear()
{
    // Keeps the buffer, unlike FreeBuffer.
    SetLengthUnchecked(0);
}

void String::Append(const String& other)
{
    Append(other.m_chars, uint32_t(other.Length()));
}

void String::Append(const char* text)
{
    if (text && *text)
        Append(text, uint32_t(std::strlen(text)));
}

void String::Append(const char* source, uint32_t len)
{
    if (len == 0)
        return;
    if (PointsIntoBuffer(source)) {
        // The buffer may move: append from a copy.
        String copy;
        copy.Assign(source, len);
        // The copy lies outside this buffer, so the inner call takes the direct path.
        Append(copy.m_chars, len);
        return;
    }
    int32_t old = Length();
    int64_t total = int64_t(old) + len;
    if (total > MaxLength)
        Fatal("String: %lld characters are too many", static_cast<long long>(total));
    Reserve(int32_t(total));
    std::memcpy(m_chars + old, source, len);
    SetLengthUnchecked(int32_t(total));
}

void String::AppendChar(char ch)
{
    Append(&ch, 1);
}

void String::AppendFill(uint32_t count, char ch)
{
    if (count == 0)
        return;
    int32_t old = Length();
    int64_t total = int64_t(old) + count;
    if (total > MaxLength)
        Fatal("String: %lld characters are too many", static_cast<long long>(total));
    Reserve(int32_t(total));
    std::memset(m_chars + old, ch, count);
    SetLengthUnchecked(int32_t(total));
}

void String::AppendSubstring(const String& other, uint32_t pos, uint32_t len)
{
    len = ClipCount(pos, len, other.Length());
    if (len)
        Append(other.m_chars + pos, len);
}

// Opens a gap of len bytes at pos and returns its address. A null source leaves the gap unfilled
// for InsertFill. A pos past the end or a len of 0 changes nothing and gives null, while a pos
// equal to the length appends.
char* String::InsertBytes(uint32_t pos, const char* source, uint32_t len)
{
    int32_t old = Length();
    if (pos > uint32_t(old) || len == 0)
        return nullptr;
    if (PointsIntoBuffer(source)) {
        String copy;
        copy.Assign(source, len);
        return InsertBytes(pos, copy.m_chars, len);
    }
    int64_t total = int64_t(old) + len;
    if (total > MaxLength)
        Fatal("String: %lld characters are too many", static_cast<long long>(total));
    Reserve(int32_t(total));
    // The + 1 takes the terminator along: inserting 2 bytes at 3 into a text of 5 moves 3 bytes
    // from offset 3 to 5.
    std::memmove(m_chars + pos + len, m_chars + pos, size_t(old) - pos + 1);
    if (source)
        std::memcpy(m_chars + pos, source, len);
    GetHeader()->length = int32_t(total);
    return m_chars + pos;
}

void String::Insert(uint32_t pos, const String& other, uint32_t subpos, uint32_t sublen)
{
    sublen = ClipCount(subpos, sublen, other.Length());
    if (sublen)
        InsertBytes(pos, other.m_chars + subpos, sublen);
}

void String::Insert(uint32_t pos, const char* text)
{
    if (text)
        InsertBytes(pos, text, uint32_t(std::strlen(text)));
}

void String::InsertFill(uint32_t pos, uint32_t count, char ch)
{
    if (char* gap = InsertBytes(pos, nullptr, count))
        std::memset(gap, ch, count);
}

void String::EraseRange(uint32_t pos, uint32_t count)
{
    int32_t len = Length();
    uint32_t n = ClipCount(pos, count, len);
    if (n == 0)
        return;
    // Erasing 2 at 1 from "abcdef" moves 6 - 1 - 2 + 1 = 4 bytes, "def" and its terminator, and
    // leaves "adef".
    std::memmove(m_chars + pos, m_chars + pos + n, size_t(len) - pos - n + 1);
    GetHeader()->length = len - int32_t(n);
}

void String::Erase(uint32_t pos, uint32_t count)
{
    EraseRange(pos, count);
}

void String::ChopRight(uint32_t n)
{
    int32_t len = Length();
    if (n == 0)
        return;
    // Chopping as much as there is, or more, empties the string.
    SetLengthUnchecked(n >= uint32_t(len) ? 0 : len - int32_t(n));
}

// Puts len characters in place of up to n at pos and returns the start of the new region. A pos
// past the end is pulled back to the end, so the call appends. A null source leaves the region
// unfilled for ReplaceFill.
char* String::Replace(uint32_t pos, uint32_t n, const char* source, uint32_t len)
{
    int32_t old = Length();
    if (pos > uint32_t(old))
        pos = uint32_t(old);
    uint32_t removed = ClipCount(pos, n, old);
    if (removed == 0 && len == 0)
        return nullptr;
    if (source && PointsIntoBuffer(source)) {
        String copy;
        copy.Assign(source, len);
        return Replace(pos, n, copy.m_chars, len);
    }
    int64_t total = int64_t(old) - removed + len;
    if (total > MaxLength)
        Fatal("String: %lld characters are too many", static_cast<long long>(total));
    if (total > old)
        Reserve(int32_t(total));
    if (!OwnsBuffer())
        return nullptr;  // nothing to remove from, nothing to insert
    // With a length of 10, pos 2, 3 removed and len 5, the total is 12 and the last 6 bytes,
    // terminator included, move from 5 to 7.
    std::memmove(m_chars + pos + len, m_chars + pos + removed, size_t(old) - pos - removed + 1);
    if (source)
        std::memcpy(m_chars + pos, source, len);
    GetHeader()->length = int32_t(total);
    return m_chars + pos;
}

char* String::ReplaceFill(uint32_t pos, uint32_t n, uint32_t count, char ch)
{
    char* region = Replace(pos, n, nullptr, count);
    if (region)
        std::memset(region, ch, count);
    return region;
}

int String::Compare(const String& other) const
{
    int32_t a = Length();
    int32_t b = other.Length();
    // Compares by length, so embedded NULs take part. When the common part is equal the shorter
    // string comes first: "ab" before "abc".
    int c = std::memcmp(m_chars, other.m_chars, size_t(a < b ? a : b));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int String::Compare(const char* text) const
{
    // Null compares like an empty text.
    if (!text)
        return Length() == 0 ? 0 : 1;
    int c = std::strcmp(m_chars, text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares up to n characters from pos with the whole of text, so the first 2 of "abc" against
// "abc" give -1 because the text goes on. A mismatch returns the difference of the signed
// characters, so the result is not limited to -1, 0 and 1.
int String::CompareSubstring(uint32_t pos, uint32_t n, const char* text) const
{
    uint32_t count = ClipCount(pos, n, Length());
    if (count == 0)
        return (!text || !*text) ? 0 : -1;
    if (!text)
        return 1;
    const char* range = m_chars + pos;
    for (uint32_t i = 0; i < count; ++i) {
        if (text[i] == 0)
            return 1;
        if (range[i] != text[i])
            return int(static_cast<signed char>(range[i])) - int(static_cast<signed char>(text[i]));
    }
    return text[count] ? -1 : 0;
}

int32_t String::Find(const char* text, uint32_t pos) const
{
    int32_t len = Length();
    if (len == 0 || pos >= uint32_t(len) || !text || !*text)
        return -1;
    size_t m = std::strlen(text);
    if (m > size_t(len))
        return -1;
    for (size_t i = pos; i + m <= size_t(len); ++i) {
        size_t j = 0;
        while (j < m && m_chars[i + j] == text[j])
            ++j;
        if (j == m)
            return int32_t(i);
    }
    return -1;
}

int32_t String::FindChar(char ch, uint32_t pos) const
{
    int32_t len = Length();
    for (uint32_t i = pos; i < uint32_t(len); ++i)
        if (m_chars[i] == ch)
            return int32_t(i);
    return -1;
}

int32_t String::ReverseFind(const char* text, uint32_t pos) const
{
    int32_t len = Length();
    if (len == 0 || !text || !*text)
        return -1;
    size_t m = std::strlen(text);
    // Also keeps the unsigned len - m below from wrapping.
    if (m > size_t(len))
        return -1;
    size_t start = pos >= uint32_t(len) ? size_t(len) - 1 : pos;
    // The last place where the whole text still fits: for length 10 and a text of 3, the search
    // starts at 7 at the latest.
    if (start > size_t(len) - m)
        start = size_t(len) - m;
    // The test comes before the decrement, so the unsigned i runs from start down to 0 and stops
    // without wrapping.
    for (size_t i = start + 1; i-- > 0;) {
        size_t j = 0;
        while (j < m && m_chars[i + j] == text[j])
            ++j;
        if (j == m)
            return int32_t(i);
    }
    return -1;
}

int32_t String::ReverseFindChar(char ch, uint32_t pos) const
{
    int32_t len = Length();
    if (len == 0)
        return -1;
    uint32_t start = pos >= uint32_t(len) ? uint32_t(len) - 1 : pos;
    for (uint32_t i = start + 1; i-- > 0;)
        if (m_chars[i] == ch)
            return int32_t(i);
    return -1;
}

int32_t String::FindLastOf(const char* set, uint32_t pos) const
{
    int32_t len = Length();
    if (len == 0 || !set || !*set)
        return -1;
    uint32_t start = pos >= uint32_t(len) ? uint32_t(len) - 1 : pos;
    // strchr also finds the terminator of set, so a NUL in the string is ruled out first.
    for (uint32_t i = start + 1; i-- > 0;)
        if (m_chars[i] && std::strchr(set, m_chars[i]))
            return int32_t(i);
    return -1;
}

String String::Substr(uint32_t pos, uint32_t len) const
{
    len = ClipCount(pos, len, Length());
    String result;
    if (len == 0)
        return result;
    if (len < 100) {
        // Short pieces go through a C string and so end at an embedded NUL.
        char piece[100];
        std::memcpy(piece, m_chars + pos, len);
        piece[len] = 0;
        result = piece;
    } else {
        // Longer pieces are copied by length and keep embedded NULs.
        result.Assign(m_chars + pos, len);
    }
    return result;
}

void String::MakeUpper()
{
    int32_t len = Length();
    // Changes ASCII letters only, whatever the locale.
    for (int32_t i = 0; i < len; ++i)
        if (m_chars[i] >= 'a' && m_chars[i] <= 'z')
            m_chars[i] = char(m_chars[i] - 'a' + 'A');
}

void String::MakeLower()
{
    int32_t len = Length();
    for (int32_t i = 0; i < len; ++i)
        if (m_chars[i] >= 'A' && m_chars[i] <= 'Z')
            m_chars[i] = char(m_chars[i] - 'A' + 'a');
}

String operator+(const String& left, const char* right)
{
    String result;
    size_t rightLength = right ? std::strlen(right) : 0;
    // Reserved once for both parts, so the appends below need no further allocation.
    result.Reserve(int32_t(int64_t(left.Length()) + int64_t(rightLength)));
    result.Append(left);
    if (rightLength)
        result.Append(right, uint32_t(rightLength));
    return result;
}
