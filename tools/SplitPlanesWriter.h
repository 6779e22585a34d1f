#pragma once
// Writes the splitting planes of a geometry file: the "SPLN" form with its
// "INFO" chunk (an unused integer and the plane count) and one "PLAN"
// chunk per plane (name length, name with its terminating zero, four
// coefficients, the two counts and the two lists of 4-byte values).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/IffWriter.h"

namespace Tools {

class SplitPlanesWriter {
public:
    struct Plane {
        std::string name;
        std::array<float, 4> coefficients{0.0f, 0.0f, 0.0f, 0.0f};
        std::vector<uint32_t> first;
        std::vector<uint32_t> second;
        // Written in place of the true values when set (malformed files).
        std::optional<int32_t> nameLength;
        std::optional<int32_t> firstCount;
        std::optional<int32_t> secondCount;
    };

    void Add(const Plane& plane) { m_chunks.push_back(PlanChunk(plane)); }
    // A "PLAN" chunk of any bytes.
    void AddRaw(const std::vector<uint8_t>& bytes) { m_chunks.push_back(bytes); }
    // The count written to "INFO" (default: the planes added).
    void SetCount(int32_t count) { m_count = count; }
    void SetUnused(int32_t value) { m_unused = value; }

    // The "SPLN" form, into an open writer.
    void Write(IffWriter& w) const;
    // A geometry file: "FILE" { "SPLN" }.
    std::vector<uint8_t> BuildFile() const;

    static std::vector<uint8_t> PlanChunk(const Plane& plane);

private:
    std::vector<std::vector<uint8_t>> m_chunks;
    std::optional<int32_t> m_count;
    int32_t m_unused = 0;
};

} // namespace Tools
