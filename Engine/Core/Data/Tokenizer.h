#pragma once
// Scans a whole text held in memory: the token scanner (punctuation,
// comments, quoted strings, words, numbers, brace depth) behind the keyed
// entries, and the field scanner behind the scanf-like readers.
//
// A number token is the number's bytes (digits and + - . # A E B F I N Q e)
// and any text run on after them up to a blank, punctuation, a quote or a
// comment: "0x7f", "1.0f" and "12abc" are one token each, not a number
// followed by a word. The token's number fields hold its leading number
// (0, 1.0 and 12) and GetNumberCut tells that text ran on, so that the
// property readers refuse the value whole instead of reading "0x7f" as 0
// and leaving "x7f" to be scanned as the next token. The field scanner
// behind Scanf is not affected: its fields end at blanks and commas.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/Token.h"

class String;

// The number at the start of `text` (sign, digits, fraction, exponent).
float ParseFloatText(const char* text);
// The value of [sign] digits [. digits] filling [begin, end) when it has 1
// to 15 digits, exactly as strtod reads it; false for anything else.
bool ParsePlainDecimal(const char* begin, const char* end, double* out);
// The whole number at the start of `text` as strtol reads it (blanks, a
// sign, digits): `value` is strtol's value (held at the ends of the 64-bit
// range) modulo 2^32, as atoi would give it without its undefined overflow.
struct WholeNumberText {
    int32_t value = 0;
    bool digits = false;   // at least one digit
    bool inRange = true;   // the digits lie within 32 bits
    const char* end;       // past the digits
};
WholeNumberText ReadWholeNumber(const char* text);

class Tokenizer {
public:
    enum Kind : int32_t {
        kPunctuation = 1,
        kWord = 2,
        kQuoted = 3,
        kNumber = 4,
        kEnd = 5,
    };
    static constexpr int kTextCapacity = Token::kTextCapacity;
    static constexpr int kFieldCapacity = 256;     // 255 characters and a NUL
    static constexpr int kScratchCapacity = 4096;  // 4095 characters and a NUL

    Tokenizer();
    ~Tokenizer();
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // Reads the whole file through the file hooks; the data is owned.
    bool OpenFile(const char* name);
    // Scans the caller's block (neither copied nor owned; no NUL needed).
    bool OpenMemory(const void* block, int32_t size);
    void Close();

    const char* GetFileName() const { return m_name; }
    int32_t GetPosition() const { return m_position; }
    int32_t GetSize() const { return m_size; }
    const char* GetData() const { return m_data; }
    // Moves by n unless that leaves [0, size).
    bool Skip(int32_t n);
    // Puts the scan back where it stood, the end included.
    void SetPosition(int32_t position)
    {
        m_position = position < 0 ? 0 : position > m_size ? m_size : position;
    }

    int32_t Scan(bool raw);
    bool NextToken(Token& token, bool raw);
    bool NextStarEntry(Token& token);
    bool IsBlockNext();
    char GetChar();

    // The field scanner: -1 at the end, 0 for a string field, 1 for an
    // integer field, 2 for a decimal one.
    int ScanField(bool stringMode);
    // %d, %f, %lf (and %l with anything else: an int), %s. A %s takes two
    // arguments: the destination and its capacity in bytes (size_t).
    int Scanf(const char* format, ...);

    bool ReadInt(int32_t* out);
    bool ReadFloat(float* out);
    bool ReadDouble(double* out);
    bool ReadFloat2(float* out);
    bool ReadFloat3(float* out);
    bool ReadFloat4(float* out);
    bool ReadWord(char* buffer, size_t capacity);
    bool ReadString(String& out);

    // The last token.
    int32_t GetDepth() const { return m_depth; }
    void SetDepth(int32_t depth) { m_depth = depth; }
    int32_t GetKind() const { return m_kind; }
    char GetPunctuation() const { return m_punctuation; }
    const char* GetText() const { return m_text; }
    const char* GetUpperText() const { return m_upperText; }
    float GetFloat() const { return m_floatValue; }
    int32_t GetInt() const { return m_intValue; }
    int32_t GetNumberKind() const { return m_numberKind; }
    // Whether the number just scanned ran on into other text (above).
    bool GetNumberCut() const { return m_numberCut; }
    // Where the last token began (past the blanks and comments before it).
    int32_t GetTokenStart() const { return m_tokenStart; }
    const char* GetField() const { return m_field; }

    static bool IsPunctuation(int c);

private:
    int Peek() const;  // the next byte, or -1 at the end
    int ScanOnce(bool raw, bool& restart);
    int ScanConversion(char conversion, bool isLong, void* destination, size_t capacity, bool& stop);
    bool ScanKeyAndIndex(Token& token);
    void FillNumber(Token& token) const;
    // A number token from the current byte on. Apart from Scan, whose other
    // tokens (most of a file's) it would otherwise slow.
    [[gnu::noinline]] int32_t ScanNumber();

    int32_t m_depth = 0;
    int32_t m_kind = 0;
    char m_punctuation = ' ';
    char m_text[kTextCapacity] = {};
    char m_upperText[kTextCapacity] = {};
    // The lengths of the two texts of the last token, so that copying them
    // needs no search for their ends.
    int32_t m_textLength = 0;
    int32_t m_upperLength = 0;
    float m_floatValue = 0.0f;
    int32_t m_intValue = 0;
    int32_t m_numberKind = 1;
    bool m_numberCut = false;
    bool m_intWhole = false;
    const char* m_formatCursor = nullptr;
    char m_field[kFieldCapacity] = {};
    int32_t m_size = 0;
    int32_t m_position = 0;
    int32_t m_tokenStart = 0;
    const char* m_data = nullptr;
    char* m_name = nullptr;
    bool m_external = false;
    char* m_scratch = nullptr;
};
