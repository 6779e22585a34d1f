#pragma once
// Keyed entries of property text ("* Key[index] = value"), read through the
// tokenizer: its own, or one the caller attaches. A value the getter cannot
// take whole is refused as a value of the wrong kind is, so that the caller
// reports the entry and the field keeps its value:
// - an int key (and byte, short, enum) takes digits with an optional sign
//   within 32 bits; a byte key within -128 to 255, a short key within
//   -32768 to 65535 (a field of either sign); "1e3", "2.5", "0x7f", "12abc",
//   a word ("nan", "abc") or an empty value are refused;
// - a float key takes a decimal with an optional exponent within the float
//   range; a word, a number run on into text ("1.0f", "0x10") and a
//   number beyond the range are refused; a non-zero number nearer 0 than a
//   float holds ("1e-46") is taken as 0, and said;
// - a bool key takes a whole number (non-zero is true), "true" or "false";
// - a vector takes 2, 3 or 4 plain decimals (no exponent) within the float
//   range after its value token (the '{' of "{ x y z }"); a vector with
//   fewer is refused, one with more takes its first numbers, and said.
// The log names the file as it is on disk, the line of the entry, its key
// and its value as written, and what was done, once an entry in the
// reader's life.
#include <cstdint>

#include <set>
#include <string>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/Token.h"
#include "Engine/Core/Data/Tokenizer.h"
#include "Engine/Core/Text/String.h"

class TextPropertyReader : public PropertyReader {
public:
    explicit TextPropertyReader(const char* fileName = nullptr);
    ~TextPropertyReader() override;

    bool OpenFile(const char* name);
    bool OpenMemory(const void* block, int32_t size);
    bool AttachTokenizer(Tokenizer* tokenizer);
    Tokenizer* GetTokenizer() { return m_tokenizer; }
    const Token& GetEntry() const { return m_entry; }

    // The entry just read and where the scan stood after it, kept so that
    // the same text opened again can be put back there without scanning
    // (a type's defaults are read into every actor of the type).
    struct KeptEntry {
        int32_t kind = 0;
        float floatValue = 0.0f;
        int32_t intValue = 0;
        int32_t numberKind = 0;
        bool numberCut = false;
        bool intWhole = false;
        int32_t valueStart = 0;
        int32_t valueEnd = 0;
        int32_t depth = 0;
        int32_t index = 0;
        String key;
        String rawKey;
        String value;
        int32_t position = 0;
        int32_t streamDepth = 0;
        // The value as GetFloat reads it, worked out once.
        bool valueIsFloat = false;
        float valueFloat = 0.0f;
    };
    void KeepEntry(KeptEntry& kept) const;
    // With the text the entry was kept from open again.
    void RestoreEntry(const KeptEntry& kept);
    // The name the script and particle readers' docs use for it.
    void SeekTo(const KeptEntry& kept) { RestoreEntry(kept); }
    // Counts the entries read, so that a caller sees whether its kept one was left.
    uint32_t EntriesRead() const { return m_entriesRead; }

    const char* GetSourceName() override;
    int IsBinary() override { return 0; }
    int AtEnd() override;
    int ReadString(String& out) override;
    int ReadByte(uint8_t* out) override;
    int ReadShort(int16_t* out) override;
    int ReadByte2(uint8_t* out) override { return ReadByte(out); }
    int ReadShort2(int16_t* out) override { return ReadShort(out); }
    int ReadInt(int32_t* out) override;
    int ReadFloat(float* out) override;
    int ReadDouble(double* out) override;
    int ReadQuaternion(Quaternion* out) override;
    int ReadVec4(float* out) override;
    int ReadVec3(Vec3* out) override;
    int ReadVec2(float* out) override;
    int Next() override;
    int32_t GetDepth() override { return m_entry.depth; }
    int32_t GetStreamDepth() override { return m_tokenizer ? m_tokenizer->GetDepth() : 0; }
    const char* GetKey() override { return m_entry.key; }
    int32_t GetIndex() override { return m_entry.index; }
    const char* GetValueText() override { return m_entry.value; }
    const void* GetRawData() override { return m_tokenizer ? m_tokenizer->GetData() : nullptr; }
    int32_t GetRawSize() override { return m_tokenizer ? m_tokenizer->GetSize() : 0; }
    const void* GetValueData() override { return nullptr; }
    int32_t GetValueSize() override { return 0; }
    int GetString(String& out) override;
    int GetByte(uint8_t* out) override;
    int GetShort(int16_t* out) override;
    int GetByte2(uint8_t* out) override { return GetByte(out); }
    int GetShort2(int16_t* out) override { return GetShort(out); }
    int GetInt(int32_t* out) override;
    int GetFloat(float* out) override;
    int GetDouble(double* out) override;
    int GetBoolByte(uint8_t* out) override;
    int GetBool(int32_t* out) override;
    int GetEnum(int32_t* out) override { return GetInt(out); }
    int NextIsFloat() override;
    int NextIsInt() override;
    void SavePosition() override;
    void RestorePosition() override;

    void ReportRefusal(const char* what) override;
    // Refusals kept rather than logged while set (a caller asking every kind
    // of a value that it will use one way later); the last one is kept.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // The line of the last refusal made quietly, then nothing.
    String TakeQuietRefusal();
    // The name refusals give text read from memory (a piece of a file kept
    // apart: its lines are not the file's, so the name says where it came
    // from), and the value as that file wrote it (null: as the text has it).
    // Both are kept as given, not copied, and must outlive the reading: a
    // type sets them for every piece of every actor it makes, where copies
    // cost a twentieth of a text level's load.
    void SetSourceName(const char* name, const char* writtenValue = nullptr)
    {
        m_sourceName = name ? name : "";
        m_writtenValue = writtenValue ? writtenValue : "";
    }
    // The line of the current entry's value (from 1).
    int32_t EntryLine();
    // The current entry's value as written: a quoted one with its quotes, a
    // word as it stands (its value text is empty), a '{' with the rest of
    // its line.
    String ValueAsWritten();

private:
    int32_t LineAt(int32_t position);
    void Report(const char* what, const String& value);
    // The value as a whole int or a finite float; `what` tells why not.
    bool EntryInt(int32_t* out, const char** what);
    bool EntryFloat(float* out, const char** what);
    // The int within [low, high], named when refused.
    int GetIntWithin(int32_t* out, int32_t low, int32_t high, const char* beyond);
    // A vector of `count` finite floats.
    bool ReadFloats(int32_t count, float* out);
    void Release();
    // The next number token after the value (skipping "," words), when it
    // is of the wanted kind (1 with a '.', 2 without).
    bool TakeNumberToken(int32_t numberKind, int32_t low = INT32_MIN, int32_t high = INT32_MAX,
                         const char* beyond = nullptr);
    // The next Scanf field without moving past it; its number-mode result.
    int PeekField();
    String VectorAsWritten();
    bool NothingAfterValue();
    int32_t PeekRawKind(int32_t* numberKind);

    Tokenizer m_own;
    Tokenizer* m_tokenizer = nullptr;
    Token m_entry;
    int32_t m_savedPosition = 0;
    int32_t m_savedDepth = 0;
    uint32_t m_entriesRead = 0;
    // Refusals named so far (each entry once, a few in all), and where the
    // line count stands.
    static constexpr int32_t kRangeReportLimit = 20;
    int32_t m_rangeReports = 0;
    std::set<std::string> m_named;
    bool m_quiet = false;
    String m_quietRefusal;
    const char* m_sourceName = "";
    const char* m_writtenValue = "";
    const char* m_linesCountedIn = nullptr;
    int32_t m_linesCountedTo = 0;
    int32_t m_linesCounted = 1;
    // Set from a kept entry until the entry changes.
    bool m_valueFloatKnown = false;
    bool m_valueIsFloat = false;
    float m_valueFloat = 0.0f;
};
