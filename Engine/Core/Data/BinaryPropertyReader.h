#pragma once
// Keyed entries of a binary property stream: records of {header byte (type,
// index flag, size width), depth, size, index, key, payload}, walked depth
// first. Every record is checked against the data before it is used.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <set>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"

class BinaryPropertyReader final : public PropertyReader {
public:
    // Files holding a stream begin with 0x01 'a' 't' and the kind letter:
    // 'i' for actor instance files, 'r' for actor type files.
    static constexpr int32_t kSignatureSize = 4;
    static bool HasSignature(const void* data, int32_t size, char kind);

    BinaryPropertyReader();
    ~BinaryPropertyReader() override;
    BinaryPropertyReader(const BinaryPropertyReader&) = delete;
    BinaryPropertyReader& operator=(const BinaryPropertyReader&) = delete;

    // Reads the caller's block (not copied); `sourceName` names it in
    // messages, with offsets counted from the file's start: the block lies
    // `fileOffset` bytes into that file (past its signature, for one).
    bool Attach(const void* block, int32_t size, const char* sourceName = nullptr, int64_t fileOffset = 0);
    // Reads the file from `offset` to its end into an owned buffer.
    bool OpenFile(const char* name, int32_t offset);
    // Where a byte of the data lies in the file it names.
    int64_t FileOffsetOf(const void* byte) const
    {
        return m_fileOffset + (static_cast<const uint8_t*>(byte) - m_data);
    }

    // Empty without data: a failed open names no source.
    const char* GetSourceName() override { return m_data ? m_fileName.CStr() : ""; }
    void ReportRefusal(const char* what) override;
    // Refusals refused as ever, but not named while set (data read again
    // whose refusals were named at the first reading).
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    int IsBinary() override { return 1; }
    int AtEnd() override { return !m_data || m_size <= 0 || m_failed; }
    int ReadString(String& out) override;
    int ReadByte(uint8_t* out) override;
    int ReadShort(int16_t* out) override;
    int ReadByte2(uint8_t* out) override { return ReadByte(out); }
    int ReadShort2(int16_t* out) override { return ReadShort(out); }
    int ReadInt(int32_t* out) override;
    int ReadFloat(float* out) override;
    int ReadDouble(double*) override { return 0; }
    int ReadQuaternion(Quaternion* out) override;
    int ReadVec4(float* out) override;
    int ReadVec3(Vec3* out) override;
    int ReadVec2(float* out) override;
    // The common record without a call; the first, the last and any other
    // the long way.
    int Next() override
    {
        m_keyLookup = nullptr;
        if (m_started && m_record.start >= 0 && !m_failed) {
            const int64_t start = (m_record.type == 1 || m_record.type == 2) ? m_record.children : m_record.next;
            if (start < m_size && DecodeCommon(start))
                return 1;
        }
        return NextAny();
    }
    int32_t GetDepth() override { return m_record.depth; }
    int32_t GetStreamDepth() override { return 0; }
    const char* GetKey() override { return m_record.keyText; }
    // The key's bytes up to the zero byte that ends them; its text may end
    // sooner, at a zero byte inside.
    int32_t GetKeyLength() const { return m_record.keyLength; }
    int32_t GetIndex() override { return m_record.index; }
    const char* GetValueText() override { return m_record.value ? m_record.value : ""; }
    const void* GetRawData() override { return m_record.payload; }
    int32_t GetRawSize() override { return m_record.size; }
    const void* GetValueData() override { return m_record.payload; }
    int32_t GetValueSize() override { return m_record.size; }
    int GetString(String& out) override;
    int GetByte(uint8_t* out) override;
    int GetShort(int16_t* out) override;
    int GetByte2(uint8_t* out) override { return GetByte(out); }
    int GetShort2(int16_t* out) override { return GetShort(out); }
    int GetInt(int32_t* out) override;
    int GetFloat(float* out) override;
    int GetStoredFloat(float* out) override { return ElementAsFloat(0, out); }
    int GetDouble(double* out) override;
    int GetBoolByte(uint8_t* out) override;
    int GetBool(int32_t* out) override;
    int GetEnum(int32_t* out) override { return GetInt(out); }
    int NextIsFloat() override { return 0; }
    int NextIsInt() override { return 0; }
    void SavePosition() override { m_savedStart = m_record.start; }
    void RestorePosition() override;

    int32_t GetType() const { return m_record.type; }
    // The text GetString gives for a text record (type 11); null when none.
    const char* GetRecordText() const { return m_record.value; }

private:
    // What every record sets comes first, in one cache line; the copies last.
    struct Record {
        int64_t start;       // -1: none
        int32_t type;
        int32_t size;        // payload bytes
        const char* keyText; // the key in the data, or key
        const char* value;   // null, valueText or the text of a type 11 record
        const uint8_t* payload;
        int64_t next;        // offset of the record after the payload
        int64_t children;    // offset of a block's first child
        int32_t depth;
        int32_t index;       // or the element count of types 4 to 10
        int32_t keyLength;   // keyText[keyLength] is zero
        char key[256];       // a copy of a key not ended by a zero byte
        char valueText[256]; // a copy of a named block's value not ended by a zero byte
    };

    void ClearRecord();
    // Bytes per element of the array types, 0 for the others.
    static int32_t ElementSize(int32_t type)
    {
        switch (type) {
        case 4:
        case 5:
        case 8:
            return 1;
        case 6:
        case 9:
            return 2;
        case 7:
        case 10:
            return 4;
        default:
            return 0;
        }
    }
    int NextAny();
    // The record at `start`, checked against the data: the common shape
    // first, then field by field.
    bool Decode(int64_t start);
    // Most records have a one-byte size, no index and a key ended by its
    // zero byte, and are no block: such a record takes Decode's checks in
    // fewer steps. Any other is left to the field-by-field walk.
    bool DecodeCommon(int64_t start)
    {
        if (start < 0 || m_size - start < 4)
            return false;
        const uint8_t* b = m_data + start;
        const uint32_t header = b[0];
        const int32_t type = int32_t(header & 0x1F);
        const int32_t size = b[2];
        const int32_t keyLength = b[3];
        const int64_t payloadAt = start + 4 + keyLength + 1;
        if ((header & 0xE0) != 0x40 || type == 1 || type == 2 || payloadAt + size > m_size || b[4 + keyLength] != 0)
            return false;
        const uint8_t* payload = m_data + payloadAt;
        // A text holds its zero byte, most often as its last.
        if (type == 11 && (size == 0 || (payload[size - 1] != 0 && !std::memchr(payload, 0, size_t(size)))))
            return false;
        Record& r = m_record;
        r.start = start;
        r.type = type;
        r.size = size;
        r.keyText = reinterpret_cast<const char*>(b + 4);
        r.keyLength = keyLength;
        r.value = type == 11 ? reinterpret_cast<const char*>(payload) : nullptr;
        r.payload = payload;
        r.next = payloadAt + size;
        r.children = payloadAt;
        r.depth = b[1];
        const int32_t elementSize = ElementSize(type);
        r.index = elementSize ? size >> (elementSize / 2) : 0;
        m_cursor = 0;
        m_itemOffset = 0;
        return true;
    }
    bool ElementAs32(int32_t i, int32_t* out) const;
    // Element i for a field of `bits` (8 or 16) bits of either sign: a
    // value beyond them is refused, and named.
    bool ElementAsNarrow(int32_t i, int32_t bits, bool listed, int32_t* out);
    bool ElementAsFloat(int32_t i, float* out) const;
    bool ReadFloats(int32_t count, float* out);

    uint8_t* m_owned = nullptr;
    const uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    Record m_record;
    bool m_started = false;
    bool m_failed = false;
    String m_fileName;
    int64_t m_fileOffset = 0;  // of the data in the named file
    bool m_quiet = false;
    int64_t m_savedStart = -1;
    int32_t m_cursor = 0;       // element cursor of the readers
    // The records whose refusal was named, a few in all.
    static constexpr size_t kNamedLimit = 20;
    std::set<int64_t> m_named;
    int64_t m_itemOffset = 0;   // next string-list item, from the payload
};
