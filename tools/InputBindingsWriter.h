#pragma once
// Writes the player's input bindings file ("input.txt" beside the registry
// file): [action map] sections and "<device> <control> = <action>" lines.
#include <string>

namespace Tools {

class InputBindingsWriter {
public:
    // "[name]": the lines after it belong to that action map.
    InputBindingsWriter& Section(const std::string& mapName);
    // "Keyboard F = 15".
    InputBindingsWriter& Bind(const std::string& device, const std::string& control, int action);
    // "Keyboard Space = none".
    InputBindingsWriter& Unbind(const std::string& device, const std::string& control);
    // "; text".
    InputBindingsWriter& Note(const std::string& text);
    // Any line as it stands (for malformed files).
    InputBindingsWriter& Raw(const std::string& line);

    const std::string& Str() const { return m_text; }
    bool WriteFile(const std::string& path) const;

private:
    std::string m_text;
};

} // namespace Tools
