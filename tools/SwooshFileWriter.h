#pragma once
// Writes swoosh files ("Data\Swooshes\Swooshes.swh"): "SWOOSH" blocks of
// keyed entries, each "* KEY = value"; arrays as "* KEY[n] = { ... }".
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class SwooshFileWriter {
public:
    // Starts a definition.
    SwooshFileWriter& Swoosh(const std::string& name);
    SwooshFileWriter& Int(const std::string& key, int32_t value);
    // Written with a point, as the file format wants floats.
    SwooshFileWriter& Float(const std::string& key, float value);
    SwooshFileWriter& Text(const std::string& key, const std::string& value);
    // Any entry as it stands (a float without a point, a wrong count...).
    SwooshFileWriter& Raw(const std::string& line);
    // "* KEY[count] = { values }"; count defaults to the number of values.
    SwooshFileWriter& Words(const std::string& key, const std::vector<uint32_t>& values, int count = -1);

    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace Tools
