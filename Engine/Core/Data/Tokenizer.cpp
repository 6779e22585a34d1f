/*
 * Turns a text in memory into tokens, keyed entries or plain fields, with all readers moving one
 * shared position. Scan classifies the next token into member buffers, and NextToken and
 * NextStarEntry build entries such as *KEY[2] = 5 from several scans. Scanf and the Read helpers
 * go past Scan: ScanField cuts out a field and grades it as text, integer or decimal before it is
 * converted. OpenFile or OpenMemory supplies the text and closes the previous one first. Scan
 * keeps the brace depth, which the field reads do not touch.
 */
#include "Engine/Core/Data/Tokenizer.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/TextCompare.h"

namespace {

bool IsBlank(char c)
{
    // As signed values the bytes 0x80 to 0xFF are negative, so they count as blank together with
    // the control bytes and the space. Scan skips them before a token, but its word loop tests
    // IsSpace and keeps them inside a word.
    return static_cast<signed char>(c) <= 32;
}

// isspace in the C locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Classes of bytes, looked up rather than searched for in a string per byte.
enum : uint8_t { kNumberByte = 1, kPunctuationByte = 2, kNumberEndByte = 4 };

// Built at compile time. The classes are bit flags because one byte can have several: ',' is both
// punctuation and the end of a number.
struct ByteClasses {
    uint8_t of[256] = {};
    constexpr ByteClasses()
    {
        // The letters and '#' let a run such as 1.#INF or 2E-3 pass through ScanNumber's first
        // loop in one piece.
        for (const char* p = "0123456789+-.#AEBFINQe"; *p; ++p)
            of[static_cast<unsigned char>(*p)] |= kNumberByte;
        for (const char* p = ",[](){}*"; *p; ++p)
            of[static_cast<unsigned char>(*p)] |= kPunctuationByte | kNumberEndByte;
        // Blanks (as IsBlank takes them), quotes and comments end a number too.
        for (int c = 0; c < 256; ++c)
            if (static_cast<signed char>(c) <= 32)
                of[c] |= kNumberEndByte;
        of[static_cast<unsigned char>('"')] |= kNumberEndByte;
        of[static_cast<unsigned char>(';')] |= kNumberEndByte;
    }
};
constexpr ByteClasses kByteClasses;

bool IsNumberByte(char c)
{
    return kByteClasses.of[static_cast<unsigned char>(c)] & kNumberByte;
}

bool EndsNumber(char c)
{
    return kByteClasses.of[static_cast<unsigned char>(c)] & kNumberEndByte;
}

bool IsFieldSeparator(int c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',';
}

void CopyBounded(char* destination, size_t capacity, const char* source)
{
    if (!destination || capacity == 0)
        return;
    // The source must end in a NUL. A longer text is cut to capacity - 1 characters, so the result
    // is terminated in every case.
    size_t n = std::strlen(source);
    if (n >= capacity)
        n = capacity - 1;
    std::memcpy(destination, source, n);
    destination[n] = 0;
}

// A text of known length into a token's field of the same capacity.
void CopyText(char* destination, size_t capacity, const char* source, int32_t length)
{
    size_t n = size_t(length);
    if (n >= capacity)
        n = capacity - 1;
    std::memcpy(destination, source, n);
    destination[n] = 0;
}

// atof, with the common plain decimals worked out directly.
double FieldToDouble(const char* text)
{
    double value;
    // A refusal, for instance of more than 15 digits, leaves value unset, so it may be used only
    // after true.
    if (ParsePlainDecimal(text, text + std::strlen(text), &value))
        return value;
    return std::atof(text);
}

// The same from the sign on; inline where every number token (which starts
// at its sign or first digit) reads its whole value.
[[gnu::always_inline]] inline WholeNumberText ReadWholeNumberHere(const char* text)
{
    WholeNumberText read;
    const char* t = text;
    const bool negative = *t == '-';
    if (*t == '+' || *t == '-')
        ++t;
    const char* digits = t;
    constexpr uint64_t kBound = uint64_t(1) << 63; // the magnitude of INT64_MIN
    // The negative side reaches one further: -2147483648 is in range, 2147483648 is not.
    const uint64_t limit32 = negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    uint64_t value = 0;
    bool held = false;
    for (; IsDigit(*t); ++t) {
        const uint64_t digit = uint64_t(*t - '0');
        // Tested before the multiplication, so value can reach 2^63 but never pass it or wrap.
        // With 922337203685477580 read so far, a next digit of 8 still fits and a 9 is held.
        if (value > kBound / 10 || (value == kBound / 10 && digit > kBound % 10)) {
            held = true;
            break;
        }
        value = value * 10u + digit;
    }
    // Held at the bound: the rest of the digits are passed over.
    while (IsDigit(*t))
        ++t;
    // Negating in unsigned arithmetic lets the magnitude 2^63 become INT64_MIN without signed
    // overflow; the same magnitude without a minus is clamped to INT64_MAX.
    int64_t result;
    if (negative)
        result = held ? INT64_MIN : int64_t(0u - value);
    else
        result = held || value > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(value);
    // Keeps the low 32 bits, so 4294967297 gives 1. Callers that need the true value must look at
    // inRange.
    read.value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
    // False for a lone sign or for text without a leading number, where value is 0.
    read.digits = t != digits;
    read.inRange = !held && value <= limit32;
    read.end = t;
    return read;
}

} // namespace

bool Token::Is(const char* name) const
{
    return name && CompareNoCase(key, name) == 0;
}

// Accepts an optional sign, then digits with at most one point anywhere among them, and nothing
// else. On false, out is not written. For "-12.50" the mantissa is 1250 and the fraction count 2,
// so 1250 / 100 is negated to -12.5.
bool ParsePlainDecimal(const char* begin, const char* end, double* out)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* t = begin;
    bool negative = t < end && *t == '-';
    if (t < end && (*t == '+' || *t == '-'))
        ++t;
    uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (; t < end; ++t) {
        if (*t == '.' && !point) {
            point = true;
            continue;
        }
        // A second point fails here as a non-digit. Leading zeros count as digits too; the limit
        // of 15 keeps the mantissa below 10^15 and the fraction count within kPowers.
        if (!IsDigit(*t) || ++digits > 15)
            return false;
        mantissa = mantissa * 10u + uint64_t(*t - '0');
        fraction += point;
    }
    if (digits == 0)
        return false;
    // An integer below 2^53 over an exact power of ten: one correctly
    // rounded division, so the value strtod gives.
    double value = double(mantissa) / kPowers[fraction];
    *out = negative ? -value : value;
    return true;
}

WholeNumberText ReadWholeNumber(const char* text)
{
    // Fields from ScanField start without blanks, but other callers may pass text that has them.
    while (IsSpace(*text))
        ++text;
    return ReadWholeNumberHere(text);
}

// Reads the leading number and ignores what follows; text without digits gives 0. The work is done
// in double and narrowed to float only at the end.
float ParseFloatText(const char* text)
{
    const char* t = text;
    while (*t == ' ')
        ++t;
    bool negative = false;
    if (*t == '-' || *t == '+')
        negative = *t++ == '-';
    double integer = 0.0;
    while (IsDigit(*t))
        integer = integer * 10.0 + (*t++ - '0');
    double fraction = 0.0;
    double scale = 1.0;
    if (*t == '.') {
        ++t;
        for (; IsDigit(*t); ++t) {
            // Past this bound further digits are passed over, since fraction and scale would
            // otherwise both grow to infinity and their quotient would be NaN.
            if (scale < 1e300) {
                fraction = fraction * 10.0 + (*t - '0');
                scale *= 10.0;
            }
        }
    }
    double value = integer + fraction / scale;
    if (*t == 'e' || *t == 'E') {
        ++t;
        bool negativeExponent = false;
        if (*t == '-' || *t == '+')
            negativeExponent = *t++ == '-';
        int exponent = 0;
        for (; IsDigit(*t); ++t) {
            // Stops the exponent from overflowing int, while the remaining digits are still
            // consumed.
            if (exponent < 100000)
                exponent = exponent * 10 + (*t - '0');
        }
        double power = 1.0;
        // Small powers are multiplied out and larger ones go through pow. A negative exponent
        // divides by the positive power: 25e-2 is 25 / 100 = 0.25.
        if (exponent < 30) {
            for (int i = 0; i < exponent; ++i)
                power *= 10.0;
        } else {
            power = std::pow(10.0, exponent);
        }
        value = negativeExponent ? value / power : value * power;
    }
    return static_cast<float>(negative ? -value : value);
}

bool Tokenizer::IsPunctuation(int c)
{
    // As strchr would take it: as a char.
    return kByteClasses.of[static_cast<unsigned char>(c)] & kPunctuationByte;
}

Tokenizer::Tokenizer()
{
    // Working space for ReadString, kept for the tokenizer's whole life. If the allocation fails,
    // ReadString returns false and the other readers work on.
    m_scratch = static_cast<char*>(MemAlloc(kScratchCapacity));
    if (m_scratch)
        m_scratch[0] = 0;
}

Tokenizer::~Tokenizer()
{
    Close();
    MemFree(m_scratch);
}

// Loads the whole file, so the handle is closed before any scanning. The old text is closed first,
// which means a failed open leaves the tokenizer empty rather than on its former text.
bool Tokenizer::OpenFile(const char* name)
{
    Close();
    if (!name || !*name)
        return false;
    FileHandleRef handle = g_fileHooks.Open(name, "rb");
    if (!handle)
        return false;
    int32_t size = g_fileHooks.Length(handle);
    // One byte more than the file holds makes room for the final NUL, which m_size does not count.
    // A negative length allocates nothing and ends in the failure branch.
    char* data = size >= 0 ? static_cast<char*>(MemAlloc(size_t(size) + 1)) : nullptr;
    // An empty file skips the read and opens as an empty text.
    if (!data || (size > 0 && FileReadItems(data, size, 1, handle) != 1)) {
        MemFree(data);
        g_fileHooks.Close(handle);
        return false;
    }
    data[size] = 0;
    size_t nameLength = std::strlen(name);
    // The name is not needed for reading: if this allocation fails, the open still succeeds with a
    // null m_name.
    m_name = static_cast<char*>(MemAlloc(nameLength + 1));
    if (m_name)
        std::memcpy(m_name, name, nameLength + 1);
    g_fileHooks.Close(handle);
    m_data = data;
    m_size = size;
    m_position = 0;
    m_external = false;
    return true;
}

// Reads the block in place without a copy, so the caller must keep it alive and unchanged until
// Close. A null block or a size of zero or less opens as an empty text and still returns true.
bool Tokenizer::OpenMemory(const void* block, int32_t size)
{
    Close();
    m_data = static_cast<const char*>(block);
    m_size = (block && size > 0) ? size : 0;
    m_position = 0;
    m_external = true;
    return true;
}

void Tokenizer::Close()
{
    MemFree(m_name);
    m_name = nullptr;
    // Memory given to OpenMemory belongs to the caller; only a buffer from OpenFile is freed. The
    // test has to come before m_external is reset below.
    if (!m_external)
        MemFree(const_cast<char*>(m_data));
    m_data = nullptr;
    m_external = false;
    m_size = 0;
    m_position = 0;
}

bool Tokenizer::Skip(int32_t n)
{
    // Added in 64 bits so that a large n cannot wrap. The target must be an existing byte: in a
    // text of 10 at position 4, Skip(5) moves to 9 and Skip(6) fails without moving. A negative n
    // goes back.
    int64_t target = int64_t(m_position) + n;
    if (target < 0 || target >= m_size)
        return false;
    m_position = static_cast<int32_t>(target);
    return true;
}

int Tokenizer::Peek() const
{
    // Returned unsigned, so that a 0xFF byte differs from the -1 for the end.
    return m_position < m_size ? static_cast<unsigned char>(m_data[m_position]) : -1;
}

char Tokenizer::GetChar()
{
    // A 0 stands for the end, but a NUL byte in the text gives 0 as well; ScanField stops at
    // either.
    if (m_position >= m_size)
        return 0;
    return m_data[m_position++];
}

// Scan calls this at a digit or a sign. The run is stored as written, not upper-cased, in
// m_upperText alone, while m_text stays empty; NextToken therefore copies number values from
// m_upperText.
int32_t Tokenizer::ScanNumber()
{
    // Kept in locals: the text's bytes would otherwise make every member be
    // read again after each byte stored.
    const char* data = m_data;
    const int32_t size = m_size;
    int32_t at = m_position;
    char* text = m_upperText;
    int length = 0;
    bool point = false;
    while (at < size && length < kTextCapacity - 1 && IsNumberByte(data[at])) {
        point |= data[at] == '.';
        text[length++] = data[at++];
    }
    text[length] = 0;
    // Both readings are taken now, before following text is added to the buffer. "3.7" gives the
    // float 3.7 and the integer 3, and the point makes it kind 1, which tells FillNumber to hand
    // out the float.
    m_floatValue = ParseFloatText(text);
    const WholeNumberText whole = ReadWholeNumberHere(text);
    m_intValue = whole.value;
    m_numberKind = point ? 1 : 2;
    // Text run on into the number ("0x7f") is kept with it, so that the
    // number is not taken as its leading digits.
    bool cut = false;
    while (at < size && length < kTextCapacity - 1 && !EndsNumber(data[at])) {
        text[length++] = data[at++];
        cut = true;
    }
    text[length] = 0;
    m_numberCut = cut;
    // Digits alone within 32 bits: an int entry takes the value as it is.
    m_intWhole = whole.digits && whole.inRange && *whole.end == 0 && !cut;
    m_upperLength = length;
    m_position = at;
    return kNumber;
}

int32_t Tokenizer::Scan(bool raw)
{
    for (;;) {
        // Cleared on each pass, so a token shows nothing of the one before it. ScanKeyAndIndex
        // relies on this: an index that is not a number reads as 0.
        m_text[0] = 0;
        m_upperText[0] = 0;
        m_textLength = m_upperLength = 0;
        m_kind = 0;
        m_floatValue = 0.0f;
        m_intValue = 0;
        m_punctuation = ' ';
        m_numberKind = 1;

        while (m_position < m_size && IsBlank(m_data[m_position]))
            ++m_position;
        // With m_position after the scan this gives the token's span in the data, from which
        // valueStart and valueEnd are set.
        m_tokenStart = m_position;
        if (m_position >= m_size)
            return m_kind = kEnd;

        char c = m_data[m_position];
        if (!raw && IsPunctuation(c)) {
            ++m_position;
            m_punctuation = c;
            m_text[0] = m_upperText[0] = c;
            m_text[1] = m_upperText[1] = 0;
            m_textLength = m_upperLength = 1;
            // A brace changes the depth as soon as it is scanned, so an entry's depth has to be
            // noted before later tokens are read.
            if (c == '{')
                ++m_depth;
            else if (c == '}')
                --m_depth;
            return m_kind = kPunctuation;
        }

        // A comment runs to the end of its line and starts only where a token could, so "a;b" is
        // one word.
        if (c == ';' || c == '#') {
            while (m_position < m_size && m_data[m_position] != '\n' && m_data[m_position] != '\r')
                ++m_position;
            if (m_position < m_size)
                ++m_position;
            // The token after a comment is read in normal mode even in a raw call: a '(' there
            // comes back as punctuation, not as a word.
            raw = false;
            continue;
        }

        int length = 0;
        // The first byte decides: "3dmodel" is a number token too, with m_numberCut set.
        if (IsDigit(c) || c == '+' || c == '-')
            return m_kind = ScanNumber();

        if (c == '"') {
            ++m_position;
            // There are no escapes, and a quoted text may span lines. Characters beyond the buffer
            // are consumed but not stored, and without a closing quote the text runs to the end of
            // the data.
            while (m_position < m_size && m_data[m_position] != '"') {
                if (length < kTextCapacity - 1) {
                    m_text[length] = m_data[m_position];
                    m_upperText[length] = ToUpper(m_data[m_position]);
                    ++length;
                }
                ++m_position;
            }
            if (m_position < m_size)
                ++m_position;
            m_text[length] = m_upperText[length] = 0;
            m_textLength = m_upperLength = length;
            return m_kind = kQuoted;
        }

        // In raw mode a punctuation byte alone is a word of its own.
        bool single = raw && IsPunctuation(c);
        // In normal mode the first byte is neither blank nor punctuation, so at least one is taken
        // and the scan moves on. Unlike a quoted text, a word that fills the buffer stops there
        // and its rest becomes the next token.
        while (m_position < m_size && length < kTextCapacity - 1 && !(single && length == 1)) {
            char b = m_data[m_position];
            if (IsSpace(b) || ((!raw || length > 0) && IsPunctuation(b)))
                break;
            m_text[length] = b;
            m_upperText[length] = ToUpper(b);
            ++length;
            ++m_position;
        }
        m_text[length] = m_upperText[length] = 0;
        m_textLength = m_upperLength = length;
        return m_kind = kWord;
    }
}

// A number value's fields: a number with a '.' gives its float, one
// without its integer (the text is the caller's).
void Tokenizer::FillNumber(Token& token) const
{
    token.numberKind = m_numberKind;
    token.numberCut = m_numberCut;
    token.intWhole = m_intWhole;
    // Just one of the two is written; the other keeps the zero that the entry readers set
    // beforehand.
    if (m_numberKind == 1)
        token.floatValue = m_floatValue;
    else
        token.intValue = m_intValue;
}

// In raw mode delivers one token of whatever kind; otherwise skips ahead to the next '*' and reads
// a keyed entry.
bool Tokenizer::NextToken(Token& token, bool raw)
{
    token.index = 0;
    token.key[0] = token.rawKey[0] = token.value[0] = 0;
    token.floatValue = 0.0f;
    token.intValue = 0;
    token.numberKind = 0;
    token.numberCut = false;
    token.intWhole = false;
    token.valueStart = token.valueEnd = 0;
    token.depth = 0;

    if (raw) {
        token.kind = Scan(true);
        if (m_kind == kWord) {
            CopyText(token.key, sizeof token.key, m_upperText, m_upperLength);
            CopyText(token.rawKey, sizeof token.rawKey, m_text, m_textLength);
        } else if (m_kind == kQuoted) {
            CopyText(token.value, sizeof token.value, m_text, m_textLength);
        } else if (m_kind == kNumber) {
            CopyText(token.value, sizeof token.value, m_upperText, m_upperLength);
            FillNumber(token);
        }
        token.valueStart = m_tokenStart;
        token.valueEnd = m_position;
        // Tells whether data is left, not whether a token was read: a last token that ends exactly
        // at the end of the data is filled in and still returns false, so raw callers have to look
        // at kind.
        return m_position < m_size;
    }

    for (;;) {
        // Noted before the scan, so the entry gets the depth at its '*', not the one after a block
        // that it opens.
        token.depth = m_depth;
        if (Scan(false) == kEnd) {
            token.kind = kEnd;
            return false;
        }
        if (m_kind == kPunctuation && m_punctuation == '*')
            break;
    }
    if (!ScanKeyAndIndex(token))
        return false;

    // If the data ends here, the entry still counts: the result is true with kind kEnd.
    token.kind = Scan(false);
    token.valueStart = m_tokenStart;
    // Must be taken before IsBlockNext and the brace scan, which move the position past the value.
    token.valueEnd = m_position;
    if (m_kind == kQuoted) {
        CopyText(token.value, sizeof token.value, m_text, m_textLength);
    } else if (m_kind == kNumber) {
        CopyText(token.value, sizeof token.value, m_upperText, m_upperLength);
        FillNumber(token);
    }
    // Consumes the '{' that follows a value, as in *KEY = "a" {, so the depth has already risen
    // when the next entry is read.
    if ((m_kind == kQuoted || m_kind == kNumber) && IsBlockNext())
        Scan(false);
    return true;
}

// The key word after a '*' and an optional "[index]"; false (with the token's
// kind) when the entry ends before its value.
bool Tokenizer::ScanKeyAndIndex(Token& token)
{
    // Anything but a word after the '*' ends the attempt, and its kind is passed on so that the
    // caller can tell the end of the data from a malformed entry.
    if (Scan(false) != kWord) {
        token.kind = m_kind;
        return false;
    }
    CopyText(token.key, sizeof token.key, m_upperText, m_upperLength);
    CopyText(token.rawKey, sizeof token.rawKey, m_text, m_textLength);

    // One token between key and value is consumed whatever it is, such as the "=" in *KEY = 5. A
    // '[' in its place starts an index instead.
    if (Scan(false) == kEnd)
        return token.kind = kEnd, false;
    if (m_kind == kPunctuation && m_punctuation == '[') {
        if (Scan(false) == kEnd)
            return token.kind = kEnd, false;
        token.index = m_intValue;
        // Two tokens are dropped, the ']' and then the separator, so that in *KEY[2] = 5 the value
        // is next, just as without an index.
        if (Scan(false) == kEnd || Scan(false) == kEnd)
            return token.kind = kEnd, false;
    }
    return true;
}

// Like NextToken's keyed mode, but it also stops at the end of an enclosing block, and a number's
// text is not copied: value stays empty, and the number fields or the value's span must be used.
bool Tokenizer::NextStarEntry(Token& token)
{
    // Unlike the keyed entries the depth is not recorded; the rest is
    // cleared so that nothing of the previous entry stays.
    token.index = 0;
    token.key[0] = token.rawKey[0] = token.value[0] = 0;
    token.floatValue = 0.0f;
    token.intValue = 0;
    token.numberKind = 0;
    token.numberCut = false;
    token.intWhole = false;
    token.valueStart = token.valueEnd = 0;

    for (;;) {
        if (Scan(false) == kEnd)
            return token.kind = kEnd, false;
        if (m_kind != kPunctuation)
            continue;
        if (m_punctuation == '*')
            break;
        // A '}' that takes the depth below zero closes a block opened before the counted ones, so
        // the list ends here with kind kPunctuation. Other closing braces are passed over.
        if (m_punctuation == '}' && m_depth < 0)
            return token.kind = kPunctuation, false;
    }
    if (!ScanKeyAndIndex(token))
        return false;

    token.kind = Scan(false);
    // Unlike in NextToken, an entry without a value is a failure.
    if (m_kind == kEnd)
        return false;
    token.valueStart = m_tokenStart;
    token.valueEnd = m_position;
    if (m_kind == kQuoted)
        CopyText(token.value, sizeof token.value, m_text, m_textLength);
    else if (m_kind == kNumber)
        FillNumber(token);
    if ((m_kind == kQuoted || m_kind == kNumber) && IsBlockNext())
        Scan(false);
    return true;
}

// Moves past blanks and ';' comments but leaves the '{' for Scan, which has to count it. Moving is
// harmless when no brace follows, as Scan would skip the same bytes.
bool Tokenizer::IsBlockNext()
{
    for (;;) {
        while (m_position < m_size && IsBlank(m_data[m_position]))
            ++m_position;
        if (Peek() != ';')
            break;
        while (m_position < m_size && m_data[m_position] != '\n' && m_data[m_position] != '\r')
            ++m_position;
    }
    return Peek() == '{';
}

// Returns -1 when no field is left, 0 for text, 1 for digits and signs alone and 2 when a '.' is
// among them: "12" gives 1, "1.5" gives 2, "1e5" gives 0. String mode gives 0 for any field.
int Tokenizer::ScanField(bool stringMode)
{
    int c = static_cast<unsigned char>(GetChar());
    for (;;) {
        if (c == 0)
            return -1;
        if (c == ';') {
            // Stops on the line break itself, which the outer loop then skips as a separator.
            while (c != 0 && c != '\r' && c != '\n')
                c = static_cast<unsigned char>(GetChar());
            continue;
        }
        if (!IsFieldSeparator(c))
            break;
        c = static_cast<unsigned char>(GetChar());
    }

    int length = 0;
    int result = 1;
    auto take = [&](int b) {
        // Bytes beyond the buffer are not stored but still graded below, and once the grade is 0
        // it stays 0.
        if (length < kFieldCapacity - 1)
            m_field[length++] = static_cast<char>(b);
        if (IsDigit(static_cast<char>(b)) || b == '+' || b == '-' || b == ',')
            return;
        if (b == '.')
            result = result == 0 ? 0 : 2;
        else
            result = 0;
    };

    // The quotes are stored with the field, which keeps it from passing as a number; ReadWord
    // strips them.
    if (c == '"') {
        take(c);
        while ((c = static_cast<unsigned char>(GetChar())) != 0 && c != '"')
            take(c);
        if (c == '"')
            take(c);
    } else {
        take(c);
        for (;;) {
            if (m_position >= m_size)
                break;
            c = static_cast<unsigned char>(GetChar());
            if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ')
                break;
            // Within a field a comma is dropped without ending it, so "1,234" reads as 1234. Only
            // a blank, a NUL or the end of the data closes an unquoted field.
            if (c != ',')
                take(c);
        }
    }
    m_field[length] = 0;
    return stringMode ? 0 : result;
}

// Only the conversions in the format matter; other characters are skipped, as ScanField passes
// blanks and commas by itself. Returns the number of values stored and stops at the first field
// that does not fit, which is consumed all the same.
int Tokenizer::Scanf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int stored = 0;
    for (m_formatCursor = format; m_formatCursor && *m_formatCursor;) {
        if (*m_formatCursor++ != '%')
            continue;
        char conversion = *m_formatCursor;
        if (!conversion)
            break;
        ++m_formatCursor;
        bool isLong = false;
        if (conversion == 'l') {
            isLong = true;
            // "%lf" stores a double; 'l' before anything else is read as 'd' and stores 32 bits.
            conversion = *m_formatCursor == 'f' ? 'f' : 'd';
            if (*m_formatCursor)
                ++m_formatCursor;
        }
        if (conversion == 's') {
            char* destination = va_arg(args, char*);
            // Each %s takes two arguments, the buffer and its capacity, and the capacity must be
            // passed as a size_t.
            size_t capacity = va_arg(args, size_t);
            if (ScanField(true) == -1)
                break;
            CopyBounded(destination, capacity, m_field);
            ++stored;
        } else if (conversion == 'd') {
            int32_t* destination = va_arg(args, int32_t*);
            // Only grade 1 will do, so "1.5" is refused rather than truncated.
            if (ScanField(false) != 1)
                break;
            *destination = ReadWholeNumber(m_field).value;
            ++stored;
        } else if (conversion == 'f') {
            void* destination = va_arg(args, void*);
            int result = ScanField(false);
            if (result == -1) {
                // Running out of data at a %f reports 0 even if earlier values were stored; a text
                // field below keeps the count so far.
                stored = 0;
                break;
            }
            if (result == 0)
                break;
            double value = FieldToDouble(m_field);
            if (isLong)
                *static_cast<double*>(destination) = value;
            else
                *static_cast<float*>(destination) = static_cast<float>(value);
            ++stored;
        }
    }
    va_end(args);
    return stored;
}

bool Tokenizer::ReadInt(int32_t* out)
{
    // On false out is unchanged, but the field has been passed.
    return Scanf("%d", out) == 1;
}

bool Tokenizer::ReadFloat(float* out)
{
    return Scanf("%f", out) == 1;
}

bool Tokenizer::ReadDouble(double* out)
{
    // The 'l' is needed: a plain %f would write a float through this pointer.
    return Scanf("%lf", out) == 1;
}

bool Tokenizer::ReadFloat2(float* out)
{
    // Values before a failing field have already been written, so out may be partly filled on
    // false.
    return Scanf("%f %f", &out[0], &out[1]) == 2;
}

bool Tokenizer::ReadFloat3(float* out)
{
    return Scanf("%f %f %f", &out[0], &out[1], &out[2]) == 3;
}

bool Tokenizer::ReadFloat4(float* out)
{
    return Scanf("%f %f %f %f", &out[0], &out[1], &out[2], &out[3]) == 4;
}

bool Tokenizer::ReadWord(char* buffer, size_t capacity)
{
    if (!buffer || capacity == 0)
        return false;
    if (Scanf("%s", buffer, capacity) != 1 || buffer[0] == 0)
        return false;
    size_t length = std::strlen(buffer);
    if (buffer[0] == '"') {
        // Moving length bytes takes the NUL along: "ab" in quotes is 4 long, becomes ab" with
        // length 3, and then loses its closing quote below. That quote is tested separately
        // because a field cut to the capacity has lost it. An empty pair of quotes gives an empty
        // word and true.
        std::memmove(buffer, buffer + 1, length);
        --length;
    }
    if (length > 0 && buffer[length - 1] == '"')
        buffer[length - 1] = 0;
    return true;
}

bool Tokenizer::ReadString(String& out)
{
    // Goes through the scratch buffer, so out changes only on success and the text is limited to
    // kScratchCapacity - 1 characters.
    if (!m_scratch || !ReadWord(m_scratch, kScratchCapacity))
        return false;
    out = m_scratch;
    return true;
}
