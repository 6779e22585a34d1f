#pragma once
// A type's text defaults, one at a time, read into an actor from what was
// kept when the defaults were first scanned: the entry and the answers its
// value gives (as int, float and bool). Nothing is opened while the actor
// only asks for the entry; the first request that needs the text itself
// (reading past the value, moving on, the raw data) opens the type's text
// reader on the piece, puts its kept entry back and from then on hands every
// request to it, so that the actor reads exactly what a reader opened on the
// text would give.
#include <cstdint>

#include "Engine/Core/Data/TextPropertyReader.h"

class TypeDefaultReader final : public PropertyReader {
public:
    // What the entry's value gives each kind of request, worked out once.
    struct Answers {
        int32_t intRead = 0;
        int32_t intValue = 0;
        int32_t floatRead = 0;
        float floatValue = 0.0f;
        int32_t boolRead = 0;
        int32_t boolValue = 0;
        // The line each kind's refusal of the value gives (for a float
        // taken as 0 from a number nearer 0, the line that says so), named
        // at the first request that is refused or so taken, once.
        String intRefusal;
        String floatRefusal;
        String boolRefusal;
        mutable bool named = false;
    };
    // With `text` on the entry just read.
    static void Work(TextPropertyReader& text, Answers& answers);

    // `text` is opened on a piece's text when asked.
    explicit TypeDefaultReader(TextPropertyReader& text) : m_text(text) {}

    // Stands on the next default: `piece` and `length` are its text.
    void Show(const TextPropertyReader::KeptEntry& entry, const Answers& answers, const char* piece, int32_t length)
    {
        m_entry = &entry;
        m_answers = &answers;
        m_piece = piece;
        m_length = length;
        m_opened = nullptr;
        m_entriesAtOpen = 0;
        m_keyLookup = nullptr;
    }

    // Whether the text was opened and left on another entry or at another
    // brace depth than the kept entry's.
    bool ReadOnPast() const;

    const char* GetSourceName() override { return Text().GetSourceName(); }
    int IsBinary() override { return 0; }
    int AtEnd() override { return m_opened ? m_opened->AtEnd() : 0; }
    int ReadString(String& out) override { return Text().ReadString(out); }
    int ReadByte(uint8_t* out) override { return Text().ReadByte(out); }
    int ReadShort(int16_t* out) override { return Text().ReadShort(out); }
    int ReadByte2(uint8_t* out) override { return Text().ReadByte2(out); }
    int ReadShort2(int16_t* out) override { return Text().ReadShort2(out); }
    int ReadInt(int32_t* out) override { return Text().ReadInt(out); }
    int ReadFloat(float* out) override { return Text().ReadFloat(out); }
    int ReadDouble(double* out) override { return Text().ReadDouble(out); }
    int ReadQuaternion(Quaternion* out) override { return Text().ReadQuaternion(out); }
    int ReadVec4(float* out) override { return Text().ReadVec4(out); }
    int ReadVec3(Vec3* out) override { return Text().ReadVec3(out); }
    int ReadVec2(float* out) override { return Text().ReadVec2(out); }
    int Next() override;
    int32_t GetDepth() override { return m_opened ? m_opened->GetDepth() : m_entry->depth; }
    int32_t GetStreamDepth() override { return Text().GetStreamDepth(); }
    const char* GetKey() override { return m_opened ? m_opened->GetKey() : m_entry->key.CStr(); }
    int32_t GetIndex() override { return m_opened ? m_opened->GetIndex() : m_entry->index; }
    const char* GetValueText() override { return m_opened ? m_opened->GetValueText() : m_entry->value.CStr(); }
    const void* GetRawData() override { return Text().GetRawData(); }
    int32_t GetRawSize() override { return Text().GetRawSize(); }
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
    int NextIsFloat() override { return Text().NextIsFloat(); }
    int NextIsInt() override { return Text().NextIsInt(); }
    void SavePosition() override { Text().SavePosition(); }
    // Named by the type's reader, once in the type's life.
    void ReportRefusal(const char* what) override { Text().ReportRefusal(what); }
    void RestorePosition() override { Text().RestorePosition(); }

private:
    TextPropertyReader& Text() { return m_opened ? *m_opened : Open(); }
    int Refused(const String& refusal) const;
    void Taken(const String& note) const;
    TextPropertyReader& Open();

    const TextPropertyReader::KeptEntry* m_entry = nullptr;
    const Answers* m_answers = nullptr;
    const char* m_piece = nullptr;
    int32_t m_length = 0;
    TextPropertyReader& m_text;
    TextPropertyReader* m_opened = nullptr;
    uint32_t m_entriesAtOpen = 0;
};
