#pragma once
// Writes keyed property text: "* Key = value" entries, optional "[index]",
// quoted strings, numbers, vectors in braces and blocks.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Tools {

class PropertyTextWriter {
public:
    // An index of 0 writes no brackets (the reader's "no index").
    void Int(const std::string& key, int32_t value, int32_t index = 0);
    // Always written with a '.' and never with an exponent, so that every
    // reader takes it as a decimal number.
    void Float(const std::string& key, float value, int32_t index = 0);
    void Text(const std::string& key, const std::string& value, int32_t index = 0);
    // An unquoted word (which the reader reads as an empty value).
    void Word(const std::string& key, const std::string& word, int32_t index = 0);
    // "{ x y z }": the reader's vector fields follow the '{' value token.
    void Vector(const std::string& key, std::initializer_list<float> values, int32_t index = 0);
    void Vector(const std::string& key, const std::vector<float>& values, int32_t index = 0);
    // The first value is the entry's value, the rest follow as tokens.
    void IntList(const std::string& key, const std::vector<int32_t>& values, int32_t index = 0);
    void FloatList(const std::string& key, const std::vector<float>& values, int32_t index = 0);
    // "* Key = "value" {" ... "}".
    void BeginBlock(const std::string& key, const std::string& value, int32_t index = 0);
    void EndBlock();
    void Comment(const std::string& text);
    void Raw(const std::string& text);

    const std::string& Str() const { return m_text; }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(m_text.begin(), m_text.end()); }
    bool WriteFile(const std::string& path) const;

    static std::string FormatFloat(float value);

private:
    void Entry(const std::string& key, int32_t index, const std::string& value);
    std::string Indent() const { return std::string(size_t(m_depth) * 2, ' '); }

    std::string m_text;
    int m_depth = 0;
};

} // namespace Tools
