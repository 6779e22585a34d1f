/*
 * Collects the engine's text output and property log in one list shared by all captures, so only
 * one capture should live at a time: a new one empties the list.
 */
#include "SimulationTestSupport.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"

namespace SimulationTest {

namespace {

std::vector<std::string> g_lines;

// Building a string from a null pointer is undefined, so a null line is kept as an empty one.
void Capture(const char* line)
{
    g_lines.push_back(line ? line : "");
}

} // namespace

LogCapture::LogCapture()
{
    g_lines.clear();
    SetTextOutput(Capture, nullptr);
    g_propertyLogCallback = Capture;
}

// Unhooks both sources but keeps the lines until the next capture starts.
LogCapture::~LogCapture()
{
    ResetTextOutput();
    g_propertyLogCallback = nullptr;
}

const std::vector<std::string>& LogCapture::Lines() const
{
    return g_lines;
}

bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& line : g_lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace SimulationTest
