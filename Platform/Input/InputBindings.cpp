/*
 * Turns the player's text into sections of bindings and hands out those of one action map.
 * LoadFile gathers the bytes and passes them to Parse, which goes line by line, opens a section at
 * a [name] line and adds readable bindings to the section opened last. ForMap later collects them
 * by name. A line that cannot be read costs only itself: it adds a problem and parsing goes on.
 */
#include "Platform/Input/InputBindings.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

#include "Platform/Win32/RegistryStore.h"

namespace Platform {

namespace {

// A bindings file is a few hundred bytes; anything far larger is not one.
constexpr long kMaxFileBytes = 1 << 20;

std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool ParseAction(const std::string& text, InputBinding* binding)
{
    if (strcasecmp(text.c_str(), "none") == 0) {
        binding->unbind = true;
        return true;
    }
    // Four digits at most keep the value at 9999 or less, so the sum below cannot overflow. A sign
    // fails the digit test: "-1" is refused.
    if (text.empty() || text.size() > 4)
        return false;
    DWORD value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + DWORD(c - '0');
    }
    binding->action = value;
    return true;
}

} // namespace

void InputBindings::Parse(const std::string& text)
{
    m_sections.clear();
    m_problems.clear();
    int lineNumber = 0;
    size_t pos = 0;
    // With pos equal to the size the loop still runs, for the empty piece after a last newline,
    // which is skipped as blank. For "a\nb" pos goes 0, 2, 4 and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        // Trimming also drops the '\r' of Windows line ends, which stay in the text because
        // LoadFile opens in binary mode.
        std::string line = Trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        auto problem = [&](const std::string& why) {
            m_problems.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) {
                problem("a section name is written [name]");
                continue;
            }
            // A name that comes twice makes two sections; ForMap joins them in the order of the
            // text.
            m_sections.push_back({Trimmed(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        if (m_sections.empty()) {
            problem("binding outside a [section]");
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || line.find('=', equals + 1) != std::string::npos) {
            problem("expected <device> <control> = <action number or none>");
            continue;
        }
        std::string left = Trimmed(line.substr(0, equals));
        std::string right = Trimmed(line.substr(equals + 1));
        // Only the first blank separates, since control names hold blanks themselves: "Joystick
        // Button 0" splits at 8 into "Joystick" and "Button 0".
        size_t blank = left.find_first_of(" \t");
        InputBinding binding;
        binding.line = lineNumber;
        if (blank == std::string::npos || !ParseDeviceKind(left.substr(0, blank), &binding.kind)) {
            problem("unknown device (Keyboard, Mouse or Joystick)");
            continue;
        }
        std::string control = Trimmed(left.substr(blank));
        if (!ParseControl(binding.kind, control, &binding.control)) {
            problem("unknown control '" + control + "'");
            continue;
        }
        if (!ParseAction(right, &binding)) {
            problem("expected an action number or none after '='");
            continue;
        }
        m_sections.back().bindings.push_back(binding);
    }
}

bool InputBindings::LoadFile(const std::string& path)
{
    // Cleared before the file is opened, so a failed load does not leave the bindings of an
    // earlier one.
    m_sections.clear();
    m_problems.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char buffer[4096];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        // Tested after each block, so the text never grows more than one buffer past the limit.
        if (long(text.size()) > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
    }
    std::fclose(file);
    if (tooLarge) {
        m_problems.push_back("the file is larger than 1 MB and was not read");
        return false;
    }
    Parse(text);
    return true;
}

std::vector<InputBinding> InputBindings::ForMap(const char* mapName) const
{
    std::vector<InputBinding> out;
    for (const Section& s : m_sections)
        if (mapName && strcasecmp(s.name.c_str(), mapName) == 0)
            out.insert(out.end(), s.bindings.begin(), s.bindings.end());
    return out;
}

std::string InputBindingsFilePath()
{
    std::string registry = RegistryFilePath();
    // The slash is kept: "saves/reg.txt" gives "saves/input.txt". A path without a slash gives
    // plain "input.txt", relative to the working directory.
    size_t slash = registry.find_last_of('/');
    return (slash == std::string::npos ? std::string() : registry.substr(0, slash + 1)) + "input.txt";
}

} // namespace Platform
