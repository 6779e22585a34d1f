/*
 * Reads keyed entries of text through a tokenizer and converts their values, refusing what cannot
 * be taken whole. Next fills m_entry; the Get methods convert that entry's value, while the Read
 * methods take further tokens from the stream behind it. The conversion helpers hand back a reason
 * for a refusal, and Report turns it into a log line with place, key and value. m_tokenizer points
 * at the reader's own tokenizer or an attached one; while it is null, the reader behaves as if at
 * its end. KeepEntry and RestoreEntry carry an entry together with its stream position.
 */
#include "Engine/Core/Data/TextPropertyReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Math/Vec3.h"

namespace {

bool IsBlankText(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks, an optional sign, at least one digit, then a blank or the end;
// within 32 bits.
bool ParseStrictInt(const char* text, int32_t* out)
{
    const WholeNumberText read = ReadWholeNumber(text);
    // What stands behind a blank is not looked at: "12abc" is refused, "12 abc" gives 12.
    if (!read.digits || !read.inRange || (*read.end && !IsBlankText(*read.end)))
        return false;
    *out = read.value;
    return true;
}

// Blanks, sign, digits with an optional fraction (one digit at least), an
// optional exponent with digits, then only blanks: [start, end) is the
// number.
bool StrictDecimal(const char* text, const char** start, const char** end)
{
    const char* t = text;
    while (IsBlankText(*t))
        ++t;
    *start = t;
    if (*t == '+' || *t == '-')
        ++t;
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and a lone
    // sign fail.
    int digits = 0;
    while (IsDigit(*t))
        ++t, ++digits;
    if (*t == '.') {
        ++t;
        while (IsDigit(*t))
            ++t, ++digits;
    }
    if (digits == 0)
        return false;
    if (*t == 'e' || *t == 'E') {
        ++t;
        if (*t == '+' || *t == '-')
            ++t;
        // An exponent mark needs a digit behind it: "1e" and "1e+" are refused, not read as 1.
        if (!IsDigit(*t))
            return false;
        while (IsDigit(*t))
            ++t;
    }
    *end = t;
    while (IsBlankText(*t))
        ++t;
    // Text left after the blanks refuses the whole value. In "1.0f" the scan stands on the f here,
    // so the result is false.
    return *t == 0;
}

// A strict decimal within the float range.
bool ParseStrictFloat(const char* text, float* out)
{
    const char* start;
    const char* end;
    if (!StrictDecimal(text, &start, &end))
        return false;
    double value;
    // The number is parsed as a double and then narrowed: "1e39" fits a double, becomes infinite
    // as a float and is refused below, while "1e-46" becomes 0 and passes.
    const float result = float(ParsePlainDecimal(start, end, &value) ? value : std::atof(start));
    // A number beyond the float range is refused, as "inf" written as a word is.
    if (!std::isfinite(result))
        return false;
    *out = result;
    return true;
}

// Whether the number's digits before its exponent are not all 0: such a
// number read as 0 lay nearer 0 than a float holds.
bool NonZeroDigits(const char* text)
{
    // The scan stops at the exponent, so its digits do not count: "1e-46" gives true, "0.0e12"
    // false.
    for (const char* t = text; *t && *t != 'e' && *t != 'E'; ++t)
        if (*t >= '1' && *t <= '9')
            return true;
    return false;
}

// A vector's field with an exponent ("1e2"): a number the field reader does
// not take.
bool IsExponentNumber(const char* field)
{
    const char* start;
    const char* end;
    // The search for an e comes first as a cheap filter, and it also keeps plain decimals such as
    // "12" from matching.
    return std::strpbrk(field, "eE") && StrictDecimal(field, &start, &end);
}

} // namespace

TextPropertyReader::TextPropertyReader(const char* fileName)
{
    // A file that fails to open leaves m_tokenizer null; AtEnd then answers true and Next returns
    // 0.
    if (fileName)
        OpenFile(fileName);
}

TextPropertyReader::~TextPropertyReader()
{
    Release();
}

void TextPropertyReader::Release()
{
    // An attached tokenizer belongs to the caller and is left open. The comparison has to come
    // before the pointer is cleared.
    if (m_tokenizer == &m_own)
        m_own.Close();
    m_tokenizer = nullptr;
    m_keyLookup = nullptr;
    m_entry.kind = 0;
    m_valueFloatKnown = false;
}

bool TextPropertyReader::OpenFile(const char* name)
{
    // The old source is let go before the new one is tried, so after a failure the reader has no
    // source and does not go on in the earlier text.
    Release();
    if (m_own.OpenFile(name))
        m_tokenizer = &m_own;
    return m_tokenizer != nullptr;
}

bool TextPropertyReader::OpenMemory(const void* block, int32_t size)
{
    Release();
    if (m_own.OpenMemory(block, size))
        m_tokenizer = &m_own;
    return m_tokenizer != nullptr;
}

bool TextPropertyReader::AttachTokenizer(Tokenizer* tokenizer)
{
    Release();
    // A null tokenizer just detaches the reader and gives false. The pointer is kept as it is, so
    // the tokenizer must outlive its use here.
    m_tokenizer = tokenizer;
    return m_tokenizer != nullptr;
}

const char* TextPropertyReader::GetSourceName()
{
    return m_tokenizer ? m_tokenizer->GetFileName() : "";
}

namespace {

bool AllFinite(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

void CopyText(char* destination, const String& text)
{
    // Kept from a token's field, so it fits.
    std::memcpy(destination, text.CStr(), size_t(text.Length()) + 1);
}

} // namespace

void TextPropertyReader::KeepEntry(KeptEntry& kept) const
{
    kept.kind = m_entry.kind;
    kept.floatValue = m_entry.floatValue;
    kept.intValue = m_entry.intValue;
    kept.numberKind = m_entry.numberKind;
    kept.numberCut = m_entry.numberCut;
    kept.intWhole = m_entry.intWhole;
    kept.valueStart = m_entry.valueStart;
    kept.valueEnd = m_entry.valueEnd;
    kept.depth = m_entry.depth;
    kept.index = m_entry.index;
    kept.key = m_entry.key;
    kept.rawKey = m_entry.rawKey;
    kept.value = m_entry.value;
    // Position and depth describe the stream after the entry, so that Next continues behind it
    // once it is restored.
    kept.position = m_tokenizer ? m_tokenizer->GetPosition() : 0;
    kept.streamDepth = m_tokenizer ? m_tokenizer->GetDepth() : 0;
    // The value is parsed here once; RestoreEntry passes the result on to EntryFloat. valueFloat
    // has a meaning only while valueIsFloat is true.
    kept.valueIsFloat = ParseStrictFloat(m_entry.value, &kept.valueFloat);
}

void TextPropertyReader::RestoreEntry(const KeptEntry& kept)
{
    m_entry.kind = kept.kind;
    m_entry.floatValue = kept.floatValue;
    m_entry.intValue = kept.intValue;
    m_entry.numberKind = kept.numberKind;
    m_entry.numberCut = kept.numberCut;
    m_entry.intWhole = kept.intWhole;
    m_entry.valueStart = kept.valueStart;
    m_entry.valueEnd = kept.valueEnd;
    m_entry.depth = kept.depth;
    m_entry.index = kept.index;
    CopyText(m_entry.key, kept.key);
    CopyText(m_entry.rawKey, kept.rawKey);
    CopyText(m_entry.value, kept.value);
    // From here EntryFloat uses the kept result in place of parsing the text. Next and Release
    // clear the flag, since it describes this entry alone.
    m_valueFloatKnown = true;
    m_valueIsFloat = kept.valueIsFloat;
    m_valueFloat = kept.valueFloat;
    if (m_tokenizer) {
        // Position and depth go back together: the depth belongs to that place in the text, and
        // moving one alone would leave the nesting wrong for the entries that follow.
        m_tokenizer->SetPosition(kept.position);
        m_tokenizer->SetDepth(kept.streamDepth);
    }
}

int TextPropertyReader::AtEnd()
{
    return !m_tokenizer || m_entry.kind == Tokenizer::kEnd;
}

int TextPropertyReader::Next()
{
    // What was remembered about the former entry is dropped first, also when no further entry is
    // found.
    m_keyLookup = nullptr;
    ++m_entriesRead;
    m_valueFloatKnown = false;
    if (!m_tokenizer) {
        m_entry.kind = Tokenizer::kEnd;
        return 0;
    }
    if (!m_tokenizer->NextToken(m_entry, false)) {
        // AtEnd and the getters look at the entry's kind, so the end is written there when
        // NextToken finds nothing.
        m_entry.kind = Tokenizer::kEnd;
        return 0;
    }
    return 1;
}

// The line of a byte of the text. Lines are counted on from the last count
// (the entries are read forward; only a restored entry goes back).
int32_t TextPropertyReader::LineAt(int32_t position)
{
    const char* data = m_tokenizer ? m_tokenizer->GetData() : nullptr;
    int32_t end = data ? std::clamp(position, 0, m_tokenizer->GetSize()) : 0;
    if (end < m_linesCountedTo || data != m_linesCountedIn) {
        m_linesCountedTo = 0;
        m_linesCounted = 1;
        m_linesCountedIn = data;
    }
    for (; m_linesCountedTo < end; ++m_linesCountedTo)
        m_linesCounted += data[m_linesCountedTo] == '\n';
    return m_linesCounted;
}

int32_t TextPropertyReader::EntryLine()
{
    // The value's first byte: a vector read on past it, or a block opened
    // after it, lies on later lines.
    return LineAt(m_entry.valueEnd > m_entry.valueStart ? m_entry.valueStart
                  : m_tokenizer                        ? m_tokenizer->GetPosition()
                                                       : 0);
}

String TextPropertyReader::ValueAsWritten()
{
    // A value given through SetSourceName goes before the text at hand, which may be a piece that
    // differs from the file's own wording.
    if (*m_writtenValue)
        return String(m_writtenValue);
    const char* data = m_tokenizer ? m_tokenizer->GetData() : nullptr;
    const int32_t kind = m_entry.kind;
    if (kind == Tokenizer::kPunctuation)
        return VectorAsWritten();
    // The offsets are checked against the text before bytes are read through them; if they do not
    // fit, the entry's value text serves instead.
    if (data && (kind == Tokenizer::kWord || kind == Tokenizer::kQuoted || kind == Tokenizer::kNumber) &&
        m_entry.valueStart >= 0 && m_entry.valueEnd > m_entry.valueStart &&
        m_entry.valueEnd <= m_tokenizer->GetSize()) {
        // The written form is cut to what a token's text field holds, which bounds the length of a
        // log line.
        const int32_t length = std::min(m_entry.valueEnd - m_entry.valueStart, Token::kTextCapacity - 1);
        String written;
        written.Assign(data + m_entry.valueStart, uint32_t(length));
        return written;
    }
    return String(m_entry.value);
}

// A refused value is a slip in a file: its file, line and entry are named
// once in the reader's life, and a file of nothing else a few times, not
// once an entry.
void TextPropertyReader::ReportRefusal(const char* what)
{
    Report(what, ValueAsWritten());
}

void TextPropertyReader::Report(const char* what, const String& value)
{
    // The line is worked out first because it serves twice, in the message and in the key that
    // recognises a repeated refusal.
    const int32_t line = EntryLine();
    String where;
    if (GetSourceName() && *GetSourceName())
        where.Format("%s, line %d", PathForMessage(GetSourceName()).CStr(), int(line));
    else if (*m_sourceName)
        where = m_sourceName;
    else
        where.Format("Property text, line %d", int(line));
    String text;
    if (!value.IsEmpty())
        text.Format("%s: %s = %s %s.\n", where.CStr(), m_entry.rawKey, value.CStr(), what);
    else
        text.Format("%s: %s %s.\n", where.CStr(), m_entry.rawKey, what);
    // Quiet refusals leave before the counting below, so they use up neither the entry's one
    // report nor the limit.
    if (m_quiet) {
        m_quietRefusal = text;
        return;
    }
    // Line and key make up the name of an entry, such as "12:speed". A second refusal of it stops
    // here, before it can count towards the limit.
    if (!m_named.insert(std::to_string(line) + ":" + m_entry.key).second)
        return;
    // With a limit of 20 the twentieth entry is still logged and the twenty-first is silent.
    // Opening another source does not reset the count.
    if (++m_rangeReports > kRangeReportLimit)
        return;
    LogPrintf("%s", text.CStr());
}

String TextPropertyReader::TakeQuietRefusal()
{
    // The text is copied out before the member is emptied, so a second call gives an empty string.
    String text = m_quietRefusal;
    m_quietRefusal = String("");
    return text;
}

bool TextPropertyReader::TakeNumberToken(int32_t numberKind, int32_t low, int32_t high, const char* beyond)
{
    if (!m_tokenizer)
        return false;
    // Place and depth are noted so that a refused token can be given back and the caller can try
    // another type on it.
    int32_t position = m_tokenizer->GetPosition();
    int32_t depth = m_tokenizer->GetDepth();
    int32_t kind;
    do {
        // Commas between numbers arrive as words of their own and are stepped over, so "1, 2"
        // reads like "1 2".
        kind = m_tokenizer->Scan(true);
    } while (kind == Tokenizer::kWord && std::strcmp(m_tokenizer->GetText(), ",") == 0);
    // A number out of range is taken no more than one of the wrong kind.
    if (kind == Tokenizer::kNumber && m_tokenizer->GetNumberKind() == numberKind && !m_tokenizer->GetNumberCut() &&
        (numberKind == 2 ? ReadWholeNumber(m_tokenizer->GetUpperText()).inRange
                         : std::isfinite(m_tokenizer->GetFloat()))) {
        const int32_t value = m_tokenizer->GetInt();
        // The limits apply to whole numbers alone. With the default limits no int lies outside, so
        // the message below is not reached with a null text.
        if (numberKind != 2 || (value >= low && value <= high))
            return true;
        // A list of numbers of the right kind, one beyond the field: named.
        String what;
        what.Format("has %s, %s, which is not taken", m_tokenizer->GetUpperText(), beyond);
        ReportRefusal(what.CStr());
    }
    // Skip takes a distance, here a negative one that leads back to the start. Commas already
    // passed are given back as well.
    m_tokenizer->Skip(position - m_tokenizer->GetPosition());
    m_tokenizer->SetDepth(depth);
    return false;
}

int TextPropertyReader::ReadByte(uint8_t* out)
{
    // The range covers signed and unsigned bytes: -1 is stored as 255, 200 as itself, and 256 is
    // refused with the stream put back.
    if (!TakeNumberToken(2, -128, 255, "beyond 8 bits"))
        return 0;
    *out = uint8_t(m_tokenizer->GetInt());
    return 1;
}

int TextPropertyReader::ReadShort(int16_t* out)
{
    if (!TakeNumberToken(2, -32768, 65535, "beyond 16 bits"))
        return 0;
    *out = int16_t(m_tokenizer->GetInt());
    return 1;
}

int TextPropertyReader::ReadInt(int32_t* out)
{
    if (!TakeNumberToken(2))
        return 0;
    *out = m_tokenizer->GetInt();
    return 1;
}

int TextPropertyReader::ReadFloat(float* out)
{
    // Kind 1 asks for a number written with a point; a plain 5 returns 0 and stays in the stream
    // for ReadInt.
    if (!TakeNumberToken(1))
        return 0;
    *out = m_tokenizer->GetFloat();
    return 1;
}

int TextPropertyReader::ReadString(String& out)
{
    return m_tokenizer && m_tokenizer->ReadString(out);
}

int TextPropertyReader::ReadDouble(double* out)
{
    double v;
    // The number goes through a local variable, so the caller's value stays as it was when reading
    // fails or the result is not finite.
    if (!m_tokenizer || !m_tokenizer->ReadDouble(&v) || !std::isfinite(v))
        return 0;
    *out = v;
    return 1;
}

int TextPropertyReader::ReadQuaternion(Quaternion* out)
{
    // ReadFloats may fill some places before it refuses, so the numbers land in a local array and
    // reach the caller only as a complete set. The other vector readers do the same.
    float v[4];
    if (!ReadFloats(4, v))
        return 0;
    *out = Quaternion{v[0], v[1], v[2], v[3]};
    return 1;
}

int TextPropertyReader::ReadVec4(float* out)
{
    float v[4];
    if (!ReadFloats(4, v))
        return 0;
    std::memcpy(out, v, sizeof v);
    return 1;
}

int TextPropertyReader::ReadVec3(Vec3* out)
{
    float v[3];
    if (!ReadFloats(3, v))
        return 0;
    *out = Vec3{v[0], v[1], v[2]};
    return 1;
}

int TextPropertyReader::ReadVec2(float* out)
{
    float v[2];
    if (!ReadFloats(2, v))
        return 0;
    std::memcpy(out, v, sizeof v);
    return 1;
}

int TextPropertyReader::PeekField()
{
    // The caller must have a tokenizer, as ReadFloats has checked. The place is noted because
    // ScanField moves on.
    const int32_t position = m_tokenizer->GetPosition();
    // The usual vector ends with its brace next: no field to scan.
    const char* data = m_tokenizer->GetData();
    const int32_t size = m_tokenizer->GetSize();
    int32_t at = position;
    while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    // A brace standing alone means no further field. One with text run on to it, as in "}x", goes
    // to the scanner.
    if (at < size && data[at] == '}' &&
        (at + 1 == size || data[at + 1] == ' ' || data[at + 1] == '\t' || data[at + 1] == '\r' || data[at + 1] == '\n'))
        return 0;
    const int result = m_tokenizer->ScanField(false);
    m_tokenizer->SetPosition(position);
    return result;
}

// A vector's numbers are the plain decimal fields after its value token
// (the '{'). One that is not whole is named, with the vector as written on
// its line and the field at fault.
bool TextPropertyReader::ReadFloats(int32_t count, float* out)
{
    if (!m_tokenizer)
        return false;
    int stored = 0;
    if (count == 2)
        stored = m_tokenizer->Scanf("%f %f", &out[0], &out[1]);
    else if (count == 3)
        stored = m_tokenizer->Scanf("%f %f %f", &out[0], &out[1], &out[2]);
    else
        stored = m_tokenizer->Scanf("%f %f %f %f", &out[0], &out[1], &out[2], &out[3]);
    // A '{' is the entry's value token when the vector is braced. Without braces the first number
    // is that token, so "= 1 2 3 4" read as three numbers gives 2, 3 and 4.
    const bool braced = m_entry.kind == Tokenizer::kPunctuation;
    const bool whole = stored == count && AllFinite(out, count);
    // The look ahead happens only behind a complete braced vector. For "{ 1 2 3 4 }" read as three
    // numbers it finds the 4, which is reported though 1, 2 and 3 are taken.
    const bool more = whole && braced && PeekField() > 0;
    if (whole && braced && !more)
        return true;
    // The field that the scan stopped at tells the refusals apart: "{ 1 2 }" read as three numbers
    // stops at the brace and is named as having too few.
    const char* field = m_tokenizer->GetField();
    String what;
    if (whole && !braced)
        what.Format("has no braces around its numbers; the %d after the first are taken", int(count));
    else if (more)
        what.Format("has more than %d numbers; its first %d are taken", int(count), int(count));
    else if (!braced && NothingAfterValue())
        what = "has no numbers after its value and is not taken";
    else if (!braced)
        what.Format("has no braces around its %d numbers and is not taken", int(count));
    else if (stored == count)
        what = "has a number beyond the float range and is not taken";
    else if (!*field || std::strcmp(field, "}") == 0 || std::strcmp(field, "*") == 0)
        what.Format("has fewer than %d numbers and is not taken", int(count));
    else if (IsExponentNumber(field))
        what.Format("has %s, a number with an exponent, which a vector does not take; not taken", field);
    else
        what.Format("has %s where a number goes and is not taken", field);
    Report(what.CStr(), VectorAsWritten());
    // The report does not decide the result: missing braces or surplus numbers are named and still
    // give true.
    return whole;
}

bool TextPropertyReader::NothingAfterValue()
{
    const char* data = m_tokenizer->GetData();
    // The search runs to the end of the text and not just of the line. The cast makes bytes from
    // 0x80 up count as text, where a signed char would be negative.
    for (int32_t at = std::max(m_entry.valueEnd, 0); data && at < m_tokenizer->GetSize(); ++at)
        if (static_cast<unsigned char>(data[at]) > ' ')
            return false;
    return true;
}

// The vector's line from its value token on, without the blanks at its end.
String TextPropertyReader::VectorAsWritten()
{
    if (*m_writtenValue)
        return String(m_writtenValue);
    const char* data = m_tokenizer ? m_tokenizer->GetData() : nullptr;
    if (!data || m_entry.valueEnd <= m_entry.valueStart)
        return String(m_entry.value);
    const int32_t size = m_tokenizer->GetSize();
    int32_t end = std::min(m_entry.valueStart, size);
    // The copy ends with the line or after 120 bytes, whichever comes first, so a long line cannot
    // flood the log.
    while (end < size && data[end] != '\n' && data[end] != '\r' && end - m_entry.valueStart < 120)
        ++end;
    while (end > m_entry.valueStart && static_cast<unsigned char>(data[end - 1]) <= ' ')
        --end;
    String written;
    written.Assign(data + m_entry.valueStart, uint32_t(end - m_entry.valueStart));
    return written;
}

int TextPropertyReader::GetString(String& out)
{
    // The value text is handed over whatever the entry's kind, so there is no refusal here; 0
    // means there is no entry.
    if (AtEnd())
        return 0;
    out = m_entry.value;
    return 1;
}

// A value is taken as an int only when it is one whole: digits with an
// optional sign, within 32 bits ("1e39" is not 1, "0x7f" not 0, a word not
// 0). The usual entry, a number token of digits alone, was read whole by
// the tokenizer.
bool TextPropertyReader::EntryInt(int32_t* out, const char** what)
{
    // The tokenizer has already found this number whole and within 32 bits, so its result is used
    // without parsing the text again.
    if (m_entry.kind == Tokenizer::kNumber && m_entry.intWhole) {
        *out = m_entry.intValue;
        return true;
    }
    // A number token must also be uncut and of kind 2. Other kinds are judged by their text alone,
    // so a quoted 12 is taken as 12.
    if (m_entry.kind == Tokenizer::kNumber ? !m_entry.numberCut && m_entry.numberKind == 2 &&
                                                 ParseStrictInt(m_entry.value, out)
                                           : ParseStrictInt(m_entry.value, out))
        return true;
    const WholeNumberText read = ReadWholeNumber(m_entry.value);
    // This picks the wording: "99999999999" is digits throughout and is called out of range, "2.5"
    // stops at the point and is called no whole number.
    const bool digitsOnly = read.digits && (!*read.end || IsBlankText(*read.end)) && !m_entry.numberCut;
    *what = digitsOnly && !read.inRange ? "is out of range and not taken" : "is not a whole number and not taken";
    return false;
}

int TextPropertyReader::GetInt(int32_t* out)
{
    // The full range makes the limit test in GetIntWithin pass for every int, so the null message
    // is not used.
    return GetIntWithin(out, INT32_MIN, INT32_MAX, nullptr);
}

int TextPropertyReader::GetIntWithin(int32_t* out, int32_t low, int32_t high, const char* beyond)
{
    if (!m_tokenizer || m_entry.kind == Tokenizer::kEnd)
        return 0;
    // The usual entry: digits alone, read whole by the tokenizer.
    if (m_entry.kind == Tokenizer::kNumber && m_entry.intWhole && m_entry.intValue >= low && m_entry.intValue <= high) {
        *out = m_entry.intValue;
        return 1;
    }
    const char* what = nullptr;
    int32_t value;
    // EntryInt sets the reason whenever it fails. The number goes into a local variable, and the
    // caller's field keeps its value on both refusals.
    if (!EntryInt(&value, &what)) {
        ReportRefusal(what);
        return 0;
    }
    if (value < low || value > high) {
        ReportRefusal(beyond);
        return 0;
    }
    *out = value;
    return 1;
}

// A byte or short field may be of either sign: what either holds is taken,
// its low bits stored.
int TextPropertyReader::GetByte(uint8_t* out)
{
    int32_t v;
    if (!GetIntWithin(&v, -128, 255, "is beyond 8 bits and not taken"))
        return 0;
    *out = uint8_t(v);
    return 1;
}

int TextPropertyReader::GetShort(int16_t* out)
{
    int32_t v;
    // What a signed or an unsigned short holds is let through: 40000 is stored as -25536, the same
    // 16 bits.
    if (!GetIntWithin(&v, -32768, 65535, "is beyond 16 bits and not taken"))
        return 0;
    *out = int16_t(v);
    return 1;
}

bool TextPropertyReader::EntryFloat(float* out, const char** what)
{
    const bool number = m_entry.kind == Tokenizer::kNumber;
    // A number cut short is refused before its converted value is looked at, since that value
    // would stand for a part of the text.
    if (number && m_entry.numberCut) {
        *what = "is not a number and not taken";
        return false;
    }
    // A number written with a point was converted by the tokenizer; just its range is left to
    // check.
    if (number && m_entry.numberKind == 1) {
        if (!std::isfinite(m_entry.floatValue)) {
            *what = "is out of range and not taken";
            return false;
        }
        *out = m_entry.floatValue;
        return true;
    }
    float value = 0.0f;
    // Whole numbers and quoted values are parsed from their text, unless the entry was restored
    // and brings its result along.
    const bool read = m_valueFloatKnown ? m_valueIsFloat : ParseStrictFloat(m_entry.value, &value);
    if (read) {
        *out = m_valueFloatKnown ? m_valueFloat : value;
        return true;
    }
    // A decimal beyond the float range, or no decimal at all.
    const char* start;
    const char* end;
    *what = !m_entry.numberCut && StrictDecimal(m_entry.value, &start, &end) ? "is out of range and not taken"
                                                                              : "is not a number and not taken";
    return false;
}

int TextPropertyReader::GetFloat(float* out)
{
    if (AtEnd())
        return 0;
    const char* what = nullptr;
    if (!EntryFloat(out, &what)) {
        ReportRefusal(what);
        return 0;
    }
    // Such a value is taken and named as well: the call still returns 1 with 0 stored. A written
    // "0.0" has no such digit and passes quietly.
    if (*out == 0.0f && NonZeroDigits(m_entry.value))
        ReportRefusal("is nearer 0 than a float holds; 0 is taken");
    return 1;
}

int TextPropertyReader::GetDouble(double* out)
{
    // The value passes through a float and has its range and precision: "16777217" gives 16777216,
    // and "1e39" is refused.
    float v;
    if (!GetFloat(&v))
        return 0;
    *out = v;
    return 1;
}

int TextPropertyReader::GetBool(int32_t* out)
{
    if (AtEnd())
        return 0;
    int32_t v;
    const char* what = nullptr;
    // The reason from EntryInt is ignored, since the words true and false may still match. Numbers
    // are stored as 0 or 1, so -3 gives 1.
    if (EntryInt(&v, &what)) {
        *out = v != 0;
        return 1;
    }
    if (ValueIs("false")) {
        *out = 0;
        return 1;
    }
    if (ValueIs("true")) {
        *out = 1;
        return 1;
    }
    ReportRefusal("is neither a whole number nor true or false and not taken");
    return 0;
}

int TextPropertyReader::GetBoolByte(uint8_t* out)
{
    int32_t v;
    // GetBool stores 0 or 1, so the byte loses nothing.
    if (!GetBool(&v))
        return 0;
    *out = uint8_t(v);
    return 1;
}

int32_t TextPropertyReader::PeekRawKind(int32_t* numberKind)
{
    if (!m_tokenizer)
        return 0;
    int32_t position = m_tokenizer->GetPosition();
    int32_t depth = m_tokenizer->GetDepth();
    // One token is scanned and then given back with its depth. Commas are not stepped over as in
    // TakeNumberToken, so a comma that comes next is reported as a word.
    int32_t kind = m_tokenizer->Scan(true);
    *numberKind = m_tokenizer->GetNumberKind();
    m_tokenizer->Skip(position - m_tokenizer->GetPosition());
    m_tokenizer->SetDepth(depth);
    return kind;
}

int TextPropertyReader::NextIsFloat()
{
    int32_t numberKind = 0;
    // The kind is tested along with the number kind, which tells "2.0" (1) from "2" (2) and means
    // nothing for other tokens.
    return PeekRawKind(&numberKind) == Tokenizer::kNumber && numberKind == 1;
}

int TextPropertyReader::NextIsInt()
{
    int32_t numberKind = 0;
    return PeekRawKind(&numberKind) == Tokenizer::kNumber && numberKind == 2;
}

void TextPropertyReader::SavePosition()
{
    if (!m_tokenizer)
        return;
    // There is one place to save to, so a second call replaces the first.
    m_savedPosition = m_tokenizer->GetPosition();
    m_savedDepth = m_tokenizer->GetDepth();
}

void TextPropertyReader::RestorePosition()
{
    if (!m_tokenizer)
        return;
    // The stream alone goes back. m_entry stays as it is, and the getters still answer for the
    // entry read last until Next is called.
    m_tokenizer->Skip(m_savedPosition - m_tokenizer->GetPosition());
    m_tokenizer->SetDepth(m_savedDepth);
}
