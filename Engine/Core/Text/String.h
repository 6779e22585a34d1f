#pragma once
// The engine's text type: one pointer to NUL-terminated characters with the
// length and capacity in a header just before them. Empty strings share one
// static value; copies are deep.
#include <cstddef>
#include <cstdint>

class String {
public:
    // Position -1: the rest of the string (so is the count 1000000000).
    static constexpr uint32_t Rest = 0xFFFFFFFFu;

    String();
    String(const char* text);
    String(const String& other);
    String(const String& other, uint32_t pos, uint32_t len);
    ~String();

    String& operator=(const String& other);
    String& operator=(const char* text);
    void Assign(const char* source, uint32_t len);
    void AssignFill(uint32_t count, char ch);
    // Empty, with room for n characters (the buffer is kept when it has it).
    void Reset(int32_t n);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FreeBuffer();

    const char* CStr() const { return m_chars; }
    // Writable characters; never write through it while the string is empty
    // and has no buffer of its own (capacity 0).
    char* Data() { return m_chars; }
    int32_t Length() const { return GetHeader()->length; }
    int32_t Capacity() const { return GetHeader()->capacity; }
    bool IsEmpty() const { return Length() == 0; }
    void Swap(String& other);

    void Reserve(int32_t n);
    void SetLength(int32_t n);
    void Resize(int32_t n, char fill);
    void Clear();

    void Append(const String& other);
    void Append(const char* text);
    void Append(const char* source, uint32_t len);
    void AppendN(const char* source, uint32_t len) { Append(source, len); }
    void AppendChar(char ch);
    void AppendFill(uint32_t count, char ch);
    void AppendSubstring(const String& other, uint32_t pos, uint32_t len);

    // Returns the gap (null when nothing was inserted); a null source leaves
    // the gap for the caller to fill.
    char* InsertBytes(uint32_t pos, const char* source, uint32_t len);
    void Insert(uint32_t pos, const String& other, uint32_t subpos, uint32_t sublen);
    void Insert(uint32_t pos, const char* text);
    void InsertFill(uint32_t pos, uint32_t count, char ch);

    void EraseRange(uint32_t pos, uint32_t count);
    void Erase(uint32_t pos, uint32_t count = Rest);
    void ChopRight(uint32_t n);
    // Returns the replaced region, or null when nothing was removed or inserted.
    char* Replace(uint32_t pos, uint32_t n, const char* source, uint32_t len);
    char* ReplaceFill(uint32_t pos, uint32_t n, uint32_t count, char ch);

    int Compare(const String& other) const;
    int Compare(const char* text) const;
    int CompareSubstring(uint32_t pos, uint32_t n, const char* text) const;

    // Indexes, -1 when not found.
    int32_t Find(const char* text, uint32_t pos = 0) const;
    int32_t FindChar(char ch, uint32_t pos = 0) const;
    int32_t ReverseFind(const char* text, uint32_t pos = Rest) const;
    int32_t ReverseFindChar(char ch, uint32_t pos = Rest) const;
    int32_t FindLastOf(const char* set, uint32_t pos = Rest) const;

    String Substr(uint32_t pos, uint32_t len = Rest) const;
    void MakeUpper();
    void MakeLower();

private:
    struct Header {
        int32_t length;
        int32_t capacity;
    };

    Header* GetHeader() const { return reinterpret_cast<Header*>(m_chars - sizeof(Header)); }
    bool OwnsBuffer() const;
    bool PointsIntoBuffer(const char* p) const;
    void SetLengthUnchecked(int32_t n);
    static char* AllocBuffer(int64_t n);
    static void ReleaseBuffer(char* chars);

    char* m_chars;
};

String operator+(const String& left, const char* right);
