#pragma once
// Writes animation packs ("AnimPAK"): the header size T, the count N, one
// key per animation (the CRC-32 of its normalised file name), the animations'
// chunked header images one after another, then their data in order.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class AnimPackWriter {
public:
    // `headerImage` is a chunked file holding the animation's header (as the
    // skeleton stream reads it); `data` the bytes its header accounts for.
    void Add(const std::string& name, const std::vector<uint8_t>& headerImage, const std::vector<uint8_t>& data);
    void AddKeyed(uint32_t key, const std::vector<uint8_t>& headerImage, const std::vector<uint8_t>& data);
    size_t Count() const { return m_members.size(); }

    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

    // The key of an animation's file name.
    static uint32_t NameKey(const std::string& name);

private:
    struct Member {
        uint32_t key;
        std::vector<uint8_t> headerImage;
        std::vector<uint8_t> data;
    };
    std::vector<Member> m_members;
};

} // namespace Tools
