/*
 * Matches the current entry's key against a name or a property table and moves its value into the
 * caller's variable or an object's field. The ReadKeyed methods pass through IsKey and then one
 * typed getter of the derived reader. The table route finds a row with FindTableRow, and
 * StoreTyped uses the row's type code to pick the getter and the row's byte position to place the
 * result. A KeyLookup, when one is offered, lets repeated reads of a saved entry skip the row
 * search. Nothing here calls Next, so moving to the following entry is left to the code that
 * drives the reader.
 */
#include "Engine/Core/Data/PropertyReader.h"

#include <cstring>

#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Core/Math/Vec3.h"

PropertyLogCallback g_propertyLogCallback = nullptr;

namespace {

// Fields are known only by byte position, so the value is copied as bytes instead of through a
// typed pointer. T must therefore be trivially copyable and have exactly the field's size, or
// neighbouring members are overwritten.
template <class T>
void StoreField(void* object, int32_t field, const T& value)
{
    std::memcpy(static_cast<uint8_t*>(object) + field, &value, sizeof value);
}

template <class T>
T LoadField(void* object, int32_t field)
{
    T value;
    std::memcpy(&value, static_cast<uint8_t*>(object) + field, sizeof value);
    return value;
}

template <class T>
T LoadExtra(const void* extra)
{
    T value;
    std::memcpy(&value, extra, sizeof value);
    return value;
}

// Several flags can share one integer, so the old bits are loaded first and only those in the
// row's mask change. With bits 0x03 and mask 0x04, a true value stores 0x07; a false one then
// brings back 0x03. A row without a mask, or a value that GetBool refuses, leaves the field alone.
template <class T>
int StoreMask(PropertyReader& reader, void* object, const PropertyTableRow& row)
{
    int32_t on = 0;
    if (!row.extra || !reader.GetBool(&on))
        return 0;
    T mask = LoadExtra<T>(row.extra);
    T bits = LoadField<T>(object, row.field);
    bits = on ? T(bits | mask) : T(bits & T(~mask));
    StoreField(object, row.field, bits);
    return 1;
}

// A byte as CompareNoCase folds it.
inline int FoldedUpper(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

// The float scale of a row, 1 without one.
float Scale(const PropertyTableRow& row)
{
    return row.extra ? LoadExtra<float>(row.extra) : 1.0f;
}

} // namespace

PropertyReader::~PropertyReader() = default;

// A null name matches no key, so IsNotKey answers 1 for it. The key's first byte is read without a
// null test: GetKey of a derived reader has to return a string here, even an empty one.
int PropertyReader::IsKey(const char* name)
{
    if (!name)
        return 0;
    const char* key = GetKey();
    // Most keys differ in their first letter: that test needs no call.
    return FoldedUpper(key[0]) == FoldedUpper(name[0]) && CompareNoCase(key, name) == 0;
}

int PropertyReader::IsNotKey(const char* name)
{
    return !IsKey(name);
}

int PropertyReader::ValueIs(const char* name)
{
    return name && CompareNoCase(GetValueText(), name) == 0;
}

// As in the other ReadKeyed methods, the && keeps the getter from running on another key's value,
// so calls for different keys can be chained over one entry. A result of 0 means either a
// different key or a value the getter refused.
int PropertyReader::ReadKeyedString(const char* key, String& out)
{
    return IsKey(key) && GetString(out);
}

int PropertyReader::ReadKeyedByte(const char* key, uint8_t* out)
{
    return IsKey(key) && GetByte(out);
}

int PropertyReader::ReadKeyedShort(const char* key, int16_t* out)
{
    return IsKey(key) && GetShort(out);
}

int PropertyReader::ReadKeyedByte2(const char* key, uint8_t* out)
{
    return IsKey(key) && GetByte2(out);
}

int PropertyReader::ReadKeyedShort2(const char* key, int16_t* out)
{
    return IsKey(key) && GetShort2(out);
}

int PropertyReader::ReadKeyedInt(const char* key, int32_t* out)
{
    return IsKey(key) && GetInt(out);
}

int PropertyReader::ReadKeyedFloat(const char* key, float* out)
{
    return IsKey(key) && GetFloat(out);
}

int PropertyReader::ReadKeyedQuaternion(const char* key, Quaternion* out)
{
    return IsKey(key) && ReadQuaternion(out);
}

int PropertyReader::ReadKeyedVec4(const char* key, float* out)
{
    return IsKey(key) && ReadVec4(out);
}

int PropertyReader::ReadKeyedVec3(const char* key, Vec3* out)
{
    return IsKey(key) && ReadVec3(out);
}

int PropertyReader::ReadKeyedVec2(const char* key, float* out)
{
    return IsKey(key) && ReadVec2(out);
}

int PropertyReader::ReadKeyedBoolByte(const char* key, uint8_t* out)
{
    return IsKey(key) && GetBoolByte(out);
}

int PropertyReader::ReadKeyedBool(const char* key, int32_t* out)
{
    return IsKey(key) && GetBool(out);
}

int PropertyReader::ReadKeyedEnum(const char* key, int32_t* out)
{
    return IsKey(key) && GetEnum(out);
}

// The format must take four strings in this order: context, key, index and value. The index text
// stays empty for index 0, so only other indexes show, as in "[3]".
void PropertyReader::Log(const char* format, const char* context)
{
    if (!g_propertyLogCallback)
        return;
    char index[24] = "";
    if (GetIndex() != 0)
        FormatString(index, sizeof index, "[%i]", GetIndex());
    char line[2048];
    FormatString(line, sizeof line, format, context ? context : "", GetKey(), index, GetValueText());
    g_propertyLogCallback(line);
}

void PropertyReader::LogRejected(const char* context)
{
    Log("   %s ** ERROR ** Rejected: '%s'%s = '%s'\n", context);
}

void PropertyReader::ReportRefusal(const char* what)
{
    const char* source = GetSourceName();
    LogPrintf("%s: %s = %s %s.\n", source && *source ? source : "Property data", GetKey(), GetValueText(), what);
}

void PropertyReader::CountFromOne(int32_t& field, int32_t kept)
{
    // Tested before the increment because signed overflow is undefined. A file value of 0 becomes
    // 1, while 2147483647 is reported and replaced by `kept`.
    if (field == INT32_MAX) {
        ReportRefusal("is out of range and not taken");
        field = kept;
        return;
    }
    ++field;
}

// Walks the rows in order up to the null key, so of two rows with the same key the earlier one
// wins. Comparing folded first bytes spares most mismatches the full comparison.
const PropertyTableRow* PropertyReader::FindTableRow(const PropertyTable table)
{
    if (!table || AtEnd())
        return nullptr;
    const char* key = GetKey();
    int first = FoldedUpper(key[0]);
    for (const PropertyTableRow* row = table; row->key; ++row) {
        if (FoldedUpper(row->key[0]) == first && CompareNoCase(key, row->key) == 0)
            return row;
    }
    return nullptr;
}

const PropertyTableRow* PropertyReader::FindTableRow(const PropertyTableIndex& index)
{
    if (!index.Table() || AtEnd())
        return nullptr;
    // Indexes are recognised by address. A remembered row may be null, which records that this
    // index lacks the key, so a miss is not searched again either.
    if (m_keyLookup) {
        if (m_keyLookup->table == &index)
            return m_keyLookup->tableRow;
        if (m_keyLookup->table2 == &index)
            return m_keyLookup->tableRow2;
    }
    const PropertyTableRow* row = index.Find(GetKey());
    // Only the first two indexes asked are remembered; a third finds both places taken and is
    // searched on each call.
    if (m_keyLookup) {
        if (!m_keyLookup->table) {
            m_keyLookup->table = &index;
            m_keyLookup->tableRow = row;
        } else if (!m_keyLookup->table2) {
            m_keyLookup->table2 = &index;
            m_keyLookup->tableRow2 = row;
        }
    }
    return row;
}

// Returns 0 both when no row has the key and when StoreTyped could not take the value, so a caller
// cannot tell the two apart from the result.
int PropertyReader::ReadTableProperty(void* object, const PropertyTable table)
{
    const PropertyTableRow* row = FindTableRow(table);
    return row ? StoreTyped(object, *row) : 0;
}

int PropertyReader::ReadTableProperty(void* object, const PropertyTableIndex& index)
{
    const PropertyTableRow* row = FindTableRow(index);
    return row ? StoreTyped(object, *row) : 0;
}

// Numeric values are read into a local first and stored only on success, so a refused value leaves
// the field as it was. The type code must agree with the field's real type, since nothing here can
// check it.
int PropertyReader::StoreTyped(void* object, const PropertyTableRow& row)
{
    switch (row.type) {
    case kInt:
    case kInt4: {
        int32_t v;
        if (!GetInt(&v))
            return 0;
        StoreField(object, row.field, v);
        return 1;
    }
    case kByte2:
    case kByte: {
        uint8_t v;
        // Both codes store one byte but read it through different getters; the short codes below
        // do the same with two bytes.
        if (!(row.type == kByte ? GetByte(&v) : GetByte2(&v)))
            return 0;
        StoreField(object, row.field, v);
        return 1;
    }
    case kShort2:
    case kShort: {
        int16_t v;
        if (!(row.type == kShort ? GetShort(&v) : GetShort2(&v)))
            return 0;
        StoreField(object, row.field, v);
        return 1;
    }
    case kBool: {
        int32_t v;
        if (!GetBool(&v))
            return 0;
        // Any nonzero value is stored as 1, in a field of four bytes.
        StoreField(object, row.field, int32_t(v ? 1 : 0));
        return 1;
    }
    case kBoolByte: {
        uint8_t v;
        if (!GetBoolByte(&v))
            return 0;
        StoreField(object, row.field, v);
        return 1;
    }
    case kMask8:
        return StoreMask<uint8_t>(*this, object, row);
    case kMask16:
        return StoreMask<uint16_t>(*this, object, row);
    case kMask32:
        return StoreMask<uint32_t>(*this, object, row);
    case kFloat: {
        float v;
        if (!GetFloat(&v))
            return 0;
        StoreField(object, row.field, row.extra ? v * Scale(row) : v);
        return 1;
    }
    case kEnum: {
        int32_t v;
        // Without a name table the derived reader decides what the value means. With one, the
        // value's text must equal a listed name, ignoring case; text that matches none returns 0
        // and leaves the field unchanged.
        if (!row.extra) {
            if (!GetEnum(&v))
                return 0;
            StoreField(object, row.field, v);
            return 1;
        }
        const char* text = GetValueText();
        for (const PropertyEnumName* name = static_cast<const PropertyEnumName*>(row.extra); name->name; ++name) {
            if (CompareNoCase(text, name->name) == 0) {
                StoreField(object, row.field, name->value);
                return 1;
            }
        }
        return 0;
    }
    case kString: {
        // GetString writes straight into the member, so the object must already hold a constructed
        // String at this position.
        String* field = reinterpret_cast<String*>(static_cast<uint8_t*>(object) + row.field);
        return GetString(*field);
    }
    case kText: {
        // The array's capacity comes with the row; the text is cut to fit.
        if (!row.extra || AtEnd())
            return 0;
        int32_t capacity = LoadExtra<int32_t>(row.extra);
        if (capacity <= 0)
            return 0;
        const char* text = GetValueText();
        size_t n = std::strlen(text);
        // One byte is kept for the terminator: with capacity 8, a text of 12 characters is cut to
        // 7 and field[7] becomes 0. The capacity test above keeps this subtraction from going
        // below zero.
        if (n >= size_t(capacity))
            n = size_t(capacity) - 1;
        char* field = reinterpret_cast<char*>(static_cast<uint8_t*>(object) + row.field);
        std::memcpy(field, text, n);
        field[n] = 0;
        return 1;
    }
    case kVec2: {
        float v[2];
        if (!ReadVec2(v))
            return 0;
        if (row.extra) {
            v[0] *= Scale(row);
            v[1] *= Scale(row);
        }
        std::memcpy(static_cast<uint8_t*>(object) + row.field, v, sizeof v);
        return 1;
    }
    case kVec4: {
        float v[4];
        if (!ReadVec4(v))
            return 0;
        if (row.extra)
            Vec4ScaleInPlace(v, Scale(row));
        std::memcpy(static_cast<uint8_t*>(object) + row.field, v, sizeof v);
        return 1;
    }
    case kVec3: {
        Vec3 v;
        if (!ReadVec3(&v))
            return 0;
        if (row.extra)
            v *= Scale(row);
        StoreField(object, row.field, v);
        return 1;
    }
    case kQuaternion: {
        Quaternion q;
        if (!ReadQuaternion(&q))
            return 0;
        StoreField(object, row.field, q);
        return 1;
    }
    // Rows of type kIgnored end here with unknown codes: nothing is stored and the result is 0, as
    // for a key without a row.
    default:
        return 0;
    }
}
