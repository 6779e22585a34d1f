#pragma once
// Writes the "SKEL" form of a dynamic mesh file: "TYPE", "VERS", "DATE",
// "HDR" (the bone count) and "BONE" (52-byte records). Bones can be given
// whole, or as joints whose inverse binds are made from their places.
// Chunks can be replaced or left out to make malformed forms.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/IffWriter.h"

namespace Tools {

class SkeletonWriter {
public:
    struct Bone {
        int32_t flags = 0;
        float inverseBindTranslation[3] = {0, 0, 0};
        float localTranslation[3] = {0, 0, 0};
        float inverseBindRotation[4] = {0, 0, 0, 1};
        int16_t parent = -1;
        int16_t extra[3] = {0, -1, -1};
    };

    void AddBone(const Bone& bone) { m_bones.push_back(bone); }
    // A bone at `x, y, z` from its parent, unrotated in the bind pose: its
    // inverse bind moves its bind place back to the origin.
    void AddJoint(int16_t parent, float x, float y, float z, int32_t flags = 0);
    Bone& operator[](size_t i) { return m_bones[i]; }
    size_t BoneCount() const { return m_bones.size(); }

    void ReplaceChunk(const std::string& tag, const std::vector<uint8_t>& bytes) { m_replaced[tag] = bytes; }
    void OmitChunk(const std::string& tag) { m_omitted.insert(tag); }

    // The form, into an open writer.
    void Write(IffWriter& w) const;
    // The form alone as a file.
    std::vector<uint8_t> Build() const;

private:
    void Chunk(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const;

    std::vector<Bone> m_bones;
    std::map<std::string, std::vector<uint8_t>> m_replaced;
    std::set<std::string> m_omitted;
};

} // namespace Tools
