/*
 * Puts link blocks, text or bytes behind one PropertyReader and gathers log output in a list. A
 * Stream fills its own buffer, then opens the matching reader on it; a LogCapture installs its
 * callback when built and removes it when destroyed.
 */
#include "ScriptTestSupport.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"

namespace ScriptTest {

namespace {

// One list for all captures, since the callback is a plain function. Each new LogCapture empties
// it, so only one should be in use at a time.
std::vector<std::string> g_lines;

void Capture(const char* line)
{
    g_lines.emplace_back(line ? line : "");
}

} // namespace

Stream::Stream(Format format, const std::vector<Tools::LinkBlock>& blocks)
{
    if (format == Format::Text)
        m_text = Tools::LinkBlocksText(blocks);
    else
        m_binary = Tools::LinkBlocksBinary(blocks);
    Open(format);
}

Stream::Stream(const std::string& text) : m_text(text)
{
    Open(Format::Text);
}

Stream::Stream(const std::vector<uint8_t>& binary) : m_binary(binary)
{
    Open(Format::Binary);
}

void Stream::Open(Format format)
{
    // Both readers are given a pointer into a member buffer, so that buffer must be filled before
    // this call.
    if (format == Format::Text) {
        m_textReader.OpenMemory(m_text.data(), int32_t(m_text.size()));
        m_reader = &m_textReader;
    } else {
        m_binaryReader.Attach(m_binary.data(), int32_t(m_binary.size()));
        m_reader = &m_binaryReader;
    }
    m_reader->Next();
}

LogCapture::LogCapture()
{
    g_lines.clear();
    g_propertyLogCallback = Capture;
    SetTextOutput(Capture, nullptr);
}

LogCapture::~LogCapture()
{
    g_propertyLogCallback = nullptr;
    ResetTextOutput();
}

const std::vector<std::string>& LogCapture::Lines() const
{
    return g_lines;
}

int LogCapture::Count(const std::string& text) const
{
    int n = 0;
    for (const std::string& line : g_lines)
        n += line.find(text) != std::string::npos;
    return n;
}

} // namespace ScriptTest
