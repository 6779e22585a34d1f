#pragma once
// One interface over a stream of keyed entries, text or binary. Objects read
// the entries they know by hand or through a static property table; what
// nobody takes is reported and skipped.
#include <cstdint>

class PropertyTableIndex;
class String;
class Vec3;
class Quaternion;

// One row of a class's property table; a row with a null key ends it.
struct PropertyTableRow {
    const char* key;
    int32_t type;    // 1 to 20, see PropertyReader::StoreTyped
    int32_t field;   // byte position of the field inside the object
    const void* extra;
};

// A class's static property table, its size taken from its rows:
//   const PropertyTable Thing::s_properties = {{"Id", 1, offsetof(Thing, id), nullptr}, ..., {}};
using PropertyTable = PropertyTableRow[];

// A name table for type 14 rows, ended by a null name.
struct PropertyEnumName {
    const char* name;
    int32_t value;
};

// Where the accepted and rejected reports go. Nothing in the program sets
// it, so the reports are silent.
using PropertyLogCallback = void (*)(const char* line);
extern PropertyLogCallback g_propertyLogCallback;

class PropertyReader {
public:
    // Row type codes.
    enum : int32_t {
        kInt = 1,
        kByte2 = 2,
        kShort2 = 3,
        kInt4 = 4,
        kByte = 5,
        kShort = 6,
        kIgnored = 7,
        kBool = 8,
        kBoolByte = 9,
        kMask8 = 10,   // extra: the uint8_t mask
        kMask16 = 11,  // extra: the uint16_t mask
        kMask32 = 12,  // extra: the uint32_t mask
        kFloat = 13,   // extra: null or the float scale
        kEnum = 14,    // extra: null or a PropertyEnumName table
        kString = 15,
        kText = 16,    // extra: the int32_t capacity of the character array
        kVec2 = 17,    // extra: null or the float scale
        kVec3 = 18,    // extra: null or the float scale
        kVec4 = 19,    // extra: null or the float scale
        kQuaternion = 20,
    };

    virtual ~PropertyReader();
    virtual const char* GetSourceName() = 0;
    virtual int IsBinary() = 0;
    virtual int AtEnd() = 0;
    virtual int ReadString(String& out) = 0;
    virtual int ReadByte(uint8_t* out) = 0;
    virtual int ReadShort(int16_t* out) = 0;
    virtual int ReadByte2(uint8_t* out) = 0;
    virtual int ReadShort2(int16_t* out) = 0;
    virtual int ReadInt(int32_t* out) = 0;
    virtual int ReadFloat(float* out) = 0;
    virtual int ReadDouble(double* out) = 0;
    virtual int ReadQuaternion(Quaternion* out) = 0;
    virtual int ReadVec4(float* out) = 0;  // four floats
    virtual int ReadVec3(Vec3* out) = 0;
    virtual int ReadVec2(float* out) = 0;  // two floats
    virtual int Next() = 0;
    virtual int32_t GetDepth() = 0;
    virtual int32_t GetStreamDepth() = 0;
    virtual const char* GetKey() = 0;
    virtual int32_t GetIndex() = 0;
    virtual const char* GetValueText() = 0;
    virtual int IsKey(const char* name);
    virtual int IsNotKey(const char* name);
    virtual int ValueIs(const char* name);
    virtual const void* GetRawData() = 0;
    virtual int32_t GetRawSize() = 0;
    virtual const void* GetValueData() = 0;
    virtual int32_t GetValueSize() = 0;
    virtual int ReadKeyedString(const char* key, String& out);
    virtual int ReadKeyedByte(const char* key, uint8_t* out);
    virtual int ReadKeyedShort(const char* key, int16_t* out);
    virtual int ReadKeyedByte2(const char* key, uint8_t* out);
    virtual int ReadKeyedShort2(const char* key, int16_t* out);
    virtual int ReadKeyedInt(const char* key, int32_t* out);
    virtual int ReadKeyedFloat(const char* key, float* out);
    virtual int ReadKeyedQuaternion(const char* key, Quaternion* out);
    virtual int ReadKeyedVec4(const char* key, float* out);
    virtual int ReadKeyedVec3(const char* key, Vec3* out);
    virtual int ReadKeyedVec2(const char* key, float* out);
    // The names the script and path readers' docs use for these.
    bool ReadStringIfKey(const char* key, String& out) { return ReadKeyedString(key, out) != 0; }
    bool ReadIntIfKey(const char* key, int32_t* out) { return ReadKeyedInt(key, out) != 0; }
    bool ReadIntIfKey(const char* key, int32_t& out) { return ReadKeyedInt(key, &out) != 0; }
    bool ReadFloatIfKey(const char* key, float* out) { return ReadKeyedFloat(key, out) != 0; }
    bool ReadFloatIfKey(const char* key, float& out) { return ReadKeyedFloat(key, &out) != 0; }
    virtual int GetString(String& out) = 0;
    virtual int GetByte(uint8_t* out) = 0;
    virtual int GetShort(int16_t* out) = 0;
    virtual int GetByte2(uint8_t* out) = 0;
    virtual int GetShort2(int16_t* out) = 0;
    virtual int GetInt(int32_t* out) = 0;
    virtual int GetFloat(float* out) = 0;
    // The value as stored, an endless one too (GetFloat refuses numbers that
    // are not finite); for the rare key where endless has a meaning.
    virtual int GetStoredFloat(float* out) { return GetFloat(out); }
    virtual int GetDouble(double* out) = 0;
    virtual int ReadKeyedBoolByte(const char* key, uint8_t* out);
    virtual int ReadKeyedBool(const char* key, int32_t* out);
    virtual int GetBoolByte(uint8_t* out) = 0;
    virtual int GetBool(int32_t* out) = 0;
    virtual int ReadKeyedEnum(const char* key, int32_t* out);
    virtual int GetEnum(int32_t* out) = 0;
    virtual int NextIsFloat() = 0;
    virtual int NextIsInt() = 0;
    // Silent without the log callback: the check is here so that a reader
    // whose call is direct pays no call for it.
    virtual void LogAccepted(const char* context)
    {
        if (g_propertyLogCallback)
            Log("   %s Accepted: '%s'%s = '%s'\n", context);
    }
    virtual void LogRejected(const char* context);
    // Names the source, where the entry stands, its key and value, then
    // `what` ("is out of range and not taken"): a slip in a file that the
    // reader refused. Once an entry in a reader's life.
    virtual void ReportRefusal(const char* what);
    // The int just stored one up (a key the file counts from 0 and the
    // program from 1). The largest int has no next: it is refused with a
    // line and the field gets `kept` back.
    void CountFromOne(int32_t& field, int32_t kept);
    virtual void SavePosition() = 0;
    virtual void RestorePosition() = 0;

    // The first row whose key is the current key (ignoring case); null at
    // the end or when none is.
    const PropertyTableRow* FindTableRow(const PropertyTable table);
    const PropertyTableRow* FindTableRow(const PropertyTableIndex& index);
    int ReadTableProperty(void* object, const PropertyTable table);
    int ReadTableProperty(void* object, const PropertyTableIndex& index);
    // Stores the current value into the row's field by its type code.
    int StoreTyped(void* object, const PropertyTableRow& row);

    // A lookup of the current key kept with a saved entry that is read
    // again and again: the dispatcher owning `owner` (and FindTableRow for
    // the index `table`) fills it the first time and takes it after. Offered only for the entry it was made for;
    // moving to another entry withdraws it.
    struct KeyLookup {
        const void* owner = nullptr;
        const void* found = nullptr;
        const void* row = nullptr;
        int32_t count = 0;
        // The first table index asked for the key, and its row there.
        const void* table = nullptr;
        const PropertyTableRow* tableRow = nullptr;
        // The second one (a key is often passed over by one table first).
        const void* table2 = nullptr;
        const PropertyTableRow* tableRow2 = nullptr;
        // The owner's own compiled handling of the key, 0 until it makes it.
        uint64_t setter = 0;
    };
    void OfferKeyLookup(KeyLookup* lookup) { m_keyLookup = lookup; }
    KeyLookup* GetKeyLookup() const { return m_keyLookup; }

protected:
    KeyLookup* m_keyLookup = nullptr;

private:
    void Log(const char* format, const char* context);
};
