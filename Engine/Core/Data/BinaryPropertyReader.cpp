/*
 * Walks a binary property stream record by record and converts the current record's payload for
 * the caller. Attach or OpenFile supplies the bytes, NextAny picks the next offset, and Decode
 * checks the record there and fills m_record, which the Get and Read methods then use. Get methods
 * look at element 0 and move nothing; Read methods advance m_cursor or m_itemOffset, which each
 * decoded record sets back to zero. Key, value and payload pointers mostly point into the data
 * itself, so they last only as long as that block.
 */
#include "Engine/Core/Data/BinaryPropertyReader.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Core/Math/Vec3.h"

namespace {

uint32_t LoadLE16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool BinaryPropertyReader::HasSignature(const void* data, int32_t size, char kind)
{
    const uint8_t* b = static_cast<const uint8_t*>(data);
    return b && size >= kSignatureSize && b[0] == 0x01 && b[1] == 'a' && b[2] == 't' && b[3] == uint8_t(kind);
}

BinaryPropertyReader::BinaryPropertyReader()
{
    ClearRecord();
}

BinaryPropertyReader::~BinaryPropertyReader()
{
    MemFree(m_owned);
}

void BinaryPropertyReader::ClearRecord()
{
    // A start of -1 marks that no record is current; offset 0 cannot serve, as the first record
    // lies there.
    m_record.start = -1;
    m_record.type = 0;
    m_record.size = 0;
    m_record.key[0] = 0;
    m_record.keyText = m_record.key;
    m_record.keyLength = 0;
    m_record.valueText[0] = 0;
    m_record.value = nullptr;
    m_record.payload = nullptr;
    m_record.next = 0;
    m_record.children = 0;
    m_record.depth = 0;
    m_record.index = 0;
    m_cursor = 0;
    m_itemOffset = 0;
}

bool BinaryPropertyReader::Attach(const void* block, int32_t size, const char* sourceName, int64_t fileOffset)
{
    m_fileOffset = fileOffset;
    MemFree(m_owned);
    m_owned = nullptr;
    // The block is borrowed and must outlive its use here; m_owned stays null, so the destructor
    // does not free it.
    m_data = static_cast<const uint8_t*>(block);
    // A null block or a negative size becomes size 0, which AtEnd reports as the end.
    m_size = block && size > 0 ? size : 0;
    m_fileName = sourceName ? sourceName : "";
    ClearRecord();
    m_started = false;
    m_failed = false;
    return m_data && m_size > 0;
}

bool BinaryPropertyReader::OpenFile(const char* name, int32_t offset)
{
    ClearRecord();
    m_started = false;
    m_failed = false;
    m_fileName = name;
    m_fileOffset = offset;
    MemFree(m_owned);
    m_owned = nullptr;
    m_data = nullptr;
    m_size = 0;
    FileHandleRef handle = name ? g_fileHooks.Open(name, "rb") : nullptr;
    if (!handle)
        return false;
    int32_t length = g_fileHooks.Length(handle);
    // An offset that is negative, or at or past the file's end, gives size 0: no buffer is
    // allocated and the open fails.
    int32_t size = offset >= 0 && offset < length ? length - offset : 0;
    uint8_t* buffer = size > 0 ? static_cast<uint8_t*>(MemAlloc(size_t(size))) : nullptr;
    if (buffer && g_fileHooks.Seek(handle, offset, 0) == 0 && g_fileHooks.Read(handle, buffer, size) == size) {
        // The buffer is kept only after a full read. On a failed seek or a short read it is freed
        // below, and m_data stays null.
        m_owned = buffer;
        m_data = buffer;
        m_size = size;
    } else {
        MemFree(buffer);
    }
    g_fileHooks.Close(handle);
    return m_data && m_size > 0;
}

bool BinaryPropertyReader::Decode(int64_t start)
{
    if (DecodeCommon(start))
        return true;
    // Everything is checked before the current record changes: a record
    // that does not fit leaves the previous one in place.
    const int64_t end = m_size;
    int64_t p = start;
    if (p < 0 || p + 2 > end)
        return false;
    uint8_t header = m_data[p];
    int32_t depth = m_data[p + 1];
    p += 2;
    // The top two bits give the width of the size field: 0, 1 and 2 mean that many bytes, 3 means
    // four. Header 0xCA, for example, has width code 3, no index flag (0x20) and type 10.
    int widthCode = header >> 6;
    int width = widthCode == 3 ? 4 : widthCode;
    if (p + width > end)
        return false;
    int64_t size = 0;
    switch (widthCode) {
    case 1:
        size = m_data[p];
        break;
    case 2:
        size = LoadLE16(m_data + p);
        break;
    case 3:
        size = LoadLE32(m_data + p);
        break;
    default:
        break;
    }
    p += width;
    int32_t index = 0;
    if (header & 0x20) {
        if (p + 2 > end)
            return false;
        index = int32_t(LoadLE16(m_data + p));
        p += 2;
    }
    if (p + 1 > end)
        return false;
    int32_t keyLength = m_data[p++];
    // The extra byte is the one after the key, normally its zero. It is skipped whatever it holds,
    // so it has to lie inside the data too.
    if (p + keyLength + 1 > end)
        return false;
    const uint8_t* key = m_data + p;
    p += keyLength + 1;

    int32_t type = header & 0x1F;
    // Taken from the stored size before the clamp below. For blocks it may lie past the data, but
    // NextAny continues them from children instead.
    int64_t next = p + size;
    int64_t children = p;
    const uint8_t* valueText = nullptr;
    int32_t valueLength = 0;
    if (type == 1 || type == 2) {
        // Blocks are walked into, not over: their size need not fit, but
        // what they show of their payload must.
        if (size > end - p)
            size = end - p;
        if (type == 2) {
            if (p + 1 > end)
                return false;
            valueLength = m_data[p];
            if (p + 1 + valueLength + 1 > end)
                return false;
            valueText = m_data + p + 1;
            // The first child follows the value's length byte, its text and one closing byte. With
            // a value of 5 characters, children is p + 7.
            children = p + 1 + valueLength + 1;
        }
    } else {
        if (size > end - p)
            return false;
        // A text needs a zero byte inside its payload, since value is handed out as a C string and
        // would otherwise be read past the record.
        if (type == 11 && (size == 0 || !std::memchr(m_data + p, 0, size_t(size))))
            return false;
        // Array types replace any stored index with their element count. Half the element size is
        // the shift: 1, 2 and 4 bytes shift by 0, 1 and 2, so 12 bytes of type 10 give 12 >> 2 =
        // 3.
        if (int32_t elementSize = ElementSize(type))
            index = int32_t(size >> (elementSize / 2));
    }

    Record& r = m_record;
    r.start = start;
    r.type = type;
    r.size = int32_t(size);
    r.keyLength = keyLength;
    if (key[keyLength] == 0) {
        // Keys are stored with their zero byte: most need no copy.
        r.keyText = reinterpret_cast<const char*>(key);
    } else {
        // The length came from one byte, so it is at most 255, and the copy with its zero fits the
        // 256 bytes of key. The same holds for valueText below.
        std::memcpy(r.key, key, size_t(keyLength));
        r.key[keyLength] = 0;
        r.keyText = r.key;
    }
    r.payload = m_data + p;
    r.next = next;
    r.children = children;
    r.depth = depth;
    r.index = index;
    r.value = nullptr;
    r.valueText[0] = 0;
    if (valueText && valueText[valueLength] == 0) {
        r.value = reinterpret_cast<const char*>(valueText);
    } else if (valueText) {
        std::memcpy(r.valueText, valueText, size_t(valueLength));
        r.valueText[valueLength] = 0;
        r.value = r.valueText;
    } else if (type == 11) {
        r.value = reinterpret_cast<const char*>(r.payload);
    }
    m_cursor = 0;
    m_itemOffset = 0;
    return true;
}

int BinaryPropertyReader::NextAny()
{
    m_keyLookup = nullptr;
    if (AtEnd())
        return 0;
    int64_t start = 0;
    if (m_started) {
        // A block is entered at its first child, any other record is stepped over by its payload.
        // The walk is therefore depth first, and callers tell the nesting from each record's
        // depth.
        if (m_record.start < 0)
            start = m_size;
        else
            start = (m_record.type == 1 || m_record.type == 2) ? m_record.children : m_record.next;
    }
    m_started = true;
    if (start >= m_size) {
        ClearRecord();
        // Reaching the end sets the same flag as a broken record, so AtEnd turns true in both
        // cases; only the broken record is logged.
        m_failed = true;
        return 0;
    }
    if (!Decode(start)) {
        LogPrintf("Property stream [%s]: the record at offset %lld does not fit the data.\n",
                  PathForMessage(m_fileName.CStr()).CStr(), static_cast<long long>(m_fileOffset + start));
        ClearRecord();
        m_failed = true;
        return 0;
    }
    return 1;
}

// SavePosition keeps only the record's offset, so the record is decoded again and its cursors
// restart at the first element. Success also clears the end or failure flag, which lets the walk
// go on from there. Without a saved record nothing changes.
void BinaryPropertyReader::RestorePosition()
{
    if (m_savedStart < 0 || !m_data)
        return;
    m_keyLookup = nullptr;
    if (Decode(m_savedStart))
        m_failed = false;
}

bool BinaryPropertyReader::ElementAs32(int32_t i, int32_t* out) const
{
    // Sizes of 1, 2 and 4: element i fits when i + 1 elements do.
    int32_t elementSize = ElementSize(m_record.type);
    // The sum is done in 64 bits so that a large i cannot overflow. With 6 payload bytes of type
    // 6, i = 2 fits (3 * 2 = 6) and i = 3 does not (4 * 2 = 8).
    if (!elementSize || i < 0 || (int64_t(i) + 1) * elementSize > m_record.size)
        return false;
    const uint8_t* e = m_record.payload + int64_t(i) * elementSize;
    // Types 5, 6 and 7 are sign-extended, 8 and 9 zero-extended: byte 0xFF reads as -1 in type 5
    // and as 255 in type 8. Type 4 has an element size but no integer reading, so it ends in the
    // default.
    switch (m_record.type) {
    case 5:
        *out = int8_t(e[0]);
        return true;
    case 6:
        *out = int16_t(LoadLE16(e));
        return true;
    case 7:
        *out = int32_t(LoadLE32(e));
        return true;
    case 8:
        *out = e[0];
        return true;
    case 9:
        *out = int32_t(LoadLE16(e));
        return true;
    default:
        return false;
    }
}

// As the text reader takes a byte or short key: what either sign of the
// field holds, its low bits stored; a wider value is refused.
bool BinaryPropertyReader::ElementAsNarrow(int32_t i, int32_t bits, bool listed, int32_t* out)
{
    int32_t v;
    if (!ElementAs32(i, &v))
        return false;
    // For 8 bits the range is -128 to 255, for 16 bits -32768 to 65535. Both -1 and 255 pass and
    // end up as the byte 0xFF.
    const int32_t low = -(1 << (bits - 1));
    const int32_t high = (1 << bits) - 1;
    if (v < low || v > high) {
        ReportRefusal(listed ? FormatStatic("has %d, beyond %d bits, which is not taken", int(v), int(bits))
                             : FormatStatic("= %d is beyond %d bits and not taken", int(v), int(bits)));
        return false;
    }
    *out = v;
    return true;
}

bool BinaryPropertyReader::ElementAsFloat(int32_t i, float* out) const
{
    if (m_record.type != 10 || i < 0 || i >= m_record.size / 4)
        return false;
    // The bits are copied unchecked, so infinities and NaN can come out; callers that need a
    // finite number test for it themselves.
    uint32_t bits = LoadLE32(m_record.payload + int64_t(i) * 4);
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

int BinaryPropertyReader::ReadString(String& out)
{
    if (m_record.type != 12)
        return 0;
    // Each item is a two-byte length, the characters and one closing byte: "abc" takes 2 + 3 + 1 =
    // 6 bytes. The offset moves only after a whole item fits, so a failed read can be repeated
    // with the same result.
    int64_t at = m_itemOffset;
    if (at + 2 > m_record.size)
        return 0;
    int32_t length = int32_t(LoadLE16(m_record.payload + at));
    if (at + 2 + length + 1 > m_record.size)
        return 0;
    out.Assign(reinterpret_cast<const char*>(m_record.payload + at + 2), uint32_t(length));
    m_itemOffset = at + 2 + length + 1;
    return 1;
}

int BinaryPropertyReader::ReadByte(uint8_t* out)
{
    int32_t v;
    // The cursor moves only on success: a refused value stays current, and the next call meets it
    // again.
    if (!ElementAsNarrow(m_cursor, 8, true, &v))
        return 0;
    *out = uint8_t(v);
    ++m_cursor;
    return 1;
}

int BinaryPropertyReader::ReadShort(int16_t* out)
{
    int32_t v;
    if (!ElementAsNarrow(m_cursor, 16, true, &v))
        return 0;
    *out = int16_t(v);
    ++m_cursor;
    return 1;
}

int BinaryPropertyReader::ReadInt(int32_t* out)
{
    if (!ElementAs32(m_cursor, out))
        return 0;
    ++m_cursor;
    return 1;
}

// A refused record is named by its file as it is on disk, its key and its
// offset in the file, once a record and a few in all.
void BinaryPropertyReader::ReportRefusal(const char* what)
{
    // The insert comes last on purpose: while quiet, or once the limit is reached, the record is
    // not noted as named. The set is keyed by the record's offset, so several refusals in one
    // record give one message.
    if (m_quiet || m_named.size() >= kNamedLimit || !m_named.insert(m_record.start).second)
        return;
    LogPrintf("Property stream [%s], the record at offset %lld: %s %s.\n", PathForMessage(m_fileName.CStr()).CStr(),
              static_cast<long long>(m_fileOffset + m_record.start), m_record.keyText ? m_record.keyText : "", what);
}

// A stored number that is not finite (no number, or endless) is refused as
// the text reader refuses one: it would carry into every position and step
// made from it.
int BinaryPropertyReader::ReadFloat(float* out)
{
    float v;
    if (!ElementAsFloat(m_cursor, &v))
        return 0;
    if (!std::isfinite(v)) {
        ReportRefusal("is no finite number and not taken");
        return 0;
    }
    *out = v;
    ++m_cursor;
    return 1;
}

// A float record of exactly `count` finite floats is one vector element.
bool BinaryPropertyReader::ReadFloats(int32_t count, float* out)
{
    // Count must be at most 4, the size of v. The cursor has to be 0 and is set to 1 afterwards,
    // so a record yields its vector once until it is decoded again.
    if (m_record.type != 10 || m_record.size != 4 * count || m_cursor != 0)
        return false;
    float v[4];
    for (int32_t i = 0; i < count; ++i) {
        if (!ElementAsFloat(i, &v[i]))
            return false;
        if (!std::isfinite(v[i])) {
            ReportRefusal("has a component that is no finite number and is not taken");
            return false;
        }
    }
    // The output is written only after every component has passed, so a refusal leaves the
    // caller's vector untouched.
    std::memcpy(out, v, sizeof(float) * size_t(count));
    m_cursor = 1;
    return true;
}

int BinaryPropertyReader::ReadQuaternion(Quaternion* out)
{
    float v[4];
    if (!ReadFloats(4, v))
        return 0;
    *out = Quaternion{v[0], v[1], v[2], v[3]};
    return 1;
}

int BinaryPropertyReader::ReadVec4(float* out)
{
    return ReadFloats(4, out);
}

int BinaryPropertyReader::ReadVec3(Vec3* out)
{
    float v[3];
    if (!ReadFloats(3, v))
        return 0;
    *out = Vec3{v[0], v[1], v[2]};
    return 1;
}

int BinaryPropertyReader::ReadVec2(float* out)
{
    return ReadFloats(2, out);
}

int BinaryPropertyReader::GetString(String& out)
{
    int32_t v;
    // Integer records give their first element as decimal text; the longest, -2147483648, needs 12
    // bytes with its zero. Float records are not converted and return 0.
    if (m_record.type >= 5 && m_record.type <= 9 && ElementAs32(0, &v)) {
        char text[16];
        FormatString(text, sizeof text, "%i", v);
        out = text;
        return 1;
    }
    if (m_record.type == 11 && m_record.value) {
        out = m_record.value;
        return 1;
    }
    return 0;
}

int BinaryPropertyReader::GetByte(uint8_t* out)
{
    int32_t v;
    // Reads element 0 wherever the cursor stands. The false only selects the wording of a refusal,
    // not the range.
    if (!ElementAsNarrow(0, 8, false, &v))
        return 0;
    *out = uint8_t(v);
    return 1;
}

int BinaryPropertyReader::GetShort(int16_t* out)
{
    int32_t v;
    if (!ElementAsNarrow(0, 16, false, &v))
        return 0;
    *out = int16_t(v);
    return 1;
}

int BinaryPropertyReader::GetInt(int32_t* out)
{
    return ElementAs32(0, out);
}

int BinaryPropertyReader::GetFloat(float* out)
{
    float v;
    if (!ElementAsFloat(0, &v))
        return 0;
    if (!std::isfinite(v)) {
        ReportRefusal("is no finite number and not taken");
        return 0;
    }
    *out = v;
    return 1;
}

int BinaryPropertyReader::GetDouble(double* out)
{
    // The stream's floats are four bytes wide, so this widens GetFloat's result and shares its
    // refusal of numbers that are not finite.
    float v;
    if (!GetFloat(&v))
        return 0;
    *out = v;
    return 1;
}

int BinaryPropertyReader::GetBool(int32_t* out)
{
    int32_t v;
    // Any nonzero integer counts as true and is stored as 1. Text counts only as "true" or "false"
    // in any case; other text returns 0 and leaves the output alone.
    if (ElementAs32(0, &v)) {
        *out = v != 0;
        return 1;
    }
    if (m_record.type == 11 && m_record.value) {
        if (CompareNoCase(m_record.value, "true") == 0) {
            *out = 1;
            return 1;
        }
        if (CompareNoCase(m_record.value, "false") == 0) {
            *out = 0;
            return 1;
        }
    }
    return 0;
}

int BinaryPropertyReader::GetBoolByte(uint8_t* out)
{
    int32_t v;
    if (!GetBool(&v))
        return 0;
    *out = uint8_t(v);
    return 1;
}
