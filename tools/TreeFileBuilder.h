#pragma once
// Builds tree-file archives: a member count, the directory of 16-byte
// entries {offset, size, CRC-32 of the normalised name, 0} sorted by CRC,
// then the members' bytes. An archive built here may itself be a member.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class TreeFileBuilder {
public:
    void Add(const std::string& name, const std::vector<uint8_t>& bytes);
    void Add(const std::string& name, const std::string& text);
    size_t Count() const { return m_members.size(); }

    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

    // The directory key of a member name.
    static uint32_t NameKey(const std::string& name);

private:
    struct Member {
        uint32_t key;
        std::vector<uint8_t> bytes;
    };
    std::vector<Member> m_members;
};

} // namespace Tools
