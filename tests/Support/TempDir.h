#pragma once
// A fresh folder under the system's temporary directory, removed with all
// its contents when the object goes. Tests that touch the disk work in one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of a name inside the folder ('/' separators).
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string m_path;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);

} // namespace TestSupport
