#pragma once
// Shared pieces of the scripting tests: link blocks written as text or as a
// binary stream and opened in a reader, and a capture of the reader's
// accepted/rejected reports and of the log.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "tools/LinkBlockWriter.h"

namespace ScriptTest {

enum class Format { Text, Binary };

inline const char* FormatName(Format format)
{
    return format == Format::Text ? "Text" : "Binary";
}

// Parameterised tests print the format by name.
inline void PrintTo(Format format, std::ostream* out)
{
    *out << FormatName(format);
}

// Owns the bytes and a reader on them, positioned on the first entry.
class Stream {
public:
    Stream(Format format, const std::vector<Tools::LinkBlock>& blocks);
    // A hand-written stream: text as is, or a binary stream with no signature.
    Stream(const std::string& text);
    Stream(const std::vector<uint8_t>& binary);

    PropertyReader& Reader() { return *m_reader; }

private:
    void Open(Format format);

    std::string m_text;
    std::vector<uint8_t> m_binary;
    TextPropertyReader m_textReader;
    BinaryPropertyReader m_binaryReader;
    PropertyReader* m_reader = nullptr;
};

// Collects the reader's reports and LogPrintf lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const;
    // The number of lines that contain the text.
    int Count(const std::string& text) const;
};

} // namespace ScriptTest
